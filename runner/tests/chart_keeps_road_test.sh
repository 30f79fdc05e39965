#!/usr/bin/env bash
# A chart keeps what the trader made on it, with the real terminal and the sandbox as separate
# processes under a private X server: add MACD and BOLL with settings of one's own to the first
# chart, change its period twice, rest the mouse on the 1-minute chart across a new bar, let the
# gateway go away and come back on the same ports, then quit and start the terminal again. After
# each step the two indicators are on the chart and in the stored chart list, with their settings.
# Usage: chart_keeps_road_test.sh BIN_DIR [SHOT_DIR]   (SHOT_DIR keeps the screenshots)
set -uo pipefail

bin="${1:?usage: chart_keeps_road_test.sh BIN_DIR [SHOT_DIR]}"
shots="${2:-}"
source "$(dirname "$0")/road_lib.sh"
road_needs Xvfb xdotool ffmpeg convert python3
road_start
road_type_account
road_tick_auto_login
road_log_in
road_close_tour
road_close_update
sleep 2
geometry || fail "the terminal window went away"


# The first of the four charts (the default layout) fills the top-left quarter of the chart area.
readonly indicator_button=(547 110) period_label=(248 104)
readonly search_field=(400 110) first_hit=(400 181) first_input=(808 202) add_button=(946 657)
readonly close_dialog=(977 63)
readonly period_hour=(384 202) period_minute=(384 161)
readonly cell_x=62 cell_y=120 cell_w=540 cell_h=250

# How many pixels of the first chart are near COLOUR (rrggbb).
colour_pixels() {
  convert "$work/$1.png" ppm:- | python3 -c '
import sys
data = sys.stdin.buffer.read()
parts = data.split(maxsplit=4)
w = int(parts[1]); body = parts[4]
x0, y0, cw, ch = (int(v) for v in sys.argv[1:5])
c = bytes.fromhex(sys.argv[5])
count = 0
for y in range(y0, y0 + ch):
    row = body[3 * (y * w + x0):3 * (y * w + x0 + cw)]
    for i in range(0, len(row), 3):
        if all(abs(row[i + k] - c[k]) < 20 for k in range(3)):
            count += 1
print(count)' "$cell_x" "$cell_y" "$cell_w" "$cell_h" "$2"
}
# The MACD pane draws its DIF line in orange and DEA in cyan; BOLL's upper band is pink.
readonly dif=ffa046 dea=1cbedc boll_up=d774c3
indicators_on_screen() {
  road_shot "$1"
  local d e b
  d="$(colour_pixels "$1" $dif)" e="$(colour_pixels "$1" $dea)" b="$(colour_pixels "$1" $boll_up)"
  echo "step: $1: DIF $d, DEA $e, BOLL $b pixels"
  [ "$d" -ge 40 ] && [ "$e" -ge 40 ] && [ "$b" -ge 40 ]
}

# The stored chart list's first chart: "PERIOD TYPE:PERIODS TYPE:PERIODS".
stored_first_chart() {
  python3 -c '
import json, sys
d = json.load(open(sys.argv[1]))
c = json.loads(d["chart"])[0]
print(c["timeType"], *("%d:%s" % (i["type"], ",".join(str(s["period"]) for s in i["setting"]))
                       for i in c["indicatorEx"]))' "$work/home/data/Quillon/shared_preferences.json" 2>/dev/null
}
# Waits up to 5 s for the stored first chart to have PERIOD and both indicators with the
# settings given below (BOLL 22, MACD 10/26/9).
stored_as() {
  local got=""
  for _ in $(seq 25); do
    got="$(stored_first_chart)"
    [[ " $got " == " $1 "* && " $got " == *" 5:22,2,2 "* && " $got " == *" 4:10,26,9 "* ]] && return 0
    sleep 0.2
  done
  echo "step: the stored first chart is: $got"
  return 1
}

add_indicator() {
  click_at "${search_field[@]}"
  xdotool key ctrl+a
  xdotool type --delay 60 "$1"
  sleep 1
  click_at "${first_hit[@]}"
  sleep 0.5
  click_at "${first_input[@]}"
  xdotool key ctrl+a
  xdotool type --delay 60 "$2"
  sleep 0.3
  click_at "${add_button[@]}"
  sleep 2
  step "added $1 with $2 as its first period"
}

click_at "${indicator_button[@]}"
sleep 1
step "opened the first chart's indicators"
add_indicator MACD 10
add_indicator BOLL 22
click_at "${close_dialog[@]}"
sleep 1
indicators_on_screen added || fail "MACD and BOLL are not drawn on the chart they were added to"
stored_as 14 || fail "the stored chart list does not hold MACD 10/26/9 and BOLL 22 on the 15-minute chart"

pick_period() {
  click_at "${period_label[@]}"
  sleep 1
  click_at "$@"
  sleep 2.5
}
pick_period "${period_hour[@]}"
step "picked 1时"
indicators_on_screen hourly || fail "the indicators went when the period became 1时"
stored_as 4 || fail "the stored chart list lost the period or the indicators at 1时"
pick_period "${period_minute[@]}"
step "picked 1分"
indicators_on_screen minutely || fail "the indicators went when the period became 1分"
stored_as 1 || fail "the stored chart list lost the period or the indicators at 1分"

# The mouse rests on the 1-minute chart (its crosshair follows it) until a new minute's bar has
# come and a few more ticks after it.
road_move $((wx + 300)) $((wy + 220))
seconds=$((10#$(date +%S)))
sleep $((60 - seconds + 5))
road_still_up "while the mouse rested on the 1-minute chart across a new bar"
step "the mouse rested on the 1-minute chart across a new bar"

# The gateway goes away and comes back on the same ports, with the session it held.
road_sandbox_away
step "the sandbox went away"
sleep 8
road_sandbox_back
step "the sandbox came back on the same ports"
back=""
for _ in $(seq 40); do
  sleep 1
  indicators_on_screen reconnected && { back=yes; break; }
done
[ -n "$back" ] || fail "the indicators are not drawn 40 s after the gateway came back"
road_still_up "after the gateway came back"
stored_as 1 || fail "the stored chart list lost the indicators over the outage"

# Quit as a user does (the caption's close and the exit question), then start again: the
# remembered login brings the home page back by itself.
road_quit
stored_as 1 || fail "the chart list written at exit lost the period or the indicators"
road_start_terminal
road_wait_home
step "the terminal started again on its home page"
sleep 4
indicators_on_screen restarted || fail "MACD and BOLL are not drawn after a restart"
stored_as 1 || fail "the stored chart list lost the indicators after a restart"
road_still_up "after the restart"
echo "the indicators and their settings stayed through two period changes, a new bar under the mouse, an outage and a restart"
