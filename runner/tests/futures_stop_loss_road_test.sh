#!/usr/bin/env bash
# A stop-loss and take-profit on the seeded futures position as a user sets them, with the real
# terminal and the sandbox as separate processes under a private X server: after the futures
# account login (as on the dock road), the position row's menu opens the dialog; a take-profit
# and a stop-loss a few ticks either side of the market are confirmed and listed as waiting in
# the stop-loss table; the market walks into one of them, which fires: its order fills, the
# position shrinks by its hand and the table shows it triggered, no longer deletable; the row's
# menu closes the rest, and the row leaves the table, also after 刷新.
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
tabs_y=$((wh - 274))
table_row_y=$((wh - 207))
positions_tab_x=529 stop_loss_tab_x=989
# The rows of a dock table, for telling two pictures of it apart.
table_rows() { region_sum "$1" 505 $((wh - 225)) 770 60; }
region_sum() {
  ffmpeg -loglevel error -i "$work/$1.png" -vf "crop=$4:$5:$2:$3" -f rawvideo - | md5sum | cut -d' ' -f1
}
# The dialog stands in the window's centre: the price and hands fields of its two orders, then
# its OK; the confirmation's OK is right of the centre below its rows.
profit_price_at() { click_at $((ww / 2)) $((wh / 2 - 54)); }
profit_hands_at() { click_at $((ww / 2 + 100)) $((wh / 2 - 54)); }
loss_price_at() { click_at $((ww / 2)) $((wh / 2 + 16)); }
loss_hands_at() { click_at $((ww / 2 + 100)) $((wh / 2 + 16)); }
ok_at() { click_at $((ww / 2)) $((wh / 2 + 86)); }
confirm_at() { click_at $((ww / 2 + 90)) $((wh / 2 + 95)); }
type_here() {
  xdotool key --delay 30 ctrl+a BackSpace
  xdotool type --delay 40 "$1"
}
# Waits up to S seconds until the trading log holds more than N lines with TEXT.
within() {
  for _ in $(seq $(($1 * 10))); do
    [ "$(log_count "$3")" -gt "$2" ] && return 0
    sleep 0.1
  done
  return 1
}

click_at "$stop_loss_tab_x" "$tabs_y"
sleep 1
road_shot stop_table_empty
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

# Triggers three ticks either side of the market. When the market moved past one while they
# were typed, the dialog refuses and keeps its texts; they are typed again.
accepted="$(log_count "下单回调:操作成功")"
fired="$(log_count "报单状态：已触发")"
# Counted before anything is sent: the market may fire an order, and its fill reach the log,
# before the table has been looked at.
positions_seen="$(log_count "期货持仓回调(带数据) ")"
trades_seen="$(log_count "期货成交订单, 订单号")"
sent=""
for attempt in 1 2 3 4 5; do
  last="$(last_price)"
  [ -n "$last" ] || fail "the sandbox named no price for rb2409"
  profit_price_at; type_here $((last + 3))
  profit_hands_at; type_here 1
  loss_price_at; type_here $((last - 3))
  loss_hands_at; type_here 1
  step "typed a take-profit at $((last + 3)) and a stop-loss at $((last - 3)) (try $attempt)"
  road_shot dialog_filled
  ok_at
  sleep 1
  road_shot confirm_stop_loss
  confirm_at
  # The trading log is written out every few seconds.
  within 8 $((accepted + 1)) "下单回调:操作成功" && { sent=yes; break; }
done
[ -n "$sent" ] || fail "the dialog never sent both orders"
step "both orders were accepted by the gateway"
sleep 1
click_at "$stop_loss_tab_x" "$tabs_y"
sleep 1
fired_when_listed="$(log_count "报单状态：已触发")"
road_shot stop_orders_listed
[ "$(table_rows stop_orders_listed)" != "$(table_rows stop_table_empty)" ] ||
  fail "the stop-loss table lists nothing"

# The market walks into one of them (or already has while they were sent).
within 240 "$fired" "报单状态：已触发" || fail "neither order fired in four minutes"
step "one of the orders fired"
within 15 "$trades_seen" "期货成交订单, 订单号" || fail "the fired order did not fill"
within 15 "$positions_seen" "期货持仓回调(带数据) " || fail "the position was not asked again"
step "its order filled and the position was asked again"
# The seeded three hands are fewer now.
held="$(grep -rhsF "rb2409_0_1, 总持仓: " "$work/home" --include='*tradeLog*' | tail -1 |
  sed -E 's/.*总持仓: ([0-9]+).*/\1/')"
[ -n "$held" ] && [ "$held" -lt 3 ] || fail "the position still holds ${held:-?} hands"
step "the position holds $held hands"
sleep 2
road_shot stop_order_fired
# When the market fired one before the listing was taken, that picture shows it triggered too.
if [ "$fired_when_listed" -le "$fired" ]; then
  [ "$(table_rows stop_order_fired)" != "$(table_rows stop_orders_listed)" ] ||
    fail "the stop-loss table did not show the order triggered"
else
  step "the market fired one before the table was looked at"
fi
# The triggered row's menu has no delete any more.
click_at 600 $((table_row_y + 32))
xdotool click 3
sleep 0.5
road_shot triggered_row_menu
xdotool key Escape
click_at "$positions_tab_x" "$tabs_y"
sleep 1
road_shot position_after
# The first row's name cell: the contract's name while a position is listed, bare background in
# an empty table (as in the empty stop-loss table).
first_name() { region_sum "$1" 505 $((wh - 218)) 130 22; }
[ "$(first_name position_after)" != "$(first_name stop_table_empty)" ] ||
  fail "the position row is not listed before its close"
held_lines() { grep -rhsE "rb2409_0_1, 总持仓: [1-9]" "$work/home" --include='*tradeLog*' | wc -l; }

# The row's menu closes the rest of the position: once its last lot goes, the row leaves the
# table, and stays gone after the table is asked again.
placed="$(log_count "期货下单: ")"
trades_seen="$(log_count "期货成交订单, 订单号")"
click_at 600 "$table_row_y"
xdotool click 3
sleep 0.5
xdotool key Down Return
sleep 1
road_shot confirm_close_all
click_at $((ww / 2 + 90)) $((wh / 2 + 131))
within 15 "$placed" "期货下单: " || fail "closing the rest of the position sent no order"
within 15 "$trades_seen" "期货成交订单, 订单号" || fail "the close of the rest did not fill"
step "closed the rest of the position from its row's menu"
held_after_close="$(held_lines)"
gone=""
for _ in $(seq 15); do
  sleep 1
  road_shot position_closed
  [ "$(first_name position_closed)" = "$(first_name stop_table_empty)" ] && gone=yes && break
done
[ -n "$gone" ] || fail "the closed position's row stayed in the table"
step "the closed position left the table"
# 刷新 from the empty table's menu asks the positions again; the row does not come back.
positions_seen="$(log_count "期货持仓回调")"
road_move $((wx + 600)) $((wy + table_row_y)); xdotool click 3
sleep 0.5
road_shot empty_table_menu
xdotool key Down Return
within 15 "$positions_seen" "期货持仓回调" || fail "刷新 did not ask the positions again"
step "刷新 asked the positions again"
sleep 2
road_shot position_refreshed
[ "$(first_name position_refreshed)" = "$(first_name stop_table_empty)" ] ||
  fail "the closed position came back after 刷新"
[ "$(held_lines)" = "$held_after_close" ] || fail "a position reply after the close still holds rb2409"
step "the closed position stayed gone after 刷新"
road_still_up "after the stop-loss road"
echo "ok: the futures stop-loss road"
