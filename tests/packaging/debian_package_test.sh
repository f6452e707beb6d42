#!/usr/bin/env bash
# Makes the Debian package from the build tree BUILD, checks it with lintian,
# installs it into this machine with apt-get as a user would, uses what it
# installed, and removes it again. Installing needs root (CI runs as root);
# elsewhere the test is skipped.
set -euo pipefail
build="$1"
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"

if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: installing a package needs root"
  exit 77
fi
if dpkg-query -W -f='${Status}' keldoc 2>/dev/null | grep -q 'install ok installed'; then
  echo "skipped: a keldoc package is installed already, and this test would replace it"
  exit 77
fi

scratch="$(mktemp -d)"
installed=""
cleanup() {
  if [ -n "$installed" ]; then
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=120 remove --purge -y -qq keldoc >/dev/null
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" ||
  { cat "$scratch/cpack.log"; fail "cpack did not make the package"; }
deb=("$scratch"/keldoc_*_*.deb)
[ -s "${deb[0]}" ] || fail "no keldoc_*.deb in $scratch"

# What the programs load at run time comes with them: Qt's translations for its dialogs.
depends="$(dpkg-deb -f "${deb[0]}" Depends)"
for package in libqt6svg6 qt6-translations-l10n fonts-ipafont-gothic; do
  [[ ", $depends," == *", $package"[,\ ]* ]] || fail "the package does not depend on $package: $depends"
done

# Errors and warnings fail; lintian's informational tags (hardening flags that
# a Debian build would add) do not.
lintian --fail-on error,warning "${deb[0]}" 2> >(grep -v 'running with root privileges' >&2) ||
  fail "lintian found errors or warnings"

installed=yes
# Another installation may hold dpkg's lock for a while: wait for it rather than fail.
DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=120 install -y -qq --no-install-recommends "${deb[0]}" \
  >"$scratch/apt.log" 2>&1 || { cat "$scratch/apt.log"; fail "apt-get install did not install the package"; }

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
[ "$(/usr/bin/keldoc-tool --version)" = "keldoc-tool $version" ] || fail "keldoc-tool --version: $(/usr/bin/keldoc-tool --version)"
[ "$(man -w keldoc-tool)" = /usr/share/man/man1/keldoc-tool.1.gz ] || fail "man -w keldoc-tool: $(man -w keldoc-tool)"
for page in keldoc kelpress; do man -w "$page" >/dev/null || fail "no manual page for $page"; done
desktop-file-validate /usr/share/applications/keldoc.desktop /usr/share/applications/kelpress.desktop ||
  fail "the installed desktop entries do not validate"
appstreamcli validate --no-net /usr/share/metainfo/org.keldoc.keldoc.metainfo.xml \
  /usr/share/metainfo/org.keldoc.kelpress.metainfo.xml >"$scratch/appstream.log" ||
  { cat "$scratch/appstream.log"; fail "the installed AppStream metadata does not validate"; }
[ -s /usr/share/bash-completion/completions/keldoc-tool ] || fail "no bash completion"
[ -s /usr/share/zsh/vendor-completions/_keldoc-tool ] || fail "no zsh completion"
# The installed program at work, quiet on success without a runtime directory.
env -u XDG_RUNTIME_DIR -u QT_QPA_PLATFORM /usr/bin/keldoc-tool render "$source_dir/examples/welcome.keldoc" \
  -o "$scratch/page.png" 2>"$scratch/stderr" || fail "the installed keldoc-tool did not render"
[ ! -s "$scratch/stderr" ] || fail "the installed keldoc-tool wrote to stderr: $(cat "$scratch/stderr")"

DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=120 remove --purge -y -qq keldoc >/dev/null || fail "apt-get remove failed"
installed=""
[ ! -e /usr/bin/keldoc-tool ] || fail "keldoc-tool is still installed after removal"
echo "debian package: ok"
