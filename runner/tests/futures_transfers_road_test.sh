#!/usr/bin/env bash
# Transfers, history, exercise and the contract inquiry as a user works them, with the real
# terminal and the sandbox as separate processes under a private X server: after the futures
# login, a deposit to the bank that asks its password and a withdrawal to the bank that does
# not; the funds follow and both transfers are listed; a range picked in the date-range pop-up;
# the history orders paged to their end; in options mode the seeded option position exercised
# and the exercise cancelled; a contract found in the inquiry by its pinyin initials.
# Usage: futures_transfers_road_test.sh BIN_DIR [SHOT_DIR]
set -uo pipefail

bin="${1:?usage: futures_transfers_road_test.sh BIN_DIR [SHOT_DIR]}"
shots="${2:-}"
source "$(dirname "$0")/road_lib.sh"
road_needs Xvfb xdotool ffmpeg
keep_trade_log() {
  [ -n "$shots" ] && find "$work/home" -name '*tradeLog*' -exec cp {} "$shots/" \; 2>/dev/null
  cleanup
}
trap keep_trade_log EXIT
# The road transfers at whatever hour it runs: the sandbox's bank keeps no hours.
sandbox_extra="--transfers-any-hour"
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
road_shot dock_open

# The dock's parts, from the window's bottom-left: the form and table tabs 274 above the
# bottom; the transfer form's fields below them; the table's bottom bar.
tabs_y=$((wh - 273))
order_tab_x=113 transfer_tab_x=321
deposit_x=116 withdraw_x=148 pages_y=$((wh - 236))
bank_x=255 bank_y=$((wh - 203))
amount_x=315 amount_y=$((wh - 164))
fund_x=225 bankpwd_x=410 pwd_y=$((wh - 126))
transfer_x=411 transfer_y=$((wh - 63))
range_x=610 range_y=$((wh - 50))
table_x=850 table_row_y=$((wh - 207))
type_into() {
  click_at "$1" "$2"
  xdotool key --delay 30 ctrl+a BackSpace
  xdotool type --delay 40 "$3"
}
# The outcome's notice and the loading overlay stand over the window for a while.
overlay_gone() { sleep 2.5; }

click_at "$transfer_tab_x" "$tabs_y"
wait_more 0 "期货转账流水回调 20 还有更多"
step "the transfer tab lists the first page of the transfer history"
road_shot transfer_tab
# The tip beside the bank account: the bank password is not kept.
xdotool mousemove $((wx + 463)) $((wy + wh - 202))
sleep 1
road_shot transfer_bank_tip
xdotool mousemove $((wx + 700)) $((wy + 200))

# A deposit to the first bank, which asks its bank password.
type_into "$amount_x" "$amount_y" 12.5
type_into "$fund_x" "$pwd_y" fund-pass
type_into "$bankpwd_x" "$pwd_y" 654321
road_shot deposit_filled
flows="$(log_count "期货转账流水：开始：")"
funds="$(log_count "sendTradeMsgPacket 3007")"
click_at "$transfer_x" "$transfer_y"
wait_more 0 "入金 0815, 金额: 1250"
wait_more 0 "银行资金转期货回调"
wait_more $((funds + 1)) "sendTradeMsgPacket 3007"
step "the deposit went out, the bank answered and the funds were asked again"
wait_more "$flows" "期货转账流水：开始："
sleep 1
road_shot deposited
overlay_gone

# A withdrawal to the second bank, which asks no bank password.
click_at "$withdraw_x" "$pages_y"
sleep 0.5
click_at "$bank_x" "$bank_y"
sleep 0.5
xdotool key Down Return
sleep 0.5
road_shot withdraw_page
type_into "$amount_x" "$amount_y" 2.25
type_into "$fund_x" "$pwd_y" fund-pass
flows="$(log_count "期货转账流水：开始：")"
funds="$(log_count "sendTradeMsgPacket 3007")"
click_at "$transfer_x" "$transfer_y"
wait_more 0 "出金 0815, 金额: 225"
wait_more 0 "期货资金转银行回调"
wait_more $((funds + 1)) "sendTradeMsgPacket 3007"
step "the withdrawal went out without a bank password, the bank answered, the funds followed"
wait_more "$flows" "期货转账流水：开始："
sleep 1
road_shot withdrawn
overlay_gone
click_at 390 "$tabs_y"
sleep 1
road_shot funds_after
click_at "$transfer_tab_x" "$tabs_y"
sleep 1
grep -rqsF "654321" "$work/home" --include='*tradeLog*' && fail "a password reached the trading log"

# The transfer history's range from the pop-up's quick ranges, then paged to its end.
flows="$(log_count "期货转账流水：开始：")"
click_at "$range_x" "$range_y"
sleep 1
road_shot range_popup
click_at 699 $((wh - 89))
wait_more "$flows" "期货转账流水：开始："
wait_more 0 "期货转账流水回调 20 还有更多"
step "picked the last two weeks in the date-range pop-up"
sleep 1
road_shot range_picked
scroll_to_end() {
  xdotool mousemove $((wx + table_x)) $((wy + table_row_y + 60)) click --repeat 15 --delay 30 5
  sleep 1.5
}
scroll_to_end
wait_more 0 "期货转账流水回调 7 已到末页"
step "the transfer history paged to its end"
overlay_gone
asked="$(log_count "期货转账流水：开始：")"
scroll_to_end
[ "$(log_count "期货转账流水：开始：")" -eq "$asked" ] || fail "the transfer history asked past its end"
road_shot transfers_end

# The history orders, paged to their end.
click_at "$order_tab_x" "$tabs_y"
sleep 1
click_at 667 "$tabs_y"
wait_more 0 "期货历史委托：开始："
sleep 1.5
road_shot history_orders
scroll_to_end
wait_more 1 "期货历史委托：开始："
step "the history orders asked their second page at the end of the first"
overlay_gone
scroll_to_end
overlay_gone
scroll_to_end
[ "$(log_count "期货历史委托：开始：")" -eq 2 ] || fail "the history orders asked past their last page"
road_shot history_orders_end

# Options: the seeded option position is exercised, and the exercise cancelled.
click_at 73 $((wh - 95))
sleep 1.5
road_shot options_positions
xdotool mousemove $((wx + 600)) $((wy + table_row_y)) click 3
sleep 1
road_shot option_menu
click_at 640 $((wh - 109))
sleep 1
road_shot exercise_panel
click_at 735 $((wh - 268))
wait_more 0 "期权行权: m2409-"
wait_more 0 "期权行权更新回调 id: E1"
step "exercised one lot of the option position"
overlay_gone
click_at 579 "$tabs_y"
sleep 1.5
road_shot exercise_listed
click_at 600 "$table_row_y"
sleep 0.5
click_at 550 $((wh - 49))
wait_more 0 "期权行权撤单: E1"
wait_more 1 "期权行权更新回调 id: E1"
step "cancelled the exercise from the exercise table's button"
overlay_gone
road_shot exercise_cancelled

# The contract inquiry finds a contract by its pinyin initials.
click_at 73 $((wh - 237))
sleep 1.5
click_at 1045 "$tabs_y"
sleep 1.5
road_shot contracts
click_at 700 $((wh - 45))
xdotool type --delay 60 "lwg"
sleep 1.5
road_shot contracts_found
rates="$(log_count "sendTradeMsgPacket 3048")"
click_at 650 "$table_row_y"
wait_more "$rates" "sendTradeMsgPacket 3048"
step "found the rebar contracts by their initials and asked the first one's rates"
sleep 1.5
road_shot contract_rates
# Sideways the rates move under the code column, which stays.
xdotool mousemove $((wx + 900)) $((wy + table_row_y + 60))
sleep 0.5
road_shot contracts_before_sideways
xdotool click --repeat 20 --delay 30 7
sleep 1
road_shot contracts_sideways
code_column="$(python3 -c '
import subprocess, sys
def crop(name, x, y, w, h):
    data = subprocess.run(["convert", name, "ppm:-"], capture_output=True, check=True).stdout
    parts = data.split(maxsplit=4)
    width, body = int(parts[1]), parts[4]
    return b"".join(body[3 * ((y + r) * width + x):3 * ((y + r) * width + x + w)] for r in range(h))
top = int(sys.argv[2]) - 230
before = sys.argv[1] + "/contracts_before_sideways.png"
after = sys.argv[1] + "/contracts_sideways.png"
code = (510, top, 80, 120)
rates = (760, top, 200, 120)
print("%d %d" % (crop(before, *code) == crop(after, *code), crop(before, *rates) != crop(after, *rates)))
' "$work" "$wh")"
[ "$code_column" = "1 1" ] || fail "the inquiry's code column did not stay while its rates scrolled ($code_column)"
step "the inquiry's rates scrolled sideways under its code column"
road_still_up "after the transfers, history, exercise and inquiry road"
echo "ok: the futures transfers, history, exercise and inquiry road"
