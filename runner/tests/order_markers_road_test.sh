#!/usr/bin/env bash
# The user's futures fills on the chart and in the account analysis, with the real terminal and
# the sandbox as separate processes under a private X server: with the trade markers switched
# on and a one-minute chart of rb2409, three market buys fill and the chart marks them on their
# bar; scrolled back the marker leaves the view and scrolled forward it shows again; hovering it
# opens its order list; the dock's account-analysis tab draws its bars from the sandbox's
# figures of those fills.
# Usage: order_markers_road_test.sh BIN_DIR [SHOT_DIR]
set -uo pipefail

bin="${1:?usage: order_markers_road_test.sh BIN_DIR [SHOT_DIR]}"
shots="${2:-}"
source "$(dirname "$0")/road_lib.sh"
road_needs Xvfb xdotool ffmpeg python3 convert

# One chart of rb2409 at one minute, the markers on.
mkdir -p "$work/home/data/Quillon"
python3 - "$work/home/data/Quillon/shared_preferences.json" <<'PY'
import json, sys
charts = [{"code": "rb2409.SHF", "klineType": 0, "timeType": 1, "scaleX": 3.0, "using": True,
           "indicatorEx": [], "height": 1.0}]
json.dump({"chart": json.dumps(charts), "setting": json.dumps({"showTradePoint": True})},
          open(sys.argv[1], "w"))
PY
road_start
road_type_account
road_tick_auto_login
road_log_in
road_close_tour
road_close_update
sleep 2
geometry || fail "the terminal window went away"
road_shot chart_before

road_futures_login
sleep 2

fields_y=$((wh - 180))
buttons_y=$((wh - 115))
code_x=150 hands_x=275
ok_at() { click_at $((ww / 2 + 90)) $((wh / 2 + $1)); }
type_into() {
  click_at "$1" "$fields_y"
  xdotool key --delay 30 ctrl+a BackSpace
  xdotool type --delay 40 "$2"
}
type_into "$code_x" rb2409
type_into "$hands_x" 1
click_at 368 $((wh - 210))
sleep 0.5
xdotool key Down Return
sleep 0.5
step "chose rb2409, one lot, the market price"
for n in 1 2 3; do
  trades="$(road_trade_log_count "期货成交订单, 订单号")"
  click_at "$code_x" "$buttons_y"
  sleep 1
  ok_at 117
  road_wait_trade_log "$trades" "期货成交订单, 订单号"
  step "market buy $n filled"
  sleep 2.5
done
wait_said "order markers: " 100
step "the chart took the order points"
sleep 1
readonly chart_cell=(62 115 624 236)
road_shot_marker chart_marked "${chart_cell[@]}" || fail "no marker painted on the chart"
step "a marker stands at $mx,$my"

# Drags the bars by STEPS moves of DX pixels from X until the marker's presence in the cell is
# WANT (1 shown, 0 gone). A loaded machine repaints a dragged chart late, and a drag whose first
# move it handles after the long-press delay moves the crosshair instead: so each drag's picture
# is taken again until it shows the wanted state (about 7 s), and a drag that did not scroll is
# made again, three times at most.
drag_until() {
  local want=$1 x=$2 dx=$3 steps=$4 shown
  for _ in 1 2 3; do
    road_move $((wx + x)) $((wy + chart_y)); xdotool mousedown 1
    for _ in $(seq "$steps"); do road_move_by "$dx" 0; sleep 0.02; done
    xdotool mouseup 1
    for _ in 1 2 3 4; do
      shown=0
      road_shot_marker "$5" "${chart_cell[@]}" && shown=1
      [ "$shown" = "$want" ] && return 0
    done
  done
  return 1
}

# Scroll back: drag the bars to the right until the marker leaves the view.
chart_y=$((my + 60))
drag_until 0 100 30 17 chart_scrolled_back ||
  fail "the marker stayed in view after scrolling back"
step "scrolled back, the marker is off the view"
drag_until 1 610 -30 20 chart_scrolled_forward ||
  fail "scrolling forward did not bring the marker back"
step "scrolled forward, the marker shows again at $mx,$my"

# Hover it: its order list opens.
road_hover_marker
road_shot order_list
step "hovering the marker opened its order list"
road_move $((wx + 300)) $((wy + 150)); xdotool click 1
sleep 1

# The account analysis from the dock's tab strip.
# A tap while the order list still closes can be lost: tap again until the analysis answers.
analysis_seen="$(said_count "品种偏好:")"
for _ in 1 2 3; do
  click_at 1158 $((wh - 273))
  for _ in $(seq 50); do
    [ "$(said_count "品种偏好:")" -gt "$analysis_seen" ] && break 2
    sleep 0.1
  done
done
for _ in $(seq 100); do
  [ "$(said_count "品种偏好: rb2409.SHFE=4")" -gt 0 ] && break
  sleep 0.1
done
[ "$(said_count "品种偏好: rb2409.SHFE=4")" -gt 0 ] || fail "the analysis did not count the seeded trade and the three new ones"
wait_said "风险: " 50
sleep 4
road_shot analysis
bars="$(road_pixels_near analysis 0 $((wh - 260)) "$ww" 250 FE7241)"
[ "$bars" -gt 400 ] || fail "the analysis drew no bars ($bars orange pixels)"
step "the analysis drew its bars ($bars orange pixels)"
road_still_up "after the order markers road"
echo "ok: the order markers road"
