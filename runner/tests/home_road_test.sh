#!/usr/bin/env bash
# The home page as a user meets it, with the real terminal and the sandbox as separate processes
# under a private X server: log in with the demo account, type a code to open an instrument in the
# selected chart, see its quotes move, pick another layout in the chooser, see the chart canvas
# draw bars that move with the sandbox's ticks, go full screen and back, and check that the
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
road_close_tour
road_close_update
sleep 3
# The window may have been moved or resized by its restore; read it again.
geometry || fail "the terminal window went away"

# A picture of the window now (without the pointer), and its fingerprint.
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
# True when the chart area is one cell: the column where cells would meet is not one even
# separator line from top to bottom but crosses the single chart's grid, bars and labels.
single_cell() {
  convert "$work/$1.png" ppm:- | python3 -c '
import sys
data = sys.stdin.buffer.read()
parts = data.split(maxsplit=4)
w = int(parts[1]); x, top, bottom = (int(v) for v in sys.argv[1:4])
body = parts[4]
colours = {body[3 * (y * w + x):3 * (y * w + x) + 3] for y in range(top, bottom)}
sys.exit(0 if len(colours) > 1 else 1)' $((56 + 2 + (ww - 58) / 2 - 1)) 150 $((wh - 100))
}
print_of() {
  convert "$work/$1.png" ppm:- | md5sum | cut -d' ' -f1
}
# Of an area X Y W H of a screenshot: "PIXELS PRINT", the number of pixels in the rise or fall
# colour and a fingerprint of the area.
colour_area() {
  convert "$work/$1.png" ppm:- | python3 -c '
import hashlib, sys
data = sys.stdin.buffer.read()
parts = data.split(maxsplit=4)
w = int(parts[1]); x, y, cw, ch = (int(v) for v in sys.argv[1:5])
body = parts[4]
rows = b"".join(body[3 * ((y + r) * w + x):3 * ((y + r) * w + x + cw)] for r in range(ch))
colours = [(0xd9, 0x4c, 0x58), (0x08, 0xa6, 0x8c)]
near = lambda i, c: all(abs(rows[i + k] - c[k]) < 24 for k in range(3))
count = sum(1 for i in range(0, len(rows) - 2, 3) if any(near(i, c) for c in colours))
print(count, hashlib.md5(rows).hexdigest())' "${@:2}"
}

# Right after the login the tab strip shows a tab per chart, its prices in the rise and fall
# colours (the strip runs from the layout button to the top bar's right-hand buttons).
readonly chart_top=100 chart_bottom=60
road_shot tabs
tab_pixels="$(colour_area tabs 118 32 $((ww - 118 - 400)) 50 | cut -d' ' -f1)"
[ "${tab_pixels:-0}" -ge 40 ] ||
  fail "the tab strip is empty after the login (${tab_pixels:-0} pixels of prices)"
step "the tab strip shows the charts after the login ($tab_pixels pixels of prices)"

# Typing on the home page opens the instrument search; Enter opens the first match.
click_at $((ww / 2)) $((wh / 2))
xdotool type --delay 120 "CL"
sleep 1
road_shot search
xdotool key Return
step "typed CL and pressed Enter"
sleep 1
found=""
for _ in $(seq 50); do
  grep -rqs "CL.NYM" "$work/home" && { found=yes; break; }
  sleep 0.2
done
[ -n "$found" ] || fail "the chart list never named CL.NYM: the typed code opened nothing"
road_shot switched
step "the selected chart shows CL.NYM"

# Screenshots NAME_first, then NAME_later every 1.5 s, until the fingerprint PRINT of the later
# one differs from the first's; false after TRIES tries.
changes_within() {
  local name=$1 print=$2 tries=$3
  road_shot "${name}_first"
  for _ in $(seq "$tries"); do
    sleep 1.5
    road_shot "${name}_later"
    [ "$("$print" "${name}_first")" != "$("$print" "${name}_later")" ] && return 0
  done
  return 1
}

# The sandbox moves its prices every second: the tab strip shows them.
# A step may leave a price where it was: wait for a change for up to 15 s.
changes_within home print_of 10 || fail "nothing moved on the home page in 15 s: no quotes arrive"
step "quotes move on the home page"

# The layout button opens the chooser; a pick cuts the chart area anew.
click_at "${layout_button[@]}"
sleep 1
road_shot chooser
click_at "${layout_icon[@]}"
sleep 1
road_shot layout
single_cell home_first && fail "the chart area was one cell before the pick"
single_cell layout || fail "the chart area did not become the single chart of layout 0"
step "picked another layout"

# The single chart fills the chart area (right of the left bar, below the tab strip): its canvas
# draws the bars in the rise and fall colours, and the sandbox's ticks move the newest one.
chart_area() { colour_area "$1" 58 "$chart_top" "$((ww - 60))" "$((wh - chart_top - chart_bottom))"; }
bar_pixels() { chart_area "$1" | cut -d' ' -f1; }
chart_print() { chart_area "$1" | cut -d' ' -f2; }
sleep 2
road_shot chart
bars="$(bar_pixels chart)"
[ -n "$bars" ] || fail "no reading of the chart area"
[ "$bars" -ge 200 ] ||
  fail "the chart canvas draws no bars ($bars pixels in the rise and fall colours)"
step "the chart canvas draws bars ($bars pixels in the rise and fall colours)"
changes_within chart chart_print 12 ||
  fail "the chart canvas did not change in 18 s of sandbox ticks"
step "the chart canvas follows the sandbox's ticks"

# F11 leaves the charts alone on the window; Escape brings the bars back. The left toolbar's
# strip (its items do not move) tells the two layouts apart.
toolbar_print() {
  convert "$work/$1.png" ppm:- | python3 -c '
import hashlib, sys
data = sys.stdin.buffer.read()
parts = data.split(maxsplit=4)
w = int(parts[1]); body = parts[4]
print(hashlib.md5(b"".join(body[3 * (y * w):3 * (y * w + 56)] for y in range(90, 370))).hexdigest())'
}
road_shot framed
# A click on the status bar gives the keys back to the home page.
click_at $((ww / 2)) $((wh - 10))
xdotool key F11
sleep 2
road_shot full
[ "$(toolbar_print full)" != "$(toolbar_print framed)" ] || fail "F11 left the toolbar on the window"
step "F11 shows the charts alone"
xdotool key Escape
sleep 2
road_shot back
[ "$(toolbar_print back)" = "$(toolbar_print framed)" ] || fail "Escape did not bring the toolbar back"
step "Escape brought the bars back"

sleep 5
road_still_up "after the layout change and full screen"
echo "the terminal is up with its window mapped after quotes, a typed code, a layout change, a live chart and full screen"
