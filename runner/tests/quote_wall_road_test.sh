#!/usr/bin/env bash
# The quote wall as a user meets it, with the real terminal and the sandbox as separate processes
# under a private X server: the left toolbar's quote item opens the wall; the domestic futures
# tab lists the main contracts; a click on the change column sorts the whole list on the server,
# in the order of the sandbox's live values, and left open asks nothing more; scrolling to the end asks for the rows there and
# scrolling back shows the first ones again; a typed code finds its contract; two columns hidden
# and one shown again in the column editor stay so after a restart; the tiles and, in the options
# tab, the T-quotes of the index options and of a commodity underlying are shown; a double click
# on a row opens it in the chart and closes the wall. A code typed a key at a time lists its
# matches at each key, and a sort of the option tab's underlyings or a search there that finds
# nothing leaves the T-quote as it was.
# Usage: quote_wall_road_test.sh BIN_DIR [SHOT_DIR]
set -uo pipefail

bin="${1:?usage: quote_wall_road_test.sh BIN_DIR [SHOT_DIR]}"
shots="${2:-}"
source "$(dirname "$0")/road_lib.sh"
road_needs Xvfb xdotool ffmpeg python3 curl
road_start
road_type_account
road_tick_auto_login
road_log_in
road_close_tour
road_close_update
sleep 2
geometry || fail "the terminal window went away"

# Points of the wall in the 1280x720 home page: the toolbar's quote item, the category tabs and
# the sub-category strip, the change column's header, the search box, the column editor's button
# and its rows (the editor moves up to stay clear of the window's bottom), the table/tile
# switch, the first row.
readonly quote_item=(28 305) futures_tab=(218 106) options_tab=(340 106) dce_entry=(200 141)
readonly change_header=(686 173) search_box=(1100 105) editor_button=(1135 140)
readonly code_row=(980 211) price_row=(980 243) style_switch=(1250 140) first_row=(200 205)
readonly outside=(400 600)
# In the options tab: the underlyings' last-price header and the T-quote's strike column.
readonly options_price_header=(470 173) strike_column=(630 440 80 160)
readonly prefs="$work/home/data/Quillon/shared_preferences.json"

logged_lines() { grep -rhsF "$1" "$work/home" --include='log_*.txt'; }
count_logged() { logged_lines "$1" | wc -l; }
wait_logged_more() {
  local before=$2
  for _ in $(seq 60); do
    [ "$(count_logged "$1")" -gt "$before" ] && return 0
    sleep 0.2
  done
  fail "the terminal never said \"$1\" (again)"
}

# The stored columns of domestic futures: the shown titles in order.
stored_columns() {
  python3 -c '
import json, sys
d = json.load(open(sys.argv[1]))
print(",".join(c["name"] for c in json.loads(d["quoteTitle5-国内期货"]) if c["visible"]))' "$prefs" 2>/dev/null
}

# The sandbox's own order of a page of the main contracts by the change from the settlement.
sandbox_order() {
  python3 - "$override" "$1" <<'PY'
import json, sys, urllib.request
keys = json.load(open(sys.argv[1]))
body = json.dumps({"type": 3, "start": 0, "end": int(sys.argv[2]), "group": "国内期货.主力",
                   "reverse": 0}, ensure_ascii=False).encode()
request = urllib.request.Request(keys["sort"], body, {"Content-Type": "application/json",
                                                      "x-version": "1.0.0",
                                                      "x-app-id": "Rw7tPq2mZk9vBd4s"})
reply = json.load(urllib.request.urlopen(request, timeout=5))
print(",".join(row["code"] for row in reply["list"]))
PY
}

table_before=$(count_logged "quote wall: table")
click_at "${quote_item[@]}"
wait_logged_more "quote wall: table" "$table_before"
step "opened the quote wall"
click_at "${futures_tab[@]}"
sleep 1
road_shot wall_futures

asked=$(count_logged "quote wall: asked for the sorted rows")
click_at "${change_header[@]}"
wait_logged_more "quote wall: sorted rows from 0:" 0
step "sorted by the change"
sleep 1
road_shot wall_sorted
# The rows in view came in the sandbox's order. Its live values move every second, so the rows
# are compared with a fresh answer of the sandbox loosely: the same leaders, and most rows among
# its first ones.
rows="$(logged_lines "quote wall: sorted rows from 0:" | tail -n 1 | sed -E 's/.*sorted rows from 0: //')"
n=$(($(tr ',' '\n' <<<"$rows" | wc -l) - 1))
matched=""
for _ in $(seq 5); do
  python3 - "$rows" "$(sandbox_order $((n + 5)))" <<'PY' && { matched=yes; break; }
import sys
app, sandbox = sys.argv[1].split(","), sys.argv[2].split(",")
same_leaders = app[:3] == sandbox[:3]
among = sum(code in sandbox for code in app) / len(app)
sys.exit(0 if same_leaders and among >= 0.75 else 1)
PY
  sleep 0.2
done
[ -n "$matched" ] || fail "the sorted rows $rows are not the sandbox's order $(sandbox_order "$n")"
step "the rows follow the sandbox's order of the change"

# A sort left open with nothing scrolled: every row in view is in, so the terminal asks the sort
# service nothing more however long it stays.
sort_asked() { grep -cE 'quillon-sandbox: sort service asked [^ ]*/sort(Fav)?$' "$work/sandbox.log"; }
asked_before=$(sort_asked)
[ "$asked_before" -gt 0 ] || fail "the sandbox counted no sort request"
sleep 10
asked_after=$(sort_asked)
[ "$asked_after" -eq "$asked_before" ] ||
  fail "a sort left open for 10 s asked the service $((asked_after - asked_before)) more times"
step "a sort left open for 10 s asked the service nothing more"

# To the end of the list and back.
geometry
# Counted before the wheel turns: the terminal may ask while they are still coming.
asked=$(count_logged "quote wall: asked for the sorted rows")
road_move $((wx + 640)) $((wy + 400)); xdotool click --repeat 60 --delay 15 5
wait_logged_more "quote wall: asked for the sorted rows" "$asked"
last="$(logged_lines "quote wall: asked for the sorted rows" | tail -n 1)"
[[ "$last" =~ rows\ ([0-9]+)- ]] && [ "${BASH_REMATCH[1]}" -gt 0 ] ||
  fail "scrolling to the end asked for no later rows: $last"
sleep 1.5
road_shot wall_end
road_move $((wx + 640)) $((wy + 400)); xdotool click --repeat 60 --delay 15 4
sleep 1.5
road_shot wall_back
step "scrolled to the end and back"

# A code typed into the search box a key at a time, with a pause between the keys as a user
# types: each key lists its matches at once, and the whole code finds its one contract.
click_at "${search_box[@]}"
typed=""
for key in r b 2 4 1 0; do
  typed="$typed$key"
  xdotool type "$key"
  wait_logged_more "found for ${typed^^}" 0
  logged_lines "found for ${typed^^}" | tail -n 1 | grep -qE ': [1-9][0-9]* found' ||
    fail "nothing found for ${typed^^}"
  sleep 0.6
done
wait_logged_more "quote wall: 1 found for RB2410" 0
sleep 1
road_shot wall_search
step "found rb2410 by its code typed a key at a time"

# Hide two columns, show one of them again; the editor stores each change.
click_at "${editor_button[@]}"
sleep 1
road_shot wall_editor
click_at "${code_row[@]}"
click_at "${price_row[@]}"
click_at "${code_row[@]}"
click_at "${outside[@]}"
sleep 1
road_shot wall_columns
columns="$(stored_columns)"
[[ "$columns" == 品种,代码,涨跌,* ]] || fail "the stored columns are $columns"
step "hid the last price and showed the code again"

# Tiles and back.
tiles_before=$(count_logged "quote wall: tiles")
click_at "${style_switch[@]}"
wait_logged_more "quote wall: tiles" "$tiles_before"
sleep 1
road_shot wall_tiles
table_before=$(count_logged "quote wall: table")
click_at "${style_switch[@]}"
wait_logged_more "quote wall: table" "$table_before"
step "switched to the tiles and back"

# The option T-quote of the first underlying of the DCE options.
click_at "${search_box[@]}"
xdotool key ctrl+a BackSpace
sleep 0.5
click_at "${options_tab[@]}"
# The options tab opens on the financial exchange: the 沪深300 index and its first series.
wait_logged_more "option lines of 000300.SH" 0
lines="$(logged_lines "option lines of 000300.SH" | tail -n 1)"
[[ "$lines" =~ :\ ([0-9]+)\ option ]] && [ "${BASH_REMATCH[1]}" -gt 0 ] || fail "no index options: $lines"
sleep 1
road_shot wall_index_options
step "showed the T-quote of the index options"
click_at "${dce_entry[@]}"
wait_logged_more "option lines of m2409.DCE" 0
lines="$(logged_lines "option lines of m2409.DCE" | tail -n 1)"
[[ "$lines" =~ :\ ([0-9]+)\ option ]] && [ "${BASH_REMATCH[1]}" -gt 0 ] || fail "no option lines: $lines"
sleep 2
road_shot wall_options
step "showed the T-quote of m2409"

# A sort of the underlyings keeps the T-quote: its strikes stay where they were and no chain is
# asked for again (a new board would show its loading animation until its chain came).
chains=$(count_logged "option lines of")
sorted=$(count_logged "quote wall: sorted rows from 0:")
click_at "${options_price_header[@]}"
wait_logged_more "quote wall: sorted rows from 0:" "$sorted"
sleep 1.5
road_shot wall_options_sorted
[ "$(count_logged "option lines of")" -eq "$chains" ] || fail "the sort loaded the T-quote again"
[ "$(changed wall_options wall_options_sorted "${strike_column[@]}")" -lt 20 ] ||
  fail "the T-quote's strikes changed after the sort"
[ "$(busy wall_options_sorted "${strike_column[@]}")" -gt 20 ] || fail "the T-quote shows no strikes"
step "sorted the underlyings: the T-quote kept m2409's strikes"
# Up, then no sort: the rows in their first order again.
click_at "${options_price_header[@]}"
sleep 1
click_at "${options_price_header[@]}"
sleep 1.5
road_shot wall_options_unsorted
[ "$(changed wall_options wall_options_unsorted "${strike_column[@]}")" -lt 20 ] ||
  fail "the T-quote's strikes changed after the sorts"

# A search that finds nothing (a typo) leaves the mini chart and the T-quote on m2409; clearing it
# brings the rows back under the same board, with no chain asked for again.
chains=$(count_logged "option lines of")
click_at "${search_box[@]}"
xdotool type "qqqz"
wait_logged_more "quote wall: 0 found for QQQZ" 0
sleep 1.5
road_shot wall_options_nothing
[ "$(busy wall_options_nothing "${strike_column[@]}")" -gt 20 ] ||
  fail "a search that found nothing took the T-quote away"
click_at "${search_box[@]}"
xdotool key ctrl+a BackSpace
sleep 1.5
road_shot wall_options_cleared
[ "$(count_logged "option lines of")" -eq "$chains" ] || fail "clearing the search loaded the T-quote again"
[ "$(changed wall_options wall_options_cleared "${strike_column[@]}")" -lt 20 ] ||
  fail "the T-quote left m2409 across an empty search"
step "an empty search kept m2409's T-quote"

# A double click on the underlying opens it in the chart and closes the wall.
geometry
drawings=$(count_logged "code:m2409.DCE")
road_move $((wx + first_row[0])) $((wy + first_row[1])); xdotool click --repeat 2 --delay 80 1
# The chart that takes an instrument asks for its drawings.
wait_logged_more "code:m2409.DCE" "$drawings"
sleep 2
road_shot wall_opened_chart
road_still_up "after opening a chart from the wall"
step "the row opened in the selected chart"

road_quit

road_start_terminal
road_wait_home
road_close_update
sleep 1
table_before=$(count_logged "quote wall: table")
click_at "${quote_item[@]}"
wait_logged_more "quote wall: table" "$table_before"
click_at "${futures_tab[@]}"
sleep 1.5
road_shot wall_restarted
[ "$(stored_columns)" = "$columns" ] || fail "the columns changed over the restart: $(stored_columns)"
road_still_up "after the restart"
echo "the quote wall sorted the market on the server, paged while scrolling, found a code, kept its columns over a restart and showed tiles, the T-quote and a chart"
