#!/usr/bin/env bash
# Starts the real program in an X server, logs in with the keyboard, clicks two
# navigation buttons at their window coordinates and checks that the program is alive
# and its window is drawn. Usage: run_e2e.sh BIN_DIR
set -euo pipefail
bin=$(cd "$1" && pwd)
work=$(mktemp -d)
cleanup() {
  [ -n "${prog:-}" ] && kill "$prog" 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The program folder: the program, a skin and a new database.
cp "$bin/vormel" "$bin/pskinbag1.dll" "$work/"
"$bin/vormel-mkdb" "$work/kdb.dll"

# An X server on a free display.
exec 3<> "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do
  display=$(head -n1 "$work/displayfd" 2>/dev/null || true)
  [ -n "$display" ] && break
  sleep 0.1
done
[ -n "$display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$display"
unset QT_QPA_PLATFORM
export QT_QPA_PLATFORM=xcb

cd "$work"
./vormel > "$work/vormel.log" 2>&1 &
prog=$!

# The login dialog over the home page; the default member has no password: Enter.
login=$(timeout 30 xdotool search --sync --onlyvisible --name '^软件登陆' | head -n1)
xdotool windowfocus --sync "$login"
sleep 0.5
xdotool key Return
for _ in $(seq 150); do
  xdotool search --onlyvisible --name '^软件登陆' > /dev/null 2>&1 || break
  sleep 0.1
done
if xdotool search --onlyvisible --name '^软件登陆' > /dev/null 2>&1; then
  echo "the login dialog is still open"; exit 1
fi

main=$(timeout 30 xdotool search --sync --onlyvisible --name '^Vormel家庭理财软件$' | head -n1)
eval "$(xdotool getwindowgeometry --shell "$main")"
echo "main window at $X,$Y size ${WIDTH}x$HEIGHT"
# 日常记账 (left 178) and 账户管理 (left 372) in the navigation bar under the 58-pixel banner.
for left in 178 372; do
  xdotool mousemove $((X + left + 44)) $((Y + 58 + 16)) click 1
  sleep 0.7
done

kill -0 "$prog" || { echo "the program died"; cat "$work/vormel.log"; exit 1; }
"$bin/vormel-screencheck" "$X" "$Y" "$WIDTH" "$HEIGHT"
echo "end-to-end: passed"
