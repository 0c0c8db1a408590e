#!/usr/bin/env bash
# Screenshots of the customer's fabric on a 1366×768 screen, by the keyboard: the receipts
# tab, the receipt editor, its printed 来坯单 and the balance window, with a demonstration
# database in a temporary folder.
#   scripts/fabric-screenshots.sh [OUTDIR]     (default: docs/screenshots)
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/scripts/shot-tools.sh"
lanting_shot_screen "$root" "$@"
out="$lanting_out"

lanting_start_demo "$root"
wid="$lanting_wid"
import -window root "$out/dashboard-fabric-1366x768.png"
# The receipts tab (its caption's centre from the window's corner), then a click on the
# newest receipt and Enter to open it.
xdotool mousemove --window "$wid" 166 25 click 1
sleep 2
xdotool mousemove --window "$wid" 120 166 click 1
sleep 1
import -window root "$out/receipts-tab-1366x768.png"
xdotool key Return
sleep 2
import -window root "$out/receipt-editor-1366x768.png"
xdotool key ctrl+p
sleep 3
import -window root "$out/receipt-sheet-1366x768.png"
xdotool key Escape
sleep 1
xdotool key Escape
sleep 1
# The balance of that receipt's customer, this month.
xdotool mousemove --window "$wid" 120 166 click 1
sleep 1
xdotool key ctrl+b
sleep 2
import -window root "$out/balance-1366x768.png"
