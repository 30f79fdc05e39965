#!/usr/bin/env bash
# The watch list with the real terminal and the sandbox as separate processes under a private X
# server: open it from the left toolbar, create a group and add an instrument to it from the
# search page, reorder the group by dragging, rename it and delete an instrument; after a restart
# the same list comes back from the server. Beside the charts the quote header, the right column
# (four charts) and the detail panel (one chart) show the instrument's figures.
# Usage: watch_list_road_test.sh BIN_DIR [SHOT_DIR]   (SHOT_DIR keeps the screenshots)
set -uo pipefail

bin="${1:?usage: watch_list_road_test.sh BIN_DIR [SHOT_DIR]}"
shots="${2:-}"
source "$(dirname "$0")/road_lib.sh"
road_needs Xvfb xdotool ffmpeg convert python3
road_start
road_type_account
road_tick_auto_login
road_log_in
road_close_tour
road_close_update
sleep 2
geometry || fail "the terminal window went away"
road_shot watch_01_home

# The watch list stands at the left of the charts on the first start (the tour points at it).
# Points of the panel, from the window's top-left corner.
readonly add_button=(330 106) search_field=(200 140) first_result_toggle=(357 200)
readonly search_cancel=(355 140) group_tab_all=(83 141) manage_groups=(353 141)
row_y() { echo $((212 + 48 * $1)); }
readonly row_x=150

# The favoriteUser file: the watch list as this window wrote it.
stored_list() {
  python3 -c 'import json,sys; print(" ".join(json.load(open(sys.argv[1]))))' \
    "$(find "$work/home" -name favoriteUser | head -n 1)" 2>/dev/null
}

step "the watch list shows the default list"
road_shot watch_02_panel

click_at "${add_button[@]}"
step "pressed the add button: the search page covers the panel"
click_at "${search_field[@]}"
xdotool type --delay 60 "rb"
sleep 1
road_shot watch_03_search
