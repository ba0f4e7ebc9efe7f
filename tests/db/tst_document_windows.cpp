// What the document window base does for every kind of document, run once per kind: the
// report design opens the kind's template; a new document whose number another workstation
// took meanwhile keeps the other document and is stored under a fresh number, told; Enter in
// 产品名称 picks a product into the line; save and preview refuse a document without a
// date or with one that is not a date.
#include "documentwindowkinds.h"
#include "gridinput.h"
#include "modal.h"
#include "testdb.h"

#include "common/codes.h"
#include "common/docwindow.h"
#include "data/Global.h"
#include "data/dbware.h"
#include "masterdata/picklists/picklist.h"
#include "widgets/dbgrid.h"
#include "widgets/msgbox.h"
#include "widgets/report.h"
#include "widgets/reportdesigner.h"
#include "production/bricks/xzrk.h"
#include "production/orders/xzrkyhp.h"
#include "sales/xzckyhp.h"

#include <QtTest>

using namespace TestDb;

class TstDocumentWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestDb::requireEngine(); }
    void cleanup() { TDocumentWindow::previewHook = {}; }

    // Save and preview refuse a document without a date, or with one that is not a date:
    // nothing is stored or printed, the lines stay, the focus goes to the date.
    void dateRefusals_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        for (int i = 0; i < documentWindowKinds().size(); ++i) {
            const QString name = documentWindowKinds()[i].name;
            QTest::newRow(qPrintable(name + ": no date")) << i << "" << "日期不能为空！" << "";
            QTest::newRow(qPrintable(name + ": not a date")) << i << "2026-02-30" << "日期格式不正确，请按“年-月-日”输入！" << "Edit1";
        }
    }
    void dateRefusals()
    {
        QFETCH(int, kind);
        QFETCH(QString, date);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        DbFixture fx;
        Msg::Recorder rec;
        DocumentWindow win(documentWindowKinds()[kind]);
        const DocumentWindowKind &k = win.kind;
        bool previewed = false;
        TDocumentWindow::previewHook = [&](TReport &) { previewed = true; };
        win.fillHeader();
        win.line(0, "A", 1);
        win.field<QLineEdit>("Edit1")->setText(date);
        for (QPushButton *b : {win.w->BitBtn6, win.w->BitBtn5}) {
            rec.clear();
            b->click();
            QCOMPARE(rec.texts(), QStringList{message});
            if (!focus.isEmpty())
                QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        }
        QVERIFY(!previewed);
        QCOMPARE(fx.scalarBusiness("select count(*) from " + k.headerTable).toInt(), 0);
        QCOMPARE(fx.scalarBusiness("select count(*) from " + k.stockTable).toInt(), 0);
        QCOMPARE(fx.scalarLocal("select count(*) from tb_khb").toInt(), 0);
        QCOMPARE(k.lines()->recordCount(), 50);   // the lines untouched
    }

    // "报表设计" opens the designer on the kind's template.
    void designOpensTheTemplate_data() { addDocumentWindowKinds(); }
    void designOpensTheTemplate()
    {
        QFETCH(int, kind);
        DbFixture fx;
        DocumentWindow win(documentWindowKinds()[kind]);
        QString file;
        onNextModal<TReportDesigner>([&](TReportDesigner *d) {
            file = d->fileName();
            d->reject();
        });
        win.w->BitBtn8->click();
        QCOMPARE(file, sourcePath(win.kind.templateFile));
    }

    // A new document whose number another workstation took meanwhile is stored under a
    // fresh number, and the operator is told; the other workstation's document stays.
    void takenNumberThroughWindow_data() { addDocumentWindowKinds(); }
    void takenNumberThroughWindow()
    {
        QFETCH(int, kind);
        DbFixture fx;
        fx.settings->setValue("str_savedy", "否");
        dbhouse->CurrentOperatorId = "01";
        Msg::Recorder rec;
        DocumentWindow win(documentWindowKinds()[kind]);
        const DocumentWindowKind &k = win.kind;
        const QString taken = win.number();
        win.fillHeader();
        win.line(0, "A", 3);
        fx.execBusiness(k.otherInsert.arg(taken));
        win.w->BitBtn6->click();
        const QString fresh = fx.scalarBusiness(QString("select djh from %1 where %2='%3'").arg(k.headerTable, k.partyColumn, k.ownParty))
                                  .toString();
        QVERIFY(fresh != taken && !fresh.isEmpty());
        QCOMPARE(rec.texts(), QStringList{k.renumberedNotice.arg(taken, fresh)});
        QCOMPARE(rows(fx, QString("select %1 from %2 where djh='%3'").arg(k.otherColumns, k.headerTable, taken)),
                 QStringList{k.otherRow});
        QCOMPARE(fx.scalarBusiness("select count(*) from " + k.headerTable).toInt(), 2);
        QCOMPARE(win.stock(fx, "A"), 3.0);
        QCOMPARE(win.number(), k.nextNo());   // ready for the next document
    }

    // Enter in 产品名称 opens the product pick-list; the chosen product fills the line and
    // the cursor goes on to 数量.
    void productPick_data()
    {
        addDocumentWindowKinds([](const DocumentWindowKind &k) { return !k.pickLines.isEmpty(); });
    }
    void productPick()
    {
        QFETCH(int, kind);
        DbFixture fx;
        fx.execBusiness("insert into s_yhpkcb(yhpbh,yhpmc,yhpgg,dw,rksl,cksl,kcsl) values('L0001','空心砖','390x190','块',10,3,0)");
        DocumentWindow win(documentWindowKinds()[kind]);
        const DocumentWindowKind &k = win.kind;
        TDBGrid *g = win.w->DBGrid1;
        bool stockAsItShould = false;
        onNextModal<TPickList>([&](TPickList *p) {
            const int c = p->DBGrid1->columnIndex("kcsl2");
            stockAsItShould = c >= 0
                              && (k.pickShowsStock ? !p->DBGrid1->isColumnHidden(c) && p->DBGrid1->cellText(0, c) == "7"
                                                   : p->DBGrid1->isColumnHidden(c));
            p->chooseClick();
        });
        g->setFocus();
        g->setCurrentCell(2, 0);
        QTest::keyClick(g, Qt::Key_Return);   // Enter in 产品名称 opens the pick-list
        QVERIFY(stockAsItShould);
        QCOMPARE(QStringList({cell(g, 2, "yhpmc"), cell(g, 2, "yhpgg"), cell(g, 2, "yhpbh"), cell(g, 2, "dw")}),
                 QStringList({"空心砖", "390x190", "L0001", "块"}));
        QCOMPARE(g->currentRecord(), 2);
        QCOMPARE(g->currentColumn(), 4);   // on to 数量
        QApplication::setActiveWindow(win.w.get());
        typeCell(g, 2, 4, "6");
        typeCell(g, 2, 5, "1.5");
        QCOMPARE(win.w->sb1->panelText(1), QString("6"));
        QCOMPARE(k.shownAmount(*win.w), QString("9"));
        QCOMPARE(fx.scalarLocal("select yhpbh from " + k.pickLines + " where sl=6").toString(), QString("L0001"));
    }
};

QTEST_MAIN(TstDocumentWindows)
#include "tst_document_windows.moc"
