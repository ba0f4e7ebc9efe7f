// The production order window, its list and the detail query, driven as an operator would:
// line entry and totals, save, preview and print (a PDF read back with pdftotext), the list's
// filters, totals, change and delete, and the detail query's filters and footer.
#include "gridinput.h"
#include "modal.h"
#include "testdb.h"
#include "pdftext.h"
#include "testpaths.h"

#include "data/Global.h"
#include "app/childwindows.h"
#include "app/style.h"
#include "common/codes.h"
#include "data/dbware.h"
#include "platform/dataset.h"
#include "masterdata/picklists/picklist.h"
#include "widgets/dbgrid.h"
#include "widgets/modalresult.h"
#include "widgets/msgbox.h"
#include "platform/numformat.h"
#include "widgets/report.h"
#include "widgets/reportdesigner.h"
#include "widgets/statusbar.h"
#include "production/orders/productionorder.h"
#include "production/orders/rkglyhp.h"
#include "production/orders/xzrkyhp.h"
#include "production/orders/yhprkmx.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QRawFont>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QtTest>

using namespace ProductionOrder;

namespace {

using TestDb::sourcePath;

// One line for storeOrder. Plain numbers are enough here, because the blank and unreadable
// quantities of these tests are entered through the window.
struct Line {
    QString code;
    double sl, dj;
};

// Stores an order without opening a window, by the same way a window takes: lines into the edit
// buffer, then save. So the stock moves as well, and a test can rely on it.
void storeOrder(const QString &djh, const QString &drq, const QString &khbh, const QString &khmc, const QList<Line> &lines)
{
    // The buffer is shared by all orders, so lines of the order stored before would otherwise be
    // saved again under this one.
    clearBuffer();
    TDataSet q("t", &dbhouse->bdado);
    for (const Line &l : lines) {
        q.setSql("insert into s_yhprkmxb(djh,yhpmc,yhpgg,yhpbh,dw,sl,dj,je,bzsm) values(:d,:m,'',:b,'块',:s,:p,:j,'')");
        q.setParam("d", djh);
        q.setParam("m", "产品" + l.code);
        q.setParam("b", l.code);
        q.setParam("s", l.sl);
        q.setParam("p", l.dj);
        // The amount has to be written here, because the recalculation on post belongs to the
        // window, which is not open.
        q.setParam("j", l.sl * l.dj);
        q.execSql();
    }
    Header h;
    h.djh = djh;
    h.drq = drq;
    h.khbh = khbh;
    h.khmc = khmc;
    // The remark carries the order number, so a test can see which order a window has loaded.
    h.bzsm = "备注" + djh;
    save(h, true, "张三");
}

// Gives the stored order a time of day, as a date column may carry one (on PostgreSQL a
// date column keeps the day).
void withTimeOfDay(DbFixture &fx, const QString &djh)
{
    // Header and lines both carry the date: the list reads the one, the detail query the other.
    // The day written is always today, so use this only for orders stored under today's date.
    for (const char *table : {"s_yhprkhzb", "s_yhprkmxb"})
        fx.execBusiness(QString("update %1 set drq='%2 15:30:00' where djh='%3'")
                            .arg(table, QDate::currentDate().toString("yyyy-MM-dd"), djh));
}

// A product without a stock row gives 0 as well, because the sum is then null. Where that matters
// the tests count the rows.
double stock(DbFixture &fx, const QString &code)
{
    return fx.scalarBusiness("select sum(rksl) from s_yhpkcb where yhpbh='" + code + "'").toDouble();
}

using PdfText::dense;

// The window as the list leaves it for a new order, shown and active.
struct Window {
    TFormxzrkyhp w;
    Window()
    {
        // Takes the template from the source tree, so printing does not depend on the directory
        // the test is started in.
        w.reportFile = sourcePath("report/sdg_yhpr.rmf");
        // This click prepares the empty order, with number, date and blank lines. It comes before
        // show, so the window appears filled.
        w.ini->click();
        w.show();
        // Focus and the keys sent to the focused widget need an active window, which show alone
        // does not promise on every platform.
        QApplication::setActiveWindow(&w);
    }
    // Writes code and name straight into their fields, past the pick-list. A save asks for both.
    void customer(const QString &code = "K0001", const QString &name = "宏达建材")
    {
        w.Edit21->setText(code);
        w.Edit3->setText(name);
    }
    // The texts go directly through the dataset, but quantity and price are typed into columns 4
    // and 5, so that the conversion, the amount and the totals run as they do for an operator. The
    // name serves as the product code too.
    void line(int row, const QString &name, const QString &qty, const QString &price)
    {
        TDataSet *q = dbhouse->qrkbdyhp;
        q->setCurrentRow(row);
        q->edit();
        q->setFieldValue("yhpmc", name);
        q->setFieldValue("yhpbh", name);
        q->setFieldValue("dw", "块");
        q->post();
        typeCell(w.DBGrid1, row, 4, qty);
        if (!price.isEmpty())
            typeCell(w.DBGrid1, row, 5, price);
    }
    // Panels 0 and 2 hold the captions; 1 is the total quantity and 3 the total amount.
    QString panel(int i) const { return w.sb1->panelText(i); }
};

} // namespace

class TstProductionWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestDb::requireEngine(); }
    // Runs after every test, also after a failed one. The hooks are static and their lambdas refer
    // to locals of the test that set them, so one left behind would reach variables that are gone.
    void cleanup()
    {
        TReport::printDialogHook = {};
        TFormxzrkyhp::previewHook = {};
    }

    void newOrderStartsEmpty()
    {
        DbFixture fx;
        dbhouse->CurrentOperatorId = "01";
        Window win;
        QCOMPARE(win.w.windowTitle(), QString("产品生产单管理"));
        // Asking again gives the same number, since a number is used up only when an order is
        // stored under it.
        QCOMPARE(win.w.Edit2->text(), NextProductionOrderNo());
        // The number starts with RK, the day as yyMMdd and the operator's id 01, which is why the
        // id is set before the window is built.
        QVERIFY(win.w.Edit2->text().startsWith("RK" + QDate::currentDate().toString("yyMMdd") + "01"));
        QCOMPARE(win.w.Edit1->text(), QDate::currentDate().toString("yyyy-MM-dd"));
        QVERIFY(win.w.Edit21->text().isEmpty() && win.w.Edit3->text().isEmpty());
        // The dataset and the grid's model both show the 50 blank lines, so a later difference
        // between them means that the grid was not refreshed.
        QCOMPARE(dbhouse->qrkbdyhp->recordCount(), 50);
        QCOMPARE(win.w.DBGrid1->model()->rowCount(), 50);
        QCOMPARE(win.panel(0), QString("总数量"));
        QCOMPARE(win.panel(1), QString("0"));
        QCOMPARE(win.panel(2), QString("总金额"));
        QCOMPARE(win.panel(3), QString("0"));
        // The number is given by the program and the name comes with the picked customer, so
        // neither can be typed over.
        QVERIFY(win.w.Edit3->isReadOnly() && win.w.Edit2->isReadOnly());
        QVERIFY(!win.w.ComboBox4->isVisible());
    }

    // Amount = quantity × price on every post; the totals follow in panels 1 and 3.
    void lineEntryArithmeticAndTotals()
    {
        DbFixture fx;
        Window win;
        TDBGrid *g = win.w.DBGrid1;
        typeCell(g, 0, 4, "3");
        QCOMPARE(g->currentColumn(), 5);   // Enter in 数量 goes to 单价
        QCOMPARE(win.panel(1), QString("3"));
        QCOMPARE(win.panel(3), QString("0"));   // a quantity without a price: amount 0
        // The first digit opens the cell's editor, which then has the focus. The remaining keys
        // therefore go to the focused widget and no longer to the grid.
        QTest::keyClicks(g, "2");
        QTest::keyClicks(QApplication::focusWidget(), ".5");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Lets pending events run, so that the cursor has reached its new cell before its position
        // is read.
        QCoreApplication::processEvents();
        QCOMPARE(g->currentRecord(), 1);   // Enter in 单价 goes to the next line's 产品名称
        QCOMPARE(g->currentColumn(), 0);
        QCOMPARE(cell(g, 0, "je"), QString("7.5"));
        QCOMPARE(win.panel(1), QString("3"));
        QCOMPARE(win.panel(3), QString("7.5"));
        typeCell(g, 1, 4, "2");
        typeCell(g, 1, 5, "4.25");
        QCOMPARE(cell(g, 1, "je"), QString("8.5"));
        QCOMPARE(win.panel(1), QString("5"));
        // 7.5 + 8.5 = 16, shown without decimals. The panels use the general number form, unlike
        // the printed amounts with their two decimals.
        QCOMPARE(win.panel(3), QString("16"));
        typeCell(g, 0, 4, "0.1");   // changing a quantity recomputes the amount
        // 0.1 × 2.5 = 0.25. The totals become 0.1 + 2 = 2.1 and 0.25 + 8.5 = 8.75, so the old
        // values of the line have left the sums.
        QCOMPARE(cell(g, 0, "je"), QString("0.25"));
        QCOMPARE(win.panel(1), QString("2.1"));
        QCOMPARE(win.panel(3), QString("8.75"));
        // Enter walk over the text columns.
        g->setCurrentCell(2, 1);
        QTest::keyClick(g, Qt::Key_Return);
        QCOMPARE(g->currentColumn(), 2);
        QTest::keyClick(g, Qt::Key_Return);
        QCOMPARE(g->currentColumn(), 3);
        QTest::keyClick(g, Qt::Key_Return);
        QCOMPARE(g->currentColumn(), 4);
        // Enter in column 7 stays where it is; it does not go on to the next line.
        g->setCurrentCell(2, 7);
        QTest::keyClick(g, Qt::Key_Return);
        QCOMPARE(g->currentColumn(), 7);
    }

    void saveNewOrder()
    {
        DbFixture fx;
        // With 否 a save does not print. saveAndPrintWhenSet covers the other value, 是.
        fx.settings->setValue("str_savedy", "否");
        dbhouse->CurrentOperatorName = "张三";
        Msg::Recorder rec;
        Window win;
        const QString djh = win.w.Edit2->text();
        win.customer();
        win.w.Edit20->setText("加急");
        win.line(0, "A", "5", "2");
        // The same product on two lines: both lines are kept, and the stock gets 5 + 3 = 8. The
        // amount is (5 + 3) × 2 = 16.
        win.line(1, "A", "3", "2");
        win.line(2, "B", "0", "9");   // quantity 0: a blank line
        win.w.BitBtn6->click();
        // A new order is saved without a message. The texts are given to the check so that an
        // unexpected one can be read in the test's output.
        QVERIFY2(rec.records().isEmpty(), qPrintable(rec.texts().join(';')));
        QCOMPARE(fx.scalarBusiness("select je from s_yhprkhzb where djh='" + djh + "'").toDouble(), 16.0);
        QCOMPARE(fx.scalarBusiness("select bzsm from s_yhprkhzb where djh='" + djh + "'").toString(), QString("加急"));
        QCOMPARE(fx.scalarBusiness("select czy from s_yhprkhzb where djh='" + djh + "'").toString(), QString("张三"));
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yhprkmxb").toInt(), 2);
        QCOMPARE(stock(fx, "A"), 8.0);
        // The line of B counted as blank, so it may not make a stock row either.
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yhpkcb where yhpbh='B'").toInt(), 0);
        // The window is ready for the next order.
        QVERIFY(win.w.isVisible());
        // After the save the window draws the next number itself. Keeping the old one would make
        // the next order collide with the one just stored.
        QVERIFY(win.w.Edit2->text() != djh);
        QCOMPARE(win.w.Edit2->text(), NextProductionOrderNo());
        QCOMPARE(dbhouse->qrkbdyhp->recordCount(), 50);
        QCOMPARE(win.panel(1), QString("0"));
        QVERIFY(win.w.Edit21->text().isEmpty());
    }

    void saveAndPrintWhenSet()
    {
        DbFixture fx;
        fx.settings->setValue("str_savedy", "是");
        Msg::Recorder rec;
        Window win;
        const QString djh = win.w.Edit2->text();
        int dialogs = 0;
        bool headerStored = false;
        // Stands in for the print dialog. The stored header is counted in here, at the moment of
        // printing, to show that the save comes first; a count after the click could not show
        // that. Returning false acts like a cancelled dialog.
        TReport::printDialogHook = [&](QPrinter *) {
            ++dialogs;
            headerStored = fx.scalarBusiness("select count(*) from s_yhprkhzb where djh='" + djh + "'").toInt() == 1;
            return false;
        };
        win.customer();
        win.line(0, "A", "1", "1");
        win.w.BitBtn6->click();
        QCOMPARE(dialogs, 1);
        QVERIFY(headerStored);
        // djh was read before the save. The print must carry this number and not the one drawn for
        // the next order.
        QCOMPARE(fx.scalarLocal("select ddbh from tb_khb").toString(), djh);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("withLine");
        QTest::addColumn<QString>("message");
        // One row for each condition, with the other two fulfilled, so that the message can have
        // one cause only.
        QTest::newRow("no customer code") << "2026-12-20" << "" << "k" << true << "客户编号不能为空！";
        QTest::newRow("code typed, not picked") << "2026-12-20" << "K1" << "" << true << "客户名称不能为空！";
        QTest::newRow("only blank lines") << "2026-12-20" << "K1" << "k" << false << "至少输入一条产品记录！";
    }
    void refusals()
    {
        QFETCH(QString, date);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(bool, withLine);
        QFETCH(QString, message);
        DbFixture fx;
        Msg::Recorder rec;
        Window win;
        win.w.Edit1->setText(date);
        win.customer(code, name);
        if (withLine)
            win.line(0, "A", "1", "1");
        win.w.BitBtn6->click();
        // Exactly one message: the first condition that fails ends the save, and nothing else is
        // reported.
        QCOMPARE(rec.texts(), QStringList{message});
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yhprkhzb").toInt(), 0);
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yhpkcb").toInt(), 0);
        QCOMPARE(dbhouse->qrkbdyhp->recordCount(), 50);   // a new empty order, or the lines untouched
        // Both customer messages lead to the code field, also when the name is missing, since the
        // name cannot be typed and is filled by a pick.
        if (message == "客户编号不能为空！" || message == "客户名称不能为空！")
            QCOMPARE(QApplication::focusWidget(), win.w.Edit21);
    }

    void previewAddsFifteenBlankLines()
    {
        DbFixture fx;
        Msg::Recorder rec;
        Window win;
        win.customer();
        win.line(0, "A", "2.5", "3");
        win.line(1, "B", "1", "1");
        int pages = -1;
        // Called in place of the preview window, which would otherwise wait for an operator. The
        // number -1 stays if no preview is reached, so it cannot be mistaken for a page count.
        TFormxzrkyhp::previewHook = [&](TReport &r) { pages = r.pageCount(); };
        win.w.BitBtn5->click();
        QVERIFY2(rec.records().isEmpty(), qPrintable(rec.texts().join(';')));
        QCOMPARE(pages, 1);
        // The preview first drops the blank lines, here 48, and then appends 15. Two lines with a
        // quantity therefore leave 17 rows, not 65.
        QCOMPARE(dbhouse->qrkbdyhp->recordCount(), 2 + 15);
        QCOMPARE(win.panel(1), QString("3.5"));
        QCOMPARE(win.panel(3), QString("8.5"));
        // The print buffers hold the amounts as texts with two decimals: 2.5 × 3 as 7.50 and the
        // total as 8.50, while the panel above shows 8.5.
        QCOMPARE(fx.scalarLocal("select ddje from tb_mxb where ixh=1").toString(), QString("7.50"));
        QCOMPARE(fx.scalarLocal("select ddje from tb_khb").toString(), QString("8.50"));
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yhprkhzb").toInt(), 0);   // printing writes no business data

        // Without a date nothing changes.
        fx.execLocal("delete from tb_khb");
        // The date is checked before the blank lines are dropped and the print buffers filled:
        // still 17 rows, and tb_khb stays empty after the delete above.
        win.w.Edit1->clear();
        win.w.BitBtn5->click();
        QCOMPARE(rec.last(), QString("日期不能为空！"));
        QCOMPARE(dbhouse->qrkbdyhp->recordCount(), 17);
        QCOMPARE(fx.scalarLocal("select count(*) from tb_khb").toInt(), 0);
    }

    // A missing or broken template says so instead of printing nothing.
    void templateThatDoesNotLoadGivesAMessage_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("missing") << "does/not/exist.rmf";
        QTest::newRow("broken") << sourcePath("tests/data/report/broken.rmf");
    }
    void templateThatDoesNotLoadGivesAMessage()
    {
        QFETCH(QString, file);
        DbFixture fx;
        Msg::Recorder rec;
        Window win;
        // A relative name is placed in the fixture's own directory, so the missing file is sure to
        // be missing wherever the test runs. The broken template comes with its full path.
        win.w.reportFile = file.startsWith('/') ? file : fx.dir.filePath(file);
        win.customer();
        win.line(0, "A", "1", "1");
        bool shown = false;
        TFormxzrkyhp::previewHook = [&](TReport &) { shown = true; };
        win.w.BitBtn5->click();
        // The preview must not be reached, and there is exactly one message. Its wording is left
        // open; it just has to say something.
        QVERIFY(!shown);
        QCOMPARE(rec.records().size(), 1);
        QVERIFY(!rec.last().isEmpty());
    }

    // A printed two-page order holds the company, every line and the totals.
    void printedTwoPageOrder()
    {
        // The check reads the PDF with an outside program. Without it the test is skipped and not
        // failed, because nothing can be said about the print.
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        DbFixture fx;
        fx.settings->setValue("s_gsmc", "华信水泥制品厂");
        fx.settings->setValue("s_gsdh", "0571-8888666");
        dbhouse->CurrentOperatorName = "张三";
        Msg::Recorder rec;
        Window win;
        win.customer("K0007", "宏达建材");
        // Fourteen lines are one more than a page holds. The quantities run from 10 to 23, so
        // their sum is 231 and the amount at 0.5 each is 115.5.
        for (int i = 0; i < 14; ++i) {
            TDataSet *q = dbhouse->qrkbdyhp;
            q->setCurrentRow(i);
            q->edit();
            q->setFieldValue("yhpmc", QString("水泥砖%1").arg(i + 1));
            q->setFieldValue("yhpgg", "240x115");
            q->setFieldValue("dw", "块");
            q->setFieldValue("sl", 10 + i);
            q->setFieldValue("dj", 0.5);
            // No amount is set here; the post computes it, as it does for typed cells.
            q->post();
        }
        QCOMPARE(win.panel(1), QString("231"));
        QCOMPARE(win.panel(3), QString("115.5"));
        const QString pdf = fx.dir.filePath("order.pdf");
        // Turns the printer into a PDF writer and returns true, as if the operator had confirmed
        // the dialog.
        TReport::printDialogHook = [&](QPrinter *p) {
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(pdf);
            return true;
        };
        win.w.prt->click();
        QVERIFY2(rec.records().isEmpty(), qPrintable(rec.texts().join(';')));
        const QStringList pages = PdfText::pages(pdf);
        QCOMPARE(pages.size(), 2);
        const QString all = dense(pages.join(' '));
        // Company, customer, number and totals have to be on both pages. Looking at the joined
        // text alone would not notice a second page without its head.
        for (const QString &p : pages) {
            QVERIFY(dense(p).contains("华信水泥制品厂"));
            QVERIFY(dense(p).contains("宏达建材"));
            QVERIFY(dense(p).contains(win.w.Edit2->text()));
            QVERIFY(dense(p).contains("231"));
            QVERIFY(dense(p).contains("115.50"));
        }
        for (int i = 1; i <= 14; ++i) {
            QVERIFY2(all.contains(QString("水泥砖%1").arg(i) + QString("240x115块%1").arg(9 + i)), qPrintable(QString::number(i)));
            QVERIFY(all.contains(FormatFixed2((9 + i) * 0.5)));
        }
        QVERIFY(dense(pages[0]).contains("水泥砖13"));
        QVERIFY(!dense(pages[0]).contains("水泥砖14"));
        QVERIFY(dense(pages[1]).contains("水泥砖14"));
    }

    // A save whose transaction fails leaves grid and buffer as they were: a line typed
    // afterwards into one of the blank lines is stored by the next save.
    void failedSaveKeepsEveryLine()
    {
        DbFixture fx;
        fx.settings->setValue("str_savedy", "否");
        Msg::Recorder rec;
        Window win;
        const QString djh = win.w.Edit2->text();
        win.customer();
        win.line(0, "A", "2", "1");
        // The fault sits on the header of just this order number. With the save's transaction
        // undone, no line may be left in the business table.
        fx.failInserts("s_yhprkhzb", "djh", djh);
        win.w.BitBtn6->click();
        QCOMPARE(rec.records().size(), 1);
        QCOMPARE(rec.records().first().kind, Msg::Kind::Error);
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yhprkmxb").toInt(), 0);
        // The grid's dataset and the buffer table are checked separately. If the table had lost
        // its blank lines while the grid still showed them, a line typed later would have no row
        // to go to.
        QCOMPARE(dbhouse->qrkbdyhp->recordCount(), 50);
        QCOMPARE(bufferLineCount(), 50);
        // The window still holds the same order, so the next attempt saves under the same number.
        QCOMPARE(win.w.Edit2->text(), djh);
        QCOMPARE(win.panel(1), QString("2"));

        fx.allowInserts("s_yhprkhzb");
        rec.clear();
        // Row 10 was blank during the failed save. It takes a new line only if the grid row still
        // has its row in the table.
        win.line(10, "B", "3", "2");
        QVERIFY2(rec.records().isEmpty(), qPrintable(rec.texts().join(';')));
        QCOMPARE(win.panel(1), QString("5"));
        win.w.BitBtn6->click();
        QVERIFY2(rec.records().isEmpty(), qPrintable(rec.texts().join(';')));
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yhprkmxb where djh='" + djh + "'").toInt(), 2);
        QCOMPARE(stock(fx, "B"), 3.0);
        // Both lines are in the order: 2 × 1 + 3 × 2 = 8.
        QCOMPARE(fx.scalarBusiness("select je from s_yhprkhzb where djh='" + djh + "'").toDouble(), 8.0);
    }

    // A line typed into a row that the buffer table no longer holds is not lost without a
    // word: the operator is told, and the grid no longer shows the row.
    void lineTypedIntoALostRowIsTold()
    {
        DbFixture fx;
        fx.settings->setValue("str_savedy", "否");
        Msg::Recorder rec;
        Window win;
        win.customer();
        win.line(0, "A", "2", "1");
        win.w.DBGrid1->setCurrentCell(0, 4);
        // Keeps the row with the smallest iid, which is the line of A. The grid still shows 50
        // rows, and row 5, typed into next, no longer exists in the table.
        fx.execLocal("delete from s_yhprkmxb where iid<>(select min(iid) from s_yhprkmxb)");   // behind the grid's back
        typeCell(win.w.DBGrid1, 5, 4, "7");
        const QString lost = "这一行已不在s_yhprkmxb中，所做的修改没有保存！";
        // The message comes only after the editor has closed, so the check is repeated for a while
        // instead of being made once.
        QTRY_COMPARE(rec.texts(), QStringList{lost});   // once the editor has closed
        QCOMPARE(rec.records().first().kind, Msg::Kind::Error);
        QCOMPARE(dbhouse->qrkbdyhp->recordCount(), 1);   // the grid shows what the table holds
        QCOMPARE(fx.scalarLocal("select count(*) from s_yhprkmxb").toInt(), 1);
        // The 7 typed into the lost row is not in the total; just the 2 of the remaining line
        // counts.
        QCOMPARE(win.panel(1), QString("2"));
        rec.clear();
        // The window stays usable: after the message the order is saved with the one line that is
        // left.
        win.w.BitBtn6->click();
        QVERIFY2(rec.records().isEmpty(), qPrintable(rec.texts().join(';')));
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yhprkmxb").toInt(), 1);
    }

    // Numbers are typed as every save converts them: what is not a finite number of at
    // most twelve integer digits is refused at once and the cell keeps what it held.
    void typedNumbersThatAreNotNumbers_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // The typed messages name the column but no line, unlike those of a save, and quote the
        // text exactly as typed: 1e20 and not 1E20.
        QTest::newRow("inf") << 4 << "inf" << "数量“inf”不是有效的数字！";
        QTest::newRow("nan") << 5 << "nan" << "单价“nan”不是有效的数字！";
        QTest::newRow("1e20") << 4 << "1e20" << "数量“1e20”太大，整数部分最多12位！";
        QTest::newRow("letters") << 4 << "3a" << "数量“3a”不是有效的数字！";
    }
    void typedNumbersThatAreNotNumbers()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        DbFixture fx;
        Msg::Recorder rec;
        Window win;
        TDBGrid *g = win.w.DBGrid1;
        // Valid values first, so that there is something for the cell to keep. With an empty line
        // a refused value and a lost one would look the same.
        typeCell(g, 0, 4, "2");
        typeCell(g, 0, 5, "3");
        typeCell(g, 0, column, typed);
        QTRY_COMPARE(rec.texts(), QStringList{message});   // once the editor has closed
        // The cursor stays in the refused cell, so the operator can type the number again at once.
        QCOMPARE(g->currentColumn(), column);   // Enter did not walk on
        QCOMPARE(cell(g, 0, "sl"), QString("2"));
        QCOMPARE(cell(g, 0, "dj"), QString("3"));
        QCOMPARE(win.panel(1), QString("2"));
        QCOMPARE(win.panel(3), QString("6"));
        // The table is asked as well as the grid: 2, 3 and the amount 6 must still stand there,
        // not just be shown.
        QCOMPARE(fx.scalarLocal("select count(*) from s_yhprkmxb where sl=2 and dj=3 and je=6").toInt(), 1);
    }

    // Codes typed into a line without a pick: the stock row is made only when it is missing,
    // also when the typed code carries blanks around it.
    void typedCodesGetAStockRowOnlyWhenMissing()
    {
        DbFixture fx;
        fx.settings->setValue("str_savedy", "否");
        // An existing stock row with a name and with 1 already taken out in cksl. Both must
        // survive the save, which may change rksl only.
        fx.execBusiness("insert into s_yhpkcb(yhpbh,yhpmc,yhpgg,dw,rksl,cksl,kcsl) values('L0001','空心砖','390','块',10,1,0)");
        Msg::Recorder rec;
        Window win;
        win.customer();
        TDBGrid *g = win.w.DBGrid1;
        // L0001 is typed twice, once with blanks around it, and N0009, which has no stock row,
        // twice as well. Column 2 takes the code and column 4 the quantity.
        const QList<QPair<QString, QString>> lines{{"L0001", "2"}, {"N0009", "1"}, {"N0009", "4"}, {" L0001 ", "3"}};
        for (int r = 0; r < lines.size(); ++r) {
            typeCell(g, r, 2, lines[r].first);
            typeCell(g, r, 4, lines[r].second);
        }
        win.w.BitBtn6->click();
        QVERIFY2(rec.records().isEmpty(), qPrintable(rec.texts().join(';')));
        // L0001 gets 10 + 2 + 3 = 15 in its old row, so the blanks did not make it another
        // product. N0009 gets one new row with 1 + 4 = 5, its name empty because none was typed.
        QCOMPARE(rows(fx, "select yhpbh,yhpmc,rksl,cksl from s_yhpkcb order by yhpbh"),
                 QStringList({"L0001|空心砖|15|1", "N0009||5|0"}));
        // The codes are stored without the blanks in the order lines too, so lines and stock rows
        // match when the order is changed or deleted later.
        QCOMPARE(rows(fx, "select distinct yhpbh from s_yhprkmxb order by yhpbh"), QStringList({"L0001", "N0009"}));
    }

    // Escape never closes the window and throws the order away; "返回" closes it without asking.
    void escapeDoesNotCloseTheWindow()
    {
        DbFixture fx;
        Msg::Recorder rec;
        Window win;
        win.customer();
        win.line(0, "A", "2", "1");
        // Escape is tried from three places, the window, a text field and the grid, because the
        // key reaches the window by a different way from each.
        QTest::keyClick(&win.w, Qt::Key_Escape);
        win.w.Edit20->setFocus();
        QTest::keyClick(win.w.Edit20, Qt::Key_Escape);
        win.w.DBGrid1->setFocus();
        QTest::keyClick(win.w.DBGrid1, Qt::Key_Escape);
        QVERIFY(win.w.isVisible());
        QCOMPARE(win.w.Edit3->text(), QString("宏达建材"));
        QCOMPARE(win.panel(1), QString("2"));
        win.w.BitBtn9->click();
        QVERIFY(!win.w.isVisible());
        // 返回 closes with mrNo, the result of a window left without saving, and asks nothing
        // although lines were entered.
        QCOMPARE(win.w.result(), int(mrNo));
        QVERIFY(rec.records().isEmpty());
    }

    // Ctrl+Del deletes the current line after a question; the buffer and the totals follow.
    void ctrlDelDeletesALine()
    {
        DbFixture fx;
        Msg::Recorder rec;
        Window win;
        win.line(0, "A", "2", "1");
        win.line(1, "B", "3", "2");
        TDBGrid *g = win.w.DBGrid1;
        g->setFocus();
        // The current cell decides which line goes: the first one, with A.
        g->setCurrentCell(0, 1);
        // The answer is set before the key is pressed, because the question is asked and answered
        // inside that key press. With "no" the 50 rows stay.
        rec.answer(false);
        QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(rec.texts(), QStringList{"您确定要删除当前这一行吗？"});
        QCOMPARE(rec.records().first().kind, Msg::Kind::Question);
        QCOMPARE(dbhouse->qrkbdyhp->recordCount(), 50);
        rec.answer(true);
        QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier);
        // The row leaves both the grid's dataset and the buffer table, so a later save cannot
        // bring it back. B moves up to the first row, and its 3 × 2 = 6 is what remains in the
        // totals.
        QCOMPARE(dbhouse->qrkbdyhp->recordCount(), 49);
        QCOMPARE(bufferLineCount(), 49);
        QCOMPARE(cell(g, 0, "yhpmc"), QString("B"));
        QCOMPARE(win.panel(1), QString("3"));
        QCOMPARE(win.panel(3), QString("6"));
    }

    // ---- the picks
    void customerPick()
    {
        DbFixture fx;
        fx.execBusiness("insert into s_khmcb(khbh,khmc,lxdh) values('K0001','宏达建材','1'),('K0002','利民建筑','2')");
        Msg::Recorder rec;
        Window win;
        // The ">>>" button beside the customer code is shown once the field has the focus.
        win.w.Edit21->setFocus();
        QVERIFY(win.w.BitBtn10->isVisible());
        win.w.Edit21->setText("利民");   // part of a name finds it as well as part of a code
        QStringList shown;
        // Has to be set up before the key press: the pick-list is modal, so keyClick returns only
        // after the list has closed, and the lambda runs in between.
        onNextModal<TPickList>([&](TPickList *p) {
            shown = column(p->dataSet(), "khbh");
            p->chooseClick();
        });
        QTest::keyClick(win.w.Edit21, Qt::Key_Return);
        QCOMPARE(shown, QStringList{"K0002"});
        QCOMPARE(win.w.Edit21->text(), QString("K0002"));
        QCOMPARE(win.w.Edit3->text(), QString("利民建筑"));
        // The query behind the pick-list is closed again afterwards and does not stay open with
        // the window.
        QVERIFY(!dbhouse->qdckh->active());

        win.w.Edit21->setText("K000");
        onNextModal<TPickList>([&](TPickList *p) {
            shown = column(p->dataSet(), "khbh");
            // Leaves the list without choosing. The name of the earlier pick must stay; the text
            // typed for the search does not touch it.
            p->done(mrNo);
        });
        QTest::keyClick(win.w.Edit21, Qt::Key_Return);
        QCOMPARE(shown, QStringList({"K0002", "K0001"}));   // ordered by name
        QCOMPARE(win.w.Edit3->text(), QString("利民建筑"));   // not chosen: unchanged

        QApplication::setActiveWindow(&win.w);   // back from the modal pick-lists
        win.w.Edit21->setText("无此客户");
        QTest::keyClick(win.w.Edit21, Qt::Key_Return);
        // When nothing matches, a message comes instead of an empty pick-list, and the focus
        // returns to the code so that it can be typed anew.
        QCOMPARE(rec.texts(), QStringList{"没有查询到您需要的记录！"});
        QCOMPARE(QApplication::focusWidget(), win.w.Edit21);
        // Enter in the customer name does nothing.
        QTest::keyClick(win.w.Edit3, Qt::Key_Return);
        QCOMPARE(rec.records().size(), 1);
    }

    // ---- the order list
    // The ">>>" buttons beside the fields show their whole caption, and a date button that
    // appears with the focus does not push the buttons beside it aside.
    void fieldButtonsShowTheirCaptionAndKeepTheirPlace()
    {
        DbFixture fx;
        // with the application's look, whose buttons carry side padding
        Style::apply(*qApp);
        // Takes the style sheet away again at the end of the function, also when a check fails and
        // returns early. Otherwise the tests after this one would run with another look.
        auto restore = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        // Asks the style how much room is left for the text inside the button's frame and padding,
        // and compares it with the width of the caption. The button's own width alone would not
        // show that the padding cuts the text off.
        auto captionFits = [](QPushButton *b) {
            QStyleOptionButton opt;
            opt.initFrom(b);
            opt.text = b->text();
            opt.rect = QRect(QPoint(0, 0), QSize(b->width(), b->sizeHint().height()));
            const QRect contents = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
            return b->text() == ">>>" && b->fontMetrics().horizontalAdvance(b->text()) <= contents.width();
        };
        Window win;
        QVERIFY(captionFits(win.w.BitBtn12));
        QVERIFY(captionFits(win.w.BitBtn10));
        win.w.close();

        TFormrkglyhp list;
        list.show();
        QApplication::setActiveWindow(&list);
        // The buttons appear with the focus, and the focus arrives only in an active window, so
        // the test waits for that.
        QVERIFY(QTest::qWaitForWindowActive(&list));
        QVERIFY(captionFits(list.BitBtn2) && captionFits(list.BitBtn3));
        // The position is noted while the date button is still hidden and compared once it shows:
        // its place must be kept free, or the query button would move under the operator's mouse.
        const int queryAt = list.spSkinButton5->x();
        list.Edit2->setFocus();
        QTRY_VERIFY(list.BitBtn2->isVisible());
        QApplication::processEvents();
        QCOMPARE(list.spSkinButton5->x(), queryAt);
        list.close();

        TFormyhprkmx q;
        q.show();
        QApplication::setActiveWindow(&q);
        QVERIFY(QTest::qWaitForWindowActive(&q));
        QVERIFY(captionFits(q.BitBtn7) && captionFits(q.BitBtn8));
        // The same for the detail query, where the field for the last day brings up BitBtn8 beside
        // the search button.
        const int searchAt = q.BitBtn1->x();
        q.Edit3->setFocus();
        QTRY_VERIFY(q.BitBtn8->isVisible());
        QApplication::processEvents();
        QCOMPARE(q.BitBtn1->x(), searchAt);
    }

    void listFiltersAndTotals_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("orders");
        QTest::addColumn<QString>("total");
        // The word default leaves the date fields as the window filled them. RK2 is exactly 15
        // days old and counts, RK1 with 16 days does not: 3 + 30 = 33.
        QTest::newRow("last 15 days") << "" << "default" << "default" << QStringList{"RK2", "RK3"} << "33";
        QTest::newRow("no dates") << "" << "" << "" << QStringList{"RK1", "RK2", "RK3"} << "333";
        QTest::newRow("customer code") << "K0002" << "" << "" << QStringList{"RK3"} << "30";
        QTest::newRow("part of the name") << "达" << "" << "" << QStringList{"RK1", "RK2"} << "303";
        QTest::newRow("none") << "无" << "" << "" << QStringList{} << "0";
    }
    void listFiltersAndTotals()
    {
        QFETCH(QString, customer);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, orders);
        QFETCH(QString, total);
        DbFixture fx;
        const QDate today = QDate::currentDate();
        // The amounts are 30, 300 and 3, so the total shows which orders are in the list. RK2 has
        // two lines, whose amounts 1 and 2 make up its 3.
        storeOrder("RK3", today.toString("yyyy-MM-dd"), "K0002", "利民", {{"A", 10, 3}});
        storeOrder("RK1", today.addDays(-16).toString("yyyy-MM-dd"), "K0001", "宏达", {{"A", 100, 3}});
        storeOrder("RK2", today.addDays(-15).toString("yyyy-MM-dd"), "K0001", "宏达建材", {{"A", 1, 1}, {"B", 1, 2}});
        withTimeOfDay(fx, "RK3");   // the last day of the period counts whole
        TFormrkglyhp list;
        list.show();
        // The period the window proposes: from 15 days ago up to today.
        QCOMPARE(list.Edit2->text(), today.addDays(-15).toString("yyyy-MM-dd"));
        QCOMPARE(list.Edit3->text(), today.toString("yyyy-MM-dd"));
        list.Edit1->setText(customer);
        if (from != "default")
            list.Edit2->setText(from);
        if (to != "default")
            list.Edit3->setText(to);
        QTest::mouseClick(list.spSkinButton5, Qt::LeftButton);
        QCOMPARE(column(dbhouse->qrkhzcx, "djh"), orders);
        QCOMPARE(list.sb1->panelText(0), QString("总金额"));
        QCOMPARE(list.sb1->panelText(1), total);
        // The lines of the current (first) order, then of a clicked one.
        if (!orders.isEmpty()) {
            QCOMPARE(column(dbhouse->qrkmxcx, "djh").value(0), orders.first());
            if (orders.contains("RK2")) {
                const int row = orders.indexOf("RK2");
                list.dbgrid3->setCurrentCell(row, 0);
                // Moving the current cell in code is not a click, so the signal is sent by hand.
                // The click sets SelectedRowKey; the lines follow the current row.
                emit list.dbgrid3->cellClicked(0);
                QCOMPARE(dbhouse->SelectedRowKey, QString("RK2"));
                QCOMPARE(column(dbhouse->qrkmxcx, "yhpbh"), QStringList({"A", "B"}));
            }
        } else {
            // An empty list must also leave no lines standing from before, and without a current
            // order the delete and change buttons do nothing, not even ask.
            QCOMPARE(dbhouse->qrkmxcx->recordCount(), 0);
            Msg::Recorder rec;
            list.spSkinButton1->click();   // delete on an empty list does nothing
            list.spSkinButton6->click();
            QVERIFY(rec.records().isEmpty());
        }
    }

    // The line grid shows the lines of the current order wherever the cursor goes; only a
    // click names the order in SelectedRowKey.
    void listLinesFollowTheCurrentOrder()
    {
        DbFixture fx;
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        storeOrder("RK1", today, "K0001", "宏达", {{"A", 1, 1}});
        storeOrder("RK2", today, "K0002", "利民", {{"B", 1, 1}, {"C", 2, 1}});
        // Emptied first, so that the check further down can show that the arrow key did not set
        // it.
        dbhouse->SelectedRowKey = "";
        TFormrkglyhp list;
        list.show();
        // The lines of the first order are there as soon as the list opens, without a click.
        QCOMPARE(column(dbhouse->qrkmxcx, "yhpbh"), QStringList{"A"});
        list.dbgrid3->setFocus();
        QTest::keyClick(list.dbgrid3, Qt::Key_Down);
        QCOMPARE(dbhouse->qrkhzcx->fieldByName("djh").asString(), QString("RK2"));
        QCOMPARE(column(dbhouse->qrkmxcx, "yhpbh"), QStringList({"B", "C"}));
        QCOMPARE(list.DBGrid2->model()->rowCount(), 2);
        QCOMPARE(dbhouse->SelectedRowKey, QString(""));
        // A query with no orders leaves no lines.
        list.Edit1->setText("无此客户");
        list.spSkinButton5->click();
        // Without a current order the line grid has to be emptied, or it would go on showing B and
        // C of an order that is no longer listed.
        QCOMPARE(dbhouse->qrkmxcx->recordCount(), 0);
        // A date that is not one stops the query: both grids keep what they showed.
        list.Edit1->clear();
        list.spSkinButton5->click();
        Msg::Recorder rec;
        list.Edit3->setText("2026-13-01");
        list.spSkinButton5->click();
        // Month 13 gives one message, and the query does not run. The list still holds both orders
        // and the line grid still belongs to the first of them.
        QCOMPARE(rec.records().size(), 1);
        QCOMPARE(column(dbhouse->qrkhzcx, "djh"), QStringList({"RK1", "RK2"}));
        QCOMPARE(column(dbhouse->qrkmxcx, "yhpbh"), QStringList{"A"});
    }

    // "新增" opens a new order; after it closes the list is queried again.
    void listAddsAnOrder()
    {
        DbFixture fx;
        fx.settings->setValue("str_savedy", "否");
        TFormrkglyhp list;
        list.show();
        QCOMPARE(dbhouse->qrkhzcx->recordCount(), 0);
        QString seen;
        // Set up before the click on 新增, which returns only when the order window has closed. The
        // lambda plays the operator in the meantime.
        onNextModal<TFormxzrkyhp>([&](TFormxzrkyhp *w) {
            // Formxzrkyhp points to the order window while it is open and is null again
            // afterwards, as checked below.
            QCOMPARE(Formxzrkyhp, w);
            seen = QString::number(dbhouse->qrkbdyhp->recordCount()) + "|" + w->Edit2->text();
            w->Edit21->setText("K0001");
            w->Edit3->setText("宏达");
            TDataSet *q = dbhouse->qrkbdyhp;
            q->setCurrentRow(0);
            q->setFieldValue("sl", 2);
            q->setFieldValue("dj", 3);
            q->post();
            w->BitBtn6->click();   // stored; the window stays open for the next order
            QVERIFY(w->isVisible());
            // Needed because a new order leaves the window open after saving; without this click
            // the modal call would not end.
            w->BitBtn9->click();
        });
        list.spSkinButton2->click();
        // The window started with 50 blank lines, and the number it showed is the one under which
        // the order was stored.
        QCOMPARE(seen, "50|" + fx.scalarBusiness("select djh from s_yhprkhzb").toString());
        QVERIFY(!Formxzrkyhp);
        QCOMPARE(dbhouse->qrkhzcx->recordCount(), 1);
        // 2 × 3 = 6. The list has been queried again without a click on its query button.
        QCOMPARE(list.sb1->panelText(1), QString("6"));
    }

    void menuOpensTheWindows()
    {
        // Ties the menu entries to their windows by class name, so renaming a class or an entry
        // has to be followed here.
        QCOMPARE(ChildWindows::find("N8")->className, QString("TFormrkglyhp"));
        QCOMPARE(ChildWindows::find("N58")->className, QString("TFormyhprkmx"));
    }

    void listDelete()
    {
        DbFixture fx;
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        storeOrder("RK1", today, "K0001", "宏达", {{"A", 0.125, 1}, {"A", 2.5, 1}});
        storeOrder("RK2", today, "K0001", "宏达", {{"A", 1, 1}});
        TFormrkglyhp list;
        list.show();
        QCOMPARE(dbhouse->qrkhzcx->recordCount(), 2);
        Msg::Recorder rec;
        // First the refusal: the question is asked once and both orders stay. The second round
        // answers yes.
        rec.answer(false);
        list.spSkinButton1->click();
        QCOMPARE(rec.records().size(), 1);
        QCOMPARE(rec.records().first().kind, Msg::Kind::Question);
        QCOMPARE(rec.last(), QString("您确定要删除你选择的这条记录吗？"));
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yhprkhzb").toInt(), 2);
        rec.answer(true);
        list.spSkinButton1->click();
        QCOMPARE(column(dbhouse->qrkhzcx, "djh"), QStringList{"RK2"});
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yhprkmxb where djh='RK1'").toInt(), 0);
        // 0.125 comes back as 0.12, 2.5 as 2.5.
        QVERIFY(qAbs(stock(fx, "A") - (3.625 - 0.12 - 2.5)) < 1e-9);
        // The list and its total are refreshed after the delete, so just the amount of RK2
        // remains.
        QCOMPARE(list.sb1->panelText(1), QString("1"));
    }

    // "修改" loads the stored order with 50 blank lines; saving it replaces it and the list finds it again.
    void listChangesAnOrder()
    {
        DbFixture fx;
        fx.settings->setValue("str_savedy", "否");
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        storeOrder("RK1", today, "K0001", "宏达", {{"A", 1, 1}});
        storeOrder("RK2", QDate::currentDate().addDays(-1).toString("yyyy-MM-dd"), "K0003", "利民", {{"A", 5, 2}, {"B", 3, 2}, {"C", 1, 4}});
        TFormrkglyhp list;
        list.show();
        // RK2 stands in the second row although its date is the earlier one. The change must load
        // this order and not the first in the list.
        list.dbgrid3->setCurrentCell(1, 0);
        emit list.dbgrid3->cellClicked(0);
        Msg::Recorder rec;
        QString seen;
        onNextModal<TFormxzrkyhp>([&](TFormxzrkyhp *w) {
            QCOMPARE(Formxzrkyhp, w);
            seen = QStringList{w->Edit2->text(), w->Edit1->text(), w->Edit21->text(), w->Edit3->text(), w->Edit20->text(),
                               QString::number(dbhouse->qrkbdyhp->recordCount()), w->sb1->panelText(1), w->sb1->panelText(3)}
                       .join('|');
            // The window knows that it holds a stored order. The save therefore replaces RK2 and
            // does not treat its number as taken.
            QVERIFY(!w->holdsNewOrder());
            // One line changed to 7 of A, the others removed.
            TDataSet *q = dbhouse->qrkbdyhp;
            q->setCurrentRow(0);
            q->setFieldValue("sl", 7);
            q->post();
            // A line is removed by setting its quantity to 0, which makes it blank for the save.
            // Here B and C go this way.
            for (int r : {1, 2}) {
                q->setCurrentRow(r);
                q->setFieldValue("sl", 0);
                q->post();
            }
            // After a change the window closes by itself, unlike after a new order, so no click on
            // 返回 follows.
            w->BitBtn6->click();
        });
        list.spSkinButton6->click();
        // 3 stored lines and 50 blank ones are 53 rows. The totals are there right after loading:
        // 5 + 3 + 1 = 9 and 10 + 6 + 4 = 20.
        QCOMPARE(seen, QString("RK2|%1|K0003|利民|备注RK2|53|9|20").arg(QDate::currentDate().addDays(-1).toString("yyyy-MM-dd")));
        // A change confirms with a message, whereas saveNewOrder expects none for a new order.
        QCOMPARE(rec.texts(), QStringList{"修改成功！"});
        QVERIFY(!Formxzrkyhp);
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yhprkmxb where djh='RK2'").toInt(), 1);
        QCOMPARE(stock(fx, "A"), 8.0);   // 1 + 5 - 5 + 7
        QCOMPARE(stock(fx, "B"), 0.0);
        // After the new query the cursor is back on the changed order and not on the first row;
        // the amount is now 7 × 2 = 14 and one line is left.
        QCOMPARE(dbhouse->qrkhzcx->fieldByName("djh").asString(), QString("RK2"));
        QCOMPARE(dbhouse->qrkhzcx->fieldByName("je").asFloat(), 14.0);
        QCOMPARE(column(dbhouse->qrkmxcx, "sl"), QStringList{"7"});
    }

    // ---- the detail query
    void detailQueryFiltersAndFooter()
    {
        DbFixture fx;
        const QDate today = QDate::currentDate();
        // The window proposes the last 30 days. RK2 lies exactly on the first of them and counts,
        // while RK1 is one day older and appears only once the dates are cleared.
        storeOrder("RK1", today.addDays(-31).toString("yyyy-MM-dd"), "K1", "k", {{"A", 100, 1}});
        storeOrder("RK3", today.toString("yyyy-MM-dd"), "K1", "k", {{"C", 2, 1.5}});
        storeOrder("RK2", today.addDays(-30).toString("yyyy-MM-dd"), "K1", "k", {{"B", 1, 2}, {"B", 4, 2}});
        withTimeOfDay(fx, "RK3");
        TFormyhprkmx q;
        q.show();
        QCOMPARE(q.windowTitle(), QString("生产单明细查询"));
        QCOMPARE(q.Edit2->text(), today.addDays(-30).toString("yyyy-MM-dd"));
        TDBGrid *g = q.grid();
        // One row for each order line, so RK2 comes twice. The orders were stored in another
        // sequence, so this one comes from the query.
        QCOMPARE(column(dbhouse->qsty, "djh"), QStringList({"RK2", "RK2", "RK3"}));
        QCOMPARE(g->footerValue(g->columnIndex("djh")), QString("合计："));
        // The footer sums the rows shown: 1 + 4 + 2 = 7 pieces, and 2 + 8 + 3 = 13 for the
        // amounts. The column is looked up by field name, so moving columns does not break the
        // check.
        QCOMPARE(g->footerValue(g->columnIndex("sl")), QString("7"));
        QCOMPARE(g->footerValue(g->columnIndex("je")), QString("13"));
        q.Edit2->clear();
        q.Edit3->clear();
        q.BitBtn1->click();
        QCOMPARE(column(dbhouse->qsty, "djh"), QStringList({"RK1", "RK2", "RK2", "RK3"}));
        // With both dates empty the 100 of RK1 joins the 7.
        QCOMPARE(g->footerValue(g->columnIndex("sl")), QString("107"));
        // Yesterday as the last day leaves RK3 out, although there is no first day set. This date
        // stays in the field for the steps below.
        q.Edit3->setText(today.addDays(-1).toString("yyyy-MM-dd"));
        q.BitBtn1->click();
        QCOMPARE(column(dbhouse->qsty, "djh"), QStringList({"RK1", "RK2", "RK2"}));
        Msg::Recorder rec;
        q.Edit2->setText("前天");
        q.BitBtn1->click();
        QCOMPARE(rec.records().size(), 1);   // the conversion error
        QCOMPARE(rec.records().first().kind, Msg::Kind::Error);
        // Unlike the order list, which keeps what it showed, a bad date closes the query here. The
        // footer has to go with it, or it would show sums of rows that are no longer there.
        QVERIFY(!dbhouse->qsty->active());
        QVERIFY(!g->hasFooter());   // no sums until a query succeeds
        q.Edit2->clear();
        q.BitBtn1->click();
        QVERIFY(g->hasFooter());
        // 100 + 1 + 4: the last day set earlier still applies, so the 2 of RK3 are missing.
        QCOMPARE(g->footerValue(g->columnIndex("sl")), QString("105"));   // up to yesterday
    }
};

QTEST_MAIN(TstProductionWindows)
#include "tst_production_windows.moc"
