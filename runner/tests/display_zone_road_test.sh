#!/usr/bin/env bash
# One display clock, with the real terminal and the sandbox under a private X server, on a
# computer whose own zone is UTC: the status bar's clock opens the zone picker, whose New York
# row is chosen and stored; from then on the status bar, the chart's news list, the notice list
# and the calendar show New York's times (each of their times moves, where the computer's zone
# or China's would leave them), the chart's time axis too, the detail panel's last update keeps
# ticking, and Beijing's zone chosen again brings the first times back; the terminal
# stays up through every screen. A time alert in the alert list and a ticket's time in the
# feedback history move with the zone too.
# Usage: display_zone_road_test.sh BIN_DIR [SHOT_DIR]
set -uo pipefail

bin="${1:?usage: display_zone_road_test.sh BIN_DIR [SHOT_DIR]}"
shots="${2:-}"
source "$(dirname "$0")/road_lib.sh"
road_needs Xvfb xdotool ffmpeg python3

expect_changed() {
  local permille
  permille="$(changed "$1" "$2" "$3" "$4" "$5" "$6")"
  [ "$permille" -ge "${7:-5}" ] || fail "between $1 and $2 only ${permille}‰ of $8 changed"
  echo "step: $1 -> $2: $8 changed ${permille}‰"
}
expect_same() {
  local permille
  permille="$(changed "$1" "$2" "$3" "$4" "$5" "$6")"
  [ "$permille" -lt 5 ] || fail "between $1 and $2 ${permille}‰ of $7 changed"
}
prefs() { cat $(grep -rlsF '"setting"' "$work/home" 2>/dev/null) 2>/dev/null; }

# Places on the 1280 x 720 home page, from the window's top-left corner.
maximise=(622 103) notices_button=(1147 55) calendar_item=(28 238)
# The times: the news list's column, the notice list's headings, the calendar's first rows, the
# status bar's clock and the detail panel's last update.
news_times=(840 545 95 130) calendar_times=(64 220 70 380)
first_notice_time=(1040 137 90 18) second_notice_time=(1040 282 90 18)
clock_text=(1045 698 155 16) last_update=(962 160 110 16) axis_times=(150 462 730 16)
# The alert list (the top bar's 预警, its 添加预警, the form's time alert and 确定) and its first
# row's time; the feedback panel (the user menu's 意见反馈, its form tab, a type, the text, 提交,
# 历史反馈) and its first ticket's time; both panels close with their × at the top right.
alerts_button=(1103 55) add_alert=(1185 660) time_alert=(465 455) alert_time_field=(530 493)
alert_ok=(737 591) listed_alert_time=(1065 185 100 20) panel_close=(1258 107)
user_menu=(1245 55) feedback_item=(1190 330) feedback_kind=(961 193) feedback_text=(1100 330)
feedback_submit=(1100 614) feedback_form=(964 108) feedback_history=(1038 108)
ticket_time=(940 215 130 20)

open_alert_list() {
  click_at "${alerts_button[@]}"
  sleep 2
}
open_feedback_history() {
  click_at "${user_menu[@]}"
  sleep 1.5
  click_at "${feedback_item[@]}"
  sleep 2
  click_at "${feedback_history[@]}"
  sleep 2
}
close_panel() {
  click_at "${panel_close[@]}"
  sleep 1
}

export TZ=UTC
road_start
road_type_account
road_log_in
road_close_tour
road_close_update
sleep 1

# A chart with its detail panel and news list, the notices and the calendar in Beijing's zone.
click_at "${maximise[@]}"
sleep 3
road_shot beijing_chart
step "maximised the first chart: its detail panel and news list"
click_at "${notices_button[@]}"
sleep 2
road_shot beijing_notices
xdotool key Escape
click_at 640 300
sleep 1
click_at "${calendar_item[@]}"
sleep 3
road_shot beijing_calendar
step "opened the notices and the calendar in Beijing's zone"
click_at "${calendar_item[@]}"
sleep 1

# A time alert two hours on (it does not fire during the road), listed in Beijing's zone.
open_alert_list
click_at "${add_alert[@]}"
sleep 2
click_at "${time_alert[@]}"
click_at "${alert_time_field[@]}"
xdotool key ctrl+a
xdotool type --delay 60 "$(TZ=Asia/Shanghai date -d '+2 hours' +%H%M%S)"
click_at "${alert_ok[@]}"
sleep 2
open_alert_list
road_shot beijing_alerts
close_panel
# A ticket with the service's answer, in the feedback history.
open_feedback_history
click_at "${feedback_form[@]}"
sleep 1
click_at "${feedback_kind[@]}"
click_at "${feedback_text[@]}"
xdotool type --delay 30 "zone check"
click_at "${feedback_submit[@]}"
sleep 2
click_at "${feedback_history[@]}"
sleep 2
road_shot beijing_feedback
close_panel
sleep 3
step "listed a time alert and a ticket in Beijing's zone"

# The status bar's clock opens the zone picker; its second row is New York.
geometry
click_at $((ww - 200)) $((wh - 14))
sleep 1.5
road_shot picker
click_at $((ww - 280)) $((wh - 299))
sleep 1.5
road_shot new_york_chart
for _ in $(seq 50); do
  prefs | grep -qE 'tZone[\\"]*:1\b' && break
  sleep 0.2
done
prefs | grep -qE 'tZone[\\"]*:1\b' || fail "the New York zone was not stored"
step "chose New York in the zone picker"
expect_changed beijing_chart new_york_chart "${clock_text[@]}" 30 "the status bar's clock"
expect_changed beijing_chart new_york_chart "${news_times[@]}" 30 "the news list's times"
expect_changed beijing_chart new_york_chart "${axis_times[@]}" 30 "the chart's time axis"
# The list's titles stay where they were: only the times moved.
expect_same beijing_chart new_york_chart 70 545 600 130 "the news list's titles"
# Still a live quote: its last update ticks on in the new zone.
sleep 2
road_shot new_york_later
expect_changed new_york_chart new_york_later "${last_update[@]}" 5 "the last update"

click_at "${notices_button[@]}"
sleep 2
road_shot new_york_notices
expect_changed beijing_notices new_york_notices "${first_notice_time[@]}" 30 "the first notice's time"
expect_changed beijing_notices new_york_notices "${second_notice_time[@]}" 30 \
  "the second notice's time"
xdotool key Escape
click_at 640 300
sleep 1
click_at "${calendar_item[@]}"
sleep 3
road_shot new_york_calendar
expect_changed beijing_calendar new_york_calendar "${calendar_times[@]}" 20 "the calendar's times"
step "the notices and the calendar follow New York's zone"
click_at "${calendar_item[@]}"
sleep 1
open_alert_list
road_shot new_york_alerts
expect_changed beijing_alerts new_york_alerts "${listed_alert_time[@]}" 20 "the listed alert's time"
close_panel
open_feedback_history
road_shot new_york_feedback
expect_changed beijing_feedback new_york_feedback "${ticket_time[@]}" 20 "the ticket's time"
close_panel
step "the alert list and the feedback history follow New York's zone"
road_still_up "after the screens of New York's zone"

# Back to Beijing: the first clock again.
geometry
click_at $((ww - 200)) $((wh - 14))
sleep 1.5
click_at $((ww - 280)) $((wh - 335))
sleep 1.5
road_shot beijing_again
expect_same beijing_chart beijing_again "${news_times[@]}" "the news list's times"
road_still_up "after Beijing's zone came back"
echo "PASSED"
