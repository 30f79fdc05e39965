#!/usr/bin/env bash
# The user's practice and bank trades as chart markers, with the real terminal and the sandbox as
# separate processes under a private X server: with the trade markers switched on, the quick
# order under a single chart's quote buys one lot of XAUUSD in the practice account and its
# marker stands on the chart; hovering it lists the order; the bank account, active by itself
# after the login, fills an order at the bank's counter and the chart of Au(T+D) marks the trade.
# Usage: trade_markers_road_test.sh BIN_DIR [SHOT_DIR]
set -uo pipefail

bin="${1:?usage: trade_markers_road_test.sh BIN_DIR [SHOT_DIR]}"
shots="${2:-}"
source "$(dirname "$0")/road_lib.sh"
road_needs Xvfb xdotool ffmpeg curl convert python3

mkdir -p "$work/home/data/Quillon"
python3 - "$work/home/data/Quillon/shared_preferences.json" <<'PY'
import json, sys
json.dump({"setting": json.dumps({"showTradePoint": True})}, open(sys.argv[1], "w"))
PY
road_start
road_type_account
road_tick_auto_login
road_log_in
road_close_tour
road_close_update
sleep 2
geometry || fail "the terminal window went away"

http_port="$(sed -E 's/.*--http-port ([0-9]+).*/\1/' <<<"$sandbox_ports")"
sandbox_post() {
  curl -sf -X POST --data "$2" "http://127.0.0.1:$http_port/sandbox/trade/$1" >/dev/null ||
    fail "the sandbox did not take $1 \"$2\""
}

# One chart with its detail panel; the quick order at the panel's foot.
readonly layout_chooser=(90 55) one_chart=(117 138) chart_point=(400 300) fifteen_minutes=(295 129)
readonly quick_lots=(1113 471) quick_buy=(1113 516)
readonly chart_box=(62 140 890 460)
click_at "${layout_chooser[@]}"
sleep 1
click_at "${one_chart[@]}"
sleep 3
road_shot single_chart

# ---- The practice account's buy marks its bar ----
sandbox_post price "XAUUSD.FX 2330"
marked="$(said_count "order markers: ")"
click_at "${quick_lots[@]}"
xdotool type --delay 40 "1"
sleep 0.5
click_at "${quick_buy[@]}"
sleep 1.5
road_shot quick_confirm
click_at $((ww / 2 + 90)) $((wh / 2 + 105))
road_wait_trade_log 0 "模拟订单回报 S1 2 XAUUSD.FX 0"
step "the quick order bought one lot and it filled"
for _ in $(seq 100); do
  [ "$(said_count "order markers: ")" -gt "$marked" ] && break
  sleep 0.1
done
said "on XAUUSD.FX" || fail "the chart took no marker of the order"
road_shot_marker demo_marked "${chart_box[@]}" || fail "no marker painted on the chart"
step "the practice order's marker stands at $mx,$my"

# Hovering the square lists the order.
road_hover_marker "模拟订单(1)"
road_shot demo_list
step "hovering the marker listed the order"
road_move $((wx + 28)) $((wy + 420)); xdotool click 1
sleep 1

# ---- The bank account's trade on the Au(T+D) chart ----
wait_said "business addQuoteCode, {Au(T+D).ICBCM}"
sandbox_post bank "order Au(T+D) 2 1 1 0"
road_wait_trade_log 0 "8001 下单成功"
step "the bank filled an order placed at its counter"
click_at "${chart_point[@]}"
xdotool type --delay 100 "Au(T+D)"
sleep 1.5
road_shot wizard
xdotool key Return
sleep 3
# The new chart opens on the time-share, which shows no markers: 15 minutes.
click_at "${fifteen_minutes[@]}"
for _ in $(seq 200); do
  said "on Au(T+D).ICBCM" && break
  sleep 0.1
done
said "on Au(T+D).ICBCM" || fail "the Au(T+D) chart took no bank trade"
step "the Au(T+D) chart took the bank's trades"
road_shot_marker bank_marked "${chart_box[@]}" || fail "no bank marker painted on the chart"
step "the bank trade's marker stands at $mx,$my"
road_hover_marker "实盘订单(1)"
road_shot bank_list
step "hovering it listed the bank trade"

road_still_up "after the trade markers road"
road_quit
echo "ok: the trade markers road"
