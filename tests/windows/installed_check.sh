#!/usr/bin/env bash
# The Windows setup as an operator meets it, under Wine on a virtual screen of 1366×768:
#   1. a fresh Wine prefix; the setup runs silently (/S) for the current user;
#   2. the program's files, the uninstaller, both shortcuts and the "Apps & features" entry
#      are there;
#   3. the installed lanting.exe starts with Qt's windows platform plugin: the first-start
#      password, the login window (its title read from the X window, the time until it
#      shows measured) and the first-start settings; a customer is added by keys, and the
#      database lands in the prefix's %LOCALAPPDATA%\lanting;
#   4. an upgrade (the setup again) keeps the data;
#   5. the uninstaller runs silently: the program's files go, the data stays.
# Screenshots go to SHOTS (docs/screenshots by default) as windows-*.png.
#   installed_check.sh SETUP.exe [SHOTS]
# Exit 77 (skipped) when Wine, Xvfb or xdotool is missing.
set -euo pipefail
setup="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
shots="${2:-$(cd "$(dirname "$0")/../.." && pwd)/docs/screenshots}"
for tool in wine wineserver Xvfb xdotool import sqlite3 iconv; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed" >&2; exit 77; }
done
[ -f "$setup" ] || { echo "FAIL: no setup at $setup" >&2; exit 1; }
mkdir -p "$shots"

work="$(mktemp -d "${TMPDIR:-/tmp}/lanting-setup.XXXXXX")"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export LC_ALL=C.UTF-8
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
    import -window root "$work/failure.png" 2>/dev/null && cp "$work/failure.png" "$shots/windows-failure.png"
    exit 1
}
step() { echo "== $*"; }

# The id of the visible window whose title is exactly NAME, waiting up to SECONDS.
wait_window() {
    local name="$1" seconds="${2:-60}" id="" end
    end=$((SECONDS + seconds))
    while [ "$SECONDS" -lt "$end" ]; do
        id="$(xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null | head -n 1 || true)"
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.2
    done
    return 1
}
gone() {
    local name="$1" end
    end=$((SECONDS + ${2:-30}))
    while [ "$SECONDS" -lt "$end" ]; do
        xdotool search --onlyvisible --name "^${name}\$" >/dev/null 2>&1 || return 0
        sleep 0.2
    done
    return 1
}
# Keys as a keyboard sends them, to the window that has the keyboard.
typed() { xdotool type --delay 60 "$1"; }
keys() { xdotool key --delay 120 "$@"; }
shot() { import -window root "$shots/windows-$1.png"; }

title="岚汀纺织印染公司管理系统 v2.0"
user="$(id -un)"
# Wine puts the desktop and the documents in HOME: a fresh one of the test's.
export HOME="$work/home"
mkdir -p "$HOME"
step "a fresh prefix"
wineboot --init >/dev/null 2>&1
local_app="$WINEPREFIX/drive_c/users/$user/AppData/Local"
program="$local_app/Programs/lanting"
data="$local_app/lanting"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\lanting'
registered() {
    wine reg export "$uninstall_key" "$work/key.reg" /y >/dev/null 2>&1 &&
        iconv -f UTF-16LE -t UTF-8 "$work/key.reg" | grep -q "$1"
}
# Waits up to SECONDS for a test to hold (a file gone, a process ended).
until_true() {
    local end
    end=$((SECONDS + $1))
    shift
    while [ "$SECONDS" -lt "$end" ]; do
        "$@" && return 0
        sleep 0.5
    done
    return 1
}
# A visible window of the program's title wider than the login window: the main window.
main_window_shown() {
    local id
    for id in $(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$id")"
        [ "$WIDTH" -gt 700 ] && { main_id="$id"; return 0; }
    done
    return 1
}
not_running() { ! pgrep -f 'lanting\.exe' >/dev/null; }

step "the silent setup"
wine "$setup" /S /CURRENTUSER
until_true 60 test -f "$program/uninstall.exe" || fail "the setup did not finish"
for file in lanting.exe libcore.dll uninstall.exe Qt6Core.dll platforms/qwindows.dll \
    sqldrivers/qsqlite.dll sqldrivers/qsqlpsql.dll libpq.dll translations/qtbase_zh_CN.qm \
    templates/outwarehouse/normal.lrf; do
    [ -f "$program/$file" ] || fail "not installed: $file"
done
[ -f "$WINEPREFIX/drive_c/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/岚汀纺织印染公司管理系统.lnk" ] \
    || fail "no Start-menu shortcut"
[ -f "$HOME/岚汀纺织印染公司管理系统.lnk" ] || [ -f "$HOME/Desktop/岚汀纺织印染公司管理系统.lnk" ] \
    || fail "no desktop shortcut"
registered '岚汀纺织印染公司管理系统' || fail "no entry in Apps & features"

step "the first start"
started=$(date +%s%N)
(cd "$HOME" && wine "$program/lanting.exe" >"$work/run1.log" 2>&1 &)
wait_window '设置管理员密码' 120 >/dev/null || fail "the password of the first start was not asked"
first_ms=$((($(date +%s%N) - started) / 1000000))
shot first-password
# The password typed twice lets the operator in: no login this time.
typed 'Secret 1'; keys Tab; typed 'Secret 1'; keys Return
wait_window '首次使用设置' 60 >/dev/null || fail "the first-start settings were not asked"
shot first-setup
typed 'Lanting Dyeing'; keys Return
main="$(wait_window "$title" 60)" || fail "no main window"
sleep 2
# Without a window manager the main window takes the keyboard from a click (on the
# first tab, where the window opens, whatever the tabs' widths); Ctrl+Tab four times
# then reaches the customers tab (统计报表, 出库单, 来坯, 产品管理, 客户管理), and a new
# customer is added by keys, saved with Ctrl+S.
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 30)) $((Y + 23)) click 1
sleep 1
keys ctrl+Tab ctrl+Tab ctrl+Tab ctrl+Tab
sleep 1
keys ctrl+n
typed 'Hengfeng Textile Co'; keys ctrl+s
until_true 30 test -f "$data/database" || fail "the database is not in %LOCALAPPDATA%\\lanting"
sleep 1
shot customer
# A save that worked says so in a notice at the foot of the window: no box to close.
until_true 30 sh -c "sqlite3 '$data/database' 'select cname_full from customers' | grep -q 'Hengfeng Textile Co'" \
    || fail "the customer was not saved"

step "an order sheet printed to PDF"
# A fabric, an order for the customer with one item, then the sheet's print window and
# its PDF, all by keys; the native save dialog takes its offered name with Enter.
keys ctrl+shift+Tab
sleep 1
keys ctrl+n
typed 'Poplin'; keys ctrl+s
sleep 1
keys ctrl+shift+Tab ctrl+shift+Tab
sleep 1
keys ctrl+n
typed 'Hengfeng Textile Co'; keys Tab; typed '12/16'; keys Return
sleep 1
keys Return
wait_window "出库单编辑 - 岚汀纺织印染公司管理系统" 30 >/dev/null || fail "the order editor did not open"
sleep 1
keys ctrl+n
typed 'Poplin'; sleep 1; keys Down Return Tab
typed '100.5'; keys Tab; typed '20.25'; keys Return
sleep 1
shot editor
keys ctrl+p
wait_window "出库单打印 - 岚汀纺织印染公司管理系统" 30 >/dev/null || fail "the print window did not open"
sleep 2
shot print
keys alt+e
sleep 3
shot save-dialog
keys Return
until_true 30 sh -c "find '$HOME' '$WINEPREFIX/drive_c/users' -name '*.pdf' | grep -q ." \
    || fail "no PDF was written"
sleep 1
keys Escape
pdf="$(find "$HOME" "$WINEPREFIX/drive_c/users" -name '*.pdf' | head -n 1)"
pdftotext -layout "$pdf" "$work/sheet.txt" || fail "pdftotext cannot read $pdf"
grep -q 'Hengfeng Textile Co' "$work/sheet.txt" && grep -q 'Poplin' "$work/sheet.txt" &&
    grep -q '100.5' "$work/sheet.txt" || fail "the sheet lacks the order: $(cat "$work/sheet.txt")"
echo "the order sheet: $pdf"
keys Escape
gone "出库单打印 - 岚汀纺织印染公司管理系统" 20 || fail "the print window did not close"
keys Escape
gone "出库单编辑 - 岚汀纺织印染公司管理系统" 20 || fail "the editor did not close"

keys alt+F4
gone "$title" 30 || fail "the program did not close"
until_true 20 not_running || echo "NOTE: the program had not ended 20 s after its window closed"
# Every Wine process of the prefix ends before the setup runs again.
wineserver -k >/dev/null 2>&1 || true
until_true 20 not_running || fail "the program does not end"

step "an upgrade keeps the data"
wine "$setup" /S /CURRENTUSER
until_true 60 test -f "$program/uninstall.exe" || fail "the upgrade did not finish"
sleep 2
[ -f "$program/lanting.exe" ] || fail "the upgrade lost the program"
sqlite3 "$data/database" 'select cname_full from customers' | grep -q 'Hengfeng Textile Co' \
    || fail "the upgrade lost the data"

step "a later start asks the login"
started=$(date +%s%N)
(cd "$HOME" && wine "$program/lanting.exe" >"$work/run2.log" 2>&1 &)
wait_window "$title" 120 >/dev/null || fail "no login window"
login_ms=$((($(date +%s%N) - started) / 1000000))
shot login
typed 'Secret 1'; keys Return
# The main window has the login's title: it is told by its size.
until_true 60 main_window_shown || fail "no main window after the login"
sleep 2
eval "$(xdotool getwindowgeometry --shell "$main_id")"
xdotool mousemove $((X + 30)) $((Y + 23)) click 1
sleep 1
keys alt+F4
gone "$title" 30 || fail "the program did not close after the login"
wineserver -k >/dev/null 2>&1 || true
until_true 20 not_running || fail "the program does not end"

step "the silent uninstall"
wine "$program/uninstall.exe" /S
until_true 60 sh -c "! test -e '$program/lanting.exe'" || fail "the uninstaller left the program"
until_true 30 sh -c "! test -e '$program'" || fail "the program's folder stayed: $(ls "$program")"
[ -f "$data/database" ] || fail "the uninstaller removed the data"
! registered '岚汀' || fail "the uninstaller left its entry"
echo "PASS: setup, first start (its password asked after $first_ms ms), customer, order sheet" \
    "PDF, upgrade, a later start (login window after $login_ms ms), uninstall"
