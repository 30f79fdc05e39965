#!/usr/bin/env bash
# How long the terminal takes to start, under a private X server against the sandbox: from the
# process start to the login page painted, and from the login click to the home page with a
# live bar in each of its four charts; then the parts of the start as the terminal logs them
# ("start: part NAME MS ms", "start: mark NAME at EPOCH_MS"). Prints each round and the medians.
# Usage: bench/start_time.sh BIN_DIR [ROUNDS] [SHOT_DIR]
#   BIN_DIR: a Release build configured with -DQUILLON_CONFIG_OVERRIDE=ON (quillon and
#   quillon-sandbox). Each round starts in a fresh home as a user's first start would, with four
#   charts in the preferences; START_WARM=1 gives each round the symbol file and history caches
#   a first (uncounted) start left, as a returning user has them.
# For quiet figures pin it: taskset -c 0-4 bench/start_time.sh build-rel/bin
set -uo pipefail

bin="${1:?usage: start_time.sh BIN_DIR [ROUNDS] [SHOT_DIR]}"
rounds="${2:-5}"
shots="${3:-}"
source "$(dirname "$0")/../runner/tests/road_lib.sh"
road_needs Xvfb xdotool python3
road_needs_libraries "$bin"

# The terminal's own log of the current round (the newest below its home).
own_log() {
  find "$work/home" -path '*/log/log_*.txt' -printf '%T@ %p\n' 2>/dev/null | sort -n |
    tail -n 1 | cut -d' ' -f2-
}
# Waits up to SECONDS for the round's log to hold TEXT (the log is written every 5 s).
wait_logged() {
  local text=$1 seconds=$2 what=$3 log
  for _ in $(seq $((seconds * 10))); do
    alive || fail "the terminal ended while waiting for $what"
    log="$(own_log)"
    [ -n "$log" ] && grep -qF "$text" "$log" && return 0
    sleep 0.1
  done
  fail "$what: the log did not say \"$text\" within $seconds s"
}
now_ms() { date +%s%3N; }
# The wall-clock moment of mark NAME in the round's log.
mark_at() { grep -m1 -oE "start: mark $1 at [0-9]+" "$(own_log)" | grep -oE '[0-9]+$'; }

# A fresh home with four charts, the tour of the futures dock seen; warm rounds get the caches.
fresh_home() {
  rm -rf "$work/home"
  mkdir -p "$work/home"
  road_seed_charts "$work/home/data/Quillon/shared_preferences.json"
  road_seed_preference showCase2 '{"0":true,"1":false,"2":false}'
  if [ -n "${warm_caches:-}" ]; then
    cp -a "$warm_caches/." "$work/home/data/Quillon/" || fail "the caches could not be copied"
  fi
}

# Clears the field at POINT and types TEXT into it.
type_into() {
  local x=$1 y=$2 text=$3
  click_at "$x" "$y"
  xdotool key ctrl+a BackSpace
  xdotool type --delay 20 "$text"
}

results="$work/results"
: >"$results"

# One start and login; appends "round N key value" lines to the results.
one_round() {
  local round=$1 started clicked painted live
  road_step="round $round: the start"
  fresh_home
  road_options_tour=yes
  started="$(now_ms)"
  road_start_terminal
  wait_logged "start: mark login-page-painted" 20 "round $round: the login page"
  painted="$(mark_at login-page-painted)"
  road_wait_login_page
  road_step="round $round: the login form"
  type_into "${account_field[@]}" 13800000000
  type_into "${password_field[@]}" demo1234
  click_at "${agree_box[@]}"
  geometry || fail "the terminal window went away"
  road_move $((wx + login_button[0])) $((wy + login_button[1]))
  road_step="round $round: the login click"
  clicked="$(now_ms)"
  xdotool click 1
  wait_logged "start: mark charts-live" 40 "round $round: the four charts' live bars"
  live="$(mark_at charts-live)"
  {
    echo "$round start-to-login-page $((painted - started))"
    echo "$round click-to-charts-live $((live - clicked))"
    local name at
    for name in login-pressed history-requested kline-subscribed first-bars-came live-bar-came; do
      at="$(mark_at "$name")"
      [ -n "$at" ] && echo "$round click-to-$name $((at - clicked))"
    done
    # Each part's first line only: later lines are reloads, not the start.
    grep -oE 'start: part [^ ]+ [0-9.]+ ms' "$(own_log)" | awk '!seen[$3]++ { print $3, $4 }' |
      sed "s/^/$round part:/"
  } >>"$results"
  kill "$terminal" 2>/dev/null
  road_reap "$terminal" 10
  if [ -n "${shots:-}" ]; then
    mkdir -p "$shots"
    cp "$(own_log)" "$shots/round$round.log" 2>/dev/null
  fi
}

road_start_x
road_start_sandbox
if [ -n "${START_WARM:-}" ]; then
  one_round 0
  warm_caches="$work/caches"
  mkdir -p "$warm_caches"
  # What a start keeps for the next: the symbol file's cache and the history files.
  (cd "$work/home/data/Quillon" && find . -maxdepth 1 -mindepth 1 ! -name log \
    ! -name shared_preferences.json -exec cp -a {} "$warm_caches/" \;)
  : >"$results"
fi
for round in $(seq 1 "$rounds"); do
  one_round "$round"
done

python3 - "$results" <<'EOF'
import statistics, sys
from collections import defaultdict
rows = defaultdict(dict)
for line in open(sys.argv[1]):
    round_, key, value = line.split()
    rows[key][int(round_)] = float(value)
rounds = sorted({r for values in rows.values() for r in values})
def show(key, label):
    values = rows.get(key, {})
    if not values:
        return
    each = " ".join(f"{values[r]:7.1f}" if r in values else "      -" for r in rounds)
    print(f"{label:44s} {statistics.median(values.values()):8.1f}   {each}")
print(f"{'ms':44s} {'median':>8s}   " + " ".join(f"{'r' + str(r):>7s}" for r in rounds))
show("start-to-login-page", "process start -> login page painted")
show("click-to-charts-live", "login click -> four charts with live bars")
print("-- after the login click, when")
for key in ("login-pressed", "history-requested", "kline-subscribed", "first-bars-came",
            "live-bar-came"):
    show(f"click-to-{key}", f"  {key}")
print("-- parts (each as long as)")
parts = sorted(k for k in rows if k.startswith("part:"))
order = ["image-pack", "text-tables", "fonts", "first-screen-build", "login-http",
         "gateway-connect", "gateway-login", "trade-login", "catalogue-read",
         "catalogue-download", "catalogue-parse", "catalogue-finish"]
for name in order:
    show("part:" + name, "  " + name)
for key in parts:
    if key[5:] not in order:
        show(key, "  " + key[5:])
EOF
