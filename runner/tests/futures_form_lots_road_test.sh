#!/usr/bin/env bash
# The lots a position row gives the order form are the lots it closes, with the real terminal
# and the sandbox as separate processes under a private X server: with the account form showing,
# the seeded 3-lot position is clicked; on the order form its field then reads 3, a step down
# reads 2, and 平仓 closes the 2 lots the field shows.
# Usage: futures_form_lots_road_test.sh BIN_DIR [SHOT_DIR]
set -uo pipefail

bin="${1:?usage: futures_form_lots_road_test.sh BIN_DIR [SHOT_DIR]}"
shots="${2:-}"
source "$(dirname "$0")/road_lib.sh"
road_needs Xvfb xdotool ffmpeg
road_futures_dock

# The dock's parts, from the window's bottom-left: form and table tabs 274 above the bottom; the
# order form's fields and buttons below them.
tabs_y=$((wh - 273))
order_tab_x=113 account_tab_x=390 positions_tab_x=529
fields_y=$((wh - 180))
buttons_y=$((wh - 115))
close_x=400
table_row_y=$((wh - 207))
# The hands field's down arrow, at its right end.
down_x=336 down_y=$((wh - 173))
ok_at() { click_at $((ww / 2 + 90)) $((wh / 2 + $1)); }

click_at "$account_tab_x" "$tabs_y"
sleep 1
click_at "$positions_tab_x" "$tabs_y"
sleep 1
road_shot account_form
click_at 600 "$table_row_y"
sleep 1
step "clicked the 3-lot position with the account form showing"
road_shot row_clicked
click_at "$order_tab_x" "$tabs_y"
sleep 1
road_shot order_form
click_at "$down_x" "$down_y"
sleep 1
road_shot stepped_down
step "stepped the order form's lots down by one"
placed="$(log_count "期货下单: ")"
positions_seen="$(log_count "期货持仓回调")"
click_at "$close_x" "$buttons_y"
sleep 1
road_shot confirm_close
ok_at 117
wait_more "$placed" "期货下单: "
sent="$(grep -rhsF "期货下单: " "$work/home" --include='*tradeLog*' | tail -n 1)"
case "$sent" in
  *"品种:rb2409"*"卖"*"数量:2,"*) ;;
  *) fail "the close went out as '$sent', not as a sale of the 2 lots the field showed" ;;
esac
step "the close went out for the 2 lots the field showed"
wait_more "$positions_seen" "期货持仓回调"
step "the positions were asked again after the fill"
sleep 2
road_shot closed
road_still_up "after the form lots road"
echo "ok: the form lots road"
