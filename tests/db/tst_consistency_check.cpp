// The consistency check on money movements, income and expense entries and the freight rows
// of raw-material purchases: nothing found on what the saves write; a number held twice, a
// purchase without its one freight row and a freight row whose document is gone are found,
// each as one finding, on both engines.
#include "testdb.h"

#include "data/dbware.h"
#include "finance/incomeexpense.h"
#include "finance/moneystore.h"
#include "maintenance/consistency.h"
#include "production/materials/materialstore.h"

#include <QtTest>

namespace {

// A purchase YR1 of 4 t of M1 (with its freight row), a receipt CW1 and a payment CW2, the
// income ZC1 and the expense ZC2: all through the program's saves.
void storeDocuments(DbFixture &fx)
{
    fx.execBusiness("insert into s_yclkcb(yclbh,yclmc,yclgg,dw,rksl,cksl,kcsl) values('M1','石子','','吨',0,0,0)");
    MaterialPurchase::Purchase p;
    p.djh = "YR1";
    p.drq = QDate(2026, 12, 20);
    p.gysbh = "G0001";
    p.gysmc = "华北石料";
    p.yclbh = "M1";
    p.yclmc = "石子";
    p.dw = "吨";
    p.sl = 4;
    p.dj = 3;
    p.je = 12;
    p.cphm = "冀A1234";
    p.sjxm = "王师傅";
    p.ysje = 40;
    QCOMPARE(MaterialPurchase::save(p, false, "张三").kind, MaterialPurchase::SaveOutcome::Stored);
    const auto next = [] { return QStringLiteral("CW9"); };
    Money::Movement m;
    m.zddh = "CW1";
    m.hkje = "100";
    m.djrq = "2026-12-20";
    m.khmc = "甲方";
    m.khbh = "K0001";
    QCOMPARE(Money::record(Money::Kind::Receipt, m, "张三", next).zddh, QStringLiteral("CW1"));
    m.zddh = "CW2";
    m.khbh = "G0001";
    QCOMPARE(Money::record(Money::Kind::SupplierPayment, m, "张三", next).zddh, QStringLiteral("CW2"));
    for (const QString &djh : {QStringLiteral("ZC1"), QStringLiteral("ZC2")}) {
        IncomeExpense::Entry e{djh, "2026-12-20", "运费", djh == "ZC1" ? "收入" : "支出", "摘要", "10", "出纳", ""};
        QCOMPARE(IncomeExpense::save(e, false, "张三").djh, djh);
    }
}

} // namespace

class TstConsistencyCheck : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestDb::requireEngine(); }

    void whatTheSavesWriteIsConsistent()
    {
        DbFixture fx;
        storeDocuments(fx);
        // A purchase without driver or freight still has its freight row.
        MaterialPurchase::Purchase bare;
        bare.djh = "YR2";
        bare.drq = QDate(2026, 12, 21);
        bare.yclbh = "M1";
        bare.sl = 1.25;
        MaterialPurchase::save(bare, false, "张三");
        QCOMPARE(Consistency::check(fx.business()), QStringList());
        // Deleted from its list, a purchase takes its freight row along.
        const int iid = fx.scalarBusiness("select iid from s_yclrkb where djh='YR1'").toInt();
        QVERIFY(MaterialPurchase::remove(iid));
        QCOMPARE(Consistency::check(fx.business()), QStringList());
    }

    void everyFaultIsFound_data()
    {
        QTest::addColumn<QStringList>("damage");
        QTest::addColumn<QString>("finding");
        QTest::newRow("two money movements with one number")
            << QStringList{"drop index dd_hkb_zddh", "update dd_hkb set zddh='CW1' where zddh='CW2'"}
            << "资金往来: number 'CW1' is held by 2 rows in dd_hkb";
        QTest::newRow("two income and expense entries with one number")
            << QStringList{"drop index ux_s_rczcb_djh", "update s_rczcb set djh='ZC2' where djh='ZC1'"}
            << "日常收支: number 'ZC2' is held by 2 rows in s_rczcb";
        QTest::newRow("a purchase without its freight row") << QStringList{"delete from s_sjgzb where djh='YR1'"}
                                                            << "purchase 'YR1' in s_yclrkb has no freight row in s_sjgzb";
        QTest::newRow("a purchase with two freight rows")
            << QStringList{"insert into s_sjgzb(djh,yclbh,sl) select djh,yclbh,sl from s_sjgzb"}
            << "purchase 'YR1' in s_yclrkb has 2 freight rows in s_sjgzb";
        QTest::newRow("a freight row of another quantity") << QStringList{"update s_sjgzb set sl=5"}
                                                           << "the freight row of 'YR1' in s_sjgzb carries M1|5 but the purchase M1|4";
        QTest::newRow("a freight row whose purchase is gone")
            << QStringList{"delete from s_yclrkb where djh='YR1'"}
            << "1 freight row(s) of number 'YR1' in s_sjgzb have no sale in s_yhpckhzb and no purchase in s_yclrkb";
        QTest::newRow("a freight row whose sale is gone")
            << QStringList{"insert into s_sjgzb(djh,cphm,sjxm,ysje) values('CK404','冀A1234','王师傅',30)"}
            << "1 freight row(s) of number 'CK404' in s_sjgzb have no sale";
    }

    void everyFaultIsFound()
    {
        QFETCH(QStringList, damage);
        QFETCH(QString, finding);
        DbFixture fx;
        storeDocuments(fx);
        for (const QString &sql : damage)
            fx.execBusiness(sql);
        const QStringList found = Consistency::check(fx.business());
        QVERIFY2(found.size() == 1 && found[0].contains(finding), qPrintable(found.join('\n')));
    }
};

QTEST_GUILESS_MAIN(TstConsistencyCheck)
#include "tst_consistency_check.moc"
