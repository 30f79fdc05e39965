#!/usr/bin/env bash
# The period editor in an English window: the chart's "more periods" menu is opened, its sort
# mode entered and one tile dragged onto another's place; the terminal stays up, the tiles stay
# whole and the new order is stored under the stored period names.
# Usage: period_editor_road_test.sh BIN_DIR [SHOT_DIR]   (SHOT_DIR keeps the screenshots)
set -uo pipefail

bin="${1:?usage: period_editor_road_test.sh BIN_DIR [SHOT_DIR]}"
shots="${2:-}"
source "$(dirname "$0")/road_lib.sh"
road_needs Xvfb xdotool ffmpeg python3 convert

# One chart of XAUUSD at 15 minutes, the window in English.
mkdir -p "$work/home/data/Quillon"
python3 - "$work/home/data/Quillon/shared_preferences.json" <<'PY'
import json, sys
charts = [{"code": "XAUUSD.FX", "klineType": 0, "timeType": 14, "scaleX": 3.0, "using": True,
           "indicatorEx": [], "height": 1.0}]
json.dump({"chart": json.dumps(charts), "setting": json.dumps({"language": 0})},
          open(sys.argv[1], "w"))
PY

road_start
road_type_account
road_log_in
road_close_tour
road_close_update
sleep 2
geometry || fail "the terminal window went away"
# The period menu's points: the strip's "More", the menu's sort button and, in the sort mode, its
# OK, the third tile of the first row and the first one's place.
readonly more_entry=(760 129) sort_button=(1000 153) sort_ok=(1014 153) dragged_tile=(981 188) target_tile=(799 188)

stored_order() {
  python3 - "$work/home/data/Quillon/shared_preferences.json" <<'PY2'
import json, sys
value = json.load(open(sys.argv[1])).get("SetTime")
if isinstance(value, str):
    value = json.loads(value)
print(" ".join(value or []))
PY2
}

# The chart maximised: its header has room for the period strip.
click_at 622 103
step "maximised the chart"
sleep 1.5
road_shot period_01_chart
click_at "${more_entry[@]}"
step "opened the more-periods menu"
sleep 1.5
road_shot period_02_menu
click_at "${sort_button[@]}"
step "entered the sort mode"
sleep 1.5
road_shot period_03_sort

# The third tile held, then dragged onto the first one's place and let go there.
road_move $((wx + dragged_tile[0])) $((wy + dragged_tile[1]))
xdotool mousedown 1
sleep 1.2
for i in $(seq 1 12); do
  road_move $((wx + dragged_tile[0] + (target_tile[0] - dragged_tile[0]) * i / 12)) \
    $((wy + dragged_tile[1] + (target_tile[1] - dragged_tile[1]) * i / 12))
  sleep 0.08
done
sleep 0.5
road_shot period_04_dragging
xdotool mouseup 1
step "dragged the third tile onto the first"
sleep 1.5
road_shot period_05_dropped
road_still_up "after the drop"
click_at "${sort_ok[@]}"
step "confirmed the new order"
sleep 1.5
road_shot period_06_confirmed
road_still_up "after the new order was confirmed"
road_quit

# The order is stored by the stored period names, the dragged one first, and no tile is lost.
order="$(stored_order)"
echo "step: the stored order: $order"
read -ra periods <<<"$order"
[ "${periods[0]:-}" = "2分" ] && [ "${periods[1]:-}" = "分时" ] && [ "${periods[2]:-}" = "1分" ] ||
  fail "the dragged tile is not first in the stored order: $order"
[ "${#periods[@]}" -eq 22 ] || fail "the stored order holds ${#periods[@]} periods, not 22: $order"
echo "PASSED: the period editor road"
