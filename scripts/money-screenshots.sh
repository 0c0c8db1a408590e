#!/usr/bin/env bash
# Screenshots of the money on a 1366×768 screen, by the keyboard: the statement with its
# balances, the order sheet without and with its amounts, and the receivables window,
# with a demonstration database in a temporary folder.
#   scripts/money-screenshots.sh [OUTDIR]     (default: docs/screenshots)
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/scripts/shot-tools.sh"
lanting_shot_screen "$root" "$@"
out="$lanting_out"

lanting_start_demo "$root"
wid="$lanting_wid"
import -window root "$out/dashboard-money-1366x768.png"
# The first tab takes the click; Ctrl+Tab walks to the customers tab (统计报表, 出库单,
# 来坯, 产品管理, 客户管理).
xdotool mousemove --window "$wid" 40 25 click 1
sleep 1
xdotool key ctrl+Tab ctrl+Tab ctrl+Tab ctrl+Tab
sleep 2
# 杭州锦绣纺织品有限公司, the oldest customer, stands last in the list; its statement of
# this month in the window, then its print preview down to the payments and balances.
xdotool mousemove --window "$wid" 697 385 click 1
sleep 1
xdotool key ctrl+t
sleep 2
xdotool key alt+m
sleep 2
import -window root "$out/statement-window-money-1366x768.png"
xdotool key ctrl+p
sleep 3
xdotool mousemove --window "$wid" 450 400 click 1
xdotool key Next
sleep 1
import -window root "$out/statement-money-1366x768.png"
xdotool key Escape
sleep 1
xdotool key Escape
sleep 1
# 应收账款 on the settings tab.
xdotool key ctrl+Tab
sleep 2
xdotool mousemove --window "$wid" 525 491 click 1
sleep 2
import -window root "$out/receivables-1366x768.png"
xdotool key Escape
sleep 1
# The newest order of the orders tab in the editor, its sheet without and with its
# amounts (打印金额, Alt+A).
xdotool key ctrl+Tab ctrl+Tab
sleep 2
xdotool mousemove --window "$wid" 100 293 click 1
sleep 1
xdotool key Return
sleep 3
xdotool key ctrl+p
sleep 3
import -window root "$out/order-sheet-plain-1366x768.png"
xdotool key alt+a
sleep 2
import -window root "$out/order-sheet-amounts-1366x768.png"
