// The statement windows of customers, suppliers and drivers, driven as an operator would:
// the single run and the batch run, the three filters, the summary click, delete, export,
// the party pick, the page change, the row colours and the printed statements read back
// from PDF (two pages, the batch page's party, fields edited after the run, a missing
// template, a print that fails half-way).
#include "capture.h"
#include "financerows.h"
#include "gridinput.h"
#include "modal.h"
#include "pdftext.h"
#include "testdb.h"

#include "common/singlerowdialog.h"
#include "data/Global.h"
#include "data/dbware.h"
#include "finance/cwskgl.h"
#include "finance/cwzcdzgl.h"
#include "finance/cwzcdzgl_sj.h"
#include "finance/partykinds.h"
#include "masterdata/picklists/picklist.h"
#include "platform/dataset.h"
#include "widgets/dbgrid.h"
#include "widgets/msgbox.h"
#include "widgets/report.h"
#include "widgets/reportdesigner.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>
#include <memory>

namespace {

// The period typed into both pages. The seeded figures depend on it: what is dated in February
// falls before From and only reaches the statement through the opening balance.
const QString From = QStringLiteral("2026-03-01");
const QString To = QStringLiteral("2026-04-30");

// Two parties of one kind. A is the one that owes and the one the single run asks for; B is in
// credit and gives the batch page its second row.
struct Kind {
    PartyKindId id;
    QString codeA, nameA, codeB, nameB;
};

// Takes an int because that is what the data tables carry. The driver set is returned after the
// switch, so every path returns a value and a number outside the enum also ends up there.
Kind kindOf(int id)
{
    switch (PartyKindId(id)) {
    case PartyKindId::Customer:
        return {PartyKindId::Customer, "K0001", "张三建材", "K0002", "李四商贸"};
    case PartyKindId::Supplier:
        return {PartyKindId::Supplier, "G0001", "华北石料", "G0002", "江南水泥"};
    case PartyKindId::Driver:
        break;
    }
    return {PartyKindId::Driver, "浙A0001", "王五", "浙A0002", "赵六"};
}

// Shared by the _data slots that run a test once for each kind. The enum travels as an int, and
// kindOf() turns it back.
void addKinds()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("customers") << int(PartyKindId::Customer);
    QTest::newRow("suppliers") << int(PartyKindId::Supplier);
    QTest::newRow("drivers") << int(PartyKindId::Driver);
}

// Adds one document, which raises the balance of the party. Its amount appears in the je column of
// the statement, while the amounts from movement() appear in yfkje.
void document(DbFixture &fx, const Kind &k, const QString &code, const QString &djh, const QString &drq, double amount)
{
    switch (k.id) {
    case PartyKindId::Customer:
        FinanceRows::sale(fx.business(), djh, drq, code, amount, {QStringLiteral("甲砖")});
        break;
    case PartyKindId::Supplier:
        FinanceRows::purchase(fx.business(), djh, drq, code, 1, amount);
        break;
    case PartyKindId::Driver:
        FinanceRows::freight(fx.business(), djh, drq, code, amount);
        break;
    }
}

// Customers are booked under 应收款, suppliers and drivers both under 应付款. The last argument tells
// those two apart: empty for a supplier, 运输司机 for a driver.
void movement(DbFixture &fx, const Kind &k, const QString &code, const QString &zddh, const QString &djrq, double amount)
{
    if (k.id == PartyKindId::Customer)
        FinanceRows::movement(fx.business(), zddh, djrq, code, QStringLiteral("应收款"), amount);
    else
        FinanceRows::movement(fx.business(), zddh, djrq, code, QStringLiteral("应付款"), amount, QStringLiteral("货款"),
                              k.id == PartyKindId::Supplier ? QStringLiteral("") : QStringLiteral("运输司机"));
}

// Party A owes 70 before the period, 500 of documents and 150 paid in it: 420 at its end
// (520 with the extra documents of a two-page statement). Party B is 30 in credit.
void seed(DbFixture &fx, const Kind &k, int extraDocuments = 0)
{
    if (k.id == PartyKindId::Customer) {
        FinanceRows::customer(fx.business(), k.codeA, k.nameA);
        FinanceRows::customer(fx.business(), k.codeB, k.nameB);
    } else {
        const QString lx = k.id == PartyKindId::Supplier ? QStringLiteral("供货商") : QStringLiteral("运输司机");
        FinanceRows::gys(fx.business(), k.codeA, k.nameA, lx);
        FinanceRows::gys(fx.business(), k.codeB, k.nameB, lx);
    }
    // For party A, 100 - 30 gives the 70 before the period. Then 70 + 200 + 300 - 150 = 420 at its
    // end.
    document(fx, k, k.codeA, "D0001", "2026-02-10", 100);
    movement(fx, k, k.codeA, "CW00001", "2026-02-15", 30);
    document(fx, k, k.codeA, "D0002", "2026-03-05", 200);
    movement(fx, k, k.codeA, "CW00002", "2026-03-20", 150);
    document(fx, k, k.codeA, "D0003", "2026-04-10", 300);
    // Two documents a day from 1 April, numbered E0000 upwards. With 50 of them the last falls on
    // 25 April. Up to 60 stay inside the period; the next would be dated 1 May, after To, and
    // would drop out of the expected totals.
    for (int i = 0; i < extraDocuments; ++i)
        document(fx, k, k.codeA, QString("E%1").arg(i, 4, 10, QChar('0')),
                 QDate(2026, 4, 1).addDays(i / 2).toString("yyyy-MM-dd"), 2);
    // 50 - 80 = -30, so this party is in credit. The filters need one party on each side of zero.
    document(fx, k, k.codeB, "D0004", "2026-03-07", 50);
    movement(fx, k, k.codeB, "CW00003", "2026-03-08", 80);
}

std::unique_ptr<TStatementWindow> openWindow(const Kind &k)
{
    std::unique_ptr<TStatementWindow> w;
    switch (k.id) {
    case PartyKindId::Customer:
        w.reset(new TFormcwskgl);
        break;
    case PartyKindId::Supplier:
        w.reset(new TFormcwzcdzgl);
        break;
    case PartyKindId::Driver:
        w.reset(new TFormcwzcdzgl_sj);
        break;
    }
    // The size leaves room for the grid rows that later tests click and whose pixels they count.
    // Events are processed after show() so that the layout is done before anyone asks for a row's
    // rectangle.
    w->resize(1400, 900);
    w->show();
    QCoreApplication::processEvents();
    return w;
}

// Sends a real mouse click, so a disabled button does not react, just as for an operator. The
// lookup by QAbstractButton accepts every button type.
void click(QWidget *w, const char *name)
{
    auto *b = w->findChild<QAbstractButton *>(name);
    QVERIFY2(b, name);
    QTest::mouseClick(b, Qt::LeftButton);
}

// setText() replaces the whole content at once. It emits textChanged but not textEdited, so code
// that listens for typing alone would not notice.
void type(QWidget *w, const char *name, const QString &text)
{
    auto *e = w->findChild<QLineEdit *>(name);
    QVERIFY2(e, name);
    e->setText(text);
}

// Runs party A over the fixed period. The single page has to be in front, as it is when the window
// opens; after a batch run the caller must switch back first.
void runSingle(TStatementWindow *w, const Kind &k)
{
    type(w, "Edit1", k.codeA);
    type(w, "Edit4", k.nameA);
    type(w, "Edit2", From);
    type(w, "Edit3", To);
    click(w, "BitBtn1");
}

// No party is given, since the batch run covers them all. It leaves the batch page in front.
void runBatch(TStatementWindow *w)
{
    w->pgc->setCurrentWidget(w->TabSheet3);
    type(w, "Edit8", From);
    type(w, "Edit9", To);
    click(w, "BitBtn18");
}

// The click goes to the viewport, because visualRect() is given in its coordinates. The row has to
// be scrolled into view, or the point misses the grid.
void clickRow(TDBGrid *g, int row)
{
    const QRect r = g->visualRect(g->model()->index(row, 1));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
}

// What the window prints, through the preview hook, as the text of each page.
QStringList printed(DbFixture &fx, QWidget *w, const char *button)
{
    // A test may print twice with one fixture, to the same path. Removing the file first keeps the
    // pages of the earlier print from being read as the result of the later one.
    const QString pdf = fx.dir.filePath("statement.pdf");
    QFile::remove(pdf);
    bool previewed = false;
    // The hook takes the finished report in place of the preview and writes it to the PDF. It
    // refers to locals of this function, so it has to be cleared again before the function
    // returns.
    TSingleRowDialog::previewHook = [&](TReport &r) {
        previewed = true;
        if (!r.exportPdf(pdf))
            qWarning("no pdf");
    };
    click(w, button);
    TSingleRowDialog::previewHook = {};
    // An empty list means the click never reached the preview. The tests for refused or failed
    // prints rely on this.
    if (!previewed)
        return {};
    QStringList pages = PdfText::pages(pdf);
    // The text is compared in its dense form, in which the cells of a row run together. That is
    // why expected totals look like 总计600.00150.00520.00.
    for (QString &p : pages)
        p = PdfText::dense(p);
    return pages;
}

// A window of the kind over the seeded parties.
struct Opened {
    // The fixture is a member and already exists when this body runs, so the parties are stored
    // before the window opens over them.
    explicit Opened(int kind, int extraDocuments = 0) : k(kindOf(kind))
    {
        seed(fx, k, extraDocuments);
        w = openWindow(k);
    }
    // The order of these members matters twice. The window comes after the fixture, so it is
    // destroyed first, while its databases are still there. And the tests unpack the struct as [k,
    // fx, w], which binds by position.
    Kind k;
    DbFixture fx;
    std::unique_ptr<TStatementWindow> w;
};

// Counts in the local database, which holds the working tables x_ and the print buffers tb_.
int localCount(DbFixture &fx, const QString &table)
{
    return fx.scalarLocal(QString("select count(*) from %1").arg(table)).toInt();
}

} // namespace

class TestStatementWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TestDb::requireEngine();
        // The template folder is one setting for the whole program, not for each window. A test
        // that changes it must put it back for those that follow.
        TReport::setTemplateFolder(QString(TARVEX_SOURCE_DIR));
    }
    // Runs before each test and each data row, so a hook left behind by one test cannot catch the
    // print of another.
    void init() { TSingleRowDialog::previewHook = {}; }

    void openingEmptiesTheWorkingTables()
    {
        DbFixture fx;
        // Rows left over from an earlier session, one in each working table, written before the
        // window exists. Opening must remove them.
        fx.execLocal("insert into x_cwmxb(khbh,strdrq) values('K9','总计')");
        fx.execLocal("insert into x_cwhzb(khbh) values('K9')");
        auto w = openWindow(kindOf(int(PartyKindId::Customer)));
        QCOMPARE(localCount(fx, "x_cwmxb"), 0);
        QCOMPARE(localCount(fx, "x_cwhzb"), 0);
        // Open but empty is the expected state here. A closed dataset means something else, see
        // pageChangeClosesTheStatement().
        QVERIFY(w->DBGridEh2->dataSet()->active());
        QCOMPARE(w->DBGridEh2->dataSet()->recordCount(), 0);
        QCOMPARE(w->DBGridEh4->dataSet()->recordCount(), 0);
        QCOMPARE(w->DBGridEh5->dataSet()->recordCount(), 0);
        QCOMPARE(w->pgc->currentWidget(), w->TabSheet1);
        // The default dates: the single page ends today, the batch page starts 30 days back.
        QCOMPARE(w->Edit3->text(), QDate::currentDate().toString("yyyy-MM-dd"));
        QCOMPARE(w->Edit8->text(), QDate::currentDate().addDays(-30).toString("yyyy-MM-dd"));
    }

    // ---- the single-party page
    void singleRunAndDelete_data() { addKinds(); }
    void singleRunAndDelete()
    {
        QFETCH(int, kind);
        Opened o(kind);
        auto &[k, fx, w] = o;
        Msg::Recorder rec;
        runSingle(w.get(), k);
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join('|')));
        TDBGrid *g = w->DBGridEh2;
        const int n = g->dataSet()->recordCount();
        // Row 0 carries the balance from before the period: document 100 less payment 30.
        QCOMPARE(cell(g, 0, "strdrq"), QString("上期余额(欠款)"));
        QCOMPARE(cell(g, 0, "qkje"), QString("70.00"));
        QCOMPARE(cell(g, n - 1, "strdrq"), QString("总计"));
        // The total counts the period only: 200 + 300 = 500 and 150 paid. The opening 70 enters
        // the balance alone: 70 + 500 - 150 = 420.
        QCOMPARE(cell(g, n - 1, "je"), QString("500.00"));
        QCOMPARE(cell(g, n - 1, "yfkje"), QString("150.00"));
        QCOMPARE(cell(g, n - 1, "qkje"), QString("420.00"));
        QCOMPARE(g->column(g->columnIndex("je")).title, PartyKind::of(k.id).debitTitle);
        QCOMPARE(w->pgg1->value(), 0);

        // Colours: month subtotals fuchsia, the total red, the opening row black.
        auto colour = [&](int row) { return g->model()->index(row, 0).data(Qt::ForegroundRole).value<QColor>(); };
        // The row is looked up by its text, as its place depends on how many lines the statement
        // has. The loop keeps the last match, and -1 for no match fails the check below.
        int subtotal = -1;
        for (int r = 0; r < n; ++r)
            if (cell(g, r, "strdrq") == "小计")
                subtotal = r;
        QVERIFY(subtotal > 0);
        QCOMPARE(colour(subtotal), QColor(255, 0, 255));
        QCOMPARE(colour(n - 1), QColor(255, 0, 0));
        QCOMPARE(colour(0), QColor(0, 0, 0));
        // and keep them on the selected row
        g->setCurrentCell(subtotal, 0);
        QTRY_VERIFY(g->selectionModel()->isRowSelected(subtotal, {}));
        // Counts painted pixels instead of asking the model, because the selection is drawn over
        // the row and could replace the text colour the model reports.
        QVERIFY(pixelsOfColour(g, subtotal, QColor(255, 0, 255)) > 0);
        g->setCurrentCell(n - 1, 0);
        QTRY_VERIFY(g->selectionModel()->isRowSelected(n - 1, {}));
        QVERIFY(pixelsOfColour(g, n - 1, QColor(255, 0, 0)) > 0);

        // Delete answered No, then Yes.
        rec.answer(false);
        // The prepared No is used up by this question, and all n rows must remain.
        click(w.get(), "BitBtn4");
        QCOMPARE(rec.texts(), QStringList{"您确定要删除当前对账数据吗？"});
        QCOMPARE(rec.records().last().caption, QString("询问"));
        QCOMPARE(g->dataSet()->recordCount(), n);
        rec.clear();
        // With no answer prepared the question counts as Yes, so the second message reports the
        // deletion. The tables are checked below as well, since an empty grid alone would not
        // prove that the rows are gone.
        click(w.get(), "BitBtn4");
        QCOMPARE(rec.texts(), (QStringList{"您确定要删除当前对账数据吗？", "数据删除成功！"}));
        QCOMPARE(g->dataSet()->recordCount(), 0);
        QCOMPARE(localCount(fx, "x_cwmxb"), 0);
        QCOMPARE(localCount(fx, "x_cwhzb"), 0);
        rec.clear();
        click(w.get(), "BitBtn4");   // nothing to delete: no question
        QVERIFY(rec.texts().isEmpty());
    }

    void singleChecks_data() { addKinds(); }
    void singleChecks()
    {
        QFETCH(int, kind);
        Opened o(kind);
        auto &[k, fx, w] = o;
        Msg::Recorder rec;
        // The code is checked before anything else, and the wording of the message depends on the
        // kind of party.
        type(w.get(), "Edit1", "");
        click(w.get(), "BitBtn1");
        QCOMPARE(rec.texts(), QStringList{PartyKind::of(k.id).emptyCodeMessage});
        rec.clear();
        type(w.get(), "Edit1", k.codeA);
        // Month 13 does not exist, yet the field is not empty. Exactly one error must come, and it
        // has to quote what was typed.
        type(w.get(), "Edit2", "2026-13-45");
        click(w.get(), "BitBtn1");
        QCOMPARE(rec.records().size(), 1);
        QCOMPARE(rec.records().first().kind, Msg::Kind::Error);
        QVERIFY(rec.last().contains("2026-13-45"));
    }

    // The statement grid is closed when the single page comes to the front again: a batch
    // run never shows there, and print, export and delete do nothing.
    void pageChangeClosesTheStatement()
    {
        Opened o{int(PartyKindId::Supplier)};
        auto &[k, fx, w] = o;
        runSingle(w.get(), k);
        QVERIFY(w->DBGridEh2->dataSet()->recordCount() > 0);
        // The batch run works on the same tables as the single run, so the statement left on the
        // first page no longer matches what they hold.
        runBatch(w.get());
        w->pgc->setCurrentWidget(w->TabSheet1);
        QVERIFY(!w->DBGridEh2->dataSet()->active());
        Msg::Recorder rec;
        // Stands by to catch a save dialog. A count of 0 below shows that the export stopped
        // before asking for a file.
        SaveCapture save(fx.dir.filePath("none.xls"));
        QVERIFY(printed(fx, w.get(), "BitBtn17").isEmpty());
        click(w.get(), "BitBtn5");
        click(w.get(), "BitBtn4");
        QVERIFY(rec.texts().isEmpty());
        QCOMPARE(save.dialogs, 0);
        // The summary rows of both parties from the batch run are still there, so the delete click
        // on the single page did not touch them.
        QVERIFY(localCount(fx, "x_cwhzb") == 2);
    }

    void partyPick_data() { addKinds(); }
    void partyPick()
    {
        QFETCH(int, kind);
        Opened o(kind);
        auto &[k, fx, w] = o;
        Msg::Recorder rec;
        // One match still opens the pick-list; its chosen row fills code and name.
        type(w.get(), "Edit1", k.codeB);
        bool shown = false;
        // Must be set up before the click. The pick-list is modal, so the click returns only after
        // this handler has chosen a row and closed the list.
        onNextModal<TPickList>([&](TPickList *p) {
            shown = true;
            p->chooseClick();
        });
        click(w.get(), "BitBtn9");
        QVERIFY(shown);
        QCOMPARE(w->Edit1->text(), k.codeB);
        // The name is the real evidence: the code was typed by the test, while B's name can only
        // come from the chosen row.
        QCOMPARE(w->Edit4->text(), k.nameB);
        QCOMPARE(w->Edit4->cursorPosition(), 0);   // a long name shows its beginning
        QVERIFY(rec.texts().isEmpty());
        // Nothing found: the message, the fields as they were.
        type(w.get(), "Edit1", "没有这个");
        click(w.get(), "BitBtn9");
        QCOMPARE(rec.texts(), QStringList{"没有查询到您需要的记录！"});
        // Still the name from the pick above; a search without a result must not clear it.
        QCOMPARE(w->Edit4->text(), k.nameB);
    }

    // ---- the batch page
    void batchRunFiltersAndDelete_data() { addKinds(); }
    void batchRunFiltersAndDelete()
    {
        QFETCH(int, kind);
        Opened o(kind);
        auto &[k, fx, w] = o;
        QList<QPair<int, int>> steps;
        // Records each step together with the maximum at that moment. Two parties must give (1,2)
        // and (2,2); the final value alone could not show this, because the bar is back at 0 after
        // the run.
        connect(w->pgg2, &QProgressBar::valueChanged, w.get(), [&steps, bar = w->pgg2](int v) { steps << qMakePair(v, bar->maximum()); });
        Msg::Recorder rec;
        runBatch(w.get());
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join('|')));
        QVERIFY(steps.contains(qMakePair(1, 2)));   // party by party
        QVERIFY(steps.contains(qMakePair(2, 2)));
        QCOMPARE(w->pgg2->value(), 0);

        TDBGrid *sum = w->DBGridEh4, *det = w->DBGridEh5;
        QCOMPARE(column(sum->dataSet(), "khbh"), (QStringList{k.codeA, k.codeB}));
        // The sign of the balance decides the column: A owes 420, shown in bqjyje, while B's
        // credit of 30 is shown as a positive number in ye.
        QCOMPARE(cell(sum, 0, "bqjyje"), QString("420.00"));
        QCOMPARE(cell(sum, 1, "ye"), QString("30.00"));
        // The detail shows the first party, its marker rows without a code.
        QCOMPARE(sorted(column(det->dataSet(), "khbh")).first(), k.codeA);
        // When the first and the last of the sorted codes are both A, so is every row between
        // them. The same pair of checks is used for B below.
        QCOMPARE(sorted(column(det->dataSet(), "khbh")).last(), k.codeA);
        // A marker row keeps its party in khbh, so filtering by party finds it, but khbhxs, the
        // code for display, is empty.
        QCOMPARE(cell(det, 0, "khbhxs"), QString());
        QCOMPARE(cell(det, det->dataSet()->recordCount() - 1, "strdrq"), QString("总计"));
        // A click on the second party shows its lines.
        clickRow(sum, 1);
        QCOMPARE(sorted(column(det->dataSet(), "khbh")).first(), k.codeB);
        QCOMPARE(sorted(column(det->dataSet(), "khbh")).last(), k.codeB);

        // The filters.
        w->rbb2->click();
        // Only A owes, so only A stays in the summary. The detail has to leave B, clicked before,
        // and follow the row that remains.
        QCOMPARE(column(sum->dataSet(), "khbh"), QStringList{k.codeA});
        QCOMPARE(sorted(column(det->dataSet(), "khbh")).last(), k.codeA);
        w->rbb3->click();
        QCOMPARE(column(sum->dataSet(), "khbh"), QStringList{k.codeB});
        QCOMPARE(sorted(column(det->dataSet(), "khbh")).last(), k.codeB);
        w->rbb1->click();
        QCOMPARE(column(sum->dataSet(), "khbh"), (QStringList{k.codeA, k.codeB}));
        // A run with "欠款记录" selected shows the owing party only.
        w->rbb2->click();
        // The run handles both parties again, but the filter chosen earlier still applies to what
        // is shown.
        click(w.get(), "BitBtn18");
        QCOMPARE(column(sum->dataSet(), "khbh"), QStringList{k.codeA});

        // Exports of both grids.
        const QString summaryFile = fx.dir.filePath("summary.xls"), detailFile = fx.dir.filePath("detail.xls");
        {
            // Each capture has its own block, so its count covers one export and its file name
            // serves that export alone.
            SaveCapture save(summaryFile);
            click(w.get(), "BitBtn19");
            QCOMPARE(save.dialogs, 1);
        }
        {
            SaveCapture save(detailFile);
            click(w.get(), "BitBtn25");
            QCOMPARE(save.dialogs, 1);
        }
        // QFileInfo::size() is 0 for a missing file too, so this one check covers both a file
        // never written and an empty one.
        QVERIFY(QFileInfo(summaryFile).size() > 0);
        QVERIFY(QFileInfo(detailFile).size() > 0);

        // Delete.
        rec.clear();
        click(w.get(), "BitBtn29");
        QCOMPARE(rec.texts(), (QStringList{"您确定要删除当前对账数据吗？", "数据删除成功！"}));
        QCOMPARE(sum->dataSet()->recordCount(), 0);
        QCOMPARE(det->dataSet()->recordCount(), 0);
        QCOMPARE(localCount(fx, "x_cwmxb"), 0);
    }

    void batchChecks()
    {
        Opened o{int(PartyKindId::Driver)};
        auto &[k, fx, w] = o;
        // A good run first, so there is something to lose. The recorder comes after it and hears
        // only the refused run.
        runBatch(w.get());
        Msg::Recorder rec;
        type(w.get(), "Edit9", "");
        click(w.get(), "BitBtn18");
        QCOMPARE(rec.texts(), QStringList{"账期截止日期不能为空！"});
        // The date is checked before the tables are emptied, so both parties of the earlier run
        // are still shown.
        QCOMPARE(w->DBGridEh4->dataSet()->recordCount(), 2);   // the grids keep what they held
    }

    void singleExport()
    {
        Opened o{int(PartyKindId::Customer)};
        auto &[k, fx, w] = o;
        runSingle(w.get(), k);
        const QString file = fx.dir.filePath("statement.xls");
        Msg::Recorder rec;
        SaveCapture save(file);
        click(w.get(), "BitBtn5");
        QCOMPARE(save.dialogs, 1);
        QVERIFY(QFileInfo(file).size() > 0);
    }

    // ---- printing
    void printTwoPages_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("extra");        // further documents of 2 each: a second page
        QTest::addColumn<QString>("total");    // the total row: debits, movements, balance
        // 50 further documents of 2 add 100: debits 500 + 100 = 600, and the balance is 70 + 600 -
        // 150 = 520.
        QTest::newRow("customers") << int(PartyKindId::Customer) << 50 << "总计600.00150.00520.00";
        // 25 further documents add 50, which gives 550 and 470. The landscape page holds fewer
        // lines, so this is already enough for a second page.
        QTest::newRow("suppliers (landscape)") << int(PartyKindId::Supplier) << 25 << "总计550.00150.00470.00";
        QTest::newRow("drivers") << int(PartyKindId::Driver) << 50 << "总计600.00150.00520.00";
    }
    void printTwoPages()
    {
        if (!PdfText::available())
            QSKIP("pdftotext is not installed");
        QFETCH(int, kind);
        QFETCH(int, extra);
        QFETCH(QString, total);
        const Kind k = kindOf(kind);
        // Built by hand instead of through Opened, which opens the window at once. Here the
        // company name goes into the settings before that.
        DbFixture fx;
        GlobalSettings->setValue("s_gsmc", "宏达水泥制品厂");
        seed(fx, k, extra);
        auto w = openWindow(k);
        runSingle(w.get(), k);
        // The fields edited after the run: the print still carries the run's party and period.
        type(w.get(), "Edit1", k.codeB);
        type(w.get(), "Edit4", "别的名称");
        type(w.get(), "Edit2", "2025-01-01");
        Msg::Recorder rec;
        const QStringList pages = printed(fx, w.get(), "BitBtn17");
        QVERIFY2(rec.texts().isEmpty(), qPrintable(rec.texts().join('|')));
        QCOMPARE(pages.size(), 2);
        // The heading with company, party, period and page number has to be repeated on both
        // pages, not printed on the first alone.
        for (int i = 0; i < 2; ++i) {
            QVERIFY(pages[i].contains("宏达水泥制品厂"));
            QVERIFY2(pages[i].contains(k.nameA), qPrintable(pages[i]));
            QVERIFY(pages[i].contains(k.codeA));
            QVERIFY(pages[i].contains("账期：2026-03-01到2026-04-30"));
            QVERIFY(pages[i].contains(QString("第%1页共2页").arg(i + 1)));
            QVERIFY(!pages[i].contains("别的名称"));
            QVERIFY(!pages[i].contains("2025-01-01"));
        }
        QVERIFY(pages[0].contains("上期余额(欠款)"));
        QVERIFY(pages[0].contains("70.00"));
        QVERIFY(pages[0].contains("D0002"));
        // The total row closes the statement, so it is looked for on the last page.
        QVERIFY2(pages[1].contains(total), qPrintable(pages[1]));
        QVERIFY(!pages[1].contains("没有"));
        // The print buffers: one header, the lines numbered in writing order.
        QCOMPARE(localCount(fx, "tb_khb"), 1);
        // Every line of the working table goes into the buffer, the opening, subtotal and total
        // rows included.
        QCOMPARE(localCount(fx, "tb_mxb"), localCount(fx, "x_cwmxb"));
        QCOMPARE(fx.scalarLocal("select zdjh from tb_khb").toString(), QString("D0002_1"));
        // Party A owes, so the credit column of its total row stays at 0.
        QCOMPARE(fx.scalarLocal("select ye from tb_mxb where strdrq='总计'").toDouble(), 0.0);
        QCOMPARE(fx.scalarLocal("select max(ixh) from tb_mxb").toInt(), localCount(fx, "x_cwmxb"));
        if (k.id == PartyKindId::Driver)
            QCOMPARE(fx.scalarLocal("select lx from tb_khb").toString(), QString("运输司机"));
    }

    void printBatchParty_data() { addKinds(); }
    void printBatchParty()
    {
        if (!PdfText::available())
            QSKIP("pdftotext is not installed");
        QFETCH(int, kind);
        Opened o(kind);
        auto &[k, fx, w] = o;
        runBatch(w.get());
        type(w.get(), "Edit8", "2020-01-01");   // edited after the run: not printed
        // The click makes B the current row of the summary, and the print takes its party from
        // there.
        clickRow(w->DBGridEh4, 1);
        QStringList pages = printed(fx, w.get(), "BitBtn22");
        QCOMPARE(pages.size(), 1);
        QVERIFY2(pages[0].contains(k.nameB), qPrintable(pages[0]));
        QVERIFY(!pages[0].contains(k.nameA));
        QVERIFY(pages[0].contains("账期：2026-03-01到2026-04-30"));
        QVERIFY(pages[0].contains("D0004"));
        QVERIFY(!pages[0].contains("D0002"));
        // B's figures: 50 of documents, 80 paid, nothing owed and 30 in credit.
        QVERIFY(pages[0].contains("总计50.0080.000.0030.00"));

        // The summary row moved by the keyboard: its party is printed, header and lines
        // alike, and the detail grid follows it.
        w->DBGridEh4->setCurrentCell(0, 0);
        // No mouse click this time, only a change of the current row. A print that took its lines
        // from the last click would mix A's header with B's lines.
        pages = printed(fx, w.get(), "BitBtn22");
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages[0].contains(k.nameA));
        QVERIFY(!pages[0].contains(k.nameB));
        QVERIFY(pages[0].contains("总计500.00150.00420.00"));
        QCOMPARE(sorted(column(w->DBGridEh5->dataSet(), "khbh")).last(), k.codeA);
    }

    void missingTemplate()
    {
        Opened o{int(PartyKindId::Supplier)};
        auto &[k, fx, w] = o;
        runSingle(w.get(), k);
        // The run is already done, so only the print can fail. The fixture's own folder has no
        // template in it.
        TReport::setTemplateFolder(fx.dir.path());
        Msg::Recorder rec;
        const QStringList pages = printed(fx, w.get(), "BitBtn17");
        // Restored before the checks, because a failing QVERIFY leaves the function at once and
        // the later tests would then look for templates in the wrong folder.
        TReport::setTemplateFolder(QString(TARVEX_SOURCE_DIR));
        QVERIFY(pages.isEmpty());
        QCOMPARE(rec.records().size(), 1);
        QVERIFY2(rec.last().contains("sdgck2w_dzc.rmf"), qPrintable(rec.last()));
    }

    // A print that fails while it writes the buffers leaves the buffers as they were.
    void failedPrintWritesNothing()
    {
        Opened o{int(PartyKindId::Customer)};
        auto &[k, fx, w] = o;
        runSingle(w.get(), k);
        // Stands for the lines of an earlier print. It must survive, although a print normally
        // replaces the buffer's content.
        fx.execLocal("insert into tb_mxb(spmc) values('上一张单据')");
        fx.execLocal("drop table tb_khb");
        // The new table lacks the columns of the header, so writing the header fails in the middle
        // of the print.
        fx.execLocal("create table tb_khb(iid integer primary key autoincrement, ddbh text)");
        Msg::Recorder rec;
        QVERIFY(printed(fx, w.get(), "BitBtn17").isEmpty());
        QCOMPARE(rec.records().size(), 1);
        QCOMPARE(rec.records().first().kind, Msg::Kind::Error);
        QCOMPARE(rows(fx.local(), "select spmc from tb_mxb"), QStringList{"上一张单据"});
        // The working rows must not keep a zdjh from the failed attempt either.
        QCOMPARE(fx.scalarLocal("select count(*) from x_cwmxb where zdjh is not null").toInt(), 0);
    }

    // Both design buttons open the designer on the kind's template.
    void designButtons_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("file");
        QTest::newRow("customers") << int(PartyKindId::Customer) << "sdgck2w_dz.rmf";
        QTest::newRow("suppliers") << int(PartyKindId::Supplier) << "sdgck2w_dzc.rmf";
        QTest::newRow("drivers") << int(PartyKindId::Driver) << "sdgck2w_dzcsj.rmf";
    }
    void designButtons()
    {
        QFETCH(int, kind);
        QFETCH(QString, file);
        Opened o(kind);
        for (const char *button : {"BitBtn2", "BitBtn26"}) {
            QString opened, status;
            // The handler copies name and status while the dialog is alive, then rejects it.
            // Without that the click would never return, as the designer is modal.
            onNextModal<TReportDesigner>([&](TReportDesigner *d) {
                opened = d->fileName();
                status = d->status();
                d->reject();
            });
            click(o.w.get(), button);
            // Only the file name is compared, since the folder depends on where the sources lie.
            QCOMPARE(QFileInfo(opened).fileName(), file);
            QVERIFY2(status.startsWith("共"), qPrintable(status));   // the template reads without a fault
        }
    }

    void printNeedsACode()
    {
        Opened o{int(PartyKindId::Driver)};
        auto &[k, fx, w] = o;
        runSingle(w.get(), k);
        // The statement of the run is still in the grid. A changed code is ignored by the print,
        // as printTwoPages() shows, but an empty one stops it.
        type(w.get(), "Edit1", "");
        Msg::Recorder rec;
        QVERIFY(printed(fx, w.get(), "BitBtn17").isEmpty());
        QCOMPARE(rec.texts(), QStringList{"供货商编号不能为空！"});
        // The check comes before the buffers are written, so no header row is left behind.
        QCOMPARE(localCount(fx, "tb_khb"), 0);
    }
};

// The tests show widgets and send mouse events, which need the QApplication that this macro
// creates.
QTEST_MAIN(TestStatementWindows)
#include "tst_statement_windows.moc"
