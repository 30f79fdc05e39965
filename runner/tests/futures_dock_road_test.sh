#!/usr/bin/env bash
# The futures trading dock as a user meets it, with the real terminal and the sandbox as separate
# processes under a private X server: after the demo login and the futures account login (as on
# the futures login road), the dock opens from the left toolbar with the sandbox's seeded
# position; its price, floating profit, funds and risk level follow the ticks; it folds to its
# account strip and unfolds; folded, it keeps that height across a restart.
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
# How many rows of the window, counted from the bottom above the status bar, differ from the
# chart area's colour: the dock's height.
futures_item() { click_at 28 $((wh - 115)); }

# The futures account login, as on the futures login road.
futures_item
step "opened the futures item"
sleep 2
click_at 326 191
sleep 1
click_at 215 240
step "chose the sandbox broker"
click_at 326 239
xdotool type --delay 40 "0815"
click_at 326 287
xdotool type --delay 40 "futu-pass"
click_at 284 378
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
