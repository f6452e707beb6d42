#!/usr/bin/env bash
# The viewer under a real X server and window manager (Xvfb and openbox), driven by key
# presses sent through the server: F11 fills the screen and Esc gives the window back.
# Usage: window_manager_test.sh KELDOC. Skips (77) where Xvfb, openbox or xdotool is missing.
set -euo pipefail
viewer="$1"
for tool in Xvfb openbox xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
scratch="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The server picks a free display and writes its number on descriptor 3.
exec 3>"$scratch/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$scratch/display")"
openbox --config-file /dev/null >/dev/null 2>&1 &
pids+=($!)
# Ready once it has told the server how many desktops there are.
for _ in $(seq 100); do xdotool get_num_desktops >/dev/null 2>&1 && break; sleep 0.1; done

printf '<?xml version="1.0" encoding="UTF-8"?>\n<keldoc><page/></keldoc>\n' >"$scratch/doc.keldoc"
mkdir -p "$scratch/config"
env -u QT_QPA_PLATFORM -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION XDG_CONFIG_HOME="$scratch/config" \
  "$viewer" "$scratch/doc.keldoc" >/dev/null 2>&1 &
pids+=($!)
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^KelDoc$' | head -n1 || true)
[ -n "$window" ] || fail "no viewer window appeared"

# WIDTHxHEIGHT of the viewer window once it has kept one size for half a second.
settled_size() {
  local before="" now
  for _ in $(seq 50); do
    now=$(xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p')
    [ "$now" = "$before" ] && { echo "$now"; return; }
    before=$now
    sleep 0.5
  done
  echo "$now"
}
press() { xdotool windowactivate --sync "$window" key --clearmodifiers "$1"; }

normal=$(settled_size)
[ "$normal" != "1280x800" ] || fail "the window fills the screen before F11"
press F11
[ "$(settled_size)" = "1280x800" ] || fail "F11 left the window at $(settled_size)"
press Escape
[ "$(settled_size)" = "$normal" ] || fail "Esc left the window at $(settled_size), not $normal"
press F11
press F11
[ "$(settled_size)" = "$normal" ] || fail "F11 a second time left the window at $(settled_size)"
echo "PASS"
