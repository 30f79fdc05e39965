#!/usr/bin/env bash
# The real terminal and the sandbox as separate processes under a private X server, driven with
# xdotool as a user would: click into the login form, type the demo account, move the focus to
# another window and back with the caret in the password field, log in, and check that the
# terminal is still running with its window mapped 10 seconds after the home page came.
# Usage: desktop_road_test.sh BIN_DIR   (the folder holding quillon and quillon-sandbox)
set -uo pipefail

bin="${1:?usage: desktop_road_test.sh BIN_DIR}"
source "$(dirname "$0")/road_lib.sh"
road_needs Xvfb xdotool ffplay
road_start
road_type_account

# Another window takes the focus, then the terminal gets it back with the caret where it was.
ffplay -hide_banner -loglevel error -f lavfi -i "color=c=gray:s=160x120" -window_title other \
  -x 160 -y 120 -left 1300 -top 700 >/dev/null 2>&1 &
other=$!
road_own "$other"
for _ in $(seq 100); do
  other_window="$(xdotool search --onlyvisible --name '^other$' 2>/dev/null | head -n 1)"
  [ -n "$other_window" ] && break
  sleep 0.1
done
[ -n "${other_window:-}" ] || fail "the other window did not come"
xdotool windowfocus --sync "$other_window" 2>/dev/null || xdotool mousemove 1350 750 click 1
step "moved the focus to another window"
xdotool windowfocus --sync "$window" 2>/dev/null
click_at "${password_field[@]}"
step "moved the focus back into the password field"
ours "$other" && kill "$other" 2>/dev/null

road_log_in
road_close_tour
road_close_update

sleep 10
road_still_up "within 10 s of the home page"
echo "the terminal is up and its window mapped 10 s after the home page"
