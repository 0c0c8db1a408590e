#!/usr/bin/env bash
# Screenshots of the pinyin search and the import on a 1366×768 screen, by the keyboard:
# the customers tab by name with a search in pinyin initials, and the import window's
# preview of a Chinese Excel's CSV (GBK) of old customers, with a demonstration database
# in a temporary folder.
#   scripts/import-screenshots.sh [OUTDIR]     (default: docs/screenshots)
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/scripts/shot-tools.sh"
lanting_shot_screen "$root" "$@"
out="$lanting_out"

lanting_start_demo "$root"
wid="$lanting_wid"
# A company's old list: two customers already there (one with a new phone), new ones, a row
# without a name and one the file has twice.
csv="$lanting_home/老客户.csv"
printf '%s\r\n' "客户名称,简称,联系人,手机,邮箱" \
    "绍兴柯桥恒丰布业,恒丰布业,李美华,13858500099,lmh@hengfeng.com" \
    "杭州锦绣纺织品有限公司,锦绣纺织,王建国,13905710001,wjg@jinxiu.cn" \
    "重庆长江印染有限公司,长江印染,周涛,13983000011,zt@changjiang.cn" \
    "厦门银行纺织品进出口公司,厦门银行,林芳,13906000012," \
    "乐清市乐成布业,乐成布业,叶青,13957700013," \
    ",无名布行,,13800000000," \
    "重庆长江印染有限公司,长江,周涛,13983000011," | iconv -f UTF-8 -t GB18030 >"$csv"
# The customers tab (a click on its caption, from the window's corner), by name (Alt+O,
# Down), then found by pinyin initials.
xdotool mousemove --window "$wid" 298 25 click 1
sleep 2
xdotool key alt+o Down
sleep 1
xdotool key ctrl+f
xdotool type --delay 80 hf
xdotool key Return
sleep 1
import -window root "$out/customers-pinyin-1366x768.png"
xdotool key ctrl+a BackSpace Return
sleep 1
# The import window, its file typed into the file dialog.
xdotool key ctrl+i
sleep 2
xdotool key ctrl+o
sleep 2
xdotool type --delay 20 "$csv"
xdotool key Return
sleep 3
import -window root "$out/import-preview-1366x768.png"
