# The Debian package of the suite: `cpack -G DEB` in the build directory makes
# keldoc_VERSION_ARCH.deb from the install rules, with the shared-library
# dependencies that dpkg-shlibdeps finds.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME keldoc)
set(CPACK_PACKAGE_VENDOR "The KelDoc authors")
set(CPACK_PACKAGE_CONTACT "KelDoc maintainers <maintainers@keldoc.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer, converter and command line for KelDoc documents")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "KelDoc documents are XML pages laid out in millimetres: text boxes,
headers and footers, lines, rectangles, ellipses, embedded JPEG pictures
and reusable frames.
.
This package holds the KelDoc viewer, which shows and prints them; KelPress,
which turns JPEG and bitmap pictures into documents; and keldoc-tool, which
describes, renders and exports documents from the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: the SVG icon engine, Qt's own
# translations (its dialogs in Japanese beside the Japanese menus) and the fonts that
# documents name.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6svg6, qt6-translations-l10n, fonts-ipafont-gothic, fonts-ipafont-mincho")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
