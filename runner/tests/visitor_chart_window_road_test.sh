#!/usr/bin/env bash
# A visitor in a floating chart window asks for something that needs an account, with the real
# terminal and the sandbox as separate processes under a private X server: log in as a visitor,
# open a chart window from the layout chooser, and press 预警 → 添加预警 in its chart menu. The
# main window asks for a login, and both windows stay up.
# Usage: visitor_chart_window_road_test.sh BIN_DIR [SHOT_DIR]   (SHOT_DIR keeps the screenshots)
set -uo pipefail

bin="${1:?usage: visitor_chart_window_road_test.sh BIN_DIR [SHOT_DIR]}"
shots="${2:-}"
source "$(dirname "$0")/road_lib.sh"
road_needs Xvfb xdotool ffmpeg convert python3
road_start
readonly visitor_link=(618 94) layout_button=(90 55) new_window_row=(76 396)

click_at "${agree_box[@]}"
step "ticked the agreement"
click_at "${visitor_link[@]}"
step "pressed the visitor link"
road_wait_home
road_close_tour
road_close_update
sleep 2
main_window="$window"

# Pixels of a screenshot in the accent orange of the login button.
accent_pixels() {
  convert "$work/$1.png" ppm:- | python3 -c '
import sys
data = sys.stdin.buffer.read()
parts = data.split(maxsplit=4)
body = parts[4]
print(sum(1 for i in range(0, len(body) - 2, 3)
          if abs(body[i] - 0xfe) < 12 and abs(body[i + 1] - 0x72) < 12 and abs(body[i + 2] - 0x41) < 12))'
}

road_shot_of "$main_window" home
before="$(accent_pixels home)"

click_at "${layout_button[@]}"
sleep 1
click_at "${new_window_row[@]}"
chart=""
for _ in $(seq 100); do
  chart="$(xdotool search --onlyvisible --name '分屏2' 2>/dev/null | head -n 1)"
  [ -n "$chart" ] && break
  sleep 0.2
done
[ -n "$chart" ] || fail "no chart window came within 20 s"
step "a chart window opened"
sleep 4

# The chart menu of the window's first chart; its 预警 row opens a side menu with 添加预警.
eval "$(xdotool getwindowgeometry --shell "$chart")"
road_move $((X + 300)) $((Y + 250)); xdotool click 3
sleep 1
road_move $((X + 360)) $((Y + 371))
sleep 0.8
road_move $((X + 440)) $((Y + 371))
road_move $((X + 520)) $((Y + 371))
sleep 0.3
road_shot_of "$chart" alert_row
xdotool click 1
step "pressed 添加预警 in the chart window's menu"
sleep 3
road_still_up "after a visitor's add-alert in a chart window"
xdotool search --onlyvisible --name '分屏2' 2>/dev/null | grep -qx "$chart" ||
  fail "the chart window went away after the visitor's add-alert"
road_shot_of "$chart" chart_after

# The main window (under the chart window here, where no window manager stacks them) shows the
# login form: its wide login button adds a block of the accent colour.
xdotool windowraise "$main_window"
sleep 1
road_shot_of "$main_window" asks_login
after="$(accent_pixels asks_login)"
echo "step: accent pixels on the main window: $before before, $after after"
[ "$after" -gt $((before + 4000)) ] || fail "the main window did not ask for a login"
step "the main window asks for a login"
sleep 2
road_still_up "after the main window asked for a login"
echo "a visitor's add-alert in a chart window asks the main window for a login, and nothing ends"
