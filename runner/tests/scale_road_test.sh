#!/usr/bin/env bash
# The home page at 100 %, 125 % and 150 %, in the day and the dark skin, with the real terminal
# and the sandbox under a private X server: each start has the scale and the skin stored before
# it, logs in, and the window opens 1280 x 720 times the scale (within the screen); the home page
# with four charts, the quote wall and the settings dialog (in English on the day skin) are each
# shown and pictured, and the pictures show each screen come and go: the quote wall covers the
# charts and gives them back, and the settings dialog fills the middle of the window. The
# terminal stays up through all of them.
# Usage: scale_road_test.sh BIN_DIR [SHOT_DIR]   (SHOT_DIR keeps the screenshots taken on the way)
set -uo pipefail

bin="${1:?usage: scale_road_test.sh BIN_DIR [SHOT_DIR]}"
shots="${2:-}"
source "$(dirname "$0")/road_lib.sh"
road_needs Xvfb xdotool ffmpeg convert python3

# A new home with the scale setting N (0 for 100 %, 1 for 125 %, 2 for 150 %), the skin K (0 day, 1 dark),
# the tour seen and four charts.
seed() {
  rm -rf "$work/home"
  road_seed_charts "$work/home/data/Quillon/shared_preferences.json"
  python3 - "$work/home/data/Quillon/shared_preferences.json" "$1" "$2" <<'PY'
import json, sys
path, scale, skin = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
prefs = json.load(open(path))
prefs["globalScale"] = scale
# The day skin's starts are in English, whose names are the longest.
prefs["setting"] = json.dumps({"skin": skin, "showcase": False, "language": 0 if skin == 0 else 1})
json.dump(prefs, open(path, "w"))
PY
}

# A window point given at 100 %, at the run's scale.
at() { python3 -c "import sys; print(round(float(sys.argv[1]) * float(sys.argv[2])))" "$1" "$s"; }

# Shows one screen by clicking X Y (already scaled), pictures it as NAME and checks the terminal.
show() {
  click_at "$1" "$2"
  sleep 1.5
  road_shot "$3"
  road_still_up "after showing $3"
  step "showed $3"
}

# The charts show 15-minute bars, and a bar that opens between two pictures moves every candle of
# the four charts one place: the pictures from the home page to the charts' return are taken
# inside one bar, clear of its end by more than they take on a loaded machine.
inside_one_bar() {
  local left=$((900 - $(date +%s) % 900))
  if [ "$left" -lt 30 ]; then
    step "waiting ${left} s and a few more for the next 15-minute bar to open"
    sleep $((left + 8))
  fi
}

xvfb_only=""
# The per mille of pixels that differ between two pictures inside the home page's content (right
# of the left toolbar, below the top bar, above the status bar).
content_changed() {
  changed "$1" "$2" "$(at 60)" "$(at 80)" $((ww - $(at 60))) $((wh - $(at 120)))
}

for run in "0 1 1.0" "0 0 1.0" "1 1 1.25" "1 0 1.25" "2 1 1.5" "2 0 1.5"; do
  read -r setting skin s <<<"$run"
  name="scale$(at 100)_skin${skin}"
  seed "$setting" "$skin"
  if [ -z "$xvfb_only" ]; then
    road_start
    xvfb_only=yes
  else
    road_start_terminal
    road_wait_login_page
  fi
  road_type_account
  road_log_in
  sleep 2.5
  geometry || fail "the terminal window went away"
  # The update offer the sandbox makes: its close 18 in from the corner of the 372 x 324 panel.
  click_at $((ww / 2 + $(at 168))) $(((wh - $(at 324)) / 2 + $(at 18)))
  sleep 1.5
  geometry || fail "the terminal window went away"
  want_w=$(python3 -c "print(min($screen_w, int(1280 * $s)))")
  want_h=$(python3 -c "print(min($screen_h, int(720 * $s)))")
  [ "$ww" -eq "$want_w" ] && [ "$wh" -eq "$want_h" ] ||
    fail "at ${s} the home page is ${ww}x${wh}, not ${want_w}x${want_h}"
  step "the home page opened ${ww}x${wh} at ${s}"
  inside_one_bar
  road_shot "${name}_home"
  road_still_up "on the home page"
  # The left toolbar's 报价 opens the quote wall and closes it again.
  show "$(at 28)" "$(at 298)" "${name}_quote_wall"
  show "$(at 28)" "$(at 298)" "${name}_charts_again"
  # The charts tick between the pictures, but the wall stands where they were.
  wall=$(content_changed "${name}_home" "${name}_quote_wall")
  back=$(content_changed "${name}_home" "${name}_charts_again")
  [ "$wall" -ge 120 ] || fail "at ${s} the quote wall changed only ${wall}‰ of the charts' place"
  [ "$back" -le $((wall / 2)) ] ||
    fail "at ${s} the charts did not come back after the quote wall (${back}‰ against ${wall}‰)"
  step "the quote wall covered ${wall}‰ of the charts' place; ${back}‰ differ once they are back"
  # The settings from the user menu (its settings row 222 down), in English on the day skin.
  show $((ww - $(at 35))) "$(at 55)" "${name}_user_menu"
  show $((ww - $(at 100))) "$(at 222)" "${name}_settings"
  # The dialog stands in the middle of the window over the charts.
  dialog=$(changed "${name}_charts_again" "${name}_settings" $((ww / 2 - $(at 200))) \
    $((wh / 2 - $(at 150))) "$(at 400)" "$(at 300)")
  [ "$dialog" -ge 500 ] || fail "at ${s} the settings dialog changed only ${dialog}‰ of the middle"
  step "the settings dialog changed ${dialog}‰ of the window's middle"
  # Ended by its pid; a terminal busy saving gets 15 s before it is stopped hard.
  kill "$terminal" 2>/dev/null
  for _ in $(seq 150); do
    alive || break
    sleep 0.1
  done
  alive && kill -KILL "$terminal" 2>/dev/null
  road_reap "$terminal" 5
  echo "step: ended the terminal of ${name}"
done
echo "ok: the scale road"
