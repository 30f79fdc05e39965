#!/usr/bin/env bash
# The settings as a user meets them, with the real terminal and the sandbox under a private X
# server: the dialog opens from the user menu; English and Traditional Chinese reach the open
# screens at once and Simplified Chinese comes back whole; the day skin recolours them; a
# chart-window switch reaches the charts behind the dialog; a shortcut is rebound and used, and a
# key already in use is refused; a sound file becomes the alert sound and its preview is played;
# the screen is recorded from the tools menu's recording bar into a whole file; the first slide
# key asks for the slide counts; the wheel's first turn over a chart asks once what it does and
# then switches the instrument; and a new UI scale is stored, restarts the terminal and shows on
# the home page after the next login. The tools menu's capture row starts the screenshot
# program, and Escape ends it.
# Usage: settings_road_test.sh BIN_DIR [SHOT_DIR]
set -uo pipefail

bin="${1:?usage: settings_road_test.sh BIN_DIR [SHOT_DIR]}"
shots="${2:-}"
source "$(dirname "$0")/road_lib.sh"
road_needs Xvfb xdotool xmodmap ffmpeg ffprobe python3
# The alert sound plays on the sound library's silent output.
export SDL_AUDIODRIVER=dummy
road_start
road_type_account
road_log_in
road_close_tour
road_close_update
sleep 2
geometry || fail "the terminal window went away"
[ "$ww" -eq 1280 ] && [ "$wh" -eq 720 ] || fail "the home page is ${ww}x${wh}, not 1280x720"

# Fails unless at least MIN per mille (default 5) of the rectangle changed.
expect_changed() {
  local permille
  permille="$(changed "$1" "$2" "$3" "$4" "$5" "$6")"
  [ "$permille" -ge "${7:-5}" ] || fail "between $1 and $2 only ${permille}‰ of the area changed"
  echo "step: $1 -> $2 changed ${permille}‰"
}

# ---- The dialog from the user menu.
click_at $((ww - 35)) 55
sleep 1
road_shot user_menu
click_at $((ww - 100)) 222
step "chose the user menu's settings row"
sleep 1.5
road_shot settings
road_shot before_language
# The language field leads with its language's flag, a picture, not the dialog's ground.
language_flag=(458 190 30 28)
expect_flag() {
  local pixels
  pixels="$(road_coloured_pixels "$1" "${language_flag[@]}")"
  [ "$pixels" -ge 150 ] || fail "the language field shows no flag in $1 ($pixels coloured pixels)"
  echo "step: the language field shows its flag in $1 ($pixels coloured pixels)"
}
expect_flag before_language

# ---- English reaches the open screens (the left toolbar and the status bar behind).
click_at 565 204
sleep 0.8
click_at 565 236
wait_said "settings: language 0"
sleep 1.5
road_shot english
expect_changed before_language english 0 90 58 320
expect_flag english
expect_changed before_language english 330 100 100 320
step "English reached the toolbar and the dialog"
# Traditional Chinese writes the toolbar and the dialog in other characters than both.
click_at 565 204
sleep 0.8
click_at 565 300
wait_said "settings: language 2"
sleep 1.5
road_shot traditional
expect_changed english traditional 0 90 58 320
expect_changed before_language traditional 0 90 58 320 2
expect_changed before_language traditional 330 100 100 320 2
expect_flag traditional
step "Traditional Chinese reached the toolbar and the dialog"
# Back to Simplified Chinese.
click_at 565 204
sleep 0.8
click_at 565 268
wait_said "settings: language 1"
sleep 1.5
road_shot simplified_again
permille="$(changed before_language simplified_again 0 90 58 320)"
[ "$permille" -lt 5 ] || fail "Simplified Chinese did not come back whole (${permille}‰ differ)"
step "Simplified Chinese came back"

# ---- The day skin recolours the window at once, then the dark one again.
click_at 565 271
sleep 0.8
click_at 565 303
wait_said "settings: skin 0"
sleep 1.5
road_shot day_skin
expect_changed settings day_skin 0 90 58 320
click_at 565 271
sleep 0.8
click_at 565 335
wait_said "settings: skin 1"
sleep 1.5
step "the skins went round"

# ---- A chart-window switch: the red and green of the bars are swapped in the charts behind.
click_at 990 120
sleep 1
road_shot chart_before
click_at $((ww - 20)) $((wh - 14))
sleep 1.5
click_at 701 531
wait_said "settings: inverColor on"
click_at 990 120
sleep 1
road_shot chart_swapped
expect_changed chart_before chart_swapped 60 120 540 250 20
step "the charts swapped their colours"
click_at $((ww - 20)) $((wh - 14))
sleep 1.5
click_at 701 531
wait_said "settings: inverColor off"

# ---- A shortcut rebound and used: the selected chart's full view moves from Ctrl+0 to Ctrl+F2;
# Ctrl+M, the key of another action, is asked about and refused.
click_at 367 394
sleep 1
road_shot shortcuts
# Typed Chinese can lose a character on a loaded machine ("图表屏" finds nothing), and the page
# may come late: the search is typed again until its one row shows and the list below is empty.
searched=""
for _ in 1 2 3 4; do
  click_at 690 211
  xdotool key ctrl+a BackSpace
  road_type "图表全屏" 100
  for _ in $(seq 10); do
    sleep 0.5
    road_shot shortcut_search
    [ "$(busy shortcut_search 452 240 480 30)" -ge 30 ] &&
      [ "$(busy shortcut_search 452 290 480 350)" -le 5 ] && searched=1 && break
  done
  [ -n "$searched" ] && break
done
[ -n "$searched" ] || fail "the search never left the one row of the chart's full view"
click_at 830 255
sleep 0.5
xdotool keydown ctrl keydown m keyup m keyup ctrl
sleep 0.3
xdotool key Return
wait_said "shortcuts: the key is taken by 添加日期和价格范围"
sleep 1
road_shot shortcut_conflict
click_at 677 386
wait_said "shortcuts: the key was refused"
sleep 0.5
click_at 830 255
sleep 0.5
xdotool keydown ctrl keydown F2 keyup F2 keyup ctrl
sleep 0.3
xdotool key Return
sleep 1
road_shot shortcut_rebound
# Leaving the editor writes the table; Ctrl+F2 then shows the selected chart alone.
click_at 988 120
wait_said "shortcuts: the table was saved"
sleep 1.5
click_at 300 250
sleep 0.5
road_shot grid_before
xdotool keydown ctrl keydown F2 keyup F2 keyup ctrl
sleep 1.5
road_shot chart_alone
expect_changed grid_before chart_alone 640 100 600 560 100
step "the rebound key showed the chart alone"
xdotool keydown ctrl keydown F2 keyup F2 keyup ctrl
sleep 1

# ---- The first slide key asks for the counts once.
xdotool key Left
wait_said "chart: asking for the slide counts"
sleep 1
road_shot slide_question
road_move $((wx + 589)) $((wy + 381)); xdotool click --repeat 3 1
xdotool type --delay 40 "5"
click_at 740 420
wait_said "chart: slide counts 5 and 10"
step "the slide counts were set"


# ---- A sound file of the user's becomes the alert sound, and its preview is played.
python3 - "$work/ding.wav" <<'PY'
import math, struct, sys, wave
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(22050)
    w.writeframes(b"".join(struct.pack("<h", int(8000 * math.sin(i / 10))) for i in range(11025)))
PY
click_at $((ww - 20)) $((wh - 14))
sleep 1.5
click_at 361 277
sleep 1
road_shot audio
click_at 580 452
sleep 1.5
road_shot sound_dialog
xdotool type --delay 20 "$work/ding.wav"
xdotool key Return
wait_said "sound: the alert sound is now $work/ding.wav"
sleep 1
road_shot sound_chosen
click_at 624 452
sleep 1
road_shot sound_panel
click_at 640 312
wait_said "sound: playing the alert sound $work/ding.wav"
sleep 1
road_shot sound_playing
step "the chosen sound was played"

# ---- The screen recorded from the tools menu's bar, a few seconds, into a whole file.
click_at 200 600
sleep 0.5
click_at 988 120
sleep 1

# ---- A tool started from the tools menu: the capture row runs the terminal's own screenshot
# program, built beside it, whose capture window Escape ends.
shot_children() { pgrep -P "$terminal" -x screenshot; }
[ -z "$(shot_children)" ] || fail "a screenshot program ran before the capture row was pressed"
click_at $((ww - 44)) $((wh - 14))
sleep 1
road_shot tools_capture
click_at $((ww - 120)) 451
wait_said "tools: ran 截图"
shot=""
for _ in $(seq 100); do
  shot="$(shot_children | head -n 1)"
  [ -n "$shot" ] && break
  sleep 0.1
done
[ -n "$shot" ] || fail "the capture row started no screenshot program"
tr '\0' ' ' <"/proc/$shot/cmdline" | grep -q -- "--shot" || fail "the screenshot program started without its areas"
shot_window=""
for _ in $(seq 100); do
  shot_window="$(xdotool search --onlyvisible --pid "$shot" 2>/dev/null | head -n 1)"
  [ -n "$shot_window" ] && break
  sleep 0.1
done
[ -n "$shot_window" ] || fail "the screenshot program showed no window"
sleep 1
road_shot capture_running
step "the capture row ran the screenshot program (pid $shot) with its window"
# No window manager hands out the keys here: the capture window is given them, and the terminal
# gets them back after it, so the recording's save dialog below takes the typed path.
xdotool windowfocus "$shot_window" 2>/dev/null || click_at 640 360
sleep 0.3
xdotool key Escape
for _ in $(seq 50); do
  kill -0 "$shot" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$shot" 2>/dev/null; then
  # An area chosen meanwhile takes the first Escape; the second ends the program.
  xdotool key Escape
  for _ in $(seq 50); do
    kill -0 "$shot" 2>/dev/null || break
    sleep 0.1
  done
fi
kill -0 "$shot" 2>/dev/null && fail "Escape did not end the screenshot program"
xdotool windowfocus "$window" 2>/dev/null
sleep 1
step "Escape ended the screenshot program"
click_at $((ww - 44)) $((wh - 14))
sleep 1
road_shot tools
click_at $((ww - 120)) 483
sleep 1
road_shot recording_bar
# The bar stands at the bottom centre: its start button 20 in from its left end.
play=($((ww / 2 - 95 + 20)) $((wh - 22)))
click_at "${play[@]}"
wait_said "recording: started into"
sleep 4
road_shot recording
click_at "${play[@]}"
wait_said "recording: stopped after"
sleep 1.5
road_shot recording_save
xdotool key ctrl+a
xdotool type --delay 20 "$work/rec.mp4"
xdotool key Return
wait_said "recording: saved $work/rec.mp4"
duration="$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$work/rec.mp4")"
python3 -c "import sys; sys.exit(0 if float('$duration' or 0) >= 2 else 1)" ||
  fail "the saved recording lasts ${duration:-nothing} s"
[ -e "$work/home/data/cap.mp4" ] && fail "the temporary recording stayed"
step "the recording was saved whole (${duration} s)"
road_shot recorded
# The bar's close button.
click_at $((ww / 2 + 95 - 19)) $((wh - 22))

# ---- The wheel's first turn over a chart asks what it does; the answer holds from then on.
road_move $((wx + 300)) $((wy + 250)); xdotool click 5
wait_said "chart: asking what the wheel does"
sleep 1
road_shot wheel_question
click_at 724 371
click_at 761 434
wait_said "chart: the wheel mode is now 1"
road_move $((wx + 300)) $((wy + 250))
sleep 1
road_shot wheel_before
xdotool click 5
sleep 1.5
road_shot wheel_after
[ "$(said_count "chart: asking what the wheel does")" -eq 1 ] || fail "the wheel's question came again"
# The bars stay as they were: the wheel no longer zooms them; it selects the next instrument,
# whose tab takes the orange frame.
permille="$(changed wheel_before wheel_after 60 120 540 250)"
[ "$permille" -lt 30 ] || fail "the wheel still zoomed the chart (${permille}‰ changed)"
wait_said "chart: the wheel selects tab"
expect_changed wheel_before wheel_after 100 25 600 60 2
step "the wheel switched the instrument instead of zooming, and did not ask again"


# ---- A new UI scale restarts the terminal, which comes back 1.25 times as large.
click_at $((ww - 20)) $((wh - 14))
sleep 1.5
click_at 817 271
sleep 0.8
click_at 817 335
sleep 1
road_shot scale_question
click_at 764 386
wait_said "settings: global scale 1, restarting"
old=$terminal
for _ in $(seq 100); do
  ours "$old" || break
  sleep 0.1
done
ours "$old" && fail "the terminal did not end for its restart"
echo "step: the terminal ended for its restart"
window=""
for _ in $(seq 200); do
  window="$(xdotool search --onlyvisible --name '^Quillon$' 2>/dev/null | head -n 1)"
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no terminal came back after the restart"
terminal="$(xdotool getwindowpid "$window")"
road_own "$terminal"
sleep 2
geometry || fail "the restarted terminal has no window"
road_shot restarted
tr '\0' ' ' <"/proc/$terminal/cmdline" | grep -q -- "-force" || fail "the terminal came back without -force"
grep -rqsE 'globalScale[\\"]*:1' "$work/home" || fail "the scale was not stored"
step "the terminal restarted with the new scale stored"
# The login page is laid out at 100 % on every system; the home page after it takes the scale.
road_wait_login_page
for field in account_field password_field; do
  declare -n point=$field
  click_at "${point[@]}"
  xdotool key ctrl+a BackSpace
  [ "$field" = account_field ] && xdotool type --delay 40 "13800000000"
  [ "$field" = password_field ] && xdotool type --delay 40 "demo1234"
done
road_shot relogin
click_at "${login_button[@]}"
road_wait_home
sleep 3
road_shot home_scaled
wait_said "startup: UI scale 1.25"
# The left toolbar, 56 wide at 100 %, is 70 wide at 125 % (read on a row between its items).
toolbar_edge() {
  python3 - "$work/$1.png" "$2" <<'PY'
import subprocess, sys
data = subprocess.run(["convert", sys.argv[1], "ppm:-"], capture_output=True, check=True).stdout
parts = data.split(maxsplit=4)
w, y, body = int(parts[1]), int(sys.argv[2]), parts[4]
px = lambda x: body[3 * (y * w + x):3 * (y * w + x) + 3]
print(next((x for x in range(3, 400) if sum(abs(a - b) for a, b in zip(px(x), px(2))) > 12), 0))
PY
}
before_edge="$(toolbar_edge user_menu 520)"
after_edge="$(toolbar_edge home_scaled 520)"
[ "$before_edge" -eq 56 ] && [ "$after_edge" -eq 70 ] ||
  fail "the left toolbar is ${after_edge} wide after the restart (${before_edge} before), not 70"
step "the home page came back at 125 % (toolbar ${before_edge} -> ${after_edge})"
road_still_up "after the restart"
echo "ok: the settings road"
