#!/usr/bin/env bash
# The mini-quote window as a user meets it, with the real executables and the sandbox under a
# private X server: log in to the main window, start the mini-quote process, see it list the
# watch list the main window shared, click a row and see the running main window open that
# instrument; the main process started for it ends at once beside the running one.
# Usage: min_quote_road_test.sh BIN_DIR [SHOT_DIR]   (SHOT_DIR keeps the screenshots and logs)
set -uo pipefail

bin="${1:?usage: min_quote_road_test.sh BIN_DIR [SHOT_DIR]}"
shots="${2:-}"
source "$(dirname "$0")/road_lib.sh"
road_needs Xvfb xdotool ffmpeg python3
# The writable directory both processes share; its logs go with the road's logs.
data="$work/home/data/Quillon"
eval "$(declare -f fail | sed '1s/fail/road_fail/')"
fail() {
  cat "$data"/log/*.txt >"$work/windows.log" 2>/dev/null
  road_fail "$@"
}
# Waits up to $2 seconds for a line matching $1 in the files named by the rest.
wait_line() {
  local pattern="$1" tenths=$(($2 * 10))
  shift 2
  for _ in $(seq "$tenths"); do
    grep -rqs "$pattern" "$@" && return 0
    sleep 0.1
  done
  return 1
}
road_start
road_type_account
road_log_in
road_close_tour
road_close_update

shared="$data/favoriteUser"
for _ in $(seq 200); do
  [ -s "$shared" ] && break
  sleep 0.1
done
[ -s "$shared" ] || fail "the main window wrote no watch list file ($shared)"
first="$(python3 -c 'import json,sys; l=json.load(open(sys.argv[1])); print(l[0] if l else "")' "$shared")"
[ -n "$first" ] || fail "the shared watch list is empty: $(cat "$shared")"
step "the main window shares the watch list, first $first"

env -u QT_QPA_PLATFORM -u QUILLON_SCREENSHOT HOME="$work/home" XDG_DATA_HOME="$work/home/data" \
  XDG_CONFIG_HOME="$work/home/config" XDG_CACHE_HOME="$work/home/cache" \
  QUILLON_CONFIG_OVERRIDE="$override" QUILLON_CREDENTIAL_STORE=file QT_QPA_PLATFORM=xcb \
  "$bin/quillon" -minQuote >"$work/minquote.log" 2>&1 &
mini=$!
road_own "$mini"
mini_window=""
for _ in $(seq 200); do
  ours "$mini" || fail "the mini-quote process ended before its window came"
  mini_window="$(xdotool search --onlyvisible --pid "$mini" 2>/dev/null | head -n 1)"
  [ -n "$mini_window" ] && break
  sleep 0.1
done
[ -n "$mini_window" ] || fail "no mini-quote window within 20 s"

# Docked at the right edge of the screen, 320 wide and one row high.
for _ in $(seq 100); do
  eval "$(xdotool getwindowgeometry --shell "$mini_window" 2>/dev/null)"
  [ "${WIDTH:-0}" -eq 320 ] && [ "${HEIGHT:-0}" -eq 85 ] && break
  sleep 0.1
done
[ "$WIDTH" -eq 320 ] && [ "$HEIGHT" -eq 85 ] || fail "the mini-quote window is ${WIDTH}x${HEIGHT}, not 320x85"
mx=$X my=$Y
[ $((mx + WIDTH)) -eq 1590 ] || fail "the mini-quote window is not docked at the right edge (x $mx)"
step "the mini-quote window stands at the right edge (${mx},${my})"

# Its rows come from the shared file once its catalogue has loaded; they then ask for quotes.
wait_line "mini quote: rows $first" 30 "$data/log" || fail "the mini-quote window never listed $first"
grep -rqs "quote socket state:2" "$data/log" ||
  wait_line "quote socket state:2" 10 "$data/log" ||
  fail "the mini-quote process never got its own quote connection"
# Its own connection carries prices: the first row is quoted, not left at "--".
wait_line "mini quote: quoted $first at [0-9]" 15 "$data/log" ||
  fail "no price reached the mini-quote row of $first"
sleep 1
bounded ffmpeg -loglevel error -y -f x11grab -draw_mouse 0 -video_size 320x85 -i "${DISPLAY}+${mx},${my}" \
  -frames:v 1 "$work/minquote.png" && [ -n "$shots" ] && cp "$work/minquote.png" "$shots/"
step "the mini-quote window lists the watch list and quotes $first live"

# A click on the first row asks the main window to open it.
road_move $((mx + 100)) $((my + 61)); xdotool click 1
step "clicked the row of $first"
wait_line "mini-quote request: open $first" 15 "$data/log" ||
  fail "the main window did not take the request for $first within 15 s"
[ -e "$data/favoriteUserOpera" ] && fail "the request file was left behind"
step "the running main window opened $first"

# The main process the row started for it found the running one and ended.
wait_line "a main window runs already" 10 "$work/minquote.log" ||
  fail "no second main process was started, or it did not end"
count="$(xdotool search --onlyvisible --name '^Quillon$' 2>/dev/null | wc -l)"
[ "$count" -eq 2 ] || fail "$count Quillon windows are mapped, not the main and the mini-quote window"

sleep 2
road_still_up "after the mini-quote request"
ours "$mini" || fail "the mini-quote process ended"

# The header's × (the last of its four buttons, 12 px from the right edge) ends the process: it
# has no tray to stay in.
eval "$(xdotool getwindowgeometry --shell "$mini_window" 2>/dev/null)"
xdotool mousemove --sync $((X + WIDTH - 25)) $((Y + 18)) click 1
for _ in $(seq 100); do
  ours "$mini" || break
  sleep 0.1
done
ours "$mini" && fail "the mini-quote process still runs 10 s after its ×"
step "the mini-quote window's × ended its process"
road_still_up "after the mini-quote window closed"
echo "the mini-quote window listed the shared watch list and the main window opened its row"
