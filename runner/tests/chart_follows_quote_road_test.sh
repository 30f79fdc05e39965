#!/usr/bin/env bash
# A chart follows its quote, with the real terminal and the sandbox as separate processes under a
# private X server, the sandbox's domestic futures trading in their sessions only: rb2409 and spot
# silver at 15 minutes (bars the terminal makes of 5-minute bars) in the top two cells. For 25 s,
# every change of a chart's header (the quote) is met by a change of its price axis, where the
# last bar's close stands, within a tick's time; silver trades at every hour and must move,
# rb2409 moves in its sessions only, and out of them neither its header nor its chart moves.
# Usage: chart_follows_quote_road_test.sh BIN_DIR [SHOT_DIR]   (SHOT_DIR keeps the screenshots)
set -uo pipefail

bin="${1:?usage: chart_follows_quote_road_test.sh BIN_DIR [SHOT_DIR]}"
shots="${2:-}"
source "$(dirname "$0")/road_lib.sh"
road_needs Xvfb xdotool ffmpeg python3

sandbox_sessions=1
mkdir -p "$work/home"
python3 - "$work/home/data/Quillon/shared_preferences.json" <<'EOF'
import json, os, sys
os.makedirs(os.path.dirname(sys.argv[1]), exist_ok=True)
charts = [{"code": code, "klineType": 0, "timeType": 14, "scaleX": 3.0, "using": True,
           "indicatorEx": [], "height": 1.0}
          for code in ("rb2409.SHF", "XAGUSD.FX", "EURUSD.FX", "USDJPY.FX")]
json.dump({"chart": json.dumps(charts)}, open(sys.argv[1], "w"))
EOF
road_start
road_type_account
road_log_in
road_close_tour
road_close_update
sleep 4
geometry || fail "the terminal window went away"
# The pointer rests on the left toolbar, where no chart shows a crosshair.
xdotool mousemove --window "$window" 20 400
road_shot start

# The top two cells split the chart area (right of the 58-wide toolbar) in halves; a cell's
# header line holds the quote, its right edge the price axis with the last close's tag.
cell_w=$(((ww - 58) / 2))
readonly header_y=92 header_h=24 axis_y=140 axis_h=200 axis_w=52
regions=()
for cell in 0 1; do
  left=$((58 + cell * cell_w))
  regions+=("$((left + 4)) $header_y $((cell_w - 160)) $header_h")
  regions+=("$((left + cell_w - axis_w - 4)) $axis_y $axis_w $axis_h")
done

# 25 s of the top of the window at 4 frames a second, grey; bounded by a wait of its own.
readonly fps=4 span=25 top=$((axis_y + axis_h))
timeout $((span + 20)) ffmpeg -loglevel error -y -f x11grab -draw_mouse 0 -framerate $fps \
  -video_size "${ww}x${top}" -i "${DISPLAY}+${wx},${wy}" -t $span \
  -r $fps -f rawvideo -pix_fmt gray "$work/top.raw" || fail "no recording of the charts"
road_shot end
road_still_up "while the charts were recorded"

python3 - "$work/top.raw" "$ww" "$top" "$fps" "${regions[@]}" <<'EOF' || fail "a chart did not follow its quote"
import hashlib, sys
path, width, height, fps = sys.argv[1], *map(int, sys.argv[2:5])
boxes = [tuple(map(int, r.split())) for r in sys.argv[5:]]
data = open(path, "rb").read()
frame = width * height
frames = [data[i:i + frame] for i in range(0, len(data) - frame + 1, frame)]
def print_of(f, box):
    x, y, w, h = box
    return hashlib.sha1(b"".join(f[(y + r) * width + x:(y + r) * width + x + w]
                                 for r in range(h))).digest()
# One tick of the market plus a frame of slack for the paint.
window = fps + 1
ok = True
for cell, name in enumerate(("rb2409", "XAGUSD")):
    heads = [print_of(f, boxes[2 * cell]) for f in frames]
    axes = [print_of(f, boxes[2 * cell + 1]) for f in frames]
    head_moves = [i for i in range(1, len(frames)) if heads[i] != heads[i - 1]]
    axis_moves = [i for i in range(1, len(frames)) if axes[i] != axes[i - 1]]
    missed = [i for i in head_moves
              if not any(i - 1 <= j <= i + window for j in axis_moves)]
    print(f"step: {name}: {len(frames)} frames, the quote moved {len(head_moves)} times, "
          f"the chart {len(axis_moves)}; unmet quote moves at {[round(i / fps, 2) for i in missed]} s")
    if missed:
        ok = False
    if name == "XAGUSD" and len(head_moves) < 5:
        print("step: XAGUSD trades at every hour, yet its quote hardly moved")
        ok = False
    if not head_moves and axis_moves:
        print(f"step: {name}'s chart moved while its quote stood still")
        ok = False
sys.exit(0 if ok else 1)
EOF
step "each chart followed its quote"
road_quit
echo "PASS"
