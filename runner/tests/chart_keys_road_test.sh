#!/usr/bin/env bash
# The chart keys of the shortcut list act on the real terminal, with the sandbox as a separate
# process under a private X server: "+" and "-" of the main row and of the keypad zoom the
# selected chart, Home and End jump it to its oldest and its newest bar. Each key changes the
# chart's picture, and the key after it still reaches the chart: no instrument search opened
# with the key typed into it (the search would take the keys).
# Usage: chart_keys_road_test.sh BIN_DIR [SHOT_DIR]   (SHOT_DIR keeps the screenshots)
set -uo pipefail

bin="${1:?usage: chart_keys_road_test.sh BIN_DIR [SHOT_DIR]}"
shots="${2:-}"
source "$(dirname "$0")/road_lib.sh"
road_needs Xvfb xdotool ffmpeg python3
road_start
road_type_account
road_tick_auto_login
road_log_in
road_close_tour
road_close_update
sleep 2
geometry || fail "the terminal window went away"

# The first of the four charts (the default layout): its bars, without the header and the axis.
readonly bars_x=62 bars_y=130 bars_w=480 bars_h=230

# Selects the first chart, then rests the pointer on the caption so that no crosshair follows it.
click_at $((bars_x + bars_w / 2)) $((bars_y + bars_h / 2))
road_move $((wx + ww / 2)) $((wy + 12))
sleep 1
road_shot keys-0
previous=keys-0
n=0
# Presses KEY (an xdotool key name) and fails unless the first chart's bars changed.
press() {
  n=$((n + 1))
  xdotool key "$1"
  sleep 1.5
  road_shot "keys-$n"
  local share
  share="$(changed "$previous" "keys-$n" $bars_x $bars_y $bars_w $bars_h)"
  echo "step: $2: $share per mille of the bars changed"
  [ "$share" -ge 30 ] || fail "$2 did not move or zoom the chart ($share per mille changed)"
  previous="keys-$n"
  road_still_up "after $2"
}
press plus "+ zooms in"
press minus "- zooms out"
press KP_Add "keypad + zooms in"
press Home "Home jumps to the oldest bar"
press End "End jumps to the newest bar"
press KP_Subtract "keypad - zooms out"
echo "+, -, keypad + and -, Home and End each acted on the chart, and no search took the keys"
