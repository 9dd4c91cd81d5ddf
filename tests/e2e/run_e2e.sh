#!/usr/bin/env bash
# Starts the real program in an X server, logs in with the keyboard, records an income
# through the entry page with the mouse and the keyboard (增加, the category picked by
# its quick code, the amount, 保存), checks the stored record with vormel-sql, clicks
# another navigation button and checks that the program is alive and its window is
# drawn, visits every page through the navigation and the side tabs, and imports a
# 微信支付 bill through 账单导入 (the file typed into the file dialog, 导入, the record
# checked with vormel-sql). Usage:
# run_e2e.sh BIN_DIR
set -euo pipefail
bin=$(cd "$1" && pwd)
work=$(mktemp -d)
source "$(dirname "$0")/../windowdriver.sh"
cleanup() {
  [ -n "${prog:-}" ] && kill "$prog" 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The program folder: the program, a skin, the two games and a new empty database (the
# categories and the account below take the ids the script relies on).
cp "$bin/vormel" "$bin/pskinbag1.dll" "$bin/xxyx.dll" "$bin/xxyx1.dll" "$work/"
"$bin/vormel-mkdb" --empty "$work/kdb.dll"
sql() { "$bin/vormel-sql" "$work/kdb.dll" "$@"; }
# A major income category with two minors, and an account to book on.
sql "insert into s_fl_s (f_id, f_name) values (0, :n)" n=职业收入 > /dev/null
sql "insert into s_fl_s (f_id, f_name, f_pinyin) values (1, :n, :p)" n=工资 p=gz > /dev/null
sql "insert into s_fl_s (f_id, f_name, f_pinyin) values (1, :n, :p)" n=奖金 p=jj > /dev/null
sql "insert into s_zhanghu (z_name) values (:n)" n=现金 > /dev/null
# An expense category, and the rules an earlier import left: 零钱 is booked on 现金,
# the breakfast shop on 早餐.
sql "insert into s_fl_z (f_id, f_name) values (0, :n)" n=餐饮 > /dev/null
sql "insert into s_fl_z (f_id, f_name, f_pinyin) values (1, :n, :p)" n=早餐 p=zc > /dev/null
sql "insert into s_daoru_gz (g_kind, g_income, g_pattern, g_target) values (0, 0, :p, 1)" p=零钱 > /dev/null
sql "insert into s_daoru_gz (g_kind, g_income, g_pattern, g_target) values (1, 0, :p, 2)" p=早餐店 > /dev/null
# A 微信支付 bill of one breakfast paid from 零钱 today.
cat > "$work/bill.csv" <<BILL
微信支付账单明细,,,,,,,,,,
----------------------微信支付账单明细列表--------------------,,,,,,,,,,
交易时间,交易类型,交易对方,商品,收/支,金额(元),支付方式,当前状态,交易单号,商户单号,备注
$(date +%F) 08:01:02,商户消费,早餐店,豆浆油条,支出,¥8.50,零钱,支付成功,4200001	,M1	,/
BILL

start_xvfb
unset QT_QPA_PLATFORM
export QT_QPA_PLATFORM=xcb

cd "$work"
./vormel > "$work/vormel.log" 2>&1 &
prog=$!
program_log="$work/vormel.log"

# The login dialog over the home page; the default member has no password: Enter.
log_in_with_enter
find_main_window
echo "main window at $X,$Y size ${WIDTH}x$HEIGHT"
# Window coordinates: the page lies below the navigation bar at 93; 日常记账 is the
# navigation button at left 178, 账户管理 at left 372.
click_navigation 178 1.5
record_on_entry_page gz 12.5    # 工资
sleep 0.5
stored=$(sql "select s_jine, f_fenleiid, s_zhanghuid, s_date from s_shouru" | tail -n +2)
echo "stored: $stored"
[ "$stored" = "$(printf '12.5\t2\t1\t%s' "$(date +%F)")" ] || fail "the record was not stored as typed"
# Every page of the program in the real window: each navigation button, then the side
# tabs down the right edge (three places; a page with two tabs has nothing at the third).
for left in 88 178 276 372 469 566 664 759 856; do
  click_navigation "$left" 0.7
  for tab in 165 268 372; do
    click 943 "$tab" 0.5
    kill -0 "$prog" 2>/dev/null || fail "the program died on a page (navigation $left, tab $tab)"
    # VORMEL_E2E_SHOTS=DIR keeps a picture of each page to look at.
    if [ -n "${VORMEL_E2E_SHOTS:-}" ]; then
      VORMEL_SHOT="$VORMEL_E2E_SHOTS/page_${left}_${tab}.png" \
        "$bin/vormel-screencheck" "$X" "$Y" "$WIDTH" "$HEIGHT" > /dev/null
    fi
  done
done
# 账单导入: the third side tab of 数据管理; 选择账单, the bill's path typed into the file
# dialog, 导入 and its question answered with Enter.
click_navigation 856 0.7
click 943 372 1
click 368 141 0         # 选择账单
type_into_file_dialog '^选择账单文件' "$work/bill.csv" "no file dialog after 选择账单"
sleep 1.5
click 442 141 0         # 导入
answer_with_enter '^系统提示' "no question after 导入"
for _ in $(seq 50); do
  imported=$(sql "select s_jine, f_fenleiid, s_zhanghuid, s_date from s_zhichu" | tail -n +2)
  [ -n "$imported" ] && break
  sleep 0.2
done
echo "imported: $imported"
[ "$imported" = "$(printf '8.5\t2\t1\t%s' "$(date +%F)")" ] || fail "the bill's line was not imported"
sleep 0.5
xdotool key Return      # the summary
sleep 0.5
click_navigation 372 0.7

kill -0 "$prog" || fail "the program died"
"$bin/vormel-screencheck" "$X" "$Y" "$WIDTH" "$HEIGHT"
echo "end-to-end: passed"
