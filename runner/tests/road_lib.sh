# What the road tests share: a private X server, the sandbox and the real terminal as separate
# processes, the terminal's window and its login form. Source it after setting `bin` (the folder
# holding quillon and quillon-sandbox) and, optionally, `shots` (a folder that keeps the logs and
# the screenshots); call road_needs with the tools the road uses, then road_start.

skip=77
road_needs() {
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIPPED: $tool is missing (scripts/setup installs it)"
      exit $skip
    fi
  done
}

# The socket library and the plug-ins load from beside the terminal in BIN: without them it
# never logs in. The benchmark scripts take a build folder of their own, so they check it.
road_needs_libraries() {
  local lib
  for lib in libtickwire.so libchartcalc.so; do
    [ -f "$1/$lib" ] || { echo "FAILED: $1/$lib is missing (build the tickwire and chartcalc targets)"; exit 1; }
  done
}

# The private X server's screen.
readonly screen_w=1600 screen_h=1000

# No step waits longer than this for one command that talks to the X server or the sandbox: one
# that hangs (an X call that waits for an event that never comes, a server that accepts and never
# answers) fails the road, naming the command and the step, long before the test's own timeout.
readonly road_bound=30
road_step="the start"
bounded() {
  timeout "$road_bound" "$@"
  local rc=$?
  [ "$rc" -eq 124 ] && fail "\"$*\" did not end within $road_bound s (after step: $road_step)"
  return "$rc"
}
xdotool() { bounded xdotool "$@"; }
xmodmap() { bounded xmodmap "$@"; }
curl() { bounded curl "$@"; }

# Waits up to SECONDS for process PID to end (after a kill), then kills it for good.
road_reap() {
  local pid=$1 seconds=$2
  for _ in $(seq $((seconds * 10))); do
    ours "$pid" || break
    sleep 0.1
  done
  ours "$pid" && kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

# The start of process PID in clock ticks since boot: with the pid, it names one process.
started_at() {
  local stat
  stat="$(cat "/proc/$1/stat" 2>/dev/null)" || return 1
  set -- ${stat##*) }
  echo "${20}"
}

# The processes of this road: each pid with its start, kept by road_own. Only those are ever
# signalled. A pid whose process has ended can name another road's sandbox or terminal by now:
# the kernel hands pids out again within minutes on a busy machine (32768 of them here).
declare -A owned=()
road_own() {
  pids+=("$1")
  owned[$1]="$(started_at "$1")"
}
# Whether PID still names the process this road took for its own.
ours() {
  [ -n "${owned[$1]:-}" ] && [ "$(started_at "$1")" = "${owned[$1]}" ]
}

work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do ours "$pid" && kill "$pid" 2>/dev/null; done
  # A sanitized terminal can take a while over its exit.
  for pid in "${pids[@]}"; do road_reap "$pid" 20; done
  if [ -n "${shots:-}" ]; then
    cp "$work"/*.log "$shots/" 2>/dev/null
    # The terminal's own logs, written under its home.
    [ -d "$work/home" ] && find "$work/home" -path '*/log/log_*.txt' -exec cp {} "$shots/" \; 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*"
  # What the screen showed when the road stopped, where a folder keeps the pictures.
  if [ -n "${shots:-}" ] && [ -n "${DISPLAY:-}" ]; then
    timeout 10 ffmpeg -loglevel error -y -f x11grab -draw_mouse 0 \
      -video_size "${screen_w}x${screen_h}" -i "$DISPLAY" -frames:v 1 "$shots/failure.png" 2>/dev/null
  fi
  for log in terminal sandbox xvfb; do
    [ -f "$work/$log.log" ] || continue
    echo "----- $log log (last 80 lines) -----"
    tail -n 80 "$work/$log.log"
  done
  # The terminal's own log of its last start, which says how far a login or a load came.
  local own
  own="$(find "$work/home" -path '*/log/log_*.txt' -printf '%T@ %p\n' 2>/dev/null | sort -n |
    tail -n 1 | cut -d' ' -f2-)"
  if [ -n "$own" ]; then
    echo "----- the terminal's own log (last 60 lines) -----"
    tail -n 60 "$own"
  fi
  exit 1
}

alive() { ours "$terminal"; }

geometry() {
  eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)" || return 1
  wx=$X wy=$Y ww=$WIDTH wh=$HEIGHT
}

# Moves the pointer to the screen point X Y (kept on the screen) and waits until it stands
# there. --sync waits for a motion (up to 15 s), and a move to where the pointer already stands
# (a click again at the same place) makes none: such a move goes without it.
road_move() {
  local x=$(($1 < 0 ? 0 : $1 >= screen_w ? screen_w - 1 : $1))
  local y=$(($2 < 0 ? 0 : $2 >= screen_h ? screen_h - 1 : $2))
  if [[ "$(xdotool getmouselocation 2>/dev/null)" == "x:$x y:$y "* ]]; then
    xdotool mousemove "$x" "$y"
  else
    xdotool mousemove --sync "$x" "$y"
  fi
}

# Moves the pointer by DX DY from where it stands.
road_move_by() {
  local at px py
  at="$(xdotool getmouselocation 2>/dev/null)" || fail "the pointer's place is unknown"
  px=${at#x:} py=${at#* y:}
  road_move $((${px%% *} + $1)) $((${py%% *} + $2))
}

# A click at a point of the window, from its top-left corner.
click_at() {
  geometry || fail "the terminal window went away"
  road_move $((wx + $1)) $((wy + $2))
  xdotool click 1
  sleep 0.3
}

step() {
  road_step="$*"
  echo "step: $*"
  sleep 0.5
  alive || fail "the terminal ended at: $*"
}

# Points of the login form (it fills the right half of the login window). The form reads in the
# language of the terminal's system (English under the C locale) and keeps these places in each.
readonly account_field=(560 160) password_field=(540 204) login_button=(558 258) agree_box=(410 465)
readonly auto_login_box=(410 301)

# A returning user's preferences in FILE: four charts of the sandbox's default instruments at
# 15 minutes, each with the volume, MACD and RSI panes.
road_seed_charts() {
  mkdir -p "$(dirname "$1")"
  python3 - "$1" <<'EOF'
import json, sys
panes = [{"type": t, "height": 0.25, "setting": []} for t in (1, 4, 8)]
charts = [{"code": code, "klineType": 0, "timeType": 14, "scaleX": 3.0, "using": True,
           "indicatorEx": panes, "height": 0.5}
          for code in ("XAUUSD.FX", "XAGUSD.FX", "EURUSD.FX", "USDJPY.FX")]
json.dump({"chart": json.dumps(charts)}, open(sys.argv[1], "w"))
EOF
}

# Sets the text preference KEY to VALUE in the terminal's store, keeping what it holds.
road_seed_preference() {
  local file="$work/home/data/Quillon/shared_preferences.json"
  mkdir -p "$(dirname "$file")"
  python3 - "$file" "$1" "$2" <<'EOF'
import json, os, sys
path, key, value = sys.argv[1:4]
prefs = {}
if os.path.exists(path):
    with open(path) as f:
        prefs = json.load(f)
prefs[key] = value
with open(path, "w") as f:
    json.dump(prefs, f)
EOF
}

# Xvfb, the sandbox and the terminal; returns once the login page is laid out.
road_start() {
  road_start_x
  road_start_sandbox
  road_start_terminal
  road_wait_login_page
}

# A private X server; exports its DISPLAY.
road_start_x() {
  # Xvfb picks a free display itself and writes its number; two started at the same moment can
  # still pick the same one and the loser exits, so a server that does not answer is started
  # again.
  local xvfb started=""
  for _ in 1 2 3; do
    : >"$work/display"
    Xvfb -displayfd 3 -screen 0 "${screen_w}x${screen_h}x24" -nolisten tcp 3>"$work/display" >>"$work/xvfb.log" 2>&1 &
    xvfb=$!
    road_own "$xvfb"
    for _ in $(seq 100); do
      [ -s "$work/display" ] && break
      kill -0 "$xvfb" 2>/dev/null || break
      sleep 0.1
    done
    [ -s "$work/display" ] || continue
    display=":$(tr -d '[:space:]' <"$work/display")"
    export DISPLAY="$display"
    for _ in $(seq 100); do
      kill -0 "$xvfb" 2>/dev/null || break
      xdotool getmouselocation >/dev/null 2>&1 && started=1 && break
      sleep 0.1
    done
    # The display answers, but it may have been the other server of a race, and the loser
    # exits: this road's server must still run a moment later, and the display still answer.
    if [ -n "$started" ]; then
      sleep 0.5
      kill -0 "$xvfb" 2>/dev/null && xdotool getmouselocation >/dev/null 2>&1 && break
    fi
    started=""
    kill "$xvfb" 2>/dev/null
    sleep "0.$((RANDOM % 9 + 1))"
  done
  [ -n "$started" ] || fail "Xvfb did not start (last display ${display:-none})"
}

# The sandbox on free ports, or on the ports it had before when called again after
# road_stop_sandbox (a gateway outage that ends with the same addresses).
road_start_sandbox() {
  override="$work/override.json"
  local ports=()
  [ -n "${sandbox_ports:-}" ] && ports=($sandbox_ports)
  rm -f "$override"
  # A road may hand the sandbox more options in `sandbox_extra`. Roads run at any hour, so the
  # market moves at any hour unless a road sets `sandbox_sessions` to keep the sessions.
  local hours="--markets-any-hour"
  [ -n "${sandbox_sessions:-}" ] && hours=""
  "$bin/quillon-sandbox" "${ports[@]}" $hours ${sandbox_extra:-} --override "$override" \
    >>"$work/sandbox.log" 2>&1 &
  sandbox=$!
  road_own "$sandbox"
  # A sanitizer build on a loaded machine takes seconds to lay out its market before it writes.
  for _ in $(seq 300); do
    [ -s "$override" ] && break
    kill -0 "$sandbox" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$override" ] || fail "the sandbox did not write its override file within 30 s"
  if [ -n "${port_holder:-}" ]; then
    kill "$port_holder" 2>/dev/null
    road_reap "$port_holder" 5
    port_holder=""
  fi
  if [ -z "${sandbox_ports:-}" ]; then
    local line
    line="$(grep -m1 'gateway on' "$work/sandbox.log")"
    sandbox_ports="--gateway-port $(sed -E 's/.*gateway on [0-9.]+:([0-9]+).*/\1/' <<<"$line")"
    sandbox_ports+=" --http-port $(sed -E 's/.*HTTP on http:\/\/[0-9.]+:([0-9]+).*/\1/' <<<"$line")"
  fi
}

# Binds the given ports with address reuse and without listening, as soon as they are free, says
# "held" and keeps them until killed.
readonly road_port_holder='
import socket, sys, time
held = []
for port in map(int, sys.argv[1:]):
    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    deadline = time.monotonic() + 10
    while True:
        try:
            s.bind(("127.0.0.1", port))
            break
        except OSError:
            if time.monotonic() > deadline:
                raise
            time.sleep(0.005)
    held.append(s)
print("held", flush=True)
time.sleep(3600)
'

road_stop_sandbox() {
  # The sandbox's ports came from the range outgoing connections draw their source ports from, and
  # one that took a port in the outage would keep the sandbox from coming back on it: a holder
  # binds them, not listening, so that dials are refused as with no sandbox, until
  # road_start_sandbox has it listening again.
  : >"$work/held"
  python3 -c "$road_port_holder" $(grep -oE '[0-9]+' <<<"${sandbox_ports:-}") \
    >"$work/held" 2>>"$work/sandbox.log" &
  port_holder=$!
  road_own "$port_holder"
  ours "$sandbox" && kill "$sandbox" 2>/dev/null
  road_reap "$sandbox" 10
  for _ in $(seq 100); do
    grep -q held "$work/held" && return 0
    sleep 0.1
  done
  fail "the sandbox's ports could not be held in the outage"
}

# An outage that keeps the sandbox's accounts, sessions and drawings: its gateways close and its
# HTTP services answer 503 until road_sandbox_back.
road_sandbox_away() { road_sandbox_signal USR1 "unreachable"; }
road_sandbox_back() { road_sandbox_signal USR2 "reachable again"; }
road_sandbox_signal() {
  local line="quillon-sandbox: $2" seen
  seen="$(grep -c "$line" "$work/sandbox.log")"
  ours "$sandbox" || fail "the sandbox has gone"
  kill -"$1" "$sandbox"
  for _ in $(seq 50); do
    [ "$(grep -c "$line" "$work/sandbox.log")" -gt "$seen" ] && return 0
    sleep 0.1
  done
  fail "the sandbox did not say \"$line\""
}

road_start_terminal() {
  # The terminal as scripts/run starts it, with a home of its own and the file credential store.
  mkdir -p "$work/home"
  # The futures dock's guided-tour step takes the first tap after the dock opens: a road that
  # does not look at it starts with it seen, so its taps in the dock are its own.
  # road_options_tour=yes leaves the step to come.
  [ -z "${road_options_tour:-}" ] && road_seed_preference showCase2 '{"0":true,"1":false,"2":false}'

  local try seen
  for try in 1 2; do
    seen="$(wc -l 2>/dev/null <"$work/terminal.log" || echo 0)"
    env -u QT_QPA_PLATFORM -u QUILLON_SCREENSHOT HOME="$work/home" XDG_DATA_HOME="$work/home/data" \
      XDG_CONFIG_HOME="$work/home/config" XDG_CACHE_HOME="$work/home/cache" \
      QUILLON_CONFIG_OVERRIDE="$override" QUILLON_CREDENTIAL_STORE=file QT_QPA_PLATFORM=xcb \
      "$bin/quillon" >>"$work/terminal.log" 2>&1 &
    terminal=$!
    road_own "$terminal"

    window=""
    for _ in $(seq 200); do
      alive || break
      window="$(xdotool search --onlyvisible --name '^Quillon$' 2>/dev/null | head -n 1)"
      [ -n "$window" ] && return 0
      sleep 0.1
    done
    alive && fail "no terminal window within 20 s"
    # Another road's X server starting beside this one can take this one's display away before
    # the terminal connects: the terminal then starts again on a server of its own.
    if [ "$try" = 1 ] &&
      tail -n +"$((seen + 1))" "$work/terminal.log" | grep -q "could not connect to display"; then
      echo "step: the display went away before the terminal connected; starting another"
      road_start_x
      continue
    fi
    fail "the terminal ended before its window came"
  done
}

road_wait_login_page() {
  # Waits until the login page has its size: the form is laid out from then on.
  for _ in $(seq 100); do
    geometry && [ "$ww" -eq 744 ] && [ "$wh" -eq 502 ] && break
    sleep 0.1
  done
  geometry || fail "the terminal window has no geometry"
  [ "$ww" -eq 744 ] || fail "the login window is ${ww}x${wh}, not 744x502"
  sleep 1
}

# A field emptied, then TEXT typed into it: a click at X Y, the whole text selected and deleted.
road_retype_at() {
  click_at "$1" "$2"
  xdotool key --delay 30 ctrl+a BackSpace
  xdotool type --delay 40 "$3"
}

# Waits up to COUNT tenths of a second for the login page's size, naming WHEN when it does not
# come.
road_wait_login_size() {
  for _ in $(seq "$1"); do
    geometry && [ "$ww" -eq 744 ] && [ "$wh" -eq 502 ] && return 0
    sleep 0.1
  done
  fail "the login page did not come within $(($1 / 10)) s $2 (window ${ww}x${wh})"
}

road_type_account() {
  click_at "${account_field[@]}"
  step "clicked into the account field"
  xdotool type --delay 40 "13800000000"
  step "typed the account"
  click_at "${password_field[@]}"
  step "clicked into the password field"
  xdotool type --delay 40 "demo1234"
  step "typed the password"
}

# Ticks the login form's automatic login, so a start after this one logs in by itself.
road_tick_auto_login() {
  click_at "${auto_login_box[@]}"
  step "ticked the automatic login"
}

# Ticks the agreement, logs in and waits for the home page's larger frame.
road_log_in() {
  click_at "${agree_box[@]}"
  step "ticked the agreement"
  click_at "${login_button[@]}"
  step "pressed the login button"
  road_wait_home
}

# Waits for the home page's larger frame, after a login or a start that logs in by itself.
# Up to 60 s: a loaded machine can hold a restart's login that long.
road_wait_home() {
  for _ in $(seq 600); do
    alive || fail "the terminal ended on its way to the home page"
    geometry && [ "$ww" -gt 744 ] && break
    sleep 0.1
  done
  [ "$ww" -gt 744 ] || fail "the home page did not come within 60 s (window ${ww}x${wh})"
  echo "step: the home page came (${ww}x${wh})"
}

# The first start shows the guided tour over the whole home page: close it with its close button
# (80 from the right, 30 from the bottom, 74 by 110) as a user would, and wait until the closed
# tour is stored, so it does not come back.
road_close_tour() {
  local closed=""
  sleep 1
  for _ in $(seq 10); do
    geometry || fail "the terminal window went away"
    click_at $((ww - 80 - 37)) $((wh - 30 - 55))
    for _ in $(seq 10); do
      grep -rqsE 'showcase[\\"]*:false' "$work/home" && { closed=yes; break; }
      sleep 0.2
    done
    [ -n "$closed" ] && break
  done
  [ -n "$closed" ] || fail "the guided tour did not close: its close button stored nothing"
  step "closed the guided tour"
  # The first start opens the watch list beside the charts for the tour to point at; the
  # update dialog comes next, and after it a road that works on the charts puts the list away.
  road_watch_list_open=yes
}

# The sandbox offers a newer version: its dialog follows the tour. Its close button stands 18 in
# from the top-right corner of the centred panel (372 wide, 324 high with the sandbox's notes).
road_close_update() {
  sleep 2.5
  geometry || fail "the terminal window went away"
  click_at $((ww / 2 + 186 - 18)) $(((wh - 324) / 2 + 18))
  step "closed the update dialog"
  # With its toolbar item, as a user would; road_keep_watch_list=yes keeps it.
  if [ -n "${road_watch_list_open:-}" ] && [ -z "${road_keep_watch_list:-}" ]; then
    sleep 0.5
    click_at 28 118
    sleep 0.5
    step "put the watch list away"
  fi
  road_watch_list_open=""
}

# A picture of the window now (without the pointer) as $work/NAME.png, kept in $shots too.
road_shot() {
  geometry || fail "the terminal window went away"
  bounded ffmpeg -loglevel error -y -f x11grab -draw_mouse 0 -video_size "${ww}x${wh}" -i "${DISPLAY}+${wx},${wy}" \
    -frames:v 1 "$work/$1.png" || fail "no screenshot $1"
  [ -n "${shots:-}" ] && cp "$work/$1.png" "$shots/"
  return 0
}

# A picture of window ID (another window than the terminal's main one) as NAME.
road_shot_of() {
  local id=$1 name=$2
  eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)" || fail "window $name went away"
  bounded ffmpeg -loglevel error -y -f x11grab -draw_mouse 0 -video_size "${WIDTH}x${HEIGHT}" \
    -i "${DISPLAY}+${X},${Y}" -frames:v 1 "$work/$name.png" || fail "no screenshot $name"
  [ -n "${shots:-}" ] && cp "$work/$name.png" "$shots/"
  return 0
}

# Quits as a user does: the caption's close, then 退出 in the exit question; returns once the
# terminal has ended.
road_quit() {
  # A slow build (the sanitizers) may not show the question within the first wait: ask again.
  for _ in 1 2; do
    click_at $((ww - 23)) 12
    sleep 1.5
    click_at $((ww / 2 + 123)) $((wh / 2 + 25))
    for _ in $(seq 100); do
      alive || { echo "step: quit the terminal"; return 0; }
      sleep 0.1
    done
  done
  fail "the terminal did not end after 退出"
}

# Fails unless the terminal still runs with its window mapped.
road_still_up() {
  alive || fail "the terminal ended $1"
  xdotool search --onlyvisible --name '^Quillon$' 2>/dev/null | grep -qx "$window" ||
    fail "the terminal's window is no longer mapped"
}

# How many pixels of screenshot NAME in the box X Y W H are within TOLERANCE (default 30) of the
# colour RRGGBB.
road_pixels_near() {
  local name=$1 x=$2 y=$3 bw=$4 bh=$5 colour=$6 tolerance=${7:-30}
  convert "$work/$name.png" ppm:- | python3 -c '
import sys
data = sys.stdin.buffer.read()
parts = data.split(maxsplit=4)
w = int(parts[1]); x, y, bw, bh = (int(v) for v in sys.argv[1:5])
target = bytes.fromhex(sys.argv[5])
tolerance = int(sys.argv[6])
body = parts[4]
near = lambda i: all(abs(body[i + k] - c) < tolerance for k, c in enumerate(target))
print(sum(1 for r in range(bh) for q in range(bw) if near(3 * ((y + r) * w + x + q))))' \
    "$x" "$y" "$bw" "$bh" "$colour" "$tolerance"
}

# Where an order marker of screenshot NAME stands inside the box X0 Y0 X1 Y1 (a chart's cell):
# the densest patch of the markers' fill colour over the cell's background (its commonest
# colour), printed as "x y count"; fails when there is none.
road_find_marker() {
  convert "$work/$1.png" ppm:- | python3 -c '
import sys
from collections import Counter
data = sys.stdin.buffer.read()
parts = data.split(maxsplit=4)
w = int(parts[1])
body = parts[4]
x0, y0, x1, y1 = (int(v) for v in sys.argv[1:5])
px = lambda x, y: bytes(body[3 * (y * w + x):3 * (y * w + x) + 3])
box = [(x, y) for y in range(y0, y1) for x in range(x0, x1)]
bg = Counter(px(x, y) for x, y in box).most_common(1)[0][0]
fill = bytes(round(0.6 * c + 0.4 * b) for c, b in zip(bytes.fromhex("7A7E86"), bg))
near = lambda p: all(abs(a - b) < 10 for a, b in zip(p, fill))
hits = [(x, y) for x, y in box if near(px(x, y))]
# The densest 17 x 17 patch: a circle of radius 7 or a 12 x 12 square fills most of it, text
# edges do not.
best, at = 0, None
for x, y in hits:
    n = sum(1 for a, b in hits if abs(a - x) <= 8 and abs(b - y) <= 8)
    if n > best:
        best, at = n, (x, y)
if best < 60:
    sys.exit(1)
print(at[0], at[1], best)' "$2" "$3" "$4" "$5"
}

# A screenshot NAME with the pointer off the chart (its crosshair and tips are not taken for a
# marker); sets mx and my to the marker road_find_marker finds in its box X0 Y0 X1 Y1, or fails
# the call when there is none.
road_shot_marker() {
  geometry || fail "the terminal window went away"
  road_move $((wx + 28)) $((wy + 420))
  sleep 1.5
  road_shot "$1"
  local at
  at="$(road_find_marker "$@")" || return 1
  read -r mx my _ <<<"$at"
}

# Hovers the marker at mx, my, coming from below on its left, until the terminal opened the
# order list whose title begins with TITLE.
road_hover_marker() {
  road_move $((wx + mx - 20)) $((wy + my + 20))
  sleep 0.3
  road_move $((wx + mx)) $((wy + my))
  wait_said "order list: ${1:-}" 50
  sleep 1
}

# Opens the next chart window from the main window's layout chooser (its plus row) and sets
# `chart` to the new window's id.
road_open_chart_window() {
  click_at 90 55
  sleep 1
  click_at 76 396
  chart=""
  for _ in $(seq 100); do
    chart="$(xdotool search --onlyvisible --name '分屏2' 2>/dev/null | head -n 1)"
    [ -n "$chart" ] && break
    sleep 0.2
  done
  [ -n "$chart" ] || fail "no chart window came within 20 s"
}

# Closes the chart window `chart` with its close button; returns once it has gone.
road_close_chart_window() {
  eval "$(xdotool getwindowgeometry --shell "$chart")"
  road_move $((X + WIDTH - 12)) $((Y + 12)); xdotool click 1
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name '分屏2' 2>/dev/null | grep -q . || return 0
    sleep 0.2
  done
  fail "the chart window stayed"
}

# Asks window ID to close the way a window manager does on Alt+F4 or from the taskbar: a
# WM_PROTOCOLS message naming WM_DELETE_WINDOW. The road's X server runs no window manager, so
# Alt+F4 reaches nobody and the road sends the message itself.
road_wm_close() {
  bounded python3 - "$1" <<'PY' || fail "could not ask window $1 to close (after step: $road_step)"
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]

class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("l", ctypes.c_long * 5)]

class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

display = x.XOpenDisplay(None)
if not display:
    sys.exit("no display")
window = int(sys.argv[1])
event = Event()
event.xclient.type = 33  # ClientMessage
event.xclient.window = window
event.xclient.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.xclient.format = 32
event.xclient.l[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
event.xclient.l[1] = 0  # CurrentTime
if not x.XSendEvent(display, window, 0, 0, ctypes.byref(event)):
    sys.exit("the message was not sent")
x.XFlush(display)
x.XCloseDisplay(display)
PY
}

# Types TEXT with DELAY ms between keys (default 80). A character the keyboard lacks is first
# bound to a spare key code for good: xdotool binds one only for the moment of its press, and a
# terminal that reads the keyboard map late (a loaded machine) then loses the character.
road_type() {
  local text=$1 delay=${2:-80} spare=() code
  mapfile -t spare < <(xmodmap -pke | awk 'NF == 3 && $3 == "=" { print $2 }')
  for code in $(python3 -c 'import sys; print(" ".join(sorted({"U%04X" % ord(c) for c in sys.argv[1] if ord(c) > 127})))' "$text"); do
    xmodmap -pke | grep -qw "$code" && continue
    [ ${#spare[@]} -gt 0 ] || fail "no spare key code left for $code"
    xmodmap -e "keycode ${spare[0]} = $code $code" || fail "could not bind $code"
    spare=("${spare[@]:1}")
  done
  xdotool type --delay "$delay" "$text"
}

# The terminal's own log says it.
said() { grep -rqsF "$1" "$work/home" --include='log_*.txt'; }
said_count() { grep -rhsF "$1" "$work/home" --include='log_*.txt' | wc -l; }
# Waits up to COUNT tenths of a second (default 100) for the log to say TEXT.
wait_said() {
  for _ in $(seq "${2:-100}"); do
    said "$1" && return 0
    sleep 0.1
  done
  fail "the log never said \"$1\""
}
# The share of pixels that differ between two screenshots inside a rectangle (x y w h), in
# per mille.
changed() {
  python3 - "$work/$1.png" "$work/$2.png" "$3" "$4" "$5" "$6" <<'PY'
import subprocess, sys
a, b, x, y, w, h = sys.argv[1], sys.argv[2], *map(int, sys.argv[3:])
def raw(path):
    return subprocess.run(["ffmpeg", "-loglevel", "error", "-i", path, "-vf", f"crop={w}:{h}:{x}:{y}",
                           "-f", "rawvideo", "-pix_fmt", "rgb24", "-"], capture_output=True, check=True).stdout
ra, rb = raw(a), raw(b)
diff = sum(1 for i in range(0, len(ra), 3) if ra[i:i+3] != rb[i:i+3])
print(diff * 1000 // max(1, len(ra) // 3))
PY
}

# The share of pixels of screenshot NAME inside a rectangle (x y w h) that differ from its
# commonest colour, in per mille: near 0 where the area is empty.
busy() {
  python3 - "$work/$1.png" "$2" "$3" "$4" "$5" <<'PY'
import collections, subprocess, sys
path, x, y, w, h = sys.argv[1], *map(int, sys.argv[2:])
raw = subprocess.run(["ffmpeg", "-loglevel", "error", "-i", path, "-vf", f"crop={w}:{h}:{x}:{y}",
                      "-f", "rawvideo", "-pix_fmt", "rgb24", "-"], capture_output=True, check=True).stdout
pixels = [raw[i:i+3] for i in range(0, len(raw), 3)]
common = collections.Counter(pixels).most_common(1)[0][1] if pixels else 0
print((len(pixels) - common) * 1000 // max(1, len(pixels)))
PY
}

# How many lines of the terminal's trading log hold TEXT.
road_trade_log_count() { grep -rhsF "$1" "$work/home" --include='*tradeLog*' | wc -l; }
# Waits until the trading log holds more than N lines with TEXT (up to 30 s: a loaded machine
# can hold a gateway's reply that long).
road_wait_trade_log() {
  for _ in $(seq 300); do
    [ "$(road_trade_log_count "$2")" -gt "$1" ] && return 0
    sleep 0.1
  done
  fail "the trading log never said \"$2\" (more than $1 times)"
}

# The futures account login from the left toolbar's futures item, with the sandbox broker's
# account, its risk notice and its settlement statement; returns once the seeded position came.
road_futures_login() {
  click_at 28 $((wh - 115))
  step "opened the futures item"
  sleep 2
  click_at 326 237
  sleep 1
  click_at 215 308
  step "chose the sandbox broker"
  click_at 326 285
  xdotool type --delay 40 "0815"
  click_at 326 333
  xdotool type --delay 40 "futu-pass"
  # Staying online lets a new connection resume the login.
  click_at 95 377
  road_shot futures_login_form
  click_at 284 423
  step "pressed login"
  sleep 2
  local notice_h=$((wh - 60 < 770 ? wh - 60 : 770))
  xdotool mousemove $((wx + ww / 2)) $((wy + wh / 2)) click --repeat 60 --delay 20 5
  sleep 0.5
  click_at $((ww / 2)) $(((wh + notice_h) / 2 - 34))
  step "read the risk notice and confirmed it"
  road_wait_trade_log 0 "期货初始化数据获取回调 true"
  road_wait_trade_log 0 "期货持仓回调(带数据) 1, rb2409_0_1"
  step "the account logged in and its seeded position came"
  sleep 1
  click_at $((ww / 2)) $((wh - 90))
  road_wait_trade_log 0 "投资者结算结果确认 0"
  step "confirmed the settlement statement"
}

# A road on the futures dock from the start: the terminal's trading log joins the kept logs,
# the terminal logs in, the futures account logs in and the dock is open (shot dock_open);
# log_count and wait_more count and wait for trading log lines.
road_keep_trade_log() {
  [ -n "${shots:-}" ] && find "$work/home" -name '*tradeLog*' -exec cp {} "$shots/" \; 2>/dev/null
  cleanup
}
log_count() { road_trade_log_count "$1"; }
wait_more() { road_wait_trade_log "$1" "$2"; }
road_futures_dock() {
  trap road_keep_trade_log EXIT
  road_start
  road_type_account
  road_tick_auto_login
  road_log_in
  road_close_tour
  road_close_update
  sleep 2
  geometry || fail "the terminal window went away"
  road_futures_login
  sleep 2
  road_shot dock_open
}

# Where screenshot NAME holds a patch of the colour RRGGBB (within TOLERANCE) inside the box X0
# Y0 X1 Y1: the centre of its pixels and their count, printed as "x y count"; fails when fewer
# than MIN pixels are near.
road_find_colour() {
  convert "$work/$1.png" ppm:- | python3 -c '
import sys
data = sys.stdin.buffer.read()
parts = data.split(maxsplit=4)
w = int(parts[1])
body = parts[4]
x0, y0, x1, y1 = (int(v) for v in sys.argv[1:5])
target = bytes.fromhex(sys.argv[5])
tolerance, least = int(sys.argv[6]), int(sys.argv[7])
hits = [(x, y) for y in range(y0, y1) for x in range(x0, x1)
        if all(abs(body[3 * (y * w + x) + k] - c) < tolerance for k, c in enumerate(target))]
if len(hits) < least:
    sys.exit(1)
print(sum(x for x, _ in hits) // len(hits), sum(y for _, y in hits) // len(hits), len(hits))' \
    "$2" "$3" "$4" "$5" "$6" "$7" "$8"
}

# How many pixels of screenshot NAME in the box X Y W H are strongly coloured (their brightest
# and dimmest channels at least 90 apart): a picture, not the grey that stands in for it.
road_coloured_pixels() {
  convert "$work/$1.png" ppm:- | python3 -c '
import sys
data = sys.stdin.buffer.read()
parts = data.split(maxsplit=4)
w = int(parts[1]); x, y, bw, bh = (int(v) for v in sys.argv[1:5])
body = parts[4]
px = lambda i: body[i:i + 3]
print(sum(1 for r in range(bh) for q in range(bw)
          if max(px(3 * ((y + r) * w + x + q))) - min(px(3 * ((y + r) * w + x + q))) >= 90))' \
    "$2" "$3" "$4" "$5"
}
