#!/usr/bin/env bash
# Answers that come back after their account signed out, with the real terminal and the sandbox as
# separate processes under a private X server: the demo account logs in and its coins are
# answered; the sandbox then holds every answer of that account, and the ranking page (its own
# row) and the coin centre ask again;
# the account signs out from the avatar's menu and the second account logs in and gets its own
# balance. Only then are the held answers let go: the terminal drops each as the ended account's,
# its balance stays the second account's, and no check-in record of the first is taken.
# Usage: held_replies_road_test.sh BIN_DIR [SHOT_DIR]
set -uo pipefail

bin="${1:?usage: held_replies_road_test.sh BIN_DIR [SHOT_DIR]}"
shots="${2:-}"
source "$(dirname "$0")/road_lib.sh"
road_needs Xvfb xdotool ffmpeg python3 convert curl

readonly first_account=13800000000 second_account=13700001111 second_password=demo5678
# The avatar's menu: its coin button and its ranking row.
readonly menu_coins=(1238 147) menu_ranking=(1190 255)
# The ranking page's third tab, whose rows and own row come over HTTP.
readonly ranking_http_tab=(640 139)
readonly balance_line="coins: balance " dropped_line="a reply for an ended user account is dropped"

# Waits up to COUNT tenths of a second for more than SEEN lines saying TEXT.
wait_said_more() {
  for _ in $(seq "$3"); do
    [ "$(said_count "$2")" -gt "$1" ] && return 0
    sleep 0.1
  done
  fail "the terminal never said \"$2\" again (after step: $road_step)"
}
last_balance() {
  grep -rhsoE "${balance_line}[0-9]+" "$work/home" --include='log_*.txt' | tail -n 1
}
control() {
  curl -sf -m 10 "$@" "http://127.0.0.1:$http_port/sandbox/replies${path_tail:-}"
}
held_now() { path_tail="" control || echo -1; }

road_start
http_port="$(sed -E 's/.*--http-port ([0-9]+).*/\1/' <<<"$sandbox_ports")"
road_type_account
road_log_in
road_close_tour
road_close_update
# The log reaches its file every few seconds.
wait_said "$balance_line" 300
step "the first account's balance came: $(last_balance)"
geometry || fail "the terminal window went away"
road_shot first_home

# ---- From here every answer of the first account waits in the sandbox.
# The terminal gives up on an answer that stalls for half a minute; it drops that one too.
dropped="$(said_count "$dropped_line")"
path_tail=/hold control -X POST --data "$first_account" >/dev/null ||
  fail "the sandbox did not hold the first account's answers"
# Waits until the sandbox holds at least COUNT answers, naming WHAT.
wait_held() {
  for _ in $(seq 150); do
    [ "$(held_now)" -ge "$1" ] && break
    sleep 0.1
  done
  waiting="$(held_now)"
  [ "$waiting" -ge "$1" ] || fail "$2 was not asked ($waiting answers held)"
}
click_at $((ww - 35)) 55
sleep 1.2
click_at "${menu_ranking[@]}"
step "opened the ranking page"
sleep 1
click_at "${ranking_http_tab[@]}"
step "chose the ranking asked over HTTP"
wait_held 1 "the ranking's own row"
sleep 1
road_shot first_ranking
xdotool key Escape
sleep 0.8
asked="$(held_now)"
click_at $((ww - 35)) 55
sleep 1.2
click_at "${menu_coins[@]}"
step "opened the coin centre"
wait_held $((asked + 2)) "the coin centre's balance and check-in"
step "the sandbox holds $waiting answers of the first account"
xdotool key Escape
sleep 0.8

# ---- Sign out from the avatar's menu; the login page comes.
ended="$(said_count "account ended: user")"
click_at $((ww - 35)) 55
sleep 1.2
road_shot user_menu
click_at $((ww - 90)) 403
step "chose the menu's sign-out"
road_wait_login_size 300 "after the sign-out"
wait_said_more "$ended" "account ended: user" 150

# ---- The second account logs in and gets its own balance.
balances="$(said_count "$balance_line")"
road_retype_at "${account_field[@]}" "$second_account"
road_retype_at "${password_field[@]}" "$second_password"
click_at "${login_button[@]}"
step "the second account pressed the login button"
road_wait_home
wait_said_more "$balances" "$balance_line" 300
second_balance="$(last_balance)"
step "the second account's balance came: $second_balance"
sleep 2
geometry || fail "the terminal window went away"
road_shot second_home

# ---- The held answers go.
balances="$(said_count "$balance_line")"
checkins="$(said_count "coins: check-in record")"
released="$(path_tail=/release control --data "")" || fail "the sandbox did not release the answers"
step "the sandbox says: $released"
# Each comes back (or has stalled out by now), and the terminal drops it as the ended account's.
for _ in $(seq 300); do
  [ "$(said_count "$dropped_line")" -ge $((dropped + 3)) ] && break
  sleep 0.1
done
[ "$(said_count "$dropped_line")" -ge $((dropped + 3)) ] ||
  fail "the terminal did not drop the first account's late answers"
step "the terminal dropped the late answers"
# Past the log's next write.
sleep 4
road_shot after_release
[ "$(said_count "$balance_line")" -eq "$balances" ] ||
  fail "a late answer set the balance: $(last_balance), the second account's is $second_balance"
[ "$(said_count "coins: check-in record")" -eq "$checkins" ] ||
  fail "a late answer set the second account's check-in record"
[ "$(held_now)" -eq 0 ] || fail "answers still wait in the sandbox"
road_still_up "after the late answers"
echo "ok: the first account's late answers showed nothing in the second's session"
