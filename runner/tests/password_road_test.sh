#!/usr/bin/env bash
# A new password with a space at its end: the demo user changes the password on the profile page
# to "newpass1 ", signs out from the avatar's menu and logs in again typing "newpass1 ". The login
# trims what it sends, so the profile page must have stored the trimmed password: the login goes
# through, and the old password is refused.
# Usage: password_road_test.sh BIN_DIR [SHOT_DIR]   (SHOT_DIR keeps the screenshots)
set -uo pipefail

bin="${1:?usage: password_road_test.sh BIN_DIR [SHOT_DIR]}"
shots="${2:-}"
source "$(dirname "$0")/road_lib.sh"
road_needs Xvfb xdotool ffmpeg python3 convert

readonly new_password="newpass1 "
# The profile page, centred: the password's edit glyph and the page's close.
readonly edit_password=(663 495) close_profile=(819 181)
# The password dialog over it, centred: its three fields and its confirm button.
readonly old_field=(620 306) new_field=(620 344) again_field=(620 382) confirm_button=(762 445)

open_user_menu() {
  click_at $((ww - 35)) 55
  sleep 1.2
}

road_start
road_type_account
road_log_in
road_close_tour
road_close_update
sleep 2
geometry || fail "the terminal window went away"

# ---- The profile page from the user menu, its password dialog from the edit glyph.
open_user_menu
click_at $((ww - 100)) 185
step "chose the user menu's profile row"
sleep 1.5
road_shot password_01_profile
click_at "${edit_password[@]}"
step "pressed the password's edit glyph"
sleep 1
road_shot password_02_dialog
road_retype_at "${old_field[@]}" demo1234
road_retype_at "${new_field[@]}" "$new_password"
road_retype_at "${again_field[@]}" "$new_password"
step "typed the old password and the new one twice, with a space at its end"
road_shot password_03_typed
click_at "${confirm_button[@]}"
step "pressed the dialog's confirm"
sleep 2
road_shot password_04_changed
click_at "${close_profile[@]}"
sleep 1

# ---- Sign out; the login page comes.
open_user_menu
click_at $((ww - 90)) 403
step "chose the menu's sign-out"
road_wait_login_size 300 "after the sign-out"
sleep 1
road_shot password_05_login_page

# ---- The old password is refused now: the login page stays.
road_retype_at "${account_field[@]}" 13800000000
road_retype_at "${password_field[@]}" demo1234
click_at "${login_button[@]}"
step "pressed the login button with the old password"
sleep 4
geometry || fail "the terminal window went away"
[ "$ww" -eq 744 ] || fail "the old password still logs in: the change did not reach the service"
road_shot password_06_old_refused

# ---- The new one, typed with its space, logs in.
road_retype_at "${password_field[@]}" "$new_password"
step "typed the new password with its space"
click_at "${login_button[@]}"
step "pressed the login button"
road_wait_home
sleep 2
road_shot password_07_home
road_still_up "after the login with the new password"
road_quit
echo "PASSED: the password road"
