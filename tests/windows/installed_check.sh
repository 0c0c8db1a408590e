#!/usr/bin/env bash
# The Windows setup as an operator meets it, under Wine on a virtual screen of 1366×768:
#   1. a fresh Wine prefix; the setup runs silently three ways, each checked (the folder,
#      the uninstall key in the registry, both shortcuts and their target) and then
#      uninstalled: /ALLUSERS (Program Files, the machine's key, the common Start menu and
#      desktop), /D= into a folder of Chinese characters, and /CURRENTUSER (the user's
#      %LOCALAPPDATA%\Programs, the user's key and shortcuts), which stays for the rest;
#   2. the installed lanting.exe starts with Qt's windows platform plugin: the first-start
#      password, the first-start settings; a customer is added by keys, and the database
#      lands in the prefix's %LOCALAPPDATA%\lanting; an order sheet is printed to PDF;
#   3. the setup started over the installed copy: its title (no trailing space) and its
#      welcome page; then an upgrade (silently) keeps the data; a later start asks the
#      login;
#   4. the uninstaller's title; it runs silently: the program's files go, the data stays.
# It waits for windows, their titles and the keyboard focus, each with a bound; never
# for a fixed time. Screenshots go to SHOTS (docs/screenshots by default) as windows-*.png.
#   installed_check.sh SETUP.exe [SHOTS]
# Exit 77 (skipped) when Wine, Xvfb or xdotool is missing.
set -euo pipefail
setup="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
shots="${2:-$(cd "$(dirname "$0")/../.." && pwd)/docs/screenshots}"
for tool in wine wineserver Xvfb xdotool import sqlite3 iconv perl; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed" >&2; exit 77; }
done
[ -f "$setup" ] || { echo "FAIL: no setup at $setup" >&2; exit 1; }
mkdir -p "$shots"

work="$(mktemp -d "${TMPDIR:-/tmp}/lanting-setup.XXXXXX")"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# The operators' Windows is a Chinese one: Wine takes its locale (code page 936, the
# setup's and Wine's own dialogs in Chinese) from LC_ALL.
if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
    mkdir -p "$work/locale"
    localedef -i zh_CN -f UTF-8 "$work/locale/zh_CN.UTF-8"
    export LOCPATH="$work/locale"
fi
export LC_ALL=zh_CN.UTF-8
unset QT_QPA_PLATFORM LANTING_HOME LANTING_DATABASE_URL
display=":$((70 + RANDOM % 200))"
Xvfb "$display" -screen 0 1366x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY="$display"

fail() {
    echo "FAIL: $*" >&2
    echo "the windows shown: $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' '|')" >&2
    import -window root "$work/failure.png" 2>/dev/null && cp "$work/failure.png" "$shots/windows-failure.png"
    exit 1
}
step() { echo "== $*"; }

# Waits up to SECONDS for a test to hold (a file there or gone, a window shown or gone),
# looking again every fifth of a second.
until_true() {
    local end
    end=$((SECONDS + $1))
    shift
    while [ "$SECONDS" -lt "$end" ]; do
        "$@" && return 0
        sleep 0.2
    done
    return 1
}
# The id of the visible window whose title is exactly NAME.
window_id() { xdotool search --onlyvisible --name "^${1}\$" 2>/dev/null | head -n 1; }
window_shown() { [ -n "$(window_id "$1")" ]; }
window_gone() { ! window_shown "$1"; }
# Waits up to SECONDS for the window titled exactly NAME, gives it the keyboard (there is
# no window manager: the focus is set, and awaited) and prints its id.
focus_window() {
    local name="$1" seconds="${2:-60}" id
    until_true "$seconds" window_shown "$name" || return 1
    id="$(window_id "$name")"
    focus_id "$id" || return 1
    echo "$id"
}
focus_id() {
    timeout 20 xdotool windowfocus --sync "$1" >/dev/null 2>&1 || return 1
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}
gone() { until_true "${2:-30}" window_gone "$1"; }
# Keys as a keyboard sends them, to the window that has the keyboard.
typed() { xdotool type --delay 60 "$1"; }
keys() { xdotool key --delay 120 "$@"; }
shot() { import -window root "$shots/windows-$1.png"; }
not_running() { ! pgrep -f 'lanting\.exe' >/dev/null; }
file_there() { test -f "$1"; }
nothing_at() { ! test -e "$1"; }
# Every Wine process of the prefix ends (the program, a setup), waited for.
end_wine() {
    wineserver -k >/dev/null 2>&1 || true
    until_true 30 not_running || fail "the program does not end"
}

title="岚汀纺织印染公司管理系统 v2.0"
product="岚汀纺织印染公司管理系统"
version="$(basename "$setup" | sed -n 's/^lanting-\([0-9.]*\)-win64-setup\.exe$/\1/p')"
user="$(id -un)"
# Wine puts the desktop and the documents in HOME: a fresh one of the test's.
export HOME="$work/home"
mkdir -p "$HOME"
step "a fresh prefix"
wineboot --init >/dev/null 2>&1
drive="$WINEPREFIX/drive_c"
local_app="$drive/users/$user/AppData/Local"
data="$local_app/lanting"
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\lanting'

# The uninstall key of HIVE (HKCU or HKLM) as text, or nothing when it is not there.
key_text() {
    wine reg export "$1\\$uninstall_key" "$work/key.reg" /y >/dev/null 2>&1 || return 0
    iconv -f UTF-16LE -t UTF-8 "$work/key.reg" | tr -d '\r'
}
# Whether the shortcut FILE leads to the Windows path TARGET (kept in the .lnk as UTF-16
# or in the system's code page).
leads_to() {
    perl -MEncode -e '
        open(my $f, "<:raw", $ARGV[0]) or exit 2;
        local $/; my $bytes = <$f>;
        my $target = decode("UTF-8", $ARGV[1]);
        for my $code ("UTF-16LE", "UTF-8", "cp936") {
            exit 0 if index($bytes, encode($code, $target)) >= 0;
        }
        exit 1;' "$1" "$2"
}

# install_as KIND FOLDER WINDOWS-FOLDER HIVE START-MENU DESKTOP SETUP-ARGUMENT...
# runs the setup silently and checks where everything went.
install_as() {
    local kind="$1" folder="$2" winfolder="$3" hive="$4" menu="$5" desktop="$6" other
    shift 6
    step "the silent setup, $kind"
    wine "$setup" /S "$@"
    until_true 60 file_there "$folder/uninstall.exe" || fail "$kind: nothing in $folder"
    local file
    for file in lanting.exe libcore.dll Qt6Core.dll platforms/qwindows.dll \
        sqldrivers/qsqlite.dll sqldrivers/qsqlpsql.dll libpq.dll translations/qtbase_zh_CN.qm \
        templates/outwarehouse/normal.lrf; do
        [ -f "$folder/$file" ] || fail "$kind: not installed: $file"
    done
    key_text "$hive" >"$work/key.txt"
    grep -qF "\"InstallLocation\"=\"${winfolder//\\/\\\\}\"" "$work/key.txt" \
        || fail "$kind: the $hive key does not name $winfolder: $(cat "$work/key.txt")"
    grep -qF "\"DisplayName\"=\"$product\"" "$work/key.txt" || fail "$kind: no name in the key"
    other=HKLM
    [ "$hive" = HKLM ] && other=HKCU
    [ -z "$(key_text "$other")" ] || fail "$kind: a key in $other too"
    for file in "$menu/$product.lnk" "$desktop/$product.lnk"; do
        until_true 10 file_there "$file" || fail "$kind: no shortcut $file"
        leads_to "$file" "$winfolder\\lanting.exe" || fail "$kind: $file leads elsewhere"
    done
}
# uninstall_from KIND FOLDER HIVE START-MENU DESKTOP: silently, and everything gone.
uninstall_from() {
    local kind="$1" folder="$2" hive="$3" menu="$4" desktop="$5"
    wine "$folder/uninstall.exe" /S
    until_true 60 nothing_at "$folder" || fail "$kind: the folder stayed: $(ls "$folder")"
    until_true 10 nothing_at "$menu/$product.lnk" || fail "$kind: the Start-menu shortcut stayed"
    nothing_at "$desktop/$product.lnk" || fail "$kind: the desktop shortcut stayed"
    [ -z "$(key_text "$hive")" ] || fail "$kind: the uninstaller left its key"
}

user_menu="$drive/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
common_menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs"
common_desktop="$drive/users/Public/Desktop"
# Wine's desktop folder of a user is HOME's Desktop.
user_desktop="$HOME/Desktop"
[ -d "$user_desktop" ] || user_desktop="$HOME"

install_as "for all users" "$drive/Program Files/lanting" 'C:\Program Files\lanting' HKLM \
    "$common_menu" "$common_desktop" /ALLUSERS
uninstall_from "for all users" "$drive/Program Files/lanting" HKLM "$common_menu" "$common_desktop"
install_as "into a folder given" "$drive/岚汀软件/印染管理" 'C:\岚汀软件\印染管理' HKCU \
    "$user_menu" "$user_desktop" /CURRENTUSER '/D=C:\岚汀软件\印染管理'
uninstall_from "into a folder given" "$drive/岚汀软件/印染管理" HKCU "$user_menu" "$user_desktop"
program="$local_app/Programs/lanting"
install_as "for the current user" "$program" "C:\\users\\$user\\AppData\\Local\\Programs\\lanting" \
    HKCU "$user_menu" "$user_desktop" /CURRENTUSER

step "the first start"
started=$(date +%s%N)
(cd "$HOME" && wine "$program/lanting.exe" >"$work/run1.log" 2>&1 &)
focus_window '设置管理员密码' 120 >/dev/null || fail "the password of the first start was not asked"
first_ms=$((($(date +%s%N) - started) / 1000000))
shot first-password
# The password typed twice lets the operator in: no login this time.
typed 'Secret 1'; keys Tab; typed 'Secret 1'; keys Return
focus_window '首次使用设置' 60 >/dev/null || fail "the first-start settings were not asked"
shot first-setup
typed 'Lanting Dyeing'; keys Return
focus_window "$title" 60 >/dev/null || fail "no main window"
# The main window opens on its first tab; Ctrl+Tab four times reaches the customers tab
# (统计报表, 出库单, 来坯, 产品管理, 客户管理), and a new customer is added by keys, saved
# with Ctrl+S.
keys ctrl+Tab ctrl+Tab ctrl+Tab ctrl+Tab ctrl+n
typed 'Hengfeng Textile Co'; keys ctrl+s
until_true 30 file_there "$data/database" || fail "the database is not in %LOCALAPPDATA%\\lanting"
# A save that worked says so in a notice at the foot of the window: no box to close.
customer_saved() {
    sqlite3 "$data/database" 'select cname_full from customers' 2>/dev/null | grep -q 'Hengfeng Textile Co'
}
until_true 30 customer_saved || fail "the customer was not saved"
shot customer

step "an order sheet printed to PDF"
# A fabric, an order for the customer with one item, then the sheet's print window and
# its PDF, all by keys; the save dialog takes its offered name with Enter.
keys ctrl+shift+Tab ctrl+n
typed 'Poplin'; keys ctrl+s
keys ctrl+shift+Tab ctrl+shift+Tab ctrl+n
typed 'Hengfeng Textile Co'; keys Tab; typed '12/16'; keys Return Return
focus_window "出库单编辑 - $product" 30 >/dev/null || fail "the order editor did not open"
keys ctrl+n
typed 'Poplin'; keys Down Return Tab
typed '100.5'; keys Tab; typed '20.25'; keys Return
shot editor
keys ctrl+p
print_window="$(focus_window "出库单打印 - $product" 30)" || fail "the print window did not open"
shot print
# The save dialog is titled 导出PDF; after it, a notice in the print window names the file
# and offers its folder (no box to close).
id_gone() { ! xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$1"; }
keys alt+e
save_dialog="$(focus_window 导出PDF 30)" || fail "no save dialog"
shot save-dialog
keys Return
pdf_written() { find "$HOME" "$drive/users" -name '*.pdf' | grep -q .; }
until_true 30 pdf_written || fail "no PDF was written"
until_true 30 id_gone "$save_dialog" || fail "the save dialog stayed"
pdf="$(find "$HOME" "$drive/users" -name '*.pdf' | head -n 1)"
pdftotext -layout "$pdf" "$work/sheet.txt" || fail "pdftotext cannot read $pdf"
grep -q 'Hengfeng Textile Co' "$work/sheet.txt" && grep -q 'Poplin' "$work/sheet.txt" &&
    grep -q '100.5' "$work/sheet.txt" || fail "the sheet lacks the order: $(cat "$work/sheet.txt")"
echo "the order sheet: $pdf"
focus_id "$print_window" || fail "the print window did not take the keyboard back"
keys Escape
gone "出库单打印 - $product" 20 || fail "the print window did not close"
focus_window "出库单编辑 - $product" 10 >/dev/null || fail "the editor did not take the keyboard back"
keys Escape
gone "出库单编辑 - $product" 20 || fail "the editor did not close"
focus_window "$title" 10 >/dev/null || fail "the main window did not take the keyboard back"
keys alt+F4
gone "$title" 30 || fail "the program did not close"
until_true 20 not_running || echo "NOTE: the program had not ended 20 s after its window closed"
end_wine

step "the setup over the installed copy"
# Its title has no trailing space, and its welcome page says what is installed.
(cd "$HOME" && wine "$setup" /CURRENTUSER >"$work/setup.log" 2>&1 &)
focus_window "$product $version 安装" 60 >/dev/null || fail "no setup window titled \"$product $version 安装\""
shot setup-upgrade
end_wine
step "an upgrade keeps the data"
wine "$setup" /S /CURRENTUSER
until_true 60 file_there "$program/uninstall.exe" || fail "the upgrade did not finish"
[ -f "$program/lanting.exe" ] || fail "the upgrade lost the program"
sqlite3 "$data/database" 'select cname_full from customers' | grep -q 'Hengfeng Textile Co' \
    || fail "the upgrade lost the data"

step "a later start asks the login"
started=$(date +%s%N)
(cd "$HOME" && wine "$program/lanting.exe" >"$work/run2.log" 2>&1 &)
focus_window "$title" 120 >/dev/null || fail "no login window"
login_ms=$((($(date +%s%N) - started) / 1000000))
shot login
typed 'Secret 1'; keys Return
# The main window has the login's title: it is told by its size.
main_window_shown() {
    local id
    for id in $(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$id")"
        [ "$WIDTH" -gt 700 ] && { main_id="$id"; return 0; }
    done
    return 1
}
until_true 60 main_window_shown || fail "no main window after the login"
focus_id "$main_id" || fail "the main window did not take the keyboard"
keys alt+F4
gone "$title" 30 || fail "the program did not close after the login"
end_wine

step "the uninstaller"
(cd "$HOME" && wine "$program/uninstall.exe" >"$work/uninstall.log" 2>&1 &)
focus_window "$product 卸载" 60 >/dev/null || fail "no uninstaller window titled \"$product 卸载\""
shot uninstall
end_wine
uninstall_from "for the current user" "$program" HKCU "$user_menu" "$user_desktop"
[ -f "$data/database" ] || fail "the uninstaller removed the data"
echo "PASS: setup three ways, first start (its password asked after $first_ms ms), customer," \
    "order sheet PDF, upgrade, a later start (login window after $login_ms ms), uninstall"
