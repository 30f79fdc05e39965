#!/usr/bin/env bash
# The real terminal and the sandbox as separate processes under a private X server, driven with
# xdotool as a user would: click into the login form, type the demo account, move the focus to
# another window and back with the caret in the password field, log in, and check that the
# terminal is still running with its window mapped 10 seconds after the home page came.
# Usage: desktop_road_test.sh BIN_DIR   (the folder holding quillon and quillon-sandbox)
set -uo pipefail

bin="${1:?usage: desktop_road_test.sh BIN_DIR}"
skip=77
for tool in Xvfb xdotool ffplay; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is missing (scripts/setup installs it)"
    exit $skip
  fi
done

work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*"
  for log in terminal sandbox xvfb; do
    [ -f "$work/$log.log" ] || continue
    echo "----- $log log (last 80 lines) -----"
    tail -n 80 "$work/$log.log"
  done
  exit 1
}

# A display nobody uses.
for n in $(seq 90 140); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
done
[ -n "${display:-}" ] || fail "no free X display"
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY="$display"
for _ in $(seq 100); do
  xdotool getmouselocation >/dev/null 2>&1 && break
  sleep 0.1
done
xdotool getmouselocation >/dev/null 2>&1 || fail "Xvfb did not start on $display"

override="$work/override.json"
"$bin/quillon-sandbox" --override "$override" >"$work/sandbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  [ -s "$override" ] && break
  sleep 0.1
done
[ -s "$override" ] || fail "the sandbox did not write its override file"

# The terminal as scripts/run starts it, with a home of its own and the file credential store.
mkdir -p "$work/home"
env -u QT_QPA_PLATFORM -u QUILLON_SCREENSHOT HOME="$work/home" XDG_DATA_HOME="$work/home/data" \
  XDG_CONFIG_HOME="$work/home/config" XDG_CACHE_HOME="$work/home/cache" \
  QUILLON_CONFIG_OVERRIDE="$override" QUILLON_CREDENTIAL_STORE=file QT_QPA_PLATFORM=xcb \
  "$bin/quillon" >"$work/terminal.log" 2>&1 &
terminal=$!
pids+=($terminal)

alive() { kill -0 "$terminal" 2>/dev/null; }
window=""
for _ in $(seq 200); do
  alive || fail "the terminal ended before its window came"
  window="$(xdotool search --onlyvisible --name '^Quillon$' 2>/dev/null | head -n 1)"
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no terminal window within 20 s"

geometry() {
  eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)" || return 1
  wx=$X wy=$Y ww=$WIDTH wh=$HEIGHT
}
# Waits until the login page has its size: the form is laid out from then on.
for _ in $(seq 100); do
  geometry && [ "$ww" -eq 744 ] && [ "$wh" -eq 502 ] && break
  sleep 0.1
done
geometry || fail "the terminal window has no geometry"
[ "$ww" -eq 744 ] || fail "the login window is ${ww}x${wh}, not 744x502"
sleep 1

# Points of the login form, from the window's top-left corner (the form fills the right half).
click_at() {
  geometry || fail "the terminal window went away"
  xdotool mousemove --sync $((wx + $1)) $((wy + $2)) click 1
  sleep 0.3
}
readonly account_field=(560 160) password_field=(540 204) login_button=(558 258) agree_box=(410 465)

step() {
  echo "step: $*"
  sleep 0.5
  alive || fail "the terminal ended at: $*"
}

click_at "${account_field[@]}"
step "clicked into the account field"
xdotool type --delay 40 "13800000000"
step "typed the account"
click_at "${password_field[@]}"
step "clicked into the password field"
xdotool type --delay 40 "demo1234"
step "typed the password"

# Another window takes the focus, then the terminal gets it back with the caret where it was.
ffplay -hide_banner -loglevel error -f lavfi -i "color=c=gray:s=160x120" -window_title other \
  -x 160 -y 120 -left 1300 -top 700 >/dev/null 2>&1 &
other=$!
pids+=($other)
for _ in $(seq 100); do
  other_window="$(xdotool search --onlyvisible --name '^other$' 2>/dev/null | head -n 1)"
  [ -n "$other_window" ] && break
  sleep 0.1
done
[ -n "${other_window:-}" ] || fail "the other window did not come"
xdotool windowfocus --sync "$other_window" 2>/dev/null || xdotool mousemove 1350 750 click 1
step "moved the focus to another window"
xdotool windowfocus --sync "$window" 2>/dev/null
click_at "${password_field[@]}"
step "moved the focus back into the password field"
kill "$other" 2>/dev/null

click_at "${agree_box[@]}"
step "ticked the agreement"
click_at "${login_button[@]}"
step "pressed the login button"

# The home page takes a larger frame a moment after it is entered.
for _ in $(seq 300); do
  alive || fail "the terminal ended while logging in"
  geometry && [ "$ww" -gt 744 ] && break
  sleep 0.1
done
[ "$ww" -gt 744 ] || fail "the home page did not come within 30 s (window ${ww}x${wh})"
echo "step: the home page came (${ww}x${wh})"

sleep 10
alive || fail "the terminal ended within 10 s of the home page"
xdotool search --onlyvisible --name '^Quillon$' 2>/dev/null | grep -qx "$window" ||
  fail "the terminal's window is no longer mapped"
echo "the terminal is up and its window mapped 10 s after the home page"
