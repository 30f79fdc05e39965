#!/usr/bin/env bash
# One account after another, with the real terminal and the sandbox as separate processes under
# a private X server: the demo account logs in to its futures account, buys rb2409 (a position
# and a marker on the chart) and leaves a limit order resting, opens its simulated account and
# leaves a limit order pending there; it signs out from the avatar's menu, and the sandbox's
# second account logs in. None of the first account's orders, positions, history rows, order
# markers or their cards shows: not in the futures item, not in the simulated dock, not on the
# chart, and the trading log hears nothing more of them.
# Usage: two_accounts_road_test.sh BIN_DIR [SHOT_DIR]
set -uo pipefail

bin="${1:?usage: two_accounts_road_test.sh BIN_DIR [SHOT_DIR]}"
shots="${2:-}"
source "$(dirname "$0")/road_lib.sh"
road_needs Xvfb xdotool ffmpeg python3 convert curl
trap road_keep_trade_log EXIT

# One chart of rb2409 at one minute, the markers on.
mkdir -p "$work/home/data/Quillon"
python3 - "$work/home/data/Quillon/shared_preferences.json" <<'PY'
import json, sys
charts = [{"code": "rb2409.SHF", "klineType": 0, "timeType": 1, "scaleX": 3.0, "using": True,
           "indicatorEx": [], "height": 1.0}]
json.dump({"chart": json.dumps(charts), "setting": json.dumps({"showTradePoint": True})},
          open(sys.argv[1], "w"))
PY

log_count() { road_trade_log_count "$1"; }
wait_more() { road_wait_trade_log "$1" "$2"; }

road_start
road_type_account
road_log_in
road_close_tour
road_close_update
sleep 2
geometry || fail "the terminal window went away"
first_size="${ww}x${wh}"

# ---- The first account's futures: its seeded position, a market buy and a resting order.
road_futures_login
sleep 2
fields_y=$((wh - 180))
buttons_y=$((wh - 115))
tabs_y=$((wh - 273))
code_x=150 hands_x=275 price_x=400
positions_tab_x=529 orders_tab_x=591
ok_at() { click_at $((ww / 2 + 90)) $((wh / 2 + $1)); }
type_into() {
  click_at "$1" "$fields_y"
  xdotool key --delay 30 ctrl+a BackSpace
  xdotool type --delay 40 "$2"
}
type_into "$code_x" rb2409
type_into "$hands_x" 1
type_into "$price_x" 3350
step "typed rb2409, one lot and a price far below the market"
click_at "$code_x" "$buttons_y"
sleep 1
ok_at 95
wait_more 0 "报单状态：未成交还在队列中"
step "the limit buy rests"
sleep 2.5
trades="$(log_count "期货成交订单, 订单号")"
type_into "$hands_x" 1
click_at 368 $((wh - 210))
sleep 0.5
xdotool key Down Return
sleep 0.5
click_at "$code_x" "$buttons_y"
sleep 1
ok_at 117
wait_more "$trades" "期货成交订单, 订单号"
step "a market buy filled"
sleep 2.5
click_at "$orders_tab_x" "$tabs_y"
sleep 1
road_shot first_futures_orders
click_at "$positions_tab_x" "$tabs_y"
sleep 1
road_shot first_futures_positions
wait_said "order markers: " 100
sleep 1
readonly chart_cell=(62 115 624 236)
road_shot_marker first_chart "${chart_cell[@]}" || fail "the first account's fill is not marked"
first_marker=("$mx" "$my")
step "the first account's fill is marked at $mx,$my"

# ---- The first account's simulated account: opened from its card, a limit order pending.
http_port="$(sed -E 's/.*--http-port ([0-9]+).*/\1/' <<<"$sandbox_ports")"
curl -sf -m 10 -X POST --data "GC.CMX 2330" "http://127.0.0.1:$http_port/sandbox/trade/price" \
  >/dev/null || fail "the sandbox did not take the price of GC"
click_at 28 $((wh - 55))
step "opened the simulated item"
sleep 3
road_shot first_simulated_card
click_at $((ww / 2 + 236)) $((wh - 83))
wait_more 0 "模拟开户回报 0"
step "the simulated account was opened"
sleep 4
click_at $((ww / 2 + 236)) $((wh - 117))
sleep 1.5
click_at $((ww / 2)) $((wh / 2 - 77))
sleep 0.5
click_at $((ww / 2 + 4)) $((wh / 2 - 67))
xdotool type --delay 40 "2000"
click_at $((ww / 2 + 34)) $((wh / 2 - 22))
xdotool type --delay 40 "1"
click_at $((ww / 2 - 94)) $((wh / 2 + 149))
sleep 1
road_shot first_simulated_confirm
click_at $((ww / 2 + 90)) $((wh / 2 + 105))
wait_more 0 "模拟订单回报 S1 0 GC.CMX 0"
step "a simulated limit order far below the price is pending"
click_at 601 "$tabs_y"
sleep 1.5
road_shot first_simulated_pending
readonly simulated_rows=(474 $((wh - 224)) $((ww - 474 - 10)) 60)
pending_busy="$(busy first_simulated_pending "${simulated_rows[@]}")"
[ "$pending_busy" -gt 20 ] || fail "the pending order's row does not show (${pending_busy}‰ busy)"
step "the pending order's row shows (${pending_busy}‰ busy)"

# ---- Sign out from the avatar's menu; the login page comes.
click_at $((ww - 35)) 55
sleep 1.2
road_shot user_menu
ended="$(said_count "account ended: user")"
click_at $((ww - 90)) 403
step "chose the menu's sign-out"
road_wait_login_size 300 "after the sign-out"
# The log reaches its file every few seconds.
for _ in $(seq 150); do
  [ "$(said_count "account ended: user")" -gt "$ended" ] && break
  sleep 0.1
done
[ "$(said_count "account ended: user")" -gt "$ended" ] || fail "the sign-out ended no account"
sleep 1
road_shot login_again

# ---- The second account logs in.
road_retype_at "${account_field[@]}" 13700001111
road_retype_at "${password_field[@]}" demo5678
step "typed the second account"
road_shot second_typed
click_at "${login_button[@]}"
step "pressed the login button"
road_wait_home
sleep 4
geometry || fail "the terminal window went away"
road_shot second_home
[ "${ww}x${wh}" = "$first_size" ] || echo "step: the home page is ${ww}x${wh} now"
first_lines="$(log_count "100001.")"
futures_lines="$(log_count "0815")"

# No marker on the chart, and hovering where it stood opens no order list.
road_shot_marker second_chart "${chart_cell[@]}" &&
  fail "a marker stands on the second account's chart at $mx,$my"
lists="$(said_count "order list: ")"
geometry
road_move $((wx + first_marker[0] - 20)) $((wy + first_marker[1] + 20))
sleep 0.3
road_move $((wx + first_marker[0])) $((wy + first_marker[1]))
sleep 2
[ "$(said_count "order list: ")" -eq "$lists" ] || fail "a marker's card opened for the second account"
step "no marker and no card of the first account on the chart"

# The futures item offers a login, not the first account's books.
click_at 28 $((wh - 115))
step "opened the futures item"
sleep 2
road_shot second_futures
# Its login form's close, so the simulated dock shows.
click_at 737 113
sleep 1
# The simulated item: the second account's own card, no pending order.
click_at 28 $((wh - 55))
step "opened the simulated item"
sleep 3
road_shot second_simulated
click_at 601 "$tabs_y"
sleep 1.5
road_shot second_simulated_pending
second_busy="$(busy second_simulated_pending "${simulated_rows[@]}")"
[ "$second_busy" -lt 10 ] ||
  fail "rows show among the second account's pending orders (${second_busy}‰ busy)"
step "no pending order row for the second account (${second_busy}‰ busy)"

# Nothing more of the first account's orders reached the terminal.
sleep 3
[ "$(log_count "100001.")" -eq "$first_lines" ] ||
  fail "the trading log heard of the first account's simulated orders after the second login"
[ "$(log_count "0815")" -eq "$futures_lines" ] ||
  fail "the trading log heard of the first account's futures after the second login"
road_still_up "after the second account's login"
echo "ok: the road of two accounts"
