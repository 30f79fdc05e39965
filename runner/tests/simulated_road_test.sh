#!/usr/bin/env bash
# The simulated trading account as a user meets it, with the real terminal and the sandbox as
# separate processes under a private X server: the simulated dock opens from the left toolbar
# with its open-account card; opening the account shows its funds; an order from the dock's
# dialog and one from a chart's menu fill and their rows follow the ticks; a stop set on a row
# fires when the sandbox moves the price; a pending order is cancelled and a position closed; a
# chart window opened afterwards is handed the account.
# Usage: simulated_road_test.sh BIN_DIR [SHOT_DIR]
set -uo pipefail

bin="${1:?usage: simulated_road_test.sh BIN_DIR [SHOT_DIR]}"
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

shopt -s globstar
count_logged() { cat "$work"/home/**/*tradeLog* 2>/dev/null | grep -cF "$1"; }
# Waits until the trading log holds the text more than N times.
wait_logged() {
  local more="${2:-0}"
  for _ in $(seq 150); do
    [ "$(count_logged "$1")" -gt "$more" ] && return 0
    sleep 0.1
  done
  fail "the trading log never said \"$1\" (more than $more times)"
}
# The MD5 of a region (x y w h) of the shot NAME.
region_sum() {
  ffmpeg -loglevel error -i "$work/$1.png" -vf "crop=$4:$5:$2:$3" -f rawvideo - | md5sum | cut -d' ' -f1
}

simulated_item() { click_at 28 $((wh - 55)); }
simulated_item
step "opened the simulated item"
sleep 2
road_shot dock_open
# The dock opens on the foreign futures account, not opened yet: its card opens it.
click_at $((ww / 2 + 236)) $((wh - 83))
step "pressed the card's open button"
sleep 1
wait_logged "模拟开户回报 0"
step "the account was opened"
sleep 4
road_shot opened
# The empty table's button opens the order dialog on the account's default instrument.
click_at $((ww / 2 + 236)) $((wh - 117))
sleep 1.5
road_shot order_dialog
[ -n "${ROAD_EXPLORE:-}" ] && { sleep "${ROAD_EXPLORE}"; exit 0; }
