#!/usr/bin/env bash
# Price alerts from the chart, with the real terminal and the sandbox as separate processes under
# a private X server: switch the first chart to a futures contract, add a rise alert just above
# the price from the chart menu, see it on the chart and in the alert list, let the sandbox's
# market cross it and see the alert-fired card; then delete all alerts, which asks first.
# Then the chart menu's contract information shows the contract's terms; last, beside a single
# chart of gold's main contract, the detail panel's rankings show the sandbox's firms, and with
# the calendar on a day of the market's month, a tap on a mark of the daily chart opens the
# releases behind it.
# Usage: chart_alerts_road_test.sh BIN_DIR [SHOT_DIR]   (SHOT_DIR keeps the screenshots)
set -uo pipefail

bin="${1:?usage: chart_alerts_road_test.sh BIN_DIR [SHOT_DIR]}"
shots="${2:-}"
source "$(dirname "$0")/road_lib.sh"
road_needs Xvfb xdotool ffmpeg convert python3
road_start
road_type_account
road_log_in
road_close_tour
road_close_update
sleep 2
geometry || fail "the terminal window went away"

# The first chart and its menu; the alert form's fields and buttons (centred in the window).
readonly chart_point=(300 250) menu_alerts=(380 333) add_alert=(520 333)
readonly rise_percent=(667 297) form_ok=(738 591) list_button=(1103 55)
readonly delete_all=(998 659) confirm_yes=(763 385) list_close=(1258 107) outside_card=(1000 620)
readonly menu_contract=(360 672)

# How many pixels of a colour (r g b, within 24) a screenshot holds in a box x0 y0 x1 y1.
pixels_of() {
  local shot=$1 r=$2 g=$3 b=$4 x0=$5 y0=$6 x1=$7 y1=$8
  convert "$work/$shot.png" ppm:- | python3 -c '
import sys
r, g, b, x0, y0, x1, y1 = map(int, sys.argv[1:])
data = sys.stdin.buffer.read()
parts = data.split(maxsplit=4)
w = int(parts[1]); body = parts[4]
n = 0
for y in range(y0, y1):
    row = body[3 * (y * w + x0):3 * (y * w + x1)]
    n += sum(1 for i in range(0, len(row), 3)
             if abs(row[i] - r) < 24 and abs(row[i + 1] - g) < 24 and abs(row[i + 2] - b) < 24)
print(n)' "$r" "$g" "$b" "$x0" "$y0" "$x1" "$y1"
}

# The chart on a contract of whole-number prices: the market's steps cross a level one tick away
# within seconds.
click_at "${chart_point[@]}"
xdotool type --delay 100 "rb888"
sleep 1.5
xdotool key Return
sleep 2
step "the first chart shows rb888"
# The alerts below are set 15 s after the chart opened, where the sandbox's market, which walks
# from its start, keeps the fall alert open and soon crosses the rise alert. (The wait used to
# hide in a synced pointer move to where the pointer already stood.)
sleep 15

open_menu_alerts() {
  geometry || fail "the terminal window went away"
  road_move $((wx + chart_point[0])) $((wy + chart_point[1])); xdotool click 3
  sleep 1.2
  road_move $((wx + menu_alerts[0])) $((wy + menu_alerts[1]))
  sleep 1.2
}

# Opens the alert form from the chart menu, ticks the group at `$1` (none: the rise group) and
# types `$2` into the rise percent when given, then presses OK.
add_alert_from_menu() {
  open_menu_alerts
  click_at "${add_alert[@]}"
  sleep 1.5
  [ -n "$1" ] && click_at $1
  if [ -n "$2" ]; then
    road_move $((wx + rise_percent[0])) $((wy + rise_percent[1])); xdotool click --repeat 3 1
    xdotool key ctrl+a
    xdotool type --delay 60 "$2"
    sleep 0.5
  fi
  road_shot "$3"
  click_at "${form_ok[@]}"
  sleep 1.5
}

# A fall alert 0.2 % below the price stays open for a while.
add_alert_from_menu "466 337" "" form_fall
road_shot on_chart
step "added a fall alert from the chart menu"
# The list opens at the window's right edge below the top bar: one open alert, its green dot.
open_list() {
  click_at "${list_button[@]}"
  sleep 3
  road_shot "$1"
}
close_list() {
  click_at "${list_close[@]}"
  sleep 1
}
open_list list_one
[ "$(pixels_of list_one 8 166 140 920 150 1280 230)" -gt 20 ] ||
  fail "the alert list shows no open alert"
step "the alert list shows the open alert"
close_list

# A rise of 0.03 % is one tick above the price of about 3650: the market crosses it soon.
add_alert_from_menu "" "0.03" form_rise
fired=""
for i in $(seq 60); do
  road_shot fired
  [ "$(pixels_of fired 77 40 54 490 212 790 236)" -gt 400 ] && { fired=yes; break; }
  sleep 1
done
[ -n "$fired" ] || fail "no alert-fired card within 60 s of the rise alert"
step "the sandbox fired the rise alert and its card showed"
# A click outside the card closes it.
click_at "${outside_card[@]}"
sleep 1

open_list list_two
[ "$(pixels_of list_two 217 76 88 920 150 1280 300)" -gt 20 ] ||
  fail "the list does not mark the fired alert red"
click_at "${delete_all[@]}"
sleep 1.5
road_shot asked
step "delete-all asked first"
click_at "${confirm_yes[@]}"
sleep 2
road_shot deleted
[ "$(pixels_of deleted 8 166 140 920 150 1280 300)" -lt 10 ] &&
  [ "$(pixels_of deleted 217 76 88 920 150 1280 300)" -lt 10 ] ||
  fail "alerts are still listed after delete-all"
step "every alert is gone after the yes"
close_list

# The chart menu's contract information for the futures contract: its terms from the sandbox.
geometry || fail "the terminal window went away"
road_move $((wx + chart_point[0])) $((wy + chart_point[1])); xdotool click 3
sleep 1.2
click_at "${menu_contract[@]}"
sleep 3
road_shot contract
[ "$(pixels_of contract 28 33 45 426 90 854 630)" -gt 1000 ] || fail "no contract information showed"
step "the contract information of rb888 showed"
xdotool key Escape
sleep 1

# ---- One chart with its detail panel, on au888; its rankings tab draws the firms' bars.
readonly layout_chooser=(90 55) one_chart=(116 138) billboard_tab=(1030 206)
click_at "${layout_chooser[@]}"
sleep 1
click_at "${one_chart[@]}"
sleep 2
# The tab asks for its ranking as the panel takes the new contract.
rankings="$(said_count 'billboard: au888 type 1, 10 rows')"
click_at "${chart_point[@]}"
xdotool type --delay 100 "au888"
sleep 1.5
xdotool key Return
sleep 3
road_shot single_au
click_at "${billboard_tab[@]}"
for _ in $(seq 50); do
  [ "$(said_count 'billboard: au888 type 1, 10 rows')" -gt "$rankings" ] && break
  sleep 0.2
done
[ "$(said_count 'billboard: au888 type 1, 10 rows')" -gt "$rankings" ] ||
  fail "the rankings tab asked for no ranking of au888"
sleep 1.5
road_shot billboard
# The volume bars: the translucent blue of the volume ranking over the panel.
[ "$(road_pixels_near billboard 950 230 330 330 273b69)" -gt 300 ] ||
  fail "the rankings tab shows no volume bars"
step "the rankings of au888 showed their firms"

# ---- The calendar opens on today, the market's day too (the market runs on the machine's
# clock); yesterday's releases are all published by now (today's come from 09:30 China time on),
# and they go among the chart's marks; on the daily chart of au888 a tap on a mark opens their
# panel. The week strip runs from Sunday, 47 px a day; on a Sunday today's list is taken.
readonly daily=(604 129) calendar_item=(28 238)
weekday="$(date +%w)"
click_at "${daily[@]}"
sleep 2
click_at "${calendar_item[@]}"
sleep 2.5
if [ "$weekday" -gt 0 ]; then
  click_at $((90 + 47 * (weekday - 1))) 174
  sleep 2
fi
road_shot calendar_market_day
click_at "${calendar_item[@]}"
sleep 2
road_shot daily_marks
# The marks stand at the candle pane's foot, above the single chart's news strip, in the skin's
# disabled text colour.
mark="$(convert "$work/daily_marks.png" ppm:- | python3 -c '
import sys
data = sys.stdin.buffer.read()
parts = data.split(maxsplit=4)
w = int(parts[1]); body = parts[4]
near = lambda x, y: all(abs(body[3 * (y * w + x) + k] - c) < 12 for k, c in enumerate((0x47, 0x4B, 0x59)))
hits = [(x, y) for y in range(438, 462) for x in range(60, 890) if near(x, y)]
xs = sorted({x for x, _ in hits})
if not xs:
    sys.exit()
first = [xs[0]]
for x in xs[1:]:
    if x - first[-1] > 3:
        break
    first.append(x)
ys = [y for x, y in hits if first[0] <= x <= first[-1]]
if len(ys) >= 6:
    print((first[0] + first[-1]) // 2, (min(ys) + max(ys)) // 2)')"
[ -n "$mark" ] || fail "the daily chart of au888 shows no calendar mark"
read -r mark_x mark_y <<<"$mark"
click_at "$mark_x" "$mark_y"
sleep 2
road_shot calendar_panel
left=$((mark_x > 230 ? mark_x - 170 : 60))
[ "$(changed daily_marks calendar_panel "$left" 150 340 $((mark_y - 170)))" -gt 200 ] ||
  fail "no calendar panel opened over the mark at $mark"
step "a tap on a calendar mark of au888 opened its releases"

road_still_up "after the alert road"
echo "PASSED"
