#!/usr/bin/env bash
# The news flash, the opening advert and the chart news as a user meets them, with the real
# terminal and the sandbox under a private X server: the login page shows the advert service's
# opening advert; the news panel opens from the left toolbar on its channel tabs, shows a
# text's picture and opens it in the photo browser, pages back
# through the history as the list is scrolled, takes the live items the gateway pushes and loads
# another tab when it is chosen; a single chart of a futures contract shows that contract's news
# under it and pages on to the end of them.
# Usage: news_road_test.sh BIN_DIR [SHOT_DIR]
set -uo pipefail

bin="${1:?usage: news_road_test.sh BIN_DIR [SHOT_DIR]}"
shots="${2:-}"
source "$(dirname "$0")/road_lib.sh"
road_needs Xvfb xdotool ffmpeg convert python3

expect_changed() {
  local permille
  permille="$(changed "$1" "$2" "$3" "$4" "$5" "$6")"
  [ "$permille" -ge "${7:-5}" ] || fail "between $1 and $2 only ${permille}‰ of the area changed"
  echo "step: $1 -> $2 changed ${permille}‰"
}
# Scrolls the wheel N steps down (5) or up (4) at a point of the window.
wheel() {
  geometry || fail "the terminal window went away"
  road_move $((wx + $1)) $((wy + $2)); xdotool click --repeat "$3" --delay 40 "$4"
}

# The news panel stands right of the 56-wide toolbar, below the 40-high top bar.
news_item=(28 178)
list_point=(230 420)
third_tab=(165 104)
layout_chooser=(90 55) one_chart=(116 138) chart_point=(500 300)

road_start
# The opening advert: the sandbox's orange picture on the login page's left half.
wait_said "login: the opening advert shows" 150
sleep 1
road_shot login
orange="$(road_pixels_near login 0 0 "$ww" "$wh" fe8541)"
[ "$orange" -ge 20000 ] || fail "the login page shows no opening advert ($orange orange pixels)"
step "the login page shows the opening advert ($orange orange pixels)"

road_type_account
road_log_in
road_close_tour
road_close_update
sleep 1
road_shot home

click_at "${news_item[@]}"
wait_said "news: tab 1 took 20 items"
sleep 1.5
road_shot news
expect_changed home news 60 60 340 700 200
step "opened the news panel on its channel tabs with the newest page"

# A text's picture (the sandbox's purple one) shows in its cell and opens in the photo browser.
purple=7b2fa8
found=""
for _ in $(seq 8); do
  road_shot news_pictures
  found="$(road_find_colour news_pictures 60 130 400 690 "$purple" 40 2000)" && break
  wheel "${list_point[@]}" 1 5
  sleep 0.5
done
[ -n "$found" ] || fail "no text's picture showed in the news list"
read -r px py count <<<"$found"
step "a text's picture shows in its cell ($count purple pixels at $px,$py)"
click_at "$px" "$py"
wait_said "news: a picture opens in the photo browser" 50
seen=""
for _ in $(seq 10); do
  sleep 0.5
  road_shot photo_browser
  seen="$(road_find_colour photo_browser 0 0 "$ww" "$wh" "$purple" 40 20000)" && break
done
[ -n "$seen" ] || fail "the photo browser does not show the picture"
dark="$(road_pixels_near photo_browser 0 0 "$ww" "$wh" 000000 12)"
[ "$dark" -ge 100000 ] || fail "the photo browser's ground is missing ($dark dark pixels)"
step "the picture opened in the photo browser (${seen##* } purple, $dark dark pixels)"
click_at $((ww / 2)) $((wh / 2))
sleep 1
wheel "${list_point[@]}" 20 4
sleep 0.5

# Scrolling to the end of the list pages back through the history.
pages=$(said_count "news: tab 1 took 20 items")
for _ in $(seq 6); do
  wheel "${list_point[@]}" 40 5
  sleep 1
  [ "$(said_count "news: tab 1 took 20 items")" -ge $((pages + 2)) ] && break
done
[ "$(said_count "news: tab 1 took 20 items")" -ge $((pages + 2)) ] ||
  fail "scrolling did not page back through the history"
road_shot paged
expect_changed news paged 60 110 340 600 100
step "paged back twice through the history"

# The gateway's live items reach the loaded tab; the list's top shows them.
live_before=$(said_count "news: live item live")
for _ in $(seq 200); do
  [ "$(said_count "news: live item live")" -gt "$live_before" ] && break
  sleep 0.1
done
[ "$(said_count "news: live item live")" -gt "$live_before" ] || fail "no live item came"
said "reached 1 tab(s)" || fail "the live item reached no tab"
wheel "${list_point[@]}" 200 4
sleep 1
road_shot live_top
grep -rhsF "news: live item live" "$work/home" --include='log_*.txt' | tail -n 1
step "a live item reached the loaded tab"

# Another tab loads its own page when it is chosen.
click_at "${third_tab[@]}"
wait_said "news: tab 3 took"
sleep 1
road_shot third_tab
expect_changed live_top third_tab 60 110 340 500 50
step "the third tab loaded its own page"
click_at "${news_item[@]}"
sleep 1

# One chart, on a futures contract: its news strip shows the contract's news.
click_at "${layout_chooser[@]}"
sleep 1
click_at "${one_chart[@]}"
sleep 2
click_at "${chart_point[@]}"
xdotool type --delay 100 "rb888"
sleep 1.5
xdotool key Return
wait_said "chart news: rb888.SHF took 15 items" 150
sleep 1.5
road_shot chart_news
geometry
expect_changed home chart_news 60 $((wh - 260)) 900 180 50
step "the single chart of rb888 shows its news"
# The strip pages on as its list is scrolled to the end.
wheel 700 $((wh - 100)) 30 5
wait_said "chart news: rb888.SHF took" 100
for _ in $(seq 4); do
  wheel 700 $((wh - 100)) 30 5
  sleep 1
  said "chart news: rb888.SHF took 0 items" && break
done
said "chart news: rb888.SHF took 0 items" || fail "the chart news did not page to its end"
road_shot chart_news_end
step "the chart news paged to its end"
road_still_up "after the news, the advert and the chart news"
echo "PASSED"
