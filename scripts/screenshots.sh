#!/usr/bin/env bash
# Takes screenshots of the login window and of each tab of the main window under a
# virtual display, with a demonstration database in a temporary folder.
#   scripts/screenshots.sh [OUTDIR]     (default: build/screenshots)
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/build/screenshots}"
mkdir -p "$out"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
printf '[install]\ninitial_admin_password=demo\n' > "$home/lanting.ini"
export LANTING_HOME="$home"

. "$root/scripts/shot-tools.sh"
lanting_need_shot_tools
if [ -z "${LANTING_IN_XVFB:-}" ]; then
    LANTING_IN_XVFB=1 exec xvfb-run -a -s '-screen 0 1280x900x24' "$0" "$out"
fi

"$root/build/bin/lanting_demo_data" "$home" >/dev/null 2>&1 || true
cd "$root"
"$root/build/bin/lanting" &
pid=$!
sleep 2
import -window root "$out/login.png"
xdotool type --delay 50 demo
xdotool key Return
sleep 2
wid=$(xdotool search --name ' v[0-9][0-9.]*$' | tail -1)
# The tab captions' centres, from the window's top left corner.
tabs=(index outbound receipt product customer setting)
xs=(46 112 166 226 298 370)
for i in "${!tabs[@]}"; do
    xdotool mousemove --window "$wid" "${xs[$i]}" 23 click 1
    sleep 1
    import -window root "$out/tab-${tabs[$i]}.png"
done
# The order editor: the orders tab, a double click on the first order.
xdotool mousemove --window "$wid" "${xs[1]}" 23 click 1
sleep 1
xdotool mousemove --window "$wid" 60 295 click 1
sleep 1
xdotool key Return
sleep 2
import -window root "$out/editor.png"
# The two print windows, from the editor's toolbar.
# The editor opens centred on the 1280x900 screen: its toolbar buttons by screen position.
xdotool mousemove 410 85 click 1
sleep 2
import -window root "$out/print-sheet.png"
xdotool key Escape
sleep 1
xdotool mousemove 486 85 click 1
sleep 2
import -window root "$out/print-labels.png"
xdotool key Escape
sleep 1
# The scan check, with one scan that names no roll of the order.
xdotool key ctrl+k
sleep 2
xdotool type --delay 20 "LT1-1-1-1"
xdotool key Return
sleep 1
import -window root "$out/roll-check.png"
xdotool key Escape
sleep 1
xdotool key Escape
sleep 1
# The QR card of the first customer.
xdotool mousemove --window "$wid" "${xs[4]}" 23 click 1
sleep 1
xdotool mousemove --window "$wid" 98 380 click 1
sleep 1
xdotool mousemove --window "$wid" 233 302 click 1
sleep 2
import -window root "$out/qr-card.png"
xdotool key Escape
sleep 1
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
echo "screenshots in $out"
