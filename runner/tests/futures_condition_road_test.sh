#!/usr/bin/env bash
# Cloud condition orders as a user places them, with the real terminal and the sandbox as
# separate processes under a private X server: after the futures account login (as on the
# orders road), a condition order far from the market is placed from the cloud condition form,
# listed in the condition table, its trigger changed from the modify dialog and then
# cancelled; a second order whose condition the market already meets triggers and fills.
# Usage: futures_condition_road_test.sh BIN_DIR [SHOT_DIR]
set -uo pipefail

bin="${1:?usage: futures_condition_road_test.sh BIN_DIR [SHOT_DIR]}"
shots="${2:-}"
source "$(dirname "$0")/road_lib.sh"
road_needs Xvfb xdotool ffmpeg
road_futures_dock
# The dock's parts, from the window's bottom-left: the form tabs and the table tabs 274 above
# the bottom, the cloud condition form's inputs below them.
tabs_y=$((wh - 274))
fields_y=$((wh - 180))
condition_tab_x=250 condition_table_x=925
trigger_at=(390 $((wh - 193)))
price_at=(205 $((wh - 117)))
confirm_at=(155 $((wh - 74)))
table_row_y=$((wh - 207))
type_text() {
  xdotool key --delay 30 ctrl+a BackSpace
  xdotool type --delay 40 "$1"
}

click_at 150 "$fields_y"
type_text rb2409
step "chose the contract in the order form"
click_at "$condition_tab_x" "$tabs_y"
click_at "$condition_table_x" "$tabs_y"
sleep 1
road_shot condition_form

# A condition far above the market, within the day's limits: it waits.
click_at "${trigger_at[@]}"
type_text 3990
# A tap into the price field offers the price kinds; a typed price is wanted here.
click_at "${price_at[@]}"
sleep 0.5
road_shot price_kinds
xdotool key Escape
sleep 0.3
click_at "${price_at[@]}"
xdotool key Escape
type_text 3350
step "typed the trigger 3990 and the price 3350"
sleep 0.5
road_shot condition_filled
click_at "${confirm_at[@]}"
sleep 1
road_shot condition_confirm
# The confirmation of a condition order has nine lines: its OK button 147 below the centre.
waiting="$(log_count "报单状态：尚未触发")"
click_at $((ww / 2 + 90)) $((wh / 2 + 147))
wait_more "$waiting" "报单状态：尚未触发"
step "the condition order waits at the gateway"
sleep 2.5
road_shot condition_listed
# The row menu: a right-click on the row.
geometry
road_move $((wx + 600)) $((wy + table_row_y)); xdotool click 3
sleep 1
road_shot row_menu
click_at 640 $((table_row_y + 77))
sleep 1.5
road_shot modify_dialog
# The dialog stands in the window's centre: its trigger field and its button.
click_at $((ww / 2 + 95)) $((wh / 2 - 22))
type_text 3980
step "changed the trigger to 3980 in the modify dialog"
click_at $((ww / 2 - 128)) $((wh / 2 + 97))
sleep 1
road_shot modify_confirm
changed="$(log_count "损盈条件单修改或删除操作成功")"
click_at $((ww / 2 + 90)) $((wh / 2 + 147))
wait_more "$changed" "损盈条件单修改或删除操作成功"
step "the gateway took the change"
sleep 2.5
road_shot condition_changed

# Cancel it from the row menu.
geometry
road_move $((wx + 600)) $((wy + table_row_y)); xdotool click 3
sleep 1
click_at 640 $((table_row_y + 55))
wait_more 0 "撤单成功"
step "cancelled the condition order"
sleep 2.5
road_shot condition_cancelled

# A condition the market meets at once, at the latest price: it triggers and fills. The
# notices of the cancel stand over the form for a while.
sleep 4
trades_seen="$(log_count "期货成交订单, 订单号")"
click_at "${trigger_at[@]}"
type_text 3400
road_shot second_before_kinds
click_at "${price_at[@]}"
# The price kinds come up over the form; a loaded machine can take a while to show them, and a
# tap before they show leaves the price typed for the first order.
for _ in $(seq 20); do
  sleep 0.5
  road_shot second_kinds
  [ "$(changed second_before_kinds second_kinds 200 $((wh - 80)) 160 45)" -ge 20 ] && break
done
click_at 280 $((wh - 57))
step "typed the trigger 3400 and chose the latest price"
sleep 0.5
road_shot second_filled_in
click_at "${confirm_at[@]}"
sleep 1
road_shot second_confirm
click_at $((ww / 2 + 90)) $((wh / 2 + 147))
wait_more 0 "报单状态：已触发"
step "the second condition order triggered"
wait_more "$trades_seen" "期货成交订单, 订单号"
step "its order filled"
sleep 2.5
road_shot second_triggered
# The stop-loss open form beside it.
click_at 176 "$tabs_y"
sleep 1
road_shot stop_loss_form
road_still_up "after the condition orders road"
echo "ok: the cloud condition orders road"
