# Driving the real program window in an X server with xdotool, for the end-to-end and
# the package tests. Sourced; the caller sets `work` (a folder of its own) and, once the
# program runs, `program_log` (its output, shown when a step fails).

fail() {
  echo "$1"
  [ -n "${program_log:-}" ] && cat "$program_log"
  exit 1
}

# An X server on a free display: sets DISPLAY and `xvfb` (its process, for the cleanup).
start_xvfb() {
  exec 3<> "$work/displayfd"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
  xvfb=$!
  local display=
  for _ in $(seq 100); do
    display=$(head -n1 "$work/displayfd" 2>/dev/null || true)
    [ -n "$display" ] && break
    sleep 0.1
  done
  [ -n "$display" ] || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
  export DISPLAY=":$display"
}

# The login dialog over the home page, answered with Enter (a member without password).
log_in_with_enter() {
  local login
  login=$(timeout "${1:-30}" xdotool search --sync --onlyvisible --name '^软件登陆' | head -n1)
  [ -n "$login" ] || fail "no login dialog"
  xdotool windowfocus --sync "$login"
  sleep 0.5
  xdotool key Return
  for _ in $(seq 150); do
    xdotool search --onlyvisible --name '^软件登陆' > /dev/null 2>&1 || break
    sleep 0.1
  done
  if xdotool search --onlyvisible --name '^软件登陆' > /dev/null 2>&1; then
    fail "the login dialog is still open"
  fi
}

# The main window's place: sets X, Y, WIDTH and HEIGHT, which `click` counts from.
find_main_window() {
  local main
  main=$(timeout 30 xdotool search --sync --onlyvisible --name '^Vormel家庭理财软件$' | head -n1)
  [ -n "$main" ] || fail "no main window"
  eval "$(xdotool getwindowgeometry --shell "$main")"
}

# A click at window coordinates, then a pause for the page to answer (seconds, 0.5).
click() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; sleep "${3:-0.5}"; }

# A navigation button by its left edge: the bar lies under the 58-pixel banner.
click_navigation() { click $(($1 + 44)) $((58 + 16)) "${2:-0.5}"; }

# The message box or dialog titled `$1` (a pattern) answered with Enter.
answer_with_enter() {
  local box
  box=$(timeout 15 xdotool search --sync --onlyvisible --name "$1" | head -n1)
  [ -n "$box" ] || fail "${2:-no window $1}"
  xdotool windowfocus --sync "$box"
  xdotool key Return
}

# An entry page's record made as a user makes it: 增加, the category picked by its quick
# code in the picker (the one row left), the amount, 保存 and its message answered.
record_on_entry_page() {
  click 67 145            # 增加
  click 189 239           # the category input opens the picker
  xdotool type --delay 100 "$1"
  sleep 1
  click 140 335 0.7       # the one row left
  click 177 264 0.3       # the amount
  xdotool type --delay 100 "$2"
  click 258 145 0         # 保存
  answer_with_enter '^系统提示' "no message after 保存"
}

# The file dialog titled `$1` (a pattern), the path `$2` typed into it and confirmed.
type_into_file_dialog() {
  local dialog
  dialog=$(timeout 15 xdotool search --sync --onlyvisible --name "$1" | head -n1)
  [ -n "$dialog" ] || fail "${3:-no file dialog $1}"
  xdotool windowfocus --sync "$dialog"
  sleep 0.5
  xdotool type --delay 20 "$2"
  xdotool key Return
}
