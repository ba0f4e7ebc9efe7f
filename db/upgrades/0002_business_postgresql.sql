-- The statements read the opening balances of every party (the sums of the documents and
-- movements before the period, by party) and the names of the sales lines through
-- covering indexes: the party's index carries the date and the amount, the movements'
-- index the kind, party, date and amount, the sales lines' index the line name. Each wider
-- index replaces the narrower one it starts with.
DROP INDEX ix_s_yhpckhzb_khbh_drq;
CREATE INDEX ix_s_yhpckhzb_khbh_drq_ysje ON s_yhpckhzb (khbh, drq, ysje);
DROP INDEX ix_s_yclrkb_gysbh_drq;
CREATE INDEX ix_s_yclrkb_gysbh_drq_je ON s_yclrkb (gysbh, drq, je);
DROP INDEX ix_s_sjgzb_cphm_drq;
CREATE INDEX ix_s_sjgzb_cphm_drq_ysje ON s_sjgzb (cphm, drq, ysje);
CREATE INDEX ix_dd_hkb_bz_khbh_djrq_hkje ON dd_hkb (bz, khbh, djrq, hkje);
DROP INDEX ix_s_yhpckmxb_djh;
CREATE INDEX ix_s_yhpckmxb_djh_yhpmc ON s_yhpckmxb (djh, yhpmc);
