#!/usr/bin/env bash
# A chart window beside a signed-in futures account through a gateway outage, with the real
# terminal and the sandbox as separate processes under a private X server: log in, log the
# futures account in, open a chart window from the layout chooser and check that it opens
# centred on the main window and whole on the screen; then take the sandbox away and back and
# check that the account is known again, that no window asked the gateway anything while it was
# not, and that the chart window shows no "操作失败 / 未登录" card at any moment after the
# comeback.
# Usage: chart_window_comeback_road_test.sh BIN_DIR [SHOT_DIR]
set -uo pipefail

bin="${1:?usage: chart_window_comeback_road_test.sh BIN_DIR [SHOT_DIR]}"
shots="${2:-}"
source "$(dirname "$0")/road_lib.sh"
road_needs Xvfb xdotool ffmpeg convert python3

road_futures_dock
main_window="$window"
geometry || fail "the terminal window went away"
main_x=$wx main_y=$wy main_w=$ww main_h=$wh

road_open_chart_window
sleep 3
eval "$(xdotool getwindowgeometry --shell "$chart")"
echo "step: the main window stands at ${main_x},${main_y} ${main_w}x${main_h}, the chart window at ${X},${Y} ${WIDTH}x${HEIGHT}"
[ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le "$screen_w" ] &&
  [ $((Y + HEIGHT)) -le "$screen_h" ] || fail "the chart window is not whole on the screen"
# It fits beside the main window here, so nothing moves it off the main window's centre.
dx=$((X + WIDTH / 2 - main_x - main_w / 2)) dy=$((Y + HEIGHT / 2 - main_y - main_h / 2))
[ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ] ||
  fail "the chart window is not centred on the main window (${dx}, ${dy} px off)"
step "the chart window opened centred on the main window"
road_shot_of "$chart" chart_open

# Pixels of a reminder card's ground in the chart window's lower left corner, where the cards
# stack; the charts there draw nothing of that colour.
cards_in() {
  convert "$work/$1.png" ppm:- | python3 -c '
import sys
data = sys.stdin.buffer.read()
parts = data.split(maxsplit=4)
w, h = int(parts[1]), int(parts[2]); body = parts[4]
ground = bytes.fromhex("3a3140")
print(sum(1 for y in range(h - 170, h) for x in range(0, min(w, 370))
          if all(abs(body[3 * (y * w + x) + k] - ground[k]) < 10 for k in range(3))))'
}
[ "$(cards_in chart_open)" -lt 1000 ] || fail "a reminder card stands in the chart window already"

confirmed="$(log_count "期货更新信息回调:  交易编码")"
refused="$(log_count "错误信息:未登录")"
funds="$(log_count "sendTradeMsgPacket 3007")"
road_sandbox_away
step "the sandbox went away"
sleep 20
road_sandbox_back
step "the sandbox came back"
# Cards stay a few seconds: the window is looked at every second until 15 s after the account
# is known again.
known=""
for i in $(seq 60); do
  road_shot_of "$chart" "chart_back_$i"
  [ "$(cards_in "chart_back_$i")" -lt 1000 ] ||
    fail "a reminder card came up in the chart window ${i} s after the comeback (shot chart_back_$i)"
  [ -z "$known" ] && [ "$(log_count "期货更新信息回调:  交易编码")" -gt "$confirmed" ] && known=$i
  [ -n "$known" ] && [ $((i - known)) -ge 15 ] && break
  sleep 1
done
[ -n "$known" ] || fail "the futures account was not known again within 60 s of the comeback"
step "the account was known again ${known} s after the comeback, and no card came"
[ "$(log_count "错误信息:未登录")" -eq "$refused" ] ||
  fail "a request went to the gateway before it knew the account again"
wait_more "$funds" "sendTradeMsgPacket 3007"
step "the funds were asked once the account was known"

window="$main_window"
road_still_up "after the comeback"
road_close_chart_window
echo "the chart window opened in place and said nothing false through an outage"
