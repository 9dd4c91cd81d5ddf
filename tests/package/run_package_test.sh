#!/usr/bin/env bash
# The Debian package as a family meets it: installs BUILD_DIR's vormel_*.deb on this
# machine, starts the installed /usr/bin/vormel in an X server (Xvfb) as a new user with
# a new home, logs in, records an expense on a category of the ready book through the
# real window (xdotool), finds the record in the book in the user's data folder with the
# build's vormel-sql, exports it to Excel through 数据管理 (a module of the program
# folder), then removes the package and the user. Needs root.
# Usage: run_package_test.sh BUILD_DIR
# VORMEL_PACKAGE_SHOTS=DIR keeps a picture of the window after the expense and of the
# 数据管理 page.
set -euo pipefail
build=$(cd "$1" && pwd)
# xdotool matches the windows' Chinese titles only in a UTF-8 locale.
export LC_ALL=C.UTF-8

if [ "$(id -u)" -ne 0 ]; then
  echo "package test: skipped (installing the package needs root)"
  exit 0
fi
deb=$(ls -t "$build"/vormel_*.deb 2>/dev/null | head -n1 || true)
[ -n "$deb" ] || { echo "no package in $build: run make package first"; exit 1; }
if dpkg-query -W -f='${Status}' vormel 2>/dev/null | grep -q 'install ok installed'; then
  echo "the package vormel is installed on this machine already; the test installs and"
  echo "removes its own, so remove it first (apt remove vormel)"
  exit 1
fi

work=$(mktemp -d)
source "$(dirname "$0")/../windowdriver.sh"
# The new user's home lies inside; the user must be able to reach it.
chmod 755 "$work"
user="vormel-test-$$"
home="$work/home"
installed=
cleanup() {
  set +e
  if [ -n "${prog:-}" ]; then kill "$prog" 2>/dev/null; wait "$prog" 2>/dev/null; fi
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  if [ -n "$installed" ]; then
    apt-get remove -y -qq -o DPkg::Lock::Timeout=300 vormel > "$work/remove.log" 2>&1 ||
      { echo "the package could not be removed:"; cat "$work/remove.log"; }
  fi
  id "$user" > /dev/null 2>&1 && userdel "$user"
  cd /
  rm -rf "$work"
}
trap cleanup EXIT
apt_quiet() { "$@" > "$work/apt.log" 2>&1 || { cat "$work/apt.log"; return 1; }; }

echo "installing $(basename "$deb")"
installed=yes
apt_quiet env DEBIAN_FRONTEND=noninteractive apt-get install -y -o DPkg::Lock::Timeout=300 \
  --no-install-recommends "$deb"
[ "$(readlink -f /usr/bin/vormel)" = /usr/lib/vormel/vormel ] || { echo "no /usr/bin/vormel"; exit 1; }
for file in /usr/lib/vormel/vormel-installed /usr/lib/vormel/pskinbag1.dll \
            /usr/lib/vormel/xxyx.dll /usr/lib/vormel/update.exe /usr/lib/vormel/help/pskinbag1/使用帮助.html \
            /usr/share/applications/vormel.desktop /usr/share/icons/hicolor/256x256/apps/vormel.png; do
  [ -e "$file" ] || { echo "the package did not install $file"; exit 1; }
done

useradd --create-home --home-dir "$home" --shell /usr/sbin/nologin "$user"

start_xvfb

# The menu entry's command as the desktop runs it for the new user: from the home folder,
# with nothing of this shell's environment but the display.
command=$(sed -n 's/^Exec=//p' /usr/share/applications/vormel.desktop)
[ "$command" = vormel ] || { echo "the menu entry runs \"$command\""; exit 1; }
cd "$home"
setpriv --reuid="$user" --regid="$user" --init-groups \
  env -i HOME="$home" USER="$user" LOGNAME="$user" LANG=C.UTF-8 PATH=/usr/bin:/bin \
  DISPLAY="$DISPLAY" "$command" > "$work/vormel.log" 2>&1 &
prog=$!
program_log="$work/vormel.log"

# The login dialog over the home page; the ready book's member has no password: Enter.
log_in_with_enter 60

book="$home/.local/share/vormel/kdb.dll"
[ -f "$book" ] || fail "no book in the data folder: $book"
[ "$(stat -c '%a %U' "$book")" = "600 $user" ] || fail "the book is not private: $(stat -c '%a %U' "$book")"
[ "$(stat -c '%a %U' "$(dirname "$book")")" = "700 $user" ] || fail "its folder is not private"

find_main_window
# Window coordinates as in the end-to-end test: 日常记账 is the navigation button at
# left 178; 支出记账 is the second side tab.
click_navigation 178 1.5
click 943 268 1.5       # 支出记账
record_on_entry_page mc 23.5    # 买菜
sleep 0.5
shot() {
  [ -n "${VORMEL_PACKAGE_SHOTS:-}" ] || return 0
  VORMEL_SHOT="$VORMEL_PACKAGE_SHOTS/$1.png" \
    "$build/bin/vormel-screencheck" "$X" "$Y" "$WIDTH" "$HEIGHT" > /dev/null
}
shot expense

stored=$("$build/bin/vormel-sql" "$book" "select s_jine, f_name, z_name, s_date from v_zhichu" | tail -n +2)
echo "stored: $stored"
[ "$stored" = "$(printf '23.5\t买菜\t现金\t%s' "$(date +%F)")" ] || fail "the expense is not in the book as typed"
[ ! -e /usr/lib/vormel/kdb.dll ] && [ ! -e "$home/kdb.dll" ] || fail "a book was made outside the data folder"

click_navigation 856 1  # 数据管理 shows where the book is
shot datamanagement
# 数据导出到Excel, 支出, 导出 and a name typed into the file dialog: the workbook is
# written by a module the installed program loads from its folder.
click 592 364 1
click 422 159
click 848 156 0
type_into_file_dialog '^另存为$' "$home/支出明细" "no file dialog after 导出"
for _ in $(seq 50); do
  [ -s "$home/支出明细.xlsx" ] && break
  sleep 0.2
done
sleep 0.5
# grep reads it all (no -q), so that unzip is not cut short under pipefail.
[ "$(unzip -p "$home/支出明细.xlsx" 2>/dev/null | grep -ac 买菜)" -gt 0 ] ||
  fail "the expense was not exported to $home/支出明细.xlsx"
kill -0 "$prog" 2>/dev/null || fail "the program died"
"$build/bin/vormel-screencheck" "$X" "$Y" "$WIDTH" "$HEIGHT"
echo "package test: passed"
