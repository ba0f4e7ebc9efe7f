// Brick receipts: the receipt window driven as an operator would (searches, wage, Enter walk,
// save, refusals, pages of the printed slip), the store's stock postings, the receipt list's
// delete and the detail query's filters.
#include "gridinput.h"
#include "modal.h"
#include "officetable.h"
#include "pdftext.h"
#include "testdb.h"
#include "testpaths.h"

#include "app/childwindows.h"
#include "common/codes.h"
#include "common/xls.h"
#include "data/Global.h"
#include "data/dbware.h"
#include "masterdata/picklists/picklist.h"
#include "platform/dataset.h"
#include "widgets/dbgrid.h"
#include "widgets/msgbox.h"
#include "widgets/report.h"
#include "widgets/shell.h"
#include "widgets/statusbar.h"
#include "production/bricks/brickreceipt.h"
#include "production/bricks/cprkmx.h"
#include "production/bricks/rkgl.h"
#include "production/bricks/xzrk.h"

#include <QComboBox>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

using namespace BrickReceipt;

namespace {

using TestDb::sourcePath;

// The two values that vary between stored lines; fillBuffer supplies the rest.
struct Line {
    QString code;
    double sl;
};

// Lines into the edit buffer as the window would leave them.
void fillBuffer(const QString &djh, const QList<Line> &lines)
{
    // The name is made from the code ("A" gives "砖A"). Employee and position are empty, and rate
    // and wage are zero, so these lines differ in code and quantity alone.
    QList<TRowValues> rows;
    for (const Line &l : lines)
        rows << TRowValues()
                    .set("djh", djh)
                    .set("spbh", l.code)
                    .set("spmc", "砖" + l.code)
                    .set("xhgg", "240x115")
                    .set("dw", "块")
                    .set("sl", l.sl)
                    .empty({"ygbh", "ygxm", "gzgw", "bzsm"})
                    .set("gj", 0.0)
                    .set("gzje", 0.0);
    TLineBuffer(bufferSetup()).replaceLines(rows);
}

// Stores a receipt without a window, as a new one by operator 张三. The number must be free: a taken
// one is replaced by a fresh one, and the callers that ignore the outcome would then look for the
// wrong receipt.
SaveOutcome storeReceipt(const QString &djh, const QString &drq, const QString &team, const QList<Line> &lines)
{
    // save() gets no lines as an argument; it takes them from the buffer, so this has to come
    // first.
    fillBuffer(djh, lines);
    return save({djh, drq, team, "备注" + djh}, true, "张三");
}

// Sums over the stock rows of the code. Without a row the sum is null and reads as 0, so a 0 does
// not prove that a row exists.
double rksl(DbFixture &fx, const QString &code)
{
    return fx.scalarBusiness("select sum(rksl) from s_ypkcb where spbh='" + code + "'").toDouble();
}

// A receipt window started on a new receipt, shown and made active so that focus and key events
// reach it. Tests declare their DbFixture before it, so the window is destroyed first.
struct Window {
    TFormxzrk w;
    Window()
    {
        w.reportFile = sourcePath("report/sdgrk1w.rmf");
        w.ini->click();
        w.show();
        QApplication::setActiveWindow(&w);
    }
    // Fills one line the way typed input would, through the shared dataset. The wage gzje is not
    // set, so a wage found after a save was calculated by the program. The row must already exist;
    // a new receipt has 50.
    void setLine(int row, const QString &code, double sl, double gj = 0)
    {
        TDataSet *q = dbhouse->qrkbd;
        q->setCurrentRow(row);
        q->edit();
        q->setFieldValue("spbh", code);
        q->setFieldValue("spmc", "砖" + code);
        q->setFieldValue("dw", "块");
        q->setFieldValue("sl", sl);
        q->setFieldValue("gj", gj);
        q->post();
    }
    QString panel(int i) const { return w.sb1->panelText(i); }
};

} // namespace

class TstBricks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestDb::requireEngine(); }
    // Runs after each test, also after a failed one. The hooks are static and capture locals of
    // the test by reference, so one left behind would refer to variables that are gone.
    void cleanup()
    {
        TReport::printDialogHook = {};
        TFormxzrk::previewHook = {};
    }

    void newReceiptStartsEmpty()
    {
        DbFixture fx;
        // Teams go in out of order and beside a unit row, so the list check below covers both the
        // sorting and the restriction to 班组名称.
        fx.execBusiness("insert into s_fzbz(bz,nr) values('班组名称','二班'),('班组名称','一班'),('单位','块')");
        Window win;
        QCOMPARE(win.w.windowTitle(), QString("编辑成品入库管理"));
        QCOMPARE(win.w.Edit1->text(), QDate::currentDate().toString("yyyy-MM-dd"));
        // Asking for the next number again gives the same one, so opening a window does not use a
        // number up.
        QCOMPARE(win.w.Edit2->text(), NextWarehousingNo());
        QVERIFY(win.w.Edit2->text().startsWith("RK"));
        // The teams are offered, but none is preselected.
        QCOMPARE(win.w.ComboBox4->currentText(), QString());
        QStringList teams;
        for (int i = 0; i < win.w.ComboBox4->count(); ++i)
            teams << win.w.ComboBox4->itemText(i);
        QCOMPARE(teams, QStringList({"一班", "二班"}));
        QCOMPARE(dbhouse->qrkbd->recordCount(), 50);
        QCOMPARE(win.panel(0), QString("总数量"));
        QCOMPARE(win.panel(1), QString("0"));
    }

    // Quantity 300 and the position's piece rate 0.5 give the wage 150.
    void wageFromThePositionsRate()
    {
        DbFixture fx;
        fx.execBusiness("insert into s_gwdjb(gwmc,dj) values('成型工',0.5),('搬运工',0.2)");
        Window win;
        TDBGrid *g = win.w.DBGrid1;
        typeCell(g, 0, 4, "300");
        QCOMPARE(g->currentColumn(), 5);   // Enter in 入库数量 goes to 员工姓名
        QApplication::setActiveWindow(&win.w);
        g->setFocus();
        g->setCurrentCell(0, 7);
        win.w.buffer()->dataSet()->edit();
        // Part of the position name is written straight into the data, so that Enter in the cell
        // searches for it and finds 成型工 but not 搬运工.
        win.w.buffer()->dataSet()->setFieldValue("gzgw", "成型");
        win.w.buffer()->dataSet()->post();
        // Must be set before the key press: the pick list is modal, and the key press does not
        // return until it closes.
        onNextModal<TPickList>([](TPickList *p) { p->chooseClick(); });
        QTest::keyClick(g, Qt::Key_Return);   // the position search
        QCOMPARE(g->currentColumn(), 8);      // then 工价
        QCOMPARE(cell(g, 0, "gzgw"), QString("成型工"));
        QApplication::setActiveWindow(&win.w);
        QTest::keyClick(g, Qt::Key_Return);   // Enter in 工价: posted, next line
        QCOMPARE(g->currentRecord(), 1);
        QCOMPARE(g->currentColumn(), 0);
        // 300 pieces at the rate 0.5 that came with the chosen position.
        QCOMPARE(cell(g, 0, "gzje"), QString("150"));
        QCOMPARE(win.panel(1), QString("300"));
        // Enter in 员工编号 and 工资金额 does nothing; in 备注 it goes to the next line.
        for (int col : {6, 9}) {
            // Starts in row 3, away from the first and last line, so a move in either direction
            // would show.
            g->setCurrentCell(3, col);
            QTest::keyClick(g, Qt::Key_Return);
            QCOMPARE(g->currentRecord(), 3);
            QCOMPARE(g->currentColumn(), col);
        }
        g->setCurrentCell(3, 10);
        QTest::keyClick(g, Qt::Key_Return);
        QCOMPARE(g->currentRecord(), 4);
        QCOMPARE(g->currentColumn(), 0);
    }

    // Save and preview refuse an empty team or date and change nothing.
    void refusals_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("team");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no team") << "2024-03-05" << "" << "班组名称不能为空！" << "ComboBox4";
    }

    void refusals()
    {
        QFETCH(QString, date);
        QFETCH(QString, team);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        DbFixture fx;
        bool previewed = false;
        TFormxzrk::previewHook = [&](TReport &) { previewed = true; };
        // BitBtn6 saves and BitBtn5 previews; both must pass the same header check. Each round
        // gets a fresh window and message recorder.
        for (const char *button : {"BitBtn6", "BitBtn5"}) {
            Msg::Recorder rec;
            Window win;
            win.w.Edit1->setText(date);
            win.w.ComboBox4->setEditText(team);
            // A valid line, so that the refusal can come from the header alone.
            win.setLine(0, "A", 5);
            // Parks the focus in a field no row expects, so finding it elsewhere proves that the
            // refusal moved it.
            win.w.Edit20->setFocus();
            win.w.findChild<QPushButton *>(button)->click();
            QCOMPARE(rec.texts(), QStringList{message});
            if (!focus.isEmpty())
                QCOMPARE(QApplication::focusWidget()->objectName(), focus);
            // No header row was written, and the buffer below still has its 50 lines.
            QCOMPARE(fx.scalarBusiness("select count(*) from s_yprkhzb").toInt(), 0);
            QCOMPARE(dbhouse->qrkbd->recordCount(), 50);
        }
        QVERIFY(!previewed);
    }

    void searches_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");    // empty: a row is chosen
        QTest::addColumn<int>("columnAfter");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        // The text goes into the name column yet matches the size 390x190. A found product moves
        // on to 入库数量, column 4, skipping the columns the pick has filled.
        QTest::newRow("product found by its size") << 0 << "390x" << "" << 4 << "spbh" << "Z01";
        QTest::newRow("no product") << 0 << "木头" << "没有查询到您需要的记录！" << 1 << "spbh" << "";
        QTest::newRow("employee") << 5 << "王" << "" << 7 << "ygbh" << "Y07";
        // Messages are compared exactly: this one has no closing exclamation mark, unlike the
        // other two. The cursor stays in the column after a failed employee or position search,
        // while a failed product search moves on to column 1.
        QTest::newRow("no employee") << 5 << "赵" << "没有查询到您需要的记录" << 5 << "ygbh" << "";
        QTest::newRow("no position") << 7 << "司机" << "没有查询到您需要的记录！" << 7 << "gj" << "";
    }

    void searches()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(int, columnAfter);
        QFETCH(QString, field);
        QFETCH(QString, value);
        DbFixture fx;
        fx.execBusiness("insert into s_ypkcb(spbh,spmc,xhgg,dw,rksl,kpsl,cksl,kcsl) values('Z01','空心砖','390x190','块',10,0,3,0)");
        fx.execBusiness("insert into jf_ygb(ygbh,ygxm) values('Y07','王五')");
        fx.execBusiness("insert into s_gwdjb(gwmc,dj) values('成型工',0.5)");
        Msg::Recorder rec;
        Window win;
        TDBGrid *g = win.w.DBGrid1;
        TDataSet *q = dbhouse->qrkbd;
        q->setCurrentRow(2);
        q->edit();
        // The list is indexed by grid column: 0, 5 and 7 are the searchable ones. A data row for
        // another column needs its field name here.
        q->setFieldValue(QStringList({"spmc", "", "", "", "", "ygxm", "", "gzgw"})[column], text);
        q->post();
        bool stockHidden = false;
        // The dialog is inspected and answered from this callback while the key press below is
        // still waiting for it.
        QTimer *watch = onNextModal<TPickList>([&](TPickList *p) {
            stockHidden = p->DBGrid1->isColumnHidden(4);
            p->chooseClick();
        });
        g->setFocus();
        g->setCurrentCell(2, column);
        QTest::keyClick(g, Qt::Key_Return);
        if (message.isEmpty()) {
            QVERIFY(rec.records().isEmpty());
            if (column == 0)
                QVERIFY(stockHidden);   // 余砖数量 is not shown
        } else {
            // No pick list opened, so the watcher is still pending; left alive it could act on a
            // later dialog.
            delete watch;
            QCOMPARE(rec.texts(), QStringList{message});
        }
        // The search stays on its line, and the value lands in row 2, not in the first one.
        QCOMPARE(g->currentRecord(), 2);
        QCOMPARE(g->currentColumn(), columnAfter);
        QCOMPARE(cell(g, 2, field), value);
    }

    // The receipt's date, team and no operator on the header; year, month and team on the lines.
    void saveStoresDateTeamAndStock()
    {
        DbFixture fx;
        // Keeps the save from going on to print, as this test sets no print dialog hook.
        fx.settings->setValue("str_savedy", "否");
        dbhouse->CurrentOperatorName = "张三";
        Msg::Recorder rec;
        Window win;
        const QString djh = win.w.Edit2->text();
        win.w.Edit1->setText("2024-03-05");
        win.w.ComboBox4->setEditText("夜班");   // typed, not from the list
        win.w.Edit20->setText("加急");
        // Two lines of the same product: the header must add them to 320, and the stock must get
        // one row, not two.
        win.setLine(0, "Z09", 300, 0.5);
        win.setLine(1, "Z09", 20, 0);
        win.w.BitBtn6->click();
        QVERIFY2(rec.records().isEmpty(), qPrintable(rec.texts().join(';')));
        QCOMPARE(rows(fx, "select drq,bzmc,sl,bzsm from s_yprkhzb"),
                 QStringList{"2024-03-05|夜班|320|加急"});
        // Year and month are taken from the receipt date 2024-03-05, without a leading zero. The
        // wage of the first line is 300 x 0.5 = 150, and the rate 0 of the second gives 0.
        QCOMPARE(rows(fx, "select nf,yf,bzmc,sl,gj,gzje,czy from s_yprkmxb order by iid"),
                 QStringList({"2024|3|夜班|300|0.5|150|张三", "2024|3|夜班|20|0|0|张三"}));
        // A stock row made by a receipt starts at zero in every total but what it adds.
        QCOMPARE(rows(fx, "select spbh,spmc,rksl,kpsl,cksl,kcsl from s_ypkcb"), QStringList{"Z09|砖Z09|320|0|0|0"});
        QCOMPARE(win.w.Edit2->text(), NextWarehousingNo());   // ready for the next receipt
        QCOMPARE(dbhouse->qrkbd->recordCount(), 50);
    }

    // A team name typed (by keys or through an input method) is saved as typed, though a
    // listed name begins with it in another letter case.
    void typedTeamIsSavedAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("inputMethod");
        // inputMethod false: letters by keys, Chinese characters one commit each (as an
        // input method gives them while typing); true: the whole text in one commit.
        QTest::newRow("typed, beginning of a listed name") << "一班" << false;
        QTest::newRow("keys, another letter case") << "a" << false;
        QTest::newRow("one commit of an input method") << "一班" << true;
    }

    void typedTeamIsSavedAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(bool, inputMethod);
        DbFixture fx;
        fx.settings->setValue("str_savedy", "否");
        fx.execBusiness("insert into s_fzbz(bz,nr) values('班组名称','一班长白'),('班组名称','A班')");
        Msg::Recorder rec;
        Window win;
        const QString djh = win.w.Edit2->text();
        QLineEdit *box = win.w.ComboBox4->lineEdit();
        box->setFocus();
        auto commit = [box](const QString &text) {
            QInputMethodEvent compose;
            compose.setCommitString(text);
            QApplication::sendEvent(box, &compose);
        };
        if (inputMethod)
            commit(typed);
        else
            for (const QChar c : typed) {
                if (c.unicode() < 128)
                    QTest::keyClick(box, c.toLatin1());
                else
                    commit(QString(c));
            }
        QCOMPARE(win.w.ComboBox4->currentText(), typed);
        win.setLine(0, "Z01", 5);
        win.w.BitBtn6->click();
        QVERIFY2(rec.records().isEmpty(), qPrintable(rec.texts().join(';')));
        QCOMPARE(fx.scalarBusiness("select bzmc from s_yprkhzb where djh='" + djh + "'").toString(), typed);
    }

    // A title click sorts the lines on screen; what is typed then goes into the line shown,
    // and the save keeps the buffer's order.
    void titleClickSortsTheLines()
    {
        DbFixture fx;
        fx.settings->setValue("str_savedy", "否");
        Msg::Recorder rec;
        Window win;
        TDBGrid *g = win.w.DBGrid1;
        const QString djh = win.w.Edit2->text();
        win.w.ComboBox4->setEditText("一班");
        win.setLine(0, "A", 2);
        win.setLine(1, "B", 5);
        QHeaderView *h = g->horizontalHeader();
        for (int i = 0; i < 2; ++i)   // 入库数量, then turned round: the largest first
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(4) + 10, 5));
        QCOMPARE(cell(g, 0, "spbh"), QString("B"));
        QCOMPARE(cell(g, 1, "spbh"), QString("A"));
        typeCell(g, 0, 8, "3");   // 工价 of the line shown first
        QCOMPARE(fx.scalarLocal("select gzje from s_yprkmxb where spbh='B'").toDouble(), 15.0);
        QCOMPARE(fx.scalarLocal("select gzje from s_yprkmxb where spbh='A'").toDouble(), 0.0);
        win.w.BitBtn6->click();
        QVERIFY2(rec.records().isEmpty(), qPrintable(rec.texts().join(';')));
        QCOMPARE(rows(fx, "select spbh,sl,gj,gzje from s_yprkmxb where djh='" + djh + "' order by iid"),
                 (QStringList{"A|2|0|0", "B|5|3|15"}));
    }

    // The preview of a loaded receipt whose lines are all blank refuses it as the save
    // does, and the window keeps its number, team, remark and lines.
    void emptyReceiptPreviewKeepsTheWindow()
    {
        DbFixture fx;
        storeReceipt("RK1", "2024-03-05", "一班", {{"A", 5}});
        bool previewed = false;
        TFormxzrk::previewHook = [&](TReport &) { previewed = true; };
        Msg::Recorder rec;
        TFormxzrk w;
        w.loadDocument("RK1");
        w.ComboBox4->setEditText("二班");
        w.Edit20->setText("改过");
        TDataSet *q = dbhouse->qrkbd;
        q->first();
        q->edit();
        q->setFieldValue("sl", QVariant());
        q->post();
        w.BitBtn5->click();
        QCOMPARE(rec.texts(), QStringList{"至少输入一条产品记录！"});
        QVERIFY(!previewed);
        QCOMPARE(w.Edit2->text(), QString("RK1"));
        QCOMPARE(w.ComboBox4->currentText(), QString("二班"));
        QCOMPARE(w.Edit20->text(), QString("改过"));
        QCOMPARE(dbhouse->qrkbd->recordCount(), 51);
    }

    // A receipt without lines is refused; a stored one stays as it was.
    void emptyReceiptIsRefused()
    {
        DbFixture fx;
        storeReceipt("RK1", "2024-03-05", "一班", {{"A", 5}});
        Msg::Recorder rec;
        TFormxzrk w;
        w.loadDocument("RK1");
        TDataSet *q = dbhouse->qrkbd;
        q->first();
        q->edit();
        // The line keeps its product code; the missing quantity alone makes it count as no record.
        q->setFieldValue("sl", QVariant());
        q->post();
        // Lines and header are read before the click and compared as one list afterwards, so a
        // change in either table shows.
        const QStringList before = rows(fx, "select djh,sl from s_yprkmxb") + rows(fx, "select djh,sl from s_yprkhzb");
        w.BitBtn6->click();
        QCOMPARE(rec.texts(), QStringList{"至少输入一条产品记录！"});
        QCOMPARE(rows(fx, "select djh,sl from s_yprkmxb") + rows(fx, "select djh,sl from s_yprkhzb"), before);
        QCOMPARE(rksl(fx, "A"), 5.0);
        QCOMPARE(w.Edit2->text(), QString("RK1"));   // the window stays as it is
        // The stored line plus 50 blank ones: the refused save did not reset the buffer.
        QCOMPARE(dbhouse->qrkbd->recordCount(), 51);
    }

    // Saving over 5 + 3 with 7 takes back exactly what was added, then adds the new line.
    void resaveMovesTheStock()
    {
        DbFixture fx;
        fx.settings->setValue("str_savedy", "否");
        // Both lines post to the same product, 5 + 3 = 8.
        storeReceipt("RK1", "2024-03-05", "一班", {{"A", 5}, {"A", 3}});
        QCOMPARE(rksl(fx, "A"), 8.0);
        Msg::Recorder rec;
        TFormxzrk w;
        w.loadDocument("RK1");
        // Two stored lines plus 50 blank ones.
        QCOMPARE(dbhouse->qrkbd->recordCount(), 52);
        QCOMPARE(w.ComboBox4->currentText(), QString("一班"));
        TDataSet *q = dbhouse->qrkbd;
        q->setCurrentRow(0);
        q->edit();
        q->setFieldValue("sl", 7);
        q->post();
        q->setCurrentRow(1);
        q->edit();
        // Without a quantity the second line drops out of the save, so one stored line remains.
        q->setFieldValue("sl", QVariant());
        q->post();
        w.BitBtn6->click();
        QCOMPARE(rec.texts(), QStringList{"修改成功！"});
        // Saving a change sets the result to 1 and gives a message, whereas saving a new receipt
        // shows none.
        QCOMPARE(w.result(), 1);
        // 8 - (5 + 3) + 7 = 7. Adding without taking back would give 15, and taking back the first
        // line alone would give 10.
        QCOMPARE(rksl(fx, "A"), 7.0);
        QCOMPARE(rows(fx, "select djh,sl from s_yprkmxb"), QStringList{"RK1|7"});
    }

    // A new receipt whose number another save took meanwhile gets a fresh number.
    void takenNumberGetsAFreshOne()
    {
        DbFixture fx;
        // The number is read but not reserved, so the save on the next line can take it, as a
        // second workstation would.
        const QString djh = NextWarehousingNo();
        storeReceipt(djh, "2024-03-05", "一班", {{"A", 5}});
        fillBuffer(djh, {{"B", 2}});
        // The flag true marks a new receipt. That is why the taken number leads to a fresh one and
        // not to a replacement of the stored receipt.
        const SaveOutcome out = save({djh, "2024-03-06", "二班", ""}, true, "李四");
        QVERIFY(out.renumbered);
        QCOMPARE(out.takenNo, djh);
        QVERIFY(out.djh != djh);
        // Both receipts exist under their own numbers; the fresh number sorts after the taken one.
        QCOMPARE(rows(fx, "select djh,bzmc from s_yprkhzb order by djh"), QStringList({djh + "|一班", out.djh + "|二班"}));
        // The first receipt's stock is untouched, and the second is posted once under its new
        // number.
        QCOMPARE(rksl(fx, "A"), 5.0);
        QCOMPARE(rksl(fx, "B"), 2.0);
    }

    void linesPerPageSetting_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("lines");
        QTest::newRow("default") << "6" << 6;
        QTest::newRow("ten") << "10" << 10;
        QTest::newRow("one") << "1" << 1;
        // Zero and negative values are raised to 1, so a page holds at least one line. Text that
        // is no number and an empty setting give the default 6.
        QTest::newRow("zero") << "0" << 1;
        QTest::newRow("negative") << "-3" << 1;
        QTest::newRow("not a number") << "六" << 6;
        QTest::newRow("fraction") << "6.5" << 6;
        QTest::newRow("empty") << "" << 6;
    }

    void linesPerPageSetting()
    {
        QFETCH(QString, setting);
        QFETCH(int, lines);
        QCOMPARE(linesPerPage(setting), lines);
    }

    // 7 lines with 6 a page: two pages, the whole total on both, ixh 1 to 7, "150.00".
    void sevenLinesPrintTwoPages()
    {
        DbFixture fx;
        fx.settings->setValue("ss_dyhs", "6");
        fx.settings->setValue("s_gsmc", "华信水泥制品厂");
        dbhouse->CurrentOperatorName = "张三";
        Msg::Recorder rec;
        Window win;
        win.w.ComboBox4->setEditText("一班");
        // One line of 300 and six of 10 make the total 360. The first alone has a rate, giving the
        // wage 300 x 0.5 = 150.
        for (int i = 0; i < 7; ++i)
            win.setLine(i, QString("Z%1").arg(i + 1), i == 0 ? 300 : 10, i == 0 ? 0.5 : 0);
        QCOMPARE(win.panel(1), QString("360"));
        int pages = 0;
        // Takes the report in place of the preview window and notes its page count.
        TFormxzrk::previewHook = [&](TReport &r) { pages = r.pageCount(); };
        win.w.BitBtn5->click();
        QVERIFY2(rec.records().isEmpty(), qPrintable(rec.texts().join(';')));
        QCOMPARE(pages, 2);
        const QString djh = win.w.Edit2->text();
        // The local print tables hold one header row per page, keyed by the number plus "_1" or
        // "_2". Both carry the total 360, not a page subtotal.
        QCOMPARE(rows(fx.local(), "select zdjh,ddsl,khmc from tb_khb order by zdjh"),
                 QStringList({djh + "_1|360|一班", djh + "_2|360|一班"}));
        QCOMPARE(rows(fx.local(), "select ixh,zdjh from tb_mxb where ixh in (1,6,7) order by ixh"),
                 QStringList({"1|" + djh + "_1", "6|" + djh + "_1", "7|" + djh + "_2"}));
        // Read as text, since the two decimals are part of what is printed.
        QCOMPARE(fx.scalarLocal("select ddje from tb_mxb where ixh=1").toString(), QString("150.00"));
        // The preview leaves the 7 lines in the buffer, and the total on screen stays the same.
        QCOMPARE(dbhouse->qrkbd->recordCount(), 7 + 15);   // 15 blank lines after the preview
        QCOMPARE(win.panel(1), QString("360"));
    }

    // The printed slip: team, number, lines with employee and wage; no code, position or rate.
    void printedSlip()
    {
        // The text of the PDF can be read back with this tool alone, so the test is skipped where
        // it is missing.
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        DbFixture fx;
        fx.settings->setValue("ss_dyhs", "6");
        Msg::Recorder rec;
        Window win;
        win.w.ComboBox4->setEditText("一班");
        for (int i = 0; i < 7; ++i) {
            win.setLine(i, QString("Z%1").arg(i + 1), 300, 0.5);
            TDataSet *q = dbhouse->qrkbd;
            q->setCurrentRow(i);
            q->edit();
            q->setFieldValue("ygxm", QString("工人%1").arg(i + 1));
            // Filled in so that the check for its absence means something: the position must not
            // appear on the slip.
            q->setFieldValue("gzgw", "成型岗");
            q->post();
        }
        const QString pdf = fx.dir.filePath("slip.pdf");
        // Replaces the print dialog, sends the output to a PDF file and returns true, as an
        // accepted dialog would.
        TReport::printDialogHook = [&](QPrinter *p) {
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(pdf);
            return true;
        };
        win.w.prt->click();
        QVERIFY2(rec.records().isEmpty(), qPrintable(rec.texts().join(';')));
        const QStringList pages = PdfText::pages(pdf);
        QCOMPARE(pages.size(), 2);
        const QString all = PdfText::dense(pages.join(' '));
        QVERIFY(all.contains("成品入库单"));
        QVERIFY(all.contains("一班"));
        QVERIFY(all.contains(win.w.Edit2->text()));
        QVERIFY(all.contains("砖Z7"));
        QVERIFY(all.contains("工人7"));
        QVERIFY(all.contains("150.00"));
        // Seven lines of 300 each.
        QVERIFY(all.contains("2100"));   // the whole quantity
        QVERIFY(!all.contains("成型岗"));
        QVERIFY(PdfText::dense(pages[1]).contains("第2页共2页"));
    }

    // A print that fails after the save is told; the save still ends as it does.
    void printFailureAfterSave()
    {
        DbFixture fx;
        // Makes the save go on to print.
        fx.settings->setValue("str_savedy", "是");
        Msg::Recorder rec;
        Window win;
        const QString djh = win.w.Edit2->text();
        win.w.ComboBox4->setEditText("一班");
        win.setLine(0, "A", 3);
        // The exception comes out of the print step, after the receipt has been written, and
        // stands for a printer that fails.
        TReport::printDialogHook = [&](QPrinter *) -> bool { throw DbError("printer gone"); };
        win.w.BitBtn6->click();
        // The failed print must not undo the stored receipt.
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yprkhzb where djh='" + djh + "'").toInt(), 1);
        QCOMPARE(rec.texts(), QStringList{"printer gone"});
        QVERIFY(win.w.Edit2->text() != djh);   // the reset followed
        QCOMPARE(dbhouse->qrkbd->recordCount(), 50);
    }

    // ---- the receipt list and the detail query

    void hiddenMenuItemsOpenTheWindows()
    {
        // Windows are looked up by menu item name and compared by class name as text, so a renamed
        // class shows up here.
        QCOMPARE(ChildWindows::find("N15")->className, QString("TFormrkgl"));
        QCOMPARE(ChildWindows::find("N20")->className, QString("TFormcprkmx"));
    }

    void listDeleteRoundsToCents()
    {
        DbFixture fx;
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        // Product A gets 0.125 + 2.5 from RK1 and 1 from RK2. The first quantity has three
        // decimals on purpose, to bring out the rounding in the delete.
        storeReceipt("RK1", today, "一班", {{"A", 0.125}, {"A", 2.5}});
        storeReceipt("RK2", today, "二班", {{"A", 1}});
        TFormrkgl list;
        list.show();
        QCOMPARE(column(dbhouse->qrkhzcx, "djh"), QStringList({"RK1", "RK2"}));
        QCOMPARE(list.sb1->panelText(1), QString("3.625"));
        // A part of the team name is enough for the filter.
        list.Edit4->setText("二");
        list.BitBtn1->click();
        QCOMPARE(column(dbhouse->qrkhzcx, "djh"), QStringList{"RK2"});
        list.Edit4->clear();
        list.BitBtn1->click();
        Msg::Recorder rec;
        // Answers the confirmation in advance; the delete then acts on the current row, RK1.
        rec.answer(true);
        list.spSkinButton1->click();
        QCOMPARE(rec.last(), QString("您确定要删除你选择的这条记录吗？"));
        QCOMPARE(column(dbhouse->qrkhzcx, "djh"), QStringList{"RK2"});
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yprkmxb where djh='RK1'").toInt(), 0);
        // The stock was 3.625 and loses 0.12 + 2.5, which leaves 1.005: the 1 of RK2 and 0.005
        // from the rounding. The tolerance allows for binary fractions.
        QVERIFY(qAbs(rksl(fx, "A") - (3.625 - 0.12 - 2.5)) < 1e-9);   // 0.125 comes off as 0.12
    }

    void listChangeLoadsStoredLinesAndBlankOnes()
    {
        DbFixture fx;
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        storeReceipt("RK1", today, "一班", {{"A", 1}, {"B", 2}, {"C", 3}});
        TFormrkgl list;
        list.show();
        int lines = 0;
        QStringList codes;
        QString team;
        // Installed before the click that opens the modal window. Values are copied out here and
        // checked after it has closed.
        onNextModal<TFormxzrk>([&](TFormxzrk *w) {
            lines = dbhouse->qrkbd->recordCount();
            // Four codes: the three stored lines and the first blank one, which shows that the
            // stored lines come first.
            codes = column(dbhouse->qrkbd, "spbh").mid(0, 4);
            team = w->ComboBox4->currentText();
            w->BitBtn9->click();
        });
        list.spSkinButton6->click();
        QCOMPARE(lines, 53);
        QCOMPARE(codes, QStringList({"A", "B", "C", ""}));
        QCOMPARE(team, QString("一班"));
    }

    // Both windows export their grid's visible columns and all rows; LibreOffice reads them.
    void exports()
    {
        DbFixture fx;
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        storeReceipt("RK1", today, "一班", {{"A", 5}, {"B", 2.5}});
        // An empty hook takes the calls that would otherwise reach the shell after an export.
        Shell::setHook([](const QString &) {});
        QString file;
        // The hook captures the variable by reference, so assigning a new path before each click
        // steers the next export.
        SetSaveDialogHook([&](const QString &, int, const QString &) { return SaveChoice{file, 1}; });
        Msg::Recorder rec;
        TFormrkgl list;
        list.show();
        file = fx.dir.filePath("receipts.xls");
        list.spSkinButton3->click();
        TFormcprkmx detail;
        detail.show();
        file = fx.dir.filePath("lines.xls");
        detail.BitBtn4->click();
        // Both hooks are removed before the first check, so a failing check cannot leave them
        // pointing at locals; cleanup() does not reset these two.
        SetSaveDialogHook({});
        Shell::setHook({});
        // The files are checked for content even where LibreOffice is missing; just the cell
        // checks are skipped then.
        QVERIFY(QFileInfo(fx.dir.filePath("receipts.xls")).size() > 0);
        QVERIFY(QFileInfo(fx.dir.filePath("lines.xls")).size() > 0);
        if (!OfficeTable::available())
            QSKIP("soffice is not installed");
        QString error;
        const auto headers = OfficeTable::read(fx.dir.filePath("receipts.xls"), "", false, &error);
        QVERIFY2(headers.size() == 2, qPrintable(error));
        // The prefix tells the cell type, "s:" for text and "n:" for numbers, so quantities must
        // arrive as numbers. One title row and one receipt with 5 + 2.5 = 7.5 make two rows.
        QCOMPARE(headers[0].mid(0, 3), QStringList({"s:入库单号", "s:班组", "s:数量"}));
        QCOMPARE(headers[1].mid(0, 3), QStringList({"s:RK1", "s:一班", "n:7.5"}));
        const auto lines = OfficeTable::read(fx.dir.filePath("lines.xls"), "", false, &error);
        QVERIFY2(lines.size() == 3, qPrintable(error));
        QCOMPARE(lines[0].size(), 9);
        QCOMPARE(lines[2].at(7), QString("n:2.5"));
    }

    void detailQueryFilters()
    {
        DbFixture fx;
        const QDate today = QDate::currentDate();
        // 40 days back lies outside the default period of 30, so RK1 is hidden until the start
        // date is cleared.
        storeReceipt("RK1", today.addDays(-40).toString("yyyy-MM-dd"), "一班", {{"A", 1}});
        storeReceipt("RK2", today.toString("yyyy-MM-dd"), "二班", {{"B", 2}, {"C", 3}});
        // fillBuffer gives its lines one common size, so a different one is written directly to
        // the table to make the size filter tell them apart.
        fx.execBusiness("update s_yprkmxb set xhgg='390x190' where spbh='C'");
        TFormcprkmx q;
        q.show();
        QCOMPARE(q.Edit2->text(), today.addDays(-30).toString("yyyy-MM-dd"));
        // The list has one row per line, not per receipt, so RK2 with its two lines appears twice.
        QCOMPARE(column(dbhouse->qrkmxcx, "djh"), QStringList({"RK2", "RK2"}));
        QCOMPARE(column(dbhouse->qrkmxcx, "bzmc"), QStringList({"二班", "二班"}));
        q.Edit4->setText("390");   // the size
        q.BitBtn1->click();
        QCOMPARE(column(dbhouse->qrkmxcx, "spbh"), QStringList{"C"});
        q.Edit4->clear();
        // An empty start date lifts the lower limit, which brings in RK1.
        q.Edit2->clear();
        q.BitBtn1->click();
        QCOMPARE(column(dbhouse->qrkmxcx, "djh"), QStringList({"RK1", "RK2", "RK2"}));
        // An end date of yesterday shuts out the two lines of today and leaves RK1.
        q.Edit3->setText(today.addDays(-1).toString("yyyy-MM-dd"));
        q.BitBtn1->click();
        QCOMPARE(column(dbhouse->qrkmxcx, "djh"), QStringList{"RK1"});
    }
};

// Creates the QApplication the widgets need and runs the slots. The moc file below is included
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstBricks)
#include "tst_bricks.moc"
