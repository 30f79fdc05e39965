#!/usr/bin/env bash
# A stop-loss and take-profit on the seeded futures position as a user sets them, with the real
# terminal and the sandbox as separate processes under a private X server: after the futures
# account login (as on the dock road), the position row's menu opens the dialog; a take-profit
# and a stop-loss a few ticks either side of the market are confirmed and listed as waiting in
# the stop-loss table; the market walks into one of them, which fires: its order fills, the
# position shrinks by its hand and the table shows it triggered, no longer deletable.
# Usage: futures_stop_loss_road_test.sh BIN_DIR [SHOT_DIR]
set -uo pipefail

bin="${1:?usage: futures_stop_loss_road_test.sh BIN_DIR [SHOT_DIR]}"
shots="${2:-}"
source "$(dirname "$0")/road_lib.sh"
road_needs Xvfb xdotool ffmpeg curl
keep_trade_log() {
  [ -n "$shots" ] && find "$work/home" -name '*tradeLog*' -exec cp {} "$shots/" \; 2>/dev/null
  cleanup
}
trap keep_trade_log EXIT
road_start
road_type_account
road_tick_auto_login
road_log_in
road_close_tour
road_close_update
sleep 2
geometry || fail "the terminal window went away"
http_port="$(sed -E 's/.*--http-port ([0-9]+).*/\1/' <<<"$sandbox_ports")"

log_count() { road_trade_log_count "$1"; }
wait_more() { road_wait_trade_log "$1" "$2"; }
# The gateway's last price of the seeded contract, in whole ticks.
last_price() {
  curl -sf "http://127.0.0.1:$http_port/sandbox/futures/price?instrument=rb2409" |
    awk '{printf "%d", $1}'
}

road_futures_login
sleep 2

# The dock's parts, from the window's bottom-left, as on the orders road.
tabs_y=$((wh - 273))
table_row_y=$((wh - 207))
positions_tab_x=529 stop_loss_tab_x=870
# The dialog stands in the window's centre: its price and hands fields, then OK.
dialog_x=$((ww / 2))
profit_price_at() { click_at $((dialog_x - 20)) $((wh / 2 - 62)); }
profit_hands_at() { click_at $((dialog_x + 120)) $((wh / 2 - 62)); }
loss_price_at() { click_at $((dialog_x - 20)) $((wh / 2 + 6)); }
loss_hands_at() { click_at $((dialog_x + 120)) $((wh / 2 + 6)); }
ok_at() { click_at "$dialog_x" $((wh / 2 + 66)); }
type_here() {
  xdotool key --delay 30 ctrl+a BackSpace
  xdotool type --delay 40 "$1"
}

click_at "$positions_tab_x" "$tabs_y"
sleep 1
# The position row's menu: its second entry opens the dialog.
click_at 600 "$table_row_y"
xdotool click 3
sleep 0.5
road_shot row_menu
xdotool key Down Down Return
sleep 1
road_shot dialog_open

# Triggers three ticks either side of the market; when the market moved past one while they
# were typed, the dialog refuses and they are typed again.
accepted="$(log_count "下单回调:操作成功")"
for attempt in 1 2 3 4 5; do
  last="$(last_price)"
  [ -n "$last" ] || fail "the sandbox named no price for rb2409"
  profit_price_at; type_here $((last + 3))
  profit_hands_at; type_here 1
  loss_price_at; type_here $((last - 3))
  loss_hands_at; type_here 1
  step "typed a take-profit at $((last + 3)) and a stop-loss at $((last - 3))"
  road_shot dialog_filled
  ok_at
  sleep 1
  road_shot confirm_stop_loss
  # The confirmation's OK, right of the window's centre.
  click_at $((ww / 2 + 90)) $((wh / 2 + 95))
  sleep 2
  [ "$(log_count "下单回调:操作成功")" -ge $((accepted + 2)) ] && break
  [ "$attempt" -eq 5 ] && fail "the dialog never sent both orders"
done
step "both orders were accepted by the gateway and wait"
sleep 1
click_at "$stop_loss_tab_x" "$tabs_y"
sleep 1
road_shot stop_orders_wait

# The market walks into one of them within a minute or so.
fired="$(log_count "报单状态：已触发")"
positions_seen="$(log_count "期货持仓回调(带数据) ")"
for _ in $(seq 180); do
  [ "$(log_count "报单状态：已触发")" -gt "$fired" ] && break
  sleep 1
done
[ "$(log_count "报单状态：已触发")" -gt "$fired" ] || fail "neither order fired in three minutes"
step "one of the orders fired"
wait_more 0 "期货成交订单, 订单号"
wait_more "$positions_seen" "期货持仓回调(带数据) "
step "its order filled and the position was asked again"
sleep 2
road_shot stop_order_fired
click_at "$positions_tab_x" "$tabs_y"
sleep 1
road_shot position_after
road_still_up "after the stop-loss road"
echo "ok: the futures stop-loss road"
