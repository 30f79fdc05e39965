#!/usr/bin/env bash
# Drawings outlive an outage, with the real terminal and the sandbox as separate processes under
# a private X server: draw three horizontal lines on the first chart, let the sandbox go away,
# delete all drawings and draw one more line, bring the sandbox back on the same ports. After a
# restart only the one line is on the chart: from the terminal's own file, and from the
# sandbox's copy once the local files are gone.
# Usage: drawing_road_test.sh BIN_DIR [SHOT_DIR]   (SHOT_DIR keeps the screenshots)
set -uo pipefail

bin="${1:?usage: drawing_road_test.sh BIN_DIR [SHOT_DIR]}"
shots="${2:-}"
source "$(dirname "$0")/road_lib.sh"
road_needs Xvfb xdotool ffmpeg convert python3
road_start
road_type_account
road_tick_auto_login
road_log_in
road_close_tour
road_close_update
sleep 2
geometry || fail "the terminal window went away"


# The first chart's drawing-tool picker: its horizontal-line tool and its delete-all.
readonly picker_button=(572 110) horizontal_line=(644 185) delete_all=(818 144)
readonly idle_point=(300 372)

# How many horizontal lines the first chart shows: rows of its middle that are mostly the default
# line colour.
lines_on_chart() {
  road_shot "$1"
  convert "$work/$1.png" ppm:- | python3 -c '
import sys
data = sys.stdin.buffer.read()
parts = data.split(maxsplit=4)
w = int(parts[1]); body = parts[4]
line = (0x78, 0x35, 0x2f)
rows = []
for y in range(125, 365):
    row = body[3 * (y * w + 250):3 * (y * w + 440)]
    hits = sum(1 for i in range(0, len(row), 3) if all(abs(row[i + k] - line[k]) < 24 for k in range(3)))
    rows.append(hits > 120)
print(sum(1 for i, on in enumerate(rows) if on and (i == 0 or not rows[i - 1])))'
}

draw_line_at() {
  click_at "${picker_button[@]}"
  sleep 0.8
  click_at "${horizontal_line[@]}"
  sleep 0.5
  click_at 300 "$1"
  sleep 0.8
  # Away from the line, so it is drawn unselected.
  click_at "${idle_point[@]}"
  sleep 0.5
}

terminal_log() { find "$work/home" -path '*/log/log_*.txt' -exec cat {} + 2>/dev/null; }
# The sum of the counts of the drawing uploads the terminal has logged.
uploaded() {
  terminal_log | sed -nE 's/.*drawing-upload .* count:([0-9]+).*/\1/p' | awk '{s += $1} END {print s + 0}'
}

for y in 200 240 280; do draw_line_at $y; done
count="$(lines_on_chart three)"
[ "$count" -eq 3 ] || fail "the chart shows $count lines after drawing three"
step "drew three lines"
for _ in $(seq 80); do
  [ "$(uploaded)" -ge 3 ] && break
  sleep 1
done
[ "$(uploaded)" -ge 3 ] || fail "the three lines were not uploaded within 80 s"
step "the three lines reached the sandbox"

road_sandbox_away
step "the sandbox went away"

click_at "${picker_button[@]}"
sleep 0.8
click_at "${delete_all[@]}"
sleep 0.8
xdotool key Escape
sleep 0.5
count="$(lines_on_chart deleted)"
[ "$count" -eq 0 ] || fail "the chart shows $count lines after delete-all"
step "deleted all drawings while the sandbox was away"
draw_line_at 250
count="$(lines_on_chart one)"
[ "$count" -eq 1 ] || fail "the chart shows $count lines after drawing one more"
step "drew one more line while the sandbox was away"
before="$(uploaded)"
# At least one try of the delete-all fails while the sandbox is away.
sleep 35

road_sandbox_back
step "the sandbox came back on the same ports"
for _ in $(seq 100); do
  [ "$(uploaded)" -gt "$before" ] && break
  sleep 1
done
[ "$(uploaded)" -gt "$before" ] || fail "the new line was not uploaded within 100 s of the sandbox's return"
terminal_log | grep -q "requestDrawingToolDelete .* id:0" ||
  fail "the terminal never sent the delete-all"
step "the delete-all and the new line reached the sandbox"
sleep 3

start_again() {
  road_start_terminal
  road_wait_home
  road_close_update
  sleep 4
}

road_quit
start_again
count="$(lines_on_chart restarted)"
[ "$count" -eq 1 ] || fail "after a restart the chart shows $count lines, not the one drawn last"
step "after a restart the terminal shows only the last line"

# Without its own files the terminal takes the sandbox's copy.
road_quit
find "$work/home/data" -path '*/drawing/*' -type f >"$work/drawing_files"
grep -q . "$work/drawing_files" || fail "the terminal kept no drawing file"
xargs -r rm -f <"$work/drawing_files"
echo "step: removed the terminal's drawing files"
start_again
count="$(lines_on_chart from_sandbox)"
[ "$count" -eq 1 ] || fail "from the sandbox's copy the chart shows $count lines, not the one drawn last"
road_still_up "after the sandbox's copy was loaded"
echo "only the line drawn after the delete-all is kept, by the terminal and by the sandbox"
