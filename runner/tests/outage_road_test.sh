#!/usr/bin/env bash
# A gateway outage as a trader lives it, with the real terminal and the sandbox as separate
# processes under a private X server: log in with the demo account to four charts carrying VOL,
# MACD and RSI, stop the sandbox for 90 s, type a code and open it meanwhile, then start the
# sandbox again on the same ports. The terminal stays up, the status bar's server indicator turns
# red during the outage and green after the reconnect, and every chart draws live bars again.
# Usage: outage_road_test.sh BIN_DIR [SHOT_DIR] [OUTAGE_SECONDS]
set -uo pipefail

bin="${1:?usage: outage_road_test.sh BIN_DIR [SHOT_DIR] [OUTAGE_SECONDS]}"
shots="${2:-}"
outage="${3:-90}"
source "$(dirname "$0")/road_lib.sh"
road_needs Xvfb xdotool ffmpeg convert python3

# "GREEN RED": pixels of the indicator's two colours in the right end of the status bar (right of
# the ticker, whose prices use the same colours).
indicator_of() {
  convert "$work/$1.png" ppm:- | python3 -c '
import sys
data = sys.stdin.buffer.read()
parts = data.split(maxsplit=4)
w, h = int(parts[1]), int(parts[2]); body = parts[4]
near = lambda i, c: all(abs(body[i + k] - c[k]) < 12 for k in range(3))
green = red = 0
for y in range(h - 28, h):
    for x in range(max(0, w - 300), w):
        i = 3 * (y * w + x)
        green += near(i, (0x08, 0xa6, 0x8c))
        red += near(i, (0xd9, 0x4c, 0x58))
print(green, red)'
}
indicator_is() {
  local counts green red
  counts="$(indicator_of "$1")"
  green=${counts% *} red=${counts#* }
  case $2 in
    green) [ "$green" -ge 20 ] && [ "$red" -eq 0 ] ;;
    red) [ "$red" -ge 20 ] && [ "$green" -eq 0 ] ;;
  esac
}
# Waits up to TRIES seconds for the indicator to show COLOUR, keeping the last screenshot NAME.
indicator_becomes() {
  local name=$1 colour=$2 tries=$3
  for _ in $(seq "$tries"); do
    road_shot "$name"
    indicator_is "$name" "$colour" && return 0
    sleep 1
  done
  return 1
}

# Of each of the four cells of the chart area (right of the left bar, below the tab strip, above
# the status bar): "PIXELS:PRINT", the pixels in the rise or fall colour and a fingerprint.
readonly chart_left=58 chart_top=100 chart_bottom=40
cells_of() {
  convert "$work/$1.png" ppm:- | python3 -c '
import hashlib, sys
data = sys.stdin.buffer.read()
parts = data.split(maxsplit=4)
w = int(parts[1]); left, top, bottom = (int(v) for v in sys.argv[1:4]); body = parts[4]
h = int(parts[2]) - bottom
colours = [(0xd9, 0x4c, 0x58), (0x08, 0xa6, 0x8c)]
mx, my = (left + w) // 2, (top + h) // 2
out = []
for x0, x1 in ((left, mx), (mx, w)):
    for y0, y1 in ((top, my), (my, h)):
        rows = b"".join(body[3 * (y * w + x0):3 * (y * w + x1)] for y in range(y0, y1))
        near = lambda i, c: all(abs(rows[i + k] - c[k]) < 24 for k in range(3))
        n = sum(1 for i in range(0, len(rows) - 2, 3) if any(near(i, c) for c in colours))
        out.append("%d:%s" % (n, hashlib.md5(rows).hexdigest()))
print(" ".join(out))' "$chart_left" "$chart_top" "$chart_bottom"
}

mkdir -p "$work/home"
road_seed_charts "$work/home/data/Quillon/shared_preferences.json"
road_start
road_type_account
road_log_in
road_close_tour
road_close_update
sleep 4
geometry || fail "the terminal window went away"

# Four charts with their bars, the indicator green.
road_shot before
for cell in $(cells_of before); do
  [ "${cell%%:*}" -ge 100 ] || fail "a chart draws no bars before the outage ($(cells_of before))"
done
indicator_is before green || fail "the server indicator is not green while connected ($(indicator_of before))"
step "four charts draw bars and the server indicator is green"

road_stop_sandbox
step "stopped the sandbox"
indicator_becomes outage_red red 20 || fail "the server indicator did not turn red ($(indicator_of outage_red))"
step "the server indicator turned red"

# An instrument opened in the outage: the first cell shows an empty chart.
click_at $((chart_left + (ww - chart_left) / 4)) $((chart_top + (wh - chart_top) / 4))
xdotool type --delay 120 "cu"
sleep 1
xdotool key Return
step "typed cu and pressed Enter in the outage"
sleep $((outage - 20))
road_still_up "in the outage"
road_shot outage_late
indicator_is outage_late red || fail "the server indicator left red in the outage ($(indicator_of outage_late))"

road_start_sandbox
step "started the sandbox again on the same ports"
indicator_becomes back_green green 30 ||
  fail "the server indicator did not turn green after the reconnect ($(indicator_of back_green))"
step "the server indicator turned green"
road_still_up "after the reconnect"

# Every chart draws bars again, and they move with the sandbox's ticks. A chart counts as live
# once any later picture of it differs from the first: a price that ticks back to where it was
# can repaint the very first picture of its cell.
live=""
moved=(0 0 0 0)
road_shot live_first
first=($(cells_of live_first))
for _ in $(seq 15); do
  sleep 1.5
  road_shot live_later
  later=($(cells_of live_later))
  live=yes
  for k in 0 1 2 3; do
    [ "${later[$k]%%:*}" -ge 100 ] && [ "${later[$k]#*:}" != "${first[$k]#*:}" ] && moved[$k]=1
    [ "${moved[$k]}" = 1 ] || live=""
  done
  [ -n "$live" ] && break
done
[ -n "$live" ] || fail "not every chart draws live bars after the reconnect (moved: ${moved[*]}; $(cells_of live_later))"
step "every chart draws live bars again"
road_still_up "at the end"
echo "the terminal survived a ${outage} s outage and told the trader"
