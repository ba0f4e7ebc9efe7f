// The driver freight detail and statistics over freight rows of sales (transport and crane
// drivers) and of raw-material purchases: filters, periods, the sums per driver, footers,
// print and export, driven through the windows.
#include "capture.h"
#include "modal.h"
#include "pdftext.h"
#include "testdb.h"
#include "testpaths.h"

#include "app/childwindows.h"
#include "data/dbware.h"
#include "finance/freight.h"
#include "finance/sjyfcx.h"
#include "finance/sjyftj.h"
#include "platform/dataset.h"
#include "widgets/dbgrid.h"
#include "widgets/msgbox.h"
#include "platform/numformat.h"

#include <QFile>
#include <QLineEdit>
#include <QPageLayout>
#include <QMap>
#include <QPushButton>
#include <QtTest>

namespace {

using TestDb::day;

// A freight row as the sales-out save writes it.
void saleRow(DbFixture &fx, const QString &djh, const QString &drq, const QString &cphm, const QString &sjxm,
             const QString &lx, double ysje)
{
    fx.execBusiness(QString("insert into s_sjgzb(djh,drq,cphm,sjxm,ysje,bzsm,lx,yclmc) "
                            "values('%1','%2','%3','%4',%5,'','%6','空心砖;实心砖;')")
                        .arg(djh, drq, cphm, sjxm, QString::number(ysje), lx));
}

// A freight row as the purchase save writes it: no kind, no remark.
void purchaseRow(DbFixture &fx, const QString &djh, const QString &drq, const QString &cphm, const QString &sjxm,
                 double sl, double ysdj)
{
    fx.execBusiness(QString("insert into s_sjgzb(djh,drq,gysbh,gysmc,yclbh,yclmc,yclgg,dw,cphm,sjxm,ysdj,ysje,sl) "
                            "values('%1','%2','G0001','华新水泥','L0001','水泥','P.O42.5','吨','%3','%4',%5,%6,%7)")
                        .arg(djh, drq, cphm, sjxm, QString::number(ysdj), QString::number(sl * ysdj),
                             QString::number(sl)));
}

// Sales and purchases of the last days, inserted out of date order so that the row
// identities of one day are not the order of the numbers. Within the last 30 days:
//   浙A12345 张三: transport 100 + 80, crane 30, purchases 20
//   浙B00001 李四: crane 50, purchases 15
//   浙C77777 王五: transport 60.5 (today, with a time of day)
//   a purchase without a driver (empty plate and name, freight 0)
// and 40 days back 浙A12345 张三 transport 1000.
void fixture(DbFixture &fx)
{
    purchaseRow(fx, "YR2", day(4), "浙B00001", "李四", 5, 3);
    purchaseRow(fx, "YR1", day(5), "浙A12345", "张三", 10, 2);
    saleRow(fx, "CK1", day(5), "浙A12345", "张三", "运输司机", 100);
    saleRow(fx, "CK1", day(5), "浙B00001", "李四", "吊车司机", 50);
    purchaseRow(fx, "YR3", day(5), "", "", 8, 0);
    saleRow(fx, "CK2", day(4), "浙A12345", "张三", "运输司机", 80);
    saleRow(fx, "CK2", day(4), "浙A12345", "张三", "吊车司机", 30);
    saleRow(fx, "CK0", day(40), "浙A12345", "张三", "运输司机", 1000);
    saleRow(fx, "CK3", day(0) + " 15:30:00", "浙C77777", "王五", "运输司机", 60.5);
}

// A detail row as "number kind freight".
QStringList detailRows(TDataSet *q)
{
    QStringList out;
    for (int r = 0; r < q->recordCount(); ++r) {
        const int lx = q->fieldIndex("lx"), djh = q->fieldIndex("djh"), ysje = q->fieldIndex("ysje");
        out << q->value(r, djh).toString() + " " + q->value(r, lx).toString() + " "
                   + FormatGeneral(q->value(r, ysje).toDouble());
    }
    return out;
}

// A statistics row as "plate name kind sum".
QString groupKey(const QVariant &cphm, const QVariant &sjxm, const QVariant &lx)
{
    return cphm.toString() + " " + sjxm.toString() + " " + lx.toString();
}
QMap<QString, double> statisticsRows(TDataSet *q)
{
    QMap<QString, double> out;
    for (int r = 0; r < q->recordCount(); ++r)
        out[groupKey(q->value(r, q->fieldIndex("cphm")), q->value(r, q->fieldIndex("sjxm")),
                     q->value(r, q->fieldIndex("lx")))] = q->value(r, q->fieldIndex("ysje")).toDouble();
    return out;
}

double shownTotal(TDBGrid *g) { return g->footerSum(g->columnIndex("ysje")); }

} // namespace

class TstFreight : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestDb::requireEngine(); }

    // The detail lists the rows of the period whose plate or name contains the text, by
    // date and row identity; the statistics hold one row per plate, driver and kind whose
    // sum is the sum of that driver's detail rows of that kind.
    void filters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("detail");
        QTest::addColumn<QString>("total");
        const QStringList month = {"YR1  20", "CK1 运输司机 100", "CK1 吊车司机 50", "YR3  0",
                                   "YR2  15", "CK2 运输司机 80", "CK2 吊车司机 30", "CK3 运输司机 60.5"};
        QTest::newRow("the last 30 days") << "" << day(30) << day(0) << month << "355.5";
        QTest::newRow("no dates") << "" << "" << "" << (QStringList{"CK0 运输司机 1000"} + month) << "1355.5";
        QTest::newRow("part of a plate") << "12345" << "" << ""
                                         << QStringList{"CK0 运输司机 1000", "YR1  20", "CK1 运输司机 100",
                                                        "CK2 运输司机 80", "CK2 吊车司机 30"}
                                         << "1230";
        QTest::newRow("plate letters in another case") << "a123" << day(30) << day(0)
                                                       << QStringList{"YR1  20", "CK1 运输司机 100",
                                                                      "CK2 运输司机 80", "CK2 吊车司机 30"}
                                                       << "230";
        QTest::newRow("part of a name") << "四" << day(30) << "" << QStringList{"CK1 吊车司机 50", "YR2  15"} << "65";
        QTest::newRow("one day") << "" << day(4) << day(4)
                                 << QStringList{"YR2  15", "CK2 运输司机 80", "CK2 吊车司机 30"} << "125";
        QTest::newRow("the whole last day") << "王" << day(0) << day(0) << QStringList{"CK3 运输司机 60.5"} << "60.5";
        QTest::newRow("nobody") << "赵" << "" << "" << QStringList{} << "0";
    }
    void filters()
    {
        QFETCH(QString, text);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, detail);
        QFETCH(QString, total);
        DbFixture fx;
        fixture(fx);
        const Freight::Filter f{text, from, to};

        Freight::openDetail(dbhouse->qsty, f);
        QCOMPARE(detailRows(dbhouse->qsty), detail);
        QMap<QString, double> expected;   // each driver's rows of each kind, added up
        double sum = 0;
        TDataSet *q = dbhouse->qsty;
        for (int r = 0; r < q->recordCount(); ++r) {
            const double ysje = q->value(r, q->fieldIndex("ysje")).toDouble();
            expected[groupKey(q->value(r, q->fieldIndex("cphm")), q->value(r, q->fieldIndex("sjxm")),
                              q->value(r, q->fieldIndex("lx")))] += ysje;
            sum += ysje;
        }
        QCOMPARE(FormatGeneral(sum), total);

        Freight::openStatistics(dbhouse->qsty, f);
        QCOMPARE(statisticsRows(dbhouse->qsty), expected);
        QCOMPARE(dbhouse->qsty->recordCount(), expected.size());
        // The groups of one plate stand together, the plates in order.
        QStringList plates = column(dbhouse->qsty, "cphm");
        QStringList inOrder = plates;
        std::stable_sort(inOrder.begin(), inOrder.end());
        QCOMPARE(plates, inOrder);
    }

    // An empty search text finds the rows whose plate or name is there, as a typed "%" does;
    // a row with neither stays out of both windows.
    void emptyTextNeedsAPlateOrAName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("a typed %") << "%";
    }
    void emptyTextNeedsAPlateOrAName()
    {
        QFETCH(QString, text);
        DbFixture fx;
        fixture(fx);
        fx.execBusiness("insert into s_sjgzb(djh,drq,ysje) values('YR8','" + day(3) + "',7)");
        fx.execBusiness("insert into s_sjgzb(djh,drq,sjxm,ysje) values('YR9','" + day(3) + "','孙七',9)");
        fx.execBusiness("insert into s_sjgzb(djh,drq,cphm,ysje) values('YR7','" + day(3) + "','浙D1',4)");
        Freight::openDetail(dbhouse->qsty, {text, day(30), day(0)});
        QCOMPARE(detailRows(dbhouse->qsty),
                 (QStringList{"YR1  20", "CK1 运输司机 100", "CK1 吊车司机 50", "YR3  0", "YR2  15", "CK2 运输司机 80",
                              "CK2 吊车司机 30", "YR9  9", "YR7  4", "CK3 运输司机 60.5"}));
        Freight::openStatistics(dbhouse->qsty, {text, day(30), day(0)});
        QCOMPARE(statisticsRows(dbhouse->qsty).value(groupKey(QVariant(), "孙七", QVariant())), 9.0);
        QCOMPARE(statisticsRows(dbhouse->qsty).value(groupKey("浙D1", QVariant(), QVariant())), 4.0);
        QCOMPARE(dbhouse->qsty->recordCount(), 9);
    }

    // One plate and driver with transport and crane freight stands in two rows, and his
    // purchase freight in a third row without a kind.
    void purchaseFreightFormsItsOwnGroup()
    {
        DbFixture fx;
        fixture(fx);
        Freight::openStatistics(dbhouse->qsty, {"张三", day(30), day(0)});
        const QMap<QString, double> rows = statisticsRows(dbhouse->qsty);
        QCOMPARE(rows, (QMap<QString, double>{{"浙A12345 张三 运输司机", 180},
                                               {"浙A12345 张三 吊车司机", 30},
                                               {"浙A12345 张三 ", 20}}));
    }

    void detailWindow()
    {
        DbFixture fx;
        fixture(fx);
        TFormsjyfcx w;
        w.Edit1->setText("left from before");
        w.show();
        QCOMPARE(w.windowTitle(), QString("司机运费明细查询"));
        QVERIFY(w.Edit1->text().isEmpty());
        QCOMPARE(w.Edit2->text(), day(30));
        QCOMPARE(w.Edit3->text(), day(0));
        TDBGrid *g = w.dbgrid1;
        QCOMPARE(g->dataSet(), dbhouse->qsty);
        QCOMPARE(g->columnCount(), 6);
        QCOMPARE(g->column(0).title, QString("日期"));
        QCOMPARE(g->column(5).title, QString("运费金额"));
        QCOMPARE(dbhouse->qsty->recordCount(), 8);
        QCOMPARE(g->footerValue(g->columnIndex("drq")), QString("合计："));
        QCOMPARE(shownTotal(g), 355.5);
        QCOMPARE(g->cellText(7, g->columnIndex("yclmc")), QString("空心砖;实心砖;"));

        w.Edit1->setText("浙A");
        QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
        QCOMPARE(dbhouse->qsty->recordCount(), 4);
        QCOMPARE(shownTotal(g), 230.0);

        // A date that is no date: the error box, an empty list and no footer until the
        // next query succeeds.
        Msg::Recorder rec;
        w.Edit3->setText("2024-13-01");
        QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
        QCOMPARE(rec.records().size(), 1);
        QCOMPARE(rec.records().first().kind, Msg::Kind::Error);
        QVERIFY(!dbhouse->qsty->active());
        QVERIFY(!g->hasFooter());
        w.Edit3->clear();
        QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
        QVERIFY(g->hasFooter());
        QCOMPARE(shownTotal(g), 230.0);
    }

    void statisticsWindow()
    {
        DbFixture fx;
        fixture(fx);
        TFormsjyftj w;
        w.show();
        QCOMPARE(w.windowTitle(), QString("司机运费统计"));
        TDBGrid *g = w.dbgrid1;
        QCOMPARE(g->columnCount(), 4);
        QCOMPARE(g->column(0).title, QString("车牌号"));
        QCOMPARE(g->column(3).title, QString("运费金额"));
        QCOMPARE(g->footerValue(g->columnIndex("cphm")), QString("合计："));
        QCOMPARE(dbhouse->qsty->recordCount(), 7);
        QCOMPARE(shownTotal(g), 355.5);
        w.Edit2->clear();
        w.Edit3->clear();
        QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
        QCOMPARE(shownTotal(g), 1355.5);
        QCOMPARE(statisticsRows(dbhouse->qsty).value("浙A12345 张三 运输司机"), 1180.0);
    }

    // Print and export need rows; with none they do nothing and say nothing.
    void printAndExportNeedRows_data()
    {
        QTest::addColumn<bool>("statistics");
        QTest::newRow("detail") << false;
        QTest::newRow("statistics") << true;
    }
    void printAndExportNeedRows()
    {
        QFETCH(bool, statistics);
        DbFixture fx;
        std::unique_ptr<TFreightQuery> w(statistics ? static_cast<TFreightQuery *>(new TFormsjyftj)
                                                    : new TFormsjyfcx);
        w->show();
        QCOMPARE(dbhouse->qsty->recordCount(), 0);
        PrintCapture print;
        SaveCapture save;
        Msg::Recorder rec;
        QTest::mouseClick(w->BitBtn2, Qt::LeftButton);
        QTest::mouseClick(w->BitBtn4, Qt::LeftButton);
        QCOMPARE(print.previews, 0);
        QCOMPARE(save.dialogs, 0);
        QVERIFY(rec.records().isEmpty());
    }

    // The prints carry their title, orientation, rows and footer total.
    void prints_data()
    {
        QTest::addColumn<bool>("statistics");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("orientation");
        QTest::newRow("detail") << false << "司机运费明细报表" << int(QPageLayout::Landscape);
        QTest::newRow("statistics") << true << "司机运费统计表" << int(QPageLayout::Portrait);
    }
    void prints()
    {
        QFETCH(bool, statistics);
        QFETCH(QString, title);
        QFETCH(int, orientation);
        if (!PdfText::available())
            QSKIP("poppler-utils are not installed");
        DbFixture fx;
        fixture(fx);
        std::unique_ptr<TFreightQuery> w(statistics ? static_cast<TFreightQuery *>(new TFormsjyftj)
                                                    : new TFormsjyfcx);
        w->show();
        PrintCapture print(fx.dir.filePath("freight.pdf"));
        QTest::mouseClick(w->BitBtn2, Qt::LeftButton);
        QCOMPARE(print.previews, 1);
        QCOMPARE(print.orientation, orientation);
        const QString text = print.text();
        QVERIFY2(text.contains(title), qPrintable(text));
        QVERIFY2(text.contains("浙A12345") && text.contains("王五"), qPrintable(text));
        QVERIFY2(text.contains("合计：") && text.contains("355.5"), qPrintable(text));
    }

    // The export writes the titles, the rows and the footer row of the grid.
    void exportWritesRowsAndFooter()
    {
        DbFixture fx;
        fixture(fx);
        TFormsjyftj w;
        w.show();
        const QString file = fx.dir.filePath("freight");
        SaveCapture save(file, 4);   // the HTML entry
        Msg::Recorder rec;
        QTest::mouseClick(w.BitBtn4, Qt::LeftButton);
        QVERIFY2(rec.contains("导出成功  "), qPrintable(rec.texts().join(';')));
        QCOMPARE(save.opened.size(), 1);
        QFile f(file + ".htm");
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(f.readAll());
        for (const QString s : {"车牌号", "司机姓名", "类别", "运费金额", "浙B00001", "吊车司机", "合计：", "355.5"})
            QVERIFY2(html.contains(s), qPrintable(s));
        QVERIFY(html.indexOf("合计：") > html.indexOf("浙C77777"));
    }

    void menuOpensTheWindows()
    {
        QCOMPARE(ChildWindows::find("N44")->className, QString("TFormsjyfcx"));
        QCOMPARE(ChildWindows::find("N45")->className, QString("TFormsjyftj"));
    }

    // Closing switches the footer off and closes the browse query.
    void closingClosesTheQuery()
    {
        DbFixture fx;
        fixture(fx);
        auto *w = new TFormsjyfcx;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        QVERIFY(dbhouse->qsty->active());
        QCOMPARE(Formsjyfcx, w);
        QTest::mouseClick(w->BitBtn5, Qt::LeftButton);
        QVERIFY(!dbhouse->qsty->active());
        QVERIFY(!Formsjyfcx);
    }
};

QTEST_MAIN(TstFreight)
#include "tst_freight.moc"
