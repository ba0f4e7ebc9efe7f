// The raw-material purchase and issue dialogs, their lists and detail queries, driven as an
// operator would: the amount arithmetic, refusals with their focus, picks, save and
// modification, taken numbers, a print that fails after the save, the printed slips (PDF
// read back with pdftotext), the lists' delete and footers, the grid prints.
#include "modal.h"
#include "pdftext.h"
#include "testdb.h"
#include "testpaths.h"

#include "app/childwindows.h"
#include "data/Global.h"
#include "data/dbware.h"
#include "masterdata/picklists/picklist.h"
#include "platform/dataset.h"
#include "widgets/dbgrid.h"
#include "widgets/gridprint.h"
#include "widgets/msgbox.h"
#include "widgets/report.h"
#include "widgets/reportdesigner.h"
#include "production/materials/materialstore.h"
#include "production/materials/xzyclck.h"
#include "production/materials/xzyclrk.h"
#include "production/materials/yclckgl.h"
#include "production/materials/yclckmx.h"
#include "production/materials/yclrkgl.h"
#include "production/materials/yclrkmx.h"

#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QtTest>

namespace {

using TestDb::sourcePath;
using PdfText::dense;

// The figures the tests calculate with: L0001 has 100 in and 20 out, a balance of 80, and L0002
// has 50 in. kcsl stays 0, so a balance read from it would show. The driver in w_gysmcb is there
// to be left out by the supplier pick.
void seed(DbFixture &fx)
{
    fx.execBusiness("insert into s_yclkcb(yclbh,yclmc,yclgg,dw,rksl,cksl,kcsl) values"
                    "('L0001','水泥','P.O42.5','吨',100,20,0),('L0002','黄砂','中砂','吨',50,0,0)");
    fx.execBusiness("insert into w_gysmcb(gysbh,gysmc,lx) values('G0001','华北石料','供货商'),('G0002','东方建材','供货商'),"
                    "('浙A12345','王五','运输司机')");
    fx.execBusiness("insert into jf_ygb(ygbh,ygxm) values('Y0001','李小明'),('Y0002','张大力')");
}

// Reads a running total of the stock row: rksl for what came in, or cksl, passed by the issue
// test, for what went out.
double total(DbFixture &fx, const QString &code, const QString &column = "rksl")
{
    return fx.scalarBusiness(QString("select %1 from s_yclkcb where yclbh='%2'").arg(column, code)).toDouble();
}

// A stored purchase as another save left it (amount and freight as stored, not recomputed).
void storePurchase(const QString &djh, const QString &drq, const QString &code, double sl, double dj, double je,
                   double ysje = 0, const QString &supplier = "华北石料")
{
    // Goes through the program's own save, so the stock total moves as well: 4 of L0002 take its
    // rksl from 50 to 54. The size yclgg is left unset, which detailQuery relies on.
    MaterialPurchase::Purchase p;
    p.djh = djh;
    p.drq = QDate::fromString(drq, "yyyy-MM-dd");
    // Any supplier other than 华北石料 is stored under G0002, and any code other than L0001 is named
    // 黄砂 below.
    p.gysbh = supplier == "华北石料" ? "G0001" : "G0002";
    p.gysmc = supplier;
    p.yclbh = code;
    p.yclmc = code == "L0001" ? "水泥" : "黄砂";
    p.dw = "吨";
    p.sl = sl;
    p.dj = dj;
    p.je = je;
    p.ysje = ysje;
    p.cgr = "赵六";
    p.bzsm = "备注" + djh;
    // false stores a new purchase instead of replacing one.
    MaterialPurchase::save(p, false, "张三");
}

using TestDb::today;

// The purchase dialog as the list leaves it for a new purchase, shown and active.
struct PurchaseDialog {
    // Tests declare their DbFixture before this struct, so the dialog is destroyed before the
    // fixture.
    TFormxzyclrk w;
    PurchaseDialog()
    {
        // Points at the template in the source tree, which the previews and the designer test
        // open.
        w.reportFile = sourcePath("report/sttz_yclrk.rmf");
        // reset() fills in today's date and draws the document number, so the operator id has to
        // be set before this struct is constructed if a test checks the number.
        w.reset();
        w.show();
        // Focus events reach only the active window, and the pick buttons and focus checks depend
        // on them.
        QApplication::setActiveWindow(&w);
    }
    // Supplier and material as the picks leave them.
    void picked(const QString &code = "L0001")
    {
        // The code fields are read-only for the operator, so they are set directly. Size and unit
        // stay the same for every code, including L0404, which has no stock row.
        w.Edit5->setText("G0001");
        w.Edit4->setText("华北石料");
        w.Edit8->setText(code);
        w.Edit6->setText(code == "L0001" ? "水泥" : "黄砂");
        w.Edit7->setText("P.O42.5");
        w.Edit9->setText("吨");
    }
};

// Writes the report of the preview into a PDF and returns its text.
QString previewText(DbFixture &fx, TSingleRowDialog &w)
{
    // The name is fixed, so a second preview in the same test replaces the first file.
    const QString pdf = fx.dir.filePath("slip.pdf");
    // The hook gets the finished report in place of a preview on screen. A failed QVERIFY inside
    // it leaves only the lambda, but the test is still marked as failed.
    TSingleRowDialog::previewHook = [&](TReport &r) { QVERIFY(r.exportPdf(pdf)); };
    w.BitBtn2->click();
    // Cleared at once, because the lambda refers to the local path.
    TSingleRowDialog::previewHook = {};
    const QStringList pages = PdfText::pages(pdf);
    // A slip must fit on one page. With any other number the result is a text such as "<2 pages>",
    // which fails the caller's search and shows the cause in its message.
    return pages.size() == 1 ? dense(pages[0]) : QString("<%1 pages>").arg(pages.size());
}

// The text of the grid print of a window's grid, through the preview hook.
QString gridPrintText(DbFixture &fx, QPushButton *print, QPageLayout::Orientation *orientation = nullptr)
{
    const QString pdf = fx.dir.filePath("grid.pdf");
    // The hook receives the printer as the grid print has set it up, together with the function
    // that draws the pages.
    SetPrintPreviewHook([&](QPrinter *printer, const std::function<void(QPrinter *)> &paint) {
        // Read here because the printer is only at hand inside the hook; callers that do not check
        // the orientation pass nothing.
        if (orientation)
            *orientation = printer->pageLayout().orientation();
        // The output has to be redirected before paint() starts drawing on the printer.
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        paint(printer);
    });
    print->click();
    SetPrintPreviewHook({});
    // The pages are joined, so a grid may run over several of them, unlike a slip.
    return dense(PdfText::pages(pdf).join(' '));
}

} // namespace

class TstMaterialWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestDb::requireEngine(); }
    // A save prints when str_savedy is 是 (the default): the print dialog is answered with Cancel.
    void init()
    {
        // Runs before each test, so a hook that a test installed for itself is replaced by this
        // one before the next test.
        TReport::printDialogHook = [](QPrinter *) { return false; };
        // Some tests leave a hook behind that refers to their own locals; a later preview must not
        // call it.
        TSingleRowDialog::previewHook = {};
    }

    // ---- the purchase dialog
    void resetStartsEmpty()
    {
        DbFixture fx;
        // The operator id is part of the document number: prefix, yyMMdd, id, then a four-digit
        // count. On 5 March 2024 operator 01 starts with YR240305010001.
        dbhouse->CurrentOperatorId = "01";
        PurchaseDialog d;
        QCOMPARE(d.w.windowTitle(), QString("编辑原材料进货"));
        QCOMPARE(d.w.Edit1->text(), today());
        QCOMPARE(d.w.Edit2->text(), "YR" + QDate::currentDate().toString("yyMMdd") + "010001");
        QCOMPARE(d.w.Edit11->text(), QString("0"));
        QCOMPARE(d.w.Edit15->text(), QString("0"));
        QVERIFY(d.w.Edit10->text().isEmpty());
        QVERIFY(d.w.Edit17->text().isEmpty());
        // isVisible() is false for every child of a window not yet shown; this check means
        // something only because the dialog is already on screen.
        for (QLineEdit *hidden : {d.w.Edit3, d.w.Edit12, d.w.Edit13, d.w.Edit14, d.w.Edit15})
            QVERIFY(!hidden->isVisible());
        // The number, both codes and the amount are filled by the program, not typed.
        QVERIFY(d.w.Edit2->isReadOnly() && d.w.Edit5->isReadOnly() && d.w.Edit8->isReadOnly() && d.w.Edit11->isReadOnly());
        QVERIFY(!d.w.prt->isVisible());
    }

    // The amount follows every change of price or quantity; a text that does not convert
    // leaves it as it was.
    void amountArithmetic_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("amount");
        // An empty field counts as 0 and gives the amount 0, unlike a text such as "-", which
        // leaves the amount alone.
        QTest::newRow("empty quantity") << "3" << "" << "0";
        QTest::newRow("empty price") << "" << "5" << "0";
        QTest::newRow("quantity 0") << "3" << "0" << "0";
        QTest::newRow("price 0") << "0" << "5" << "0";
        QTest::newRow("2.5 x 3") << "3" << "2.5" << "7.5";
        // In binary floating point 3 x 1.1 comes to slightly more than 3.3; the field must show
        // the short form.
        QTest::newRow("3 x 1.1") << "1.1" << "3" << "3.3";
        // Typed key by key: "-" leaves the amount at 2 x 4 = 8, then "-2" converts and gives -8.
        QTest::newRow("negative") << "4" << "-2" << "-8";
        QTest::newRow("lone minus") << "3" << "-" << "6";   // as before: 2 x 3
        QTest::newRow("two points") << "3" << "1.2.3" << "3.6";   // as at "1.2"
    }
    void amountArithmetic()
    {
        QFETCH(QString, price);
        QFETCH(QString, quantity);
        QFETCH(QString, amount);
        DbFixture fx;
        PurchaseDialog d;
        // Starts from 2 x 3 = 6, so an amount that is left as it was can be told from one set to
        // 0.
        QTest::keyClicks(d.w.Edit17, "2");
        QTest::keyClicks(d.w.Edit10, "3");
        QCOMPARE(d.w.Edit11->text(), QString("6"));
        d.w.Edit10->clear();
        // For an empty price no key is sent, and the field stays cleared.
        QTest::keyClicks(d.w.Edit10, price);
        // The first key replaces the selected text in one step. Clearing the field first would set
        // the amount to 0, and the lone minus would then leave 0 in place of 6.
        d.w.Edit17->selectAll();
        if (quantity.isEmpty())
            QTest::keyClick(d.w.Edit17, Qt::Key_Delete);
        else
            QTest::keyClicks(d.w.Edit17, quantity);
        // Shows that the key filter let the whole text through, "1.2.3" included, so the amount is
        // judged for the intended input.
        QCOMPARE(d.w.Edit17->text(), quantity);
        QCOMPARE(d.w.Edit11->text(), amount);
    }

    void keyFilterDropsLetters()
    {
        DbFixture fx;
        PurchaseDialog d;
        // Digits and the point pass, while letters and the comma are dropped: 1, 2, . and 5
        // remain.
        QTest::keyClicks(d.w.Edit17, "1a2,b.5x");
        QCOMPARE(d.w.Edit17->text(), QString("12.5"));
    }

    void refusals_data()
    {
        QTest::addColumn<bool>("preview");
        QTest::addColumn<QString>("empty");   // the field emptied
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("save: date") << false << "Edit1" << "日期不能为空！" << "Edit1";
        // The emptied code field is read-only, so the focus goes to the name field beside it,
        // where the search text is typed. The material rows do the same with Edit8 and Edit6.
        QTest::newRow("save: supplier") << false << "Edit5" << "供货商不能为空！" << "Edit4";
        QTest::newRow("save: material") << false << "Edit8" << "原材料编号或名称不能为空！" << "Edit6";
        QTest::newRow("preview: supplier") << true << "Edit5" << "供货商不能为空！" << "Edit4";
        QTest::newRow("preview: material") << true << "Edit8" << "原材料编号或姓名不能为空！" << "Edit6";
    }
    void refusals()
    {
        QFETCH(bool, preview);
        QFETCH(QString, empty);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        DbFixture fx;
        seed(fx);
        Msg::Recorder rec;
        PurchaseDialog d;
        d.picked();
        // Everything else is filled in, so only the check for this one field can refuse.
        d.w.findChild<QLineEdit *>(empty)->clear();
        // Puts the focus on a field that no row expects, so the refusal itself has to move it.
        d.w.Edit16->setFocus();
        bool previewed = false;
        TSingleRowDialog::previewHook = [&](TReport &) { previewed = true; };
        (preview ? d.w.BitBtn2 : d.w.BitBtn3)->click();
        QCOMPARE(rec.texts(), QStringList{message});
        QCOMPARE(d.w.focusWidget()->objectName(), focus);
        QVERIFY(!previewed);
        // A refusal comes before any writing: neither a stored purchase nor a row in the local
        // print buffer.
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yclrkb").toInt(), 0);
        QCOMPARE(fx.scalarLocal("select count(*) from s_yclrkbdy").toInt(), 0);
    }

    // The supplier pick asks for suppliers only; the material pick finds codes and names.
    void picks()
    {
        DbFixture fx;
        seed(fx);
        Msg::Recorder rec;
        PurchaseDialog d;
        d.w.Edit4->setFocus();
        // The pick button shown goes with the field in focus: BitBtn7 for the supplier, BitBtn8
        // for the material.
        QVERIFY(d.w.BitBtn7->isVisible());
        QVERIFY(!d.w.BitBtn8->isVisible());
        QStringList shown;
        // The handler has to be in place before the click, which returns only once the modal list
        // has closed.
        onNextModal<TPickList>([&](TPickList *p) {
            shown = column(p->dataSet(), "gysbh");
            // Takes the current row of the newly opened list, its first: G0002.
            p->chooseClick();
        });
        d.w.BitBtn7->click();
        QCOMPARE(dbhouse->PickListKind, QString("供货商"));
        QCOMPARE(shown, QStringList({"G0002", "G0001"}));   // suppliers only, by name
        QCOMPARE(d.w.Edit5->text(), QString("G0002"));
        QCOMPARE(d.w.Edit4->text(), QString("东方建材"));

        // The closed list was the active window; the dialog must be active again for the focus to
        // move on to Edit10.
        QApplication::setActiveWindow(&d.w);
        // Part of a code is enough: "0002" is found in L0002.
        d.w.Edit6->setText("0002");
        onNextModal<TPickList>([&](TPickList *p) {
            shown = column(p->dataSet(), "yclbh");
            p->chooseClick();
        });
        d.w.BitBtn8->click();
        QCOMPARE(shown, QStringList{"L0002"});
        QCOMPARE(QStringList({d.w.Edit6->text(), d.w.Edit7->text(), d.w.Edit8->text(), d.w.Edit9->text()}),
                 QStringList({"黄砂", "中砂", "L0002", "吨"}));
        QCOMPARE(d.w.focusWidget(), d.w.Edit10);
        // The pick leaves its query closed behind it.
        QVERIFY(!dbhouse->qdcsp->active());

        // With nothing found a message appears instead of a list, so no modal handler is set for
        // these two clicks.
        d.w.Edit6->setText("无此材料");
        d.w.BitBtn8->click();
        d.w.Edit4->setText("无此供货商");
        d.w.BitBtn7->click();
        QCOMPARE(rec.texts(), QStringList({"没有您需要查询的记录！", "没有查询到您需要的记录！"}));
        // A search without result leaves the code of the earlier pick in place.
        QCOMPARE(d.w.Edit8->text(), QString("L0002"));
    }

    // A new purchase is stored, the dialog resets for the next one and the list shows it.
    void saveNew()
    {
        DbFixture fx;
        seed(fx);
        // 否 turns off the print after the save, which is not the subject here.
        fx.settings->setValue("str_savedy", "否");
        dbhouse->CurrentOperatorName = "张三";
        Msg::Recorder rec;
        // Opened before the dialog, so the new row can appear only if the save refreshes the
        // list's query, dbhouse->qsty.
        TFormyclrkgl list;
        list.show();
        PurchaseDialog d;
        const QString djh = d.w.Edit2->text();
        d.picked();
        QTest::keyClicks(d.w.Edit10, "1.1");
        QTest::keyClicks(d.w.Edit17, "3");
        d.w.Edit16->setText("第一车");
        d.w.BitBtn3->click();
        QCOMPARE(rec.texts(), QStringList{"新增保存成功！"});
        QVERIFY(d.w.isVisible());
        // The stored amount is the 3.3 of the dialog, and czy carries the current operator's name.
        QCOMPARE(rows(fx, "select djh,sl,dj,je,czy,bzsm from s_yclrkb"), QStringList{djh + "|3|1.1|3.3|张三|第一车"});
        // A purchase leaves one row of its own number in s_sjgzb.
        QCOMPARE(fx.scalarBusiness("select count(*) from s_sjgzb where djh='" + djh + "'").toInt(), 1);
        // 100 from the seed plus the 3 just bought.
        QCOMPARE(total(fx, "L0001"), 103.0);
        // Reset for the next purchase: a new number, the fields cleared.
        QVERIFY(d.w.Edit2->text() != djh);
        QVERIFY(d.w.Edit8->text().isEmpty() && d.w.Edit17->text().isEmpty());
        QCOMPARE(d.w.Edit11->text(), QString("0"));
        // The list behind the dialog shows it, at its last row.
        QCOMPARE(column(dbhouse->qsty, "djh"), QStringList{djh});
        QCOMPARE(dbhouse->qsty->currentRow(), 0);
    }

    void materialWithoutStockRow()
    {
        DbFixture fx;
        seed(fx);
        Msg::Recorder rec;
        PurchaseDialog d;
        // The seed has no stock row for L0404.
        d.picked("L0404");
        d.w.Edit17->setText("1");
        d.w.BitBtn3->click();
        // The expected text comes from the program's own function; the next check makes sure that
        // it names the code.
        QCOMPARE(rec.texts(), QStringList{MaterialDocs::noStockRowMessage("L0404")});
        QVERIFY(rec.last().contains("L0404"));
        QCOMPARE(d.w.focusWidget(), d.w.Edit6);
        // The purchase is refused as a whole, so no row without a stock total to go with it
        // remains in either table.
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yclrkb").toInt(), 0);
        QCOMPARE(fx.scalarBusiness("select count(*) from s_sjgzb").toInt(), 0);
    }

    void dateThatDoesNotConvert()
    {
        DbFixture fx;
        seed(fx);
        Msg::Recorder rec;
        PurchaseDialog d;
        d.picked();
        // Month 13 is not empty, so the check for a missing date lets it pass and the conversion
        // has to fail.
        d.w.Edit1->setText("2024-13-01");
        d.w.Edit17->setText("5");
        d.w.BitBtn3->click();
        QCOMPARE(rec.records().size(), 1);
        QCOMPARE(rec.records().first().kind, Msg::Kind::Error);
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yclrkb").toInt(), 0);
        // The stock total must not have moved by the 5 either.
        QCOMPARE(total(fx, "L0001"), 100.0);
    }

    // Another workstation took the number meanwhile: this purchase gets a fresh one.
    void takenNumber()
    {
        DbFixture fx;
        seed(fx);
        Msg::Recorder rec;
        PurchaseDialog d;
        // The number is only displayed at this point, not reserved, so another save can still use
        // it.
        const QString taken = d.w.Edit2->text();
        storePurchase(taken, today(), "L0002", 4, 1, 4, 0, "东方建材");
        d.picked();
        d.w.Edit17->setText("3");
        d.w.BitBtn3->click();
        QCOMPARE(rec.records().size(), 2);
        // The two purchases have different suppliers, so this one can be found without knowing its
        // new number.
        const QString fresh = fx.scalarBusiness("select djh from s_yclrkb where gysmc='华北石料'").toString();
        QVERIFY(fresh != taken);
        // The operator is told both the number lost and the one given instead.
        QVERIFY(rec.texts()[0].contains(taken) && rec.texts()[0].contains(fresh));
        QCOMPARE(rec.texts()[1], QString("新增保存成功！"));
        // The other purchase keeps its number and its content.
        QCOMPARE(rows(fx, "select djh,gysmc,sl from s_yclrkb where djh='" + taken + "'"), QStringList{taken + "|东方建材|4"});
        // Each material moves by its own purchase only: 100 + 3 here, 50 + 4 below.
        QCOMPARE(total(fx, "L0001"), 103.0);
        QCOMPARE(total(fx, "L0002"), 54.0);
    }

    // A print that fails after the save is reported; the save's message and reset follow.
    void printFailureAfterSave()
    {
        DbFixture fx;
        seed(fx);
        fx.settings->setValue("str_savedy", "是");
        // The print fills this local table first. Dropping it makes the print fail while the
        // business database can still save.
        fx.execLocal("drop table s_yclrkbdy");
        Msg::Recorder rec;
        PurchaseDialog d;
        const QString djh = d.w.Edit2->text();
        d.picked();
        d.w.Edit17->setText("3");
        d.w.BitBtn3->click();
        // Two messages in a fixed order: the print error first, then the success of the save.
        QCOMPARE(rec.records().size(), 2);
        QCOMPARE(rec.records()[0].kind, Msg::Kind::Error);
        QCOMPARE(rec.texts()[1], QString("新增保存成功！"));
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yclrkb where djh='" + djh + "'").toInt(), 1);
        // A new number shows that the reset took place in spite of the error. Otherwise a second
        // click would meet the number just stored.
        QVERIFY(d.w.Edit2->text() != djh);
    }

    // With str_savedy 是 the saved purchase is printed before the dialog resets.
    void printAfterSave()
    {
        DbFixture fx;
        seed(fx);
        fx.settings->setValue("str_savedy", "是");
        Msg::Recorder rec;
        PurchaseDialog d;
        const QString djh = d.w.Edit2->text();
        int dialogs = 0;
        // Counts the print dialogs and cancels each one; init() puts the plain hook back before
        // the next test.
        TReport::printDialogHook = [&](QPrinter *) {
            ++dialogs;
            return false;
        };
        d.picked();
        d.w.Edit17->setText("3");
        d.w.BitBtn3->click();
        QCOMPARE(dialogs, 1);
        QCOMPARE(rows(fx, "select djh from s_yclrkb"), QStringList{djh});
        // Still the saved number: a print after the reset would have carried the next one.
        QCOMPARE(fx.scalarLocal("select djh from s_yclrkbdy").toString(), djh);
        QCOMPARE(rec.texts(), QStringList{"新增保存成功！"});
    }

    // The printed slip carries every field of the dialog, saved or not.
    void printedPurchase()
    {
        // The printed text can only be read back through this external program.
        if (!PdfText::available())
            QSKIP("pdftotext (poppler-utils) is not installed");
        DbFixture fx;
        seed(fx);
        // The head of the slip comes from these settings.
        fx.settings->setValue("s_gsmc", "华信水泥制品厂");
        fx.settings->setValue("s_gsdh", "0571-8888666");
        fx.settings->setValue("s_gsdz", "杭州市西湖路8号");
        dbhouse->CurrentOperatorName = "张三";
        PurchaseDialog d;
        d.picked();
        // 3 x 2.5 gives 7.5, which the slip shows with two decimals as ￥7.50, while the quantity
        // stays 2.5.
        d.w.Edit10->setText("3");
        d.w.Edit17->setText("2.5");
        d.w.Edit16->setText("第一车");
        // Nothing is saved in this test: the slip is made from the fields alone.
        const QString text = previewText(fx, d.w);
        for (const QString &s : {QString("华信水泥制品厂"), QString("原材料进货单"), QString("0571-8888666"),
                                 QString("杭州市西湖路8号"), d.w.Edit2->text(), today(), QString("G0001"),
                                 QString("华北石料"), QString("L0001"), QString("水泥"), QString("P.O42.5"),
                                 QString("吨"), QString("数量2.5"), QString("3.00"), QString("￥7.50"),
                                 QString("运费0.00"), QString("第一车"), QString("制单：张三"), QString("供货方签字")})
            QVERIFY2(text.contains(s), qPrintable(s + " in " + text));
        // The buffer holds the one purchase printed last.
        d.w.Edit17->setText("4");
        // Called only to fill the buffer a second time; one row with 4 shows that the row with 2.5
        // was replaced.
        previewText(fx, d.w);
        QCOMPARE(fx.scalarLocal("select count(*) from s_yclrkbdy").toInt(), 1);
        QCOMPARE(fx.scalarLocal("select sl from s_yclrkbdy").toDouble(), 4.0);
    }

    void designOpensTheTemplate()
    {
        DbFixture fx;
        PurchaseDialog d;
        QString file;
        // The file name is read while the designer is open.
        onNextModal<TReportDesigner>([&](TReportDesigner *r) { file = r->fileName(); });
        d.w.BitBtn5->click();
        QCOMPARE(file, sourcePath("report/sttz_yclrk.rmf"));
    }

    // ---- the purchase list
    void listFiltersAndFooter()
    {
        DbFixture fx;
        seed(fx);
        // One day before the opening range starts; YR1 on day -30 is the first one inside it.
        storePurchase("YR3", today(-31), "L0001", 1, 1, 1);
        storePurchase("YR1", today(-30), "L0001", 2, 3, 6);
        storePurchase("YR2", today(), "L0002", 2.5, 2, 5, 0, "东方建材");
        TFormyclrkgl list;
        list.show();
        QCOMPARE(list.windowTitle(), QString("原材料进货管理"));
        // Opening: the last 31 days, today included.
        QCOMPARE(list.Edit2->text(), today(-30));
        QCOMPARE(list.Edit3->text(), today());
        QCOMPARE(column(dbhouse->qsty, "djh"), QStringList({"YR1", "YR2"}));
        // Only the rows shown are added up: 2 + 2.5 = 4.5, and for the amount 6 + 5 = 11, without
        // the 1 of YR3.
        QCOMPARE(list.grid()->footerValue(list.grid()->columnIndex("sl")), QString("4.5"));
        QCOMPARE(list.grid()->footerValue(list.grid()->columnIndex("je")), QString("11"));
        QCOMPARE(list.grid()->footerValue(list.grid()->columnIndex("djh")), QString("合计："));
        // Empty dates lift the range, so YR3 comes back.
        list.Edit2->clear();
        list.Edit3->clear();
        list.Edit1->setText("0001");   // part of a supplier code
        list.BitBtn1->click();
        // Ordered by number, not by date: YR3 is a day older than YR1 but stands after it. YR2
        // belongs to G0002 and drops out.
        QCOMPARE(column(dbhouse->qsty, "djh"), QStringList({"YR1", "YR3"}));
        // The detail query has a BitBtn2 and an Edit4; the list must have neither.
        QVERIFY(!list.findChild<QPushButton *>("BitBtn2", Qt::FindDirectChildrenOnly));
        QVERIFY(!list.findChild<QLineEdit *>("Edit4"));
    }

    void listDelete()
    {
        DbFixture fx;
        seed(fx);
        storePurchase("YR1", today(), "L0001", 2.125, 1, 2.125);
        storePurchase("YR2", today(), "L0001", 1, 1, 1);
        // A payment that refers to YR1 through qkdh, to be deleted along with it.
        fx.execBusiness("insert into dd_hkb(zddh,qkdh,hkje,bz) values('CW1','YR1',100,'应付款')");
        TFormyclrkgl list;
        list.show();
        Msg::Recorder rec;
        rec.answer(false);
        // The list opens on its first row, YR1, so no row has to be selected.
        list.BitBtn6->click();
        QCOMPARE(rec.records().first().kind, Msg::Kind::Question);
        QCOMPARE(rec.last(), QString("您确定要删除你选择的这条记录吗？"));
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yclrkb").toInt(), 2);
        rec.answer(true);
        list.BitBtn6->click();
        QCOMPARE(column(dbhouse->qsty, "djh"), QStringList{"YR2"});
        QCOMPARE(fx.scalarBusiness("select count(*) from s_sjgzb where djh='YR1'").toInt(), 0);
        QCOMPARE(fx.scalarBusiness("select count(*) from dd_hkb").toInt(), 0);
        // The purchases brought the total to 103.125. The deletion takes back 2.12, two decimals
        // of the 2.125, which leaves 101.005; the tolerance is for floating point.
        QVERIFY(qAbs(total(fx, "L0001") - (100 + 3.125 - 2.12)) < 1e-9);
    }

    // "修改" shows the stored amount and freight, not a recomputed product; the save replaces
    // the purchase and the list finds it again.
    void listModifies()
    {
        DbFixture fx;
        seed(fx);
        fx.settings->setValue("str_savedy", "否");
        storePurchase("YR1", today(), "L0001", 1, 1, 1);
        // 29.5 differs from 10 x 3 = 30 on purpose, and so does the freight of 8 from a product
        // without a freight price: a recomputed value would show.
        storePurchase("YR2", today(-1), "L0001", 10, 3, 29.5, 8);
        TFormyclrkgl list;
        list.show();
        list.grid()->setCurrentCell(1, 0);
        // No mouse event is sent, so the signal of a click is emitted by hand; it makes the
        // current row the selected one.
        emit list.grid()->cellClicked(0);
        QCOMPARE(dbhouse->SelectedRowKey, QString("YR2"));
        Msg::Recorder rec;
        QString seen;
        onNextModal<TFormxzyclrk>([&](TFormxzyclrk *w) {
            // The fields are read before anything is changed, as the dialog shows the stored
            // purchase.
            seen = QStringList{w->Edit1->text(), w->Edit2->text(), w->Edit3->text(), w->Edit4->text(), w->Edit5->text(),
                               w->Edit8->text(), w->Edit10->text(), w->Edit17->text(), w->Edit11->text(),
                               w->Edit15->text(), w->Edit16->text()}
                       .join('|');
            // True as long as the dialog stands for a stored purchase, which makes the save a
            // modification.
            QVERIFY(w->holdsLoaded());
            w->Edit17->setText("12");   // the freight amount follows: 12 x 0
            w->BitBtn3->click();
        });
        list.BitBtn3->click();
        QCOMPARE(seen, QString("%1|YR2|赵六|华北石料|G0001|L0001|3|10|29.5|8|备注YR2").arg(today(-1)));
        QCOMPARE(rec.texts(), QStringList{"修改成功！"});
        // The change to 12 recomputes both products: 12 x 3 = 36 in place of 29.5, and freight 0
        // in place of 8. The buyer goes through the hidden Edit3 and is kept.
        QCOMPARE(rows(fx, "select djh,sl,je,ysje,cgr from s_yclrkb where djh='YR2'"), QStringList{"YR2|12|36|0|赵六"});
        QCOMPARE(total(fx, "L0001"), 100.0 + 1 + 12);   // 10 became 12: two more
        // The refreshed list stands on the modified purchase again, not on its first row.
        QCOMPARE(dbhouse->qsty->fieldByName("djh").asString(), QString("YR2"));
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yclrkb").toInt(), 2);
    }

    // "重填" during a modification makes the next save a new purchase.
    void resetDuringModificationSavesNew()
    {
        DbFixture fx;
        seed(fx);
        fx.settings->setValue("str_savedy", "否");
        storePurchase("YR1", today(), "L0001", 5, 1, 5);
        TFormyclrkgl list;
        list.show();
        Msg::Recorder rec;
        onNextModal<TFormxzyclrk>([&](TFormxzyclrk *w) {
            // Clears the form and also drops its tie to YR1.
            w->BitBtn1->click();
            QVERIFY(!w->holdsLoaded());
            // The two codes are enough to pass the checks for supplier and material; the date
            // comes from the reset.
            w->Edit5->setText("G0001");
            w->Edit8->setText("L0002");
            w->Edit17->setText("1");
            w->BitBtn3->click();
            // After a new purchase the dialog stays open for the next one, so it has to be closed
            // here. After a modification it closes by itself, as in listModifies.
            w->BitBtn4->click();
        });
        list.BitBtn3->click();
        QCOMPARE(rec.texts(), QStringList{"新增保存成功！"});
        QCOMPARE(fx.scalarBusiness("select count(*) from s_yclrkb").toInt(), 2);
        // YR1 keeps its 5, and the new purchase adds 1 to the other material.
        QCOMPARE(total(fx, "L0001"), 105.0);
        QCOMPARE(total(fx, "L0002"), 51.0);
    }

    void detailQuery()
    {
        if (!PdfText::available())
            QSKIP("pdftotext (poppler-utils) is not installed");
        DbFixture fx;
        seed(fx);
        storePurchase("YR1", today(), "L0001", 2, 3, 6);
        storePurchase("YR2", today(), "L0002", 2.5, 2, 5);
        TFormyclrkmx q;
        q.show();
        QCOMPARE(q.windowTitle(), QString("原材料进货查询"));
        QCOMPARE(column(dbhouse->qsty, "djh"), QStringList({"YR1", "YR2"}));
        q.Edit4->setText("中砂");   // only a size
        // storePurchase sets no size, so it is written straight into the row before the search.
        fx.execBusiness("update s_yclrkb set yclgg='中砂' where djh='YR2'");
        q.BitBtn1->click();
        QCOMPARE(column(dbhouse->qsty, "djh"), QStringList{"YR2"});
        QCOMPARE(q.grid()->footerValue(q.grid()->columnIndex("sl")), QString("2.5"));
        // Without the filter both purchases are in the grid that is printed next.
        q.Edit4->clear();
        q.BitBtn1->click();
        // Starts as the opposite of what is expected, so a hook that never ran would fail the
        // check.
        QPageLayout::Orientation o = QPageLayout::Portrait;
        const QString text = gridPrintText(fx, q.BitBtn2, &o);
        QCOMPARE(o, QPageLayout::Landscape);
        // 4.5 and 11 are the totals of the two rows: 2 + 2.5 and 6 + 5.
        for (const QString s : {"原材料入库明细表", "入库单号", "采购人", "YR1", "YR2", "赵六", "华北石料", "水泥", "黄砂",
                                 "合计：", "4.5", "11"})
            QVERIFY2(text.contains(s), qPrintable(QString(s) + " in " + text));
    }

    // ---- issues
    void issueDialog()
    {
        DbFixture fx;
        seed(fx);
        fx.settings->setValue("str_savedy", "否");
        dbhouse->CurrentOperatorId = "01";
        Msg::Recorder rec;
        TFormxzyclck w;
        w.reportFile = sourcePath("report/sttz_yclck.rmf");
        w.reset();
        w.show();
        QApplication::setActiveWindow(&w);
        QCOMPARE(w.windowTitle(), QString("原材料领用出库"));
        QCOMPARE(w.Edit2->text(), "YC" + QDate::currentDate().toString("yyMMdd") + "010001");
        w.BitBtn3->click();
        w.Edit1->clear();
        // The receiver is still empty, yet the message is now about the date: the date is checked
        // first.
        w.BitBtn3->click();
        QCOMPARE(rec.texts(), QStringList({"领用人不能为空！", "日期不能为空！"}));
        w.Edit1->setText(today());
        // The receiver pick: employees whose name contains the text.
        w.Edit3->setText("小明");
        onNextModal<TPickList>([&](TPickList *p) { p->chooseClick(); });
        w.BitBtn7->click();
        QCOMPARE(w.Edit3->text(), QString("李小明"));
        // Gives the focus back to the dialog after the list, as in picks().
        QApplication::setActiveWindow(&w);
        w.Edit6->setText("水泥");
        QStringList stock;
        onNextModal<TPickList>([&](TPickList *p) {
            stock = column(p->dataSet(), "kcsl2");
            p->chooseClick();
        });
        w.BitBtn8->click();
        // 100 in less 20 out. The stored kcsl is 0, so the balance is worked out from the two
        // totals.
        QCOMPARE(stock, QStringList{"80"});
        QCOMPARE(w.Edit8->text(), QString("L0001"));
        QCOMPARE(w.focusWidget(), w.Edit17);
        // An issue may exceed the balance: it is saved without a warning.
        QTest::keyClicks(w.Edit17, "130");   // more than the balance of 80
        rec.clear();
        w.BitBtn3->click();
        QCOMPARE(rec.texts(), QStringList{"新增保存成功！"});
        // 100 - (20 + 130) = -50.
        QCOMPARE(fx.scalarBusiness("select rksl-cksl from s_yclkcb where yclbh='L0001'").toDouble(), -50.0);
        QCOMPARE(rows(fx, "select syr,yclbh,sl from s_yclckb"), QStringList{"李小明|L0001|130"});
        // Unlike a purchase, an issue writes nothing to s_sjgzb.
        QCOMPARE(fx.scalarBusiness("select count(*) from s_sjgzb").toInt(), 0);
    }

    void printedIssue()
    {
        if (!PdfText::available())
            QSKIP("pdftotext (poppler-utils) is not installed");
        DbFixture fx;
        seed(fx);
        fx.settings->setValue("s_gsmc", "华信水泥制品厂");
        dbhouse->CurrentOperatorName = "张三";
        TFormxzyclck w;
        w.reportFile = sourcePath("report/sttz_yclck.rmf");
        // The dialog is never shown: the preview needs only its fields.
        w.reset();
        w.Edit3->setText("王师傅");
        w.Edit6->setText("水泥");
        w.Edit7->setText("P.O42.5");
        w.Edit8->setText("L0001");
        w.Edit9->setText("吨");
        w.Edit17->setText("12.5");
        w.Edit16->setText("一号线");
        const QString text = previewText(fx, w);
        for (const QString &s : {QString("华信水泥制品厂"), QString("原材料领用单"), w.Edit2->text(), today(),
                                 QString("王师傅"), QString("L0001"), QString("水泥"), QString("P.O42.5"),
                                 QString("12.5"), QString("一号线"), QString("制单：张三"), QString("领用人签字")})
            QVERIFY2(text.contains(s), qPrintable(s + " in " + text));
        // The receiver stands in the buyer column, with no supplier and zero prices.
        TDataSet b("b", &fx.local());
        // Issues are printed from the same local table as purchases.
        b.setSql("select cgr,gysbh,gysmc,dj,je,ysdj,ysje,cphm from s_yclrkbdy");
        b.open();
        QCOMPARE(b.fieldByName("cgr").asString(), QString("王师傅"));
        QCOMPARE(b.fieldByName("gysmc").asString(), QString(""));
        QCOMPARE(b.fieldByName("je").asFloat() + b.fieldByName("dj").asFloat() + b.fieldByName("ysje").asFloat(), 0.0);
    }

    void issueListAndDetail()
    {
        if (!PdfText::available())
            QSKIP("pdftotext (poppler-utils) is not installed");
        DbFixture fx;
        seed(fx);
        // Stores an issue through the program's own save, so cksl grows by its quantity.
        auto issue = [](const QString &djh, const QString &syr, double sl) {
            MaterialIssue::Issue i;
            i.djh = djh;
            i.drq = QDate::currentDate();
            i.syr = syr;
            i.yclbh = "L0001";
            i.yclmc = "水泥";
            i.sl = sl;
            MaterialIssue::save(i, false, "张三");
        };
        issue("YC1", "李小明", 2.125);
        issue("YC2", "张大力", 3);
        {
            // The list is destroyed at the end of this block, before the query window below uses
            // the same dbhouse->qsty.
            TFormyclckgl list;
            list.show();
            QCOMPARE(list.windowTitle(), QString("原材料领用管理"));
            QCOMPARE(list.grid()->footerValue(list.grid()->columnIndex("sl")), QString("5.125"));
            Msg::Recorder rec;
            // No answer is set: the recorder accepts the question by default.
            list.BitBtn6->click();
            QCOMPARE(column(dbhouse->qsty, "djh"), QStringList{"YC2"});
            // 20 + 5.125 = 25.125 out, less the 2.12 taken back, leaves 23.005, the same two
            // decimals as for a deleted purchase.
            QVERIFY(qAbs(total(fx, "L0001", "cksl") - (20 + 5.125 - 2.12)) < 1e-9);
        }
        TFormyclckmx q;
        q.show();
        QCOMPARE(q.windowTitle(), QString("原材料领用查询"));
        // Part of the receiver's name is enough.
        q.Edit1->setText("大力");
        q.BitBtn1->click();
        QCOMPARE(column(dbhouse->qsty, "djh"), QStringList{"YC2"});
        const QString text = gridPrintText(fx, q.BitBtn2);
        for (const QString s : {"原材料出库明细表", "领料单号", "领用人", "YC2", "张大力", "水泥", "合计："})
            QVERIFY2(text.contains(s), qPrintable(QString(s) + " in " + text));
    }

    // Each window class has its one window variable, emptied when the window closes.
    void windowVariables()
    {
        DbFixture fx;
        // Opened through the window table, as the menu entry does; the cast gives null if N51
        // stood for another class.
        auto *list = qobject_cast<TFormyclrkgl *>(ChildWindows::open(ChildWindows::find("N51")));
        QVERIFY(list);
        QCOMPARE(Formyclrkgl, list);
        QVERIFY(list->isVisible());
        list->BitBtn5->click();   // 返回
        // Empty as soon as the window has closed, although the object itself still waits for its
        // deletion.
        QVERIFY(!Formyclrkgl);
        // No event loop runs here, so the pending deletion has to be carried out by hand before
        // the entry is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);   // the window frees itself
        QVERIFY(!ChildWindows::find("N51")->instance);
        {
            // For a window on the stack the variable follows the object: set once it is
            // constructed, empty after its destruction.
            TFormyclckmx q;
            QCOMPARE(Formyclckmx, &q);
        }
        QVERIFY(!Formyclckmx);
    }

    // Compares the entries of the window table only; no window is opened, so no database is
    // needed.
    void menuOpensTheWindows()
    {
        const QList<QPair<QString, QString>> rows{{"N51", "TFormyclrkgl"}, {"N52", "TFormyclckgl"}, {"N35", "TFormyclrkmx"},
                                                 {"N39", "TFormyclckmx"}, {"N53", "TFormyclkccx"}, {"N38", "TFormyhpkccx"},
                                                 {"N17", "TFormypkccx"}};
        for (const auto &r : rows) {
            QVERIFY2(ChildWindows::find(r.first), qPrintable(r.first));
            QCOMPARE(ChildWindows::find(r.first)->className, r.second);
        }
    }
};

// The dialogs are widgets, so the tests need a full QApplication.
QTEST_MAIN(TstMaterialWindows)
#include "tst_material_windows.moc"
