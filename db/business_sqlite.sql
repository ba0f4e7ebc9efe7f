-- Business database schema (sqlite). Loaded by tarvex-setup; the program itself creates no tables.

CREATE TABLE userk (
  dm VARCHAR(7) PRIMARY KEY,
  loginuser VARCHAR(10),
  pd TEXT,
  grant1 VARCHAR(50),
  userid VARCHAR(3),
  yfjejx NUMERIC(19,0),
  ckmc VARCHAR(100)
);
CREATE TABLE yhqxb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT,
  loginuser VARCHAR(10),
  funcename VARCHAR(50),
  funccname VARCHAR(50)
);
CREATE TABLE fcd (
  iid INTEGER PRIMARY KEY AUTOINCREMENT,
  ownerename VARCHAR(50),
  ownercname VARCHAR(50)
);
CREATE TABLE scd (
  iid INTEGER PRIMARY KEY AUTOINCREMENT,
  ownerename VARCHAR(50),
  funcename VARCHAR(50),
  funccname VARCHAR(50)
);
CREATE TABLE s_yhpmcb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT,
  yhbh TEXT,
  yhmc TEXT,
  yhgg TEXT,
  dw TEXT,
  bzsm TEXT
);
CREATE TABLE s_khmcb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT,
  khbh TEXT,
  khmc TEXT,
  lxr TEXT,
  lxdh TEXT,
  khdz TEXT,
  bzsm TEXT,
  ye REAL,
  zczje REAL
);
CREATE TABLE s_yclmcb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT,
  clbh TEXT,
  clmc TEXT,
  clgg TEXT,
  dw TEXT,
  bzsm TEXT
);
CREATE TABLE w_gysmcb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT,
  gysbh TEXT,
  gysmc TEXT,
  pyzjh TEXT,
  lxr TEXT,
  lxdh TEXT,
  addr TEXT,
  bzsm TEXT,
  lx TEXT
);
CREATE TABLE w_sfxmb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT,
  xmmc TEXT
);
CREATE TABLE s_fzbz (
  iid INTEGER PRIMARY KEY AUTOINCREMENT,
  bz TEXT,
  nr TEXT
);
CREATE TABLE s_fzb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT,
  bz TEXT,
  nr TEXT
);
CREATE TABLE x_zyb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT,
  zymc TEXT
);
CREATE TABLE s_spmcb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT,
  spbh TEXT,
  spmc TEXT,
  xhgg TEXT,
  dw TEXT,
  pyzjh TEXT,
  jhdj REAL,
  bzsm TEXT
);
CREATE TABLE jf_ygb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT,
  ygbh TEXT,
  ygxm TEXT,
  pyzjh TEXT,
  lxr TEXT,
  lxdh TEXT,
  rzdrq TEXT,
  zw TEXT,
  jbgz REAL,
  bzsm TEXT
);
CREATE TABLE w_clxxb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT,
  cphm TEXT,
  pz REAL,
  bzsm TEXT,
  cllx TEXT
);
CREATE TABLE s_gwdjb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT,
  gwmc TEXT,
  dj REAL
);
CREATE TABLE w_jyzmcb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT,
  jyzmc TEXT,
  pyzjh TEXT,
  lxdh TEXT
);
CREATE TABLE w_kxxb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT,
  kh TEXT,
  klb TEXT,
  ye REAL NOT NULL DEFAULT 0
);
CREATE TABLE w_kczb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT,
  drq TEXT,
  kh TEXT,
  klb TEXT,
  czje REAL,
  jyzmc TEXT,
  bzsm TEXT
);
CREATE TABLE jf_ckb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT,
  ckmc TEXT
);
CREATE TABLE s_yhpkcb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT,
  yhpbh TEXT,
  yhpmc TEXT,
  yhpgg TEXT,
  dw TEXT,
  rksl REAL NOT NULL DEFAULT 0,
  cksl REAL NOT NULL DEFAULT 0,
  kcsl REAL NOT NULL DEFAULT 0
);
CREATE TABLE s_yclkcb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT,
  yclbh TEXT,
  yclmc TEXT,
  yclgg TEXT,
  dw TEXT,
  rksl REAL NOT NULL DEFAULT 0,
  cksl REAL NOT NULL DEFAULT 0,
  kcsl REAL NOT NULL DEFAULT 0
);
CREATE TABLE s_ypkcb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT,
  spbh TEXT,
  spmc TEXT,
  xhgg TEXT,
  dw TEXT,
  rksl REAL NOT NULL DEFAULT 0,
  kpsl REAL NOT NULL DEFAULT 0,
  cksl REAL NOT NULL DEFAULT 0,
  kcsl REAL NOT NULL DEFAULT 0
);
CREATE TABLE s_yhprkhzb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT,
  djh TEXT,
  drq TEXT,
  cgfs TEXT,
  je REAL,
  bzsm TEXT,
  czy TEXT,
  khbh TEXT,
  khmc TEXT
);
CREATE TABLE s_yhprkmxb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT,
  djh TEXT,
  drq TEXT,
  yhpmc TEXT,
  yhpgg TEXT,
  yhpbh TEXT,
  dw TEXT,
  dj REAL,
  sl REAL,
  je REAL,
  bzsm TEXT,
  khbh TEXT,
  khmc TEXT,
  zdjh TEXT
);
CREATE TABLE s_yprkhzb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT,
  djh TEXT,
  drq TEXT,
  bzmc TEXT,
  sl REAL,
  bzsm TEXT
);
CREATE TABLE s_yprkmxb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT,
  djh TEXT,
  drq TEXT,
  spbh TEXT,
  spmc TEXT,
  xhgg TEXT,
  dw TEXT,
  sl REAL,
  ygbh TEXT,
  ygxm TEXT,
  gzgw TEXT,
  gj REAL,
  gzje REAL,
  bzsm TEXT,
  czy TEXT,
  nf INTEGER,
  yf INTEGER,
  bzmc TEXT,
  zdjh TEXT
);
CREATE TABLE s_yclrkb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT,
  djh TEXT,
  drq TEXT,
  cgr TEXT,
  gysbh TEXT,
  gysmc TEXT,
  yclbh TEXT,
  yclmc TEXT,
  yclgg TEXT,
  dw TEXT,
  sl REAL,
  dj REAL,
  je REAL,
  cphm TEXT,
  sjxm TEXT,
  ysdj REAL,
  ysje REAL,
  czy TEXT,
  bzsm TEXT
);
CREATE TABLE s_yclckb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT,
  djh TEXT,
  drq TEXT,
  syr TEXT,
  yclbh TEXT,
  yclmc TEXT,
  yclgg TEXT,
  dw TEXT,
  sl REAL,
  czy TEXT,
  bzsm TEXT
);
CREATE TABLE s_sjgzb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT,
  djh TEXT,
  drq TEXT,
  cphm TEXT,
  sjxm TEXT,
  gysbh TEXT,
  gysmc TEXT,
  yclbh TEXT,
  yclmc TEXT,
  yclgg TEXT,
  dw TEXT,
  sl REAL,
  ysdj REAL,
  ysje REAL,
  lx TEXT,
  bzsm TEXT
);
CREATE TABLE s_yhpckhzb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT,
  djh TEXT,
  drq TEXT,
  lyr TEXT,
  sl REAL,
  bzsm TEXT,
  khbh TEXT,
  khmc TEXT,
  lxdh TEXT,
  khdz TEXT,
  cphm TEXT,
  sjxm TEXT,
  sjdh TEXT,
  sjlxdz TEXT,
  sjyfje REAL,
  khyfje REAL,
  dzsjxm TEXT,
  dzje REAL,
  qtje REAL,
  zxsje REAL,
  hjje REAL,
  yhje REAL,
  ysje REAL,
  ssje REAL,
  jsfs TEXT,
  sjdjh TEXT,
  czy TEXT
);
CREATE TABLE s_yhpckmxb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT,
  djh TEXT,
  drq TEXT,
  yhpmc TEXT,
  yhpgg TEXT,
  yhpbh TEXT,
  dw TEXT,
  sl REAL,
  bzsm TEXT,
  lyr TEXT,
  dj REAL,
  je REAL,
  khbh TEXT,
  khmc TEXT,
  zdjh TEXT
);
CREATE TABLE dd_hkb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT,
  zddh TEXT,
  sgdh TEXT,
  qkdh TEXT,
  zy TEXT,
  hkje REAL,
  djrq TEXT,
  czy TEXT,
  lxdh TEXT,
  khmc TEXT,
  bz TEXT,
  bzsm TEXT,
  khbh TEXT,
  skfs TEXT,
  sjlx TEXT,
  xh INTEGER
);
CREATE TABLE s_rczcb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT,
  djh TEXT,
  drq TEXT,
  fymc TEXT,
  zy TEXT,
  je REAL,
  jbr TEXT,
  czy TEXT,
  bzsm TEXT,
  lx TEXT
);
CREATE TABLE w_wdclxxb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT,
  cphm TEXT,
  sscd TEXT,
  pz REAL
);
CREATE TABLE w_ysmxb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT,
  djh TEXT,
  cphm TEXT,
  zhdd TEXT,
  xhdd TEXT,
  srje REAL,
  yskje REAL,
  wskje REAL,
  djrq TEXT,
  nf INTEGER,
  yf INTEGER,
  qtsm TEXT
);
CREATE TABLE w_yshzb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT,
  djh TEXT,
  cphm TEXT
);
CREATE TABLE w_wxcmcb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT,
  wxcmc TEXT,
  pyzjh TEXT,
  lxdh TEXT
);
CREATE TABLE w_khmcb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT,
  khmc TEXT,
  pyzjh TEXT
);
CREATE TABLE s_ypckb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT,
  djh TEXT
);
CREATE TABLE s_ypckbz (
  iid INTEGER PRIMARY KEY AUTOINCREMENT,
  djh TEXT
);
CREATE TABLE s_khkcb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT
);
CREATE TABLE dd_fzb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT
);
CREATE TABLE s_ygkhb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT
);
CREATE TABLE s_zlsbmcb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT
);
CREATE TABLE s_yprkb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT
);
CREATE TABLE s_xsdjb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT
);
CREATE TABLE s_xsckb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT
);
CREATE TABLE s_czb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT
);
CREATE TABLE s_cphmb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT
);
CREATE TABLE s_rcsrb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT
);
CREATE TABLE w_jsyb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT
);
CREATE TABLE jf_dhmxb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT
);
CREATE TABLE jf_khzlb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT
);
CREATE TABLE jf_xhgmb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT
);
CREATE TABLE w_cljyxxb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT
);
CREATE TABLE w_fpb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT
);
CREATE TABLE w_hchzb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT
);
CREATE TABLE w_hcmxb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT
);
CREATE TABLE w_hkb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT
);
CREATE TABLE w_ksaddrb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT
);
CREATE TABLE w_jsaddrb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT
);
CREATE TABLE w_pcb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT
);
CREATE TABLE w_qtkzb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT
);
CREATE TABLE w_spmcb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT
);
CREATE TABLE w_wxhzb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT
);
CREATE TABLE w_wxmxb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT
);
CREATE TABLE x_cwmxb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT,
  khbh TEXT,
  khbhxs TEXT,
  khmc TEXT,
  drq TEXT,
  strdrq TEXT,
  djh TEXT,
  spmc TEXT,
  xhgg TEXT,
  dw TEXT,
  sl REAL,
  dj REAL,
  je REAL,
  yfkje REAL,
  qkje REAL,
  ye REAL,
  bzsm TEXT,
  ksrq TEXT,
  jsrq TEXT,
  pxdrq TEXT,
  zdjh TEXT
);
CREATE TABLE x_cwhzb (
  iid INTEGER PRIMARY KEY AUTOINCREMENT,
  khbh TEXT,
  khmc TEXT,
  lxr TEXT,
  lxdh TEXT,
  czhm TEXT,
  ksrq TEXT,
  jsrq TEXT,
  sqje REAL,
  sqye REAL,
  bqxsje REAL,
  bqfkje REAL,
  bqjyje REAL,
  ye REAL,
  dzrq TEXT,
  zdr TEXT,
  zdjh TEXT,
  bzsm TEXT,
  lx TEXT
);

-- Document numbers of headers are unique: a clash between two workstations is an error, never a silent replace.
CREATE UNIQUE INDEX ux_s_yhprkhzb_djh ON s_yhprkhzb (djh);
CREATE UNIQUE INDEX ux_s_yprkhzb_djh ON s_yprkhzb (djh);
CREATE UNIQUE INDEX ux_s_yclrkb_djh ON s_yclrkb (djh);
CREATE UNIQUE INDEX ux_s_yclckb_djh ON s_yclckb (djh);
CREATE UNIQUE INDEX ux_s_yhpckhzb_djh ON s_yhpckhzb (djh);
CREATE UNIQUE INDEX ux_s_rczcb_djh ON s_rczcb (djh);
CREATE UNIQUE INDEX ux_yhqxb_user_func ON yhqxb (loginuser, funcename);
-- The operator id is part of every document number: two operators never share one.
CREATE UNIQUE INDEX ux_userk_userid ON userk (userid);
-- Operator codes differ in more than letter case ("Admin" beside admin could never be deleted).
CREATE UNIQUE INDEX ux_userk_dm_nocase ON userk (lower(dm));
-- Register codes and stock-row codes: two workstations can never both store the same one.
CREATE UNIQUE INDEX ux_s_yhpmcb_yhbh ON s_yhpmcb (yhbh);
CREATE UNIQUE INDEX ux_s_yhpkcb_yhpbh ON s_yhpkcb (yhpbh);
CREATE UNIQUE INDEX ux_s_yclmcb_clbh ON s_yclmcb (clbh);
CREATE UNIQUE INDEX ux_s_yclkcb_yclbh ON s_yclkcb (yclbh);
CREATE UNIQUE INDEX ux_s_spmcb_spbh ON s_spmcb (spbh);
CREATE UNIQUE INDEX ux_s_ypkcb_spbh ON s_ypkcb (spbh);
CREATE UNIQUE INDEX ux_s_khmcb_khbh ON s_khmcb (khbh);
-- Supplier codes, vehicle plates of transport drivers and crane-driver codes share one key space.
CREATE UNIQUE INDEX ux_w_gysmcb_gysbh ON w_gysmcb (gysbh);
CREATE UNIQUE INDEX ux_w_clxxb_cphm ON w_clxxb (cphm);
CREATE UNIQUE INDEX ux_w_jyzmcb_jyzmc ON w_jyzmcb (jyzmc);
CREATE UNIQUE INDEX ux_w_sfxmb_xmmc ON w_sfxmb (xmmc);
CREATE INDEX ix_yhqxb_loginuser ON yhqxb (loginuser);
CREATE INDEX ix_s_yhprkmxb_djh ON s_yhprkmxb (djh);
CREATE INDEX ix_s_yprkmxb_djh ON s_yprkmxb (djh);
CREATE INDEX ix_s_yhpckmxb_djh_yhpmc ON s_yhpckmxb (djh, yhpmc);
CREATE INDEX ix_s_sjgzb_djh ON s_sjgzb (djh);
CREATE INDEX ix_s_sjgzb_cphm_drq_ysje ON s_sjgzb (cphm, drq, ysje);
CREATE INDEX ix_s_yhprkhzb_drq ON s_yhprkhzb (drq);
-- Queries by period read the documents of the period through the date.
CREATE INDEX ix_s_yhprkmxb_drq ON s_yhprkmxb (drq);
CREATE INDEX ix_s_yprkhzb_drq ON s_yprkhzb (drq);
CREATE INDEX ix_s_yprkmxb_drq ON s_yprkmxb (drq);
CREATE INDEX ix_s_yclrkb_drq ON s_yclrkb (drq);
CREATE INDEX ix_s_yclckb_drq ON s_yclckb (drq);
CREATE INDEX ix_s_yhpckhzb_drq ON s_yhpckhzb (drq);
CREATE INDEX ix_s_yhpckmxb_drq ON s_yhpckmxb (drq);
CREATE INDEX ix_s_sjgzb_drq ON s_sjgzb (drq);
CREATE INDEX ix_dd_hkb_djrq ON dd_hkb (djrq);
CREATE INDEX ix_dd_hkb_bz_djrq ON dd_hkb (bz, djrq);
CREATE INDEX ix_s_rczcb_drq ON s_rczcb (drq);
CREATE INDEX ix_s_yhpckhzb_khbh_drq_ysje ON s_yhpckhzb (khbh, drq, ysje);
CREATE INDEX ix_s_yclrkb_gysbh_drq_je ON s_yclrkb (gysbh, drq, je);
CREATE INDEX ix_dd_hkb_khbh_bz_djrq ON dd_hkb (khbh, bz, djrq);
-- the opening balances of every party: kind, party, date and amount in the index
CREATE INDEX ix_dd_hkb_bz_khbh_djrq_hkje ON dd_hkb (bz, khbh, djrq, hkje);
CREATE INDEX ix_dd_hkb_qkdh ON dd_hkb (qkdh);
CREATE UNIQUE INDEX dd_hkb_zddh ON dd_hkb (zddh);
CREATE INDEX ix_s_fzbz_bz ON s_fzbz (bz);
CREATE INDEX ix_s_fzb_bz ON s_fzb (bz);
