#!/usr/bin/env bash
# The practice account's history, the chart's quick order and the profit ranking as a user meets
# them, with the real terminal and the sandbox as separate processes under a private X server:
# the spot account's history tab lists the sandbox's closed orders of the last 30 days and pages
# to the last week when that range is picked; the quick order under the chart's quote buys one
# lot, which fills; the ranking page from the user menu lists the sandbox's traders with the
# user's own row at the foot.
# Usage: simulated_history_road_test.sh BIN_DIR [SHOT_DIR]
set -uo pipefail

bin="${1:?usage: simulated_history_road_test.sh BIN_DIR [SHOT_DIR]}"
shots="${2:-}"
source "$(dirname "$0")/road_lib.sh"
road_needs Xvfb xdotool ffmpeg curl convert python3
road_start
road_type_account
road_tick_auto_login
road_log_in
road_close_tour
road_close_update
sleep 2
geometry || fail "the terminal window went away"

readonly spot_tab=(186 447) history_tab=(765 447) range_button=(600 671) last_week=(550 627)
readonly history_rows=(474 497 800 150)
# The quick order at the foot of a single chart's detail panel, the dock put away.
readonly quick_lots=(1113 471) quick_buy=(1113 516)

http_port="$(sed -E 's/.*--http-port ([0-9]+).*/\1/' <<<"$sandbox_ports")"
# The sandbox's trade price of an instrument (its fills follow it).
trade_price() {
  curl -sf -X POST --data "$1 $2" "http://127.0.0.1:$http_port/sandbox/trade/price" >/dev/null ||
    fail "the sandbox did not take the price $2 of $1"
}

# The sandbox keeps a closed order every third day back to 60 days: 10 fall in the last 30 days,
# 2 in the last week.

# ---- The history table pages through a chosen range ----
click_at 28 $((wh - 55))
step "opened the simulated item"
sleep 3
# The spot account's tab, then its history tab.
click_at "${spot_tab[@]}"
sleep 1
click_at "${history_tab[@]}"
road_wait_trade_log 0 "模拟历史回报 100001.FXSpot 10"
step "the history tab listed the last 30 days"
sleep 1
road_shot history_month
click_at "${range_button[@]}"
sleep 1
road_shot range_popup
click_at "${last_week[@]}"
road_wait_trade_log 0 "模拟历史回报 100001.FXSpot 2"
step "the last week's history came"
sleep 1
road_shot history_week
[ "$(changed history_month history_week "${history_rows[@]}")" -gt 5 ] ||
  fail "the history rows did not change"
step "the history table paged to the chosen range"

# ---- The chart's quick order buys one lot ----
# One chart with its detail panel, the dock put away for the room.
click_at 90 55
sleep 1
click_at 117 138
sleep 2
click_at 28 $((wh - 55))
sleep 2
road_shot single_chart
trade_price XAUUSD.FX 2330
click_at "${quick_lots[@]}"
xdotool type --delay 40 "1"
sleep 0.5
road_shot quick_typed
click_at "${quick_buy[@]}"
sleep 1.5
road_shot quick_confirm
click_at $((ww / 2 + 90)) $((wh / 2 + 105))
road_wait_trade_log 0 "模拟订单回报 S1 2 XAUUSD.FX 0"
step "the quick order bought one lot and it filled"
sleep 1
road_shot quick_filled

# ---- The ranking page ----
click_at $((ww - 35)) 55
sleep 1
road_shot user_menu
click_at 1190 255
sleep 2
road_shot ranking
# The own row's orange frame at the page's foot, and the gold ground of the first row.
own="$(road_pixels_near ranking $((ww / 2 - 245)) $((wh / 2 + 200)) 490 100 FE7241)"
[ "$own" -gt 200 ] || fail "the ranking page shows no own row ($own orange pixels)"
step "the ranking page listed the sandbox's ranking with the user's own row"

road_still_up "after the history, quick-order and ranking road"
echo "ok: the simulated history, quick-order and ranking road"
