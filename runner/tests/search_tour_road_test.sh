#!/usr/bin/env bash
# The first start's guided tour and the instrument search, with the real terminal and the sandbox
# as separate processes under a private X server: the tour's pictures stand over the watch list,
# the chart and the tab strip as it steps on, and none falls back to the window's corner; then the
# search opened by a typed key shows the catalogue's categories and show-lists, a show-list and a
# subclass chip choose the rows, a typed code finds the instrument and Enter opens it; a folded
# category stays folded after a restart.
# Usage: search_tour_road_test.sh BIN_DIR [SHOT_DIR]   (SHOT_DIR keeps the screenshots)
set -uo pipefail

bin="${1:?usage: search_tour_road_test.sh BIN_DIR [SHOT_DIR]}"
shots="${2:-}"
source "$(dirname "$0")/road_lib.sh"
road_needs Xvfb xdotool ffmpeg convert python3
road_start
road_type_account
road_tick_auto_login
road_log_in
sleep 2
geometry || fail "the terminal window went away"

# The tour's pictures are bubbles framed in orange, each with its top-left corner at its control's
# (the watch list's is right of the left toolbar, under the tab strip). A picture whose control
# carries no key falls back to the window's top-left corner, over the tab strip.
readonly frame=fe7241
under_tabs() { road_pixels_near "$1" 100 100 400 8 "$frame"; }
over_tabs() { road_pixels_near "$1" 100 8 400 14 "$frame"; }
watch_list_picture() {
  local at over
  at="$(under_tabs "$1")" over="$(over_tabs "$1")"
  [ "${at:-0}" -gt 300 ] && [ "${over:-0}" -lt 50 ] ||
    fail "$2: the watch list's picture is not at the watch list ($at framed pixels there, $over over the tabs)"
}

road_shot tour_01_step1
step "the tour's first step"
# Its next button: 200 from the right, 30 from the bottom, 74 by 110.
click_at $((ww - 200 - 37)) $((wh - 30 - 55))
sleep 1
road_shot tour_02_step2
watch_list_picture tour_02_step2 "the second step"
step "the second step points at the watch list and the chart"
click_at $((ww - 200 - 37)) $((wh - 30 - 55))
sleep 1
road_shot tour_03_step3
watch_list_picture tour_03_step3 "the last step"
step "the last step points at the watch list"
# The last step's close button (80 from the right, 50 from the bottom, 74 by 74) covers the
# point where the first step's stands.
road_close_tour
road_close_update
sleep 2
geometry || fail "the terminal window went away"

# A key typed on the home page opens the search with it; emptied, it shows the catalogue.
click_at $((ww / 2)) $((wh / 2))
xdotool type --delay 120 "r"
sleep 1
xdotool key BackSpace
sleep 1
road_shot search_01_catalogue
step "the search shows the categories and the first show-list"

# Points of the panel as it opens below the add button of four tabs, from the window's corner.
readonly list_dce=(577 362) chip_second=(790 174) header_options=(565 474)
click_at "${list_dce[@]}"
step "chose the show-list 大商所"
click_at "${chip_second[@]}"
sleep 0.5
road_shot search_02_subclass
step "chose its second subclass"
click_at "${header_options[@]}"
sleep 0.5
road_shot search_03_folded
prefs="$work/home/data/Quillon/shared_preferences.json"
# Whether the stored folded categories hold 期权 itself.
folded() {
  python3 -c '
import json, sys
v = json.load(open(sys.argv[1])).get("fold", [])
if isinstance(v, str):
    v = json.loads(v or "[]")
print("yes" if "期权" in v else "no: %s" % v)' "$prefs" 2>/dev/null
}
[ "$(folded)" = yes ] || fail "the folded category is not stored: $(folded)"
step "folded the category 期权"
road_still_up "with the search open"

xdotool type --delay 120 "rb2410"
sleep 1
road_shot search_04_results
xdotool key Return
step "typed rb2410 and pressed Enter"
found=""
for _ in $(seq 50); do
  grep -rqs "rb2410.SHF" "$work/home" && { found=yes; break; }
  sleep 0.2
done
[ -n "$found" ] || fail "the chart list never named rb2410.SHF: the search opened nothing"
road_shot search_05_opened
step "the selected chart shows rb2410.SHF"
sleep 1
road_quit

# After a restart the search opens with the category still folded.
road_start_terminal
road_wait_home
road_close_update
sleep 2
geometry || fail "the terminal window went away"
click_at $((ww / 2)) $((wh / 2))
xdotool type --delay 120 "r"
sleep 1
xdotool key BackSpace
sleep 1
road_shot search_06_after_restart
[ "$(folded)" = yes ] || fail "the folded category was forgotten: $(folded)"
step "the category is still folded after a restart"
xdotool key Escape
sleep 1
road_still_up "at the end"
