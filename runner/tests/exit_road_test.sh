#!/usr/bin/env bash
# Quitting after a session as a user would, with the real terminal and the sandbox as separate
# processes under a private X server: log in to four charts carrying VOL, MACD and RSI, draw a
# trend line, switch the charts' periods, then close the window and confirm the exit. The terminal
# ends by itself with status 0 and without a sanitizer report, and the chart list it saved names
# the indicators.
# Usage: exit_road_test.sh BIN_DIR [SHOT_DIR]
set -uo pipefail

bin="${1:?usage: exit_road_test.sh BIN_DIR [SHOT_DIR]}"
shots="${2:-}"
source "$(dirname "$0")/road_lib.sh"
road_needs Xvfb xdotool ffmpeg python3

mkdir -p "$work/home"
road_seed_charts "$work/home/data/Quillon/shared_preferences.json"
road_start
road_type_account
road_log_in
road_close_tour
road_close_update
sleep 3
geometry || fail "the terminal window went away"

# A trend line in the first chart: Ctrl+D, then its two ends.
click_at 300 200
xdotool key ctrl+d
sleep 0.5
click_at 200 220
click_at 400 160
step "drew a trend line"
# Each chart to another period and back with the keys of the period strip.
for cell in "300 200" "900 200" "300 500" "900 500"; do
  click_at $cell
  xdotool key Up Up Down
  sleep 0.3
done
step "zoomed every chart"
road_shot session

# The window's close button, then the exit button of the centred dialog (right of its cancel).
click_at $((ww - 22)) 12
sleep 1.5
road_shot confirm
click_at $((ww / 2 + 123)) $((wh / 2 + 26))
echo "step: confirmed the exit"
for _ in $(seq 150); do
  alive || break
  sleep 0.2
done
alive && fail "the terminal did not end within 30 s of the confirmed exit"
wait "$terminal"
rc=$?
grep -q "ERROR: AddressSanitizer\|runtime error:" "$work/terminal.log" &&
  fail "the sanitizer reported a fault on the way out"
[ "$rc" -eq 0 ] || fail "the terminal ended with status $rc"
grep -qs 'indicatorEx' "$work/home/data/Quillon/shared_preferences.json" ||
  fail "the chart list was not saved on the way out"
echo "the terminal ended cleanly after the session"
