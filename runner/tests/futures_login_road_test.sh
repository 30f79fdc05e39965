#!/usr/bin/env bash
# The futures account login as a user meets it, with the real terminal and the sandbox as separate
# processes under a private X server: after the demo login, the futures item of the left toolbar
# opens the broker login form beside its account-opening column (the QR code when the sandbox
# serves one, the sweeping scan line); the brokers are listed simulated first; a login with the sandbox
# broker's account first shows the risk notice, opaque over the form, whose confirm button does
# nothing until the text has been scrolled to its end; a wrong password is refused with its notice; with the right one the login runs
# through the futures gateway to the account list and the books, the day's statement is shown and
# confirmed, and the trading log names the account only by its last digits.
# Usage: futures_login_road_test.sh BIN_DIR [SHOT_DIR]
set -uo pipefail

bin="${1:?usage: futures_login_road_test.sh BIN_DIR [SHOT_DIR]}"
shots="${2:-}"
source "$(dirname "$0")/road_lib.sh"
road_needs Xvfb xdotool ffmpeg
road_start
road_type_account
road_log_in
road_close_tour
road_close_update
sleep 2
geometry || fail "the terminal window went away"

# The trading log of this run holds a line with the text.
logged() { grep -rqsF "$1" "$work/home" --include='*tradeLog*'; }
wait_logged() {
  for _ in $(seq 100); do
    logged "$1" && return 0
    sleep 0.1
  done
  fail "the trading log never said \"$1\""
}

# The futures item stands 115 above the window's bottom in the left toolbar.
click_at 28 $((wh - 115))
step "opened the futures item"
sleep 2
road_shot form
# The account-opening column beside the form: the QR code of "HomeQrcode" in its 144-pixel box,
# the placeholder's flat ground while the sandbox serves no such picture.
qr_box=(556 222 140 140)
qr_url="$(python3 -c '
import json, sys
def find(node):
    if isinstance(node, dict):
        for key, value in node.items():
            if key == "HomeQrcode" and isinstance(value, str): return value
            found = find(value)
            if found: return found
    return ""
print(find(json.load(open(sys.argv[1]))))' "$override")"
if [ -n "$qr_url" ] && curl -sf -o "$work/qr.png" "$qr_url" && [ -s "$work/qr.png" ]; then
  light="$(road_pixels_near form "${qr_box[@]}" FFFFFF 60)"
  dark="$(road_pixels_near form "${qr_box[@]}" 000000 60)"
  [ "$light" -gt 500 ] && [ "$dark" -gt 500 ] ||
    fail "the login form's QR code is not drawn (light $light, dark $dark)"
  step "the account-opening column shows the QR code"
else
  step "the sandbox serves no QR picture: the column keeps its placeholder"
fi
# The scan line moves over its icon: a picture a moment later differs there. A loaded machine
# may paint the animation late, so a few pictures are taken, each its own bounded step.
scan_changed=0
for _ in 1 2 3 4 5 6 7 8; do
  sleep 0.3
  road_shot form_later
  scan_changed="$(python3 -c '
import subprocess, sys
def crop(name, x, y, w, h):
    data = subprocess.run(["convert", name, "ppm:-"], capture_output=True, check=True).stdout
    parts = data.split(maxsplit=4)
    width, body = int(parts[1]), parts[4]
    return b"".join(body[3 * ((y + r) * width + x):3 * ((y + r) * width + x + w)] for r in range(h))
box = (541, 383, 36, 36)
print(1 if crop(sys.argv[1] + "/form.png", *box) != crop(sys.argv[1] + "/form_later.png", *box)
      else 0)' "$work")"
  [ "$scan_changed" = 1 ] && break
done
[ "$scan_changed" = 1 ] || fail "the scan line of the account-opening column stood still over eight pictures"
step "the scan line sweeps over its icon"
# The broker selector; its menu lists the simulated broker, then the sandbox's, then the other.
click_at 326 237
sleep 1
road_shot brokers
click_at 215 308
step "chose the sandbox broker"
click_at 326 285
xdotool type --delay 40 "0815"
click_at 326 333
xdotool type --delay 40 "wrong-pass"
click_at 284 423
step "pressed login with a wrong password"
sleep 2
road_shot notice
# The notice's text lies on its own ground: nothing of the orange login button behind it shows
# through the lines over it (the ground and the text are grey; the button would warm them).
warm="$(convert "$work/notice.png" ppm:- | python3 -c '
import sys
data = sys.stdin.buffer.read()
parts = data.split(maxsplit=4)
w, body = int(parts[1]), parts[4]
px = lambda x, y: body[3 * (y * w + x):3 * (y * w + x) + 3]
print(sum(1 for y in range(400, 446) for x in range(352, 470) if px(x, y)[0] > px(x, y)[1] + 3))')"
[ "$warm" -eq 0 ] || fail "the login button shows through the risk notice's text ($warm pixels)"
step "the risk notice hides the login form behind its text"
# The notice is centred, min(wh - 60, 770) high; its confirm button ends 16 above its bottom.
notice_h=$((wh - 60 < 770 ? wh - 60 : 770))
confirm_y=$(((wh + notice_h) / 2 - 34))
click_at $((ww / 2)) "$confirm_y"
sleep 1
logged "期货登录 " && fail "the unread risk notice let the login go"
step "the grey confirm button did nothing"
xdotool mousemove $((wx + ww / 2)) $((wy + wh / 2)) click --repeat 60 --delay 20 5
sleep 0.5
click_at $((ww / 2)) "$confirm_y"
step "read the notice to its end and confirmed it"
wait_logged "错误码: 3,"
step "the wrong password was refused"
sleep 1
road_shot wrong_password
# The wrong password's notice floats over the window; a click outside it puts it away.
click_at $((ww - 60)) $((wh - 60))
sleep 0.5
# Once confirmed, the notice does not come again.
click_at 326 333
xdotool key ctrl+a BackSpace
xdotool type --delay 40 "futu-pass"
click_at 284 423
step "pressed login with the right password"
wait_logged "期货登录回调"
wait_logged "是否登录是"
wait_logged "期货初始化数据获取回调 true"
step "the account logged in and its books were asked"
sleep 1
road_shot statement
# The statement popup: window height - 100 high, centred; its confirm button ends 20 above it.
click_at $((ww / 2)) $((wh - 90))
wait_logged "投资者结算结果确认 0"
step "confirmed the settlement statement"
road_shot card_after
# Neither the password nor the whole account number is in the trading log.
if grep -rqsE "futu-pass|wrong-pass|[^*]0815" "$work/home" --include='*tradeLog*'; then
  fail "the trading log holds the password or the whole account number"
fi
road_still_up "after the futures login"
echo "ok: the futures login road"
