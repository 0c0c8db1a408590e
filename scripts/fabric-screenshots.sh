#!/usr/bin/env bash
# Screenshots of the customer's fabric on a 1366×768 screen, by the keyboard: the receipts
# tab, the receipt editor, its printed 来坯单 and the balance window, with a demonstration
# database in a temporary folder.
#   scripts/fabric-screenshots.sh [OUTDIR]     (default: docs/screenshots)
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/docs/screenshots}"
mkdir -p "$out"
. "$root/scripts/shot-tools.sh"
lanting_need_shot_tools
if [ -z "${LANTING_IN_XVFB:-}" ]; then
    LANTING_IN_XVFB=1 exec xvfb-run -a -s '-screen 0 1366x768x24' "$0" "$out"
fi

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
printf '[install]\ninitial_admin_password=demo\n' > "$home/lanting.ini"
"$root/build/bin/lanting_demo_data" "$home" >/dev/null 2>&1 || true
cd "$root"
XDG_CONFIG_HOME="$home" LANTING_HOME="$home" "$root/build/bin/lanting" &
pid=$!
sleep 2
xdotool type --delay 50 demo
xdotool key Return
sleep 3
wid=$(xdotool search --name ' v[0-9][0-9.]*$' | tail -1)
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
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
