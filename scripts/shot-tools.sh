#!/usr/bin/env bash
# Sourced by the screenshot scripts: the tools they drive the program with.
lanting_need_shot_tools() {
    local tool
    for tool in xvfb-run xdotool import; do
        command -v "$tool" >/dev/null 2>&1 || {
            echo "needs $tool: apt-get install -y xvfb xdotool imagemagick" >&2
            exit 1
        }
    done
}

# The screenshots' folder, OUTDIR or docs/screenshots, made and set as lanting_out; then
# the calling script again on a virtual 1366×768 screen, unless it already runs on one.
#   lanting_shot_screen ROOT [OUTDIR]
lanting_shot_screen() {
    lanting_out="${2:-$1/docs/screenshots}"
    mkdir -p "$lanting_out"
    lanting_need_shot_tools
    if [ -z "${LANTING_IN_XVFB:-}" ]; then
        LANTING_IN_XVFB=1 exec xvfb-run -a -s '-screen 0 1366x768x24' "$0" "$lanting_out"
    fi
}

# Starts the program on a demonstration database in a temporary folder (removed, with the
# program stopped, when the script ends) and logs in by the keyboard. Sets lanting_pid and
# lanting_wid (the main window).
#   lanting_start_demo ROOT
lanting_start_demo() {
    local root="$1"
    lanting_home="$(mktemp -d)"
    trap 'kill "$lanting_pid" 2>/dev/null || true; rm -rf "$lanting_home"' EXIT
    printf '[install]\ninitial_admin_password=demo\n' >"$lanting_home/lanting.ini"
    "$root/build/bin/lanting_demo_data" "$lanting_home" >/dev/null 2>&1 || true
    cd "$root"
    XDG_CONFIG_HOME="$lanting_home" LANTING_HOME="$lanting_home" "$root/build/bin/lanting" &
    lanting_pid=$!
    sleep 2
    xdotool type --delay 50 demo
    xdotool key Return
    sleep 3
    lanting_wid=$(xdotool search --name ' v[0-9][0-9.]*$' | tail -1)
}
