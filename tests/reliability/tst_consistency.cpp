// The consistency check finds every kind of inconsistency it names, says nothing on a
// consistent database, and its command tells a works the same with its exit code.
#include "documentkinds.h"
#include "suite.h"
#include "testdb.h"

#include "data/dbware.h"
#include "maintenance/consistency.h"
#include "production/orders/productionorder.h"
#include "sales/salesout.h"

#include <QtTest>

using namespace Reliability;

namespace {
// The lines are code, quantity and price, so the header total is 5 * 2 + 3 * 1.5 = 14.5. The
// expected texts of the damage rows are built on these numbers: two lines under the order's
// number, and a total of 14.5. Changing a quantity here also changes the stock figures 5 and 3
// that the stock test expects.
void storedOrder(const QString &djh)
{
    fillProductionBuffer(djh, {{QStringLiteral("P1"), 5, 2}, {QStringLiteral("P2"), 3, 1.5}});
    ProductionOrder::Header h;
    h.djh = djh;
    h.drq = QStringLiteral("2026-03-01");
    h.khbh = QStringLiteral("K0001");
    h.khmc = QStringLiteral("客户");
    ProductionOrder::save(h, false, QStringLiteral("甲"));
}

// TARVEX_BIN_DIR must be defined by the build as a string literal, because the preprocessor joins
// it to the program name.
QString checkProgram() { return QStringLiteral(TARVEX_BIN_DIR "/tarvex-check"); }
} // namespace

// Every test creates its own DbFixture, so damage done with raw SQL in one test or data row does
// not reach the next. Documents are stored through the program's own save functions, and only the
// damage bypasses them.
class TstConsistency : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestDb::requireEngine(); }

    void consistentDatabaseHasNoFinding()
    {
        DbFixture fx;
        storedOrder(QStringLiteral("RK1"));
        storeSale(QStringLiteral("CK1"));
        // The buffer line has quantity 0, and both freight amounts of the header are set to 0
        // below. The check must therefore accept a sale that has neither lines nor freight rows,
        // while a production order without lines is a finding.
        fillSalesBuffer({{QStringLiteral("P1"), 0, 1}});   // a sale without lines or freight
        SalesOut::Header bare = salesHeader(QStringLiteral("CK2"), QStringLiteral("0"));
        bare.sjyfje = bare.dzje = QStringLiteral("0");
        SalesOut::save(bare, false, QStringLiteral("甲"));
        // A stored sale may lack its receipt row, so the check must stay silent here. The opposite
        // case, a receipt naming a sale that is not stored, is a finding in the damage table
        // below.
        fx.execBusiness("delete from dd_hkb where qkdh='CK1'");   // deleted in the receipts journal: fine
        storeSale(QStringLiteral("CK3"));
        // The header quantity 7.5 equals the two lines, 5 + 2.5. Both lines carry the code C1,
        // which shows that a code repeated within one receipt is no inconsistency.
        fx.execBusiness("insert into s_yprkhzb(djh,drq,bzmc,sl,bzsm) values('RK9','2026-03-01','甲组',7.5,'')");
        fx.execBusiness("insert into s_yprkmxb(djh,spbh,sl) values('RK9','C1',5)");
        fx.execBusiness("insert into s_yprkmxb(djh,spbh,sl) values('RK9','C1',2.5)");
        QCOMPARE(Consistency::check(fx.business()), QStringList());
    }

    // Each row gives the SQL that damages a database holding order RK1 and sale CK1, and a
    // fragment of the one finding expected. The fragments repeat numbers from the stored
    // documents, so they must change together with storedOrder and storeSale.
    void everyInconsistencyIsFound_data()
    {
        QTest::addColumn<QStringList>("damage");
        QTest::addColumn<QString>("finding");
        // Only the header goes, so the order's lines for P1 and P2 remain and are reported
        // together as one finding for the number, not one for each line.
        QTest::newRow("line without header") << QStringList{"delete from s_yhprkhzb where djh='RK1'"}
                                             << "2 line(s) of number 'RK1' in s_yhprkmxb have no header";
        QTest::newRow("header without lines") << QStringList{"delete from s_yhprkmxb where djh='RK1'"}
                                              << "header 'RK1' in s_yhprkhzb has no lines";
        QTest::newRow("receipt header without lines")
            << QStringList{"insert into s_yprkhzb(djh,sl) values('RK7',0)"} << "header 'RK7' in s_yprkhzb has no lines";
        // The index has to go first, since a unique index on the number would refuse the second
        // header. The copy takes the total along with the number, so the duplicate is the only
        // thing wrong.
        QTest::newRow("two headers share a number")
            << QStringList{"drop index ux_s_yhprkhzb_djh",
                           "insert into s_yhprkhzb(djh,je) select djh,je from s_yhprkhzb"}
            << "number 'RK1' is held by 2 headers in s_yhprkhzb";
        // The second row for P1 has zero quantities. As above, the index is dropped before the
        // insert so that the duplicate can be stored at all.
        QTest::newRow("stock code with two rows")
            << QStringList{"drop index ux_s_yhpkcb_yhpbh", "insert into s_yhpkcb(yhpbh,rksl,cksl,kcsl) values('P1',0,0,0)"}
            << "code 'P1' has 2 rows in s_yhpkcb";
        // One hundredth is enough to be reported: 14.5 becomes 14.51 while the lines still give
        // 14.5.
        QTest::newRow("header total differs") << QStringList{"update s_yhprkhzb set je=je+0.01"}
                                              << "header 'RK1' in s_yhprkhzb totals 14.51 but its lines add up to 14.5";
        // With the transport driver's row gone, the crane driver's row of 20 is what is left, and
        // the finding lists it in brackets. The fields of a freight row are separated by bars.
        QTest::newRow("sale's freight row missing") << QStringList{"delete from s_sjgzb where lx='运输司机'"}
                                                     << "freight rows of 'CK1' in s_sjgzb are [吊车司机||吊车甲|20|产品P1;产品P2;|]";
        QTest::newRow("sale's freight amount differs") << QStringList{"update s_sjgzb set ysje=31 where lx='运输司机'"}
                                                       << "运输司机|苏A0001|运输乙|31|";
        // Here the document changes and the freight rows stay. With dzje at 0 the sale asks only
        // for the transport row of 30, so the stored crane row is one too many.
        QTest::newRow("a freight row the sale does not ask for")
            << QStringList{"update s_yhpckhzb set dzje=0"} << "but the document asks for [运输司机|苏A0001|运输乙|30|产品P1;产品P2;|]";
        QTest::newRow("sale's freight names other products") << QStringList{"update s_sjgzb set yclmc='产品P1;'"}
                                                             << "freight rows of 'CK1'";
        // The sale already has the receipt that its save wrote, so this row makes two for the same
        // qkdh although its own number, CW9, is new.
        QTest::newRow("two receipts of a sale")
            << QStringList{"insert into dd_hkb(zddh,qkdh,hkje,bz,xh) values('CW9','CK1',50,'应收款',1)"}
            << "'CK1' has 2 receipts in dd_hkb";
        QTest::newRow("receipt differs from the amount received") << QStringList{"update s_yhpckhzb set ssje=60"}
                                                                  << "the receipt of 'CK1' in dd_hkb is 50 but the amount received is 60";
        QTest::newRow("receipt of a sale that is not stored")
            << QStringList{"insert into dd_hkb(zddh,qkdh,hkje,bz,xh) values('CW9','CK7',5,'应收款',1)"}
            << "a receipt in dd_hkb names 'CK7', which is not stored";
        QTest::newRow("sale's total quantity differs") << QStringList{"update s_yhpckhzb set sl=4"}
                                                       << "header 'CK1' in s_yhpckhzb totals 4 but its lines add up to 3.5";
        // Two statements are needed because the fixture holds no such receipt: a header of 3 and a
        // single line of 2.
        QTest::newRow("receipt total differs")
            << QStringList{"insert into s_yprkhzb(djh,sl) values('RK8',3)", "insert into s_yprkmxb(djh,sl) values('RK8',2)"}
            << "header 'RK8' in s_yprkhzb totals 3 but its lines add up to 2";
    }

    // Exactly one finding is required, so a damage must neither be missed nor reported a second
    // time by another rule. On a failure all findings are printed, which shows whether there were
    // none, too many or a different one.
    void everyInconsistencyIsFound()
    {
        QFETCH(QStringList, damage);
        QFETCH(QString, finding);
        DbFixture fx;
        storedOrder(QStringLiteral("RK1"));
        storeSale(QStringLiteral("CK1"));
        for (const QString &sql : damage)
            fx.execBusiness(sql);
        const QStringList found = Consistency::check(fx.business());
        QVERIFY2(found.size() == 1 && found[0].contains(finding), qPrintable(found.join('\n')));
    }

    // Stock totals against the documents: a total moved without its document is found;
    // the two-decimal residue of a list delete is allowed only where it is noted.
    void stockTotalsFollowTheDocuments()
    {
        DbFixture fx;
        storedOrder(QStringLiteral("RK1"));
        // At this point P1 stands at 5 and P2 at 3 from RK1. Storing RK2 adds the same quantities
        // and deleting RK1 takes them away again, so both totals end where they began and the
        // documents since add 0.
        const Consistency::StockState before = Consistency::readStock(fx.business());
        storedOrder(QStringLiteral("RK2"));
        // P3 has three decimals so that deleting RK3 leaves a residue. A quantity with two
        // decimals would leave nothing for the allowance to cover.
        fillProductionBuffer(QStringLiteral("RK3"), {{QStringLiteral("P3"), 0.125, 1}});
        ProductionOrder::Header h;
        h.djh = QStringLiteral("RK3");
        h.drq = QStringLiteral("2026-03-01");
        h.khbh = h.khmc = QStringLiteral("K");
        ProductionOrder::save(h, false, QStringLiteral("甲"));
        // The first save used up the buffer. This refused save must move no stock total, otherwise
        // the comparison below would report more than P3.
        ProductionOrder::save(h, false, QStringLiteral("甲"));   // nothing in the buffer: refused
        ProductionOrder::deleteOrder(QStringLiteral("RK1"));
        ProductionOrder::deleteOrder(QStringLiteral("RK3"));
        const Consistency::StockState now = Consistency::readStock(fx.business());
        const QStringList withoutAllowance = Consistency::compareStock(before, now);
        QCOMPARE(withoutAllowance.size(), 1);
        QVERIFY2(withoutAllowance[0].contains("'P3'"), qPrintable(withoutAllowance[0]));
        // The callback receives the total as table.column together with the code, and returns the
        // deviation allowed there. It returns 0.0 for all but the received total of P3, so the
        // other totals are still compared without any allowance.
        QCOMPARE(Consistency::compareStock(before, now, [](const QString &key, const QString &code) {
                     return key == "s_yhpkcb.rksl" && code == "P3" ? Consistency::deleteResidue(0.125) : 0.0;
                 }),
                 QStringList());
        fx.execBusiness("update s_yhpkcb set rksl=rksl+1 where yhpbh='P2'");
        // A missing stock row counts as a total of 0, so removing the row of P1 is reported as 0
        // against the 5 noted before.
        fx.execBusiness("delete from s_yhpkcb where yhpbh='P1'");
        const QStringList drift = Consistency::compareStock(before, Consistency::readStock(fx.business()));
        // The third finding is the residue of P3, which appears again because this comparison gets
        // no allowance. The indexes below rely on the findings coming in the order of the codes.
        QCOMPARE(drift.size(), 3);
        QVERIFY2(drift[0].contains("rksl of 'P1' is 0, but it was 5 and the documents since add 0"), qPrintable(drift[0]));
        QVERIFY2(drift[1].contains("rksl of 'P2' is 4, but it was 3 and the documents since add 0 (expected 3)"), qPrintable(drift[1]));
        QVERIFY2(drift[2].contains("'P3'"), qPrintable(drift[2]));
    }

    // Sales move the issued totals: a save and a re-save leave them as the lines say; a
    // total moved without a sale is found.
    void salesMoveTheIssuedTotals()
    {
        DbFixture fx;
        storeSale(QStringLiteral("CK1"));
        const Consistency::StockState before = Consistency::readStock(fx.business());
        storeSale(QStringLiteral("CK2"));
        // CK1 is stored again without P1, with P2 at 7 and with a new code P3. Its old quantities
        // must be taken back before the new ones count: P1 is then held by CK2 alone and stands at
        // 2 again, the value noted before. P3 shows that a save keeps 0.125 without a residue,
        // since no allowance is given.
        fillSalesBuffer({{QStringLiteral("P2"), 7, 1}, {QStringLiteral("P3"), 0.125, 1}});
        SalesOut::save(salesHeader(QStringLiteral("CK1")), false, QStringLiteral("乙"));
        QCOMPARE(Consistency::compareStock(before, Consistency::readStock(fx.business())), QStringList());
        QCOMPARE(Consistency::check(fx.business()), QStringList());
        fx.execBusiness("update s_yhpkcb set cksl=cksl+1 where yhpbh='P1'");
        const QStringList drift = Consistency::compareStock(before, Consistency::readStock(fx.business()));
        QCOMPARE(drift.size(), 1);
        QVERIFY2(drift[0].contains("s_yhpkcb.cksl of 'P1' is 3, but it was 2 and the documents since add 0"), qPrintable(drift[0]));
    }

    // The command on an SQLite business database file: 0 when consistent, 1 with the
    // findings printed, 2 when there is no database to check.
    void theCommandTellsByItsExitCode_data()
    {
        // The column holds an SQL statement, or one of the words missing, garbage and local, which
        // choose another file. An empty printed text matches any output, so those rows test the
        // exit code alone.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("printed");
        QTest::newRow("consistent") << "" << 0 << "inconsistencies found: 0";
        QTest::newRow("a header without lines") << "delete from s_yhprkmxb" << 1 << "header 'RK1' in s_yhprkhzb has no lines";
        QTest::newRow("missing file") << "missing" << 2 << "";
        QTest::newRow("not a database") << "garbage" << 2 << "";
        QTest::newRow("the local working file") << "local" << 2 << "is not a business database of the program";
    }

    void theCommandTellsByItsExitCode()
    {
        // The command is given a file path here, which a PostgreSQL fixture does not have.
        if (TestDb::usePostgres())
            QSKIP("the command is shown on an SQLite file; the same check runs on PostgreSQL above");
        QFETCH(QString, damage);
        QFETCH(int, exitCode);
        QFETCH(QString, printed);
        DbFixture fx;
        storedOrder(QStringLiteral("RK1"));
        QString file = fx.businessParams.sqliteFile;
        if (damage == "missing") {
            file += ".none";
        } else if (damage == "local") {
            file = fx.localParams.sqliteFile;
        } else if (damage == "garbage") {
            file = fx.dir.filePath("garbage.db");
            // The file object ends with this block and closes the file, so the bytes are on disk
            // before the command starts.
            QFile g(file);
            QVERIFY(g.open(QIODevice::WriteOnly));
            g.write(QByteArray(8192, 'x'));
        } else if (!damage.isEmpty()) {
            fx.execBusiness(damage);
        }
        QProcess p;
        p.start(checkProgram(), {file});
        // This also fails if the program could not be started, for instance because it was not
        // built. The exit code below has a meaning only after a finished run.
        QVERIFY(p.waitForFinished(60000));
        // Both streams are joined, so the expected text may come from either of them.
        const QString output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        QCOMPARE(p.exitCode(), exitCode);
        QVERIFY2(output.contains(printed), qPrintable(output));
    }
};

QTEST_MAIN(TstConsistency)
#include "tst_consistency.moc"
