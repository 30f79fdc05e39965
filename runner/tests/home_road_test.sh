#!/usr/bin/env bash
# The home page as a user meets it, with the real terminal and the sandbox as separate processes
# under a private X server: log in with the demo account, type a code to open an instrument in the
# selected chart, see its quotes move, pick another layout in the chooser, and check that the
# terminal is still running with its window mapped.
# Usage: home_road_test.sh BIN_DIR [SHOT_DIR]   (SHOT_DIR keeps the screenshots taken on the way)
set -uo pipefail

bin="${1:?usage: home_road_test.sh BIN_DIR [SHOT_DIR]}"
shots="${2:-}"
skip=77
for tool in Xvfb xdotool ffplay ffmpeg convert md5sum; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is missing (scripts/setup installs it)"
    exit $skip
  fi
done

work="$(mktemp -d)"
pids=()
cleanup() {
  [ -n "${shots:-}" ] && cp "$work"/*.log "$shots/" 2>/dev/null
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*"
  for log in terminal sandbox xvfb; do
    [ -f "$work/$log.log" ] || continue
    echo "----- $log log (last 80 lines) -----"
    tail -n 80 "$work/$log.log"
  done
  exit 1
}

# A display nobody uses.
for n in $(seq 90 140); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
done
[ -n "${display:-}" ] || fail "no free X display"
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY="$display"
for _ in $(seq 100); do
  xdotool getmouselocation >/dev/null 2>&1 && break
  sleep 0.1
done
xdotool getmouselocation >/dev/null 2>&1 || fail "Xvfb did not start on $display"

override="$work/override.json"
"$bin/quillon-sandbox" --override "$override" >"$work/sandbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  [ -s "$override" ] && break
  sleep 0.1
done
[ -s "$override" ] || fail "the sandbox did not write its override file"

# The terminal as scripts/run starts it, with a home of its own and the file credential store.
mkdir -p "$work/home"
env -u QT_QPA_PLATFORM -u QUILLON_SCREENSHOT HOME="$work/home" XDG_DATA_HOME="$work/home/data" \
  XDG_CONFIG_HOME="$work/home/config" XDG_CACHE_HOME="$work/home/cache" \
  QUILLON_CONFIG_OVERRIDE="$override" QUILLON_CREDENTIAL_STORE=file QT_QPA_PLATFORM=xcb \
  "$bin/quillon" >"$work/terminal.log" 2>&1 &
terminal=$!
pids+=($terminal)

alive() { kill -0 "$terminal" 2>/dev/null; }
window=""
for _ in $(seq 200); do
  alive || fail "the terminal ended before its window came"
  window="$(xdotool search --onlyvisible --name '^Quillon$' 2>/dev/null | head -n 1)"
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no terminal window within 20 s"

geometry() {
  eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)" || return 1
  wx=$X wy=$Y ww=$WIDTH wh=$HEIGHT
}
# Waits until the login page has its size: the form is laid out from then on.
for _ in $(seq 100); do
  geometry && [ "$ww" -eq 744 ] && [ "$wh" -eq 502 ] && break
  sleep 0.1
done
geometry || fail "the terminal window has no geometry"
[ "$ww" -eq 744 ] || fail "the login window is ${ww}x${wh}, not 744x502"
sleep 1

# Points of the login form, from the window's top-left corner (the form fills the right half).
click_at() {
  geometry || fail "the terminal window went away"
  xdotool mousemove --sync $((wx + $1)) $((wy + $2)) click 1
  sleep 0.3
}
readonly account_field=(560 160) password_field=(540 204) login_button=(558 258) agree_box=(410 465)
# The layout chooser opens under the layout button; the icon of the single chart, its "1" row.
readonly layout_icon=(58 140)

step() {
  echo "step: $*"
  sleep 0.5
  alive || fail "the terminal ended at: $*"
}

click_at "${account_field[@]}"
step "clicked into the account field"
xdotool type --delay 40 "13800000000"
step "typed the account"
click_at "${password_field[@]}"
step "clicked into the password field"
xdotool type --delay 40 "demo1234"
step "typed the password"

click_at "${agree_box[@]}"
step "ticked the agreement"
click_at "${login_button[@]}"
step "pressed the login button"

# The home page takes a larger frame a moment after it is entered.
for _ in $(seq 300); do
  alive || fail "the terminal ended while logging in"
  geometry && [ "$ww" -gt 744 ] && break
  sleep 0.1
done
[ "$ww" -gt 744 ] || fail "the home page did not come within 30 s (window ${ww}x${wh})"
echo "step: the home page came (${ww}x${wh})"
sleep 3
# The window may have been moved or resized by its restore; read it again.
geometry || fail "the terminal window went away"

# A picture of the window now (without the pointer), and its fingerprint.
shot() {
  geometry || fail "the terminal window went away"
  ffmpeg -loglevel error -y -f x11grab -draw_mouse 0 -video_size "${ww}x${wh}" -i "${DISPLAY}+${wx},${wy}" \
    -frames:v 1 "$work/$1.png" || fail "no screenshot $1"
  [ -n "$shots" ] && cp "$work/$1.png" "$shots/"
  return 0
}
# The colour of a window point of a screenshot.
pixel() {
  convert "$work/$1.png" ppm:- | python3 -c '
import sys
data = sys.stdin.buffer.read()
parts = data.split(maxsplit=4)
w = int(parts[1]); x, y = int(sys.argv[1]), int(sys.argv[2])
body = parts[4]
i = 3 * (y * w + x)
print(body[i:i + 3].hex())' "$2" "$3"
}
# True when the chart area is one cell: the middle column between cells has the cells' colour.
single_cell() {
  [ "$(pixel "$1" $((56 + 2 + (ww - 58) / 2 - 1)) $((wh / 2 - 40)))" = "$(pixel "$1" $((ww / 3)) $((wh / 2 - 40)))" ]
}
print_of() {
  convert "$work/$1.png" ppm:- | md5sum | cut -d' ' -f1
}

# Typing on the home page opens the instrument search; Enter opens the first match.
click_at $((ww / 2)) $((wh / 2))
xdotool type --delay 120 "CL"
sleep 1
shot search
xdotool key Return
step "typed CL and pressed Enter"
sleep 1
found=""
for _ in $(seq 50); do
  grep -rqs "CL.NYM" "$work/home" && { found=yes; break; }
  sleep 0.2
done
[ -n "$found" ] || fail "the chart list never named CL.NYM: the typed code opened nothing"
shot switched
step "the selected chart shows CL.NYM"

# The sandbox moves its prices every second: the chart cell and the tab show them.
# A step may leave a price where it was: wait for a change for up to 15 s.
shot home_first
moved=""
for _ in $(seq 10); do
  sleep 1.5
  shot home_later
  [ "$(print_of home_first)" != "$(print_of home_later)" ] && { moved=yes; break; }
done
[ -n "$moved" ] || fail "nothing moved on the home page in 15 s: no quotes arrive"
step "quotes move on the home page"

# The layout button opens the chooser; a pick cuts the chart area anew.
click_at 30 55
sleep 1
shot chooser
click_at "${layout_icon[@]}"
sleep 1
shot layout
single_cell home_later && fail "the chart area was one cell before the pick"
single_cell layout || fail "the chart area did not become the single chart of layout 0"
step "picked another layout"

sleep 5
alive || fail "the terminal ended after the layout change"
xdotool search --onlyvisible --name '^Quillon$' 2>/dev/null | grep -qx "$window" ||
  fail "the terminal's window is no longer mapped"
echo "the terminal is up with its window mapped after quotes, a typed code and a layout change"
