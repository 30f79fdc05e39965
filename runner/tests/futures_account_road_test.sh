#!/usr/bin/env bash
# The futures account after its login, as a user meets it, with the real terminal and the sandbox
# as separate processes under a private X server: the broker menu shows each broker's icon; the
# dock's account card opens the account page; the account card of the user menu opens the
# account page, which changes the trading password and whose exit logs the account out and
# clears the card; a second login, with the new password and "stay logged in", survives a
# restart of the terminal, which resumes the session by itself; a chart window opened afterwards
# knows the session; a login of the same account elsewhere kicks the terminal's session out and
# the user is told.
# Usage: futures_account_road_test.sh BIN_DIR [SHOT_DIR]
set -uo pipefail

bin="${1:?usage: futures_account_road_test.sh BIN_DIR [SHOT_DIR]}"
shots="${2:-}"
source "$(dirname "$0")/road_lib.sh"
road_needs Xvfb xdotool ffmpeg curl
road_start
road_type_account
road_tick_auto_login
road_log_in
road_close_tour
road_close_update
sleep 2
geometry || fail "the terminal window went away"

# How many lines of the trading log of this run hold the text.
count_logged() { cat "$work"/home/**/*tradeLog* 2>/dev/null | grep -cF "$1"; }
shopt -s globstar
# Waits until the trading log holds the text more than N times.
wait_logged() {
  local more="${2:-0}"
  for _ in $(seq 150); do
    [ "$(count_logged "$1")" -gt "$more" ] && return 0
    sleep 0.1
  done
  fail "the trading log never said \"$1\" (more than $more times)"
}
# The terminal's own log (flushed every 5 s) holds the line, within 15 s.
app_logged() {
  for _ in $(seq 75); do
    grep -rqsF "$1" "$work/home" --include='log_*.txt' && return 0
    sleep 0.2
  done
  return 1
}

# Points of the futures login form and of the user menu's futures card.
readonly futures_item_up=115 broker_box=(326 237) sandbox_broker=(215 308)
readonly futu_account=(326 285) futu_password=(326 333) futu_stay=(85 377) futu_login=(284 423)
readonly avatar_from_right=35 card_info_from_right=237 card_info_y=163

open_login_form() {
  click_at 28 $((wh - futures_item_up))
  step "opened the futures item"
  sleep 2
}

# The broker, the account and the password; the risk notice on the first login.
futures_log_in() {
  local stay="$1" first="$2" password="$3"
  open_login_form
  [ "$first" = first ] && road_shot "form_empty"
  click_at "${broker_box[@]}"
  sleep 1
  if [ "$first" = first ]; then
    road_shot broker_menu
    # Each entry carries its broker's picture: blue for the simulated and the sandbox broker,
    # green for the second one.
    local blue green
    blue=$(($(road_pixels_near broker_menu 100 246 320 130 617af2) -
      $(road_pixels_near form_empty 100 246 320 130 617af2)))
    green=$(($(road_pixels_near broker_menu 100 246 320 130 08a68c) -
      $(road_pixels_near form_empty 100 246 320 130 08a68c)))
    [ "$blue" -gt 40 ] && [ "$green" -gt 20 ] ||
      fail "the broker menu shows no broker icons (blue $blue, green $green)"
    step "the broker menu shows the brokers' icons"
  fi
  click_at "${sandbox_broker[@]}"
  click_at "${futu_account[@]}"
  xdotool key ctrl+a BackSpace
  xdotool type --delay 40 "0815"
  click_at "${futu_password[@]}"
  xdotool key ctrl+a BackSpace
  xdotool type --delay 40 "$password"
  [ "$stay" = stay ] && click_at "${futu_stay[@]}"
  road_shot "form_$first"
  click_at "${futu_login[@]}"
  step "pressed the futures login"
  if [ "$first" = first ]; then
    sleep 2
    local notice_h=$((wh - 60 < 770 ? wh - 60 : 770))
    xdotool mousemove $((wx + ww / 2)) $((wy + wh / 2)) click --repeat 60 --delay 20 5
    sleep 0.5
    click_at $((ww / 2)) $(((wh + notice_h) / 2 - 34))
    step "read the risk notice to its end and confirmed it"
  fi
}

open_card() {
  click_at $((ww - avatar_from_right)) 55
  sleep 1
}

# The card shows the account (or not) in screenshot NAME.
card_shows() {
  local red
  # The logged-in card's red account box.
  red="$(road_pixels_near "$2" $((ww - 480)) 150 280 90 e94847)"
  if [ "$1" = account ]; then
    [ "$red" -gt 2000 ] || fail "the card in $2 does not show the account ($red red pixels)"
  else
    [ "$red" -lt 200 ] || fail "the card in $2 still shows the account ($red red pixels)"
    # The blue picture with the button that starts a login.
    local blue
    blue="$(road_pixels_near "$2" $((ww - 480)) 150 280 90 6b84f3)"
    [ "$blue" -gt 2000 ] || fail "the card in $2 shows no login picture ($blue blue pixels)"
  fi
}

# ---- The first login, its statement, the account page and the logout ----
futures_log_in plain first futu-pass
wait_logged "期货初始化数据获取回调 true"
sleep 1
road_shot statement
click_at $((ww / 2)) $((wh - 90))
wait_logged "投资者结算结果确认 0"
step "the account logged in and its statement was confirmed"
# The dock's account card opens the account information page too.
sleep 2
click_at 391 $((wh - 274))
sleep 1
road_shot dock_card
click_at 300 $((wh - 150))
sleep 1
road_shot dock_account_page
page_orange=$(($(road_pixels_near dock_account_page $((ww / 2 - 200)) $((wh / 2 + 78)) 200 24 fe7241) -
  $(road_pixels_near dock_card $((ww / 2 - 200)) $((wh / 2 + 78)) 200 24 fe7241)))
[ "$page_orange" -gt 1500 ] || fail "the dock's card opened no account page ($page_orange)"
step "the dock's account card opened the account page"
xdotool key Escape
sleep 0.3
click_at $((ww / 2)) 140
sleep 1
open_card
road_shot card_logged_in
card_shows account card_logged_in
click_at $((ww - card_info_from_right)) "$card_info_y"
sleep 1
road_shot account_page
# The page's password row opens the trading password change; the next login needs the new one.
click_at $((ww / 2)) $((wh / 2 + 22))
sleep 1
road_shot password_page
for field in "-110 futu-pass" "-18 futu-pass2" "73 futu-pass2"; do
  read -r dy text <<<"$field"
  click_at $((ww / 2)) $((wh / 2 + dy))
  xdotool type --delay 40 "$text"
done
click_at $((ww / 2)) $((wh / 2 + 139))
sleep 1.5
road_shot password_changed
step "changed the trading password on the account page"
page_exit=($((ww / 2 - 60)) $((wh / 2 + 90)))
click_at "${page_exit[@]}"
wait_logged "期货登出回调 9999 false"
step "the account page logged the account out"
sleep 1
open_card
road_shot card_logged_out
card_shows none card_logged_out
xdotool key Escape
sleep 0.5

# ---- A login to stay logged in, and a restart that resumes it ----
before="$(count_logged "是否登录是")"
futures_log_in stay again futu-pass2
wait_logged "是否登录是" "$before"
step "logged in again to stay logged in"
sleep 2
road_quit
before="$(count_logged "是否登录是")"
road_start_terminal
road_wait_home
road_close_update
wait_logged "是否登录是" "$before"
step "the restarted terminal resumed the futures session by itself"
sleep 2
open_card
road_shot card_resumed
card_shows account card_resumed
xdotool key Escape
sleep 0.5

# ---- A chart window knows the session ----
road_open_chart_window
app_logged "futures session handed over: logged in at broker 9999" ||
  fail "the chart window does not know the futures session"
step "the chart window knows the futures session"
road_shot_of "$chart" chart_window
# Out of the way of the main window's pictures.
road_close_chart_window
sleep 1

# ---- A login of the same account elsewhere kicks the session out ----
http_port="$(sed -E 's/.*--http-port ([0-9]+).*/\1/' <<<"$sandbox_ports")"
curl -sf -X POST --data "0815" "http://127.0.0.1:$http_port/sandbox/futures/login-elsewhere" \
  >/dev/null || fail "the sandbox did not log the account in elsewhere"
wait_logged "期货踢下线回调"
sleep 0.5
road_shot kicked_out
step "the login elsewhere kicked the session out"
open_card
road_shot card_kicked
card_shows none card_kicked
road_still_up "after the kick-out"
echo "ok: the futures account road"
