// Texts longer than the engines take: the edits keep at most their column's length, the
// search boxes a length both engines accept, a search of any length runs, and a store given
// a longer text (an import) refuses it before its first statement.
#include "testdb.h"

#include "data/columnlengths.h"
#include "data/dbware.h"
#include "finance/incomeexpense.h"
#include "finance/xzrczc.h"
#include "masterdata/registers/xzkhzl.h"
#include "masterdata/stores/registers.h"
#include "operators/user.h"
#include "widgets/dbgrid.h"
#include "widgets/msgbox.h"
#include "sales/salesout.h"
#include "sales/xzckyhp.h"
#include "sales/yhpckmx.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <memory>

namespace {
const QString Hostile = QString(100000, QLatin1Char('x'));
const QString HostileChinese = QString(100000, QChar(0x7816));   // 砖, three bytes in UTF-8

// Pastes the text into the edit as an operator does (Ctrl+V) and returns what it holds.
QString paste(QWidget *edit, const QString &text)
{
    QApplication::clipboard()->setText(text);
    if (auto *e = qobject_cast<QLineEdit *>(edit))
        e->clear();
    else
        qobject_cast<QPlainTextEdit *>(edit)->clear();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    if (auto *e = qobject_cast<QLineEdit *>(edit))
        return e->text();
    return qobject_cast<QPlainTextEdit *>(edit)->toPlainText();
}
} // namespace

class tst_textlimits : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestDb::requireEngine(); }

    void lengthsComeFromTheSchema()
    {
        QCOMPARE(ColumnLengths::of("userk", "dm"), 7);
        QCOMPARE(ColumnLengths::of("USERK", "LoginUser"), 10);
        QCOMPARE(ColumnLengths::of("w_clxxb", "cphm"), ColumnLengths::TextLimit);
        QCOMPARE(ColumnLengths::of("s_khmcb", "khbh"), ColumnLengths::TextLimit);
        QCOMPARE(ColumnLengths::of("s_khmcb", "ye"), 0);        // a number
        QCOMPARE(ColumnLengths::of("no_table", "khbh"), 0);
    }

    // Typed or pasted, a text longer than the column keeps its beginning, as long as the
    // column takes: a sample of the windows of every shared base.
    void editsKeepTheirColumnsLength_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("length");
        const int text = ColumnLengths::TextLimit;
        QTest::newRow("register dialog: customer code") << "customer" << "Edit2" << text;
        QTest::newRow("register dialog: remark memo") << "customer" << "Memo1" << text;
        QTest::newRow("single-row dialog: summary") << "income" << "Edit3" << text;
        QTest::newRow("document window: plate number") << "sale" << "Edit23" << text;
        QTest::newRow("document window: customer code") << "sale" << "Edit21" << text;
        QTest::newRow("list window: search box") << "saleslines" << "Edit1" << ColumnLengths::SearchLimit;
        QTest::newRow("operators: code, declared varchar(7)") << "operators" << "DBEdit1" << 7;
        QTest::newRow("operators: name, declared varchar(10)") << "operators" << "DBEdit2" << 10;
    }
    void editsKeepTheirColumnsLength()
    {
        QFETCH(QString, window);
        QFETCH(QString, edit);
        QFETCH(int, length);
        DbFixture fx;
        std::unique_ptr<QWidget> w;
        if (window == "customer")
            w = std::make_unique<TFormxzkhzl>();
        else if (window == "income")
            w = std::make_unique<TFormxzrczc>();
        else if (window == "sale")
            w = std::make_unique<TFormxzckyhp>();
        else if (window == "saleslines")
            w = std::make_unique<TFormyhpckmx>();
        else
            w = std::make_unique<Tuserfm>();
        w->show();
        QApplication::setActiveWindow(w.get());
        QWidget *e = w->findChild<QWidget *>(edit);
        QVERIFY(e);
        if (window == "operators")
            w->findChild<QPushButton *>("BitBtn1")->click();   // 新增 opens the boxes for a new row
        for (const QString &text : {Hostile, HostileChinese}) {
            const QString held = paste(e, text);
            QCOMPARE(held.size(), length);
            QVERIFY(text.startsWith(held));
        }
        if (auto *line = qobject_cast<QLineEdit *>(e)) {
            line->clear();
            QTest::keyClicks(line, QString(length + 20, QLatin1Char('7')));
            QCOMPARE(line->text().size(), length);
        }
    }

    // A cell editor of a document's line grid takes as much as the buffer's column.
    void lineCellsKeepTheirColumnsLength()
    {
        DbFixture fx;
        TFormxzckyhp w;
        w.ini->click();
        w.show();
        QApplication::setActiveWindow(&w);
        TDBGrid *g = w.DBGrid1;
        const int remark = g->columnIndex("bzsm");
        QVERIFY(remark >= 0);
        g->setCurrentCell(0, remark);
        g->setFocus();
        QTest::keyClick(g, Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        QCOMPARE(editor->maxLength(), ColumnLengths::TextLimit);
        QCOMPARE(paste(editor, Hostile).size(), ColumnLengths::TextLimit);
    }

    // A hostile search text runs on both engines without an engine error: through the
    // window's box, and handed to a store directly (it never reaches the engine whole).
    void hostileSearchRuns()
    {
        DbFixture fx;
        // The engine tries a pattern on each row: every searched table holds one.
        fx.execBusiness("insert into s_yhpmcb (yhbh,yhmc,yhgg) values ('L0001','砖','240')");
        fx.execBusiness("insert into s_rczcb (djh,drq,fymc,je,lx) values ('ZC1','2026-01-02','电费',1,'支出')");
        fx.execBusiness("insert into s_yhpckmxb (djh,drq,yhpmc,yhpgg,khmc,sl) values ('CK1','" +
                        QDate::currentDate().toString(Qt::ISODate) + "','砖','240','甲',1)");
        Msg::Recorder rec;
        TFormyhpckmx q;
        q.show();
        q.Edit1->setText(Hostile);
        q.Edit4->setText(HostileChinese);
        QTest::mouseClick(q.BitBtn1, Qt::LeftButton);
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join('\n').left(300)));
        QVERIFY(dbhouse->qsty->active());
        QCOMPARE(dbhouse->qsty->recordCount(), 0);

        for (const QString &text : {Hostile, HostileChinese, Hostile + "%", "%" + HostileChinese + "%"}) {
            QVERIFY(guarded([&] {
                Registers::openStockedList(Registers::products(), dbhouse->qcx, text);
                QCOMPARE(dbhouse->qcx->recordCount(), 0);
                IncomeExpense::Filter f;
                f.feeName = text;
                IncomeExpense::openList(dbhouse->qsrcx, f);
                QCOMPARE(dbhouse->qsrcx->recordCount(), 0);
            }));
        }
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join('\n').left(300)));
    }

    // A store given a longer text than its column takes (an imported row, a caller that
    // skips the edits) refuses it with a message before its first statement: nothing is
    // cut and nothing is written.
    void storeRefusesOverlongText_data()
    {
        QTest::addColumn<QString>("store");
        QTest::newRow("product code") << "product";
        QTest::newRow("customer code") << "customer";
        QTest::newRow("vehicle plate") << "driver";
    }
    void storeRefusesOverlongText()
    {
        QFETCH(QString, store);
        DbFixture fx;
        int statements = 0;
        setStatementHook([&](TConnection &, const QString &) { ++statements; });
        Msg::Recorder rec;
        const bool saved = guarded([&] {
            if (store == "product")
                Registers::addStocked(Registers::products(), {Hostile, "砖", "", "", ""});
            else if (store == "customer")
                Registers::saveCustomer({HostileChinese, "甲", "", "", "", ""}, {});
            else
                Registers::saveDriver({Hostile, "李四", "", "", "", "", Registers::KindTransportDriver}, {});
        });
        setStatementHook({});
        QVERIFY(!saved);
        QCOMPARE(statements, 0);
        QCOMPARE(rec.texts().size(), 1);
        QVERIFY2(rec.texts().first().startsWith("要保存的文字太长"), qPrintable(rec.texts().first()));
        QVERIFY(rec.texts().first().contains(QString::number(ColumnLengths::TextLimit)));
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yhpmcb").toInt(), 0);
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yhpkcb").toInt(), 0);
        QCOMPARE(fx.scalarBusiness("select count(*) from s_khmcb").toInt(), 0);
        QCOMPARE(fx.scalarBusiness("select count(*) from w_gysmcb").toInt(), 0);

        // As long as the column takes is stored whole.
        const QString longest(ColumnLengths::TextLimit, QChar(0x7816));
        QVERIFY(guarded([&] { Registers::addStocked(Registers::products(), {longest, "砖", "", "", ""}); }));
        QCOMPARE(fx.scalarBusiness("select yhbh from s_yhpmcb").toString(), longest);
    }

    // A document whose plate number is longer than the freight row's index takes is refused
    // inside its transaction: no header, line, freight row, receipt or stock change stays.
    void saleWithOverlongPlateStoresNothing()
    {
        DbFixture fx;
        fx.execLocal("delete from s_yhpckmxb");
        fx.execLocal("insert into s_yhpckmxb(djh,yhpmc,yhpgg,yhpbh,dw,sl,dj,je) values('','砖','240','L0001','块',2,5,10)");
        SalesOut::Header h;
        h.djh = "CK261220010001";
        h.drq = "2026-12-20";
        h.khbh = "K0001";
        h.khmc = "甲";
        for (const SalesOut::AmountField &f : SalesOut::amountFields())
            h.*(f.text) = "0";
        h.cphm = HostileChinese;
        h.sjxm = "张师傅";
        h.sjyfje = "60";
        h.ssje = "10";
        Msg::Recorder rec;
        QVERIFY(!guarded([&] { SalesOut::save(h, true, "admin"); }));
        QCOMPARE(rec.texts().size(), 1);
        QVERIFY2(rec.texts().first().startsWith("要保存的文字太长（s_sjgzb表的cphm栏）"), qPrintable(rec.texts().first()));
        for (const char *table : {"s_yhpckhzb", "s_yhpckmxb", "s_sjgzb", "dd_hkb", "s_yhpkcb"})
            QCOMPARE(fx.scalarBusiness(QStringLiteral("select count(*) from %1").arg(table)).toInt(), 0);
    }
};

QTEST_MAIN(tst_textlimits)
#include "tst_textlimits.moc"
