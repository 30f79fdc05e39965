#!/usr/bin/env bash
# The terminal's resident memory with a full screen, under a private X server against the
# sandbox: the main window with four 5-minute charts of BARS bars each (the sandbox serves that deep a
# history in two files, so the first history reply brings all of it), the trading dock and the
# quote wall open, and three floating chart windows. Prints each process's VmRSS (the terminal
# and any process it started), the total, and where the main process's memory lies
# (/proc/PID/smaps_rollup and its largest mappings).
# Usage: bench/memory.sh BIN_DIR [BARS] [SHOT_DIR]
#   BIN_DIR: a Release build configured with -DQUILLON_CONFIG_OVERRIDE=ON.
set -uo pipefail

bin="${1:?usage: memory.sh BIN_DIR [BARS] [SHOT_DIR]}"
bars="${2:-100000}"
shots="${3:-}"
source "$(dirname "$0")/../runner/tests/road_lib.sh"
road_needs Xvfb xdotool python3
road_needs_libraries "$bin"

# Half the bars in each file: the newest-history reply lists two files.
sandbox_extra="--history-bars $bars --history-file-bars $(((bars + 1) / 2))"
road_start_x
road_start_sandbox
prefs="$work/home/data/Quillon/shared_preferences.json"
road_seed_charts "$prefs"
# At 5 minutes, a period the history files hold as they are: each chart shows every bar.
python3 - "$prefs" <<'EOF'
import json, sys
prefs = json.load(open(sys.argv[1]))
charts = json.loads(prefs["chart"])
for chart in charts:
    chart["timeType"] = 2
prefs["chart"] = json.dumps(charts)
json.dump(prefs, open(sys.argv[1], "w"))
EOF
road_start_terminal
road_wait_login_page
road_type_account
road_log_in
road_close_tour
road_close_update

# Up to SECONDS for the terminal's log (written every 5 s) to hold TEXT.
wait_logged() {
  for _ in $(seq $(($2 * 10))); do
    alive || fail "the terminal ended while waiting for $3"
    said "$1" && return 0
    sleep 0.1
  done
  fail "$3: the log did not say \"$1\" within $2 s"
}
wait_logged "start: mark charts-live" 90 "the four charts' history and live bars"
grep -rhsF "charts have their history" "$work/home" --include='log_*.txt' | head -n 1 | sed 's/^.*start: /step: /'
step "the four charts have their history"
geometry || fail "the terminal window went away"

# Three chart windows from the layout chooser: its plus opens the next one, named 分屏N.
# MEMORY_CHART_WINDOWS=0..3 opens fewer, to tell the windows' share.
for n in $(seq 2 $((1 + ${MEMORY_CHART_WINDOWS:-3}))); do
  click_at 90 55
  sleep 1
  [ -n "${shots:-}" ] && road_shot "chooser_$n"
  # The plus stands right of the thumbnails of the windows open already.
  click_at $((76 + 56 * (n - 2))) 396
  opened=""
  for _ in $(seq 100); do
    opened="$(xdotool search --onlyvisible --name "分屏$n" 2>/dev/null | head -n 1)"
    [ -n "$opened" ] && break
    sleep 0.2
  done
  [ -n "$opened" ] || fail "chart window 分屏$n did not come within 20 s"
  step "chart window 分屏$n opened"
  # Out of the main window's way (there is no window manager to raise it again).
  xdotool windowmove "$opened" $((screen_w - 300)) $((n * 150))
  sleep 2
  geometry || fail "the terminal window went away"
  [ -n "${shots:-}" ] && road_shot "after_chart_window_$n"
done

# The trading dock (the left toolbar's simulated item) and the quote wall (its quote item).
click_at 28 $((wh - 55))
step "opened the trading dock"
sleep 3
click_at 28 305
step "opened the quote wall"
sleep 8
[ -n "${shots:-}" ] && road_shot memory_screen

python3 - "$terminal" <<'EOF'
import os, re, sys
root = int(sys.argv[1])

def children(pid):
    found = []
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            found += [int(c) for c in open(f"/proc/{pid}/task/{task}/children").read().split()]
        except OSError:
            pass
    return found

def status(pid, key):
    for line in open(f"/proc/{pid}/status"):
        if line.startswith(key + ":"):
            return line.split(":", 1)[1].strip()
    return ""

def kib(pid, key):
    return int(status(pid, key).split()[0] or 0)

pids, todo = [], [root]
while todo:
    pid = todo.pop()
    pids.append(pid)
    todo += children(pid)
total = 0
print(f"{'pid':>8}  {'VmRSS MB':>9}  {'RssAnon':>8}  {'RssFile':>8}  command")
for pid in pids:
    try:
        rss = kib(pid, "VmRSS")
        name = open(f"/proc/{pid}/cmdline").read().replace("\0", " ").strip()[:60]
        print(f"{pid:>8}  {rss / 1024:9.1f}  {kib(pid, 'RssAnon') / 1024:8.1f}  "
              f"{kib(pid, 'RssFile') / 1024:8.1f}  {name}")
        total += rss
    except OSError:
        pass
print(f"{'total':>8}  {total / 1024:9.1f} MB  (goal: at most 400 MB)")
print(f"threads of {root}: {status(root, 'Threads')}")
print("-- /proc/%d/smaps_rollup" % root)
for line in open(f"/proc/{root}/smaps_rollup"):
    if re.match(r"(Rss|Pss_Anon|Pss_File|Pss_Shmem|Anonymous|Swap):", line):
        print("  " + line.strip())
# The largest mappings by resident size, named by their file or [heap] / [anon].
maps, current = [], None
for line in open(f"/proc/{root}/smaps"):
    head = re.match(r"^([0-9a-f]+)-([0-9a-f]+) \S+ \S+ \S+ \S+\s*(.*)$", line)
    if head:
        current = [head.group(3) or "[anon]", 0]
        maps.append(current)
    elif line.startswith("Rss:") and current:
        current[1] = int(line.split()[1])
by_name = {}
for name, rss in maps:
    by_name[name] = by_name.get(name, 0) + rss
print("-- largest holders by mapping (MB)")
for name, rss in sorted(by_name.items(), key=lambda item: -item[1])[:12]:
    print(f"  {rss / 1024:8.1f}  {name}")
EOF
