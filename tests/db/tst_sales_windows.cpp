// The sales list and the sales detail query, driven as an operator would: the list's filters
// over a small set of documents, its lines, new and change (a change saved without edits
// leaves every table as it was; a document deleted or saved again elsewhere meanwhile), its
// export; the detail query's filters, footer total and five-format export in the grid's order.
#include "modal.h"
#include "officetable.h"
#include "testdb.h"

#include "app/childwindows.h"
#include "common/linebuffer.h"
#include "common/xls.h"
#include "data/Global.h"
#include "data/dbware.h"
#include "platform/dataset.h"
#include "widgets/dbgrid.h"
#include "widgets/msgbox.h"
#include "widgets/shell.h"
#include "widgets/statusbar.h"
#include "sales/ckglyhp.h"
#include "sales/salesout.h"
#include "sales/xzckyhp.h"
#include "sales/yhpckmx.h"

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

struct Line {
    QString code;
    double sl, dj;
};

QString dayText(int daysBack) { return QDate::currentDate().addDays(-daysBack).toString("yyyy-MM-dd"); }

// A sales-out document stored as the window saves it: the lines through the edit buffer,
// the header with a transport driver's freight and an amount received.
void storeSale(const QString &djh, const QString &drq, const QString &khbh, const QString &khmc, const QList<Line> &lines)
{
    const TLineBufferSetup setup = SalesOut::bufferSetup();
    QList<TRowValues> rows;
    for (const Line &l : lines) {
        TRowValues r;
        r.set("djh", djh).set("yhpmc", "产品" + l.code).set("yhpgg", "G-" + l.code).set("yhpbh", l.code).set("dw", "块");
        r.set("sl", l.sl).set("dj", l.dj).set("je", l.sl * l.dj).set("bzsm", "备" + l.code);
        rows << r;
    }
    TLineBuffer(setup).replaceLines(rows);
    double amount = 0;
    for (const Line &l : lines)
        amount += l.sl * l.dj;
    SalesOut::Header h;
    h.djh = djh;
    h.drq = drq;
    h.khbh = khbh;
    h.khmc = khmc;
    h.lxdh = "0510-" + djh;
    h.khdz = "城南路";
    h.cphm = "苏B1";
    h.sjxm = "张师傅";
    h.jsfs = "现金";
    h.bzsm = "备注" + djh;
    for (const SalesOut::AmountField &f : SalesOut::amountFields())
        h.*(f.text) = "0";
    h.sjyfje = "30";
    h.khyfje = "10";
    h.zxsje = QString::number(amount);
    h.hjje = QString::number(amount + 10);
    h.ysje = h.hjje;
    h.ssje = "5";
    SalesOut::save(h, true, "张三");
}

// The four documents of the list's cases: the day before the default period, its first
// day, its last day with a time of day, and one of another customer today; and a header
// without customer code and name, which no search shows (not even an empty one).
void listFixture(DbFixture &fx)
{
    fx.execBusiness("insert into s_yhpckhzb(djh,drq,sl) values('CK0','" + dayText(1) + "',1)");
    storeSale("CK1", dayText(16), "K0001", "宏达", {{"A", 100, 3}});
    storeSale("CK2", dayText(15), "K0001", "宏达建材", {{"A", 1, 1}, {"B", 1, 2}});
    storeSale("CK3", dayText(0) + " 15:30:00", "K0002", "利民", {{"C", 10, 3}});
    storeSale("CK4", dayText(0), "K0003", "100%建材", {{"B", 2, 2}, {"A", 1, 2}, {"C", 3, 1}});
}

// Every stored table a sale writes, without the row identities (a re-save inserts rows anew).
QStringList stored(DbFixture &fx)
{
    QStringList out;
    for (const char *sql :
         {"select djh,drq,lyr,sl,bzsm,khbh,khmc,lxdh,khdz,cphm,sjxm,sjdh,sjlxdz,sjyfje,khyfje,dzsjxm,dzje,qtje,zxsje,hjje,"
          "yhje,ysje,ssje,jsfs,sjdjh,czy from s_yhpckhzb order by djh",
          "select djh,drq,yhpmc,yhpgg,yhpbh,dw,sl,bzsm,lyr,dj,je,khbh,khmc from s_yhpckmxb order by djh,iid",
          "select yhpbh,yhpmc,rksl,cksl from s_yhpkcb order by yhpbh",
          "select djh,drq,cphm,sjxm,ysje,bzsm,lx,yclmc from s_sjgzb order by djh,lx",
          "select zddh,sgdh,qkdh,zy,hkje,djrq,khmc,lxdh,bz,czy,bzsm,khbh,skfs,xh from dd_hkb order by zddh"})
        out << rows(fx, sql) << "--";
    return out;
}

// Clicks a cell of the header grid's row, as the operator picks a document.
void clickRow(TDBGrid *g, int row)
{
    g->setCurrentCell(row, 0);
    emit g->cellClicked(0);
}

} // namespace

class TstSalesWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestDb::requireEngine(); }

    void menuOpensTheWindows()
    {
        QCOMPARE(ChildWindows::find("N11")->className, QString("TFormckglyhp"));
        QCOMPARE(ChildWindows::find("N59")->className, QString("TFormyhpckmx"));
    }

    // ---- the sales list
    void listFilters_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("documents");
        QTest::newRow("last 15 days") << "" << "default" << "default" << QStringList{"CK2", "CK3", "CK4"};
        QTest::newRow("no dates") << "" << "" << "" << QStringList{"CK1", "CK2", "CK3", "CK4"};
        QTest::newRow("only the last day, time of day included") << "" << dayText(0) << dayText(0) << QStringList{"CK3", "CK4"};
        QTest::newRow("up to the day before") << "" << "" << dayText(1) << QStringList{"CK1", "CK2"};
        QTest::newRow("customer code") << "K0002" << "" << "" << QStringList{"CK3"};
        QTest::newRow("customer code, other case") << "k0002" << "" << "" << QStringList{"CK3"};
        QTest::newRow("part of the name") << "达" << "" << "" << QStringList{"CK1", "CK2"};
        QTest::newRow("% is a wildcard") << "宏%材" << "" << "" << QStringList{"CK2"};
        QTest::newRow("_ is a wildcard") << "K000_" << "" << "" << QStringList{"CK1", "CK2", "CK3", "CK4"};
        QTest::newRow("a typed % among the name") << "100%" << "" << "" << QStringList{"CK4"};
        QTest::newRow("none") << "无此客户" << "" << "" << QStringList{};
    }
    void listFilters()
    {
        QFETCH(QString, customer);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, documents);
        DbFixture fx;
        listFixture(fx);
        TFormckglyhp list;
        list.show();
        QCOMPARE(list.windowTitle(), QString("产品销售登记管理"));
        QCOMPARE(Formckglyhp, &list);
        QCOMPARE(list.Edit2->text(), dayText(15));
        QCOMPARE(list.Edit3->text(), dayText(0));
        list.Edit1->setText(customer);
        if (from != "default")
            list.Edit2->setText(from);
        if (to != "default")
            list.Edit3->setText(to);
        QTest::mouseClick(list.spSkinButton5, Qt::LeftButton);
        QCOMPARE(column(dbhouse->qrkhzcx, "djh"), documents);
        QVERIFY(!list.dbgrid3->hasFooter());
        // The lines of the first document, in the order they were stored.
        if (!documents.isEmpty())
            QCOMPARE(column(dbhouse->qrkmxcx, "djh").value(0), documents.first());
        else
            QCOMPARE(dbhouse->qrkmxcx->recordCount(), 0);
    }

    // The buttons are those of the list, no delete and no print; a click names the
    // document and shows its lines in stored order; an empty list does nothing.
    void listLinesAndEmptyList()
    {
        DbFixture fx;
        listFixture(fx);
        dbhouse->SelectedRowKey = "";
        TFormckglyhp list;
        list.show();
        QStringList captions;
        for (QPushButton *b : list.findChildren<QPushButton *>())
            if (b->isVisibleTo(&list) && b->text() != ">>>")
                captions << b->text();
        QCOMPARE(captions, QStringList({"查询", "新增", "修改", "导出Excel", "返回"}));
        // The hint stands on one line, as wide as its text in the font it got.
        auto *hint = list.findChild<QLabel *>("Label9");
        QCOMPARE(hint->text(), QString("提示：请先点击“新增”按钮"));
        QVERIFY(!hint->wordWrap());
        QVERIFY(hint->width() >= hint->fontMetrics().horizontalAdvance(hint->text()));
        QCOMPARE(list.DBGrid2->columnCount(), 9);
        QCOMPARE(list.dbgrid3->columnCount(), 24);
        QCOMPARE(column(dbhouse->qrkhzcx, "djh"), QStringList({"CK2", "CK3", "CK4"}));
        clickRow(list.dbgrid3, 2);
        QCOMPARE(dbhouse->SelectedRowKey, QString("CK4"));
        QCOMPARE(column(dbhouse->qrkmxcx, "yhpbh"), QStringList({"B", "A", "C"}));
        QCOMPARE(list.DBGrid2->model()->rowCount(), 3);
        // A date that is not one: the error box, and the header grid empty with its lines.
        Msg::Recorder rec;
        list.Edit3->setText("2026-13-01");
        list.spSkinButton5->click();
        QCOMPARE(rec.records().size(), 1);
        QVERIFY(!dbhouse->qrkhzcx->active());
        QVERIFY(!dbhouse->qrkmxcx->active());
        QCOMPARE(list.DBGrid2->model()->rowCount(), 0);
        // Nothing to change or export on an empty list: no box, no window, no dialog.
        rec.clear();
        list.Edit3->setText(dayText(0));
        list.Edit1->setText("无此客户");
        list.spSkinButton5->click();
        QCOMPARE(dbhouse->qrkmxcx->recordCount(), 0);
        bool asked = false;
        SetSaveDialogHook([&](const QString &, int, const QString &) {
            asked = true;
            return SaveChoice{};
        });
        auto *watch = onNextModal<TFormxzckyhp>([](TFormxzckyhp *) { QFAIL("a document window on an empty list"); });
        list.spSkinButton6->click();
        list.spSkinButton3->click();
        clickRow(list.dbgrid3, 0);
        delete watch;
        SetSaveDialogHook({});
        QVERIFY(!asked);
        QVERIFY(rec.records().isEmpty());
        QCOMPARE(dbhouse->SelectedRowKey, QString("CK4"));
    }

    // "新增" opens a new document of 50 blank lines; after it the list is queried again
    // with the filter unchanged.
    void listAddsADocument()
    {
        DbFixture fx;
        fx.settings->setValue("str_savedy", "否");
        TFormckglyhp list;
        list.show();
        QCOMPARE(dbhouse->qrkhzcx->recordCount(), 0);
        QString seen;
        onNextModal<TFormxzckyhp>([&](TFormxzckyhp *w) {
            QCOMPARE(Formxzckyhp, w);
            QVERIFY(w->holdsNewDocument());
            seen = QString::number(dbhouse->qckbdyhp->recordCount());
            w->Edit21->setText("K0001");
            w->Edit3->setText("宏达");
            TDataSet *q = dbhouse->qckbdyhp;
            q->setCurrentRow(0);
            q->setFieldValue("yhpbh", "A");
            q->setFieldValue("sl", 2);
            q->setFieldValue("dj", 3);
            q->post();
            w->BitBtn6->click();   // stored; the window stays open for the next one
            QVERIFY(w->isVisible());
            w->BitBtn9->click();
        });
        list.spSkinButton2->click();
        QCOMPARE(seen, QString("50"));
        QVERIFY(!Formxzckyhp);
        QCOMPARE(column(dbhouse->qrkhzcx, "zxsje"), QStringList{"6"});
        QCOMPARE(column(dbhouse->qrkmxcx, "yhpbh"), QStringList{"A"});
    }

    // A reset that fails shows its error and opens no window (no document without its
    // number); the list is queried again as after every 新增.
    void listAddWithAFailedResetOpensNoWindow()
    {
        DbFixture fx;
        listFixture(fx);
        TFormckglyhp list;
        list.show();
        fx.execLocal("drop table s_yhpckmxb");   // the edit buffer the reset empties
        Msg::Recorder rec;
        auto *watch = onNextModal<TFormxzckyhp>([](TFormxzckyhp *) { QFAIL("a window after a failed reset"); });
        list.spSkinButton2->click();
        delete watch;
        QCOMPARE(rec.records().size(), 1);
        QCOMPARE(rec.records().first().kind, Msg::Kind::Error);
        QVERIFY(!Formxzckyhp);
        QCOMPARE(column(dbhouse->qrkhzcx, "djh"), QStringList({"CK2", "CK3", "CK4"}));
    }

    // "修改" opens the chosen document as it is stored now (another workstation saved it
    // again after the list was queried): every header field, the lines in stored order and
    // 50 blank lines. Saved without a change it leaves every table as it was; with one
    // quantity changed only that line, the header's totals and the issued total move.
    void listChangesADocument_data()
    {
        QTest::addColumn<QString>("quantity");   // typed into the second line; empty: no change
        QTest::newRow("saved as loaded") << "";
        QTest::newRow("one quantity changed") << "5";
    }
    void listChangesADocument()
    {
        QFETCH(QString, quantity);
        DbFixture fx;
        fx.settings->setValue("str_savedy", "否");
        dbhouse->CurrentOperatorName = "张三";
        listFixture(fx);
        TFormckglyhp list;
        list.show();
        clickRow(list.dbgrid3, 2);   // CK4
        // Saved again elsewhere meanwhile: another customer name, fee and remarks.
        SalesOut::Header again = SalesOut::loadIntoBuffer("CK4");
        again.khmc = "新建材";
        again.qtje = "7";
        again.hjje = again.ysje = "26";
        again.bzsm = "改过";
        fx.execLocal("update s_yhpckmxb set bzsm='改过' where yhpbh='A'");
        SalesOut::save(again, false, "张三");
        fx.execLocal("delete from s_yhpckmxb");
        const QStringList before = stored(fx);
        QStringList fields, lines;
        int bufferRows = 0;
        onNextModal<TFormxzckyhp>([&](TFormxzckyhp *w) {
            QVERIFY(!w->holdsNewDocument());
            fields = QStringList{w->Edit2->text(), w->Edit1->text(), w->Edit21->text(), w->Edit3->text(), w->Edit19->text(),
                                 w->Edit23->text(), w->Edit24->text(), w->Edit20->text(), w->Edit27->text(), w->Edit28->text(),
                                 w->Edit30->text(), w->Edit31->text(), w->Edit32->text(), w->Edit36->text(),
                                 w->cbfkfs->currentText(), w->sb1->panelText(1)};
            bufferRows = dbhouse->qckbdyhp->recordCount();
            lines = column(dbhouse->qckbdyhp, "bzsm").mid(0, 4);
            if (!quantity.isEmpty()) {
                TDataSet *q = dbhouse->qckbdyhp;
                q->setCurrentRow(1);
                q->edit();
                q->setFieldValue("sl", quantity.toDouble());
                q->post();
            }
            w->BitBtn6->click();
        });
        Msg::Recorder rec;
        list.spSkinButton6->click();
        QCOMPARE(fields, QStringList({"CK4", dayText(0), "K0003", "新建材", "0510-CK4", "苏B1", "张师傅", "改过", "30", "10",
                                      "7", "9", "26", "5", "现金", "6"}));
        QCOMPARE(bufferRows, 3 + 50);
        QCOMPARE(lines, QStringList({"备B", "改过", "备C", ""}));
        QCOMPARE(rec.texts(), QStringList{"修改成功！"});
        QVERIFY(!Formxzckyhp);
        // The list found the document again.
        QCOMPARE(dbhouse->qrkhzcx->fieldByName("djh").asString(), QString("CK4"));
        QCOMPARE(column(dbhouse->qrkmxcx, "yhpbh"), QStringList({"B", "A", "C"}));
        const QStringList after = stored(fx);
        if (quantity.isEmpty()) {
            QCOMPARE(after, before);
            return;
        }
        // 1 of A became 5: the line, the header's quantity and amounts, A's issued total.
        QStringList changed;
        for (const QString &r : after)
            if (!before.contains(r))
                changed << r;
        QCOMPARE(changed.size(), 3);
        QVERIFY2(changed[0].startsWith("CK4|") && changed[0].contains("|10|改过|K0003|新建材|"), qPrintable(changed[0]));
        QVERIFY2(changed[0].contains("|17|34|0|34|5|"), qPrintable(changed[0]));   // zxsje hjje yhje ysje ssje
        QVERIFY2(changed[1].startsWith("CK4|") && changed[1].contains("|A|块|5|改过|"), qPrintable(changed[1]));
        QCOMPARE(changed[2], QString("A|产品A|0|106"));
    }

    // A document deleted by another workstation after the list was queried: "修改" says so
    // and opens no window; the list is queried again without it.
    void listChangeOfADeletedDocument()
    {
        DbFixture fx;
        listFixture(fx);
        TFormckglyhp list;
        list.show();
        clickRow(list.dbgrid3, 1);   // CK3
        fx.execBusiness("delete from s_yhpckmxb where djh='CK3'");
        fx.execBusiness("delete from s_yhpckhzb where djh='CK3'");
        fx.execLocal("delete from s_yhpckmxb");
        Msg::Recorder rec;
        auto *watch = onNextModal<TFormxzckyhp>([](TFormxzckyhp *) { QFAIL("a window for a deleted document"); });
        list.spSkinButton6->click();
        delete watch;
        QCOMPARE(rec.texts(), QStringList{TFormckglyhp::goneMessage()});
        QCOMPARE(rec.records().first().kind, Msg::Kind::Plain);
        QCOMPARE(column(dbhouse->qrkhzcx, "djh"), QStringList({"CK2", "CK4"}));
        QCOMPARE(fx.scalarLocal("select count(*) from s_yhpckmxb").toInt(), 0);   // the buffer untouched
    }

    // 导出Excel writes the header grid's visible columns and rows; LibreOffice reads them.
    void listExport()
    {
        DbFixture fx;
        listFixture(fx);
        const QString file = fx.dir.filePath("sales.xls");
        SetSaveDialogHook([&](const QString &, int, const QString &) { return SaveChoice{file, 1}; });
        Shell::setHook([](const QString &) {});
        Msg::Recorder rec;
        {
            TFormckglyhp list;
            list.show();
            list.spSkinButton3->click();
        }
        SetSaveDialogHook({});
        Shell::setHook({});
        QVERIFY(QFileInfo(file).size() > 0);
        if (!OfficeTable::available())
            QSKIP("soffice is not installed");
        QString error;
        const auto sheet = OfficeTable::read(file, "", false, &error);
        QVERIFY2(sheet.size() == 4, qPrintable(error));
        QCOMPARE(sheet[0].mid(0, 4), QStringList({"s:销售单号", "s:销售日期", "s:客户编号", "s:客户名称"}));
        QCOMPARE(sheet[0].value(23), QString("s:操作员"));
        QCOMPARE(sheet[3].mid(0, 1), QStringList({"s:CK4"}));
        QCOMPARE(sheet[3].value(3), QString("s:100%建材"));
        QCOMPARE(sheet[3].value(15), QString("n:9"));   // 销售金额
    }

    // ---- the sales detail query
    void detailFilters_data()
    {
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("lines");   // document and product of each line
        QTest::addColumn<QString>("total");
        QTest::newRow("last 30 days") << "" << "" << "default" << "default"
                                      << QStringList{"CK2 B", "CK2 B", "CK3 C", "CK4 A"} << "11";
        QTest::newRow("no dates") << "" << "" << "" << "" << QStringList{"CK1 A", "CK2 B", "CK2 B", "CK3 C", "CK4 A"} << "111";
        QTest::newRow("only the last day, time of day included")
            << "" << "" << dayText(0) << dayText(0) << QStringList{"CK3 C", "CK4 A"} << "6";
        QTest::newRow("product name") << "品B" << "" << "" << "" << QStringList{"CK2 B", "CK2 B"} << "5";
        QTest::newRow("product size") << "g-c" << "" << "" << "" << QStringList{"CK3 C"} << "2";
        QTest::newRow("_ is a wildcard") << "G-_" << "" << "" << "" << QStringList{"CK1 A", "CK2 B", "CK2 B", "CK3 C", "CK4 A"} << "111";
        QTest::newRow("part of the customer name") << "" << "达建" << "" << "" << QStringList{"CK2 B", "CK2 B"} << "5";
        QTest::newRow("customer name and product") << "A" << "宏达" << "" << "" << QStringList{"CK1 A"} << "100";
        QTest::newRow("a customer code is not a name") << "" << "K0001" << "" << "" << QStringList{} << "0";
    }
    void detailFilters()
    {
        QFETCH(QString, product);
        QFETCH(QString, customer);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, lines);
        QFETCH(QString, total);
        DbFixture fx;
        storeSale("CK1", dayText(31), "K0001", "宏达", {{"A", 100, 1}});
        storeSale("CK2", dayText(30), "K0001", "宏达建材", {{"B", 1, 2}, {"B", 4, 2}});
        storeSale("CK3", dayText(0) + " 15:30:00", "K0002", "利民", {{"C", 2, 1.5}});
        storeSale("CK4", dayText(0), "K0003", "", {{"A", 4, 1}});   // a customer without a name
        // A line without product name and size, which no search shows (not even an empty one).
        fx.execBusiness("insert into s_yhpckmxb(djh,drq,sl,khmc) values('CK5','" + dayText(1) + "',1000,'宏达')");
        TFormyhpckmx q;
        q.show();
        QCOMPARE(q.windowTitle(), QString("产品销售明细查询"));
        QCOMPARE(Formyhpckmx, &q);
        QCOMPARE(q.Edit2->text(), dayText(30));
        QCOMPARE(q.Edit3->text(), dayText(0));
        QVERIFY(q.Edit1->text().isEmpty() && q.Edit4->text().isEmpty());
        q.Edit1->setText(product);
        q.Edit4->setText(customer);
        if (from != "default")
            q.Edit2->setText(from);
        if (to != "default")
            q.Edit3->setText(to);
        QTest::mouseClick(q.BitBtn1, Qt::LeftButton);
        QStringList shown;
        const QStringList djh = column(dbhouse->qsty, "djh"), code = column(dbhouse->qsty, "yhpbh");
        for (int i = 0; i < djh.size(); ++i)
            shown << djh[i] + " " + code[i];
        QCOMPARE(shown, lines);
        TDBGrid *g = q.dbgrid1;
        QCOMPARE(g->footerValue(g->columnIndex("djh")), QString("合计："));
        QCOMPARE(g->footerValue(g->columnIndex("sl")), total);
        QVERIFY(g->footerValue(g->columnIndex("je")).isEmpty());
    }

    // A date that is not one closes the query: an empty grid without a sum until a query
    // succeeds; 导出Excel on it does nothing.
    void detailDateThatIsNotOne()
    {
        DbFixture fx;
        storeSale("CK1", dayText(0), "K0001", "宏达", {{"A", 3, 1}});
        TFormyhpckmx q;
        q.show();
        TDBGrid *g = q.dbgrid1;
        QCOMPARE(g->footerValue(g->columnIndex("sl")), QString("3"));
        Msg::Recorder rec;
        q.Edit2->setText("前天");
        q.BitBtn1->click();
        QCOMPARE(rec.records().size(), 1);
        QCOMPARE(rec.records().first().kind, Msg::Kind::Error);
        QVERIFY(!dbhouse->qsty->active());
        QVERIFY(!g->hasFooter());
        bool asked = false;
        SetSaveDialogHook([&](const QString &, int, const QString &) {
            asked = true;
            return SaveChoice{};
        });
        q.BitBtn4->click();
        SetSaveDialogHook({});
        QVERIFY(!asked);
        q.Edit2->clear();
        q.BitBtn1->click();
        QVERIFY(g->hasFooter());
        QCOMPARE(g->footerValue(g->columnIndex("sl")), QString("3"));
    }

    // The export writes the rows in the order the grid shows them (here sorted by quantity,
    // descending, by two title clicks), with the footer after them, in the chosen format.
    void detailExportInTheGridsOrder_data()
    {
        QTest::addColumn<int>("format");   // the save dialog's filter index
        QTest::addColumn<QString>("name");
        QTest::newRow("xls") << 1 << "lines.xls";
        QTest::newRow("csv") << 3 << "lines";
    }
    void detailExportInTheGridsOrder()
    {
        QFETCH(int, format);
        QFETCH(QString, name);
        DbFixture fx;
        storeSale("CK1", dayText(2), "K0001", "宏达", {{"A", 1, 1}, {"B", 7, 2}});
        storeSale("CK2", dayText(1), "K0002", "利民", {{"C", 3, 1.5}});
        TFormyhpckmx q;
        q.resize(1200, 600);
        q.show();
        TDBGrid *g = q.dbgrid1;
        QHeaderView *h = g->horizontalHeader();
        const int col = g->columnIndex("sl");
        const QPoint at(h->sectionViewportPosition(col) + h->sectionSize(col) / 2, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
        if (g->sortKeys().value(0).second != Qt::DescendingOrder)
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(column(dbhouse->qsty, "yhpbh"), QStringList({"B", "C", "A"}));
        const QString file = fx.dir.filePath(name);
        QString filter;
        SetSaveDialogHook([&](const QString &f, int, const QString &) {
            filter = f;
            return SaveChoice{file, format};
        });
        QStringList opened;
        Shell::setHook([&](const QString &p) { opened << p; });
        Msg::Recorder rec;
        q.BitBtn4->click();
        SetSaveDialogHook({});
        Shell::setHook({});
        QCOMPARE(filter, QString("Excel 文档 (*.xls)|*.XLS|Text files (*.txt)|*.TXT|Comma separated values (*.csv)|*.CSV|"
                                 "HTML file (*.htm)|*.HTM|Word 文档 (*.rtf)|*.RTF"));
        QCOMPARE(rec.texts(), QStringList{"导出成功  "});
        QCOMPARE(opened.size(), 1);
        if (format == 3) {
            QFile csv(file + ".csv");
            QVERIFY(csv.open(QIODevice::ReadOnly));
            const QStringList text = QString::fromUtf8(csv.readAll()).split("\r\n", Qt::SkipEmptyParts);
            QCOMPARE(text.size(), 5);
            QVERIFY2(text[0].contains("销售单号") && text[0].contains("数量"), qPrintable(text[0]));
            QVERIFY2(text[1].contains("\"B\"") && text[2].contains("\"C\"") && text[3].contains("\"A\""),
                     qPrintable(text.join('\n')));
            QVERIFY2(text[4].startsWith("\"合计：\"") && text[4].contains(",11,"), qPrintable(text[4]));
            return;
        }
        if (!OfficeTable::available())
            QSKIP("soffice is not installed");
        QString error;
        const auto sheet = OfficeTable::read(file, "", false, &error);
        QVERIFY2(sheet.size() == 5, qPrintable(error));
        QCOMPARE(sheet[0].value(7), QString("s:数量"));
        QStringList codes, quantities;
        for (int r = 1; r <= 3; ++r) {
            codes << sheet[r].value(3);
            quantities << sheet[r].value(7);
        }
        QCOMPARE(codes, QStringList({"s:B", "s:C", "s:A"}));
        QCOMPARE(quantities, QStringList({"n:7", "n:3", "n:1"}));
        QCOMPARE(sheet[4].value(0), QString("s:合计："));
        QCOMPARE(sheet[4].value(7), QString("n:11"));
    }
};

QTEST_MAIN(TstSalesWindows)
#include "tst_sales_windows.moc"
