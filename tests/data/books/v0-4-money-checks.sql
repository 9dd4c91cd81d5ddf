-- The household bookkeeping database (kdb.dll).
-- Money columns are CURRENCY (numeric affinity; the program reads them as exact
-- ten-thousandths) and hold a number within ±99,999,999,999.9999 or Null: their checks
-- refuse text such as '12元' or '1,234.50' and amounts out of range, whichever way a
-- statement brings them (books made before the checks rely on the program's own checks
-- when reading and summing). Dates are DATE holding YYYY-MM-DD text. Names are compared
-- without regard to case, as the program has always matched them; passwords are not.

CREATE TABLE sys_sys (
  id     INTEGER PRIMARY KEY,
  skinx  TEXT(50),
  isuser TEXT(50),
  ispwd  TEXT(50),
  isji   INTEGER,
  -- Where the menu's update check asks for the published version.
  updateurl TEXT(200)
);

CREATE TABLE s_user (
  id      INTEGER PRIMARY KEY AUTOINCREMENT,
  s_name  TEXT(50) COLLATE NOCASE,
  s_pwd   TEXT(50),
  s_other TEXT(250)
);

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

CREATE TABLE s_fl_s (
  id       INTEGER PRIMARY KEY AUTOINCREMENT,
  f_id     INTEGER DEFAULT 0,
  f_name   TEXT(50) COLLATE NOCASE NOT NULL CHECK (f_name <> ''),
  f_pinyin TEXT(50)
);
CREATE UNIQUE INDEX s_fl_s_name ON s_fl_s (f_name);
CREATE INDEX s_fl_s_parent ON s_fl_s (f_id);

CREATE TABLE s_fl_z (
  id       INTEGER PRIMARY KEY AUTOINCREMENT,
  f_id     INTEGER DEFAULT 0,
  f_name   TEXT(50) COLLATE NOCASE NOT NULL CHECK (f_name <> ''),
  f_pinyin TEXT(50)
);
CREATE UNIQUE INDEX s_fl_z_name ON s_fl_z (f_name);
CREATE INDEX s_fl_z_parent ON s_fl_z (f_id);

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
-- Covering indexes: the balance sums and the day and month figures read only these.
CREATE INDEX s_shouru_account ON s_shouru (s_zhanghuid, s_jine);
CREATE INDEX s_shouru_date ON s_shouru (s_date, s_jine);
CREATE INDEX s_shouru_category ON s_shouru (f_fenleiid);
CREATE INDEX s_shouru_member ON s_shouru (s_userid);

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
CREATE INDEX s_zhichu_category ON s_zhichu (f_fenleiid);
CREATE INDEX s_zhichu_member ON s_zhichu (s_userid);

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

CREATE TABLE s_yushuan (
  id      INTEGER PRIMARY KEY AUTOINCREMENT,
  f_id    INTEGER,
  y_money CURRENCY DEFAULT 0 CONSTRAINT "y_money 金额须为范围内的数字"
    CHECK (y_money IS NULL OR (typeof(y_money) IN ('integer', 'real') AND abs(y_money) <= 99999999999.9999))
);
CREATE INDEX s_yushuan_category ON s_yushuan (f_id);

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

CREATE TABLE s_riji (
  ID     INTEGER PRIMARY KEY AUTOINCREMENT,
  XDate  DATE,
  xother TEXT,
  x1     TEXT(50),
  x2     TEXT(50)
);
CREATE INDEX s_riji_day ON s_riji (XDate);

-- Scratch tables of the reports: emptied and refilled on every computation.
CREATE TABLE s_ls (
  s_date DATE,
  s_a    CURRENCY CONSTRAINT "s_a 金额须为范围内的数字"
    CHECK (s_a IS NULL OR (typeof(s_a) IN ('integer', 'real') AND abs(s_a) <= 99999999999.9999)),
  s_b    CURRENCY CONSTRAINT "s_b 金额须为范围内的数字"
    CHECK (s_b IS NULL OR (typeof(s_b) IN ('integer', 'real') AND abs(s_b) <= 99999999999.9999))
);

CREATE TABLE s_renls (
  sdate TEXT(10),
  sname TEXT(50) COLLATE NOCASE,
  s_s   CURRENCY CONSTRAINT "s_s 金额须为范围内的数字"
    CHECK (s_s IS NULL OR (typeof(s_s) IN ('integer', 'real') AND abs(s_s) <= 99999999999.9999)),
  s_z   CURRENCY CONSTRAINT "s_z 金额须为范围内的数字"
    CHECK (s_z IS NULL OR (typeof(s_z) IN ('integer', 'real') AND abs(s_z) <= 99999999999.9999))
);

CREATE TABLE s_jie_ls (
  sname TEXT(50) COLLATE NOCASE,
  s_s   CURRENCY CONSTRAINT "s_s 金额须为范围内的数字"
    CHECK (s_s IS NULL OR (typeof(s_s) IN ('integer', 'real') AND abs(s_s) <= 99999999999.9999)),
  s_z   CURRENCY CONSTRAINT "s_z 金额须为范围内的数字"
    CHECK (s_z IS NULL OR (typeof(s_z) IN ('integer', 'real') AND abs(s_z) <= 99999999999.9999))
);

-- One row per record with the names of its category, major category, member and
-- account. The names are looked up by sub-selects rather than joins, so a statement
-- that only sums amounts reads the record table alone; a record whose category,
-- member or account is gone is still listed, with a Null name.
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

-- The rows the program needs before its first run.
INSERT INTO sys_sys (id, skinx, isuser, ispwd, isji, updateurl)
  VALUES (1, 'pskinbag1.dll', '', '', 0, 'http://update.vormel.cn');
INSERT INTO s_user (id, s_name, s_pwd, s_other) VALUES (1, '管理员', '', '系统默认用户');
