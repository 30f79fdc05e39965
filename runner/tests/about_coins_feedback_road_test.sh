#!/usr/bin/env bash
# The about page, the custom colours, the reward coins and the feedback as a user meets them,
# with the real terminal and the sandbox under a private X server: the about page finds the
# sandbox's newer version; its password switches to the test environment, which the next start
# uses; a rise colour of the user's own recolours the candles and the watch list; a check-in
# adds coins once; the coin records page to their end; the chart's alert list and the feedback
# form stand solid over the charts they cover; a feedback with a picture is sent from the side
# panel. After a restart the colour holds, the coin centre shows today checked in and
# the feedback's answer, given by the sandbox, shows as unread in its thread list; the about
# page switches back, and the start after that uses the production environment again.
# Usage: about_coins_feedback_road_test.sh BIN_DIR [SHOT_DIR]
set -uo pipefail

bin="${1:?usage: about_coins_feedback_road_test.sh BIN_DIR [SHOT_DIR]}"
shots="${2:-}"
source "$(dirname "$0")/road_lib.sh"
road_needs Xvfb xdotool ffmpeg convert python3

expect_changed() {
  local permille
  permille="$(changed "$1" "$2" "$3" "$4" "$5" "$6")"
  [ "$permille" -ge "${7:-5}" ] || fail "between $1 and $2 only ${permille}‰ of the area changed"
  echo "step: $1 -> $2 changed ${permille}‰"
}

# The user menu's rows and the coin button, from the avatar at the top right.
open_menu() {
  click_at $((ww - 35)) 55
  sleep 1.2
}
readonly menu_feedback=(1190 329) menu_about=(1190 366) menu_coins=(1238 147)
# The about page, centred: its logo and its version-check link.
readonly about_logo=(640 195) about_check=(691 242)
# The password pop-up over it: its field and its confirm button; the close of the notice after.
readonly debug_field=(640 353) debug_ok=(708 428) notice_close=(390 645)
# The coin centre, centred: its records link and its records list.
readonly coin_detail=(513 166)
readonly history_list=(640 520)
# The feedback form: its first type, its text, its contact field and its submit button.
readonly feedback_type=(962 192) feedback_text=(1100 330) feedback_contact=(1100 551)
readonly feedback_submit=(1100 614) feedback_picture=(954 467)
readonly feedback_history=(1042 108) feedback_close=(1258 107)
# Inside the feedback form's empty text box and the empty alert list, both over a chart: their own
# grounds only, with nothing of the chart under them.
readonly feedback_box=(940 290 320 135) feedback_box_ground=1c2538
readonly alert_button=(1103 55) alert_close=(1258 107)
readonly alert_list=(940 170 320 450) panel_ground=19212e
# The chart menu's colour row, the top of the colour wheel (a blue hue) and the panel's close.
readonly chart_point=(300 250) menu_colors=(375 571) wheel_top=(640 266) colors_close=(783 180)
# Where rising candles and rising watch-list rows stand.
readonly candle_box=(60 140 600 240) watch_box=(60 190 320 230)

restart() {
  road_quit
  road_start_terminal
  road_wait_home
  sleep 3
  geometry || fail "the terminal window went away"
}

# Fails unless the box X Y W H of shot NAME is all of the colour RRGGBB (one pixel in 200 may
# differ): a side panel that is solid over the chart under it.
expect_solid() {
  local name=$1 colour=$6 all=$(($4 * $5)) ground
  ground="$(road_pixels_near "$name" "$2" "$3" "$4" "$5" "$colour" 4)"
  [ "$ground" -ge $((all - all / 200)) ] ||
    fail "$name: the chart shows through, only $ground of $all pixels are the ground #$colour"
  echo "step: $name is solid over the chart ($ground of $all pixels #$colour)"
}

# Waits until the logs hold TEXT more often than N times.
wait_said_more() {
  for _ in $(seq 150); do
    [ "$(said_count "$2")" -gt "$1" ] && return 0
    sleep 0.2
  done
  fail "the terminal never said \"$2\" again"
}

# Fails unless shot NAME shows the rise colour on the candles and, with the watch list open, on
# its rising rows.
expect_rise_colour() {
  local candles rows
  road_shot "$1_chart"
  candles="$(road_pixels_near "$1_chart" "${candle_box[@]}" "$rise")"
  [ "$candles" -gt 150 ] || fail "$1: the candles show the rise colour #$rise on only $candles pixels"
  click_at 28 118
  sleep 2
  road_shot "$1_watch"
  rows="$(road_pixels_near "$1_watch" "${watch_box[@]}" "$rise")"
  [ "$rows" -gt 40 ] || fail "$1: the watch list shows the rise colour #$rise on only $rows pixels"
  click_at 28 118
  sleep 1
  echo "step: $1: the rise colour #$rise on $candles candle and $rows watch-list pixels"
}

# The about page's logo, double tapped, asks for the password that flips the environment.
switch_environment() {
  open_menu
  click_at "${menu_about[@]}"
  sleep 1.5
  geometry
  road_move $((wx + about_logo[0])) $((wy + about_logo[1])); xdotool click --repeat 2 --delay 80 1
  sleep 1.2
  road_shot "$1"
  click_at "${debug_field[@]}"
  xdotool type --delay 60 "mvw582"
  click_at "${debug_ok[@]}"
}

road_start
road_type_account
road_tick_auto_login
road_log_in
road_close_tour
road_close_update
sleep 2
geometry || fail "the terminal window went away"
wait_said "services: the production environment"

# ---- A rise colour of the user's own, from the top of the wheel, on the candles and the quotes.
road_move $((wx + chart_point[0])) $((wy + chart_point[1])); xdotool click 3
sleep 1.5
click_at "${menu_colors[@]}"
sleep 1.5
click_at "${wheel_top[@]}"
wait_said "colours: KLineRed #ff"
rise="$(grep -rhsoE 'colours: KLineRed #ff[0-9a-f]{6}' "$work/home" --include='log_*.txt' | tail -n 1)"
rise="${rise##*#ff}"
road_shot colors_panel
click_at "${colors_close[@]}"
sleep 1
expect_rise_colour colors

# ---- The chart's alert list stands solid over the chart it covers.
click_at "${alert_button[@]}"
sleep 2
road_shot alert_list
expect_solid alert_list "${alert_list[@]}" "$panel_ground"
click_at "${alert_close[@]}"
sleep 1

# ---- The about page checks the sandbox for a newer version.
open_menu
click_at "${menu_about[@]}"
wait_said "about: version 3034 is offered"
sleep 1
road_shot about
click_at "${about_check[@]}"
sleep 1.5
road_shot about_update
expect_changed about about_update 400 200 480 300
# The update dialog's own close button, as at the start.
click_at $((ww / 2 + 186 - 18)) $(((wh - 324) / 2 + 18))
sleep 1
# ---- The logo's double tap asks for the password; the right one switches to the test side.
geometry
road_move $((wx + about_logo[0])) $((wy + about_logo[1])); xdotool click --repeat 2 --delay 80 1
sleep 1.2
road_shot password
click_at "${debug_field[@]}"
xdotool type --delay 60 "mvw582"
click_at "${debug_ok[@]}"
wait_said "about: the next start uses the test environment"
step "switched to the test environment"
xdotool key Escape
sleep 0.8
# Its notice at the bottom left, closed with its own button: while it shows, the user menu goes
# again as soon as it opens.
click_at "${notice_close[@]}"
sleep 1

# ---- A check-in adds coins once.
open_menu
click_at "${menu_coins[@]}"
wait_said "coins: check-in record, today checked in"
sleep 1.5
road_shot coin_home
first_balance="$(grep -rhsoE 'coins: balance [0-9]+' "$work/home" --include='log_*.txt' | tail -n 1)"
# ---- The records page to their end.
click_at "${coin_detail[@]}"
wait_said "coins: records tab 0 page 1"
sleep 1
road_shot coin_history
road_move $((wx + history_list[0])) $((wy + history_list[1]))
for _ in $(seq 30); do
  said ", complete" && break
  xdotool click 5
  sleep 0.4
done
wait_said ", complete" 50
road_shot coin_history_end
xdotool key Escape
sleep 0.8
xdotool key Escape
sleep 0.8
# A second opening checks nobody in again.
opened="$(said_count 'coins: check-in record, today open')"
open_menu
click_at "${menu_coins[@]}"
sleep 3
[ "$(said_count 'coins: check-in record, today open')" -eq "$opened" ] || fail "a second check-in was asked for"
last_balance="$(grep -rhsoE 'coins: balance [0-9]+' "$work/home" --include='log_*.txt' | tail -n 1)"
[ "${last_balance##* }" -gt "${first_balance##* }" ] || fail "no coins came: $first_balance, then $last_balance"
xdotool key Escape
sleep 0.8
step "the check-in counted once ($first_balance, then $last_balance)"

# ---- A feedback with a picture.
open_menu
road_shot menu
click_at "${menu_feedback[@]}"
sleep 1.5
road_shot feedback_form
expect_solid feedback_form "${feedback_box[@]}" "$feedback_box_ground"
click_at "${feedback_type[@]}"
click_at "${feedback_text[@]}"
xdotool type --delay 40 "the chart froze"
click_at "${feedback_contact[@]}"
xdotool type --delay 40 "road@quillon.example"
# The picture through the file dialog: its name field takes the path.
ffmpeg -loglevel error -y -f lavfi -i "color=c=orange:s=64x48" -frames:v 1 "$work/screen.png"
click_at "${feedback_picture[@]}"
sleep 2
road_shot feedback_dialog
xdotool type --delay 30 "$work/screen.png"
xdotool key Return
sleep 2
road_shot feedback_filled
expect_changed feedback_form feedback_filled 934 447 40 40 200
click_at "${feedback_submit[@]}"
wait_said "feedback: a new feedback was taken with its picture" 100
step "the feedback was sent with its picture"
sleep 1
xdotool key Escape
sleep 0.8

# ---- The next start uses the test environment, and the answered feedback shows as unread.
checked="$(said_count 'coins: check-in record, today checked in')"
opened="$(said_count 'coins: check-in record, today open')"
restart
wait_said "services: the test environment"
wait_said "feedback: unread 1" 100
step "the next start used the test environment and saw the answer"
# Which offers its update again.
road_close_update
road_shot restarted
expect_rise_colour restarted
# The coin centre of the new start knows today's check-in.
open_menu
click_at "${menu_coins[@]}"
wait_said_more "$checked" 'coins: check-in record, today checked in'
sleep 1.5
road_shot coin_restarted
[ "$(said_count 'coins: check-in record, today open')" -eq "$opened" ] ||
  fail "after the restart the coin centre took today as not checked in"
xdotool key Escape
sleep 0.8
step "after the restart the coin centre shows today checked in"
# The avatar carries the unread dot, and the answered thread its orange mark in the list.
open_menu
click_at "${menu_feedback[@]}"
sleep 2
road_shot feedback_unread
[ "$(road_pixels_near feedback_unread 1240 28 30 24 d94c58)" -gt 20 ] ||
  fail "the avatar shows no unread dot"
click_at "${feedback_history[@]}"
sleep 2
road_shot feedback_threads
[ "$(road_pixels_near feedback_threads 1100 130 180 60 fe7241)" -gt 20 ] ||
  fail "the answered thread shows no unread mark"
step "the answered feedback shows its unread mark"
click_at "${feedback_close[@]}"
sleep 1

# ---- Back to the production environment, which the start after the next uses.
production="$(said_count 'services: the production environment')"
switch_environment password_back
wait_said "about: the next start uses the production environment"
xdotool key Escape
sleep 0.8
restart
wait_said_more "$production" "services: the production environment"
step "switched back: the next start used the production environment"
road_close_update
road_shot production_again

road_quit
