#!/usr/bin/env bash
# The simulated trading account as a user meets it, with the real terminal and the sandbox as
# separate processes under a private X server: the simulated dock opens from the left toolbar
# with its open-account card; opening the account shows its funds; an order from the dock's
# dialog fills at the market's own price and its row follows the ticks; the row's menu closes it;
# a limit order waits among the pending orders and is cancelled; a limit priced through the
# market fills at once; a stop-loss fires when the price crosses it and the
# fill shows in the history; the chart's menu orders its instrument, at the market and by a
# limit through it, and both fill; a chart window opened
# afterwards is handed the accounts.
# Usage: simulated_road_test.sh BIN_DIR [SHOT_DIR]
set -uo pipefail

bin="${1:?usage: simulated_road_test.sh BIN_DIR [SHOT_DIR]}"
shots="${2:-}"
source "$(dirname "$0")/road_lib.sh"
road_needs Xvfb xdotool ffmpeg curl convert
road_start
road_type_account
road_tick_auto_login
road_log_in
road_close_tour
road_close_update
sleep 2
geometry || fail "the terminal window went away"

shopt -s globstar
count_logged() { cat "$work"/home/**/*tradeLog* 2>/dev/null | grep -cF "$1"; }
# Waits until the trading log holds the text more than N times.
wait_logged() {
  local more="${2:-0}"
  for _ in $(seq 150); do
    [ "$(count_logged "$1")" -gt "$more" ] && return 0
    sleep 0.1
  done
  fail "the trading log never said \"$1\" (more than $more times)"
}
# The MD5 of a region (x y w h) of the shot NAME.
region_sum() {
  ffmpeg -loglevel error -i "$work/$1.png" -vf "crop=$4:$5:$2:$3" -f rawvideo - | md5sum | cut -d' ' -f1
}

http_port="$(sed -E 's/.*--http-port ([0-9]+).*/\1/' <<<"$sandbox_ports")"
# The sandbox's trade price of an instrument (its fills and stops follow it).
trade_price() {
  curl -sf -X POST --data "$1 $2" "http://127.0.0.1:$http_port/sandbox/trade/price" >/dev/null ||
    fail "the sandbox did not take the price $2 of $1"
}

simulated_item() { click_at 28 $((wh - 55)); }
simulated_item
step "opened the simulated item"
sleep 3
road_shot dock_open
# The dock opens on the foreign futures account, not opened yet: its card opens it.
click_at $((ww / 2 + 236)) $((wh - 83))
step "pressed the card's open button"
sleep 1
wait_logged "模拟开户回报 0"
step "the account was opened"
sleep 4
road_shot opened
# The empty table's button opens the order dialog on the account's default instrument.
click_at $((ww / 2 + 236)) $((wh - 117))
sleep 1.5
road_shot order_dialog
# The first order meets the sandbox as shipped: no price set by hand, the market's own.
click_at $((ww / 2 + 50)) $((wh / 2 - 35))
xdotool type --delay 40 "1"
click_at $((ww / 2 - 78)) $((wh / 2 + 134))
step "typed one lot and pressed the buy button"
sleep 1
road_shot order_confirm
click_at $((ww / 2 + 90)) $((wh / 2 + 105))
wait_logged "模拟订单回报 S1 2 GC.CMX 0"
step "the market order of GC filled at the market's price"
sleep 1.5
road_shot filled
# The order's row follows the ticks (a tick may bring the price back, so a few shots are taken).
row=(474 $((wh - 224)) $((ww - 474)) 32)
moved=""
for _ in $(seq 8); do
  sleep 2
  road_shot ticks
  [ "$(region_sum filled "${row[@]}")" != "$(region_sum ticks "${row[@]}")" ] && moved=yes && break
done
[ -n "$moved" ] || fail "the order's row did not follow the ticks"
step "the order's row followed the ticks"
# Its menu closes it.
geometry
road_move $((wx + 560)) $((wy + wh - 208)); xdotool click 3
sleep 1
road_shot row_menu
before="$(count_logged "模拟订单回报 S1")"
click_at 600 $((wh - 197))
sleep 1
road_shot close_confirm
click_at $((ww / 2 + 90)) $((wh / 2 + 105))
wait_logged "模拟订单回报 S1" "$before"
step "closed the order from its row's menu"
sleep 1.5
road_shot closed
[ "$(region_sum closed "${row[@]}")" != "$(region_sum ticks "${row[@]}")" ] ||
  fail "the closed order's row stayed"

# A limit order far from the price waits among the pending orders.
click_at $((ww / 2 + 236)) $((wh - 117))
sleep 1.5
click_at $((ww / 2)) $((wh / 2 - 77))
sleep 0.5
road_shot limit_dialog
click_at $((ww / 2 + 4)) $((wh / 2 - 67))
xdotool type --delay 40 "2000"
click_at $((ww / 2 + 34)) $((wh / 2 - 22))
xdotool type --delay 40 "1"
click_at $((ww / 2 - 94)) $((wh / 2 + 149))
sleep 1
road_shot limit_confirm
click_at $((ww / 2 + 90)) $((wh / 2 + 105))
wait_logged "模拟订单回报 S2 0 GC.CMX 0"
step "a limit order far below the price waits"
click_at 601 $((wh - 273))
sleep 1
road_shot pending
geometry
road_move $((wx + 560)) $((wy + wh - 208)); xdotool click 3
sleep 1
click_at 600 $((wh - 197))
sleep 1
road_shot cancel_confirm
click_at $((ww / 2 + 90)) $((wh / 2 + 90))
wait_logged "模拟订单回报 S2 4"
step "cancelled the pending order from its row's menu"

# A buy limit priced through the market fills at once; its row's menu closes it.
click_at $((ww / 2 + 236)) $((wh - 117))
sleep 1.5
click_at $((ww / 2)) $((wh / 2 - 77))
sleep 0.5
click_at $((ww / 2 + 4)) $((wh / 2 - 67))
xdotool type --delay 40 "3000"
click_at $((ww / 2 + 34)) $((wh / 2 - 22))
xdotool type --delay 40 "1"
click_at $((ww / 2 - 94)) $((wh / 2 + 149))
sleep 1
road_shot through_confirm
click_at $((ww / 2 + 90)) $((wh / 2 + 105))
wait_logged "模拟订单回报 S3 2 GC.CMX 0"
step "a buy limit of GC priced through the market filled"
click_at 519 $((wh - 273))
sleep 1.5
road_shot through_filled
geometry
road_move $((wx + 560)) $((wy + wh - 208)); xdotool click 3
sleep 1
click_at 600 $((wh - 197))
sleep 1
click_at $((ww / 2 + 90)) $((wh / 2 + 105))
wait_logged "模拟订单回报 S3 6"
step "closed the filled limit order from its row's menu"
sleep 1.5

# A stop-loss set on a new order fires when the price crosses it: the position closes and the
# fill is listed among the history orders.
click_at $((ww / 2 + 236)) $((wh - 117))
sleep 1.5
trade_price GC.CMX 2330
click_at $((ww / 2 + 50)) $((wh / 2 - 35))
xdotool type --delay 40 "1"
click_at $((ww / 2 - 78)) $((wh / 2 + 134))
sleep 1
click_at $((ww / 2 + 90)) $((wh / 2 + 105))
wait_logged "模拟订单回报 S4 2"
step "a second market order of GC filled"
click_at 519 447
sleep 1.5
geometry
road_move $((wx + 560)) $((wy + wh - 208)); xdotool click 3
sleep 1
click_at 600 $((wh - 175))
sleep 1.5
road_shot stop_dialog
click_at 584 393
xdotool type --delay 40 "2325"
sleep 0.5
road_shot stop_typed
before="$(count_logged "模拟订单回报 S4 2")"
click_at 644 462
wait_logged "模拟订单回报 S4 2" "$before"
step "set the order's stop-loss at 2325"
sleep 1
road_shot stop_set
trade_price GC.CMX 2320
wait_logged "模拟订单回报 S4 6"
step "the price crossed the stop-loss and closed the order"
sleep 1.5
road_shot stopped
[ "$(region_sum stopped "${row[@]}")" != "$(region_sum stop_set "${row[@]}")" ] ||
  fail "the stopped order's row stayed"
click_at 765 447
wait_logged "模拟历史回报 100001.FnFut"
sleep 1
road_shot stopped_history
grep -rhsF "模拟历史回报 100001.FnFut" "$work"/home/**/*tradeLog* | tail -n 1 | grep -qE " [1-9][0-9]*$" ||
  fail "the history lists no closed order"
step "the stopped fill is listed among the history orders"

# The chart's menu orders its instrument on the simulated account.
trade_price XAUUSD.FX 2330
geometry
road_move $((wx + 300)) $((wy + 170)); xdotool click 3
sleep 1
road_shot chart_menu
click_at 340 186
sleep 1.5
road_shot chart_order
click_at $((ww / 2 + 50)) $((wh / 2 - 35))
xdotool type --delay 40 "1"
click_at $((ww / 2 - 78)) $((wh / 2 + 134))
sleep 1
road_shot chart_confirm
click_at $((ww / 2 + 90)) $((wh / 2 + 105))
wait_logged "模拟订单回报 S5 2 XAUUSD.FX 0"
step "a market order of spot gold from the chart's menu filled"

# A spot buy limit priced through the market fills at once too.
geometry
road_move $((wx + 300)) $((wy + 170)); xdotool click 3
sleep 1
click_at 340 186
sleep 1.5
click_at $((ww / 2)) $((wh / 2 - 77))
sleep 0.5
road_shot spot_limit_dialog
click_at $((ww / 2 + 4)) $((wh / 2 - 67))
xdotool type --delay 40 "3000"
click_at $((ww / 2 + 34)) $((wh / 2 - 22))
xdotool type --delay 40 "1"
click_at $((ww / 2 - 94)) $((wh / 2 + 149))
sleep 1
road_shot spot_limit_confirm
click_at $((ww / 2 + 90)) $((wh / 2 + 105))
wait_logged "模拟订单回报 S6 2 XAUUSD.FX 0"
step "a buy limit of spot gold priced through the market filled"
# Four orders placed to be filled, four fills: two of GC, two of spot gold.
fills="$(cat "$work"/home/**/*tradeLog* | grep -oE "模拟订单回报 S[1356] 2 (GC|XAUUSD)[.](CMX|FX) 0" | sort -u | wc -l)"
[ "$fills" -ge 4 ] || fail "four orders meant to fill, $fills fills"
step "four orders filled"

# A chart window opened now is handed the simulated account.
road_open_chart_window
handed=""
for _ in $(seq 75); do
  grep -rqsE "simulated accounts handed over: [1-9]" "$work/home" --include='log_*.txt' && handed=yes && break
  sleep 0.2
done
[ -n "$handed" ] || fail "the chart window was not handed the simulated account"
step "the chart window was handed the simulated account"
road_shot_of "$chart" chart_window
road_close_chart_window
road_still_up "after the simulated road"
echo "ok: the simulated road"
