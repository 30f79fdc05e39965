#!/usr/bin/env bash
# The watch list when the user-data service cannot send it: a first session adds rb2410 to the
# server's copy; at the next start the service fails three downloads, the terminal says so, the
# user adds i2409 and moves a row to the bottom; the download tried again in the background brings
# the server's copy back whole, with the added instrument and without the defaults the terminal
# showed meanwhile.
# Usage: watch_list_sync_road_test.sh BIN_DIR [SHOT_DIR]   (SHOT_DIR keeps the screenshots)
set -uo pipefail

bin="${1:?usage: watch_list_sync_road_test.sh BIN_DIR [SHOT_DIR]}"
shots="${2:-}"
source "$(dirname "$0")/road_lib.sh"
road_needs Xvfb xdotool xmodmap ffmpeg convert python3
# The first session's download goes through; the next three fail.
sandbox_extra="--fail-downloads 3 --fail-downloads-after 1"
road_start
road_type_account
road_tick_auto_login
road_log_in
road_keep_watch_list=yes
road_close_tour
road_close_update
sleep 2
geometry || fail "the terminal window went away"

# Points of the watch-list panel, from the window's top-left corner.
readonly add_button=(330 106) search_field=(190 117) search_cancel=(343 117)
# The first result's star, further left when the results take a scroll bar.
readonly first_result_y=170 star_x=352 star_x_scrolled=337
readonly row_x=150
row_y() { echo $((212 + 48 * $1)); }

stored_list() {
  python3 -c 'import json,sys; print(" ".join(json.load(open(sys.argv[1]))))' \
    "$(find "$work/home" -name favoriteUser | head -n 1)" 2>/dev/null
}

# Adds the first match of CODE from the search page, typed a key at a time; says which it was in
# `added`.
add_from_search() {
  local code="$1" key
  click_at "${add_button[@]}"
  sleep 0.5
  click_at "${search_field[@]}"
  for key in $(grep -o . <<<"$code"); do
    xdotool type "$key"
    sleep 0.4
  done
  wait_said "found for ${code^^}, first " 100
  local line count x="$star_x"
  line="$(grep -rhsoE "[0-9]+ found for ${code^^}, first [^ ]+" "$work/home" --include='log_*.txt' |
    tail -n 1)"
  added="${line##*, first }"
  count="${line%% *}"
  [ "$count" -gt 8 ] && x="$star_x_scrolled"
  sleep 0.5
  road_shot "sync_search_$code"
  click_at "$x" "$first_result_y"
  step "added $added from the search page"
  click_at "${search_cancel[@]}"
  sleep 0.5
}

add_from_search rb2410
[[ "$(stored_list)" == rb2410.SHF* ]] || fail "the list does not start with rb2410: $(stored_list)"
road_shot sync_01_first_session
road_quit

road_start_terminal
road_wait_home
road_close_update
click_at 28 118
step "opened the watch list"
wait_said "could not be downloaded in 3 tries" 300
step "three downloads failed and the terminal said so"
road_shot sync_02_downloads_failed
[ "$(stored_list | cut -d' ' -f1)" = ag888.SHF ] ||
  echo "step: the list shown meanwhile: $(stored_list)"

add_from_search i2409
second="$added"
# The row menu's 置底 on the second row: a whole-list upload, refused while the server's copy is
# unknown.
y="$(row_y 1)"
road_move $((wx + row_x)) $((wy + y)); xdotool click 3
sleep 1
click_at $((row_x + 40)) $((y + 93))
step "chose 置底 for the second row"
road_shot sync_03_edits
# The terminal's log reaches its file a moment later on a loaded machine.
for _ in $(seq 100); do said "upload of kind 1 held back" && break; sleep 0.1; done
said "upload of kind 1 held back" || fail "the move to the bottom was not refused"

wait_said "the server copy is downloaded after" 600
sleep 1
step "the background download came through"
road_shot sync_04_downloaded
list="$(stored_list)"
for code in rb2410.SHF "$second"; do
  [[ " $list " == *" $code "* ]] || fail "$code is not in the downloaded list: $list"
done
[[ " $list " != *" ag888.SHF "* ]] || fail "the defaults reached the server's copy: $list"
road_quit
echo "PASSED: the watch-list sync road"
