#!/usr/bin/env bash
# Notices and teaching videos as a user meets them, with the real terminal and the sandbox
# under a private X server: the sandbox's notices light the notice button's red dot; opening
# the notice list shows them with their styled text and clears the dot once the gateway
# confirms the read marks; a live notice that the sandbox sends later lights the dot again and
# shows in the list; the video panel lists the sandbox's catalogue, a picked video opens
# the video window (an engine window of its own) that plays the small file the road made for
# the sandbox, and its close button closes it while the terminal stays up; the video opens
# again, is closed as the system closes a window, and opens and plays once more; a clip that
# cannot be decoded says so in the window in words.
# Usage: notices_video_road_test.sh BIN_DIR [SHOT_DIR]
set -uo pipefail

bin="${1:?usage: notices_video_road_test.sh BIN_DIR [SHOT_DIR]}"
shots="${2:-}"
source "$(dirname "$0")/road_lib.sh"
road_needs Xvfb xdotool ffmpeg python3

# A few seconds of test picture for every play address of the sandbox.
ffmpeg -loglevel error -y -f lavfi -i testsrc=duration=20:size=320x240:rate=15 -c:v libvpx \
  -b:v 300k "$work/media.webm" || fail "ffmpeg made no video"
# A live notice every 40 s: the first comes while the road reads the sandbox's own notices or
# after, and the road waits for one after the dot has cleared.
sandbox_extra="--video-file $work/media.webm --live-notices 40"

expect_changed() {
  local permille
  permille="$(changed "$1" "$2" "$3" "$4" "$5" "$6")"
  [ "$permille" -ge "${7:-5}" ] || fail "between $1 and $2 only ${permille}‰ of the area changed"
  echo "step: $1 -> $2 changed ${permille}‰"
}

road_start
road_type_account
road_log_in
road_close_tour
road_close_update
sleep 1
road_shot home
road_still_up "at the home page"

# The notice button (the second of the three right of the top bar) carries the red dot.
geometry
notice_button=($((ww - 133)) 55)
dot_box=($((ww - 133)) 34 16 16)
red="$(road_pixels_near home "${dot_box[@]}" d94c58)"
[ "$red" -ge 10 ] || fail "the notice button shows no red dot ($red red pixels)"
step "the notice button shows the unread notices"

# The sandbox's two notices, and a live one if it came first: each shown is marked read.
list_said() {
  grep -rhoE "notice list: [0-9]+ shown, [0-9]+ marked read" "$work/home" --include='log_*.txt'
}
click_at "${notice_button[@]}"
for _ in $(seq 100); do list_said | grep -q . && break; sleep 0.1; done
first="$(list_said | head -n 1)"
read -r shown marked < <(sed -E 's/.* ([0-9]+) shown, ([0-9]+) marked.*/\1 \2/' <<<"$first")
[ -n "$first" ] && [ "$shown" -ge 2 ] && [ "$marked" -eq "$shown" ] ||
  fail "the notice list did not show the sandbox's notices (\"$first\")"
sleep 3
road_shot notice_list
expect_changed home notice_list $((ww - 360)) 80 360 400 50
step "the notice list shows the notices"

# The read marks come back from the gateway: the dot goes.
xdotool key Escape
click_at $((ww / 2)) $((wh / 2))
sleep 1.5
road_shot after_notices
red="$(road_pixels_near after_notices "${dot_box[@]}" d94c58)"
[ "$red" -lt 5 ] || fail "the red dot stayed after the notices were read ($red red pixels)"
step "the red dot cleared"

# A live notice arrives: the dot comes back, and the list shows it among the others.
relit=""
for i in $(seq 40); do
  road_shot waiting_live
  red="$(road_pixels_near waiting_live "${dot_box[@]}" d94c58)"
  [ "$red" -ge 10 ] && { relit=1; break; }
  sleep 1.5
done
[ -n "$relit" ] || fail "no live notice lit the red dot within a minute"
road_shot live_notice
step "a live notice lit the red dot"
click_at "${notice_button[@]}"
for _ in $(seq 100); do [ "$(list_said | wc -l)" -ge 2 ] && break; sleep 0.1; done
second="$(list_said | sed -n 2p)"
read -r shown2 marked2 < <(sed -E 's/.* ([0-9]+) shown, ([0-9]+) marked.*/\1 \2/' <<<"$second")
[ -n "$second" ] && [ "$shown2" -gt "$shown" ] && [ "$marked2" -ge 1 ] ||
  fail "the live notice is not in the list (\"$first\", then \"$second\")"
sleep 2
road_shot live_list
step "the list shows the live notice ($second)"
xdotool key Escape
click_at $((ww / 2)) $((wh / 2))
sleep 1.5

# The teaching videos from the left toolbar.
click_at 28 358
sleep 2
road_shot videos
expect_changed after_notices videos 56 40 320 500 50
click_at 210 189
sleep 1.5
road_shot category
click_at 210 230
video=""
for _ in $(seq 100); do
  video="$(xdotool search --onlyvisible --name '终端概览' 2>/dev/null | head -n 1)"
  [ -n "$video" ] && break
  sleep 0.2
done
[ -n "$video" ] || fail "no video window came within 20 s"
step "the video window opened"
wait_said 'video: playing "终端概览"' 150
sleep 1
road_shot_of "$video" video_a
sleep 1.5
road_shot_of "$video" video_b
# The test picture counts the seconds at its right.
expect_changed video_a video_b 690 240 100 150 20
step "the video plays"

eval "$(xdotool getwindowgeometry --shell "$video")"
road_move $((X + WIDTH - 12)) $((Y + 12)); xdotool click 1
for _ in $(seq 50); do
  xdotool search --onlyvisible --name '终端概览' 2>/dev/null | grep -q . || break
  sleep 0.2
done
xdotool search --onlyvisible --name '终端概览' 2>/dev/null | grep -q . && fail "the video window stayed"
wait_said "video: stopped"
sleep 1
road_still_up "after the video window closed"
step "the video window closed and the terminal stays up"

# The same video from the list again, up to its picture moving; WHAT names the opening.
plays=1
open_video() {
  click_at 210 230
  video=""
  for _ in $(seq 100); do
    video="$(xdotool search --onlyvisible --name '终端概览' 2>/dev/null | head -n 1)"
    [ -n "$video" ] && break
    sleep 0.2
  done
  [ -n "$video" ] || fail "no video window came within 20 s ($1)"
  plays=$((plays + 1))
  for _ in $(seq 150); do
    [ "$(said_count 'video: playing "终端概览"')" -ge "$plays" ] && break
    sleep 0.1
  done
  [ "$(said_count 'video: playing "终端概览"')" -ge "$plays" ] ||
    fail "the video did not play within 15 s ($1)"
  sleep 1
  road_shot_of "$video" "$2_a"
  sleep 1.5
  road_shot_of "$video" "$2_b"
  expect_changed "$2_a" "$2_b" 690 240 100 150 20
}
open_video "opened again after its close button" video_again
step "a video opens again after the close button"

# Closed as the system closes a window (Alt+F4, the taskbar): the window goes, and the terminal
# takes the next video as a new window instead of one it thinks is still open.
road_wm_close "$video"
for _ in $(seq 50); do
  xdotool search --onlyvisible --name '终端概览' 2>/dev/null | grep -q . || break
  sleep 0.2
done
xdotool search --onlyvisible --name '终端概览' 2>/dev/null | grep -q . &&
  fail "the video window stayed 10 s after the system's close message"
sleep 1
road_still_up "after the system closed the video window"
step "the system closed the video window"
open_video "opened after the system closed its window" video_after_system
step "a video opens and plays after the system closed its window"

eval "$(xdotool getwindowgeometry --shell "$video")"
road_move $((X + WIDTH - 12)) $((Y + 12)); xdotool click 1
for _ in $(seq 50); do
  xdotool search --onlyvisible --name '终端概览' 2>/dev/null | grep -q . || break
  sleep 0.2
done
xdotool search --onlyvisible --name '终端概览' 2>/dev/null | grep -q . &&
  fail "the last video window stayed after its close button"

# A clip this machine cannot decode: the window says in words that it cannot be played, where
# it stood black before.
head -c 200000 /dev/urandom >"$work/media.webm"
click_at 210 230
video=""
for _ in $(seq 100); do
  video="$(xdotool search --onlyvisible --name '终端概览' 2>/dev/null | head -n 1)"
  [ -n "$video" ] && break
  sleep 0.2
done
[ -n "$video" ] || fail "no video window came within 20 s for the clip that cannot be played"
wait_said "video: cannot play" 150
sleep 1
road_shot_of "$video" video_cannot_play
eval "$(xdotool getwindowgeometry --shell "$video")"
# The note's text in the light text colour of either skin, across the middle of the window.
lit=$(($(road_pixels_near video_cannot_play $((WIDTH / 5)) $((HEIGHT * 2 / 5)) $((WIDTH * 3 / 5)) \
  $((HEIGHT / 5)) 9599a6 40) + $(road_pixels_near video_cannot_play $((WIDTH / 5)) \
  $((HEIGHT * 2 / 5)) $((WIDTH * 3 / 5)) $((HEIGHT / 5)) 6c7180 40)))
[ "$lit" -ge 40 ] || fail "the window of a clip that cannot be played shows no words ($lit pixels)"
road_still_up "after a clip that cannot be played"
step "a clip that cannot be played says so in its window"
road_move $((X + WIDTH - 12)) $((Y + 12)); xdotool click 1
for _ in $(seq 50); do
  xdotool search --onlyvisible --name '终端概览' 2>/dev/null | grep -q . || break
  sleep 0.2
done

road_quit
echo "PASSED"
