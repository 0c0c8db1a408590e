#!/usr/bin/env bash
# Screenshots of the order editor on a 1366×768 screen, at 100 % and at 200 %
# (QT_SCALE_FACTOR), with a demonstration database in a temporary folder.
#   scripts/editor-screenshots.sh [OUTDIR]     (default: docs/screenshots)
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/scripts/shot-tools.sh"
lanting_shot_screen "$root" "$@"
out="$lanting_out"

shoot() {
    local scale="$1" name="$2" sheet="${3:-}"
    local home
    home="$(mktemp -d)"
    printf '[install]\ninitial_admin_password=demo\n' > "$home/lanting.ini"
    "$root/build/bin/lanting_demo_data" "$home" >/dev/null 2>&1 || true
    # Sizes remembered from another run must not decide this one.
    XDG_CONFIG_HOME="$home" LANTING_HOME="$home" QT_SCALE_FACTOR="$scale" \
        "$root/build/bin/lanting" &
    local pid=$!
    sleep 2
    xdotool type --delay 50 demo
    xdotool key Return
    sleep 2
    local wid
    wid=$(xdotool search --name ' v[0-9][0-9.]*$' | tail -1)
    # The orders tab, a click into the list, Home for the newest order, Enter to open it.
    xdotool mousemove --window "$wid" "$(echo "112 * $scale" | bc)" "$(echo "23 * $scale" | bc)" click 1
    sleep 1
    xdotool mousemove --window "$wid" "$(echo "60 * $scale" | bc)" "$(echo "328 * $scale" | bc)" click 1
    xdotool key Home Return
    sleep 2
    import -window root "$out/$name"
    if [ -n "$sheet" ]; then
        # The newest order holds three fabrics: its sheet names each line's product.
        xdotool key ctrl+p
        sleep 3
        import -window root "$out/$sheet"
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    rm -rf "$home"
}

shoot 1 editor-1366x768.png order-sheet-1366x768.png
shoot 2 editor-1366x768-200.png
echo "screenshots in $out"
