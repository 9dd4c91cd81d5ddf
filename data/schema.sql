-- The household bookkeeping database (kdb.dll).
-- Money columns are CURRENCY (numeric affinity; the program reads them as exact
-- ten-thousandths) and hold a number within ±99,999,999,999.9999 or Null: their checks
-- refuse text such as '12元' or '1,234.50' and amounts out of range, whichever way a
-- statement brings them (books made before the checks rely on the program's own checks
-- when reading and summing). Dates are DATE holding YYYY-MM-DD text. Names are compared
-- without regard to case, as the program has always matched them; passwords are not.

-- sys_sys: the settings, one row with id 1, read before any window opens.
--   id        always 1
--   skinx     file name of the chosen skin library, pskinbag1.dll to pskinbag6.dll
--   isuser    member name the login dialog remembers
--   ispwd     password the login dialog remembers, plain text
--   isji      1: the login dialog fills in isuser and ispwd; 0: it does not
--   updateurl address the update check asks for the published version
CREATE TABLE sys_sys (
  id     INTEGER PRIMARY KEY,
  skinx  TEXT(50),
  isuser TEXT(50),
  ispwd  TEXT(50),
  isji   INTEGER,
  -- Where the menu's update check asks for the published version.
  updateurl TEXT(200)
);

-- s_user: the family members; each is a login user and the person a record belongs to.
--   id      member number; member 1 is the default member and cannot be deleted
--   s_name  member name, also the login name (登陆用户名)
--   s_pwd   login password (登陆密码), plain text, may be empty
--   s_other remark (备注)
CREATE TABLE s_user (
  id      INTEGER PRIMARY KEY AUTOINCREMENT,
  s_name  TEXT(50) COLLATE NOCASE,
  s_pwd   TEXT(50),
  s_other TEXT(250)
);

-- s_zhanghu: the money accounts (cash, bank cards, credit cards). The user types only
-- z_name and z_zero; every other figure is derived, rewritten by the balance
-- recomputation (data/balances.cpp) from the records, debts, repayments and transfers.
--   id            account number
--   z_name        account name (账户名称)
--   z_zero        opening balance (初始金额)
--   z_shouru      sum of the account's income records (收入金额)
--   z_zhichu      sum of the account's expense records (支出金额)
--   z_jiechu      sum of the principals lent out from the account (s_jie_c)
--   z_jieru       sum of the principals borrowed into the account (s_jie_r)
--   z_huanc       sum of collections of lent money received into the account (s_jie_c_h)
--   z_huanr       sum of repayments of borrowed money paid from the account (s_jie_r_h)
--   z_zhuanc      sum of transfers out of the account (s_zhanghuzz.zh1)
--   z_zhuanr      sum of transfers into the account (s_zhanghuzz.zh2)
--   z_jie         z_jieru - z_jiechu (借款金额)
--   z_huan        z_huanc - z_huanr (还款金额)
--   z_zhuangzhang z_zhuanr - z_zhuanc (转账金额)
--   z_yue         balance (账户余额):
--                 z_zero + z_shouru - z_zhichu + z_jie + z_huan + z_zhuangzhang
CREATE TABLE s_zhanghu (
  id            INTEGER PRIMARY KEY AUTOINCREMENT,
  z_name        TEXT(50) COLLATE NOCASE,
  z_zero        CURRENCY DEFAULT 0 CONSTRAINT "z_zero 金额须为范围内的数字"
    CHECK (z_zero IS NULL OR (typeof(z_zero) IN ('integer', 'real') AND abs(z_zero) <= 99999999999.9999)),
  z_shouru      CURRENCY DEFAULT 0 CONSTRAINT "z_shouru 金额须为范围内的数字"
    CHECK (z_shouru IS NULL OR (typeof(z_shouru) IN ('integer', 'real') AND abs(z_shouru) <= 99999999999.9999)),
  z_zhichu      CURRENCY DEFAULT 0 CONSTRAINT "z_zhichu 金额须为范围内的数字"
    CHECK (z_zhichu IS NULL OR (typeof(z_zhichu) IN ('integer', 'real') AND abs(z_zhichu) <= 99999999999.9999)),
  z_jiechu      CURRENCY DEFAULT 0 CONSTRAINT "z_jiechu 金额须为范围内的数字"
    CHECK (z_jiechu IS NULL OR (typeof(z_jiechu) IN ('integer', 'real') AND abs(z_jiechu) <= 99999999999.9999)),
  z_jieru       CURRENCY DEFAULT 0 CONSTRAINT "z_jieru 金额须为范围内的数字"
    CHECK (z_jieru IS NULL OR (typeof(z_jieru) IN ('integer', 'real') AND abs(z_jieru) <= 99999999999.9999)),
  z_huanc       CURRENCY DEFAULT 0 CONSTRAINT "z_huanc 金额须为范围内的数字"
    CHECK (z_huanc IS NULL OR (typeof(z_huanc) IN ('integer', 'real') AND abs(z_huanc) <= 99999999999.9999)),
  z_huanr       CURRENCY DEFAULT 0 CONSTRAINT "z_huanr 金额须为范围内的数字"
    CHECK (z_huanr IS NULL OR (typeof(z_huanr) IN ('integer', 'real') AND abs(z_huanr) <= 99999999999.9999)),
  z_zhuanc      CURRENCY DEFAULT 0 CONSTRAINT "z_zhuanc 金额须为范围内的数字"
    CHECK (z_zhuanc IS NULL OR (typeof(z_zhuanc) IN ('integer', 'real') AND abs(z_zhuanc) <= 99999999999.9999)),
  z_zhuanr      CURRENCY DEFAULT 0 CONSTRAINT "z_zhuanr 金额须为范围内的数字"
    CHECK (z_zhuanr IS NULL OR (typeof(z_zhuanr) IN ('integer', 'real') AND abs(z_zhuanr) <= 99999999999.9999)),
  z_jie         CURRENCY DEFAULT 0 CONSTRAINT "z_jie 金额须为范围内的数字"
    CHECK (z_jie IS NULL OR (typeof(z_jie) IN ('integer', 'real') AND abs(z_jie) <= 99999999999.9999)),
  z_huan        CURRENCY DEFAULT 0 CONSTRAINT "z_huan 金额须为范围内的数字"
    CHECK (z_huan IS NULL OR (typeof(z_huan) IN ('integer', 'real') AND abs(z_huan) <= 99999999999.9999)),
  z_zhuangzhang CURRENCY DEFAULT 0 CONSTRAINT "z_zhuangzhang 金额须为范围内的数字"
    CHECK (z_zhuangzhang IS NULL OR (typeof(z_zhuangzhang) IN ('integer', 'real') AND abs(z_zhuangzhang) <= 99999999999.9999)),
  z_yue         CURRENCY DEFAULT 0 CONSTRAINT "z_yue 金额须为范围内的数字"
    CHECK (z_yue IS NULL OR (typeof(z_yue) IN ('integer', 'real') AND abs(z_yue) <= 99999999999.9999))
);

-- s_fl_s: the income categories; s_fl_z: the expense categories, with the same columns.
-- Each is a two-level tree in one table: major categories (项目大类) and the minor
-- categories (项目小类) under them; records are booked on minor categories.
--   id       category number
--   f_id     0 for a major category; for a minor one, the id of its major category in
--            the same table
--   f_name   category name, unique over both levels of the table; pages find a category
--            by it
--   f_pinyin quick code (快速代码, 助记码): the pinyin initials of f_name, may be Null
CREATE TABLE s_fl_s (
  id       INTEGER PRIMARY KEY AUTOINCREMENT,
  f_id     INTEGER DEFAULT 0,
  f_name   TEXT(50) COLLATE NOCASE NOT NULL CHECK (f_name <> ''),
  f_pinyin TEXT(50)
);
CREATE UNIQUE INDEX s_fl_s_name ON s_fl_s (f_name);
CREATE INDEX s_fl_s_parent ON s_fl_s (f_id);

-- s_fl_z: the expense categories; the columns are those of s_fl_s above.
CREATE TABLE s_fl_z (
  id       INTEGER PRIMARY KEY AUTOINCREMENT,
  f_id     INTEGER DEFAULT 0,
  f_name   TEXT(50) COLLATE NOCASE NOT NULL CHECK (f_name <> ''),
  f_pinyin TEXT(50)
);
CREATE UNIQUE INDEX s_fl_z_name ON s_fl_z (f_name);
CREATE INDEX s_fl_z_parent ON s_fl_z (f_id);

-- s_shouru: the income records; s_zhichu: the expense records, with the same columns.
--   id          record number (编号)
--   f_fenleiid  the record's category: a minor category of s_fl_s (income) or s_fl_z
--               (expense)
--   s_jine      amount, entered as a positive number
--   s_userid    the member (s_user.id) who received or paid it
--   s_other     remark
--   s_zhanghuid the account (s_zhanghu.id) the money went into or came out of
--   s_date      the day of the record
CREATE TABLE s_shouru (
  id          INTEGER PRIMARY KEY AUTOINCREMENT,
  f_fenleiid  INTEGER,
  s_jine      CURRENCY DEFAULT 0 CONSTRAINT "s_jine 金额须为范围内的数字"
    CHECK (s_jine IS NULL OR (typeof(s_jine) IN ('integer', 'real') AND abs(s_jine) <= 99999999999.9999)),
  s_userid    INTEGER,
  s_other     TEXT(250),
  s_zhanghuid INTEGER,
  s_date      DATE
);
-- Covering indexes: the balance sums, the day and month figures and the totals per
-- category (the category editors' charts) read only these.
CREATE INDEX s_shouru_account ON s_shouru (s_zhanghuid, s_jine);
CREATE INDEX s_shouru_date ON s_shouru (s_date, s_jine);
CREATE INDEX s_shouru_category ON s_shouru (f_fenleiid, s_jine);
CREATE INDEX s_shouru_member ON s_shouru (s_userid);

-- s_zhichu: the expense records; the columns are those of s_shouru above.
CREATE TABLE s_zhichu (
  id          INTEGER PRIMARY KEY AUTOINCREMENT,
  f_fenleiid  INTEGER,
  s_jine      CURRENCY DEFAULT 0 CONSTRAINT "s_jine 金额须为范围内的数字"
    CHECK (s_jine IS NULL OR (typeof(s_jine) IN ('integer', 'real') AND abs(s_jine) <= 99999999999.9999)),
  s_userid    INTEGER,
  s_other     TEXT(250),
  s_zhanghuid INTEGER,
  s_date      DATE
);
CREATE INDEX s_zhichu_account ON s_zhichu (s_zhanghuid, s_jine);
CREATE INDEX s_zhichu_date ON s_zhichu (s_date, s_jine);
CREATE INDEX s_zhichu_category ON s_zhichu (f_fenleiid, s_jine);
CREATE INDEX s_zhichu_member ON s_zhichu (s_userid);

-- s_zhanghuzz: the transfers between accounts.
--   id      transfer number
--   zh1     source account (转出账户), s_zhanghu.id
--   zh2     target account (转入账户), s_zhanghu.id
--   zXmoney amount moved (转账金额)
--   zdate   day of the transfer (转账时间)
--   other   remark
--   iszhuan kept for the transfer page's field list; nothing reads or writes it
CREATE TABLE s_zhanghuzz (
  id      INTEGER PRIMARY KEY AUTOINCREMENT,
  zh1     INTEGER,
  zh2     INTEGER,
  zXmoney CURRENCY DEFAULT 0 CONSTRAINT "zXmoney 金额须为范围内的数字"
    CHECK (zXmoney IS NULL OR (typeof(zXmoney) IN ('integer', 'real') AND abs(zXmoney) <= 99999999999.9999)),
  zdate   DATE,
  other   TEXT(250),
  iszhuan INTEGER
);
CREATE INDEX s_zhanghuzz_from ON s_zhanghuzz (zh1, zXmoney);
CREATE INDEX s_zhanghuzz_to ON s_zhanghuzz (zh2, zXmoney);

-- s_jie_r: money the family borrowed; s_jie_c: money the family lent, with the same
-- columns. Repayments (s_jie_r_h, s_jie_c_h) point to a debt by its id.
--   id           debt number
--   j_date       day of the loan
--   j_chuMoney   principal (借款金额)
--   j_ruMoney    repaid or collected so far (已还款): the sum of the debt's repayments,
--                rewritten by the ledger page
--   j_yuMoney    remaining (剩余金额): j_chuMoney - j_ruMoney, not 0 while the debt is open
--   j_shoudate   expected repayment day (预计还款期)
--   j_jiege      the outside party, free text: the lender (放款人) in s_jie_r, the
--                borrower (借款人) in s_jie_c
--   j_jiekuanren the family member (s_user.id) who borrowed (s_jie_r) or lent (s_jie_c)
--   z_id         the account (s_zhanghu.id) the money went into (s_jie_r) or came out
--                of (s_jie_c)
--   j_other      remark
CREATE TABLE s_jie_r (
  id           INTEGER PRIMARY KEY AUTOINCREMENT,
  j_date       DATE,
  j_chuMoney   CURRENCY DEFAULT 0 CONSTRAINT "j_chuMoney 金额须为范围内的数字"
    CHECK (j_chuMoney IS NULL OR (typeof(j_chuMoney) IN ('integer', 'real') AND abs(j_chuMoney) <= 99999999999.9999)),
  j_ruMoney    CURRENCY DEFAULT 0 CONSTRAINT "j_ruMoney 金额须为范围内的数字"
    CHECK (j_ruMoney IS NULL OR (typeof(j_ruMoney) IN ('integer', 'real') AND abs(j_ruMoney) <= 99999999999.9999)),
  j_yuMoney    CURRENCY DEFAULT 0 CONSTRAINT "j_yuMoney 金额须为范围内的数字"
    CHECK (j_yuMoney IS NULL OR (typeof(j_yuMoney) IN ('integer', 'real') AND abs(j_yuMoney) <= 99999999999.9999)),
  j_shoudate   DATE,
  j_jiege      TEXT(50) COLLATE NOCASE,
  j_jiekuanren INTEGER,
  z_id         INTEGER,
  j_other      TEXT(250)
);
CREATE INDEX s_jie_r_account ON s_jie_r (z_id, j_chuMoney);

-- s_jie_c: money the family lent; the columns are those of s_jie_r above.
CREATE TABLE s_jie_c (
  id           INTEGER PRIMARY KEY AUTOINCREMENT,
  j_date       DATE,
  j_chuMoney   CURRENCY DEFAULT 0 CONSTRAINT "j_chuMoney 金额须为范围内的数字"
    CHECK (j_chuMoney IS NULL OR (typeof(j_chuMoney) IN ('integer', 'real') AND abs(j_chuMoney) <= 99999999999.9999)),
  j_ruMoney    CURRENCY DEFAULT 0 CONSTRAINT "j_ruMoney 金额须为范围内的数字"
    CHECK (j_ruMoney IS NULL OR (typeof(j_ruMoney) IN ('integer', 'real') AND abs(j_ruMoney) <= 99999999999.9999)),
  j_yuMoney    CURRENCY DEFAULT 0 CONSTRAINT "j_yuMoney 金额须为范围内的数字"
    CHECK (j_yuMoney IS NULL OR (typeof(j_yuMoney) IN ('integer', 'real') AND abs(j_yuMoney) <= 99999999999.9999)),
  j_shoudate   DATE,
  j_jiege      TEXT(50) COLLATE NOCASE,
  j_jiekuanren INTEGER,
  z_id         INTEGER,
  j_other      TEXT(250)
);
CREATE INDEX s_jie_c_account ON s_jie_c (z_id, j_chuMoney);

-- s_jie_r_h: repayments of borrowed money; s_jie_c_h: collections of lent money, with
-- the same columns.
--   id      repayment number
--   h_jid   the debt: s_jie_r.id (s_jie_r_h) or s_jie_c.id (s_jie_c_h)
--   h_zid   the account (s_zhanghu.id) paid from or received into (还款账户)
--   h_date  day of the repayment (还款日期)
--   h_jine  amount (还款金额)
--   h_name  who paid (还款人), free text
--   h_other remark
CREATE TABLE s_jie_r_h (
  id      INTEGER PRIMARY KEY AUTOINCREMENT,
  h_jid   INTEGER,
  h_zid   INTEGER,
  h_date  DATE,
  h_jine  CURRENCY DEFAULT 0 CONSTRAINT "h_jine 金额须为范围内的数字"
    CHECK (h_jine IS NULL OR (typeof(h_jine) IN ('integer', 'real') AND abs(h_jine) <= 99999999999.9999)),
  h_name  TEXT(50),
  h_other TEXT(250)
);
CREATE INDEX s_jie_r_h_debt ON s_jie_r_h (h_jid, h_jine);
CREATE INDEX s_jie_r_h_account ON s_jie_r_h (h_zid, h_jine);

-- s_jie_c_h: collections of lent money; the columns are those of s_jie_r_h above.
CREATE TABLE s_jie_c_h (
  id      INTEGER PRIMARY KEY AUTOINCREMENT,
  h_jid   INTEGER,
  h_zid   INTEGER,
  h_date  DATE,
  h_jine  CURRENCY DEFAULT 0 CONSTRAINT "h_jine 金额须为范围内的数字"
    CHECK (h_jine IS NULL OR (typeof(h_jine) IN ('integer', 'real') AND abs(h_jine) <= 99999999999.9999)),
  h_name  TEXT(50),
  h_other TEXT(250)
);
CREATE INDEX s_jie_c_h_debt ON s_jie_c_h (h_jid, h_jine);
CREATE INDEX s_jie_c_h_account ON s_jie_c_h (h_zid, h_jine);

-- s_yushuan: the monthly budgets, one row per major expense category.
--   id      budget number
--   f_id    the major category of s_fl_z (a row with f_id 0) the budget is for
--   y_money budget for one month (预算金额)
CREATE TABLE s_yushuan (
  id      INTEGER PRIMARY KEY AUTOINCREMENT,
  f_id    INTEGER,
  y_money CURRENCY DEFAULT 0 CONSTRAINT "y_money 金额须为范围内的数字"
    CHECK (y_money IS NULL OR (typeof(y_money) IN ('integer', 'real') AND abs(y_money) <= 99999999999.9999))
);
CREATE INDEX s_yushuan_category ON s_yushuan (f_id);

-- s_jihua_s: the income plans; s_jihua_z: the expense plans, with the same columns.
--   id       plan number
--   j_name   plan name (计划名称)
--   j_sdate  first day of the plan period (开始时间)
--   j_edate  last day of the plan period (结束时间)
--   j_jine   planned amount (计划金额)
--   j_wcjine completed amount (当前完成), kept for the plan page's field list, never written
--   j_yujine amount not yet completed (未完成); kept for the field list, never written
--   j_other  remark
CREATE TABLE s_jihua_s (
  id       INTEGER PRIMARY KEY AUTOINCREMENT,
  j_name   TEXT(100),
  j_sdate  DATE,
  j_edate  DATE,
  j_jine   CURRENCY DEFAULT 0 CONSTRAINT "j_jine 金额须为范围内的数字"
    CHECK (j_jine IS NULL OR (typeof(j_jine) IN ('integer', 'real') AND abs(j_jine) <= 99999999999.9999)),
  j_wcjine CURRENCY DEFAULT 0 CONSTRAINT "j_wcjine 金额须为范围内的数字"
    CHECK (j_wcjine IS NULL OR (typeof(j_wcjine) IN ('integer', 'real') AND abs(j_wcjine) <= 99999999999.9999)),
  j_yujine CURRENCY DEFAULT 0 CONSTRAINT "j_yujine 金额须为范围内的数字"
    CHECK (j_yujine IS NULL OR (typeof(j_yujine) IN ('integer', 'real') AND abs(j_yujine) <= 99999999999.9999)),
  j_other  TEXT(200)
);

-- s_jihua_z: the expense plans; the columns are those of s_jihua_s above.
CREATE TABLE s_jihua_z (
  id       INTEGER PRIMARY KEY AUTOINCREMENT,
  j_name   TEXT(100),
  j_sdate  DATE,
  j_edate  DATE,
  j_jine   CURRENCY DEFAULT 0 CONSTRAINT "j_jine 金额须为范围内的数字"
    CHECK (j_jine IS NULL OR (typeof(j_jine) IN ('integer', 'real') AND abs(j_jine) <= 99999999999.9999)),
  j_wcjine CURRENCY DEFAULT 0 CONSTRAINT "j_wcjine 金额须为范围内的数字"
    CHECK (j_wcjine IS NULL OR (typeof(j_wcjine) IN ('integer', 'real') AND abs(j_wcjine) <= 99999999999.9999)),
  j_yujine CURRENCY DEFAULT 0 CONSTRAINT "j_yujine 金额须为范围内的数字"
    CHECK (j_yujine IS NULL OR (typeof(j_yujine) IN ('integer', 'real') AND abs(j_yujine) <= 99999999999.9999)),
  j_other  TEXT(200)
);

-- s_riji: the diary, one entry per day.
--   ID     entry number
--   XDate  the diary day
--   xother the diary text, in the rich-text form the diary editor saves
--   x1     kept for the diary page's field list; unused
--   x2     kept for the diary page's field list; unused
CREATE TABLE s_riji (
  ID     INTEGER PRIMARY KEY AUTOINCREMENT,
  XDate  DATE,
  xother TEXT,
  x1     TEXT(50),
  x2     TEXT(50)
);
CREATE INDEX s_riji_day ON s_riji (XDate);

-- Scratch tables of the reports: emptied and refilled on every computation.
-- s_ls: the days of the flow report and the daily report; each insert fills one of the
-- amount columns and leaves the other Null, and the readers sum per day.
--   s_date a day
--   s_a    income of that day
--   s_b    expense of that day
CREATE TABLE s_ls (
  s_date DATE,
  s_a    CURRENCY CONSTRAINT "s_a 金额须为范围内的数字"
    CHECK (s_a IS NULL OR (typeof(s_a) IN ('integer', 'real') AND abs(s_a) <= 99999999999.9999)),
  s_b    CURRENCY CONSTRAINT "s_b 金额须为范围内的数字"
    CHECK (s_b IS NULL OR (typeof(s_b) IN ('integer', 'real') AND abs(s_b) <= 99999999999.9999))
);

-- s_renls: the months per member of the family page and the member comparison report.
--   sdate a month, written YYYY-MM
--   sname member name
--   s_s   income (Null in the expense rows)
--   s_z   expense (Null in the income rows)
CREATE TABLE s_renls (
  sdate TEXT(10),
  sname TEXT(50) COLLATE NOCASE,
  s_s   CURRENCY CONSTRAINT "s_s 金额须为范围内的数字"
    CHECK (s_s IS NULL OR (typeof(s_s) IN ('integer', 'real') AND abs(s_s) <= 99999999999.9999)),
  s_z   CURRENCY CONSTRAINT "s_z 金额须为范围内的数字"
    CHECK (s_z IS NULL OR (typeof(s_z) IN ('integer', 'real') AND abs(s_z) <= 99999999999.9999))
);

-- s_jie_ls: the open debts per member of the debts report.
--   sname member name
--   s_s   outstanding borrowed money (Null in the lent rows)
--   s_z   outstanding lent money (Null in the borrowed rows)
CREATE TABLE s_jie_ls (
  sname TEXT(50) COLLATE NOCASE,
  s_s   CURRENCY CONSTRAINT "s_s 金额须为范围内的数字"
    CHECK (s_s IS NULL OR (typeof(s_s) IN ('integer', 'real') AND abs(s_s) <= 99999999999.9999)),
  s_z   CURRENCY CONSTRAINT "s_z 金额须为范围内的数字"
    CHECK (s_z IS NULL OR (typeof(s_z) IN ('integer', 'real') AND abs(s_z) <= 99999999999.9999))
);

-- Bills imported from 支付宝, 微信支付 and bank statements (the 账单导入 page and the
-- vormel-import tool). The record tables keep their columns; where an imported record came
-- from, and what it held then, is kept here, so a bill line is never imported twice and an
-- import can be undone as a whole while none of its records was changed.

-- s_daoru: one row per import (a batch of records written in one transaction).
--   id      import number
--   d_time  when it was imported, YYYY-MM-DD HH:MM:SS on the program's clock
--   d_files the names of the files imported, joined by "、", as the list of past imports
--           shows them
CREATE TABLE s_daoru (
  id      INTEGER PRIMARY KEY AUTOINCREMENT,
  d_time  TEXT,
  d_files TEXT
);

-- s_daoru_jl: one row per record an import wrote.
--   id          row number
--   d_daoruid   the import (s_daoru.id) that wrote it
--   d_provider  who wrote the bill: alipay, wechat, qif, ofx or mapped
--   d_number    the line's transaction number in the bill (交易号, 交易单号, FITID); may be
--               empty, and then the line cannot be recognised again
--   d_table     the record's table: s_shouru (income) or s_zhichu (expense)
--   d_recordid  the record's id in that table
--   f_fenleiid, s_jine, s_userid, s_other, s_zhanghuid, s_date
--               what the record held when it was imported, as in s_shouru: a record
--               that no longer holds them was changed since, and keeps its import from
--               being undone
CREATE TABLE s_daoru_jl (
  id          INTEGER PRIMARY KEY AUTOINCREMENT,
  d_daoruid   INTEGER,
  d_provider  TEXT,
  d_number    TEXT,
  d_table     TEXT,
  d_recordid  INTEGER,
  f_fenleiid  INTEGER,
  s_jine      CURRENCY CONSTRAINT "s_jine 金额须为范围内的数字"
    CHECK (s_jine IS NULL OR (typeof(s_jine) IN ('integer', 'real') AND abs(s_jine) <= 99999999999.9999)),
  s_userid    INTEGER,
  s_other     TEXT,
  s_zhanghuid INTEGER,
  s_date      DATE
);
CREATE INDEX s_daoru_jl_import ON s_daoru_jl (d_daoruid);
CREATE INDEX s_daoru_jl_number ON s_daoru_jl (d_provider, d_number);
CREATE INDEX s_daoru_jl_record ON s_daoru_jl (d_table, d_recordid);

-- s_daoru_gz: the rules the import learned from the user's choices.
--   id        rule number
--   g_kind    0: an account rule, lines paid by g_pattern (支付方式: "零钱",
--             "交通银行信用卡(7449)") go to account g_target (s_zhanghu.id);
--             1: a category rule, lines of counterparty g_pattern, or whose description
--             holds the word g_pattern, go to minor category g_target
--   g_income  for a category rule: 1 when g_target is an income category (s_fl_s),
--             0 for an expense category (s_fl_z); 0 for an account rule
--   g_pattern the payment method, counterparty or word, as the bill writes it
--   g_target  the account or minor category chosen
CREATE TABLE s_daoru_gz (
  id        INTEGER PRIMARY KEY AUTOINCREMENT,
  g_kind    INTEGER,
  g_income  INTEGER,
  g_pattern TEXT COLLATE NOCASE,
  g_target  INTEGER
);
CREATE UNIQUE INDEX s_daoru_gz_pattern ON s_daoru_gz (g_kind, g_income, g_pattern);

-- s_daoru_ys: the column mappings the user set for bills of layouts the program does not
-- know, one per layout; the layout is known by its title row.
--   id             mapping number
--   y_title        the title row's cells, trimmed, joined by a tab
--   y_titlerow     0-based row of the title row in the sheet
--   y_date, y_amount, y_income, y_expense, y_counterparty, y_description, y_number
--                  0-based columns of the day, the signed amount, the income and the
--                  expense amounts, the counterparty, the description and the transaction
--                  number; -1 for none
--   y_dateformat   how the day is written (Qt date format), empty for the usual forms
CREATE TABLE s_daoru_ys (
  id             INTEGER PRIMARY KEY AUTOINCREMENT,
  y_title        TEXT,
  y_titlerow     INTEGER,
  y_date         INTEGER,
  y_amount       INTEGER,
  y_income       INTEGER,
  y_expense      INTEGER,
  y_counterparty INTEGER,
  y_description  INTEGER,
  y_number       INTEGER,
  y_dateformat   TEXT
);
CREATE UNIQUE INDEX s_daoru_ys_title ON s_daoru_ys (y_title);

-- One row per record with the names of its category, major category, member and
-- account. The names are looked up by sub-selects rather than joins, so a statement
-- that only sums amounts reads the record table alone; a record whose category,
-- member or account is gone is still listed, with a Null name.
-- v_shouru over the income records, v_zhichu over the expense records, the same columns:
--   id, s_date, s_jine, s_other  the record's own
--   f_name  name of the record's category
--   dlid    id of that category's major category
--   dlname  name of that major category
--   s_name  name of the record's member
--   z_name  name of the record's account
CREATE VIEW v_shouru AS
SELECT r.id AS id, r.s_date AS s_date, r.s_jine AS s_jine, r.s_other AS s_other,
       (SELECT c.f_name FROM s_fl_s AS c WHERE c.id = r.f_fenleiid) AS f_name,
       (SELECT c.f_id FROM s_fl_s AS c WHERE c.id = r.f_fenleiid) AS dlid,
       (SELECT m.f_name FROM s_fl_s AS c JOIN s_fl_s AS m ON m.id = c.f_id WHERE c.id = r.f_fenleiid) AS dlname,
       (SELECT u.s_name FROM s_user AS u WHERE u.id = r.s_userid) AS s_name,
       (SELECT a.z_name FROM s_zhanghu AS a WHERE a.id = r.s_zhanghuid) AS z_name
FROM s_shouru AS r;

CREATE VIEW v_zhichu AS
SELECT r.id AS id, r.s_date AS s_date, r.s_jine AS s_jine, r.s_other AS s_other,
       (SELECT c.f_name FROM s_fl_z AS c WHERE c.id = r.f_fenleiid) AS f_name,
       (SELECT c.f_id FROM s_fl_z AS c WHERE c.id = r.f_fenleiid) AS dlid,
       (SELECT m.f_name FROM s_fl_z AS c JOIN s_fl_z AS m ON m.id = c.f_id WHERE c.id = r.f_fenleiid) AS dlname,
       (SELECT u.s_name FROM s_user AS u WHERE u.id = r.s_userid) AS s_name,
       (SELECT a.z_name FROM s_zhanghu AS a WHERE a.id = r.s_zhanghuid) AS z_name
FROM s_zhichu AS r;

-- Text columns hold at most their width. A trigger rather than a CHECK: a book written
-- before the widths were enforced may hold longer texts, which stay as they are (a CHECK
-- would fail the integrity check on them) and do not stop edits of the row's other
-- columns; only a new or changed text is measured.
CREATE TRIGGER s_user_width_insert BEFORE INSERT ON s_user
BEGIN
  SELECT RAISE(ABORT, 's_name 不能超过 50 个字符') WHERE length(new.s_name) > 50;
  SELECT RAISE(ABORT, 's_pwd 不能超过 50 个字符') WHERE length(new.s_pwd) > 50;
  SELECT RAISE(ABORT, 's_other 不能超过 250 个字符') WHERE length(new.s_other) > 250;
END;
CREATE TRIGGER s_user_width_update BEFORE UPDATE OF s_name, s_pwd, s_other ON s_user
BEGIN
  SELECT RAISE(ABORT, 's_name 不能超过 50 个字符')
    WHERE length(new.s_name) > 50 AND new.s_name IS NOT old.s_name;
  SELECT RAISE(ABORT, 's_pwd 不能超过 50 个字符')
    WHERE length(new.s_pwd) > 50 AND new.s_pwd IS NOT old.s_pwd;
  SELECT RAISE(ABORT, 's_other 不能超过 250 个字符')
    WHERE length(new.s_other) > 250 AND new.s_other IS NOT old.s_other;
END;
CREATE TRIGGER s_zhanghu_width_insert BEFORE INSERT ON s_zhanghu
BEGIN
  SELECT RAISE(ABORT, 'z_name 不能超过 50 个字符') WHERE length(new.z_name) > 50;
END;
CREATE TRIGGER s_zhanghu_width_update BEFORE UPDATE OF z_name ON s_zhanghu
BEGIN
  SELECT RAISE(ABORT, 'z_name 不能超过 50 个字符')
    WHERE length(new.z_name) > 50 AND new.z_name IS NOT old.z_name;
END;
CREATE TRIGGER s_fl_s_width_insert BEFORE INSERT ON s_fl_s
BEGIN
  SELECT RAISE(ABORT, 'f_name 不能超过 50 个字符') WHERE length(new.f_name) > 50;
END;
CREATE TRIGGER s_fl_s_width_update BEFORE UPDATE OF f_name ON s_fl_s
BEGIN
  SELECT RAISE(ABORT, 'f_name 不能超过 50 个字符')
    WHERE length(new.f_name) > 50 AND new.f_name IS NOT old.f_name;
END;
CREATE TRIGGER s_fl_z_width_insert BEFORE INSERT ON s_fl_z
BEGIN
  SELECT RAISE(ABORT, 'f_name 不能超过 50 个字符') WHERE length(new.f_name) > 50;
END;
CREATE TRIGGER s_fl_z_width_update BEFORE UPDATE OF f_name ON s_fl_z
BEGIN
  SELECT RAISE(ABORT, 'f_name 不能超过 50 个字符')
    WHERE length(new.f_name) > 50 AND new.f_name IS NOT old.f_name;
END;
CREATE TRIGGER s_shouru_width_insert BEFORE INSERT ON s_shouru
BEGIN
  SELECT RAISE(ABORT, 's_other 不能超过 250 个字符') WHERE length(new.s_other) > 250;
END;
CREATE TRIGGER s_shouru_width_update BEFORE UPDATE OF s_other ON s_shouru
BEGIN
  SELECT RAISE(ABORT, 's_other 不能超过 250 个字符')
    WHERE length(new.s_other) > 250 AND new.s_other IS NOT old.s_other;
END;
CREATE TRIGGER s_zhichu_width_insert BEFORE INSERT ON s_zhichu
BEGIN
  SELECT RAISE(ABORT, 's_other 不能超过 250 个字符') WHERE length(new.s_other) > 250;
END;
CREATE TRIGGER s_zhichu_width_update BEFORE UPDATE OF s_other ON s_zhichu
BEGIN
  SELECT RAISE(ABORT, 's_other 不能超过 250 个字符')
    WHERE length(new.s_other) > 250 AND new.s_other IS NOT old.s_other;
END;
CREATE TRIGGER s_zhanghuzz_width_insert BEFORE INSERT ON s_zhanghuzz
BEGIN
  SELECT RAISE(ABORT, 'other 不能超过 250 个字符') WHERE length(new.other) > 250;
END;
CREATE TRIGGER s_zhanghuzz_width_update BEFORE UPDATE OF other ON s_zhanghuzz
BEGIN
  SELECT RAISE(ABORT, 'other 不能超过 250 个字符')
    WHERE length(new.other) > 250 AND new.other IS NOT old.other;
END;
CREATE TRIGGER s_jie_r_width_insert BEFORE INSERT ON s_jie_r
BEGIN
  SELECT RAISE(ABORT, 'j_jiege 不能超过 50 个字符') WHERE length(new.j_jiege) > 50;
  SELECT RAISE(ABORT, 'j_other 不能超过 250 个字符') WHERE length(new.j_other) > 250;
END;
CREATE TRIGGER s_jie_r_width_update BEFORE UPDATE OF j_jiege, j_other ON s_jie_r
BEGIN
  SELECT RAISE(ABORT, 'j_jiege 不能超过 50 个字符')
    WHERE length(new.j_jiege) > 50 AND new.j_jiege IS NOT old.j_jiege;
  SELECT RAISE(ABORT, 'j_other 不能超过 250 个字符')
    WHERE length(new.j_other) > 250 AND new.j_other IS NOT old.j_other;
END;
CREATE TRIGGER s_jie_c_width_insert BEFORE INSERT ON s_jie_c
BEGIN
  SELECT RAISE(ABORT, 'j_jiege 不能超过 50 个字符') WHERE length(new.j_jiege) > 50;
  SELECT RAISE(ABORT, 'j_other 不能超过 250 个字符') WHERE length(new.j_other) > 250;
END;
CREATE TRIGGER s_jie_c_width_update BEFORE UPDATE OF j_jiege, j_other ON s_jie_c
BEGIN
  SELECT RAISE(ABORT, 'j_jiege 不能超过 50 个字符')
    WHERE length(new.j_jiege) > 50 AND new.j_jiege IS NOT old.j_jiege;
  SELECT RAISE(ABORT, 'j_other 不能超过 250 个字符')
    WHERE length(new.j_other) > 250 AND new.j_other IS NOT old.j_other;
END;
CREATE TRIGGER s_jie_r_h_width_insert BEFORE INSERT ON s_jie_r_h
BEGIN
  SELECT RAISE(ABORT, 'h_name 不能超过 50 个字符') WHERE length(new.h_name) > 50;
  SELECT RAISE(ABORT, 'h_other 不能超过 250 个字符') WHERE length(new.h_other) > 250;
END;
CREATE TRIGGER s_jie_r_h_width_update BEFORE UPDATE OF h_name, h_other ON s_jie_r_h
BEGIN
  SELECT RAISE(ABORT, 'h_name 不能超过 50 个字符')
    WHERE length(new.h_name) > 50 AND new.h_name IS NOT old.h_name;
  SELECT RAISE(ABORT, 'h_other 不能超过 250 个字符')
    WHERE length(new.h_other) > 250 AND new.h_other IS NOT old.h_other;
END;
CREATE TRIGGER s_jie_c_h_width_insert BEFORE INSERT ON s_jie_c_h
BEGIN
  SELECT RAISE(ABORT, 'h_name 不能超过 50 个字符') WHERE length(new.h_name) > 50;
  SELECT RAISE(ABORT, 'h_other 不能超过 250 个字符') WHERE length(new.h_other) > 250;
END;
CREATE TRIGGER s_jie_c_h_width_update BEFORE UPDATE OF h_name, h_other ON s_jie_c_h
BEGIN
  SELECT RAISE(ABORT, 'h_name 不能超过 50 个字符')
    WHERE length(new.h_name) > 50 AND new.h_name IS NOT old.h_name;
  SELECT RAISE(ABORT, 'h_other 不能超过 250 个字符')
    WHERE length(new.h_other) > 250 AND new.h_other IS NOT old.h_other;
END;
CREATE TRIGGER s_jihua_s_width_insert BEFORE INSERT ON s_jihua_s
BEGIN
  SELECT RAISE(ABORT, 'j_name 不能超过 100 个字符') WHERE length(new.j_name) > 100;
  SELECT RAISE(ABORT, 'j_other 不能超过 200 个字符') WHERE length(new.j_other) > 200;
END;
CREATE TRIGGER s_jihua_s_width_update BEFORE UPDATE OF j_name, j_other ON s_jihua_s
BEGIN
  SELECT RAISE(ABORT, 'j_name 不能超过 100 个字符')
    WHERE length(new.j_name) > 100 AND new.j_name IS NOT old.j_name;
  SELECT RAISE(ABORT, 'j_other 不能超过 200 个字符')
    WHERE length(new.j_other) > 200 AND new.j_other IS NOT old.j_other;
END;
CREATE TRIGGER s_jihua_z_width_insert BEFORE INSERT ON s_jihua_z
BEGIN
  SELECT RAISE(ABORT, 'j_name 不能超过 100 个字符') WHERE length(new.j_name) > 100;
  SELECT RAISE(ABORT, 'j_other 不能超过 200 个字符') WHERE length(new.j_other) > 200;
END;
CREATE TRIGGER s_jihua_z_width_update BEFORE UPDATE OF j_name, j_other ON s_jihua_z
BEGIN
  SELECT RAISE(ABORT, 'j_name 不能超过 100 个字符')
    WHERE length(new.j_name) > 100 AND new.j_name IS NOT old.j_name;
  SELECT RAISE(ABORT, 'j_other 不能超过 200 个字符')
    WHERE length(new.j_other) > 200 AND new.j_other IS NOT old.j_other;
END;
CREATE TRIGGER s_riji_width_insert BEFORE INSERT ON s_riji
BEGIN
  SELECT RAISE(ABORT, 'x1 不能超过 50 个字符') WHERE length(new.x1) > 50;
  SELECT RAISE(ABORT, 'x2 不能超过 50 个字符') WHERE length(new.x2) > 50;
END;
CREATE TRIGGER s_riji_width_update BEFORE UPDATE OF x1, x2 ON s_riji
BEGIN
  SELECT RAISE(ABORT, 'x1 不能超过 50 个字符')
    WHERE length(new.x1) > 50 AND new.x1 IS NOT old.x1;
  SELECT RAISE(ABORT, 'x2 不能超过 50 个字符')
    WHERE length(new.x2) > 50 AND new.x2 IS NOT old.x2;
END;

-- s_heji: the all-time totals of the income and expense records as the home page's last
-- recomputation of the account figures found them, and whether they and the accounts'
-- figures still hold. The triggers below clear h_valid at every change that can move a
-- figure or leave a record without its category, whoever writes the book, so the home
-- page reads every record only when one of them changed since; no row, or h_valid 0,
-- means they are recomputed. The totals keep the type the sums give them (whole amounts
-- as integers), so their columns declare none. A change of the book's tables (which no
-- trigger sees) shows in SQLite's schema version, kept beside them.
--   id        always 1
--   h_valid   1 while the totals and the accounts' figures hold
--   h_shouru  the sum of every income record's amount, Null when there is none
--   h_zhichu  the same of the expense records
--   h_schema  the book's schema version (pragma schema_version) when they were kept
CREATE TABLE s_heji (
  id        INTEGER PRIMARY KEY CHECK (id = 1),
  h_valid   INTEGER NOT NULL DEFAULT 0,
  h_shouru,
  h_zhichu,
  h_schema  INTEGER
);

CREATE TRIGGER s_shouru_heji_insert AFTER INSERT ON s_shouru
BEGIN
  UPDATE s_heji SET h_valid = 0 WHERE h_valid <> 0;
END;

CREATE TRIGGER s_shouru_heji_delete AFTER DELETE ON s_shouru
BEGIN
  UPDATE s_heji SET h_valid = 0 WHERE h_valid <> 0;
END;

CREATE TRIGGER s_shouru_heji_update AFTER UPDATE OF f_fenleiid, s_jine, s_zhanghuid ON s_shouru
  WHEN new.f_fenleiid IS NOT old.f_fenleiid
    OR new.s_jine IS NOT old.s_jine
    OR new.s_zhanghuid IS NOT old.s_zhanghuid
BEGIN
  UPDATE s_heji SET h_valid = 0 WHERE h_valid <> 0;
END;

CREATE TRIGGER s_zhichu_heji_insert AFTER INSERT ON s_zhichu
BEGIN
  UPDATE s_heji SET h_valid = 0 WHERE h_valid <> 0;
END;

CREATE TRIGGER s_zhichu_heji_delete AFTER DELETE ON s_zhichu
BEGIN
  UPDATE s_heji SET h_valid = 0 WHERE h_valid <> 0;
END;

CREATE TRIGGER s_zhichu_heji_update AFTER UPDATE OF f_fenleiid, s_jine, s_zhanghuid ON s_zhichu
  WHEN new.f_fenleiid IS NOT old.f_fenleiid
    OR new.s_jine IS NOT old.s_jine
    OR new.s_zhanghuid IS NOT old.s_zhanghuid
BEGIN
  UPDATE s_heji SET h_valid = 0 WHERE h_valid <> 0;
END;

CREATE TRIGGER s_jie_r_heji_insert AFTER INSERT ON s_jie_r
BEGIN
  UPDATE s_heji SET h_valid = 0 WHERE h_valid <> 0;
END;

CREATE TRIGGER s_jie_r_heji_delete AFTER DELETE ON s_jie_r
BEGIN
  UPDATE s_heji SET h_valid = 0 WHERE h_valid <> 0;
END;

CREATE TRIGGER s_jie_r_heji_update AFTER UPDATE OF z_id, j_chuMoney ON s_jie_r
  WHEN new.z_id IS NOT old.z_id
    OR new.j_chuMoney IS NOT old.j_chuMoney
BEGIN
  UPDATE s_heji SET h_valid = 0 WHERE h_valid <> 0;
END;

CREATE TRIGGER s_jie_c_heji_insert AFTER INSERT ON s_jie_c
BEGIN
  UPDATE s_heji SET h_valid = 0 WHERE h_valid <> 0;
END;

CREATE TRIGGER s_jie_c_heji_delete AFTER DELETE ON s_jie_c
BEGIN
  UPDATE s_heji SET h_valid = 0 WHERE h_valid <> 0;
END;

CREATE TRIGGER s_jie_c_heji_update AFTER UPDATE OF z_id, j_chuMoney ON s_jie_c
  WHEN new.z_id IS NOT old.z_id
    OR new.j_chuMoney IS NOT old.j_chuMoney
BEGIN
  UPDATE s_heji SET h_valid = 0 WHERE h_valid <> 0;
END;

CREATE TRIGGER s_jie_r_h_heji_insert AFTER INSERT ON s_jie_r_h
BEGIN
  UPDATE s_heji SET h_valid = 0 WHERE h_valid <> 0;
END;

CREATE TRIGGER s_jie_r_h_heji_delete AFTER DELETE ON s_jie_r_h
BEGIN
  UPDATE s_heji SET h_valid = 0 WHERE h_valid <> 0;
END;

CREATE TRIGGER s_jie_r_h_heji_update AFTER UPDATE OF h_zid, h_jine ON s_jie_r_h
  WHEN new.h_zid IS NOT old.h_zid
    OR new.h_jine IS NOT old.h_jine
BEGIN
  UPDATE s_heji SET h_valid = 0 WHERE h_valid <> 0;
END;

CREATE TRIGGER s_jie_c_h_heji_insert AFTER INSERT ON s_jie_c_h
BEGIN
  UPDATE s_heji SET h_valid = 0 WHERE h_valid <> 0;
END;

CREATE TRIGGER s_jie_c_h_heji_delete AFTER DELETE ON s_jie_c_h
BEGIN
  UPDATE s_heji SET h_valid = 0 WHERE h_valid <> 0;
END;

CREATE TRIGGER s_jie_c_h_heji_update AFTER UPDATE OF h_zid, h_jine ON s_jie_c_h
  WHEN new.h_zid IS NOT old.h_zid
    OR new.h_jine IS NOT old.h_jine
BEGIN
  UPDATE s_heji SET h_valid = 0 WHERE h_valid <> 0;
END;

CREATE TRIGGER s_zhanghuzz_heji_insert AFTER INSERT ON s_zhanghuzz
BEGIN
  UPDATE s_heji SET h_valid = 0 WHERE h_valid <> 0;
END;

CREATE TRIGGER s_zhanghuzz_heji_delete AFTER DELETE ON s_zhanghuzz
BEGIN
  UPDATE s_heji SET h_valid = 0 WHERE h_valid <> 0;
END;

CREATE TRIGGER s_zhanghuzz_heji_update AFTER UPDATE OF zh1, zh2, zXmoney ON s_zhanghuzz
  WHEN new.zh1 IS NOT old.zh1
    OR new.zh2 IS NOT old.zh2
    OR new.zXmoney IS NOT old.zXmoney
BEGIN
  UPDATE s_heji SET h_valid = 0 WHERE h_valid <> 0;
END;

CREATE TRIGGER s_zhanghu_heji_insert AFTER INSERT ON s_zhanghu
BEGIN
  UPDATE s_heji SET h_valid = 0 WHERE h_valid <> 0;
END;

CREATE TRIGGER s_zhanghu_heji_delete AFTER DELETE ON s_zhanghu
BEGIN
  UPDATE s_heji SET h_valid = 0 WHERE h_valid <> 0;
END;

CREATE TRIGGER s_zhanghu_heji_update AFTER UPDATE OF id, z_zero, z_shouru, z_zhichu, z_jiechu, z_jieru, z_huanc, z_huanr, z_zhuanc, z_zhuanr, z_jie, z_huan, z_zhuangzhang, z_yue ON s_zhanghu
  WHEN new.id IS NOT old.id
    OR new.z_zero IS NOT old.z_zero
    OR new.z_shouru IS NOT old.z_shouru
    OR new.z_zhichu IS NOT old.z_zhichu
    OR new.z_jiechu IS NOT old.z_jiechu
    OR new.z_jieru IS NOT old.z_jieru
    OR new.z_huanc IS NOT old.z_huanc
    OR new.z_huanr IS NOT old.z_huanr
    OR new.z_zhuanc IS NOT old.z_zhuanc
    OR new.z_zhuanr IS NOT old.z_zhuanr
    OR new.z_jie IS NOT old.z_jie
    OR new.z_huan IS NOT old.z_huan
    OR new.z_zhuangzhang IS NOT old.z_zhuangzhang
    OR new.z_yue IS NOT old.z_yue
BEGIN
  UPDATE s_heji SET h_valid = 0 WHERE h_valid <> 0;
END;

CREATE TRIGGER s_fl_s_heji_delete AFTER DELETE ON s_fl_s
BEGIN
  UPDATE s_heji SET h_valid = 0 WHERE h_valid <> 0;
END;

CREATE TRIGGER s_fl_s_heji_update AFTER UPDATE OF id ON s_fl_s
  WHEN new.id IS NOT old.id
BEGIN
  UPDATE s_heji SET h_valid = 0 WHERE h_valid <> 0;
END;

CREATE TRIGGER s_fl_z_heji_delete AFTER DELETE ON s_fl_z
BEGIN
  UPDATE s_heji SET h_valid = 0 WHERE h_valid <> 0;
END;

CREATE TRIGGER s_fl_z_heji_update AFTER UPDATE OF id ON s_fl_z
  WHEN new.id IS NOT old.id
BEGIN
  UPDATE s_heji SET h_valid = 0 WHERE h_valid <> 0;
END;

-- The rows the program needs before its first run.
INSERT INTO sys_sys (id, skinx, isuser, ispwd, isji, updateurl)
  VALUES (1, 'pskinbag1.dll', '', '', 0, 'http://update.vormel.cn');
INSERT INTO s_user (id, s_name, s_pwd, s_other) VALUES (1, '管理员', '', '系统默认用户');

-- The book's schema version. A book of an earlier version is brought to this one by the
-- migrations (data/migration.cpp) when the program opens or restores it; a later version
-- is refused.
PRAGMA user_version = 3;
