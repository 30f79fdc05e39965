#!/usr/bin/env bash
# The futures trading dock as a user meets it, with the real terminal and the sandbox as separate
# processes under a private X server: after the demo login and the futures account login (as on
# the futures login road), the dock opens from the left toolbar with the sandbox's seeded
# position; its price, floating profit, funds and risk level follow the ticks; it folds to its
# account strip and unfolds; folded, it keeps that height across a restart. Its order form opens
# on the default contract, the contract list sets it on another, an order of a product the
# investor has no trading right for opens that right's notice, and in options mode the form opens
# on the default option.
# Usage: futures_dock_road_test.sh BIN_DIR [SHOT_DIR]
set -uo pipefail

bin="${1:?usage: futures_dock_road_test.sh BIN_DIR [SHOT_DIR]}"
shots="${2:-}"
source "$(dirname "$0")/road_lib.sh"
road_needs Xvfb xdotool ffmpeg
road_start
road_type_account
road_tick_auto_login
road_log_in
road_close_tour
road_close_update
sleep 2
geometry || fail "the terminal window went away"

logged() { grep -rqsF "$1" "$work/home" --include='*tradeLog*'; }
wait_logged() {
  for _ in $(seq 100); do
    logged "$1" && return 0
    sleep 0.1
  done
  fail "the trading log never said \"$1\""
}
# The stored setting "foldFutures" is VALUE.
wait_fold_stored() {
  for _ in $(seq 50); do
    grep -rqsE "foldFutures[\\\\\"]*:$1" "$work/home" && return 0
    sleep 0.2
  done
  fail "the setting foldFutures was not stored as $1"
}
# The MD5 of a region (x y w h) of the shot NAME.
region_sum() {
  ffmpeg -loglevel error -i "$work/$1.png" -vf "crop=$4:$5:$2:$3" -f rawvideo - | md5sum | cut -d' ' -f1
}
# The red channel of the pixel (x, y) of the shot NAME.
red_at() {
  ffmpeg -loglevel error -i "$work/$1.png" -vf "crop=1:1:$2:$3" -f rawvideo -pix_fmt rgb24 - |
    od -An -tu1 | awk '{print $1}'
}
futures_item() { click_at 28 $((wh - 115)); }

# The futures account login, as on the futures login road.
futures_item
step "opened the futures item"
sleep 2
click_at 326 237
sleep 1
click_at 215 308
step "chose the sandbox broker"
click_at 326 285
xdotool type --delay 40 "0815"
click_at 326 333
xdotool type --delay 40 "futu-pass"
click_at 284 423
step "pressed login"
sleep 2
notice_h=$((wh - 60 < 770 ? wh - 60 : 770))
confirm_y=$(((wh + notice_h) / 2 - 34))
xdotool mousemove $((wx + ww / 2)) $((wy + wh / 2)) click --repeat 60 --delay 20 5
sleep 0.5
click_at $((ww / 2)) "$confirm_y"
step "read the risk notice and confirmed it"
wait_logged "期货初始化数据获取回调 true"
wait_logged "期货持仓回调(带数据) 1, rb2409_0_1"
step "the account logged in and its seeded position came"
sleep 1
click_at $((ww / 2)) $((wh - 90))
wait_logged "投资者结算结果确认 0"
step "confirmed the settlement statement"
sleep 2
road_shot dock_open

# The dock stands above the status bar: its form tabs and table tabs 274 above the bottom.
tabs_y=$((wh - 274))
click_at 391 "$tabs_y"
step "chose the account information form"
sleep 1
road_shot ticks_a
# The position row and the account card both change with the ticks (a tick may also bring the
# price back where it was, so a few shots are taken).
row=(504 $((wh - 224)) $((ww - 504)) 32)
card=(88 $((wh - 250)) 410 210)
row_moved="" card_moved=""
for _ in $(seq 8); do
  sleep 2
  road_shot ticks_b
  [ "$(region_sum ticks_a "${row[@]}")" != "$(region_sum ticks_b "${row[@]}")" ] && row_moved=yes
  [ "$(region_sum ticks_a "${card[@]}")" != "$(region_sum ticks_b "${card[@]}")" ] && card_moved=yes
  [ -n "$row_moved" ] && [ -n "$card_moved" ] && break
done
[ -n "$row_moved" ] || fail "the position row did not follow the ticks"
[ -n "$card_moved" ] || fail "the account figures did not follow the ticks"
step "the position row and the account figures followed the ticks"
click_at 1096 "$tabs_y"
step "chose the funds table"
sleep 1
road_shot funds

# Fold the dock with the button at the table tabs' right end; unfold it from its strip.
click_at $((ww - 22)) "$tabs_y"
wait_fold_stored true
step "folded the dock"
sleep 1
road_shot folded
# The unfold button ends the folded dock's strip, 48 above the window's bottom.
unfold() { geometry && click_at $((ww - 28)) $((wh - 48)); }
unfold
wait_fold_stored false
step "unfolded the dock"
sleep 1
road_shot unfolded
click_at $((ww - 22)) "$tabs_y"
wait_fold_stored true
step "folded the dock again"
sleep 1
road_shot folded_before_restart
# The account card of the open dock is red where the folded dock leaves the charts.
card_point=(300 $((wh - 100)))
[ "$(red_at ticks_b "${card_point[@]}")" -gt 180 ] || fail "the open dock shows no account card"
[ "$(red_at folded_before_restart "${card_point[@]}")" -lt 120 ] || fail "the dock did not fold"

# A restart logs in by itself; the futures account logs in again and its dock opens folded.
road_quit
road_start_terminal
road_wait_home
road_close_update
sleep 2
geometry || fail "the terminal window went away"
grep -rqsE 'foldFutures[\\"]*:true' "$work/home" || fail "the folded dock was not kept"
road_shot restarted
futures_item
step "opened the futures item after the restart"
sleep 2
seen="$(grep -rhsF "期货持仓回调(带数据) 1, rb2409_0_1" "$work/home" --include='*tradeLog*' | wc -l)"
click_at 326 333
xdotool type --delay 40 "futu-pass"
click_at 284 423
step "logged in to the futures account again"
for _ in $(seq 100); do
  now="$(grep -rhsF "期货持仓回调(带数据) 1, rb2409_0_1" "$work/home" --include='*tradeLog*' | wc -l)"
  [ "$now" -gt "$seen" ] && break
  sleep 0.1
done
[ "$now" -gt "$seen" ] || fail "the seeded position did not come after the restart"
sleep 2
road_shot restarted_dock
[ "$(red_at restarted_dock "${card_point[@]}")" -lt 120 ] || fail "the dock came back unfolded"
# The folded dock's unfold button is there: unfolding shows the card again.
unfold
wait_fold_stored false
sleep 1
# A new session starts on the order form: the account form shows the card.
geometry
tabs_y=$((wh - 274))
card_point=(300 $((wh - 100)))
click_at 391 "$tabs_y"
sleep 1
road_shot restarted_unfolded
[ "$(red_at restarted_unfolded "${card_point[@]}")" -gt 180 ] ||
  fail "the dock kept after the restart did not unfold"
step "the dock came back folded after the restart and unfolds"

# The order form opens on the default contract, the first main contract of Zhengzhou that the
# broker lists: a buy at the latest price goes out for it.
order_tab_x=112
code_x=150
label_y=$((wh - 207))
buttons_y=$((wh - 115))
# The confirmation's OK button of a limit order, below and right of the window's centre.
ok_limit() { click_at $((ww / 2 + 90)) $((wh / 2 + 95)); }
buy_confirmed() {
  local placed
  placed="$(road_trade_log_count "期货下单: ")"
  click_at "$code_x" "$buttons_y"
  sleep 1
  road_shot "confirm_$1"
  ok_limit
  road_wait_trade_log "$placed" "期货下单: "
  grep -rhsF "期货下单: " "$work/home" --include='*tradeLog*' | tail -n 1 | grep -qF "品种:$1," ||
    fail "the buy went out for another contract than $1"
  # The loading overlay of the request.
  sleep 2.5
}
click_at "$order_tab_x" "$tabs_y"
sleep 1
road_shot default_contract
buy_confirmed SR409
step "the order form opened on the default contract SR409"

# The contract label opens the futures contract list; the contract chosen in it is the form's.
pick_contract() {
  click_at "$code_x" "$label_y"
  sleep 1.5
  road_shot "picker_$1"
  xdotool type --delay 60 "$1"
  sleep 1
  xdotool key Return
  sleep 1
  road_shot "picked_$1"
}
pick_contract m2409
buy_confirmed m2409
step "the contract list set the form on m2409"

# Iron ore needs a trading right the demo investor has not opened: its notice opens.
pick_contract i2409
refused="$(road_trade_log_count "没有交易权限")"
placed="$(road_trade_log_count "期货下单: ")"
click_at "$code_x" "$buttons_y"
sleep 1
ok_limit
road_wait_trade_log "$placed" "期货下单: "
road_wait_trade_log "$refused" "没有交易权限"
sleep 1
road_shot rights_notice
# The notice's ground stands at the window's centre, over the charts.
centre=($((ww / 2 - 150)) $((wh / 2 - 40)) 300 80)
notice_sum="$(region_sum rights_notice "${centre[@]}")"
# Its close icon at the top right, 210 right of the centre.
click_at $((ww / 2 + 190)) $((wh / 2 - 70))
sleep 1
road_shot rights_notice_closed
[ "$(region_sum rights_notice_closed "${centre[@]}")" != "$notice_sum" ] ||
  fail "the trading right's notice did not close"
step "the refused iron ore order opened the trading right's notice"

# In options mode the form opens on the default option, the first Zhengzhou option the broker
# lists, which the account may trade: a buy goes out for it.
click_at 73 $((wh - 95))
sleep 1.5
road_shot options_mode
buy_confirmed SR409C6370
step "in options mode the order form opened on the default option SR409C6370"
road_still_up "after the dock road"
echo "ok: the futures dock road"
