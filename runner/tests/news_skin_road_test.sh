#!/usr/bin/env bash
# The news panel through a skin change, with the real terminal and the sandbox under a private X
# server: a channel other than the first is chosen and its list scrolled down; the day skin
# recolours the panel, and back on the dark skin it shows the same channel at the same place.
# Usage: news_skin_road_test.sh BIN_DIR [SHOT_DIR]
set -uo pipefail

bin="${1:?usage: news_skin_road_test.sh BIN_DIR [SHOT_DIR]}"
shots="${2:-}"
source "$(dirname "$0")/road_lib.sh"
road_needs Xvfb xdotool ffmpeg convert python3

# Scrolls the wheel N steps down (5) or up (4) at a point of the window.
wheel() {
  geometry || fail "the terminal window went away"
  road_move $((wx + $1)) $((wy + $2)); xdotool click --repeat "$3" --delay 40 "$4"
}

# The news panel stands right of the 56-wide toolbar, below the 40-high top bar; the settings
# dialog opens right of it, so the panel's left part stays in sight.
news_item=(28 178)
list_point=(230 420)
third_tab=(165 104)
panel=(62 130 260 540)

road_start
road_type_account
road_log_in
road_close_tour
road_close_update
sleep 1
geometry || fail "the terminal window went away"

click_at "${news_item[@]}"
wait_said "news: tab 1 took 20 items"
sleep 1.5
road_shot first_channel
click_at "${third_tab[@]}"
wait_said "news: tab 3 took"
sleep 1.5
road_shot third_channel
wheel "${list_point[@]}" 6 5
sleep 1.5
road_shot before
# Neither the first channel's list nor the third's top: what a new panel would not show.
for shown in first_channel third_channel; do
  permille="$(changed "$shown" before "${panel[@]}")"
  [ "$permille" -ge 50 ] || fail "the scrolled third channel reads like $shown (${permille}‰)"
done
step "chose the third channel and scrolled its list down"

# The day skin from the settings dialog, then the dark one again.
click_at $((ww - 35)) 55
sleep 1
click_at $((ww - 100)) 222
sleep 1.5
click_at 565 271
sleep 0.8
click_at 565 303
wait_said "settings: skin 0"
sleep 1.5
road_shot day_skin
permille="$(changed before day_skin "${panel[@]}")"
[ "$permille" -ge 100 ] || fail "the day skin did not recolour the news panel (${permille}‰)"
step "the day skin recoloured the news panel (${permille}‰)"
click_at 565 271
sleep 0.8
click_at 565 335
wait_said "settings: skin 1"
sleep 1.5
click_at 990 120
sleep 1.5
road_shot after

# The same channel at the same place: the panel reads as it did before the skins went round.
permille="$(changed before after "${panel[@]}")"
[ "$permille" -le 20 ] ||
  fail "after the skins went round the news panel is not where it was (${permille}‰ changed)"
step "the third channel is where it was after the skins went round (${permille}‰ changed)"
road_still_up "after the skins went round over the news panel"
echo "PASSED"
