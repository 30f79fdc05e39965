#!/usr/bin/env bash
# A floating chart window as a user meets it, with the real terminal and the sandbox as separate
# processes under a private X server: log in, open a chart window from the layout chooser, pick
# a layout in it, change its chart's period, scroll the detail panel's quote tab to its last
# tick, pick a futures contract and open the detail panel's contract tab, close it, and check
# that the main window stays up, that the chart window reported its subscription sets to the
# main window and that the main window forgot them when it closed.
# Usage: chart_window_road_test.sh BIN_DIR [SHOT_DIR]
set -uo pipefail

bin="${1:?usage: chart_window_road_test.sh BIN_DIR [SHOT_DIR]}"
shots="${2:-}"
source "$(dirname "$0")/road_lib.sh"
road_needs Xvfb xdotool ffmpeg
road_start
readonly layout_button=(90 55)
road_type_account
road_log_in
road_close_tour
road_close_update
sleep 3
geometry || fail "the terminal window went away"
main_window="$window"


# The terminal's own log (flushed every 5 s) holds the line, within 15 s.
logged() {
  for _ in $(seq 75); do
    grep -rqs "$1" "$work/home" && return 0
    sleep 0.2
  done
  return 1
}

# The chooser lists the chart windows; its plus button opens the next one.
click_at "${layout_button[@]}"
sleep 1
road_shot_of "$main_window" chooser
click_at 76 396
chart=""
for _ in $(seq 100); do
  chart="$(xdotool search --onlyvisible --name '分屏2' 2>/dev/null | head -n 1)"
  [ -n "$chart" ] && break
  sleep 0.2
done
[ -n "$chart" ] || fail "no chart window came within 20 s"
step "a chart window opened"
sleep 4
road_shot_of "$chart" chart_window
logged "chart2 setKLineQuote" ||
  fail "the chart window reported no K-line set to the main window"
logged "chart2 setShortQuote" ||
  fail "the chart window reported no short-quote set to the main window"
step "the chart window reported its subscription sets"

# In the chart window: its own chooser, the single chart of the "1" row.
eval "$(xdotool getwindowgeometry --shell "$chart")"
cx=$X cy=$Y
road_move $((cx + 90)) $((cy + 55)); xdotool click 1
sleep 1
road_shot_of "$chart" chart_chooser
road_move $((cx + 118)) $((cy + 140)); xdotool click 1
sleep 1
road_shot_of "$chart" chart_layout
step "picked a layout in the chart window"

# Pixels of the period strip's selected colour in a box of a chart window screenshot.
selected_in() {
  convert "$work/$1.png" ppm:- | python3 -c '
import sys
data = sys.stdin.buffer.read()
parts = data.split(maxsplit=4)
w = int(parts[1]); x, y, bw, bh = (int(v) for v in sys.argv[1:5])
body = parts[4]
near = lambda i: all(abs(body[i + k] - c) < 24 for k, c in enumerate((0xfe, 0x72, 0x41)))
print(sum(1 for r in range(bh) for q in range(bw) if near(3 * ((y + r) * w + x + q))))' "$2" "$3" 30 14
}
# The single chart's strip, on the header's second line: "15分" is shown first; "日K" takes the
# selection when clicked.
readonly minutes15=(224 122) daily=(532 122)
[ "$(selected_in chart_layout "${minutes15[@]}")" -gt 10 ] ||
  fail "the chart window's period strip does not show 15 minutes selected"
eval "$(xdotool getwindowgeometry --shell "$chart")"
road_move $((X + daily[0] + 12)) $((Y + daily[1] + 7)); xdotool click 1
sleep 2
road_shot_of "$chart" chart_daily
[ "$(selected_in chart_daily "${daily[@]}")" -gt 10 ] ||
  fail "the daily period did not take the selection in the chart window"
[ "$(selected_in chart_daily "${minutes15[@]}")" -lt 4 ] ||
  fail "15 minutes stayed selected after choosing the daily period"
step "changed the period of the chart window's chart"

# The single chart's detail panel: its quote tab scrolls under the wheel, the quick order and
# the fields going up out of view.
eval "$(xdotool getwindowgeometry --shell "$chart")"
road_shot_of "$chart" detail_top
road_move $((X + 1100)) $((Y + 700))
xdotool click --repeat 20 --delay 40 5
sleep 1
road_shot_of "$chart" detail_scrolled
moved="$(changed detail_top detail_scrolled 960 230 310 80)"
[ "${moved:-0}" -gt 50 ] || fail "the detail panel's quote tab did not scroll (${moved:-0} per mille)"
step "scrolled the detail panel's quote tab ($moved per mille moved)"

# A domestic futures contract picked in the header's instrument picker brings the detail
# panel's futures tabs.
road_move $((X + 60)) $((Y + 101)); xdotool click 1
sleep 1
xdotool type --delay 120 "rb2410"
sleep 1
road_shot_of "$chart" picker
xdotool key Return
sleep 3
road_shot_of "$chart" detail_futures
# The tab row reads 报价 关联 数据 合约 only for a domestic futures contract.
[ "$(busy detail_futures 1090 196 50 22)" -gt 30 ] ||
  fail "the detail panel shows no 合约 tab for rb2410"
step "the chart shows rb2410 and the detail panel its futures tabs"

# The contract tab: the sandbox's five terms, then the margin block with its figures.
road_move $((X + 1114)) $((Y + 206)); xdotool click 1
sleep 2
road_shot_of "$chart" contract_tab
terms="$(changed detail_futures contract_tab 960 230 310 120)"
[ "${terms:-0}" -gt 50 ] || fail "the 合约 tab did not open (${terms:-0} per mille changed)"
[ "$(busy contract_tab 960 400 310 90)" -gt 20 ] ||
  fail "the contract tab shows no margin rows"
step "opened the contract tab: its terms and the margin block"

# The chart window's close button closes it; the main window forgets its sets.
eval "$(xdotool getwindowgeometry --shell "$chart")"
road_move $((X + WIDTH - 12)) $((Y + 12)); xdotool click 1
for _ in $(seq 50); do
  xdotool search --onlyvisible --name '分屏2' 2>/dev/null | grep -q . || break
  sleep 0.2
done
xdotool search --onlyvisible --name '分屏2' 2>/dev/null | grep -q . && fail "the chart window stayed"
logged "chart2 closed" || fail "the main window did not hear the close"
step "the chart window closed and the main window forgot it"
sleep 3
window="$main_window"
road_still_up "after the chart window closed"
road_shot_of "$main_window" after
echo "the terminal is up after opening, using and closing a chart window"
