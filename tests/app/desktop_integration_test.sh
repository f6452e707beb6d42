#!/usr/bin/env bash
# Installs the desktop files of the build tree BUILD into a scratch prefix and
# checks that the desktop tools, looking only there, know the document type
# and its viewer.
set -euo pipefail
build="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/prefix"

fail() { echo "FAIL: $*" >&2; exit 1; }

env -u DESTDIR cmake --install "$build" --prefix "$prefix" --component desktop >/dev/null

for entry in keldoc kelpress; do
  desktop-file-validate "$prefix/share/applications/$entry.desktop" ||
    fail "$entry.desktop does not validate"
done
for icon in apps/keldoc apps/kelpress mimetypes/application-keldoc; do
  [ -s "$prefix/share/icons/hicolor/scalable/$icon.svg" ] || fail "icon $icon.svg not installed"
done
# The thumbnailer's command line, run as a file manager runs it, makes a PNG.
thumbnailer="$prefix/share/thumbnailers/keldoc.thumbnailer"
[ -s "$thumbnailer" ] || fail "keldoc.thumbnailer not installed"
exec_line=$(sed -n 's/^Exec=keldoc-tool //p' "$thumbnailer")
[ "$exec_line" = "thumbnail %i %o %s" ] || fail "unexpected thumbnailer command: $exec_line"
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
QT_QPA_PLATFORM=offscreen "$build/tools/keldoc-tool" thumbnail \
  "$source_dir/examples/welcome.keldoc" "$scratch/thumb.png" 128 2>/dev/null ||
  fail "the thumbnailer command failed"
[ "$(head -c 8 "$scratch/thumb.png" | od -An -tx1 | tr -d ' ')" = "89504e470d0a1a0a" ] ||
  fail "the thumbnail is not a PNG"

[ -s "$prefix/share/mime/application/keldoc.xml" ] || fail "update-mime-database did not run"
[ -s "$prefix/share/applications/mimeinfo.cache" ] || fail "update-desktop-database did not run"

# The desktop tools, seeing nothing but the scratch prefix.
mkdir -p "$scratch/home" "$scratch/config" "$scratch/data"
query() {
  env -i PATH="$PATH" HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" \
    XDG_CONFIG_DIRS="$scratch/config" XDG_DATA_HOME="$scratch/data" \
    XDG_DATA_DIRS="$prefix/share" xdg-mime query "$@"
}
printf '<?xml version="1.0"?>\n<keldoc><page/></keldoc>\n' > "$scratch/x.keldoc"
cp "$scratch/x.keldoc" "$scratch/Y.KELDOC"
for name in x.keldoc Y.KELDOC; do
  type="$(cd "$scratch" && query filetype "$name")"
  [ "$type" = application/keldoc ] || fail "xdg-mime query filetype $name gave '$type'"
done
viewer="$(query default application/keldoc)"
[ "$viewer" = keldoc.desktop ] || fail "xdg-mime query default application/keldoc gave '$viewer'"

# A staged install leaves the caches to the package.
DESTDIR="$scratch/stage" cmake --install "$build" --prefix /usr --component desktop >/dev/null
[ -s "$scratch/stage/usr/share/mime/packages/keldoc.xml" ] || fail "staged install is missing files"
[ ! -e "$scratch/stage/usr/share/mime/application" ] || fail "staged install ran update-mime-database"
echo "desktop integration: ok"
