#!/usr/bin/env bash
# The terminal's resident memory with a full screen, under a private X server against the
# sandbox: the main window with four 5-minute charts of BARS bars each (the sandbox serves that deep a
# history in two files, so the first history reply brings all of it), the trading dock and the
# quote wall open, and three floating chart windows. Prints each process's VmRSS (the terminal
# and any process it started), the total, and where the main process's memory lies
# (/proc/PID/smaps_rollup, its holders and its largest mappings).
# The screen is built MEMORY_ROUNDS times (default 3), each time by a terminal of its own, and
# the rounds' totals are printed with their median and spread against the goal. Two more rounds
# tell the holders the mappings cannot: one with 1,000 bars a chart (the difference is the bars'
# share) and one without the chart windows (the difference, by window, is what one chart window
# holds: its catalogue, its pictures, its fonts' caches and its charts). MEMORY_HOLDERS=0 leaves
# them out. Where heaptrack is installed, one more round runs the terminal under it and sorts
# the heap the screen holds by what allocated it: the bars (shown bars, the base bars of derived
# periods, the indicators' records, the price columns), the catalogue (with its share per
# window), the pictures, the fonts and the interface texts. MEMORY_HEAPTRACK=0 leaves it out.
# Usage: bench/memory.sh BIN_DIR [BARS] [SHOT_DIR]
#   BIN_DIR: a Release build configured with -DQUILLON_CONFIG_OVERRIDE=ON.
set -uo pipefail

bin="${1:?usage: memory.sh BIN_DIR [BARS] [SHOT_DIR]}"
bars="${2:-100000}"
shots="${3:-}"
readonly goal_mb=350

# The rounds, each a run of this script for one screen; prints the last round's report whole.
if [ -z "${MEMORY_ONE_ROUND:-}" ]; then
  windows="${MEMORY_CHART_WINDOWS:-3}"
  out="$(mktemp -d)"
  trap 'rm -rf "$out"' EXIT
  # The total of one screen (bars, chart windows[, heaptrack's output]); fails with the round.
  round() {
    MEMORY_ONE_ROUND=1 MEMORY_CHART_WINDOWS="$2" MEMORY_HEAPTRACK_OUT="${3:-}" \
      bash "$0" "$bin" "$1" "$shots" >"$out/round" 2>&1
    local rc=$?
    awk '/^ +total /{print $2}' "$out/round"
    return $rc
  }
  failed() { cat "$out/round"; echo "FAILED: $1"; exit 1; }
  # A round whose screen did not come whole (a chart short of its bars) is run again, up to
  # three times in all; NAME says which in the output.
  whole_round() {
    local name=$1 try got
    shift
    for try in 1 2 3; do
      got="$(round "$@")" && echo "$got" && return 0
      [ "$try" = 3 ] && failed "$name" >&2
      echo "$name: $(grep -m 1 '^FAILED' "$out/round"); once more" >&2
    done
  }
  totals=()
  for n in $(seq "${MEMORY_ROUNDS:-3}"); do
    total="$(whole_round "round $n" "$bars" "$windows")" || exit 1
    totals+=("$total")
    echo "round $n: $total MB"
  done
  cat "$out/round"
  python3 - "$goal_mb" "${totals[@]}" <<'EOF'
import statistics, sys
goal, totals = float(sys.argv[1]), [float(t) for t in sys.argv[2:]]
print(f"resident over {len(totals)} rounds: median {statistics.median(totals):.1f} MB, "
      f"lowest {min(totals):.1f}, highest {max(totals):.1f} (goal: at most {goal:.0f} MB)")
EOF
  if [ "${MEMORY_HOLDERS:-1}" != 0 ]; then
    median="$(printf '%s\n' "${totals[@]}" | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}')"
    few="$(whole_round "the round of 1,000 bars" 1000 "$windows")" || exit 1
    none="$(whole_round "the round without chart windows" "$bars" 0)" || exit 1
    python3 - "$median" "$few" "$none" "$bars" "$windows" <<'EOF'
import sys
median, few, none, bars, windows = map(float, sys.argv[1:])
print("-- holders, from the rounds' differences (MB)")
print(f"  {median - few:8.1f}  the bars: {bars:.0f} against 1,000 a chart, in every chart")
if windows > 0:
    print(f"  {(median - none) / windows:8.1f}  one chart window: its catalogue, pictures, fonts' "
          f"caches and charts ({windows:.0f} windows)")
print(f"  {none:8.1f}  the main window with the dock and the quote wall, without chart windows")
EOF
  fi
  if [ "${MEMORY_HEAPTRACK:-1}" != 0 ]; then
    if ! command -v heaptrack >/dev/null || ! command -v heaptrack_print >/dev/null; then
      echo "-- holders by allocation: heaptrack is not installed"
      exit 0
    fi
    rm -f "$out"/heap.*
    whole_round "the round under heaptrack" "$bars" "$windows" "$out/heap" >/dev/null || exit 1
    # heaptrack writes its file once the terminal has ended.
    for _ in $(seq 600); do
      [ -f "$out/heap.done" ] && break
      sleep 0.2
    done
    [ -f "$out/heap.done" ] || failed "heaptrack did not end within 120 s after the round"
    traced="$(ls "$out"/heap.zst "$out"/heap.gz 2>/dev/null | head -n 1)"
    heaptrack_print -f "$traced" -p 0 -a 0 -T 0 -l 0 --flamegraph-cost-type leaked \
      -F "$out/stacks" >/dev/null 2>&1 || failed "heaptrack_print could not read $traced"
    python3 - "$out/stacks" "$windows" <<'EOF'
import re, sys
# Each allocation still held when the terminal ended goes to the holder named by the frame
# nearest to it that names one.
holders = [
    ("bars: the price columns of the indicators", r"quillon::BarColumnStore::"),
    ("bars: the base bars of derived periods", r"quillon::BaseBars::"),
    ("bars: the indicators' records", r"quillon::\w*Indicator\w*(<[^:]*>)?::"),
    ("bars: the shown bars and history",
     r"quillon::(KLineParse|HistoryFiles|HistoryDecoder|HistoryPacks)::"),
    ("the catalogue", r"quillon::(StockData|StockInfo|CodeKeyMap|SymbolFileReader)\b"),
    ("the pictures", r"quillon::(ImageMgr|loadCachedPicture|MyCachedNetworkImage)\b|"
                     r"QImageData::create|QPixmap|QBackingStore|QXcbBackingStore"),
    ("the fonts", r"libfreetype|libharfbuzz|libfontconfig|QFontEngine|QFontDatabase|QFontCache|"
                  r"QTextEngine|QStaticText"),
    ("the interface texts", r"quillon::intl::"),
]
rules = [(name, re.compile(pattern)) for name, pattern in holders]
held = {name: 0 for name, _ in holders}
held["everything else"] = 0
for line in open(sys.argv[1]):
    stack, _, size = line.rstrip().rpartition(" ")
    kind = None
    for frame in reversed(stack.split(";")):
        kind = next((name for name, rule in rules if rule.search(frame)), None)
        if kind:
            break
    held[kind or "everything else"] += int(size)
windows = int(sys.argv[2]) + 1
mb = lambda size: size / 1048576
bars = sum(size for name, size in held.items() if name.startswith("bars"))
print("-- holders by allocation: the heap the screen holds, under heaptrack (MB)")
print(f"  {mb(bars):8.1f}  the bars, in every chart")
for name, size in held.items():
    print(f"  {mb(size):8.1f}  {name}")
print(f"  {mb(held['the catalogue']) / windows:8.1f}  the catalogue per window ({windows} windows)")
EOF
  fi
  exit 0
fi
source "$(dirname "$0")/../runner/tests/road_lib.sh"
road_needs Xvfb xdotool python3
road_needs_libraries "$bin"

# Under heaptrack the terminal starts from a folder of its own, whose "quillon" runs the real one
# traced. At the road's end the terminal ends with its X server and heaptrack writes its file
# whole (a terminal still there after 10 s is ended); a process of its own marks the file done,
# as the road may kill the wrapper before.
if [ -n "${MEMORY_HEAPTRACK_OUT:-}" ]; then
  traced="$work/traced"
  mkdir -p "$traced"
  for file in "$bin"/*; do ln -s "$(realpath "$file")" "$traced/"; done
  rm "$traced/quillon"
  cat >"$traced/quillon" <<EOF
#!/usr/bin/env bash
(heaptrack -o "$MEMORY_HEAPTRACK_OUT" "$(realpath "$bin/quillon")" "\$@" \
  >"$MEMORY_HEAPTRACK_OUT.log" 2>&1; touch "$MEMORY_HEAPTRACK_OUT.done") &
runner=\$!
terminal() { for tracer in \$(pgrep -P "\$runner"); do pgrep -P "\$tracer" -x quillon; done; }
end() {
  for _ in \$(seq 100); do
    [ -z "\$(terminal)" ] && return
    sleep 0.1
  done
  kill -TERM \$(terminal) 2>/dev/null
}
trap end TERM
wait "\$runner"
EOF
  chmod +x "$traced/quillon"
  bin="$traced"
fi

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
# The main window's log is the first one; every chart there shows every bar.
main_log="$(find "$work/home" -name 'log_*.txt' | sort | head -n 1)"
live="$(grep -hsF "charts have their history" "$main_log" | head -n 1)"
echo "$live" | sed 's/^.*start: /step: /'
for count in $(echo "$live" | sed -n 's/^.*(bars:\(.*\))$/\1/p'); do
  [ "$count" -gt "$bars" ] || fail "a chart holds $count bars, not all $bars"
done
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

# Each chart window's log says so once its own four charts have their history: the screen is
# measured with every chart's bars in.
logged=$((1 + ${MEMORY_CHART_WINDOWS:-3}))
for _ in $(seq 900); do
  [ "$(said_count "charts have their history")" -ge "$logged" ] && break
  alive || fail "the terminal ended while the chart windows' charts took their history"
  sleep 0.1
done
[ "$(said_count "charts have their history")" -ge "$logged" ] ||
  fail "the chart windows' charts did not have their history within 90 s"
# Their charts show 15 minutes, three 5-minute bars each.
for log in $(find "$work/home" -name 'log_*.txt' | sort | tail -n +2); do
  for count in $(grep -hsF "charts have their history" "$log" | sed -n 's/^.*(bars:\(.*\))$/\1/p'); do
    [ "$count" -ge $((bars / 3)) ] || fail "a chart window's chart holds $count bars, not all $((bars / 3))"
  done
done
step "the charts of every chart window have their history"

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
print(f"{'total':>8}  {total / 1024:9.1f} MB")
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
# What the mappings tell apart: the heap of the main arena, the other arenas and large blocks
# (anonymous), the font files mapped, the X server's shared images, the code.
kinds = {"heap": 0, "other anonymous": 0, "font files": 0, "shared with the X server": 0,
         "code and other files": 0}
for name, rss in by_name.items():
    if name == "[heap]":
        kinds["heap"] += rss
    elif name == "[anon]" or name.startswith("[anon:") or name == "[stack]":
        kinds["other anonymous"] += rss
    elif re.search(r"\.(ttf|ttc|otf|pfb)$", name):
        kinds["font files"] += rss
    elif "memfd:" in name or "SYSV" in name:
        kinds["shared with the X server"] += rss
    else:
        kinds["code and other files"] += rss
print("-- holders by kind of mapping (MB)")
for kind, rss in kinds.items():
    print(f"  {rss / 1024:8.1f}  {kind}")
print("-- largest holders by mapping (MB)")
for name, rss in sorted(by_name.items(), key=lambda item: -item[1])[:12]:
    print(f"  {rss / 1024:8.1f}  {name}")
EOF
# What the allocator holds in each arena against what is in use there (glibc's own report, on
# the terminal's standard error): the difference is memory freed and not yet given back.
if command -v gdb >/dev/null && [ -z "${MEMORY_HEAPTRACK_OUT:-}" ]; then
  seen="$(wc -l <"$work/terminal.log")"
  timeout 60 gdb -p "$terminal" -batch -ex 'call (void)malloc_stats()' >/dev/null 2>&1
  echo "-- the allocator's arenas (MB): held from the system, in use"
  tail -n +"$((seen + 1))" "$work/terminal.log" | awk '
    /^Arena [0-9]+:/ { arena = $2 }
    /^system bytes/ && arena != "" { held = $4 }
    /^in use bytes/ && arena != "" { printf "  %8.1f %8.1f  arena %s\n", held / 1048576, $5 / 1048576, arena; arena = "" }
    /^Total \(incl. mmap\):/ { total = 1 }
    /^system bytes/ && total { held = $4 }
    /^in use bytes/ && total { printf "  %8.1f %8.1f  in all, with blocks of their own mappings\n", held / 1048576, $5 / 1048576; total = 0 }'
fi
