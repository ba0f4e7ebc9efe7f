// The sales-out window driven as an operator would: a new document, line entry and the
// totals, the Enter walk, the customer, driver and product picks, the refusals, saving a
// new and a loaded document, print after save, the preview, and the printed delivery note
// read back from its PDF.
#include "gridinput.h"
#include "modal.h"
#include "pdftext.h"
#include "testdb.h"
#include "testpaths.h"

#include "common/codes.h"
#include "data/Global.h"
#include "data/dbware.h"
#include "masterdata/picklists/picklist.h"
#include "platform/dataset.h"
#include "widgets/dbgrid.h"
#include "widgets/modalresult.h"
#include "widgets/msgbox.h"
#include "platform/numformat.h"
#include "widgets/report.h"
#include "widgets/reportdesigner.h"
#include "widgets/statusbar.h"
#include "sales/salesout.h"
#include "sales/xzckyhp.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QtTest>

using PdfText::dense;

namespace {

using TestDb::sourcePath;

double issued(DbFixture &fx, const QString &code)
{
    return fx.scalarBusiness("select sum(cksl) from s_yhpkcb where yhpbh='" + code + "'").toDouble();
}

// The window as the sales list leaves it for a new document, shown and active.
struct Window {
    TFormxzckyhp w;
    Window()
    {
        // The report path is set before any button that prints or previews is clicked;
        // missingTemplateNamesTheFile later overwrites it to reach the refusal.
        w.reportFile = sourcePath("report/sdg_yhpc.rmf");
        // The click lays out the blank document with its number, zero amounts and 50 empty lines,
        // which the tests then fill by row index.
        w.ini->click();
        w.show();
        // Keyboard focus is only given inside the active window, so without this the focus checks
        // and the buttons that appear on focus would fail. A test that has run a pick dialog calls
        // it again for the same reason.
        QApplication::setActiveWindow(&w);
    }
    // Puts in the four fields a customer pick would fill, so a test needs no row in s_khmcb.
    // setText works on read-only fields, which is why name, telephone and address can be written
    // here.
    void customer(const QString &code = "K0001", const QString &name = "宏达建材")
    {
        w.Edit21->setText(code);
        w.Edit3->setText(name);
        w.Edit19->setText("0510-1234");
        w.Edit22->setText("城南路8号");
    }
    // A product as the pick leaves it, then quantity and price typed.
    void line(int row, const QString &code, const QString &qty, const QString &price)
    {
        // The helper works on the shared dataset behind the grid, so the row number is a position
        // in the lines as they stand now. The row must exist already, which the 50 blank lines
        // provide.
        TDataSet *q = dbhouse->qckbdyhp;
        q->setCurrentRow(row);
        q->edit();
        q->setFieldValue("yhpmc", "产品" + code);
        q->setFieldValue("yhpgg", "G-" + code);
        q->setFieldValue("yhpbh", code);
        q->setFieldValue("dw", "块");
        // The product fields are posted before any typing, so that the cell entry below starts its
        // own edit on a line that is no longer being edited.
        q->post();
        // Column 4 is the quantity and column 5 the unit price. Quantity goes in first, and an
        // empty price argument leaves the price cell untouched.
        typeCell(w.DBGrid1, row, 4, qty);
        if (!price.isEmpty())
            typeCell(w.DBGrid1, row, 5, price);
    }
    // Lines written straight into the buffer (long documents), then shown.
    void bufferLines(int count, double sl, double dj)
    {
        // A second dataset on the same local database does the writing, so the grid's dataset
        // handles none of these rows and posts nothing.
        TDataSet q("b", &dbhouse->bdado);
        TTransaction tx(dbhouse->bdado);
        // The grid's dataset is closed before its table is emptied and refilled; it comes back
        // with the reopen at the end.
        dbhouse->qckbdyhp->close();
        q.setSql("delete from s_yhpckmxb");
        q.execSql();
        for (int i = 1; i <= count; ++i) {
            q.setSql("insert into s_yhpckmxb(djh,yhpmc,yhpgg,yhpbh,dw,sl,dj,je,bzsm) values('',:m,'240x115',:b,'块',:s,:d,:j,'')");
            q.setParam("m", QString("水泥砖%1").arg(i));
            q.setParam("b", QString("C%1").arg(i, 4, 10, QChar('0')));
            q.setParam("s", sl);
            q.setParam("d", dj);
            // No line is posted through the grid here, so nothing else would compute the amount;
            // it has to be written with the row.
            q.setParam("j", sl * dj);
            q.execSql();
        }
        tx.commit();
        // The reopen must follow the commit to show the new rows, and the totals must follow the
        // reopen because the window has not seen any of these lines being entered.
        w.buffer()->reopen();
        w.buffer()->refreshTotals();
    }
    // Panel 0 holds the caption of the total quantity and panel 1 its value, so tests on the total
    // read index 1.
    QString panel(int i) const { return w.sb1->panelText(i); }
    QStringList amounts() const
    {
        QStringList out;
        // Nine amounts, fees first, then sales amount, total, discount, amount due and amount
        // received. Both callers compare the list with nine zeros, so another field added here
        // needs the 9 changed in both.
        for (QLineEdit *e : {w.Edit27, w.Edit28, w.Edit37, w.Edit30, w.Edit31, w.Edit32, w.Edit33, w.Edit34, w.Edit36})
            out << e->text();
        return out;
    }
};

void storeDocument(DbFixture &fx, const QString &djh)
{
    fx.execBusiness("insert into s_yhpckhzb(djh,drq,lyr,sl,bzsm,khbh,khmc,lxdh,khdz,cphm,sjxm,sjdh,sjlxdz,sjyfje,khyfje,"
                    "dzsjxm,dzje,qtje,zxsje,hjje,yhje,ysje,ssje,jsfs,sjdjh,czy) values('" + djh + "','2026-12-18','',6,"
                    "'老单','K0001','宏达建材','0510-1234','城南路8号','苏B1','张师傅','139','河西','30','10','李吊',"
                    "20,5,22,57,7,50,40,'转账','SJ-9','张三')");
    // Quantities 4 and 2 make up the 6 in the header, and amounts 4 × 3 and 2 × 5 make up its
    // sales amount.
    fx.execBusiness("insert into s_yhpckmxb(djh,drq,yhpmc,yhpgg,yhpbh,dw,sl,bzsm,lyr,dj,je,khbh,khmc) values"
                    "('" + djh + "','2026-12-18','产品A','G-A','A','块',4,'','',3,12,'K0001','宏达建材'),"
                    "('" + djh + "','2026-12-18','产品B','G-B','B','块',2,'','',5,10,'K0001','宏达建材')");
    // The issued quantities equal those of the document's lines, so a save that replaces the
    // document has something exact to take back.
    fx.execBusiness("insert into s_yhpkcb(yhpbh,yhpmc,yhpgg,dw,rksl,cksl,kcsl) values('A','产品A','','块',100,4,0),"
                    "('B','产品B','','块',100,2,0)");
    // The receipt is tied to the document through qkdh and carries the 40 received. Its own number
    // zddh lets a test tell an updated receipt from a newly written one.
    fx.execBusiness("insert into dd_hkb(zddh,sgdh,qkdh,zy,hkje,djrq,khmc,lxdh,bz,czy,bzsm,khbh,skfs,xh) values"
                    "('CW2612180100001','','" + djh + "','销售收款',40,'2026-12-18','宏达建材','','应收款','张三','收货款','K0001','转账',1)");
}

} // namespace

// Every test makes its own DbFixture and declares it before the window, so the window is destroyed
// first, while the fixture still exists. The tests share the global dbhouse, and those that depend
// on the operator or on print after save set these themselves.
class TstSalesOutWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestDb::requireEngine(); }
    // Both hooks are static and hold lambdas that capture a test's locals by reference. QtTest
    // runs this after each test, even one that returned early on a failed check, so no later test
    // calls into a dead stack frame.
    void cleanup()
    {
        TReport::printDialogHook = {};
        TFormxzckyhp::previewHook = {};
    }

    void newDocumentStartsEmpty()
    {
        DbFixture fx;
        // The operator code becomes part of the document number, so it has to be set before the
        // window draws one.
        dbhouse->CurrentOperatorId = "01";
        // The third entry is of another kind, so a count of 2 in the combo box shows that the list
        // is filtered by bz.
        fx.execBusiness("insert into s_fzbz(bz,nr) values('结算方式','转账'),('结算方式','现金'),('付款','月结')");
        Window win;
        QCOMPARE(win.w.windowTitle(), QString("编辑产品销售出库管理"));
        // Nothing has been stored since the window drew its number, so asking again gives the same
        // one.
        QCOMPARE(win.w.Edit2->text(), NextSalesOutNo());
        // The number begins with CK, the date as yyMMdd and the operator code: CK26121801 for
        // operator 01 on 18 December 2026.
        QVERIFY(win.w.Edit2->text().startsWith("CK" + QDate::currentDate().toString("yyMMdd") + "01"));
        QCOMPARE(win.w.Edit1->text(), QDate::currentDate().toString("yyyy-MM-dd"));
        QCOMPARE(win.amounts(), QStringList(9, "0"));
        for (QLineEdit *e : {win.w.Edit21, win.w.Edit3, win.w.Edit19, win.w.Edit22, win.w.Edit23, win.w.Edit24,
                             win.w.Edit25, win.w.Edit26, win.w.Edit29, win.w.Edit35, win.w.Edit20, win.w.Edit17})
            QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
        QCOMPARE(win.panel(0), QString("总数量"));
        QCOMPARE(win.panel(1), QString("0"));
        QCOMPARE(dbhouse->qckbdyhp->recordCount(), 50);
        QCOMPARE(win.w.DBGrid1->model()->rowCount(), 50);
        QCOMPARE(win.w.cbfkfs->count(), 2);
        // 现金 was inserted after 转账, so finding it first shows the sorting and not the order of
        // entry.
        QCOMPARE(win.w.cbfkfs->itemText(0), QString("现金"));   // ordered by name
        QCOMPARE(win.w.cbfkfs->currentText(), QString());
        for (QLineEdit *e : {win.w.Edit2, win.w.Edit3, win.w.Edit19, win.w.Edit22, win.w.Edit31, win.w.Edit32, win.w.Edit34})
            QVERIFY2(e->isReadOnly(), qPrintable(e->objectName()));
        for (QLineEdit *e : {win.w.Edit27, win.w.Edit28, win.w.Edit37, win.w.Edit30, win.w.Edit33, win.w.Edit36})
            QVERIFY2(!e->isReadOnly(), qPrintable(e->objectName()));
        // The window itself is shown at this point, so a false here means the widget is hidden in
        // its own right.
        QVERIFY(!win.w.Edit17->isVisible());
        QVERIFY(!win.w.comje->isVisible());
        // The blank lines carry the number of the sales list's current row (none here).
        QCOMPARE(fx.scalarLocal("select count(*) from s_yhpckmxb where djh=''").toInt(), 50);
        // The pick buttons show while their field has the focus.
        for (auto [field, button] : {std::pair{win.w.Edit21, win.w.BitBtn10}, std::pair{win.w.Edit23, win.w.BitBtn3},
                                     std::pair{win.w.Edit29, win.w.BitBtn7}}) {
            QVERIFY(!button->isVisible());
            field->setFocus();
            QVERIFY(button->isVisible());
            // Edit20 only serves to take the focus away, as it has no pick button of its own.
            win.w.Edit20->setFocus();
            QVERIFY(!button->isVisible());
        }
    }

    // Amount = quantity × price on every post; 总数量 and 销售金额 follow, and 合计金额 and
    // 应收金额 with them; both follow the fees and the discount too.
    void linesAndTotals()
    {
        DbFixture fx;
        Window win;
        TDBGrid *g = win.w.DBGrid1;
        typeCell(g, 0, 4, "2");
        typeCell(g, 0, 5, "3.5");
        // 2 × 3.5 = 7. With no fees and no discount the sales amount, the total and the amount due
        // all show the same 7.
        QCOMPARE(cell(g, 0, "je"), QString("7"));
        QCOMPARE(win.w.Edit31->text(), QString("7"));
        QCOMPARE(win.panel(1), QString("2"));
        QCOMPARE(win.w.Edit32->text(), QString("7"));
        QCOMPARE(win.w.Edit34->text(), QString("7"));

        typeCell(g, 1, 4, "93");
        typeCell(g, 1, 5, "1");
        // The second line adds 93 × 1 to the 7 already there.
        QCOMPARE(win.w.Edit31->text(), QString("100"));
        // The keys land after the 0 the field starts with, so the text is "010"; it must be read
        // as the decimal number 10.
        QTest::keyClicks(win.w.Edit28, "10");   // 客户运费 "010"
        QCOMPARE(win.w.Edit32->text(), QString("110"));
        win.w.Edit30->setText("5");
        win.w.Edit37->setText("20");
        win.w.Edit33->setText("15");
        // 100 for the goods + 10 + 5 + 20 in fees = 135, and the discount of 15 leaves 120 due.
        QCOMPARE(win.w.Edit32->text(), QString("135"));
        QCOMPARE(win.w.Edit34->text(), QString("120"));
        win.w.Edit27->setText("60");   // 司机运费 is not billed
        win.w.Edit36->setText("50");   // 实收金额 does not change what is owed
        QCOMPARE(win.w.Edit32->text(), QString("135"));
        QCOMPARE(win.w.Edit34->text(), QString("120"));
        // Emptying 其他费用 puts "0" back; letters leave the total as it was.
        win.w.Edit30->clear();
        QCOMPARE(win.w.Edit30->text(), QString("0"));
        QCOMPARE(win.w.Edit32->text(), QString("130"));
        // Text that is no number changes neither figure: the total stays at 130 and the amount due
        // at 130 - 15 = 115.
        win.w.Edit30->setText("五元");
        QCOMPARE(win.w.Edit32->text(), QString("130"));
        QCOMPARE(win.w.Edit34->text(), QString("115"));
        win.w.Edit33->setText("x");
        QCOMPARE(win.w.Edit34->text(), QString("115"));
        // Clearing is treated differently from letters: it counts as a discount of 0, so the
        // amount due rises to the full 130.
        win.w.Edit33->clear();
        QCOMPARE(win.w.Edit33->text(), QString("0"));
        QCOMPARE(win.w.Edit34->text(), QString("130"));
        // comje: empty fees count 0.
        win.w.Edit30->setText("5");
        win.w.Edit31->clear();
        win.w.comje->click();
        QCOMPARE(win.w.Edit31->text(), QString("0"));
        // The sales amount counts as 0 after the clear, so only the fees remain: 10 + 20 + 5 = 35.
        QCOMPARE(win.w.Edit32->text(), QString("35"));
    }

    void enterWalk()
    {
        DbFixture fx;
        Window win;
        TDBGrid *g = win.w.DBGrid1;
        g->setFocus();
        g->setCurrentCell(3, 1);
        // Starting from column 1, each Enter moves one cell to the right until the price in column
        // 5.
        for (int col : {2, 3, 4, 5}) {
            QTest::keyClick(g, Qt::Key_Return);
            QCOMPARE(g->currentColumn(), col);
        }
        QTest::keyClick(g, Qt::Key_Return);   // from 销售单价 to the next line's 产品名称
        QCOMPARE(g->currentRecord(), 4);
        QCOMPARE(g->currentColumn(), 0);
        // Rows count from 0, so 49 is the last of the 50 lines. Enter there goes back to column 0
        // of the same line and must not append another, which the record count checks.
        g->setCurrentCell(49, 5);
        QTest::keyClick(g, Qt::Key_Return);   // the last line stays the last
        QCOMPARE(g->currentRecord(), 49);
        QCOMPARE(g->currentColumn(), 0);
        QCOMPARE(dbhouse->qckbdyhp->recordCount(), 50);
        // Columns 6 and 7 lie past the price and are outside the walk, so Enter leaves the cursor
        // where it is.
        for (int col : {6, 7}) {
            g->setCurrentCell(2, col);
            QTest::keyClick(g, Qt::Key_Return);
            QCOMPARE(g->currentColumn(), col);
        }
    }

    // 合计金额 and 应收金额 follow every change of 销售金额: a line posted, changed or deleted.
    void totalsFollowTheLines()
    {
        DbFixture fx;
        // The recorder stands in for the message boxes and answers the question before the
        // deletion; a real box would wait for an operator.
        Msg::Recorder rec;
        Window win;
        TDBGrid *g = win.w.DBGrid1;
        // Fee and discount are entered before there is a line, so every later change has to carry
        // them along: the total is the sales amount + 130 and the amount due is that - 30.
        win.w.Edit28->setText("130");   // 客户运费
        win.w.Edit33->setText("30");    // 优惠金额
        win.line(0, "A", "2", "4000");
        QCOMPARE(QStringList({win.w.Edit31->text(), win.w.Edit32->text(), win.w.Edit34->text()}),
                 QStringList({"8000", "8130", "8100"}));
        // 8000 + 560 = 8560, + 130 = 8690, - 30 = 8660.
        win.line(1, "B", "1", "560");
        QCOMPARE(QStringList({win.w.Edit31->text(), win.w.Edit32->text(), win.w.Edit34->text()}),
                 QStringList({"8560", "8690", "8660"}));
        // The line's old 560 must be replaced and not added to: 8000 + 430 = 8430.
        typeCell(g, 1, 5, "430");       // the price changed
        QCOMPARE(QStringList({win.w.Edit31->text(), win.w.Edit32->text(), win.w.Edit34->text()}),
                 QStringList({"8430", "8560", "8530"}));
        g->setCurrentCell(1, 0);
        QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier);   // asked, answered Yes
        QCOMPARE(QStringList({win.w.Edit31->text(), win.w.Edit32->text(), win.w.Edit34->text()}),
                 QStringList({"8000", "8130", "8100"}));
    }

    // Read-only fields that the program fills show the beginning of a long text.
    void longNamesShowTheirBeginning()
    {
        DbFixture fx;
        Window win;
        const QString name = "江苏省无锡市惠山区洛社镇宏达新型建筑材料有限责任公司第二分公司";
        win.customer("K0001", name);
        for (QLineEdit *e : {win.w.Edit3, win.w.Edit22}) {
            QVERIFY(e->isReadOnly());
            // setText leaves the cursor at the end, which would scroll a long text to its tail;
            // position 0 keeps its beginning in view.
            QCOMPARE(e->cursorPosition(), 0);
        }
        QCOMPARE(win.w.Edit3->text(), name);
        // Makes sure the name really overflows the field; if it fitted, the test would show
        // nothing about scrolling.
        QVERIFY(win.w.Edit3->fontMetrics().horizontalAdvance(name) > win.w.Edit3->width());   // longer than the field
    }

    // A title click sorts the lines on screen; what is typed then goes into the line shown,
    // and the save keeps the buffer's order.
    void titleClickSortsTheLines()
    {
        DbFixture fx;
        // Print after save is switched off, so that the save below ends without going through the
        // print dialog.
        fx.settings->setValue("str_savedy", "否");
        Window win;
        TDBGrid *g = win.w.DBGrid1;
        win.customer();
        win.line(0, "A", "2", "1");
        win.line(1, "B", "5", "1");
        QHeaderView *h = g->horizontalHeader();
        // The first click sorts ascending and the second descending, which brings quantity 5 above
        // quantity 2. The click lands 10 pixels inside the section of column 4.
        for (int i = 0; i < 2; ++i)   // 数量, then turned round: the largest first
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(4) + 10, 5));
        QCOMPARE(cell(g, 0, "yhpbh"), QString("B"));
        QCOMPARE(cell(g, 1, "yhpbh"), QString("A"));
        // Row 0 on screen is now B, although B is the second line of the buffer. 5 × 3 = 15 must
        // appear on B while A keeps 2 × 1 = 2.
        typeCell(g, 0, 5, "3");
        QCOMPARE(fx.scalarLocal("select je from s_yhpckmxb where yhpbh='B'").toDouble(), 15.0);
        QCOMPARE(fx.scalarLocal("select je from s_yhpckmxb where yhpbh='A'").toDouble(), 2.0);
        QCOMPARE(win.w.Edit31->text(), QString("17"));
        // The number is read before the save, because a successful save puts the next number in
        // the field.
        const QString djh = win.w.Edit2->text();
        Msg::Recorder rec;
        win.w.BitBtn6->click();
        // Ordered by iid, the stored rows show the order in which they were written: A before B,
        // whatever the screen shows.
        QCOMPARE(rows(fx, "select yhpbh,sl,dj,je from s_yhpckmxb where djh='" + djh + "' order by iid"),
                 (QStringList{"A|2|1|2", "B|5|3|15"}));
    }

    // ---- the picks
    void customerPick()
    {
        DbFixture fx;
        fx.execBusiness("insert into s_khmcb(khbh,khmc,lxdh,khdz) values('K0001','宏达建材','1','东路'),('K0002','利民建筑','2','西路')");
        Msg::Recorder rec;
        Window win;
        QStringList shown;
        // The handler is set up before the key press because the pick list is modal: the key press
        // does not return until the dialog has been closed.
        onNextModal<TPickList>([&](TPickList *p) {
            shown = column(p->dataSet(), "khbh");
            // Row 1 is the second entry of the list sorted by name, which is K0001.
            p->DBGrid1->setCurrentCell(1, 0);
            p->chooseClick();
        });
        win.w.Edit21->setFocus();
        QTest::keyClick(win.w.Edit21, Qt::Key_Return);   // an empty code lists every customer, by name
        // Sorting by name puts 利民建筑 before 宏达建材, the reverse of the code order, so the two orders
        // cannot be confused.
        QCOMPARE(shown, QStringList({"K0002", "K0001"}));
        QCOMPARE(QStringList({win.w.Edit21->text(), win.w.Edit3->text(), win.w.Edit19->text(), win.w.Edit22->text()}),
                 QStringList({"K0001", "宏达建材", "1", "东路"}));
        // The pick's dataset must be closed again once the choice has been copied.
        QVERIFY(!dbhouse->qdckh->active());

        QApplication::setActiveWindow(&win.w);
        win.w.Edit21->setText("无此客户");
        win.w.BitBtn10->click();
        QCOMPARE(rec.texts(), QStringList{"没有查询到您需要的记录！"});
        QCOMPARE(QApplication::focusWidget(), win.w.Edit21);
        // A search without a hit leaves the customer already chosen in place; only the code field
        // holds the text that was typed.
        QCOMPARE(win.w.Edit3->text(), QString("宏达建材"));
    }

    void driverPicks()
    {
        DbFixture fx;
        // Two of the names contain 张, but one belongs to a supplier. Only a filter on both the
        // name and the kind in lx gives the single driver expected below.
        fx.execBusiness("insert into w_gysmcb(gysbh,gysmc,lxdh,addr,lx) values('苏B12345','张运输','139','河西','运输司机'),"
                        "('S0001','李吊装','137','河东','吊车司机'),('G0001','张记供货','1','','供货商')");
        Msg::Recorder rec;
        Window win;
        QStringList shown;
        onNextModal<TPickList>([&](TPickList *p) {
            shown = column(p->dataSet(), "gysmc");
            p->chooseClick();
        });
        win.w.Edit23->setText("张");   // the plate field's text is looked for in the names
        win.w.BitBtn3->click();
        QCOMPARE(shown, QStringList{"张运输"});
        QCOMPARE(QStringList({win.w.Edit23->text(), win.w.Edit24->text(), win.w.Edit25->text(), win.w.Edit26->text()}),
                 QStringList({"苏B12345", "张运输", "139", "河西"}));
        QCOMPARE(dbhouse->PickListKind, QString("运输司机"));

        QApplication::setActiveWindow(&win.w);
        onNextModal<TPickList>([&](TPickList *p) {
            shown = column(p->dataSet(), "gysmc");
            p->chooseClick();
        });
        // Edit29 is still empty, so the name does not narrow the list and only the kind 吊车司机 does.
        win.w.BitBtn7->click();
        QCOMPARE(shown, QStringList{"李吊装"});
        QCOMPARE(win.w.Edit29->text(), QString("李吊装"));
        QCOMPARE(win.w.Edit24->text(), QString("张运输"));   // the crane pick copies the name only

        QApplication::setActiveWindow(&win.w);
        // This is the text the first pick itself left in the field, so clicking the button again
        // straight after a pick finds nothing and keeps the driver.
        win.w.Edit23->setText("苏B12345");   // a plate is part of no driver's name
        win.w.BitBtn3->click();
        QCOMPARE(rec.texts(), QStringList{"没有查询到您需要的记录！"});
        QCOMPARE(win.w.Edit24->text(), QString("张运输"));
    }

    // ---- saving
    void saveNewDocument()
    {
        DbFixture fx;
        fx.settings->setValue("str_savedy", "否");
        dbhouse->CurrentOperatorName = "张三";
        dbhouse->CurrentOperatorId = "01";
        // The window knows the crane driver by name only. This row gives the save the code S0001,
        // under which the crane fee is booked further down.
        fx.execBusiness("insert into w_gysmcb(gysbh,gysmc,lx) values('S0001','李吊','吊车司机')");
        Msg::Recorder rec;
        Window win;
        const QString djh = win.w.Edit2->text();
        win.customer();
        win.line(0, "A", "3", "10");
        win.line(1, "B", "0", "9");   // quantity 0: a blank line
        win.w.Edit23->setText("苏B1");
        win.w.Edit24->setText("张师傅");
        win.w.Edit25->setText("139");
        win.w.Edit27->setText("60");
        win.w.Edit29->setText("李吊");
        win.w.Edit37->setText("20");
        win.w.Edit33->setText("");   // an empty discount is saved as 0
        win.w.Edit36->setText("40");
        win.w.cbfkfs->setEditText("现金");
        win.w.Edit35->setText("SJ-1");
        win.w.Edit1->setText("2026-12-20 9:05");   // a time of day may follow the date
        win.w.BitBtn6->click();
        // A new document is saved without any message; a recorded one would be a refusal or an
        // error.
        QVERIFY2(rec.records().isEmpty(), qPrintable(rec.texts().join(';')));
        QCOMPARE(rows(fx, "select substr(cast(drq as text),1,16) from s_yhpckhzb"), QStringList{"2026-12-20 09:05"});
        // 3 × 10 = 30 plus the crane fee of 20 gives 50, less no discount. The driver's 60 is not
        // part of the customer's total.
        QCOMPARE(rows(fx, "select djh,sl,zxsje,dzje,hjje,yhje,ysje,ssje,jsfs,sjdjh,sjdh,czy from s_yhpckhzb"),
                 QStringList{djh + "|3|30|20|50|0|50|40|现金|SJ-1|139|张三"});
        QCOMPARE(rows(fx, "select yhpbh,sl,je from s_yhpckmxb"), QStringList{"A|3|30"});
        QCOMPARE(issued(fx, "A"), 3.0);
        // One row for each person paid: the driver's 60 under the plate number and the crane
        // driver's 20 under his code.
        QCOMPARE(rows(fx, "select cphm,lx,ysje from s_sjgzb order by iid"), QStringList({"苏B1|运输司机|60", "S0001|吊车司机|20"}));
        QCOMPARE(rows(fx, "select qkdh,hkje,skfs from dd_hkb"), QStringList{djh + "|40|现金"});
        // The window holds the next new document.
        QVERIFY(win.w.isVisible());
        QCOMPARE(win.w.Edit2->text(), NextSalesOutNo());
        // The stored number is now taken, so the next one has to differ, or a second save would
        // run into the first document.
        QVERIFY(win.w.Edit2->text() != djh);
        QCOMPARE(dbhouse->qckbdyhp->recordCount(), 50);
        QCOMPARE(win.panel(1), QString("0"));
        QCOMPARE(win.amounts(), QStringList(9, "0"));
        QVERIFY(win.w.Edit21->text().isEmpty() && win.w.Edit23->text().isEmpty());
    }

    // A stored document loaded for change shows its header and lines; saving it replaces it,
    // says "修改成功！" and closes the window.
    void saveLoadedDocument()
    {
        DbFixture fx;
        fx.settings->setValue("str_savedy", "否");
        const QString djh = "CK261218010003";
        storeDocument(fx, djh);
        Msg::Recorder rec;
        TFormxzckyhp w;
        // loadDocument takes the place of the click on ini here; the number in the window is the
        // stored one and no new one is drawn.
        w.loadDocument(djh);
        w.show();
        QApplication::setActiveWindow(&w);
        QCOMPARE(QStringList({w.Edit1->text(), w.Edit2->text(), w.Edit21->text(), w.Edit3->text(), w.Edit23->text(),
                              w.Edit24->text(), w.Edit25->text(), w.Edit26->text(), w.Edit29->text(), w.Edit35->text(),
                              w.Edit20->text(), w.cbfkfs->currentText()}),
                 QStringList({"2026-12-18", djh, "K0001", "宏达建材", "苏B1", "张师傅", "139", "河西", "李吊", "SJ-9",
                              "老单", "转账"}));
        QCOMPARE(QStringList({w.Edit27->text(), w.Edit28->text(), w.Edit37->text(), w.Edit30->text(), w.Edit31->text(),
                              w.Edit32->text(), w.Edit33->text(), w.Edit34->text(), w.Edit36->text()}),
                 QStringList({"30", "10", "20", "5", "22", "57", "7", "50", "40"}));
        QCOMPARE(w.sb1->panelText(1), QString("6"));
        // The two stored lines are followed by 50 blank ones for further entry, and all 52 carry
        // the document's number in the buffer.
        QCOMPARE(dbhouse->qckbdyhp->recordCount(), 2 + 50);
        QCOMPARE(fx.scalarLocal("select count(*) from s_yhpckmxb where djh='" + djh + "'").toInt(), 52);
        QVERIFY(!w.holdsNewDocument());

        // A becomes 5 × 3 = 15 and the goods 15 + 10 = 25. With the fees of 35 the total is 60,
        // and the discount of 7 leaves 53 due.
        typeCell(w.DBGrid1, 0, 4, "5");   // A: 4 → 5
        w.Edit36->setText("45");
        w.BitBtn6->click();
        QCOMPARE(rec.texts(), QStringList{"修改成功！"});
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(mrOk));
        // 5 and not 4 + 5 = 9: the quantities of the old version are taken back before the new
        // ones are issued. B, which did not change, stays at 2 for the same reason.
        QCOMPARE(issued(fx, "A"), 5.0);
        QCOMPARE(issued(fx, "B"), 2.0);
        QCOMPARE(rows(fx, "select sl,zxsje,hjje,ysje,ssje from s_yhpckhzb"), QStringList{"7|25|60|53|45"});
        // The receipt keeps its number and takes the new amount; a second row for the same
        // document would count the payment twice.
        QCOMPARE(rows(fx, "select zddh,hkje from dd_hkb"), QStringList{"CW2612180100001|45"});
    }

    // "重填出库单" in a loaded document starts a new one: its save leaves the old one alone.
    void refillInALoadedWindowStartsANewDocument()
    {
        DbFixture fx;
        fx.settings->setValue("str_savedy", "否");
        dbhouse->CurrentOperatorId = "01";
        const QString djh = "CK261218010003";
        storeDocument(fx, djh);
        Msg::Recorder rec;
        TFormxzckyhp w;
        w.loadDocument(djh);
        w.BitBtn4->click();
        // This flag decides between adding and replacing at the save, so the refill has to switch
        // it along with the number.
        QVERIFY(w.holdsNewDocument());
        QCOMPARE(w.Edit2->text(), NextSalesOutNo());
        QCOMPARE(dbhouse->qckbdyhp->recordCount(), 50);
        w.Edit21->setText("K0002");
        w.Edit3->setText("新客户");
        // No product was entered, so this also shows that a document with nothing but blank lines
        // can be saved.
        w.BitBtn6->click();
        QVERIFY2(rec.records().isEmpty(), qPrintable(rec.texts().join(';')));
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yhpckhzb").toInt(), 2);
        // The old header still has its quantity and its customer, so the save went under the new
        // number.
        QCOMPARE(rows(fx, "select sl,khmc from s_yhpckhzb where djh='" + djh + "'"), QStringList{"6|宏达建材"});
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no customer name") << "Edit3" << "" << "客户姓名不能为空！" << "Edit3";
        QTest::newRow("no customer code") << "Edit21" << "" << "客户编号不能为空！" << "Edit21";
        QTest::newRow("discount not a number") << "Edit33" << "十五" << "优惠金额“十五”不是有效的数字！" << "Edit33";
        QTest::newRow("amount received inf") << "Edit36" << "inf" << "实收金额“inf”不是有效的数字！" << "Edit36";
        // 1e13 has 14 digits before the decimal point, two more than the 12 allowed. It is a valid
        // number, hence a message different from the one above.
        QTest::newRow("crane fee too large") << "Edit37" << "1e13" << "吊装费用“1e13”太大，整数部分最多12位！" << "Edit37";
    }
    void refusals()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        DbFixture fx;
        Msg::Recorder rec;
        Window win;
        win.customer();
        win.line(0, "A", "1", "1");
        // The field is looked up by its object name, so the names in the data rows must match
        // those of the widgets. The text goes in last, over an otherwise complete document, so
        // that nothing else can cause the refusal.
        win.w.findChild<QLineEdit *>(field)->setText(text);
        // Save and preview must refuse with the same message; the recorder is cleared in between
        // so that each button is judged alone.
        for (QPushButton *b : {win.w.BitBtn6, win.w.BitBtn5}) {
            rec.clear();
            b->click();
            QCOMPARE(rec.texts(), QStringList{message});
            if (!focus.isEmpty())
                QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        }
        // A refusal comes before anything is written: no header, no stock row and no header in the
        // print buffer.
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yhpckhzb").toInt(), 0);
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yhpkcb").toInt(), 0);
        QCOMPARE(fx.scalarLocal("select count(*) from tb_khb").toInt(), 0);
        QCOMPARE(dbhouse->qckbdyhp->recordCount(), 50);   // the lines untouched
    }

    // A line that does not post stops the save and the preview with its error; what was
    // typed stays in the line and nothing is stored or printed.
    void lineThatDoesNotPostStopsTheSave()
    {
        DbFixture fx;
        Msg::Recorder rec;
        Window win;
        win.customer();
        win.line(0, "A", "2", "1");
        TDataSet *q = dbhouse->qckbdyhp;
        q->setCurrentRow(1);
        // The line is left in edit state without a post, as when the operator clicks a button
        // while still typing. The button then has to post it, and that is where it fails.
        q->edit();
        q->setFieldValue("yhpbh", "B");
        q->setFieldValue("sl", "3件");   // what the line's amount cannot be computed from
        bool previewed = false;
        TFormxzckyhp::previewHook = [&](TReport &) { previewed = true; };
        for (QPushButton *b : {win.w.BitBtn6, win.w.BitBtn5}) {
            rec.clear();
            b->click();
            QCOMPARE(rec.records().size(), 1);
            QCOMPARE(rec.records().first().kind, Msg::Kind::Error);
            // The dataset stays in edit state with the typed text, so the operator can correct it.
            // The second button therefore meets the same failing line.
            QCOMPARE(q->state(), TDataSet::Edit);
            QCOMPARE(q->fieldByName("sl").asString(), QString("3件"));
        }
        QVERIFY(!previewed);
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yhpckhzb").toInt(), 0);
        QCOMPARE(fx.scalarLocal("select count(*) from tb_mxb").toInt(), 0);
        // The blank lines are still there, so the stop came before any line was dropped from the
        // buffer.
        QCOMPARE(fx.scalarLocal("select count(*) from s_yhpckmxb").toInt(), 50);
    }

    // ---- printing
    // With print after save the document is printed, with the number it was saved under
    // and the lines just stored, before the window draws the next number.
    void printAfterSave()
    {
        DbFixture fx;
        fx.settings->setValue("str_savedy", "是");
        Msg::Recorder rec;
        Window win;
        const QString djh = win.w.Edit2->text();
        win.customer();
        win.line(0, "A", "2", "3");
        win.line(1, "B", "0", "3");
        QString printedNo, shownNo;
        // Start values that cannot pass: if the hook were never called, the checks on the count,
        // the numbers and stored would fail.
        int lines = -1;
        bool stored = false;
        // The hook runs in the middle of the save, the one moment when the state between storing
        // and reset can be seen. Returning false declines the print, which must not produce a
        // message either.
        TReport::printDialogHook = [&](QPrinter *) {
            printedNo = fx.scalarLocal("select ddbh from tb_khb").toString();
            lines = fx.scalarLocal("select count(*) from tb_mxb").toInt();
            shownNo = win.w.Edit2->text();
            stored = fx.scalarBusiness("select count(*) from s_yhpckhzb where djh='" + djh + "'").toInt() == 1;
            return false;
        };
        win.w.BitBtn6->click();
        QVERIFY2(rec.records().isEmpty(), qPrintable(rec.texts().join(';')));
        QVERIFY(stored);
        QCOMPARE(printedNo, djh);
        QCOMPARE(shownNo, djh);
        // Only A is printed, as B has quantity 0.
        QCOMPARE(lines, 1);
        QVERIFY(win.w.Edit2->text() != djh);   // reset only afterwards
    }

    // A print that fails after the document was stored is told; the save still ends with
    // its message and reset.
    void printFailureAfterSaveIsTold_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::newRow("new document") << false;
        QTest::newRow("loaded document") << true;
    }
    void printFailureAfterSaveIsTold()
    {
        QFETCH(bool, loaded);
        DbFixture fx;
        fx.settings->setValue("str_savedy", "是");
        dbhouse->CurrentOperatorId = "01";
        const QString stored = "CK261218010003";
        if (loaded)
            storeDocument(fx, stored);
        Msg::Recorder rec;
        Window win;
        if (loaded)
            win.w.loadDocument(stored);
        // Read after loading, so it is the stored number in one case and the newly drawn one in
        // the other.
        const QString djh = win.w.Edit2->text();
        win.customer();
        win.line(0, "A", "2", "3");
        // The table is dropped only after the line has been entered, so the save itself succeeds
        // and the failure comes when the print buffer is filled.
        fx.execLocal("drop table tb_mxb");   // the print buffers cannot be written
        win.w.BitBtn6->click();
        // Both cases report the print error. The loaded document adds its message of success after
        // it, while a new one saves without a message.
        QCOMPARE(rec.records().size(), loaded ? 2 : 1);
        QVERIFY2(rec.records().first().text.contains("tb_mxb"), qPrintable(rec.texts().join(';')));
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yhpckhzb where djh='" + djh + "'").toInt(), 1);
        if (loaded) {
            QCOMPARE(rec.last(), QString("修改成功！"));
            QVERIFY(!win.w.isVisible());
        } else {
            QVERIFY(win.w.isVisible());
            // The failed print must not hold up the reset: with the old number still in the
            // window, the operator might save the same document again.
            QCOMPARE(win.w.Edit2->text(), NextSalesOutNo());
            QCOMPARE(dbhouse->qckbdyhp->recordCount(), 50);
        }
    }

    void previewDropsBlankLinesAndAddsFifteen()
    {
        DbFixture fx;
        Msg::Recorder rec;
        Window win;
        win.customer();
        win.line(0, "A", "2.5", "3.456");
        // Rows 1 and 2 stay blank between the two products, so the preview has to drop blank lines
        // from the middle as well as from the end.
        win.line(3, "B", "1", "1");
        int pages = -1;
        TFormxzckyhp::previewHook = [&](TReport &r) { pages = r.pageCount(); };
        // The second round starts from the 17 lines the first one left and must give 17 again; if
        // the blank lines were not dropped first, another 15 would be added each time.
        for (int round = 0; round < 2; ++round) {
            win.w.BitBtn5->click();
            QVERIFY2(rec.records().isEmpty(), qPrintable(rec.texts().join(';')));
            QCOMPARE(pages, 1);
            QCOMPARE(dbhouse->qckbdyhp->recordCount(), 2 + 15);
            QCOMPARE(win.panel(1), QString("3.5"));
        }
        // The price 3.456 goes into the print buffer rounded to two decimals, whereas the quantity
        // 2.5 is not padded with zeros.
        QCOMPARE(fx.scalarLocal("select dj from tb_mxb where ixh=1").toString(), QString("3.46"));
        QCOMPARE(fx.scalarLocal("select ddsl from tb_mxb where ixh=1").toString(), QString("2.5"));
        QCOMPARE(fx.scalarLocal("select ddsl from tb_khb").toString(), QString("3.5"));
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yhpckhzb").toInt(), 0);   // printing stores nothing
    }

    void missingTemplateNamesTheFile()
    {
        DbFixture fx;
        Msg::Recorder rec;
        Window win;
        // The path points into the fixture's own directory, where no template has been placed.
        win.w.reportFile = fx.dir.filePath("report/sdg_yhpc.rmf");
        win.customer();
        win.line(0, "A", "1", "1");
        bool shown = false;
        TFormxzckyhp::previewHook = [&](TReport &) { shown = true; };
        win.w.BitBtn5->click();
        QVERIFY(!shown);
        QCOMPARE(rec.texts(), QStringList{"报表模板文件不存在：" + QDir::toNativeSeparators(win.w.reportFile)});
    }

    // The delivery note a customer signs, read back from its PDF.
    void printedNote()
    {
        // The test is skipped and not failed where the tool is absent, since the text can only be
        // read back with it.
        if (!PdfText::available())
            QSKIP("pdftotext (poppler-utils) is not installed");
        DbFixture fx;
        fx.settings->setValue("s_gsmc", "华信水泥制品厂");
        fx.settings->setValue("s_gsdh", "0571-8888666");
        fx.settings->setValue("s_gsdz", "工业园区3号");
        dbhouse->CurrentOperatorName = "张三";
        Msg::Recorder rec;
        Window win;
        win.customer();
        win.line(0, "A", "10", "12.5");
        // 2.5 × 3.456 = 8.64. The printed price is rounded to 3.46, but the amount comes from the
        // full price: 2.5 × 3.46 would give 8.65.
        win.line(1, "B", "2.5", "3.456");
        win.w.Edit23->setText("苏B12345");
        win.w.Edit24->setText("王师傅");
        win.w.Edit25->setText("13900001111");
        win.w.Edit27->setText("60");
        win.w.Edit28->setText("10");
        win.w.Edit29->setText("李吊");
        win.w.Edit37->setText("20");
        win.w.Edit30->setText("5");
        // With 125 + 8.64 = 133.64 for the goods and 35 in fees the total is 168.64, so this
        // discount leaves a round 165.00.
        win.w.Edit33->setText("3.64");
        win.w.Edit36->setText("100");
        win.w.Edit35->setText("SJ-77");
        const QString pdf = fx.dir.filePath("note.pdf");
        // The preview hook exports the report to a file, so the test reads the same report the
        // operator would see.
        TFormxzckyhp::previewHook = [&](TReport &r) { r.exportPdf(pdf); };
        win.w.BitBtn5->click();
        QVERIFY2(rec.records().isEmpty(), qPrintable(rec.texts().join(';')));
        const QStringList pages = PdfText::pages(pdf);
        QCOMPARE(pages.size(), 1);
        const QString t = dense(pages[0]);
        for (const QString &s : {QString("华信水泥制品厂"), QString("地址：工业园区3号"), QString("电话：0571-8888666"),
                                 QString("产品销售出库单"), "No." + win.w.Edit2->text(),
                                 "日期：" + QDate::currentDate().toString("yyyy-MM-dd"), QString("客户名称：宏达建材"),
                                 QString("客户编号：K0001"), QString("联系电话：0510-1234"), QString("送货地址：城南路8号"),
                                 QString("车牌号码：苏B12345"), QString("送货司机：王师傅"), QString("司机电话：13900001111"),
                                 QString("收据编号：SJ-77"), QString("1产品AG-A块1012.50125.00"),
                                 QString("2产品BG-B块2.53.468.64"), QString("合计12.5133.64"), QString("客户运费10.00"),
                                 QString("吊装费用20.00"), QString("其他费用5.00"), QString("合计金额168.64"),
                                 QString("优惠金额3.64"), QString("应收金额165.00"), QString("实收金额100.00"),
                                 QString("总数量12.5"), QString("吊车司机：李吊"), QString("司机运费：60.00"),
                                 QString("制单：张三"), QString("送货人签字："), QString("客户签收："), QString("第1页共1页")})
            QVERIFY2(t.contains(s), qPrintable(s + " not in " + t));
        QVERIFY(!t.contains("金额大写"));   // the amount in capitals is left empty
    }

    // Three page keys: every key starts its own pages with the header, in page order.
    void printedThreePageNote()
    {
        if (!PdfText::available())
            QSKIP("pdftotext (poppler-utils) is not installed");
        DbFixture fx;
        fx.settings->setValue("s_gsmc", "华信水泥制品厂");
        Msg::Recorder rec;
        Window win;
        win.customer();
        // 245 lines belong to one key, so 493 lines fill two keys and leave 3 for a third. At
        // quantity 1 each, the total quantity equals the number of lines.
        win.bufferLines(2 * 245 + 3, 1, 2);
        QCOMPARE(win.panel(1), QString("493"));
        const QString pdf = fx.dir.filePath("note.pdf");
        // The hook turns the printer to a PDF file and returns true, so printing goes ahead as if
        // the operator had confirmed the dialog.
        TReport::printDialogHook = [&](QPrinter *p) {
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(pdf);
            return true;
        };
        win.w.prt->click();
        QVERIFY2(rec.records().isEmpty(), qPrintable(rec.texts().join(';')));
        // Each key is the document number with a running suffix that starts at 1.
        const QStringList keys = {win.w.Edit2->text() + "_1", win.w.Edit2->text() + "_2", win.w.Edit2->text() + "_3"};
        const QStringList pages = PdfText::pages(pdf);
        // Each key takes at least one page; how many more depends on how many lines fit, so no
        // exact count is fixed.
        QVERIFY(pages.size() >= 3);
        // Where each line stands: page by page, the lines run 1 … 493 without a gap.
        auto line = [](int i) { return QString::number(i) + "水泥砖" + QString::number(i) + "240x115"; };
        // The next line not yet seen; it carries over from page to page, so a missing or misplaced
        // line stops it for good.
        int expected = 1;
        int keyStarts = 0;
        for (int p = 0; p < pages.size(); ++p) {
            const QString t = dense(pages[p]);
            QVERIFY2(t.contains("华信水泥制品厂") && t.contains("客户名称：宏达建材"), qPrintable(QString::number(p + 1)));
            QVERIFY(t.contains(QString("第%1页共%2页").arg(p + 1).arg(pages.size())));
            if (t.contains(line(expected)) && (expected - 1) % 245 == 0)
                ++keyStarts;
            while (expected <= 493 && t.contains(line(expected)))
                ++expected;
            if (t.contains("合计金额"))
                QVERIFY2((expected - 1) % 245 == 0 || expected - 1 == 493, qPrintable(QString::number(expected)));
        }
        // One past the last line, so all 493 were found, in order.
        QCOMPARE(expected, 494);
        QCOMPARE(keyStarts, 3);
        QCOMPARE(dense(pages.join(' ')).count("合计金额"), 3);   // one closing block per key
        TDataSet q("k", &dbhouse->bdado);
        q.setSql("select zdjh from tb_khb order by iid");
        q.open();
        // Read in the order written, the print buffer holds exactly one header for each key.
        QCOMPARE(column(&q, "zdjh"), keys);
    }
};

// The macro supplies main with the application object the widgets need. The moc file is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TstSalesOutWindow)
#include "tst_salesout_window.moc"
