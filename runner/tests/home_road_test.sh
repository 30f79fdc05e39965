#!/usr/bin/env bash
# The home page as a user meets it, with the real terminal and the sandbox as separate processes
# under a private X server: log in with the demo account, type a code to open an instrument in the
# selected chart, see its quotes move, pick another layout in the chooser, and check that the
# terminal is still running with its window mapped.
# Usage: home_road_test.sh BIN_DIR [SHOT_DIR]   (SHOT_DIR keeps the screenshots taken on the way)
set -uo pipefail

bin="${1:?usage: home_road_test.sh BIN_DIR [SHOT_DIR]}"
shots="${2:-}"
source "$(dirname "$0")/road_lib.sh"
road_needs Xvfb xdotool ffplay ffmpeg convert md5sum
road_start
# The layout button stands right of the about button; the chooser opens under it, and in it the
# icon of the single chart, its "1" row.
readonly layout_button=(90 55) layout_icon=(118 140)
road_type_account
road_log_in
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
click_at "${layout_button[@]}"
sleep 1
shot chooser
click_at "${layout_icon[@]}"
sleep 1
shot layout
single_cell home_later && fail "the chart area was one cell before the pick"
single_cell layout || fail "the chart area did not become the single chart of layout 0"
step "picked another layout"

sleep 5
road_still_up "after the layout change"
echo "the terminal is up with its window mapped after quotes, a typed code and a layout change"
