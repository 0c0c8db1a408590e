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
