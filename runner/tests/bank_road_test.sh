#!/usr/bin/env bash
# The bank precious-metal account as the terminal meets it, with the real terminal and the
# sandbox as separate processes under a private X server: after the user's login the bank server
# reports itself connected, the account information makes the account active and its balance,
# positions, storage, contracts and day orders are asked for and merged; an order placed at the
# bank's own counter and a cancelled one come back as the bank's replies, are announced and
# refresh the account; a refused reply tells the user; card and trade numbers stay masked in the
# trading log; the terminal stays up throughout.
# Usage: bank_road_test.sh BIN_DIR [SHOT_DIR]
set -uo pipefail

bin="${1:?usage: bank_road_test.sh BIN_DIR [SHOT_DIR]}"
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

http_port="$(sed -E 's/.*--http-port ([0-9]+).*/\1/' <<<"$sandbox_ports")"
# An order or a cancellation at the bank's counter; its reply reaches the terminal.
bank_desk() {
  curl -sf -X POST --data "$1" "http://127.0.0.1:$http_port/sandbox/trade/bank" >/dev/null ||
    fail "the sandbox did not take \"$1\""
}

road_wait_trade_log 0 "工商连接 1"
road_wait_trade_log 0 "工商用户信息更新 交易编码:****0611"
step "the bank server connected and the account information came"
for opcode in 4015 4009 4018 4027 4524; do
  road_wait_trade_log 0 "工商回调成功: $opcode"
done
step "the balance, positions, storage, contracts and day orders came"
wait_said "business addQuoteCode, {Au(T+D).ICBCM}"
[ "$(road_trade_log_count "交易编码:20240611")" -eq 0 ] || fail "the trade number reached the log"
grep -rqsF "6222020200116789" "$work/home" --include='*tradeLog*' &&
  fail "the card number reached the trading log"
road_shot active

# A market order at the bank's counter fills: announced, and the account asks again.
before_orders="$(road_trade_log_count "工商回调成功: 4524")"
bank_desk "order Au(T+D) 2 1 1 0"
road_wait_trade_log 0 "下单订单回调, Au(T+D), 递延, 1, 0"
road_wait_trade_log 0 "8001 下单成功"
road_wait_trade_log "$before_orders" "工商回调成功: 4524"
road_wait_trade_log 0 "工商回调成功: 4513"
step "a deferred order placed at the bank's counter was merged"
sleep 1
road_shot ordered

# A priced order rests; cancelling it refreshes both day stores.
bank_desk "order Au(T+D) 2 2 1 45800"
road_wait_trade_log 0 "8002 下单成功"
bank_desk "cancel 8002"
road_wait_trade_log 0 "撤单成功"
step "a resting order was cancelled"

# A cancellation the bank refuses is not shown as done.
cancelled="$(road_trade_log_count "撤单成功")"
bank_desk "cancel 8001"
road_wait_trade_log 0 "工商回调失败: 委托不可撤销, 4501"
sleep 1
[ "$(road_trade_log_count "撤单成功")" -eq "$cancelled" ] || fail "a refused cancel showed as done"
step "a refused cancellation told the user and changed nothing"
road_shot refused

road_still_up "after the bank road"
road_quit
echo "ok: the bank road"
