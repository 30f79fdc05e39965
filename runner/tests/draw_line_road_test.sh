#!/usr/bin/env bash
# Draw-line condition orders as a user places them, with the real terminal and the sandbox as
# separate processes under a private X server: on a one-minute chart of rb2409, the draw-line
# panel from the dock's cloud condition tab leaves a buy for the chart; a tap on the chart
# sends it with the price under the pointer as trigger and its line is drawn; dragging the
# line moves the order's trigger at the gateway; locked, it keeps its place; its delete icon
# cancels it and the line goes.
# Usage: draw_line_road_test.sh BIN_DIR [SHOT_DIR]
set -uo pipefail

bin="${1:?usage: draw_line_road_test.sh BIN_DIR [SHOT_DIR]}"
shots="${2:-}"
source "$(dirname "$0")/road_lib.sh"
road_needs Xvfb xdotool ffmpeg python3 convert

mkdir -p "$work/home/data/Quillon"
python3 - "$work/home/data/Quillon/shared_preferences.json" <<'PY'
import json, sys
charts = [{"code": "rb2409.SHF", "klineType": 0, "timeType": 1, "scaleX": 3.0, "using": True,
           "indicatorEx": [], "height": 1.0}]
json.dump({"chart": json.dumps(charts)}, open(sys.argv[1], "w"))
PY
road_start
road_type_account
road_tick_auto_login
road_log_in
road_close_tour
road_close_update
sleep 2
geometry || fail "the terminal window went away"
road_futures_login
sleep 2
# The dock's parts, from the window's bottom-left: the form tabs 274 above the bottom, the
# seeded position's row below the table tabs, the cloud condition form's draw-line link.
tabs_y=$((wh - 273))
condition_tab_x=251
position_row_y=$((wh - 208))
link_at=(250 $((wh - 74)))
# The chart's cell at the top-left: its price axis and a free spot of its bars.
axis_x=630 axis_w=32 chart_top=112 chart_h=130 bars_x=320

# Where the orange label of a condition line stands on the price axis of screenshot NAME: the
# middle of its rows, nothing when there is none.
condition_label_y() {
  convert "$work/$1.png" ppm:- | python3 -c '
import sys
data = sys.stdin.buffer.read()
parts = data.split(maxsplit=4)
w = int(parts[1]); body = parts[4]
x0, w0, y0, h0 = (int(v) for v in sys.argv[1:5])
near = lambda i: all(abs(body[i + k] - c) < 30 for k, c in enumerate(bytes.fromhex("FE7241")))
rows = [y for y in range(y0, y0 + h0)
        if sum(1 for x in range(x0, x0 + w0) if near(3 * (y * w + x))) > 10]
if rows: print((rows[0] + rows[-1]) // 2)' "$axis_x" "$axis_w" "$chart_top" "$chart_h"
}
# The pointer leaves the chart, so its crosshair is not taken for a line.
pointer_away() { road_move $((wx + 300)) $((wy + 330)); sleep 0.5; }
# Hovering the line at Y shows its icons: delete, drag, lock, 22 apart left of the label.
hover_line() {
  road_move $((wx + 400)) $((wy + $1 + 3))
  sleep 0.3
  road_move $((wx + 420)) $((wy + $1))
  sleep 0.5
}
delete_x=548 drag_x=570 lock_x=592

click_at 600 "$position_row_y"
click_at "$condition_tab_x" "$tabs_y"
sleep 1
road_shot condition_form
click_at "${link_at[@]}"
sleep 1.2
road_shot draw_line_panel
# The panel stands in the window's centre: 买 at its left.
click_at $((ww / 2 - 129)) $((wh / 2 + 52))
step "the draw-line panel left a buy for the chart"

# The waiting buy follows the pointer over the chart with its text; a tap places it there, well
# above the market, so that it waits.
line_y=$((chart_top + 38))
road_move $((wx + bars_x)) $((wy + line_y + 10))
sleep 0.3
road_move $((wx + bars_x + 20)) $((wy + line_y))
sleep 0.5
road_shot line_waiting
[ -n "$(condition_label_y line_waiting)" ] || fail "no waiting line followed the pointer"
placed="$(road_trade_log_count "期货下单: ")"
xdotool click 1
road_wait_trade_log "$placed" "期货下单: "
road_wait_trade_log 0 "报单状态：尚未触发"
step "the tap sent the condition order and the gateway holds it untriggered"
sleep 1.5
pointer_away
road_shot line_placed
y0="$(condition_label_y line_placed)"
[ -n "$y0" ] || fail "the placed order has no line on the chart"
step "its line stands at $y0"

# Drag it 30 down by its drag icon: the gateway takes the new trigger, and the line stays there.
hover_line "$y0"
road_shot line_icons
changes="$(road_trade_log_count "损盈条件单修改或删除操作成功")"
road_move $((wx + drag_x)) $((wy + y0)); xdotool mousedown 1
for _ in $(seq 10); do road_move_by 0 3; sleep 0.05; done
xdotool mouseup 1
road_wait_trade_log "$changes" "损盈条件单修改或删除操作成功"
sleep 1.5
pointer_away
road_shot line_moved
y1="$(condition_label_y line_moved)"
[ -n "$y1" ] || fail "the line went away after the drag"
[ $((y1 - y0)) -ge 15 ] || fail "the line did not stay where it was dragged ($y0 to $y1)"
step "the gateway moved the trigger and the line stays at $y1"

# Its lock icon locks it: the lock is kept in the preferences, and a drag moves nothing.
hover_line "$y1"
click_at "$lock_x" "$y1"
prefs="$work/home/data/Quillon/shared_preferences.json"
for _ in $(seq 50); do
  grep -qF 'conditionLockDataKey_rb2409.SHF' "$prefs" 2>/dev/null && break
  sleep 0.1
done
grep -qF 'conditionLockDataKey_rb2409.SHF' "$prefs" || fail "the lock was not kept in the preferences"
requests="$(road_trade_log_count "损盈条件单修改或删除 ")"
hover_line "$y1"
road_shot line_locked
road_move $((wx + drag_x)) $((wy + y1)); xdotool mousedown 1
for _ in $(seq 10); do road_move_by 0 3; sleep 0.05; done
xdotool mouseup 1
sleep 1.5
[ "$(road_trade_log_count "损盈条件单修改或删除 ")" -eq "$requests" ] || fail "a locked line was moved"
pointer_away
road_shot line_still
y2="$(condition_label_y line_still)"
[ -n "$y2" ] && [ $((y2 - y1)) -lt 8 ] && [ $((y1 - y2)) -lt 8 ] ||
  fail "the locked line moved ($y1 to ${y2:-none})"
step "the locked line stays put"

# Its delete icon cancels the order at the gateway and the line goes.
y1="$y2"
hover_line "$y1"
cancelled="$(road_trade_log_count "撤单成功")"
click_at "$delete_x" "$y1"
road_wait_trade_log "$cancelled" "撤单成功"
sleep 1
pointer_away
road_shot line_deleted
[ -z "$(condition_label_y line_deleted)" ] || fail "the cancelled order's line stayed"
step "the delete icon cancelled the order and its line went"
road_still_up "after the draw-line road"
echo "ok: the draw-line road"
