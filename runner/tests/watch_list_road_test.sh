#!/usr/bin/env bash
# The watch list with the real terminal and the sandbox as separate processes under a private X
# server: open it from the left toolbar, search a code typed a key at a time, create a group and
# add an instrument to it from the search page, reorder the group by dragging, rename it and delete an instrument; after a restart
# the same list comes back from the server. Beside the charts the quote header, the right column
# (four charts) and the detail panel (one chart) show the instrument's figures.
# Usage: watch_list_road_test.sh BIN_DIR [SHOT_DIR]   (SHOT_DIR keeps the screenshots)
set -uo pipefail

bin="${1:?usage: watch_list_road_test.sh BIN_DIR [SHOT_DIR]}"
shots="${2:-}"
source "$(dirname "$0")/road_lib.sh"
road_needs Xvfb xdotool xmodmap ffmpeg convert python3
road_start
road_type_account
road_tick_auto_login
road_log_in
road_keep_watch_list=yes
road_close_tour
road_close_update
sleep 2
geometry || fail "the terminal window went away"
road_shot watch_01_home

# The watch list stands at the left of the charts on the first start (the tour points at it).
# Points of the panel, from the window's top-left corner.
readonly add_button=(330 106) search_field=(190 117) search_cancel=(343 117)
readonly first_result=(150 165) first_result_toggle=(352 165)
readonly group_tab_all=(83 141) manage_groups=(353 141)
row_y() { echo $((212 + 48 * $1)); }
readonly row_x=150

# The favoriteUser file: the watch list as this window wrote it.
stored_list() {
  python3 -c 'import json,sys; print(" ".join(json.load(open(sys.argv[1]))))' \
    "$(find "$work/home" -name favoriteUser | head -n 1)" 2>/dev/null
}

step "the watch list shows the default list"
road_shot watch_02_panel
[ "$(stored_list)" = "ag888.SHF au888.SHF fu888.SHF Au(T+D).ICBCM Ag(T+D).ICBCM" ] ||
  echo "step: the list stored first: $(stored_list)"

click_at "${add_button[@]}"
step "pressed the add button: the search page covers the panel"
road_shot watch_03_search_start
click_at "${search_field[@]}"
# Typed a key at a time with a pause between, as a user types: every key lists its matches at once,
# and the whole code finds its contract first.
typed=""
for key in r b 2 4 1 0; do
  typed="$typed$key"
  upper="${typed^^}"
  before=$(said_count "instrument search: ")
  xdotool type "$key"
  for _ in $(seq 50); do
    [ "$(said_count "instrument search: ")" -gt "$before" ] && break
    sleep 0.1
  done
  said "found for $upper" || fail "the search listed nothing for $upper"
  sleep 0.6
done
said "found for RB2410, first rb2410.SHF" ||
  fail "rb2410 is not the first match: $(grep -rhsF "found for RB2410" "$work/home" --include='log_*.txt')"
sleep 0.5
road_shot watch_04_search_results
# The first row shows the match: its name and code are drawn there, and more rows under it.
[ "$(busy watch_04_search_results 20 140 280 50)" -gt 20 ] || fail "the first result row is empty"
step "typed rb2410 a key at a time: each key listed its matches, rb2410 first"
click_at "${first_result_toggle[@]}"
step "added the first match to the watch list"
road_shot watch_05_added
click_at "${search_cancel[@]}"
step "cancelled the search: the list is back, the new instrument on top"
road_shot watch_06_list
[[ "$(stored_list)" == rb2410.SHF* ]] || fail "the stored list does not start with rb2410: $(stored_list)"

# Copies the row at INDEX into a group through its menu and the group picker; with a NAME, the
# group is created first from the picker.
geometry
readonly cx=$((ww / 2)) cy=$((wh / 2))
# Opens the menu of the row at Y and waits until it shows (below the pointer, left of the
# prices, where nothing ticks): a tap meant for the menu that comes before it lands on a row.
open_row_menu() {
  road_shot watch_menu_before
  road_move $((wx + row_x)) $((wy + $1)); xdotool click 3
  for _ in $(seq 20); do
    sleep 0.25
    road_shot watch_menu_after
    [ "$(changed watch_menu_before watch_menu_after $((row_x + 2)) $(($1 + 30)) 70 100)" -gt 20 ] &&
      return 0
  done
  fail "the row's menu did not show"
}
# The group picker covers the middle of the window (its face is the charts' colour, so a tenth of
# its box changes); a tap meant for it that comes before it lands
# on the chart beneath, and a picker left open takes every later tap.
readonly picker_box=($((cx - 125)) $((cy - 35)) 250 70)
wait_picker_shown() {
  for _ in $(seq 20); do
    sleep 0.25
    road_shot watch_picker_now
    [ "$(changed watch_picker_closed watch_picker_now "${picker_box[@]}")" -gt 100 ] && return 0
  done
  fail "the group picker did not show"
}
# Taps the picker's row at Y until the picker has gone.
pick_in_picker() {
  road_shot watch_picker_open
  for _ in 1 2 3; do
    click_at "$cx" "$1"
    for _ in $(seq 8); do
      sleep 0.25
      road_shot watch_picker_now
      [ "$(changed watch_picker_open watch_picker_now "${picker_box[@]}")" -gt 100 ] && return 0
    done
  done
  fail "the group picker did not close"
}
copy_row_to_group() {
  local y
  y="$(row_y "$1")"
  open_row_menu "$y"
  road_shot watch_picker_closed
  click_at $((row_x + 40)) $((y + 131))
  wait_picker_shown
  step "chose 复制到其他分组 for row $1"
  if [ -n "${2:-}" ]; then
    click_at "$cx" $((cy - 35 + 37 + 16))
    step "chose 新建分组 in the picker"
    road_type "$2"
    xdotool key Return
    sleep 1
    step "named the group $2"
  fi
  road_shot "watch_picker_$1"
  pick_in_picker $((cy - 51 + 70 + 16))
  step "picked the group for row $1"
}
copy_row_to_group 0 长线
copy_row_to_group 1

readonly group_tab=(287 141)
# Opens the group's tab, again while it is not drawn as the selected one: a tap while the picker
# still closes is lost, and a drag would then reorder the whole list instead of the group.
open_group() {
  for _ in 1 2 3 4 5; do
    click_at "${group_tab[@]}"
    sleep 0.5
    road_shot "$1"
    [ "$(road_pixels_near "$1" 272 132 32 20 fe7241)" -gt 30 ] && return 0
  done
  fail "the group's tab never showed as selected"
}
open_group watch_07_group
step "opened the new group"

# A press held on the second row, dragged over the first.
road_move $((wx + row_x)) $((wy + $(row_y 1))); xdotool mousedown 1
sleep 0.4
road_move $((wx + row_x)) $((wy + $(row_y 1) - 20))
sleep 0.1
road_move $((wx + row_x)) $((wy + $(row_y 0)))
sleep 0.2
xdotool mouseup 1
sleep 1
step "dragged the second row of the group to the top"
road_shot watch_08_dragged
[[ "$(stored_list)" == rb2410.SHF* ]] || fail "the drag in the group reordered the whole list: $(stored_list)"

# The group manager: its options glyph on the group's row, then 重命名.
click_at "${manage_groups[@]}"
step "opened the group manager"
readonly mx=$((cx - 221)) my=$((cy - 234))
road_shot watch_09_manager
click_at $((mx + 156 - 18)) $((my + 44 + 32 + 5 * 28 + 25 + 32 + 28 + 14))
step "opened the group's options"
road_shot watch_10_options
click_at $((mx + 156 - 18 + 30)) $((my + 44 + 32 + 5 * 28 + 25 + 32 + 28 + 22 + 16 + 64))
step "chose 重命名"
xdotool key ctrl+a
road_type "短线"
xdotool key Return
sleep 1.5
step "renamed the group to 短线"
road_shot watch_11_renamed
click_at $((mx + 443 - 22)) $((my + 20))
step "closed the group manager"
# The manager's changes bring the page back to its first group.
open_group watch_11_group_again
step "opened the renamed group again"

# Deletes the second row of the group through its menu.
y="$(row_y 1)"
open_row_menu "$y"
click_at $((row_x + 40)) $((y + 18))
step "deleted the second row of the group"
road_shot watch_12_deleted
sleep 2
road_quit

# The next start shows the right column beside each of the four charts.
prefs="$work/home/data/Quillon/shared_preferences.json"
python3 - "$prefs" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
s = json.loads(d.get("setting", "{}") or "{}")
s["detail"] = True
d["setting"] = json.dumps(s)
json.dump(d, open(sys.argv[1], "w"))
PY
road_start_terminal
road_wait_home
road_close_update
# Larger, each of the four cells is tall enough for its right column.
xdotool windowmove --sync "$window" 0 0
xdotool windowsize --sync "$window" 1600 1000
sleep 2
geometry
step "made the window ${ww}x${wh}"
click_at 28 118
step "opened the watch list again"
open_group watch_13_after_restart
step "opened the renamed group"
[[ "$(stored_list)" == rb2410.SHF* ]] || fail "after the restart the list does not start with rb2410: $(stored_list)"
road_shot watch_14_columns_a
sleep 2
road_shot watch_15_columns_b
# The group's futures contract in the selected (first) chart: its column gains the depth tab.
click_at "$row_x" "$(row_y 0)"
sleep 3
step "opened rb2410 from the group in the first chart"
readonly first_column_x=$((380 + (ww - 380) / 2 - 160))
click_at $((first_column_x + 52)) 132
step "chose the first column's depth tab"
road_shot watch_16_column_depth
sleep 2
road_shot watch_17_column_depth_later
click_at $((380 + (ww - 380) / 2 - 25)) 110
sleep 2
step "maximised the first chart: its detail panel shows the contract's figures and book"
road_shot watch_18_detail
sleep 2
road_shot watch_19_detail_later
road_quit
echo "PASSED: the watch list road"
