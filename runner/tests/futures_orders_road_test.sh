#!/usr/bin/env bash
# Futures orders as a user places them, with the real terminal and the sandbox as separate
# processes under a private X server: after the futures account login (as on the dock road), a
# limit buy far below the market rests in the orders table and is cancelled from it; a market
# buy goes out at the confirmed limit-up price on the tick, fills at the market, its trade is
# listed and the position grows; half of the position is closed from
# the position table; an order rests while the sandbox goes away and comes back, and after the
# reconnection the orders table shows the gateway's orders and no order was sent twice.
# Usage: futures_orders_road_test.sh BIN_DIR [SHOT_DIR]
set -uo pipefail

bin="${1:?usage: futures_orders_road_test.sh BIN_DIR [SHOT_DIR]}"
shots="${2:-}"
source "$(dirname "$0")/road_lib.sh"
road_needs Xvfb xdotool ffmpeg
# The trading log tells what the orders did; keep it with the shots.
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

log_count() { road_trade_log_count "$1"; }
wait_more() { road_wait_trade_log "$1" "$2"; }

road_futures_login
sleep 2
[ "$(log_count "是否一直在线:是")" -gt 0 ] || fail "the futures login did not ask to stay online"
road_shot dock_open

# The dock's parts, from the window's bottom-left: form tabs and table tabs 274 above the
# bottom; the order form's fields and buttons below them.
tabs_y=$((wh - 273))
fields_y=$((wh - 180))
buttons_y=$((wh - 115))
code_x=150 hands_x=275 price_x=400
table_row_y=$((wh - 207))
bottom_bar_y=$((wh - 49))
positions_tab_x=529 orders_tab_x=591 trades_tab_x=731
# The confirmation's OK button, right of the window's centre.
# The dialog stands in the window's centre, so its OK button moves with its rows: DY below the
# centre (95 for a limit order, 117 with the market notice, 131 for a close with it).
ok_at() { click_at $((ww / 2 + 90)) $((wh / 2 + $1)); }
# The loading overlay of a request stands for up to 2 s over the window.
overlay_gone() { sleep 2.5; }
type_into() {
  click_at "$1" "$fields_y"
  xdotool key --delay 30 ctrl+a BackSpace
  xdotool type --delay 40 "$2"
}

type_into "$code_x" rb2409
type_into "$hands_x" 1
type_into "$price_x" 3350
step "typed the contract, one lot and a price far below the market"
sleep 1
road_shot form_filled
placed="$(log_count "期货下单: ")"
click_at "$code_x" "$buttons_y"
sleep 1
road_shot confirm_limit
ok_at 95
wait_more "$placed" "期货下单: "
wait_more 0 "报单状态：未成交还在队列中"
step "the limit buy went out and rests"
overlay_gone
click_at "$orders_tab_x" "$tabs_y"
sleep 1
road_shot order_rests

# Cancel it from the orders table: the row selected, its bottom button.
click_at 600 "$table_row_y"
sleep 0.5
click_at 550 "$bottom_bar_y"
wait_more 0 "撤单成功 "
step "cancelled the resting order"
sleep 1
road_shot order_cancelled

# A market buy fills at once: the trade is listed, the position grows.
positions_seen="$(log_count "期货持仓回调(带数据) ")"
trades_seen="$(log_count "期货成交订单, 订单号")"
# The order row's selection emptied the lots.
type_into "$hands_x" 1
click_at 368 $((wh - 210))
sleep 0.5
xdotool key Down Return
sleep 0.5
step "chose the market price"
click_at "$code_x" "$buttons_y"
sleep 1
road_shot confirm_market
ok_at 117
wait_more "$trades_seen" "期货成交订单, 订单号"
wait_more "$positions_seen" "期货持仓回调(带数据) "
step "the market buy filled and the position was asked again"
# SHFE takes no market order: the buy went out at the limit-up price the dialog confirmed, on
# rb's whole-yuan tick, and filled at the market, below that limit.
last_line() { grep -rhsF "$1" "$work/home" --include='*tradeLog*' | tail -n 1; }
sent="$(last_line "期货下单: " | sed -nE 's/.*, 价格:([0-9.]+),.*/\1/p')"
filled="$(last_line "期货成交订单, 订单号" | sed -nE 's/.*价格:([0-9.]+),.*/\1/p')"
[[ "$sent" =~ ^[0-9]+(\.0+)?$ ]] || fail "the market buy went out at $sent, off the tick"
awk -v s="$sent" -v f="$filled" 'BEGIN { exit !(f > 0 && f < s) }' ||
  fail "the market buy sent at $sent filled at $filled, not at the market"
step "the market buy went out at $sent on the tick and filled at the market's $filled"
# One clock: the fill is dated on the day the status bar shows.
fill_day="$(last_line "期货成交订单, 订单号" | sed -nE 's/.*, ([0-9]{8}) [0-9:]{8}，.*/\1/p')"
bar_day="$(grep -rhsF "status bar: day " "$work/home" --include='log_*.txt' | tail -n 1 |
  sed -nE 's/.*status bar: day ([0-9]{4})-([0-9]{2})-([0-9]{2}).*/\1\2\3/p')"
[ -n "$fill_day" ] && [ "$fill_day" = "$bar_day" ] ||
  fail "the fill is dated '$fill_day' while the status bar shows '$bar_day'"
step "the fill and the status bar are on one day, $bar_day"
overlay_gone
click_at "$trades_tab_x" "$tabs_y"
sleep 1
road_shot trade_listed

# Close half of the position from the position table.
click_at "$positions_tab_x" "$tabs_y"
sleep 1
click_at 600 "$table_row_y"
sleep 0.5
placed="$(log_count "期货下单: ")"
click_at 636 "$bottom_bar_y"
sleep 1
road_shot confirm_close
ok_at 131
wait_more "$placed" "期货下单: "
step "closed half of the position"
overlay_gone
road_shot half_closed

# An order rests while the gateway goes away and comes back.
type_into "$price_x" 3350
resting="$(log_count "报单状态：未成交还在队列中")"
click_at "$code_x" "$buttons_y"
sleep 1
ok_at 95
wait_more "$resting" "报单状态：未成交还在队列中"
step "a second limit buy rests"
overlay_gone
sent="$(log_count "期货下单: ")"
connected="$(log_count "期货服务连接状态")"
road_sandbox_away
wait_more "$connected" "期货服务连接状态"
step "the sandbox went away"
sleep 2
road_sandbox_back
queried="$(log_count "报单状态：未成交还在队列中")"
wait_more "$queried" "报单状态：未成交还在队列中"
step "after the reconnection the gateway's resting order came back"
sleep 2
click_at "$orders_tab_x" "$tabs_y"
sleep 1
road_shot after_reconnect
[ "$(log_count "期货下单: ")" -eq "$sent" ] || fail "an order was sent again after the reconnection"
road_still_up "after the orders road"
echo "ok: the futures orders road"
