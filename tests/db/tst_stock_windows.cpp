// The three stock query windows and their opening-quantity dialogs, driven as an operator
// would: the search, the brick footer against its rows, the opening totals replacing the
// stored ones and the list coming back to the clicked row, title sorting, print and export.
#include "modal.h"
#include "pdftext.h"
#include "testdb.h"

#include "common/xls.h"
#include "data/dbware.h"
#include "platform/dataset.h"
#include "widgets/dbgrid.h"
#include "widgets/gridprint.h"
#include "widgets/modalresult.h"
#include "widgets/msgbox.h"
#include "widgets/shell.h"
#include "production/stock/xgqc.h"
#include "production/stock/xgyhpqc.h"
#include "production/stock/yclkccx.h"
#include "production/stock/yhpkccx.h"
#include "production/stock/ypkccx.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QtTest>

namespace {

// Stored kcsl is 0 in each seeded row, so the stock figures the tests expect can only come from
// the other quantities, e.g. 100 - 25.5 = 74.5 for brick L0001. Changing a quantity here changes
// expected cells, footers and printed text further down.
void seed(DbFixture &fx)
{
    // L0002 goes in first, so a list reading L0001, L0002, L0010 cannot be plain insertion order.
    fx.execBusiness("insert into s_yhpkcb(yhpbh,yhpmc,yhpgg,dw,rksl,cksl,kcsl) values"
                    "('L0002','空心砖','390x190','块',40,10,0),('L0001','实心砖','240x115','块',100,25.5,0),"
                    "('L0010','路沿石','500x300','块',8,0,0)");
    // L0002 has more issued than received, 50 - 60 = -10, which covers a negative stock figure.
    fx.execBusiness("insert into s_yclkcb(yclbh,yclmc,yclgg,dw,rksl,cksl,kcsl) values"
                    "('L0001','水泥','P.O42.5','吨',100,20,0),('L0002','黄砂','中砂','吨',50,60,0)");
    // Here the balance is kpsl - cksl: 500, 0 and 10.25. The rksl values differ from kpsl, so a
    // balance taken from rksl would show up as 700 for C0001.
    fx.execBusiness("insert into s_ypkcb(spbh,spmc,xhgg,dw,rksl,kpsl,cksl,kcsl) values"
                    "('C0001','红砖','标准','块',1000,800,300,0),('C0002','青砖','标准','块',500,200,200,0),"
                    "('C0003','多孔砖','KP1','块',20.5,10.25,0,0)");
}

// Reads the text the grid displays, not the raw field values, so number formatting is checked too.
// Rows are counted on the data set and columns are looked up by field name.
QStringList cells(TDBGrid *g, const QString &field)
{
    QStringList out;
    for (int r = 0; r < g->dataSet()->recordCount(); ++r)
        out << g->cellText(r, g->columnIndex(field));
    return out;
}

// Adds the column up independently of the grid, as a reference for its footer. Text that does not
// parse counts as 0.
double sum(TDataSet *q, const QString &field)
{
    double s = 0;
    for (const QString &v : column(q, field))
        s += v.toDouble();
    return s;
}

} // namespace

// Each test slot builds its own fixture and seeds it again, so edits made by one test do not reach
// the next. The fixture is declared before the windows and is therefore destroyed after them.
class TstStockWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestDb::requireEngine(); }

    void productStock()
    {
        DbFixture fx;
        seed(fx);
        TFormyhpkccx w;
        w.show();
        QCOMPARE(w.windowTitle(), QString("产品库存查询"));
        QCOMPARE(cells(w.dbgrid3, "yhpbh"), QStringList({"L0001", "L0002", "L0010"}));
        QCOMPARE(cells(w.dbgrid3, "kcslz"), QStringList({"74.5", "30", "8"}));
        QCOMPARE(w.N1->text(), QString("修改期初数据"));
        QVERIFY(!w.dbgrid3->hasFooter());   // only the brick window has a footer
        // Only the size 390x190 contains this text, in its middle, so the search has to look at
        // yhpgg and match substrings.
        w.Edit1->setText("x190");   // a size
        w.BitBtn1->click();
        QCOMPARE(cells(w.dbgrid3, "yhpbh"), QStringList{"L0002"});
    }

    // The opening data replace the totals; the list comes back to the row last clicked.
    void openingDataReplace()
    {
        DbFixture fx;
        seed(fx);
        TFormyclkccx w;
        w.show();
        QCOMPARE(w.windowTitle(), QString("原材料出库管理"));
        w.dbgrid3->setCurrentCell(1, 0);
        // setCurrentCell only moves the cursor. The click signal is emitted by hand because it is
        // what stores the row's key in SelectedRowKey.
        emit w.dbgrid3->cellClicked(0);
        QCOMPARE(dbhouse->SelectedRowKey, QString("L0002"));
        QString seen;
        // Registered before the trigger, since the dialog is filled in and closed while trigger()
        // is still running. The texts are collected in seen and compared afterwards, because a
        // failing check inside the lambda would leave only the lambda.
        onNextModal<TFormxgyhpqc>([&](TFormxgyhpqc *d) {
            seen = QStringList{d->windowTitle(), d->Edit1->text(), d->Edit2->text(), d->Edit3->text(), d->Edit4->text()}.join('|');
            QVERIFY(d->Edit1->isReadOnly() && d->Edit2->isReadOnly());
            d->Edit3->setText("12.5");
            d->Edit4->setText("2");
            d->BitBtn1->click();
        });
        w.N1->trigger();
        QCOMPARE(seen, QString("修改期初数据|L0002|黄砂|50|60"));
        // Adding to the stored value would have given 62.5 instead of 12.5.
        QCOMPARE(rows(fx, "select rksl,cksl from s_yclkcb where yclbh='L0002'"), QStringList{"12.5|2"});   // replaced
        QCOMPARE(w.dataSet()->fieldByName("yclbh").asString(), QString("L0002"));
        // The reloaded list computes 12.5 - 2 = 10.5.
        QCOMPARE(w.dataSet()->fieldByName("kcslz").asFloat(), 10.5);
        // 返回 writes nothing; a quantity that is not a number neither.
        onNextModal<TFormxgyhpqc>([&](TFormxgyhpqc *d) {
            d->Edit3->setText("999");
            d->BitBtn2->click();
        });
        // The row is still L0002 from the earlier click. That 999 was not stored is proved by the
        // 12.5|2 query in the loop below.
        w.N1->trigger();
        // An emptied field is no quantity either: refused, never written as 0.
        for (const QString &typed : {QString("1,5"), QString()}) {
            // A new recorder per pass keeps the count of one message separate for each input.
            Msg::Recorder rec;
            onNextModal<TFormxgyhpqc>([&](TFormxgyhpqc *d) {
                // Selecting first makes the keys replace the old quantity instead of adding to it.
                // Real key events are used because setText would bypass a validator on the field.
                d->Edit3->selectAll();
                if (typed.isEmpty())
                    QTest::keyClick(d->Edit3, Qt::Key_Delete);
                else
                    QTest::keyClicks(d->Edit3, typed);
                d->BitBtn1->click();
            });
            w.N1->trigger();
            QCOMPARE(rec.records().size(), 1);
            QCOMPARE(rec.records().first().kind, Msg::Kind::Error);
            QCOMPARE(rec.texts().first(), QString("入库数量“%1”不是有效的数字！").arg(typed));
            QCOMPARE(rows(fx, "select rksl,cksl from s_yclkcb where yclbh='L0002'"), QStringList{"12.5|2"});
        }
    }

    // The brick footer sums what the list shows; the opening quantities include the invoiced total.
    void brickStock()
    {
        DbFixture fx;
        seed(fx);
        TFormypkccx w;
        w.show();
        QCOMPARE(w.windowTitle(), QString("产品库存查询"));
        QVERIFY(w.findChild<QLabel *>("Label2")->text() == QString("提示：余砖数量=开票数量-发货数量"));
        QCOMPARE(cells(w.dbgrid3, "kcslz"), QStringList({"500", "0", "10.25"}));
        TDBGrid *g = w.dbgrid3;
        QCOMPARE(g->footerValue(g->columnIndex("spbh")), QString("合计："));
        // Expected totals are 1520.5, 1010.25, 500 and 510.25.
        for (const QString f : {"rksl", "kpsl", "cksl", "kcslz"})
            QCOMPARE(g->footerSum(g->columnIndex(f)), sum(w.dataSet(), f));
        QCOMPARE(g->footerValue(g->columnIndex("kcslz")), QString("510.25"));
        w.Edit1->setText("青");
        w.BitBtn1->click();
        // Only C0002 is left in the list, so the footer drops from 1520.5 to 500.
        QCOMPARE(g->footerValue(g->columnIndex("rksl")), QString("500"));

        // The full list must be back before row 0 is C0001 and the later footer covers all three
        // bricks.
        w.Edit1->clear();
        w.BitBtn1->click();
        g->setCurrentCell(0, 0);
        emit g->cellClicked(0);
        QString seen;
        onNextModal<TFormxgqc>([&](TFormxgqc *d) {
            seen = QStringList{d->windowTitle(), d->Edit1->text(), d->Edit4->text(), d->Edit2->text(), d->Edit5->text(),
                               d->Edit3->text()}
                       .join('|');
            d->Edit2->setText("900");
            d->Edit5->setText("700");
            d->Edit3->setText("650");
            d->BitBtn1->click();
        });
        w.N1->trigger();
        QCOMPARE(seen, QString("修改库存期初数量|C0001|红砖|1000|800|300"));
        QCOMPARE(rows(fx, "select rksl,kpsl,cksl from s_ypkcb where spbh='C0001'"), QStringList{"900|700|650"});
        QCOMPARE(w.dataSet()->fieldByName("spbh").asString(), QString("C0001"));
        // C0001 now gives 700 - 650 = 50, so the total is 50 + 0 + 10.25.
        QCOMPARE(g->footerValue(g->columnIndex("kcslz")), QString("60.25"));
    }

    void titleSortingAndFind()
    {
        DbFixture fx;
        seed(fx);
        TFormyhpkccx w;
        w.show();
        const int col = w.dbgrid3->columnIndex("kcslz");
        // A click on a title sorts the loaded rows; a second click reverses them.
        emit w.dbgrid3->horizontalHeader()->sectionClicked(col);
        const QStringList once = cells(w.dbgrid3, "yhpbh");
        emit w.dbgrid3->horizontalHeader()->sectionClicked(col);
        const QStringList twice = cells(w.dbgrid3, "yhpbh");
        // Compared in sorted form: no row may be lost or doubled, while the direction of the first
        // click stays open.
        QCOMPARE(sorted(once), QStringList({"L0001", "L0002", "L0010"}));
        QVERIFY(once != twice);
        // An exact reversal can be expected because the three stock values, 74.5, 30 and 8, are
        // distinct.
        QStringList reversed = once;
        std::reverse(reversed.begin(), reversed.end());
        QCOMPARE(twice, reversed);
        QVERIFY(w.dbgrid3->find("路沿石"));
        QCOMPARE(w.dataSet()->fieldByName("yhpbh").asString(), QString("L0010"));
    }

    void printsAndExports()
    {
        // Skipping comes before any hook is installed, so nothing needs to be undone.
        if (!PdfText::available())
            QSKIP("pdftotext (poppler-utils) is not installed");
        DbFixture fx;
        seed(fx);
        const QString pdf = fx.dir.filePath("stock.pdf");
        // Starts as the opposite of the expected value, so the Portrait check cannot pass unless
        // the hook ran.
        QPageLayout::Orientation orientation = QPageLayout::Landscape;
        // Stands in for the preview: the printer is pointed at a PDF file before paint draws on
        // it, so the output can be read back as text.
        SetPrintPreviewHook([&](QPrinter *printer, const std::function<void(QPrinter *)> &paint) {
            orientation = printer->pageLayout().orientation();
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            paint(printer);
        });
        QStringList opened;
        Shell::setHook([&](const QString &p) { opened << p; });
        Msg::Recorder rec;
        QString filter;
        // The filter text tells the two export kinds apart: one that mentions rtf gets the csv
        // name, any other the xls name.
        SetSaveDialogHook([&](const QString &f, int, const QString &) -> SaveChoice {
            filter = f;
            return {fx.dir.filePath(filter.contains("rtf") ? "bricks.csv" : "stock.xls"), filter.contains("rtf") ? 3 : 1};
        });
        {
            TFormyclkccx w;
            w.show();
            w.BitBtn2->click();
            QCOMPARE(orientation, QPageLayout::Portrait);
            const QString text = PdfText::dense(PdfText::pages(pdf).join(' '));
            // The last two are computed stock: 100 - 20 = 80 and 50 - 60 = -10.
            for (const QString s : {"原材料库存表", "原材料编号", "库存数量", "L0001", "水泥", "P.O42.5", "80", "-10"})
                QVERIFY2(text.contains(s), qPrintable(QString(s) + " in " + text));
            w.BitBtn5->click();   // the .xls export
            QVERIFY(QFile::exists(fx.dir.filePath("stock.xls")));
            QVERIFY(!filter.contains("rtf"));
        }
        {
            TFormypkccx w;
            w.show();
            w.BitBtn2->click();
            const QString text = PdfText::dense(PdfText::pages(pdf).join(' '));
            for (const QString s : {"产品库存表", "余砖数量", "红砖", "合计：", "510.25"})
                QVERIFY2(text.contains(s), qPrintable(QString(s) + " in " + text));
            w.BitBtn5->click();   // the five formats
            QVERIFY(filter.contains("rtf"));
            QFile csv(fx.dir.filePath("bricks.csv"));
            QVERIFY(csv.open(QIODevice::ReadOnly));
            const QString body = QString::fromUtf8(csv.readAll());
            QVERIFY2(body.contains("多孔砖") && body.contains("余砖数量"), qPrintable(body.left(200)));
        }
        // Nothing to print or export on an empty list, and no opening dialog.
        fx.execBusiness("delete from s_yhpkcb");
        // Leftovers of the first two windows would make the absence checks below fail.
        QFile::remove(pdf);
        filter.clear();
        rec.clear();
        {
            TFormyhpkccx w;
            w.show();
            // This handler must not fire. As no dialog uses it up, it is deleted by hand, so that
            // it does not wait for a later one.
            auto *watch = onNextModal<TFormxgyhpqc>([&](TFormxgyhpqc *) { QFAIL("opening dialog on an empty list"); });
            w.N1->trigger();
            delete watch;
            w.BitBtn2->click();
            w.BitBtn5->click();
        }
        // The empty list is passed over silently, without even a message.
        QVERIFY(rec.records().isEmpty());
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(filter.isEmpty());
        // The hooks capture locals of this test by reference and must be removed before those go
        // out of scope.
        SetPrintPreviewHook({});
        SetSaveDialogHook({});
        Shell::setHook({});
    }
};

QTEST_MAIN(TstStockWindows)
#include "tst_stock_windows.moc"
