// Raw-material purchases and issues on both engines: a save writes its row, its freight row
// and moves the stock by the quantity; a re-save takes the stored quantity back exactly and
// a delete to the cent; failures and refusals leave everything as it was; a taken number is
// not replaced; the lists' filters; the stock queries and their opening quantities.
#include "testdb.h"

#include "common/codes.h"
#include "data/dbware.h"
#include "platform/dataset.h"
#include "production/materials/materialstore.h"
#include "production/stock/stockstore.h"

#include <QtTest>

namespace {

// Writes the stock row directly by SQL, so a test starts from known totals without going through a
// store. Each arg() call fills the lowest numbered marker left, so the chain follows the marker
// numbers and not their place in the text: gg is passed last for %4, although %4 stands before %2.
// kcsl is set to 0 here, so a balance seen later cannot come from that column.
void seedMaterial(DbFixture &fx, const QString &code, double rksl = 0, double cksl = 0, const QString &gg = "")
{
    fx.execBusiness(QString("insert into s_yclkcb(yclbh,yclmc,yclgg,dw,rksl,cksl,kcsl) values('%1','料%1','%4','吨',%2,%3,0)")
                        .arg(code)
                        .arg(rksl)
                        .arg(cksl)
                        .arg(gg));
}

double total(DbFixture &fx, const QString &code, const QString &column = "rksl")
{
    return fx.scalarBusiness(QString("select sum(%1) from s_yclkcb where yclbh='%2'").arg(column, code)).toDouble();
}

// Gives every input as text, the form in which convert() takes it. cgr, cphm and sjxm stay unset
// on purpose: newPurchase relies on them to check that empty texts are not stored as NULL. je is a
// plain "0" whatever sl and dj are, so a test that looks at the amount has to set it.
MaterialPurchase::Fields purchase(const QString &djh, const QString &code, const QString &sl, const QString &dj = "3",
                                  const QString &drq = "2026-12-20")
{
    MaterialPurchase::Fields f;
    f.djh = djh;
    f.drq = drq;
    f.gysbh = "G0001";
    f.gysmc = "华北石料";
    f.yclbh = code;
    f.yclmc = "料" + code;
    f.yclgg = "P.O42.5";
    f.dw = "吨";
    f.sl = sl;
    f.dj = dj;
    f.je = "0";
    f.ysdj = "0";
    f.ysje = "0";
    f.bzsm = "备注";
    return f;
}

// convert() runs first and throws ConvertError on bad input, so save() is not reached then. loaded
// tells save() whether the number belongs to a document already stored: with true the outcome is
// Replaced, with false a number already in use leads to a fresh one. The last argument ends up in
// czy.
MaterialDocs::SaveOutcome savePurchase(const MaterialPurchase::Fields &f, bool loaded = false)
{
    return MaterialPurchase::save(MaterialPurchase::convert(f), loaded, "张三");
}

// The counterpart of savePurchase for issues, with the same meaning of loaded. The quantity goes
// to cksl, so check it with total(fx, code, "cksl").
MaterialDocs::SaveOutcome saveIssue(const QString &djh, const QString &code, const QString &sl, bool loaded = false)
{
    MaterialIssue::Fields f;
    f.djh = djh;
    f.drq = "2026-12-20";
    f.syr = "李四";
    f.yclbh = code;
    f.yclmc = "料" + code;
    f.dw = "吨";
    f.sl = sl;
    return MaterialIssue::save(MaterialIssue::convert(f), loaded, "张三");
}

// remove() takes the iid and not the document number, so the tests look it up here while the row
// still exists. An unknown number gives 0, since toInt of an empty result is 0.
int iidOf(DbFixture &fx, const QString &table, const QString &djh)
{
    return fx.scalarBusiness(QString("select iid from %1 where djh='%2'").arg(table, djh)).toInt();
}

// Everything a purchase save or delete may touch, to compare before and after.
QStringList snapshot(DbFixture &fx)
{
    // Each query has an order by, because the lists are compared position by position and a
    // database promises no order without one. Only the columns named here are compared: a change
    // to gysmc or bzsm, for instance, would go unnoticed. A new table touched by a save or delete
    // has to be added here, or the tests for failures stop covering it.
    return rows(fx, "select djh,drq,yclbh,sl,dj,je,czy from s_yclrkb order by djh")
           + rows(fx, "select djh,yclbh,sl,ysje from s_sjgzb order by iid") + rows(fx, "select qkdh,hkje from dd_hkb order by iid")
           + rows(fx, "select yclbh,rksl,cksl from s_yclkcb order by yclbh")
           + rows(fx, "select djh,yclbh,sl from s_yclckb order by djh");
}

} // namespace

// Each test builds its own DbFixture and expects to find the business tables empty, which is why
// many checks compare the whole content of a table. The usual path is to seed stock rows, call a
// store function through the helpers above, then read the tables back by SQL. The list functions
// put their result into dbhouse->qsty, which is read with column().
class TstMaterials : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestDb::requireEngine(); }

    // A new purchase: one row, one freight row without driver and freight, the quantity added.
    void newPurchase()
    {
        DbFixture fx;
        // Starting at 5 and not 0 shows that the purchase is added to the total: 5 + 2.5 = 7.5. A
        // save that overwrote rksl would leave 2.5.
        seedMaterial(fx, "L0001", 5);
        auto f = purchase("YR1", "L0001", "2.5", "3");
        f.je = "7.5";
        const MaterialDocs::SaveOutcome out = savePurchase(f);
        QCOMPARE(out.kind, MaterialDocs::SaveOutcome::Stored);
        QCOMPARE(out.djh, QString("YR1"));
        QVERIFY(out.takenNo.isEmpty());
        // The size P.O42.5 comes from the purchase fields, since the stock row was seeded with an
        // empty size. The query has no where clause, so it also proves that exactly one row was
        // written.
        QCOMPARE(rows(fx, "select djh,drq,cgr,gysbh,gysmc,yclbh,yclmc,yclgg,dw,sl,dj,je,cphm,sjxm,ysdj,ysje,czy,bzsm from s_yclrkb"),
                 QStringList{"YR1|2026-12-20||G0001|华北石料|L0001|料L0001|P.O42.5|吨|2.5|3|7.5|||0|0|张三|备注"});
        QCOMPARE(rows(fx, "select djh,drq,gysbh,gysmc,yclbh,yclmc,yclgg,dw,cphm,sjxm,ysdj,ysje,sl from s_sjgzb"),
                 QStringList{"YR1|2026-12-20|G0001|华北石料|L0001|料L0001|P.O42.5|吨|||0|0|2.5"});
        // Empty texts are stored as empty text, never NULL.
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yclrkb where cgr is null or cphm is null or sjxm is null").toInt(), 0);
        QCOMPARE(fx.scalarBusiness("select count(*) from s_sjgzb where cphm is null or sjxm is null").toInt(), 0);
        QCOMPARE(total(fx, "L0001"), 7.5);
    }

    // A modification takes the stored quantity off the stored material and adds the new one.
    void modification_data()
    {
        QTest::addColumn<QString>("newCode");
        QTest::addColumn<QString>("newSl");
        QTest::addColumn<double>("a");   // rksl of L0001 after (it started at 100)
        QTest::addColumn<double>("b");   // rksl of L0002 after (it started at 50)
        // The first save brings L0001 from 100 to 110. The re-save takes the stored 10 off and
        // adds 12: 110 - 10 + 12 = 112.
        QTest::newRow("10 to 12") << "L0001" << "12" << 112.0 << 50.0;
        // The 10 must come off the material stored before, not the one now entered: L0001 goes
        // from 110 back to 100 and L0002 from 50 to 60.
        QTest::newRow("other material") << "L0002" << "10" << 100.0 << 60.0;
        // Three decimals must survive: 110 - 10 + 0.125 = 100.125. Rounding the new quantity to
        // the cent would show here.
        QTest::newRow("fraction exactly") << "L0001" << "0.125" << 100.125 << 50.0;
        // A negative quantity is accepted and lowers the total: 110 - 10 - 3 = 97.
        QTest::newRow("negative") << "L0001" << "-3" << 97.0 << 50.0;
    }
    void modification()
    {
        QFETCH(QString, newCode);
        QFETCH(QString, newSl);
        QFETCH(double, a);
        QFETCH(double, b);
        DbFixture fx;
        seedMaterial(fx, "L0001", 100);
        seedMaterial(fx, "L0002", 50);
        savePurchase(purchase("YR1", "L0001", "10"));
        QCOMPARE(total(fx, "L0001"), 110.0);
        // Same number with loaded set, which makes this a modification. Without the flag the
        // number would count as taken and a second purchase would be stored.
        QCOMPARE(savePurchase(purchase("YR1", newCode, newSl), true).kind, MaterialDocs::SaveOutcome::Replaced);
        QVERIFY(qAbs(total(fx, "L0001") - a) < 1e-9);
        QVERIFY(qAbs(total(fx, "L0002") - b) < 1e-9);
        // Reads the whole table, so a second row left beside the replaced one would fail as well.
        // newSl is compared as text and must be written as the database returns it, for example
        // 0.125 and not 0.1250.
        QCOMPARE(rows(fx, "select djh,yclbh,sl from s_yclrkb"), QStringList{"YR1|" + newCode + "|" + newSl});
        QCOMPARE(rows(fx, "select djh,yclbh,sl from s_sjgzb"), QStringList{"YR1|" + newCode + "|" + newSl});
    }

    // A statement failing in the middle of a re-save leaves rows and stock as before.
    void failingStatementLeavesAllAsBefore_data()
    {
        QTest::addColumn<QString>("table");
        // The column named here is compared with the value YR1 in failInserts, so only inserts for
        // that purchase are meant to fail.
        QTest::addColumn<QString>("column");
        QTest::newRow("purchase row") << "s_yclrkb" << "djh";
        QTest::newRow("freight row") << "s_sjgzb" << "djh";
    }
    void failingStatementLeavesAllAsBefore()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        DbFixture fx;
        seedMaterial(fx, "L0001", 100);
        seedMaterial(fx, "L0002", 50);
        savePurchase(purchase("YR1", "L0001", "10"));
        // Taken after the first save, so the state to return to is a stored purchase of 10 and
        // L0001 at 110, not an empty database.
        const QStringList before = snapshot(fx);
        // Has to come after the first save, which inserts the same number into the same tables and
        // would fail too.
        fx.failInserts(table, column, "YR1");
        // Changes material and quantity together. If any part of the re-save stayed behind, it
        // would show in a document row or in one of the two stock rows.
        QVERIFY_THROWS_EXCEPTION(DbError, savePurchase(purchase("YR1", "L0002", "12"), true));
        QCOMPARE(snapshot(fx), before);
        // Restored rows alone are not enough: a transaction left open on the shared connection
        // would swallow the work that follows.
        QVERIFY(!dbhouse->adoacccon.inTransaction());
        fx.allowInserts(table);
        // The same save must go through once the obstacle is gone, which shows that the failure
        // left nothing behind. L0001 returns to 110 - 10 = 100 and L0002 reaches 50 + 12 = 62.
        QCOMPARE(savePurchase(purchase("YR1", "L0002", "12"), true).kind, MaterialDocs::SaveOutcome::Replaced);
        QCOMPARE(total(fx, "L0001"), 100.0);
        QCOMPARE(total(fx, "L0002"), 62.0);
    }

    // Nothing converts or is refused: nothing is written.
    void refusedBeforeAnythingIsWritten_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("sl");
        QTest::addColumn<QString>("dj");
        QTest::newRow("month 13") << "2024-13-01" << "5" << "1";
        QTest::newRow("two points") << "2026-12-20" << "1.2.3" << "1";
        QTest::newRow("lone minus") << "2026-12-20" << "5" << "-";
        QTest::newRow("infinite") << "2026-12-20" << "inf" << "1";
        QTest::newRow("nan") << "2026-12-20" << "5" << "nan";
    }
    void refusedBeforeAnythingIsWritten()
    {
        QFETCH(QString, date);
        QFETCH(QString, sl);
        QFETCH(QString, dj);
        DbFixture fx;
        seedMaterial(fx, "L0001", 100);
        savePurchase(purchase("YR1", "L0001", "10"));
        const QStringList before = snapshot(fx);
        // Only convert() is called, since the exception must come before there is anything to hand
        // to save(). The snapshot then shows that the conversion itself writes nothing.
        QVERIFY_THROWS_EXCEPTION(ConvertError, MaterialPurchase::convert(purchase("YR1", "L0001", sl, dj, date)));
        QCOMPARE(snapshot(fx), before);
    }

    // A material without a stock row is refused, also for a modification, and nothing changes.
    void materialWithoutStockRowIsRefused()
    {
        DbFixture fx;
        seedMaterial(fx, "L0001", 100);
        savePurchase(purchase("YR1", "L0001", "10"));
        const QStringList before = snapshot(fx);
        QCOMPARE(savePurchase(purchase("YR2", "L0404", "1")).kind, MaterialDocs::SaveOutcome::NoStockRow);
        // The dangerous case is the modification: the stored 10 must not have been taken off L0001
        // when the missing row of L0404 is noticed. The snapshot expects L0001 still at 110.
        QCOMPARE(savePurchase(purchase("YR1", "L0404", "1"), true).kind, MaterialDocs::SaveOutcome::NoStockRow);
        QCOMPARE(saveIssue("YC1", "L0404", "1").kind, MaterialDocs::SaveOutcome::NoStockRow);
        QCOMPARE(snapshot(fx), before);
        QVERIFY(MaterialDocs::noStockRowMessage("L0404").contains("L0404"));
    }

    // A new purchase whose number another save took gets a fresh number; the other stays.
    void takenNumberGetsAFreshOne()
    {
        DbFixture fx;
        dbhouse->CurrentOperatorId = "01";
        seedMaterial(fx, "L0001", 0);
        // Drawing a number does not reserve it. The test stores another purchase under the drawn
        // number before its own save, as a second workstation would.
        const QString drawn = NextMaterialPurchaseNo();
        auto other = purchase(drawn, "L0001", "4");
        other.gysmc = "别的供货商";
        savePurchase(other);
        // loaded is false, so the existing row is foreign and must not be overwritten. The outcome
        // reports both numbers: takenNo is the one that was drawn and djh the one really used.
        const MaterialDocs::SaveOutcome out = savePurchase(purchase(drawn, "L0001", "3"));
        QCOMPARE(out.kind, MaterialDocs::SaveOutcome::Stored);
        QCOMPARE(out.takenNo, drawn);
        QVERIFY(out.djh != drawn);
        // The order by djh makes the expected list rely on the fresh number sorting after the
        // drawn one. The supplier name tells the two rows apart.
        QCOMPARE(rows(fx, "select djh,gysmc,sl from s_yclrkb order by djh"),
                 QStringList({drawn + "|别的供货商|4", out.djh + "|华北石料|3"}));
        QCOMPARE(fx.scalarBusiness("select count(*) from s_sjgzb").toInt(), 2);
        // Both purchases count: 4 + 3 = 7.
        QCOMPARE(total(fx, "L0001"), 7.0);
    }

    // A delete removes exactly the purchase, its freight rows and the money movements naming it.
    void deletePurchase()
    {
        DbFixture fx;
        seedMaterial(fx, "L0001", 0);
        savePurchase(purchase("YR1", "L0001", "2.125"));
        savePurchase(purchase("YR2", "L0001", "2.5"));
        // YR1 gets a second freight row, with a driver and a freight of 30, to show that the
        // delete goes by the document number and takes every row of it. CK9 has the same driver
        // and vehicle and must stay.
        fx.execBusiness("insert into s_sjgzb(djh,cphm,sjxm,ysje,lx) values('YR1','浙A1','王五',30,'运输司机'),"
                        "('CK9','浙A1','王五',20,'运输司机')");
        // Only CW1 names YR1. CW2 names the other purchase and CW3 has an empty qkdh, so the
        // delete must leave both.
        fx.execBusiness("insert into dd_hkb(zddh,qkdh,hkje,bz,khbh) values('CW1','YR1',100,'应付款','G0001'),"
                        "('CW2','YR2',50,'应付款','G0001'),('CW3','',70,'应付款','G0001')");
        QVERIFY(MaterialPurchase::remove(iidOf(fx, "s_yclrkb", "YR1")));
        QCOMPARE(rows(fx, "select djh from s_yclrkb"), QStringList{"YR2"});
        QCOMPARE(rows(fx, "select djh,ysje from s_sjgzb order by djh"), QStringList({"CK9|20", "YR2|0"}));
        QCOMPARE(rows(fx, "select zddh from dd_hkb order by zddh"), QStringList({"CW2", "CW3"}));
        // Saving added 2.125; the delete takes back 2.12 (halves to the even neighbour).
        QVERIFY(qAbs(total(fx, "L0001") - (4.625 - 2.12)) < 1e-9);
        // 2.5 has no third decimal, so it is taken back whole: 4.625 - 2.12 - 2.5 = 0.005. That
        // rest of the first delete stays in the total.
        QVERIFY(MaterialPurchase::remove(iidOf(fx, "s_yclrkb", "YR2")));
        QVERIFY(qAbs(total(fx, "L0001") - 0.005) < 1e-9);
        // A row deleted meanwhile by another workstation: nothing happens.
        QVERIFY(!MaterialPurchase::remove(424242));
    }

    void failingDeleteLeavesAllAsBefore()
    {
        DbFixture fx;
        seedMaterial(fx, "L0001", 0);
        savePurchase(purchase("YR1", "L0001", "5"));
        // With a money movement present, the delete has work in each table that the snapshot reads
        // for purchases, so an incomplete rollback shows wherever it happens.
        fx.execBusiness("insert into dd_hkb(zddh,qkdh,hkje,bz) values('CW1','YR1',100,'应付款')");
        const QStringList before = snapshot(fx);
        fx.failDeletes("s_sjgzb");
        QVERIFY_THROWS_EXCEPTION(DbError, MaterialPurchase::remove(iidOf(fx, "s_yclrkb", "YR1")));
        QCOMPARE(snapshot(fx), before);
    }

    // ---- issues
    void issues()
    {
        DbFixture fx;
        seedMaterial(fx, "L0001", 20);
        seedMaterial(fx, "L0002", 5);
        // 30 is issued from a stock of 20, so the outcome Stored is itself part of the check.
        QCOMPARE(saveIssue("YC1", "L0001", "30").kind, MaterialDocs::SaveOutcome::Stored);
        // The balance is not consulted: it may go below zero.
        QCOMPARE(fx.scalarBusiness("select rksl-cksl from s_yclkcb where yclbh='L0001'").toDouble(), -10.0);
        QCOMPARE(rows(fx, "select djh,drq,syr,yclbh,yclmc,sl,czy from s_yclckb"),
                 QStringList{"YC1|2026-12-20|李四|L0001|料L0001|30|张三"});
        QCOMPARE(fx.scalarBusiness("select count(*) from s_sjgzb").toInt(), 0);   // no freight row
        // A change of material moves the quantity from the old material's cksl to the new one's.
        QCOMPARE(saveIssue("YC1", "L0002", "2.125", true).kind, MaterialDocs::SaveOutcome::Replaced);
        QCOMPARE(total(fx, "L0001", "cksl"), 0.0);
        QCOMPARE(total(fx, "L0002", "cksl"), 2.125);
        QVERIFY(MaterialIssue::remove(iidOf(fx, "s_yclckb", "YC1")));
        // As with purchases, the delete rounds: 2.125 went in, 2.12 comes out and 0.005 stays.
        QVERIFY(qAbs(total(fx, "L0002", "cksl") - 0.005) < 1e-9);
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yclckb").toInt(), 0);
    }

    // ---- lists
    void purchaseList_data()
    {
        QTest::addColumn<QString>("party");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("material");
        QTest::addColumn<QStringList>("listed");
        // The expected lists are in order of number, while the test saves YR2, YR1 and YR3 in that
        // sequence, so each row with several results checks the order too.
        QTest::newRow("everything") << "" << "" << "" << "" << QStringList({"YR1", "YR2", "YR3"});
        QTest::newRow("part of a supplier code") << "0002" << "" << "" << "" << QStringList{"YR3"};
        QTest::newRow("part of a supplier name") << "石料" << "" << "" << "" << QStringList({"YR1", "YR2"});
        QTest::newRow("period with its whole last day") << "" << "2026-12-01" << "2026-12-20" << ""
                                                        << QStringList({"YR1", "YR2"});
        // YR1 lies at 18:00 on 2026-12-20 and must stay out of a period that begins the day after.
        QTest::newRow("from only") << "" << "2026-12-21" << "" << "" << QStringList{"YR3"};
        QTest::newRow("material by size") << "" << "" << "" << "42.5" << QStringList({"YR1", "YR3"});
        QTest::newRow("material by name") << "" << "" << "" << "料L0002" << QStringList{"YR2"};
    }
    void purchaseList()
    {
        QFETCH(QString, party);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, material);
        QFETCH(QStringList, listed);
        DbFixture fx;
        seedMaterial(fx, "L0001");
        seedMaterial(fx, "L0002");
        savePurchase(purchase("YR2", "L0002", "1", "1", "2026-12-01"));
        // Has no where clause, so it must run while YR2 is the only row. Moved below the next
        // save, it would change the size of YR1 too and break the filter on 42.5.
        fx.execBusiness("update s_yclrkb set yclgg='32.5'");
        savePurchase(purchase("YR1", "L0001", "1", "1", "2026-12-20"));
        auto other = purchase("YR3", "L0001", "1", "1", "2026-12-22");
        other.gysbh = "G0002";
        other.gysmc = "东方建材";
        savePurchase(other);
        // The two engines need different SQL to put a time on drq: one adds an interval to a date
        // value, the other appends to text.
        if (TestDb::usePostgres())
            fx.execBusiness("update s_yclrkb set drq = drq + interval '18 hours' where djh='YR1'");   // a time of day on the last day
        else
            fx.execBusiness("update s_yclrkb set drq = drq || ' 18:00:00' where djh='YR1'");
        // The filters go in by position: party, from, to, material. An empty text leaves that
        // filter out.
        MaterialPurchase::openList(dbhouse->qsty, {party, from, to, material});
        QCOMPARE(column(dbhouse->qsty, "djh"), listed);
    }

    void issueList()
    {
        DbFixture fx;
        seedMaterial(fx, "L0001");
        // Saved in reverse order, so the unfiltered list below can only come out as YC1, YC2 if
        // the query sorts.
        saveIssue("YC2", "L0001", "1");
        saveIssue("YC1", "L0001", "1");
        fx.execBusiness("update s_yclckb set syr='王小明' where djh='YC2'");
        MaterialIssue::openList(dbhouse->qsty, {"小明", "", "", ""});
        QCOMPARE(column(dbhouse->qsty, "djh"), QStringList{"YC2"});
        MaterialIssue::openList(dbhouse->qsty, {"", "", "", ""});
        QCOMPARE(column(dbhouse->qsty, "djh"), QStringList({"YC1", "YC2"}));
        // 30 February has the right form but is no day, so the list is refused with an exception
        // instead of being opened on a wrong period.
        QVERIFY_THROWS_EXCEPTION(ConvertError, MaterialIssue::openList(dbhouse->qsty, {"", "2026-02-30", "", ""}));
    }

    // ---- stock queries and opening quantities
    void stockLists()
    {
        DbFixture fx;
        seedMaterial(fx, "L0002", 5, 1, "细");
        seedMaterial(fx, "L0001", 10, 4, "粗");
        // The row has a quantity of 1, so it is missing from the list because of its null name and
        // size, not because its stock is empty.
        fx.execBusiness("insert into s_yclkcb(yclbh,yclmc,yclgg,dw,rksl,cksl,kcsl) values('L0003',null,null,'吨',1,0,0)");
        StockQuery::open(StockQuery::Kind::Materials, dbhouse->qsty, "");
        // Ordered by code; a row without name and size is never listed.
        QCOMPARE(column(dbhouse->qsty, "yclbh"), QStringList({"L0001", "L0002"}));
        // Computed as rksl less cksl: 10 - 4 = 6 and 5 - 1 = 4. The stored kcsl is 0 in both rows
        // and plays no part.
        QCOMPARE(column(dbhouse->qsty, "kcslz"), QStringList({"6", "4"}));
        StockQuery::open(StockQuery::Kind::Materials, dbhouse->qsty, "细");
        QCOMPARE(column(dbhouse->qsty, "yclbh"), QStringList{"L0002"});
        fx.execBusiness("insert into s_ypkcb(spbh,spmc,xhgg,dw,rksl,kpsl,cksl,kcsl) values('C0001','红砖','标准','块',100,80,30,0)");
        StockQuery::open(StockQuery::Kind::Bricks, dbhouse->qsty, "砖");
        QCOMPARE(rows(fx, "select spbh from s_ypkcb"), QStringList{"C0001"});
        // For bricks the balance is kpsl less cksl, 80 - 30 = 50. Using rksl as for materials
        // would give 70.
        QCOMPARE(column(dbhouse->qsty, "kcslz"), QStringList{"50"});   // invoiced less shipped
    }

    // The opening quantities replace the totals; nothing is added.
    void openingQuantitiesReplace_data()
    {
        // The kind travels as an int and is cast back in the test, which spares registering the
        // enum as a metatype for the data table.
        QTest::addColumn<int>("kind");
        QTest::newRow("products") << int(StockQuery::Kind::Products);
        QTest::newRow("materials") << int(StockQuery::Kind::Materials);
        QTest::newRow("bricks") << int(StockQuery::Kind::Bricks);
    }
    void openingQuantitiesReplace()
    {
        QFETCH(int, kind);
        DbFixture fx;
        fx.execBusiness("insert into s_yhpkcb(yhpbh,yhpmc,yhpgg,dw,rksl,cksl,kcsl) values('L0001','砖','','块',40,10,0),('L0002','瓦','','块',1,1,0)");
        fx.execBusiness("insert into s_yclkcb(yclbh,yclmc,yclgg,dw,rksl,cksl,kcsl) values('L0001','水泥','','吨',40,10,0),('L0002','砂','','吨',1,1,0)");
        fx.execBusiness("insert into s_ypkcb(spbh,spmc,xhgg,dw,rksl,kpsl,cksl,kcsl) values('L0001','红砖','','块',40,20,10,0),('L0002','青砖','','块',1,1,1,0)");
        const auto k = StockQuery::Kind(kind);
        const QString table = k == StockQuery::Kind::Products ? "s_yhpkcb" : k == StockQuery::Kind::Materials ? "s_yclkcb" : "s_ypkcb";
        const QString code = StockQuery::codeColumn(k);
        // The three texts stand for rksl, cksl and kpsl in this order. They are passed for all
        // kinds, though only the bricks' check reads kpsl. The result 1 is the number of rows
        // changed.
        QCOMPARE(StockQuery::setOpening(k, "L0001", {"12.5", "-3", "7"}), 1);
        const QString cols = k == StockQuery::Kind::Bricks ? "rksl,cksl,kpsl" : "rksl,cksl";
        // L0001 had 40 and 10, so adding would give 52.5 and 7. L0002 must keep its values, which
        // shows that the update is limited to the code.
        QCOMPARE(rows(fx, QString("select %1 from %2 order by %3").arg(cols, table, code)),
                 k == StockQuery::Kind::Bricks ? QStringList({"12.5|-3|7", "1|1|1"}) : QStringList({"12.5|-3", "1|1"}));
        // The first text is valid and the second is not. rksl staying at 12.5 below shows that the
        // texts are converted before the first value is written.
        QVERIFY_THROWS_EXCEPTION(ConvertError, StockQuery::setOpening(k, "L0001", {"1", "x", "1"}));
        QCOMPARE(rows(fx, QString("select rksl from %1 where %2='L0001'").arg(table, code)), QStringList{"12.5"});
    }
};

// Runs with a QCoreApplication, so widgets cannot be used in these tests. The moc include below is
// needed because a class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TstMaterials)
#include "tst_materials.moc"
