// Sales-out documents on both engines: a table of documents gives the stored header, lines,
// freight rows, receipt and issued stock; a re-save takes the stored version back; a
// failing statement at any step leaves everything as it was; a number another save has
// taken is not replaced; the receipt is found, updated or inserted by one condition; the
// document's arithmetic, the print buffers and the loading of a stored document.
#include "testdb.h"
#include "workstation.h"

#include "common/codes.h"
#include "data/Global.h"
#include "data/dbware.h"
#include "platform/dataset.h"
#include "platform/numformat.h"
#include "sales/salesout.h"

#include <QtTest>

using namespace SalesOut;

namespace {

// One product line as a test writes it. The quantity is a QVariant because a buffer row may hold a
// number, a text that does not convert such as "4x", or nothing at all.
struct L {
    QString code;
    QVariant sl;   // invalid: an empty quantity
    double dj = 0;
};

// A fixed number lets the expected rows be written out in full. header() and freight() take it as
// their default, so a test that saves under another number has to pass that number to them.
const QString Djh = QStringLiteral("CK261220010001");

// Fills the edit buffer as the window leaves it: lines with their amounts, blank lines after.
void fillBuffer(DbFixture &fx, const QList<L> &lines, int blanks = 3)
{
    // The old rows go first, so a second call within one test replaces the document being edited
    // instead of adding lines to it.
    fx.execLocal("delete from s_yhpckmxb");
    TDataSet q("t", &fx.local());
    TTransaction tx(fx.local());
    for (const L &l : lines) {
        // The rows carry an empty djh. The document number reaches the stored lines from the
        // header during the save, and storesDocument checks that it does.
        q.setSql("insert into s_yhpckmxb(djh,yhpmc,yhpgg,yhpbh,dw,sl,dj,je,bzsm) values(:djh,:mc,:gg,:bh,:dw,:sl,:dj,:je,:bz)");
        q.setParam("djh", "");
        q.setParam("mc", "产品" + l.code);
        q.setParam("gg", "G-" + l.code);
        q.setParam("bh", l.code);
        q.setParam("dw", "块");
        // An invalid QVariant becomes NULL, which is how a line with no quantity typed differs
        // from one with quantity 0.
        if (l.sl.isValid())
            q.setParam("sl", l.sl);
        else
            q.setParamNull("sl");
        q.setParam("dj", l.dj);
        if (l.sl.typeId() == QMetaType::Double || l.sl.typeId() == QMetaType::Int)
            q.setParam("je", l.sl.toDouble() * l.dj);
        else
            q.setParamNull("je");
        q.setParam("bz", "备" + l.code);
        q.execSql();
    }
    tx.commit();
    // Appended after the commit, the blank rows follow the filled ones in iid order. A successful
    // save removes them and a failed one leaves them, so their number shows which of the two
    // happened.
    TLineBuffer(bufferSetup()).appendBlankLines("", blanks);
}

// Blank rows count too: three lines filled with the default blanks give 6 before a save.
int bufferLines(DbFixture &fx) { return fx.scalarLocal("select count(*) from s_yhpckmxb").toInt(); }

Header header(const QString &djh = Djh)
{
    // This header saves without errors as it stands. Plate, drivers and their phone numbers stay
    // empty, so a document gets no freight rows unless the test names a driver.
    Header h;
    h.djh = djh;
    h.drq = "2026-12-20";
    h.khbh = "K0001";
    h.khmc = "宏达建材";
    h.lxdh = "0510-1234";
    h.khdz = "城南路8号";
    h.jsfs = "现金";
    h.sjdjh = "SJ-7";
    h.bzsm = "下午送到";
    // The loop goes through amountFields(), so an amount added there gets its "0" here as well.
    // With ssje at "0" and no earlier receipt, a save writes no receipt.
    for (const AmountField &f : amountFields())
        h.*(f.text) = "0";
    return h;
}

// Sets header fields from "field=value" texts (amount fields by their column).
Header with(Header h, const QStringList &fields)
{
    // Text fields are found in this table and amounts through amountFields() below. The header
    // comes in by value, so the caller's copy keeps its fields.
    const QHash<QString, QString Header::*> texts = {
        {"khbh", &Header::khbh}, {"khmc", &Header::khmc}, {"lxdh", &Header::lxdh}, {"cphm", &Header::cphm},
        {"sjxm", &Header::sjxm}, {"sjdh", &Header::sjdh}, {"dzsjxm", &Header::dzsjxm}, {"jsfs", &Header::jsfs},
        {"drq", &Header::drq}};
    for (const QString &f : fields) {
        // The key ends at the first "=" and the value is the whole rest, so a value may itself
        // contain "=".
        const QString key = f.section('=', 0, 0), value = f.section('=', 1);
        if (texts.contains(key)) {
            h.*(texts.value(key)) = value;
            continue;
        }
        bool found = false;
        for (const AmountField &a : amountFields())
            if (a.column == key) {
                h.*(a.text) = value;
                found = true;
            }
        // A misspelt key stops the run. Passing over it would leave the default value in the
        // header, and the test would then check something other than its row says.
        if (!found)
            qFatal("no header field %s", qPrintable(key));
    }
    return h;
}

void seedStock(DbFixture &fx, const QString &code, double rksl, double cksl = 0)
{
    // A starting cksl above 0 lets a test tell adding from overwriting: with 40 already issued, a
    // line of 3 must give 43.
    TDataSet q("s", &fx.business());
    q.setSql("insert into s_yhpkcb(yhpbh,yhpmc,yhpgg,dw,rksl,cksl,kcsl) values(:c,:m,'','块',:r,:k,0)");
    q.setParam("c", code);
    q.setParam("m", "产品" + code);
    q.setParam("r", rksl);
    q.setParam("k", cksl);
    q.execSql();
}

// Register rows of drivers: "name=code=kind".
void seedDrivers(DbFixture &fx, const QStringList &drivers)
{
    // Rows go in in list order, and that order matters where two drivers share a name, because the
    // first of them supplies the code.
    TDataSet q("d", &fx.business());
    for (const QString &d : drivers) {
        q.setSql("insert into w_gysmcb(gysbh,gysmc,lx,lxdh,addr) values(:b,:m,:l,'','')");
        q.setParam("b", d.section('=', 1, 1));
        q.setParam("m", d.section('=', 0, 0));
        q.setParam("l", d.section('=', 2, 2));
        q.execSql();
    }
}

// Issued totals "code=cksl" of every stock row, by code.
QStringList issued(DbFixture &fx) { return rows(fx, "select yhpbh,cksl from s_yhpkcb order by yhpbh"); }
QStringList freight(DbFixture &fx, const QString &djh = Djh)
{
    // Sorting by iid makes the order of writing part of the expectation: the transport row comes
    // before the crane row. The date is cut to ten characters so that a time of day does not enter
    // the comparison.
    return rows(fx, "select cphm,sjxm,ysje,bzsm,lx,yclmc,substr(cast(drq as text),1,10) from s_sjgzb where djh='" + djh
                        + "' order by iid");
}
QStringList receipts(DbFixture &fx)
{
    // There is no filter by document, so a receipt written under a wrong number shows up as an
    // extra row instead of going unseen.
    return rows(fx, "select zddh,qkdh,hkje,substr(cast(djrq as text),1,10),khbh,khmc,lxdh,bz,zy,bzsm,skfs,sgdh,czy,xh "
                    "from dd_hkb order by iid");
}

// Everything a save may touch, as text, to compare before and after.
QString snapshot(DbFixture &fx)
{
    // A fixed order per table makes equal contents give equal text, and the "--" marks where one
    // table ends. The edit buffer is not included; tests that care about it use bufferLines().
    QStringList out;
    for (const QString &sql :
         {QString("select * from s_yhpckhzb order by djh"), QString("select * from s_yhpckmxb order by iid"),
          QString("select yhpbh,yhpmc,rksl,cksl from s_yhpkcb order by iid"), QString("select * from s_sjgzb order by iid"),
          QString("select * from dd_hkb order by iid")})
        out << rows(fx, sql) << "--";
    return out.join('\n');
}

} // namespace

// Qt needs this declaration to carry QList<L> through addColumn and QFETCH. The macro specialises
// a Qt template, so it has to stand at global scope, after the unnamed namespace is closed.
Q_DECLARE_METATYPE(L)

class TstSalesOut : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this slot once before the first test, so the demand for an engine is settled
    // before a DbFixture is made.
    void initTestCase() { TestDb::requireEngine(); }

    // ---- a table of documents
    void storesDocument_data()
    {
        QTest::addColumn<QList<L>>("lines");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("expectedLines");     // yhpbh|sl|dj|je
        QTest::addColumn<QString>("quantity");              // header sl
        QTest::addColumn<QStringList>("expectedFreight");   // cphm|sjxm|ysje|bzsm|lx|yclmc|drq
        QTest::addColumn<QString>("receipt");               // hkje|skfs of the receipt, empty: none
        QTest::addColumn<QStringList>("stock");             // yhpbh|cksl

        const QString day = "2026-12-20";
        // B with quantity 0 and C with none are dropped before storing. They give neither a line
        // nor a stock row, and the header quantity is the 3 of A alone.
        QTest::newRow("one line counts, a zero and a blank do not")
            << QList<L>{{"A", 3.0, 10}, {"B", 0.0, 5}, {"C", QVariant(), 4}} << QStringList{}
            << QStringList{"A|3|10|30"} << "3" << QStringList{} << "" << QStringList{"A|3"};
        // The header quantity is 2 + 1.5 + 1 = 4.5. Stock adds the two A lines to 3 in one row,
        // whereas the freight text has one name per line, so 产品A appears twice.
        QTest::newRow("transport freight names every product")
            << QList<L>{{"A", 2.0, 10}, {"B", 1.5, 4}, {"A", 1.0, 10}}
            << QStringList{"cphm=苏B12345", "sjxm=张师傅", "sjyfje=80"}
            << QStringList{"A|2|10|20", "B|1.5|4|6", "A|1|10|10"} << "4.5"
            << QStringList{"苏B12345|张师傅|80||运输司机|产品A;产品B;产品A;|" + day} << "" << QStringList{"A|3", "B|1.5"};
        // A transport row needs both a plate and a fee. This row has the plate with a fee of 0,
        // and the next one has the fee with no plate.
        QTest::newRow("plate without freight writes no row")
            << QList<L>{{"A", 1.0, 1}} << QStringList{"cphm=苏B12345", "sjxm=张师傅", "sjyfje=0"}
            << QStringList{"A|1|1|1"} << "1" << QStringList{} << "" << QStringList{"A|1"};
        QTest::newRow("freight without plate writes no row")
            << QList<L>{{"A", 1.0, 1}} << QStringList{"sjxm=张师傅", "sjyfje=80"} << QStringList{"A|1|1|1"} << "1"
            << QStringList{} << "" << QStringList{"A|1"};
        // The register filled in storesDocument() holds 李吊 twice, as S0001 and then as S0009, and
        // S0001 must win. A crane row carries this code in cphm, where a transport row carries the
        // plate.
        QTest::newRow("crane row takes the code of the first register row of that name")
            << QList<L>{{"A", 1.0, 100}} << QStringList{"dzsjxm=李吊", "dzje=20"} << QStringList{"A|1|100|100"} << "1"
            << QStringList{"S0001|李吊|20||吊车司机|产品A;|" + day} << "" << QStringList{"A|1"};
        // A name missing from the register still gets its freight row, with the code left empty,
        // so the fee is not lost.
        QTest::newRow("crane driver not in the register")
            << QList<L>{{"A", 1.0, 1}} << QStringList{"dzsjxm=外请吊车", "dzje=35.5"} << QStringList{"A|1|1|1"} << "1"
            << QStringList{"|外请吊车|35.5||吊车司机|产品A;|" + day} << "" << QStringList{"A|1"};
        QTest::newRow("crane driver without fee writes no row")
            << QList<L>{{"A", 1.0, 1}} << QStringList{"dzsjxm=李吊", "dzje=0"} << QStringList{"A|1|1|1"} << "1"
            << QStringList{} << "" << QStringList{"A|1"};
        // The amounts agree with documentTotal(): 10 + 5 + 100 + 20 = 135, less the discount of 15
        // gives 120. The driver's freight of 60 is not part of that sum. The 50 received makes the
        // receipt.
        QTest::newRow("both drivers, discount and amount received")
            << QList<L>{{"A", 10.0, 10}}
            << QStringList{"cphm=苏B12345", "sjxm=张师傅", "sjyfje=60", "dzsjxm=李吊", "dzje=20", "khyfje=10",
                           "qtje=5", "zxsje=100", "hjje=135", "yhje=15", "ysje=120", "ssje=50"}
            << QStringList{"A|10|10|100"} << "10"
            << QStringList{"苏B12345|张师傅|60||运输司机|产品A;|" + day, "S0001|李吊|20||吊车司机|产品A;|" + day}
            << "50|现金" << QStringList{"A|10"};
        // Issuing -2 leaves cksl at -2, and the header quantity is -2 + 1 = -1. A line with an
        // empty code is stored and issued like the others, and its stock row sorts first.
        QTest::newRow("negative quantity raises the stock and the empty code has a row")
            << QList<L>{{"A", -2.0, 10}, {"", 1.0, 1}} << QStringList{} << QStringList{"A|-2|10|-20", "|1|1|1"} << "-1"
            << QStringList{} << "" << QStringList{"|1", "A|-2"};
        // The quantity of 0 drops the only line, yet the header is stored with quantity 0. The
        // receipt depends on the amount received, not on there being lines.
        QTest::newRow("a document without lines is a header")
            << QList<L>{{"A", 0.0, 1}} << QStringList{"ssje=12.5"} << QStringList{} << "0" << QStringList{} << "12.5|现金"
            << QStringList{};
    }
    void storesDocument()
    {
        QFETCH(QList<L>, lines);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, expectedLines);
        QFETCH(QString, quantity);
        QFETCH(QStringList, expectedFreight);
        QFETCH(QString, receipt);
        QFETCH(QStringList, stock);
        DbFixture fx;
        // Set before the save, because the receipt number expected below has 01 between its date
        // and its running part.
        dbhouse->CurrentOperatorId = "01";
        seedDrivers(fx, {"张师傅=苏B12345=运输司机", "李吊=S0001=吊车司机", "李吊=S0009=运输司机"});
        fillBuffer(fx, lines);
        const Header h = with(header(), fields);
        // The second argument marks a new document, for which the outcome is Stored; re-saves pass
        // false and get Replaced. The name is stored in czy of the header and of the receipt.
        const SaveOutcome out = save(h, true, "张三");
        QCOMPARE(out.kind, SaveOutcome::Stored);
        QCOMPARE(out.djh, Djh);
        QVERIFY(!out.renumbered);

        // The values stand in the column order of the select below. Amounts are compared as text,
        // so a row of the table must spell them as rows() returns them, such as 35.5. Nothing here
        // sets sjlxdz, so it is expected empty.
        const QString stored = QStringList{Djh, "", quantity, h.bzsm, h.khbh, h.khmc, h.lxdh, h.khdz, h.cphm, h.sjxm,
                                           h.sjdh, h.sjlxdz, h.sjyfje, h.khyfje, h.dzsjxm, h.dzje, h.qtje, h.zxsje, h.hjje,
                                           h.yhje, h.ysje, h.ssje, h.jsfs, h.sjdjh, "张三", "2026-12-20"}
                                   .join('|');
        QCOMPARE(rows(fx, "select djh,lyr,sl,bzsm,khbh,khmc,lxdh,khdz,cphm,sjxm,sjdh,sjlxdz,sjyfje,khyfje,dzsjxm,dzje,qtje,"
                          "zxsje,hjje,yhje,ysje,ssje,jsfs,sjdjh,czy,substr(cast(drq as text),1,10) from s_yhpckhzb"),
                 QStringList{stored});
        QCOMPARE(rows(fx, "select yhpbh,sl,dj,je from s_yhpckmxb order by iid"), expectedLines);
        // Customer, date and number of the header are copied into the lines. Counting the rows
        // that have them all right and comparing with the expected number catches a single line
        // that misses one.
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yhpckmxb where djh='" + Djh + "' and khbh='K0001' and "
                                   "khmc='宏达建材' and lyr='' and substr(cast(drq as text),1,10)='2026-12-20' and bzsm like '备%'")
                     .toInt(),
                 expectedLines.size());
        QCOMPARE(freight(fx), expectedFreight);
        if (receipt.isEmpty()) {
            QCOMPARE(receipts(fx), QStringList{});
            QCOMPARE(out.receipt, SaveOutcome::NoReceipt);
        } else {
            // The receipt number is built from today's date, so it has to be worked out at run
            // time, while the receipt's own date is the document's 2026-12-20.
            const QString zddh = "CW" + QDate::currentDate().toString("yyMMdd") + "0100001";
            // The closing 1 is xh, which marks the row as the sale's own receipt;
            // receiptFoundUpdatedOrInserted shows that a row without it is not taken for one. The
            // payment method comes from the header's jsfs.
            const QString row = QStringList{zddh, Djh, receipt.section('|', 0, 0), "2026-12-20", "K0001", "宏达建材",
                                            "0510-1234", "应收款", "销售收款", "收货款", receipt.section('|', 1, 1), "",
                                            "张三", "1"}
                                    .join('|');
            QCOMPARE(receipts(fx), QStringList{row});
            QCOMPARE(out.receipt, SaveOutcome::ReceiptInserted);
            QCOMPARE(out.receiptNo, zddh);
        }
        QCOMPARE(rows(fx, "select yhpbh,cksl from s_yhpkcb order by yhpbh"), stock);
        // No stock is seeded in this test, so the save itself created these rows. It may move cksl
        // alone; rksl and kcsl have to stay 0.
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yhpkcb where rksl<>0 or kcsl<>0").toInt(), 0);
        QCOMPARE(bufferLines(fx), expectedLines.size());   // the blank lines left the buffer
    }

    // A stored document saved again: its lines go back to stock, its freight rows are
    // replaced, its receipt keeps its number and only changes its amount.
    void resaveTakesTheStoredVersionBack()
    {
        DbFixture fx;
        dbhouse->CurrentOperatorId = "01";
        // The 40 issued beforehand belong to other documents and must survive every step below: 40
        // + 3 = 43 after the first save.
        seedStock(fx, "A", 100, 40);
        seedStock(fx, "B", 100, 0);
        seedDrivers(fx, {"李吊=S0001=吊车司机"});
        fillBuffer(fx, {{"A", 3.0, 10}, {"B", 2.0, 5}});
        save(with(header(), {"cphm=苏B1", "sjxm=张师傅", "sjyfje=50", "dzsjxm=李吊", "dzje=20"}), true, "张三");
        QCOMPARE(issued(fx), (QStringList{"A|43", "B|2"}));
        QCOMPARE(freight(fx).size(), 2);
        QCOMPARE(receipts(fx), QStringList{});

        // Quantities, customer and drivers change; B leaves the document, C comes in.
        fillBuffer(fx, {{"A", 5.0, 10}, {"C", 1.0, 7}});
        SaveOutcome out = save(with(header(), {"khbh=K0002", "khmc=新客户", "cphm=苏B2", "sjxm=王师傅", "sjyfje=60", "ssje=30"}),
                               false, "李四");
        QCOMPARE(out.kind, SaveOutcome::Replaced);
        // For A the stored 3 are taken back and 5 issued, 43 - 3 + 5 = 45. B gives back its 2 and
        // keeps its row at 0, and C gets a new row with 1.
        QCOMPARE(issued(fx), (QStringList{"A|45", "B|0", "C|1"}));
        QCOMPARE(rows(fx, "select yhpbh,sl,khbh,khmc from s_yhpckmxb order by iid"),
                 (QStringList{"A|5|K0002|新客户", "C|1|K0002|新客户"}));
        QCOMPARE(rows(fx, "select khbh,khmc,sl,czy from s_yhpckhzb"), QStringList{"K0002|新客户|6|李四"});
        // The new header names no crane driver, so the stored crane row has to disappear, not just
        // the transport row change.
        QCOMPARE(freight(fx), QStringList{"苏B2|王师傅|60||运输司机|产品A;产品C;|2026-12-20"});
        // The first version received 0 and so had no receipt; the 30 received now creates one. Its
        // number is kept, since the saves below must go on using it.
        QCOMPARE(out.receipt, SaveOutcome::ReceiptInserted);
        const QString zddh = out.receiptNo;

        // 实收金额 50, then 0: the same receipt row, its amount replaced, also by 0.
        for (const QString &amount : {QString("50"), QString("0")}) {
            // C is left out from here on. A gives back 5 and is issued 5 in both passes, so it has
            // to stay at 45.
            fillBuffer(fx, {{"A", 5.0, 10}});
            out = save(with(header(), {"khbh=K0002", "khmc=新客户", "ssje=" + amount}), false, "李四");
            QCOMPARE(out.receipt, SaveOutcome::ReceiptUpdated);
            QCOMPARE(out.receiptNo, zddh);
            QCOMPARE(rows(fx, "select zddh,hkje,khbh from dd_hkb"), QStringList{zddh + "|" + amount + "|K0002"});
        }
        // The 1 of C came back in the first pass, and its row stays with 0.
        QCOMPARE(issued(fx), (QStringList{"A|45", "B|0", "C|0"}));
        QCOMPARE(freight(fx), QStringList{});
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yhpckhzb").toInt(), 1);
    }

    // A re-save takes back the stored quantities exactly, however many decimals they carry:
    // saving the same document again leaves the issued totals as they were.
    void resaveTakesBackQuantitiesOfMoreThanTwoDecimals()
    {
        DbFixture fx;
        dbhouse->CurrentOperatorId = "01";
        seedStock(fx, "A", 100, 10);
        seedStock(fx, "B", 100, 0);
        fillBuffer(fx, {{"A", 1.234, 10}, {"B", 0.3335, 5}});
        save(header(), true, "张三");
        QCOMPARE(issued(fx), (QStringList{"A|11.234", "B|0.3335"}));
        // Repeating the save exposes rounding when stock is taken back. Returning 1.23 instead of
        // 1.234 would leave 11.234 - 1.23 + 1.234 = 11.238 after the first pass, and the error
        // would grow with the next ones.
        for (int again = 0; again < 3; ++again) {
            fillBuffer(fx, {{"A", 1.234, 10}, {"B", 0.3335, 5}});
            QCOMPARE(save(header(), false, "张三").kind, SaveOutcome::Replaced);
            QCOMPARE(issued(fx), (QStringList{"A|11.234", "B|0.3335"}));
        }
        // Changing the quantity shows that the original 10 are still exact: 11.234 - 1.234 + 2 =
        // 12.
        fillBuffer(fx, {{"A", 2.0, 10}});
        save(header(), false, "张三");
        QCOMPARE(issued(fx), (QStringList{"A|12", "B|0"}));
    }

    // ---- failures leave everything as it was
    void failingStatementLeavesAllAsBefore_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("kind");
        // The condition names the row by old or new and picks one step among statements of the
        // same kind. Updates of s_yhpkcb, for instance, occur both when stock is taken back and
        // when it is issued, and the product code tells them apart.
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("storedReceipt");   // 实收金额 of the stored version
        QTest::newRow("taking back the stored stock") << "s_yhpkcb" << "update" << "old.yhpbh = 'B'" << "0";
        QTest::newRow("deleting the stored lines") << "s_yhpckmxb" << "delete" << "true" << "0";
        QTest::newRow("deleting the stored header") << "s_yhpckhzb" << "delete" << "true" << "0";
        QTest::newRow("deleting the stored freight rows") << "s_sjgzb" << "delete" << "true" << "0";
        // NEW stands second of the three lines, so a line has already been written when the fault
        // strikes and has to be undone.
        QTest::newRow("inserting a line") << "s_yhpckmxb" << "insert" << "new.yhpbh = 'NEW'" << "0";
        QTest::newRow("creating a stock row") << "s_yhpkcb" << "insert" << "true" << "0";
        // NEW has no stock row before the re-save. This fault therefore strikes after the save has
        // created that row, and the created row must vanish too.
        QTest::newRow("issuing stock") << "s_yhpkcb" << "update" << "new.yhpbh = 'NEW'" << "0";
        QTest::newRow("inserting the header") << "s_yhpckhzb" << "insert" << "true" << "0";
        QTest::newRow("the transport freight row") << "s_sjgzb" << "insert" << "new.lx = '运输司机'" << "0";
        QTest::newRow("the crane freight row") << "s_sjgzb" << "insert" << "new.lx = '吊车司机'" << "0";
        QTest::newRow("inserting the receipt") << "dd_hkb" << "insert" << "true" << "0";
        // An update needs a receipt to exist, so the stored version here received 10. With 0, as
        // in the rows above, the re-save inserts its receipt instead.
        QTest::newRow("updating the receipt") << "dd_hkb" << "update" << "true" << "10";
    }
    void failingStatementLeavesAllAsBefore()
    {
        QFETCH(QString, table);
        QFETCH(QString, kind);
        QFETCH(QString, condition);
        QFETCH(QString, storedReceipt);
        DbFixture fx;
        dbhouse->CurrentOperatorId = "01";
        seedStock(fx, "A", 10);
        seedStock(fx, "B", 20);
        seedDrivers(fx, {"李吊=S0001=吊车司机"});
        fillBuffer(fx, {{"A", 5.0, 2}, {"B", 3.0, 4}});
        save(with(header(), {"cphm=苏B1", "sjxm=张师傅", "sjyfje=50", "dzsjxm=李吊", "dzje=20", "ssje=" + storedReceipt}),
             true, "张三");
        // Taken after the first save has committed, so it holds the complete stored version, with
        // its lines, stock, two freight rows and, in the last case, a receipt.
        const QString before = snapshot(fx);
        // The fault is set up after the first save, because most of these conditions would match
        // the statements of that save as well.
        fx.failStatements(table, kind, condition);

        fillBuffer(fx, {{"A", 7.0, 2}, {"NEW", 1.0, 1}, {"B", 1.0, 1}});
        const Header changed = with(header(), {"khbh=K0002", "khmc=新客户", "cphm=苏B2", "sjxm=王师傅", "sjyfje=60",
                                               "dzsjxm=李吊", "dzje=25", "ssje=40"});
        QVERIFY_THROWS_EXCEPTION(DbError, save(changed, false, "李四"));
        QCOMPARE(snapshot(fx), before);
        // Equal contents are not enough. If the transaction were still open, later statements on
        // this connection would join the abandoned one and could be lost with it.
        QVERIFY(!dbhouse->adoacccon.inTransaction());
        QCOMPARE(bufferLines(fx), 3 + 3);   // the edit buffer keeps its blank lines too

        // The database is usable afterwards, and the same document saves once the fault is gone.
        fx.allowStatements(table, kind);
        QCOMPARE(save(changed, false, "李四").kind, SaveOutcome::Replaced);
        // A goes 5 - 5 + 7 = 7 and B goes 3 - 3 + 1 = 1. A trace of the failed attempt in the
        // stock, such as a quantity given back twice, would change these totals.
        QCOMPARE(issued(fx), (QStringList{"A|7", "B|1", "NEW|1"}));
        // One row with 40 is right in both cases: the receipt of 10 was updated, or there was none
        // and one was inserted.
        QCOMPARE(rows(fx, "select hkje from dd_hkb"), QStringList{"40"});
        QCOMPARE(freight(fx).size(), 2);
    }

    void fieldThatDoesNotConvertWritesNothing_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QList<L>>("lines");
        QTest::addColumn<QString>("message");
        const QList<L> one{{"A", 1.0, 2}};
        QTest::newRow("date is not a date") << QStringList{"drq=2026-13-45"} << one << "'2026-13-45' is not a valid date and time";
        QTest::newRow("date text") << QStringList{"drq=昨天"} << one << "'昨天' is not a valid date and time";
        QTest::newRow("driver's freight") << QStringList{"sjyfje=80元"} << one << "司机运费“80元”不是有效的数字！";
        // Number conversions commonly accept inf and nan, yet neither can be an amount, so this
        // row and the next expect them refused with the field named.
        QTest::newRow("amount received inf") << QStringList{"ssje=inf"} << one << "实收金额“inf”不是有效的数字！";
        QTest::newRow("discount nan") << QStringList{"yhje=nan"} << one << "优惠金额“nan”不是有效的数字！";
        // The limit is 12 digits before the decimal point, and this amount has 13.
        QTest::newRow("crane fee of 13 digits") << QStringList{"dzje=1000000000000"} << one
                                                << "吊装费用“1000000000000”太大，整数部分最多12位！";
        // The message counts lines from 1 in buffer order, so the bad second line is reported as
        // 2.
        QTest::newRow("quantity is not a number") << QStringList{} << QList<L>{{"A", 1.0, 2}, {"A", "4x", 2}}
                                                  << "第 2 行的数量“4x”不是有效的数字！";
        // Each quantity of 600000000000 has 12 digits and passes by itself. The sum has 13, so the
        // total needs its own check. The price of 0 keeps the amounts out of it.
        QTest::newRow("total quantity of 13 digits") << QStringList{} << QList<L>{{"A", 6e11, 0}, {"A", 6e11, 0}}
                                                     << "总数量“1200000000000”太大，整数部分最多12位！";
    }
    void fieldThatDoesNotConvertWritesNothing()
    {
        QFETCH(QStringList, fields);
        QFETCH(QList<L>, lines);
        QFETCH(QString, message);
        DbFixture fx;
        seedStock(fx, "A", 10);
        fillBuffer(fx, {{"A", 5.0, 2}});
        // A stored version with a receipt comes first, so that a re-save which began to delete
        // before checking its fields would show in the snapshot.
        save(with(header(), {"ssje=5"}), true, "张三");
        const QString before = snapshot(fx);
        fillBuffer(fx, lines);
        // The exception is caught by hand because its text is compared too. QFAIL returns from the
        // slot, so a save that goes through ends the test there.
        try {
            save(with(header(), fields), false, "李四");
            QFAIL("the save went on");
        } catch (const ConvertError &e) {
            QCOMPARE(QString::fromUtf8(e.what()), message);
        }
        QCOMPARE(snapshot(fx), before);
    }

    // A time of day typed after the date goes into the document, its lines and its freight
    // rows; the receipt keeps the day.
    void timeOfDayGoesIntoTheDocumentNotTheReceipt()
    {
        DbFixture fx;
        fillBuffer(fx, {{"A", 1.0, 1}});
        save(with(header(), {"drq=2026-12-20 15:30", "cphm=苏B1", "sjxm=张师傅", "sjyfje=10", "ssje=5"}), true, "张三");
        // The time is typed without seconds and is expected to be stored with 00.
        const QString at = "2026-12-20 15:30:00";
        for (const char *table : {"s_yhpckhzb", "s_yhpckmxb", "s_sjgzb"})
            QCOMPARE(rows(fx, QString("select substr(cast(drq as text),1,19) from %1").arg(table)), QStringList{at});
        QCOMPARE(rows(fx, "select substr(cast(djrq as text),1,10) from dd_hkb"), QStringList{"2026-12-20"});
        // Loading gives back the day alone, so the time of day does not reappear in the header.
        QCOMPARE(loadIntoBuffer(Djh).drq, QString("2026-12-20"));
    }

    // ---- numbers
    // A new document whose number another workstation stored meanwhile gets a fresh one;
    // the other document and its receipt stay as they are.
    void takenNumberGetsAFreshOne()
    {
        DbFixture fx;
        dbhouse->CurrentOperatorId = "01";
        seedStock(fx, "A", 0);
        // The number is fetched before the other workstation stores its document, and so it is
        // free at this moment and taken when the save runs.
        const QString taken = NextSalesOutNo();
        {
            // A connection of its own plays the other workstation. It is closed at the end of the
            // block, so its rows are in the database before the save starts.
            TConnection other("other_workstation");
            other.setParams(fx.businessParams);
            QVERIFY(other.open());
            TDataSet q("o", &other);
            q.setSql("insert into s_yhpckhzb(djh,drq,sl,khbh,khmc,ssje,czy) values(:d,'2026-12-19',5,'K0009','别的客户',9,'王五')");
            q.setParam("d", taken);
            q.execSql();
            q.setSql("insert into s_yhpckmxb(djh,drq,yhpbh,sl,dj,je) values(:d,'2026-12-19','A',5,1,5)");
            q.setParam("d", taken);
            q.execSql();
            q.setSql("insert into dd_hkb(zddh,qkdh,hkje,bz,xh,khbh) values(:z,:d,9,'应收款',1,'K0009')");
            // This receipt takes the next movement number, so the receipt of the save below must
            // get a different one.
            q.setParam("z", NextMoneyMovementNo());
            q.setParam("d", taken);
            q.execSql();
            other.close();
        }
        const QString other = rows(fx, "select * from dd_hkb").join('\n');

        fillBuffer(fx, {{"A", 3.0, 1}});
        const SaveOutcome out = save(with(header(taken), {"ssje=40"}), true, "张三");
        QCOMPARE(out.kind, SaveOutcome::Stored);
        QVERIFY(out.renumbered);
        QCOMPARE(out.takenNo, taken);
        // The last four digits go up by one and keep their leading zeros, so a number ending in
        // 0009 would be followed by one ending in 0010.
        QCOMPARE(out.djh, taken.left(taken.size() - 4) + QString("%1").arg(taken.right(4).toInt() + 1, 4, 10, QChar('0')));
        QCOMPARE(rows(fx, "select khmc,sl from s_yhpckhzb where djh='" + taken + "'"), QStringList{"别的客户|5"});
        QCOMPARE(rows(fx, "select sl from s_yhpckmxb where djh='" + taken + "'"), QStringList{"5"});
        // This compares the whole row, so a change to any column of the other document's receipt
        // would be noticed, not just one to its amount.
        QCOMPARE(rows(fx, "select * from dd_hkb where qkdh='" + taken + "'").join('\n'), other);
        QCOMPARE(rows(fx, "select khmc,sl from s_yhpckhzb where djh='" + out.djh + "'"), QStringList{"宏达建材|3"});
        QCOMPARE(rows(fx, "select hkje from dd_hkb where qkdh='" + out.djh + "'"), QStringList{"40"});
        QCOMPARE(out.receipt, SaveOutcome::ReceiptInserted);
        QVERIFY(out.receiptNo != rows(fx, "select zddh from dd_hkb where qkdh='" + taken + "'").value(0));
        QCOMPARE(issued(fx), QStringList{"A|3"});   // the other document's stock is not this save's to move
    }

    // Another workstation writes the same number and the same new product's stock row while
    // this save runs: the save waits for it, then keeps its own document and the one stock row.
    void concurrentWriterIsWaitedFor()
    {
        DbFixture fx;
        dbhouse->CurrentOperatorId = "01";
        const QString djh = NextSalesOutNo();
        OtherWorkstation other(fx.businessParams, {"insert into s_yhpckhzb(djh,drq,sl,khbh,khmc,czy) values('" + djh
                                        + "','2026-12-20',5,'K0009','别的客户','王五')",
                                    "insert into s_yhpkcb(yhpbh,yhpmc,yhpgg,dw,rksl,cksl,kcsl) values('NEW','新品','','块',0,5,0)"},
                               400);
        // The save must not start earlier, or it could finish before the other workstation has
        // written and the two would not meet.
        QVERIFY2(other.waitUntilWritten().isEmpty(), "the other workstation could not write");
        fillBuffer(fx, {{"NEW", 3.0, 1}});
        SaveOutcome out;
        QString error;
        // The exception is kept as text instead of ending the test here, so that the other
        // workstation is waited for first. The check macros return from the slot when they fail.
        try {
            out = save(with(header(djh), {"ssje=10"}), true, "张三");
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        const QString otherError = other.waitUntilCommitted();
        QVERIFY2(otherError.isEmpty(), qPrintable(otherError));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(out.renumbered);
        QCOMPARE(rows(fx, "select khmc from s_yhpckhzb where djh='" + djh + "'"), QStringList{"别的客户"});
        // The other workstation issued 5 and this save adds 3 to the same row. A second stock row
        // for NEW would show up as another entry in the list.
        QCOMPARE(issued(fx), QStringList{"NEW|8"});
        QCOMPARE(rows(fx, "select qkdh from dd_hkb"), QStringList{out.djh});
    }

    // ---- the receipt
    void receiptFoundUpdatedOrInserted_data()
    {
        // Rows of dd_hkb before the save: "zddh|qkdh|hkje|bz|xh" (xh empty: NULL).
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("received");
        QTest::addColumn<QStringList>("after");   // zddh|qkdh|hkje|bz|xh in iid order
        QTest::addColumn<int>("outcome");
        // The expected numbers are built from today's date as in storesDocument, and the running
        // part of five digits is added per row.
        const QString n = "CW" + QDate::currentDate().toString("yyMMdd") + "01";
        QTest::newRow("none and nothing received")
            << QStringList{} << "0" << QStringList{} << int(SaveOutcome::NoReceipt);
        QTest::newRow("none: inserted") << QStringList{} << "50" << QStringList{n + "00001|" + Djh + "|50|应收款|1"}
                                        << int(SaveOutcome::ReceiptInserted);
        QTest::newRow("the sale's receipt gets the amount")
            << QStringList{n + "00001|" + Djh + "|20|应收款|1"} << "70" << QStringList{n + "00001|" + Djh + "|70|应收款|1"}
            << int(SaveOutcome::ReceiptUpdated);
        // An amount of 0 is written into a receipt that exists, whereas in the first row, with no
        // receipt, 0 creates none.
        QTest::newRow("the sale's receipt gets 0")
            << QStringList{n + "00001|" + Djh + "|20|应收款|1"} << "0" << QStringList{n + "00001|" + Djh + "|0|应收款|1"}
            << int(SaveOutcome::ReceiptUpdated);
        // An empty xh rules the row out as the sale's receipt even though document and bz agree.
        // The new receipt is numbered 00002 because 00001 is in use.
        QTest::newRow("a journal row naming the document is not the sale's receipt")
            << QStringList{n + "00001|" + Djh + "|20|应收款|"} << "50"
            << QStringList{n + "00001|" + Djh + "|20|应收款|", n + "00002|" + Djh + "|50|应收款|1"}
            << int(SaveOutcome::ReceiptInserted);
        // The bz value rules this row out, but its number still counts: the next one follows 00003
        // and is 00004.
        QTest::newRow("a payment naming the document is not a receipt")
            << QStringList{n + "00003|" + Djh + "|20|应付款|1"} << "50"
            << QStringList{n + "00003|" + Djh + "|20|应付款|1", n + "00004|" + Djh + "|50|应收款|1"}
            << int(SaveOutcome::ReceiptInserted);
        // The row with the higher number is inserted first, so picking by order of insertion would
        // update the wrong receipt.
        QTest::newRow("of two receipts the first by number")
            << QStringList{n + "00002|" + Djh + "|20|应收款|1", n + "00001|" + Djh + "|30|应收款|1"} << "45"
            << QStringList{n + "00002|" + Djh + "|20|应收款|1", n + "00001|" + Djh + "|45|应收款|1"}
            << int(SaveOutcome::ReceiptUpdated);
        QTest::newRow("another document's receipt stays")
            << QStringList{n + "00001|CK261220010002|20|应收款|1"} << "50"
            << QStringList{n + "00001|CK261220010002|20|应收款|1", n + "00002|" + Djh + "|50|应收款|1"}
            << int(SaveOutcome::ReceiptInserted);
    }
    void receiptFoundUpdatedOrInserted()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, received);
        QFETCH(QStringList, after);
        QFETCH(int, outcome);
        DbFixture fx;
        dbhouse->CurrentOperatorId = "01";
        TDataSet q("r", &fx.business());
        for (const QString &r : before) {
            const QStringList c = r.split('|');
            // The date differs from the document's 2026-12-20 on purpose: an update that also
            // rewrote the date would be caught by the last check of this test.
            q.setSql("insert into dd_hkb(zddh,qkdh,hkje,bz,xh,djrq,khbh) values(:z,:q,:h,:b,:x,'2026-12-01','K0001')");
            q.setParam("z", c[0]);
            q.setParam("q", c[1]);
            q.setParam("h", c[2].toDouble());
            q.setParam("b", c[3]);
            if (c[4].isEmpty())
                q.setParamNull("x");
            else
                q.setParam("x", c[4].toInt());
            q.execSql();
        }
        fillBuffer(fx, {{"A", 1.0, 1}});
        const SaveOutcome out = save(with(header(), {"ssje=" + received}), true, "张三");
        QCOMPARE(int(out.receipt), outcome);
        // Rows come in the order they were inserted, so the ones seeded from the table stand first
        // and a receipt added by the save is last.
        QCOMPARE(rows(fx, "select zddh,qkdh,hkje,bz,xh from dd_hkb order by iid"), after);
        // An updated receipt keeps its date, party and kind; only its amount changed.
        if (outcome == SaveOutcome::ReceiptUpdated)
            QCOMPARE(rows(fx, "select substr(cast(djrq as text),1,10),khbh from dd_hkb where zddh='" + out.receiptNo + "'"),
                     QStringList{"2026-12-01|K0001"});
    }

    // Movement numbers are unique in the database, whoever writes them.
    void movementNumbersAreUnique()
    {
        DbFixture fx;
        fx.execBusiness("insert into dd_hkb(zddh,bz) values('CW2612200100001','应收款')");
        // The bz value differs while the number is the same, which shows that the number alone
        // must be unique, not the pair.
        QVERIFY_THROWS_EXCEPTION(DbError, fx.execBusiness("insert into dd_hkb(zddh,bz) values('CW2612200100001','应付款')"));
    }

    // ---- arithmetic
    void documentTotals_data()
    {
        QTest::addColumn<QStringList>("texts");   // 客户运费, 其他费用, 销售金额, 吊装费用, 优惠金额
        QTest::addColumn<QString>("total");       // empty: keeps its value
        QTest::addColumn<QString>("receivable");
        QTest::newRow("fees, lines and discount") << QStringList{"10", "5", "100", "20", "15"} << "135" << "120";
        QTest::newRow("empty texts count 0") << QStringList{"", "", "7", "", ""} << "7" << "7";
        // In binary floating point 0.1 + 0.2 is slightly more than 0.3. The formatted total must
        // still read 0.3, and the discount of 0.3 must then leave exactly 0.
        QTest::newRow("fractions") << QStringList{"0.1", "0.2", "0", "0", "0.3"} << "0.3" << "0";
        QTest::newRow("letters keep the total") << QStringList{"10", "五", "100", "0", "0"} << "" << "";
        QTest::newRow("inf keeps the total") << QStringList{"inf", "0", "100", "0", "0"} << "" << "";
        // The two results are independent: a bad discount withholds the amount receivable and
        // leaves the total as it is.
        QTest::newRow("discount not a number") << QStringList{"0", "0", "100", "0", "x"} << "100" << "";
    }
    void documentTotals()
    {
        QFETCH(QStringList, texts);
        QFETCH(QString, total);
        QFETCH(QString, receivable);
        const std::optional<double> t = documentTotal(texts[0], texts[1], texts[2], texts[3]);
        QCOMPARE(t ? FormatGeneral(*t) : QString(), total);
        // It is given the expected text and not the result above, so a fault in documentTotal()
        // does not spread to this check. The qualified name is needed because the local variable
        // receivable hides the function.
        const std::optional<double> r = SalesOut::receivable(total, texts[4]);
        // When no total is expected, the result is left out of account and two empty texts are
        // compared.
        QCOMPARE(r && !total.isEmpty() ? FormatGeneral(*r) : QString(), receivable);
        // Repeated names stay, and an empty one still adds its separator, so the text has one
        // entry per line.
        QCOMPARE(productNames({"甲", "", "甲"}), QString("甲;;甲;"));
    }

    // ---- printing
    void printBuffers_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("245 lines: one page") << 245 << QStringList{Djh + "_1"};
        QTest::newRow("246 lines: two pages") << 246 << QStringList{Djh + "_1", Djh + "_2"};
        // 2451 lines are ten pages of 245 and one line more, hence 11. Sorted as text, _10 would
        // come before _2, so this row shows that the keys follow the page numbers.
        QTest::newRow("11 pages in page order") << 2451 << [] {
            QStringList k;
            for (int i = 1; i <= 11; ++i)
                k << Djh + "_" + QString::number(i);
            return k;
        }();
    }
    void printBuffers()
    {
        QFETCH(int, lines);
        QFETCH(QStringList, keys);
        DbFixture fx(false, true);
        QList<L> l;
        // The first line is chosen for its rounding: 2.5 at 3.456 makes 8.64, while the price
        // rounded to 3.46 would make 8.65. The line rows below expect the price 3.46 next to the
        // amount 8.64.
        for (int i = 0; i < lines; ++i)
            l << L{QString::number(i + 1), i == 0 ? QVariant(2.5) : QVariant(1.0), i == 0 ? 3.456 : 1.0};
        fillBuffer(fx, l, 2);
        fx.settings->setValue("s_gsmc", "东方水泥制品厂");
        const Header h = with(header(), {"cphm=苏B1", "sjxm=张师傅", "sjyfje=60", "khyfje=10", "hjje=135", "ssje=50"});
        TLineBuffer buffer(bufferSetup());
        // The total of 9.5 is passed in and differs from the sum of the lines, 246.5 for 245 of
        // them. The page rows must show the value handed over and not a sum of their own.
        QCOMPARE(buffer.fillPrintBuffers(Djh, LinesPerPage, printMap(h, 9.5, "张三", companyFromSettings())), keys);

        // A page row per key in page order, each with the whole document's total quantity.
        TDataSet q("p", &fx.local());
        q.setSql("select * from tb_khb order by iid");
        q.open();
        QCOMPARE(column(&q, "zdjh"), keys);
        QCOMPARE(column(&q, "ddsl").filter("9.5").size(), keys.size());
        q.first();
        QStringList page;
        for (const char *f : {"ddbh", "khbh", "khmc", "khdz", "lxdh", "ddje", "czy", "bzsm", "jedx", "gsmc", "sjdjh",
                              "sjyfje", "khyfje", "cphm", "sjxm", "hjje", "ssje", "dzje"})
            page << q.fieldByName(f).asString();
        // The empty entries are ddje and jedx, which stay blank on the page row, while dzje shows
        // the "0" set by header().
        QCOMPARE(page, (QStringList{Djh, "K0001", "宏达建材", "城南路8号", "0510-1234", "", "张三", "下午送到", "",
                                    "东方水泥制品厂", "SJ-7", "60", "10", "苏B1", "张师傅", "135", "50", "0"}));
        QCOMPARE(q.fieldByName("drq").asString().left(10), QString("2026-12-20"));

        // A line row per line, numbered through the pages; texts of the numbers.
        q.setSql("select * from tb_mxb order by iid");
        q.open();
        QCOMPARE(q.recordCount(), lines);
        q.first();
        QStringList first;
        for (const char *f : {"ddbh", "khmc", "spbh", "spmc", "xhgg", "dw", "ddsl", "dj", "ddje", "czy", "bzsm", "ixh",
                              "qx", "zdjh"})
            first << q.fieldByName(f).asString();
        // khmc is empty on line rows, as the customer is printed from the page row. The zdjh at
        // the end ties the line to its page.
        QCOMPARE(first, (QStringList{Djh, "", "1", "产品1", "G-1", "块", "2.5", "3.46", "8.64", "张三", "备1", "1", "0",
                                     Djh + "_1"}));
        q.last();
        // Numbering does not start again on a new page: in the case of 246 lines the only line of
        // page 2 has number 246.
        QCOMPARE(q.fieldByName("ixh").asString(), QString::number(lines));
        QCOMPARE(q.fieldByName("zdjh").asString(), keys.last());
        QCOMPARE(fx.scalarLocal("select count(*) from s_yhpckmxb").toInt(), lines);   // blank lines dropped
    }

    // ---- loading
    void loadsStoredDocument()
    {
        DbFixture fx;
        dbhouse->CurrentOperatorId = "01";
        // The codes are deliberately not in alphabetical order, so that loading has to restore the
        // stored order. The amounts are 6 + 6 + 0.5 = 12.5, the zxsje given below.
        fillBuffer(fx, {{"B", 2.0, 3}, {"A", 1.5, 4}, {"C", 1.0, 0.5}});
        save(with(header(), {"cphm=苏B1", "sjxm=张师傅", "sjdh=139", "dzsjxm=李吊", "dzje=20", "sjyfje=0.5", "khyfje=10",
                             "qtje=5", "zxsje=12.5", "hjje=47.5", "yhje=2.5", "ysje=45", "ssje=40"}),
             true, "张三");
        // With the local buffer emptied, whatever loadIntoBuffer() puts there must come from the
        // stored document.
        fx.execLocal("delete from s_yhpckmxb");
        const Header h = loadIntoBuffer(Djh);
        QCOMPARE(QStringList({h.djh, h.drq, h.khbh, h.khmc, h.lxdh, h.khdz, h.cphm, h.sjxm, h.sjdh, h.dzsjxm, h.jsfs,
                              h.sjdjh, h.bzsm}),
                 QStringList({Djh, "2026-12-20", "K0001", "宏达建材", "0510-1234", "城南路8号", "苏B1", "张师傅", "139",
                              "李吊", "现金", "SJ-7", "下午送到"}));
        QCOMPARE(QStringList({h.sjyfje, h.khyfje, h.dzje, h.qtje, h.zxsje, h.hjje, h.yhje, h.ysje, h.ssje}),
                 QStringList({"0.5", "10", "20", "5", "12.5", "47.5", "2.5", "45", "40"}));
        QCOMPARE(bufferLines(fx), 3 + BlankLines);
        TDataSet q("b", &fx.local());
        q.setSql("select djh,yhpbh,sl,dj,je,bzsm from s_yhpckmxb order by iid");
        q.open();
        // Four entries take in the three lines and the first blank one, whose code and quantity
        // are empty.
        QCOMPARE(column(&q, "yhpbh").mid(0, 4), (QStringList{"B", "A", "C", ""}));
        QCOMPARE(column(&q, "sl").mid(0, 4), (QStringList{"2", "1.5", "1", ""}));
        QCOMPARE(column(&q, "bzsm").mid(0, 3), (QStringList{"备B", "备A", "备C"}));
        // Blank lines from loading carry the document's number as well, unlike the rows
        // fillBuffer() makes, so the count includes them.
        QCOMPARE(column(&q, "djh").filter(Djh).size(), 3 + BlankLines);

        // A number that is not stored gives only its number and blank lines.
        const Header none = loadIntoBuffer("CK0");
        QCOMPARE(none.djh, QString("CK0"));
        QVERIFY(none.khmc.isEmpty());
        // The three lines loaded before must be gone. Left in place, they could be saved under the
        // number that was just asked for.
        QCOMPARE(bufferLines(fx), BlankLines);
    }
};

// The macro supplies main(). The moc file has to be included after the class, because a class with
// Q_OBJECT defined in a .cpp file has its generated code compiled here.
QTEST_MAIN(TstSalesOut)
#include "tst_salesout.moc"
