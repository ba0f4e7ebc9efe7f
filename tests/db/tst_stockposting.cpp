// The stock-posting store on both engines: stored lines are taken back by the rule asked for,
// a change of code moves the quantity, a missing stock row is made or refused, a taken
// number is replaced by a fresh one, and nothing stays of a posting that is not committed.
#include "testdb.h"

#include "common/codes.h"
#include "data/dbware.h"
#include "documents/stockposting.h"

#include <QtTest>

using namespace StockPosting;

namespace {

void seedMaterial(DbFixture &fx, const QString &code, double rksl, double cksl = 0)
{
    fx.execBusiness(QString("insert into s_yclkcb(yclbh,yclmc,yclgg,dw,rksl,cksl,kcsl) values('%1','料%1','','吨',%2,%3,0)")
                        .arg(code)
                        .arg(rksl)
                        .arg(cksl));
}

double total(DbFixture &fx, const QString &code, const QString &column = "rksl")
{
    return fx.scalarBusiness(QString("select sum(%1) from s_yclkcb where yclbh='%2'").arg(column, code)).toDouble();
}

// One purchase row as a line of the posting.
Line purchase(const QString &djh, const QString &code, double sl)
{
    return {code, "料" + code, "G", "吨", sl,
            {{"djh", djh}, {"drq", QDate(2026, 12, 20)}, {"yclbh", code}, {"yclmc", "料" + code}, {"sl", sl}}};
}

void store(const QString &djh, const QString &code, double sl)
{
    Posting p(materialPurchases());
    p.insertLine(purchase(djh, code, sl), MissingRow::Create);
    p.commit();
}

} // namespace

class TstStockPosting : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestDb::requireEngine(); }

    // Re-saves take back exactly, deletes from a list to the cent (halves to the even neighbour).
    void takeBackRule_data()
    {
        QTest::addColumn<double>("sl");
        QTest::addColumn<int>("rule");
        QTest::addColumn<double>("lowered");
        QTest::newRow("exact 2.125") << 2.125 << int(TakeBack::Exact) << 2.125;
        QTest::newRow("cents 2.125") << 2.125 << int(TakeBack::Cents) << 2.12;
        QTest::newRow("cents 2.5") << 2.5 << int(TakeBack::Cents) << 2.5;
        QTest::newRow("cents 0.135") << 0.135 << int(TakeBack::Cents) << 0.14;
        QTest::newRow("exact negative") << -4.25 << int(TakeBack::Exact) << -4.25;
    }
    void takeBackRule()
    {
        QFETCH(double, sl);
        QFETCH(int, rule);
        QFETCH(double, lowered);
        DbFixture fx;
        seedMaterial(fx, "L0001", 100);
        store("YR1", "L0001", sl);
        QCOMPARE(total(fx, "L0001"), 100 + sl);
        {
            Posting p(materialPurchases());
            const QList<StoredLine> lines = p.remove("YR1", TakeBack(rule));
            QCOMPARE(lines.size(), 1);
            QCOMPARE(lines[0].quantity, sl);
            p.commit();
        }
        QVERIFY(qAbs(total(fx, "L0001") - (100 + sl - lowered)) < 1e-9);
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yclrkb").toInt(), 0);
    }

    // The stored line names the stock row it is taken back from: a change of code moves it.
    void changeOfCodeMovesTheQuantity()
    {
        DbFixture fx;
        seedMaterial(fx, "L0001", 10);
        seedMaterial(fx, "L0002", 20);
        store("YR1", "L0001", 4);
        {
            Posting p(materialPurchases());
            QVERIFY(p.isStored("YR1"));
            p.remove("YR1", TakeBack::Exact);
            p.insertLine(purchase("YR1", "L0002", 6), MissingRow::Refuse);
            p.commit();
        }
        QCOMPARE(total(fx, "L0001"), 10.0);
        QCOMPARE(total(fx, "L0002"), 26.0);
        QCOMPARE(fx.scalarBusiness("select yclbh from s_yclrkb where djh='YR1'").toString(), QString("L0002"));
    }

    // An issue moves the issued total and may take the balance below zero.
    void issuesMoveTheIssuedTotal()
    {
        DbFixture fx;
        seedMaterial(fx, "L0001", 20);
        Posting p(materialIssues());
        p.insertLine({"L0001", "", "", "", 30, {{"djh", "YC1"}, {"yclbh", "L0001"}, {"sl", 30.0}}}, MissingRow::Refuse);
        p.commit();
        QCOMPARE(total(fx, "L0001", "cksl"), 30.0);
        QCOMPARE(fx.scalarBusiness("select rksl-cksl from s_yclkcb where yclbh='L0001'").toDouble(), -10.0);
    }

    void missingStockRow()
    {
        DbFixture fx;
        seedMaterial(fx, "L0001", 0);
        {
            Posting p(materialPurchases());
            QCOMPARE(p.missingStockRows({"L0001", "L0009", "L0009", "L0008"}), QStringList({"L0009", "L0008"}));
            QVERIFY_THROWS_EXCEPTION(DbError, p.insertLine(purchase("YR1", "L0009", 1), MissingRow::Refuse));
        }
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yclrkb").toInt(), 0);
        QVERIFY(!dbhouse->adoacccon.inTransaction());
        {
            Posting p(materialPurchases());
            p.insertLine(purchase("YR1", "L0009", 2), MissingRow::Create);
            p.insertLine(purchase("YR2", "L0009", 3), MissingRow::Create);
            p.commit();
        }
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yclkcb where yclbh='L0009'").toInt(), 1);
        QCOMPARE(rows(fx, "select yclmc,dw,cksl from s_yclkcb where yclbh='L0009'"), QStringList({"料L0009|吨|0"}));
        QCOMPARE(total(fx, "L0009"), 5.0);
    }

    void claimNumber()
    {
        DbFixture fx;
        dbhouse->CurrentOperatorId = "01";
        seedMaterial(fx, "L0001", 0);
        const QString drawn = NextMaterialPurchaseNo();
        store(drawn, "L0001", 1);   // another workstation took the number
        Posting p(materialPurchases());
        QString taken;
        QCOMPARE(p.claimNumber(drawn, true, [] { return NextMaterialPurchaseNo(); }, &taken), drawn);
        QVERIFY(taken.isEmpty());
        const QString fresh = p.claimNumber(drawn, false, [] { return NextMaterialPurchaseNo(); }, &taken);
        QCOMPARE(taken, drawn);
        QVERIFY(fresh != drawn);
        QVERIFY(!p.isStored(fresh));
        QCOMPARE(p.claimNumber("YR-free", false, [] { return QString("never"); }, &taken), QString("YR-free"));
        QVERIFY(taken.isEmpty());
    }

    // A statement failing in the middle leaves the rows and totals as they were.
    void failureRollsBack()
    {
        DbFixture fx;
        seedMaterial(fx, "L0001", 10);
        store("YR1", "L0001", 4);
        fx.failInserts("s_sjgzb", "djh", "YR1");
        {
            Posting p(materialPurchases());
            p.remove("YR1", TakeBack::Exact);
            p.insertLine(purchase("YR1", "L0001", 9), MissingRow::Refuse);
            QVERIFY_THROWS_EXCEPTION(DbError, p.insert("s_sjgzb", {{"djh", "YR1"}}));
        }
        QVERIFY(!dbhouse->adoacccon.inTransaction());
        QCOMPARE(total(fx, "L0001"), 14.0);
        QCOMPARE(fx.scalarBusiness("select sl from s_yclrkb where djh='YR1'").toDouble(), 4.0);
    }
};

QTEST_GUILESS_MAIN(TstStockPosting)
#include "tst_stockposting.moc"
