// The line buffer of the document windows, configured as a brick receipt would configure it
// (its own table, amount rule and lines per page): blank lines, totals told by a signal,
// lines read with their numbers converted, page keys, the print buffers from a value map,
// deleting a line, and a line the table no longer holds.
#include "testdb.h"

#include "common/linebuffer.h"
#include "data/dbware.h"
#include "platform/dataset.h"
#include "platform/numformat.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// A receipt buffer: quantity sl, piece rate gj, wage gzje = sl × gj (qrkbd's post handlers).
TLineBufferSetup receiptSetup()
{
    TLineBufferSetup s;
    s.table = "s_yprkmxb";
    s.dataSet = dbhouse->qrkbd;
    s.numberFields = {{"sl", "入库数量"}, {"gj", "工价"}, {"gzje", "工资金额"}};
    s.blankLine = [](const QString &djh) {
        return TRowValues().set("djh", djh).null({"drq"}).empty({"spbh", "spmc", "xhgg", "dw"}).null({"sl"})
            .empty({"ygbh", "ygxm", "gzgw"}).null({"gj", "gzje"}).empty({"bzsm"}).set("czy", "张三").null({"nf", "yf"});
    };
    return s;
}

// A receipt's value map: the team in khmc, the wage as the printed amount, no price.
TPrintMap receiptMap(const QString &djh, const QString &team, double total)
{
    TPrintMap m;
    m.line = [=](const TBufferLine &l, const QString &zdjh, int ixh) {
        return TRowValues().set("ddbh", djh).set("khmc", team).set("ywy", l.text("ygxm")).set("spmc", l.text("spmc"))
            .set("ddsl", FormatGeneral(l.number("sl"))).set("dj", QString("")).set("ddje", FormatFixed2(l.number("gzje")))
            .set("zdjh", zdjh).set("ixh", ixh).null({"scrq", "yxrq"}).set("qx", "0");
    };
    m.page = [=](const QString &zdjh) {
        return TRowValues().set("ddbh", djh).set("khmc", team).set("ddsl", FormatGeneral(total)).set("ddje", 0).set("zdjh", zdjh);
    };
    return m;
}

// Fills the buffer with lines of the quantities (NaN: a blank line), piece rate 0.5.
void fill(TLineBuffer &b, const QList<double> &quantities)
{
    b.clear();
    TDataSet q("t", &dbhouse->bdado);
    int i = 0;
    for (double sl : quantities) {
        ++i;
        q.setSql("insert into s_yprkmxb(djh,spmc,sl,gj,gzje,ygxm) values('RK1',:m,:s,0.5,:w,:y)");
        q.setParam("m", QString("砖%1").arg(i));
        q.setParam("y", QString("员工%1").arg(i));
        if (qIsNaN(sl)) {
            q.setParamNull("s");
            q.setParamNull("w");
        } else {
            q.setParam("s", sl);
            q.setParam("w", sl * 0.5);
        }
        q.execSql();
    }
    b.reopen();
}

} // namespace

class TstLineBuffer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestDb::requireEngine(); }

    void blankLinesAndFilledLines()
    {
        DbFixture fx(false, true);
        TLineBuffer b(receiptSetup());
        b.clear();
        b.appendBlankLines("RK7", 50);
        b.reopen();
        QVERIFY(b.holdsLines());
        QCOMPARE(b.lineCount(), 50);
        QCOMPARE(fx.scalarLocal("select count(*) from s_yprkmxb where djh='RK7' and czy='张三' and spmc='' and sl is null").toInt(), 50);
        QVERIFY(b.filledLines().isEmpty());
        // A blank line is not converted: what its price holds does not matter.
        fx.execLocal("update s_yprkmxb set gj='x' where iid=(select min(iid) from s_yprkmxb)");
        QVERIFY(b.filledLines().isEmpty());
        QVERIFY_THROWS_EXCEPTION(ConvertError, b.readLines());
        fx.execLocal("update s_yprkmxb set sl=3 where iid=(select max(iid) from s_yprkmxb)");
        const QList<TBufferLine> filled = b.filledLines();
        QCOMPARE(filled.size(), 1);
        QCOMPARE(filled[0].lineNo, 50);
        QCOMPARE(filled[0].number("sl"), 3.0);
        b.dropBlankLines();
        QCOMPARE(b.lineCount(), 1);
    }

    // A post on the buffer's dataset tells its window the new totals; a post on another
    // buffer does not.
    void totalsToldBySignal()
    {
        DbFixture fx(false, true);
        TLineBuffer b(receiptSetup());
        fill(b, {2, qQNaN()});
        QSignalSpy told(&b, &TLineBuffer::totalsChanged);
        TDataSet *q = b.dataSet();
        q->setCurrentRow(1);
        q->setFieldValue("sl", 300);
        q->setFieldValue("gj", 0.5);
        q->post();
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.last().at(0).value<TLineTotals>().quantity, 302.0);
        QCOMPARE(fx.scalarLocal("select gzje from s_yprkmxb where sl=300").toDouble(), 150.0);

        fx.execLocal("insert into s_yhprkmxb(djh,sl) values('x',1)");
        dbhouse->qrkbdyhp->setSql("select * from s_yhprkmxb order by iid");
        dbhouse->qrkbdyhp->open();
        dbhouse->qrkbdyhp->setFieldValue("sl", 5);
        dbhouse->qrkbdyhp->post();
        QCOMPARE(told.size(), 1);

        // Deleting a line: the totals follow at once.
        q->setCurrentRow(0);
        b.deleteCurrentLine();
        QCOMPARE(told.size(), 2);
        QCOMPARE(told.last().at(0).value<TLineTotals>().quantity, 300.0);
        QCOMPARE(b.lineCount(), 1);
        QCOMPARE(q->recordCount(), 1);
    }

    // A line that the table no longer holds is not posted to nowhere: the post says so
    // and the dataset shows again what the table holds.
    void lineTheTableNoLongerHolds()
    {
        DbFixture fx(false, true);
        TLineBuffer b(receiptSetup());
        fill(b, {1, qQNaN(), qQNaN()});
        fx.execLocal("delete from s_yprkmxb where sl is null");
        TDataSet *q = b.dataSet();
        q->setCurrentRow(2);
        q->setFieldValue("sl", 4);
        QVERIFY_THROWS_EXCEPTION(LostRowError, q->post());
        QCOMPARE(q->state(), TDataSet::Edit);   // what was typed is still there to see
        q->cancel();
        QVERIFY_THROWS_EXCEPTION(LostRowError, b.postCurrent());
        QCOMPARE(q->recordCount(), 1);   // reopened over what the table holds
        QCOMPARE(b.lineCount(), 1);
        // Other errors of a post leave the line as it was, without a word.
        q->setCurrentRow(0);
        q->setFieldValue("gj", "x");
        b.postCurrent();
        QCOMPARE(q->state(), TDataSet::Browse);
        QCOMPARE(fx.scalarLocal("select gj from s_yprkmxb").toDouble(), 0.5);
    }

    void pageKeysByLinesPerPage_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<QStringList>("keys");   // the page key of every line
        QTest::newRow("7 lines, 6 a page") << 7 << 6 << QStringList{"_1", "_1", "_1", "_1", "_1", "_1", "_2"};
        QTest::newRow("6 lines, 6 a page") << 6 << 6 << QStringList{"_1", "_1", "_1", "_1", "_1", "_1"};
        QTest::newRow("1 a page") << 3 << 1 << QStringList{"_1", "_2", "_3"};
        QTest::newRow("0: a page per line") << 2 << 0 << QStringList{"_1", "_2"};
        QTest::newRow("13 a page") << 3 << 13 << QStringList{"_1", "_1", "_1"};
    }
    void pageKeysByLinesPerPage()
    {
        QFETCH(int, lines);
        QFETCH(int, perPage);
        QFETCH(QStringList, keys);
        DbFixture fx(false, true);
        TLineBuffer b(receiptSetup());
        fill(b, QList<double>(lines, 1.0));
        const QStringList pages = b.writePageKeys("RK9", perPage);
        QStringList expected;
        for (const QString &k : keys)
            expected << "RK9" + k;
        QCOMPARE(rows(fx.local(), "select zdjh from s_yprkmxb order by iid"), expected);
        expected.removeDuplicates();
        QCOMPARE(pages, expected);
    }

    // The window's value map decides every column; the buffer adds the pages and the line
    // numbers, in page order and over all pages.
    void printBuffersFromTheValueMap()
    {
        DbFixture fx(false, true);
        TLineBuffer b(receiptSetup());
        QList<double> qty;
        for (int i = 1; i <= 12; ++i)
            qty << (i % 3 == 0 ? qQNaN() : double(i * 100));   // every third line blank
        fill(b, qty);
        fx.execLocal("insert into tb_khb(ddbh) values('old')");
        const QStringList keys = b.fillPrintBuffers("RK1", 1, receiptMap("RK1", "一班", 4800));
        QCOMPARE(keys.size(), 8);
        QCOMPARE(keys.first(), QString("RK1_1"));
        QCOMPARE(keys.last(), QString("RK1_8"));
        QCOMPARE(b.lineCount(), 8);
        QCOMPARE(rows(fx.local(), "select zdjh from tb_khb order by iid"), keys);   // "_10" would follow "_9"
        QCOMPARE(rows(fx.local(), "select ddsl from tb_khb group by ddsl"), QStringList{"4800"});
        QCOMPARE(rows(fx.local(), "select ixh from tb_mxb order by iid"), QStringList({"1", "2", "3", "4", "5", "6", "7", "8"}));
        QCOMPARE(rows(fx.local(), "select spmc from tb_mxb where ixh=3"), QStringList{"砖4"});
        QCOMPARE(rows(fx.local(), "select ddje from tb_mxb where ixh=3"), QStringList{"200.00"});
        QCOMPARE(rows(fx.local(), "select ywy||'|'||khmc||'|'||dj||'|'||zdjh from tb_mxb where ixh=8"), QStringList{"员工11|一班||RK1_8"});

        // A line whose number does not convert stops the print before the print buffers change.
        fx.execLocal("update s_yprkmxb set gj='inf' where iid=(select max(iid) from s_yprkmxb)");
        try {
            b.fillPrintBuffers("RK1", 6, receiptMap("RK1", "一班", 0));
            QFAIL("printed");
        } catch (const ConvertError &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QString("第 8 行的工价“inf”不是有效的数字！"));
        }
        QCOMPARE(fx.scalarLocal("select count(*) from tb_khb").toInt(), 8);
    }
};

QTEST_MAIN(TstLineBuffer)
#include "tst_linebuffer.moc"
