#!/usr/bin/env bash
# The economic calendar, the cloud layout and the support call-back as a user meets them, with
# the real terminal and the sandbox under a private X server: the calendar opens from the left
# toolbar on today's releases with their countries' flags; its strip pages by weeks (a drag)
# and by months (the arrows, over the year's end); the filter keeps the important Swiss
# releases; a reminder is set on the release a few minutes ahead; the support panel shows its
# QR code and sends a call-back request; the layout goes to the cloud, is changed, and comes
# back with the restart the download asks for. The terminal
# runs under New York's zone, then restarts under Shanghai's, where the reminder comes back from
# storage and fires at its epoch moment.
# Usage: calendar_road_test.sh BIN_DIR [SHOT_DIR]
set -uo pipefail

bin="${1:?usage: calendar_road_test.sh BIN_DIR [SHOT_DIR]}"
shots="${2:-}"
source "$(dirname "$0")/road_lib.sh"
road_needs Xvfb xdotool ffmpeg python3

expect_changed() {
  local permille
  permille="$(changed "$1" "$2" "$3" "$4" "$5" "$6")"
  [ "$permille" -ge "${7:-5}" ] || fail "between $1 and $2 only ${permille}‰ of the area changed"
  echo "step: $1 -> $2 changed ${permille}‰"
}
# The stored preference text of the terminal (settings live in one JSON file under its home).
prefs() { cat $(grep -rlsF '"setting"' "$work/home" 2>/dev/null) 2>/dev/null; }

# The calendar panel's places, from the window's top-left corner (the panel stands right of
# the 56-wide toolbar, below the 40-high top bar).
calendar_item=(28 238)
tools_y=105 filter_x=316 month_x=349
strip_y=175
month_back=(152 145) month_on=(312 145)
first_bell=(200 258) five_minutes=(255 327) first_flag=(73 249 27 19)
support_item=(1190 55) callback_row=(640 364) support_close=(764 100) qr_code=(590 130 102 102)
cloud_row=(1160 410) upload_button=(640 311) download_button=(640 361)
upload_ok=(713 445) cloud_done=(640 445)
layout_chooser=(90 55) one_chart=(116 138) second_title=(682 95 120 20)

export TZ=America/New_York
road_start
road_type_account
road_tick_auto_login
road_log_in
road_close_tour
road_close_update
sleep 1
road_shot home

click_at "${calendar_item[@]}"
step "opened the calendar from the left toolbar"
sleep 2
road_shot week
expect_changed home week 60 90 330 700 200
# The first release's flag is the picture host's, not the grey box that stands in for it.
flag_pixels="$(road_coloured_pixels week "${first_flag[@]}")"
[ "$flag_pixels" -ge 250 ] || fail "the first release shows no flag ($flag_pixels coloured pixels)"
step "the first release shows its country's flag ($flag_pixels coloured pixels)"

# The strip pages by a week when dragged sideways.
geometry
road_move $((wx + 330)) $((wy + strip_y)); xdotool mousedown 1
for dx in 40 80 120 160 200; do
  road_move $((wx + 330 - dx)) $((wy + strip_y))
  sleep 0.05
done
xdotool mouseup 1
sleep 1.5
road_shot next_week
expect_changed week next_week 60 160 330 30 50
step "dragged the strip a week on"

# The month view, then the arrows over the year's end and back.
click_at "$month_x" "$tools_y"
sleep 1.5
road_shot month
click_at "${month_on[@]}"
sleep 1.5
road_shot month_on
expect_changed month month_on 60 130 330 30 50
click_at "${month_back[@]}"
sleep 1.5
road_shot month_back
click_at "$month_x" "$tools_y"
sleep 1.5
road_shot back_to_week
step "paged the months and came back to the week"

# The filter: only important releases of the country the soon release belongs to.
click_at "$filter_x" "$tools_y"
sleep 1.5
road_shot filter
click_at 339 174
sleep 0.5
click_at 232 346
sleep 0.5
road_shot filter_chosen
click_at 314 540
sleep 2
road_shot filtered
step "kept the important Swiss releases"
prefs | grep -qF '瑞士' || fail "the filter's countries were not stored"

# A reminder five minutes ahead of the soon release, set with its bell.
geometry
road_move $((wx + first_bell[0])) $((wy + first_bell[1]))
sleep 0.8
road_shot hover
click_at "${first_bell[@]}"
sleep 1
road_shot alarm
click_at "${five_minutes[@]}"
read -r soon_id soon_at < <(sed -nE 's/.*calendar release ([0-9]+) falls at ([0-9]+).*/\1 \2/p' "$work/sandbox.log")
[ -n "${soon_at:-}" ] || fail "the sandbox named no soon release"
remind_at=$((soon_at - 300))
wait_said "calendar reminder set: Data $soon_id at $remind_at for $soon_at"
step "set a reminder five minutes before the release at $soon_at (epoch)"
sleep 1
road_shot bell_set

# The support panel asks for a call back.
click_at "${support_item[@]}"
sleep 1.5
road_shot support
# The QR code from the configured address: dark modules on white, where a placeholder is grey.
qr_dark="$(road_pixels_near support "${qr_code[@]}" 101010 40)"
qr_light="$(road_pixels_near support "${qr_code[@]}" ffffff 40)"
[ "$qr_dark" -ge 1500 ] && [ "$qr_light" -ge 1500 ] ||
  fail "the support panel shows no QR code ($qr_dark dark, $qr_light light pixels)"
step "the support panel shows its QR code ($qr_dark dark, $qr_light light pixels)"
click_at "${callback_row[@]}"
wait_said "support: the call-back request was taken"
grep -qE 'callback.*phone=' "$work/sandbox.log" && fail "the phone number went into a URL"
click_at "${support_close[@]}"
step "asked for a call back"

# The cloud layout from the tools menu.
geometry
click_at $((ww - 44)) $((wh - 14))
sleep 1
road_shot tools_menu
click_at "${cloud_row[@]}"
sleep 1.5
road_shot cloud
click_at "${upload_button[@]}"
sleep 1
road_shot cloud_upload
click_at "${upload_ok[@]}"
wait_said "cloud layout: uploaded"
sleep 1
road_shot cloud_uploaded
click_at "${cloud_done[@]}"
step "sent the layout to the cloud"
sleep 0.5

# One chart instead of four, then the cloud's layout back.
click_at "${layout_chooser[@]}"
sleep 1
click_at "${one_chart[@]}"
sleep 2
road_shot one_chart
expect_changed home one_chart "${second_title[@]}" 30
geometry
click_at $((ww - 44)) $((wh - 14))
sleep 1
click_at "${cloud_row[@]}"
sleep 1.5
click_at "${download_button[@]}"
wait_said "cloud layout: downloaded and applied"
sleep 1
road_shot cloud_downloaded
step "took the layout back from the cloud"
# Its OK restarts the terminal, which comes back with the four charts of the cloud's layout.
click_at "${cloud_done[@]}"
old=$terminal
for _ in $(seq 100); do
  ours "$old" || break
  sleep 0.1
done
ours "$old" && fail "the terminal did not end for its restart"
window=""
for _ in $(seq 300); do
  window="$(xdotool search --onlyvisible --name '^Quillon$' 2>/dev/null | head -n 1)"
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no terminal came back after the restart"
terminal="$(xdotool getwindowpid "$window")"
road_own "$terminal"
road_wait_home
road_close_update
sleep 2
road_shot restarted
[ "$(changed home restarted "${second_title[@]}")" -lt 30 ] ||
  fail "the four charts of the cloud's layout did not come back"
step "the cloud's layout came back with the restart"

# Under Shanghai's zone the reminder set under New York's comes back from storage and fires
# at the same epoch moment.
road_quit
export TZ=Asia/Shanghai
before="$(find "$work/home" -name 'log_*.txt' | sort)"
road_start_terminal
road_wait_home
road_close_update
click_at "${calendar_item[@]}"
sleep 2
road_shot shanghai_calendar

fired=""
for _ in $(seq 420); do
  said "calendar reminder fired: Data $soon_id" && { fired="$(date +%s)"; break; }
  sleep 1
done
[ -n "$fired" ] || fail "the reminder never fired"
# Fired by the terminal started under Shanghai's zone: its log is a new one.
shanghai_log="$(comm -13 <(echo "$before") <(find "$work/home" -name 'log_*.txt' | sort))"
[ -n "$shanghai_log" ] && grep -qF "calendar reminder fired: Data $soon_id" $shanghai_log ||
  fail "the reminder fired before the restart under Shanghai's zone"
[ "$fired" -ge "$remind_at" ] && [ "$fired" -le $((remind_at + 70)) ] ||
  fail "the reminder fired at $fired, not at $remind_at"
step "the reminder fired under Shanghai's zone at $fired for $remind_at"
sleep 1
road_shot fired
road_still_up "after the reminder fired"
echo "PASSED"

