// Report engine: templates over the print buffers, page order, PDF output, preview, print and designer.
#include "modal.h"
#include "officetable.h"
#include "testdb.h"
#include "pdftext.h"
#include "testpaths.h"

#include "data/dbware.h"
#include "platform/biff8writer.h"
#include "widgets/msgbox.h"
#include "widgets/printpreview.h"
#include "widgets/report.h"
#include "widgets/reportdesigner.h"
#include "widgets/reportpages.h"
#include "widgets/shell.h"
#include "platform/xlsreader.h"

#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRawFont>
#include <QStandardPaths>
#include <QTimer>
#include <QScreen>
#include <QtTest>

namespace {

using TestDb::sourcePath;

// Quantity and amount are text, as they go into the buffer and onto the paper, while the price is
// a number. The remark stands last with a default, so a line can be written with its first six
// values alone; that default is empty but not null.
struct Line {
    QString spmc, xhgg, dw, ddsl;
    double dj;
    QString ddje;
    QString bzsm = QString("");
};

// The order's remark and purchase mode on its printed header.
struct Header {
    // Tests with a remark of their own give both values, as in Header{orderRemark, mode}. The mode
    // travels in ywy, and the slip prints it after "采购方式：".
    QString bzsm = QString("月底前送完");
    QString ywy = QString("");
};

// Fills the print buffers the way the production order print does: one tb_mxb row per
// line with its page key (13 lines a page), one tb_khb row per key in text order.
void fillProductionOrder(DbFixture &fx, const QString &ddbh, const QList<Line> &lines,
                         const QString &totalQty, const QString &totalAmount, const QString &jedx = QString(),
                         const Header &header = Header())
{
    TDataSet *q = fx.db->qinsbd;
    QStringList keys;
    for (int i = 0; i < lines.size(); ++i) {
        const Line &l = lines[i];
        const QString key = ddbh + "_" + QString::number(i / 13 + 1);
        // One key stands for one header row and so for one printed page. Adding it once for each
        // line would give thirteen header rows for a full page.
        if (!keys.contains(key))
            keys << key;
        // The same dataset serves every insert, so the statement is set again before its
        // parameters and executed before the next round.
        q->setSql("insert into tb_mxb(ddbh,khbh,khmc,spmc,xhgg,dw,ddsl,dj,ddje,czy,drq,bzsm,zdjh,ixh,qx)"
                  " values(:ddbh,:khbh,:khmc,:spmc,:xhgg,:dw,:ddsl,:dj,:ddje,:czy,:drq,:bzsm,:zdjh,:ixh,:qx)");
        q->setParam("ddbh", ddbh);
        q->setParam("khbh", QString(""));
        q->setParam("khmc", QString(""));
        q->setParam("spmc", l.spmc);
        q->setParam("xhgg", l.xhgg);
        q->setParam("dw", l.dw);
        q->setParam("ddsl", l.ddsl);
        q->setParam("dj", l.dj);
        q->setParam("ddje", l.ddje);
        q->setParam("czy", QString("张会计"));
        q->setParam("drq", QDate(2026, 12, 21));
        q->setParam("bzsm", l.bzsm);
        q->setParam("zdjh", key);
        // The line number runs on across the pages and does not restart with the key: the first
        // line of page 2 is number 14, and the slip prints it so.
        q->setParam("ixh", i + 1);
        q->setParam("qx", QString("0"));
        q->execSql();
    }
    keys.sort();   // the print reads the keys in text order ("_10" before "_2")
    for (const QString &key : keys) {
        q->setSql("insert into tb_khb(ddbh,khbh,khmc,ywy,ddsl,ddje,drq,czy,bzsm,zdjh,jedx,gsmc,gsdh,gsdz)"
                  " values(:ddbh,:khbh,:khmc,:ywy,:ddsl,:ddje,:drq,:czy,:bzsm,:zdjh,:jedx,:gsmc,:gsdh,:gsdz)");
        q->setParam("ddbh", ddbh);
        q->setParam("khbh", QString("K0007"));
        q->setParam("khmc", QString("恒达建筑工程有限公司"));
        q->setParam("ywy", header.ywy);
        // The totals are the caller's texts, not a sum made here. The same pair goes into each
        // header row, which is how every page comes to show the totals of the whole order; tests
        // that do not look at them pass round figures.
        q->setParam("ddsl", totalQty);
        q->setParam("ddje", totalAmount);
        q->setParam("drq", QDate(2026, 12, 21));
        q->setParam("czy", QString("张会计"));
        q->setParam("bzsm", header.bzsm);
        q->setParam("zdjh", key);
        q->setParam("jedx", jedx);
        q->setParam("gsmc", QString("青山水泥制品厂"));
        q->setParam("gsdh", QString("0571-88886666"));
        q->setParam("gsdz", QString("青山镇工业路 18 号"));
        q->execSql();
    }
    // Closed after the inserts, so that neither dataset stays open on rows it read before the
    // buffers were filled.
    fx.db->qkh->close();
    fx.db->qdd->close();
}

QList<Line> fourteenLines()
{
    QList<Line> lines;
    for (int i = 1; i <= 14; ++i) {
        const double qty = i == 14 ? 2.5 : i * 10;
        const double price = i == 14 ? 3 : 12.5 + i;
        lines << Line{QString("水泥管%1型").arg(i), QString("Φ%1×2000").arg(300 + i * 50), "根",
                      QString::number(qty), price, QString::number(qty * price, 'f', 2)};
    }
    return lines;
}

using PdfText::dense;

// This has to be a macro: QSKIP returns from the function it stands in, and inside a helper it
// would leave the helper while the test went on. The do/while makes it a single statement that
// takes a semicolon.
#define REQUIRE_PDFTOTEXT()                                                                  \
    do {                                                                                     \
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())                           \
            QSKIP("pdftotext (poppler-utils) is not installed");                             \
    } while (0)

QString simplified(const QString &s) { return s.simplified(); }

// The print dialog answered with OK for a PDF printer writing that file.
void printDialogToPdf(const QString &pdf)
{
    // The path is captured by value because the hook outlives this call and runs later, inside
    // print(). Returning true stands for OK in the dialog, false for Cancel.
    TReport::printDialogHook = [pdf](QPrinter *pr) {
        pr->setOutputFormat(QPrinter::PdfFormat);
        pr->setOutputFileName(pdf);
        return true;
    };
}

// Runs the action in the report's preview, with its page view up to date, and closes it.
void inPreview(TReport &rep, const std::function<void(QDialog *, QPrintPreviewWidget *)> &action)
{
    // A failed QVERIFY inside the handler returns from the handler alone. The flag stays false in
    // that case, as it does when no dialog came up, and the check after showPreview() then stops
    // this helper as well.
    bool ran = false;
    onNextModal([&](QDialog *dlg) {
        auto *view = dlg->findChild<QPrintPreviewWidget *>();
        QVERIFY(view);
        // The view lays out its pages when it is updated, not when it is created, so page counts
        // and page moves in the action rely on this call.
        view->updatePreview();
        action(dlg, view);
        ran = true;
        // showPreview() runs the dialog modally and comes back once it is closed.
        dlg->close();
    });
    QVERIFY(rep.showPreview());
    QVERIFY(ran);
}

// Clicks a button of the preview's tool bar, answering its file dialog with the file.
void clickWithFile(QDialog *dlg, const QString &action, const QString &file)
{
    QStringList asked;
    // The hook answers in place of the file dialog. It refers to asked and file by reference, so
    // it is valid for the one trigger below and is cleared straight after it.
    PrintPreview::setFileHook([&](const QString &caption, const QString &, const QString &) {
        asked << caption;
        return file;
    });
    auto *a = dlg->findChild<QAction *>(action);
    QVERIFY2(a, qPrintable(action));
    a->trigger();
    PrintPreview::setFileHook({});
    // Exactly one file dialog must have been asked for, under the caption of the button that was
    // pressed. Zero means that the action did nothing.
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first(), a->text());
}

// Types a text into a line edit key by key, as an input method hands over characters.
void typeText(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    // Ideographs have no key code of their own. The line edit inserts the text carried by the
    // event, so one event for each character with an unknown key is enough.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The page the preview dialog's page box shows.
int pageBoxNumber(QDialog *dlg)
{
    // The page box is recognised by its content: the first line edit whose whole text is a number.
    // A zoom text such as "100%" does not parse, and the find box is left out because a searched
    // number would look like a page.
    for (QLineEdit *e : dlg->findChildren<QLineEdit *>()) {
        bool ok = false;
        const int n = e->text().toInt(&ok);
        if (ok && e->objectName() != "edFind")
            return n;
    }
    return -1;
}

// The texts of a sheet row, empty cells left out.
QStringList sheetRow(const TXlsSheet &sheet, int row)
{
    // Without the empty cells a row can be compared by its texts in order, whatever columns they
    // landed in. An extra cell still makes the lists differ.
    QStringList out;
    for (int c = 0; c < sheet.columnCount(); ++c)
        if (!sheet.cell(row, c).isEmpty())
            out << sheet.cell(row, c);
    return out;
}

// The first row of the sheet with a cell of that text, -1 for none.
int sheetRowOf(const TXlsSheet &sheet, const QString &text)
{
    // The whole cell has to match, so a search for "水泥管1型" does not stop at "水泥管13型". Rows are
    // read from the top, so for a text repeated on several pages this is its first place.
    for (int r = 0; r < sheet.rowCount(); ++r)
        for (int c = 0; c < sheet.columnCount(); ++c)
            if (sheet.cell(r, c) == text)
                return r;
    return -1;
}

} // namespace

// Tests that need print buffers build a DbFixture of their own and write their files into its
// folder, so rows and files do not pass from one test to the next. The static hooks do outlive a
// test and have to be reset by hand.
class TstReport : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls a slot of this name after each test function and data row, failed ones
    // included. Several hooks capture locals of their test by reference, so none may stay
    // installed once the test is over.
    void cleanup() { TReport::printDialogHook = {}; }

    void pageKeysOrderByPageNumber_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("less");
        // Plain text order would give the opposite result here, since "1" sorts before "9". The
        // page number after the underscore has to be compared as a number.
        QTest::newRow("9 before 10") << "RK261221010001_9" << "RK261221010001_10" << true;
        QTest::newRow("10 after 2") << "RK261221010001_10" << "RK261221010001_2" << false;
        QTest::newRow("same key") << "RK261221010001_3" << "RK261221010001_3" << false;
        // The part before the underscore decides first: page 12 of CK comes before page 1 of RK,
        // and page numbers count only within one document.
        QTest::newRow("document first") << "CK261221010001_12" << "RK261221010001_1" << true;
        QTest::newRow("statement key") << "_1" << "_2" << true;
        // Keys without a page number fall back to text order, so the sort still has a defined
        // result for them.
        QTest::newRow("no page number") << "abc" << "abd" << true;
    }
    void pageKeysOrderByPageNumber()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, less);
        QCOMPARE(PageKeyLess(a, b), less);
        // This list does not depend on the data row. In text order it would come out as X_1, X_10,
        // X_11, X_2, X_9.
        QStringList keys{"X_10", "X_1", "X_11", "X_2", "X_9"};
        SortPageKeys(keys);
        QCOMPARE(keys, QStringList({"X_1", "X_2", "X_9", "X_10", "X_11"}));
    }

    void valueFormats_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::newRow("two decimals") << "7.5" << "0.00" << "7.50";
        QTest::newRow("whole price") << "3" << "0.00" << "3.00";
        QTest::newRow("rounded") << "3.456" << "0.00" << "3.46";
        QTest::newRow("thousands") << "1234567.891" << "#,##0.00" << "1,234,567.89";
        QTest::newRow("negative") << "-12.5" << "0.00" << "-12.50";
        // Rounding to two decimals leaves nothing of -0.001, and the sign has to go with it:
        // "-0.00" would look like a debt on paper.
        QTest::newRow("no minus on zero") << "-0.001" << "0.00" << "0.00";
        // "#" marks a decimal that is printed only if it is there: with "0.##", 1.5 keeps one
        // decimal and 1 loses the point as well.
        QTest::newRow("optional decimals") << "1.5" << "0.##" << "1.5";
        QTest::newRow("optional none") << "1" << "0.##" << "1";
        QTest::newRow("whole") << "12.6" << "0" << "13";
        QTest::newRow("general") << "2.50" << "general" << "2.5";
        // An empty value is not a zero: it stays blank instead of becoming "0.00". The next row
        // has the same rule for text, so a label in a number column is printed as it stands.
        QTest::newRow("empty stays empty") << "" << "0.00" << "";
        QTest::newRow("text stays text") << "总计" << "0.00" << "总计";
        QTest::newRow("date") << "2026-12-01" << "yyyy年M月d日" << "2026年12月1日";
        QTest::newRow("no format") << "7.50" << "" << "7.50";
    }
    void valueFormats()
    {
        QFETCH(QString, raw);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(FormatReportValue(raw, format), text);
    }

    // A header buffer filled in text order still prints page 2 after page 1 and page 10 last.
    void pagesPrintInPageNumberOrder()
    {
        REQUIRE_PDFTOTEXT();
        DbFixture fx(false, true);
        QList<Line> lines;
        // 143 lines make eleven full pages. The buffer then holds the header rows in the order _1,
        // _10, _11, _2 … _9, so pages printed in row order would be wrong from the second one on.
        for (int i = 1; i <= 11 * 13; ++i)
            lines << Line{QString("P%1").arg(i), "", "", "1", 1, "1.00"};
        fillProductionOrder(fx, "RK261221010001", lines, "143", "143.00");
        TReport rep;
        // link joins the lines to their header row, and pagekey names the field by which the pages
        // are sorted. Both are zdjh here, so each key gets a page with its own 13 lines.
        QVERIFY(rep.loadFromText("[report]\nmaster = qkhdb_s\ndetail = qdddb_s\nlink = zdjh\npagekey = zdjh\n"
                                 "[master]\nheight = 10\ntext 0 0 100 10 | KEY=[zdjh]\n"
                                 "[detail]\nheight = 5\ntext 0 0 50 5 | [spmc]\n"));
        QVERIFY(rep.prepare());
        QCOMPARE(rep.pageCount(), 11);
        const QString pdf = fx.dir.filePath("order.pdf");
        QVERIFY(rep.exportPdf(pdf));
        const QStringList pages = PdfText::pages(pdf);
        QCOMPARE(pages.size(), 11);
        for (int p = 1; p <= 11; ++p) {
            // The character after the key is part of the check, since "…_1" alone would also be
            // found in "…_10" and "…_11". Either a line break or a space may follow it in the
            // extracted text.
            QVERIFY2(pages[p - 1].contains(QString("KEY=RK261221010001_%1\n").arg(p))
                         || pages[p - 1].contains(QString("KEY=RK261221010001_%1 ").arg(p)),
                     qPrintable(pages[p - 1].left(80)));
            // The first line of page p is (p - 1) × 13 + 1: P1 on page 1, P14 on page 2, P131 on
            // page 11. This shows that the lines moved together with their header.
            QVERIFY(pages[p - 1].contains(QString("P%1\n").arg((p - 1) * 13 + 1)));
        }
    }

    // The production order slip: company header, every line on its page, totals, signatures.
    void productionOrderSlipToPdf()
    {
        REQUIRE_PDFTOTEXT();
        DbFixture fx(false, true);
        const QList<Line> lines = fourteenLines();
        // Added up from the lines, so that the slip shows totals that fit them: 912.5 pieces and
        // 19572.50. The quantity keeps its shortest form, the amount has two decimals.
        double qty = 0, amount = 0;
        for (const Line &l : lines) {
            qty += l.ddsl.toDouble();
            amount += l.ddje.toDouble();
        }
        const QString totalQty = QString::number(qty), totalAmount = QString::number(amount, 'f', 2);
        fillProductionOrder(fx, "RK261221010001", lines, totalQty, totalAmount);

        Msg::Recorder rec;
        TReport rep;
        QVERIFY(rep.loadFromFile(sourcePath("report/sdg_yhpr.rmf")));
        QVERIFY(rep.prepare());
        QCOMPARE(rep.pageCount(), 2);
        const QString pdf = fx.dir.filePath("sdg_yhpr.pdf");
        QVERIFY(rep.exportPdf(pdf));
        QVERIFY(rec.records().isEmpty());

        const QStringList pages = PdfText::pages(pdf);
        QCOMPARE(pages.size(), 2);
        // The header and footer texts are looked for on both pages, because each page is a slip of
        // its own. Texts that the template spaces out, such as the title, are compared through
        // dense().
        for (int p = 0; p < 2; ++p) {
            const QString t = pages[p];
            QVERIFY(t.contains("青山水泥制品厂"));
            QVERIFY(dense(t).contains("产品生产单"));
            QVERIFY(t.contains("No. RK261221010001"));
            QVERIFY(t.contains("恒达建筑工程有限公司"));
            QVERIFY(t.contains("2026-12-21"));
            QVERIFY(t.contains("0571-88886666"));
            QVERIFY(dense(t).contains(QString("第%1页共2页").arg(p + 1)));
            // the whole order's totals on every page
            QVERIFY2(t.contains(totalQty) && t.contains("￥" + totalAmount), qPrintable(t));
            QVERIFY(t.contains("制单：张会计"));
            QVERIFY(t.contains("客户签字"));
        }
        for (int i = 0; i < lines.size(); ++i) {
            const Line &l = lines[i];
            const QString t = pages[i < 13 ? 0 : 1];
            const QString other = pages[i < 13 ? 1 : 0];
            // one printed row: number, name, model, unit, quantity, price, amount
            const QString row = simplified(QString("%1 %2 %3 %4 %5 %6 %7")
                                               .arg(i + 1).arg(l.spmc, l.xhgg, l.dw, l.ddsl)
                                               .arg(QString::number(l.dj, 'f', 2), l.ddje));
            QVERIFY2(simplified(t).contains(row), qPrintable(row + "\n" + t));
            // The line must be missing from the other page, or it would have been printed twice.
            QVERIFY(!other.contains(l.spmc + " "));
        }
        // the second page's subtotal is its one line: 2.5 × 3
        QVERIFY(dense(pages[1]).contains("本页小计2.57.50"));
        // The order was filled without jedx, so the label for the amount in capitals has to stay
        // away together with its value.
        QVERIFY(!pages[0].contains("金额大写"));
    }

    // What a search of the archived slip finds is what was printed, character for
    // character: ideographs that some fonts draw with their radicals' glyphs included.
    void printedTextReadsBackAsPrinted()
    {
        REQUIRE_PDFTOTEXT();
        DbFixture fx(false, true);
        const QStringList names{"一号水泥管", "生产日期", "金额合计", "户外工程", "青山石子", "长方形车门",
                                "大小木方", "白色立方米", "手工用田", "马口铁", "见方", "走道身足"};
        QList<Line> lines;
        // The line remark gets ideographs of the same sort, "月一号" for the first name, so that the
        // remark cell is tested as well as the name cell. Twelve lines still fit one page key,
        // hence "第1页共1页" at the end.
        for (const QString &n : names)
            lines << Line{n, "", "根", "1", 1, "1.00", "月" + n.left(2)};
        fillProductionOrder(fx, "RK261221010003", lines, "12", "12.00", QString(), Header{"生产用水一日工", ""});
        TReport rep;
        QVERIFY(rep.loadFromFile(sourcePath("report/sdg_yhpr.rmf")));
        const QString pdf = fx.dir.filePath("search.pdf");
        QVERIFY(rep.exportPdf(pdf));
        const QString text = PdfText::pages(pdf).join("\n");
        for (const QString &n : names) {
            QVERIFY2(text.contains(n), qPrintable(n + "\n" + text));
            QVERIFY2(text.contains("月" + n.left(2)), qPrintable(n));
        }
        // Texts from the header row and the template's own labels have to read back just as the
        // lines do. The order remark is expected joined to its label.
        for (const QString fixed : {"青山水泥制品厂", "备注说明：生产用水一日工", "制单：张会计", "客户签字"})
            QVERIFY2(text.contains(fixed), qPrintable(QString(fixed) + "\n" + text));
        QVERIFY(dense(text).contains("第1页共1页"));
    }

    // A remark longer than its place is wrapped onto further lines of its band, at its own
    // size, never cut and never set below the readable size; the slip grows to hold it.
    void longRemarksPrintWhole_data()
    {
        QTest::addColumn<QString>("orderRemark");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("lineRemark");
        QTest::addColumn<bool>("whole");   // false: more than a sheet holds, ends in "…"
        const QString remark = "请于本月二十五日前分三批送达青山镇工业路十八号工地，每批须附质检报告；"
                               "卸货时请联系现场负责人王工（电话13800000001），夜间不收货，"
                               "水泥管须用草绳包扎两端，破损一律退回并由供方承担往返运费。";
        QTest::newRow("order remark into the free space beside it") << remark << "" << "" << true;
        // With a purchase mode printed to its right, the remark has only the left half of the
        // sheet and has to wrap earlier than in the row above.
        QTest::newRow("order remark beside the purchase mode") << remark << "现款现货" << "" << true;
        QTest::newRow("very long order remark") << QString(remark).repeated(5) << "" << "" << true;
        QTest::newRow("line remark in its cell") << "月底前送完" << "" << "两端须用草绳包扎，破损退回" << true;
        QTest::newRow("order remark longer than a sheet") << QString(remark).repeated(30) << "" << "" << false;
    }
    void longRemarksPrintWhole()
    {
        QFETCH(QString, orderRemark);
        QFETCH(QString, mode);
        QFETCH(QString, lineRemark);
        QFETCH(bool, whole);
        REQUIRE_PDFTOTEXT();
        DbFixture fx(false, true);
        QList<Line> lines = fourteenLines();
        // The third line is on the first sheet, the one measured below. In the rows without a line
        // remark this sets an empty text, which is what the line had already.
        lines[2].bzsm = lineRemark;
        fillProductionOrder(fx, "RK261221010004", lines, "100", "100.00", QString(), Header{orderRemark, mode});
        TReport rep;
        QVERIFY(rep.loadFromFile(sourcePath("report/sdg_yhpr.rmf")));
        const QString pdf = fx.dir.filePath("remark.pdf");
        QVERIFY(rep.exportPdf(pdf));
        const QStringList pages = PdfText::pages(pdf);
        // Fourteen lines give two sheets at least. Bands that grew with a remark can push lines
        // onto more, so the exact number is left open.
        QVERIFY(pages.size() >= 2);
        const QString all = pages.join("\n");
        for (const Line &l : lines)   // no line is lost to the taller bands
            QVERIFY2(all.contains(l.spmc + " "), qPrintable(l.spmc));

        // Page numbers count from 1 in this call, while the list from PdfText::pages() starts at
        // 0: both this and pages[0] mean the first sheet.
        const QList<PdfText::Word> words = PdfText::words(pdf, 1);
        auto find = [&](const QString &start) {
            // The first word that starts with the text wins. A text that is not on the sheet gives
            // a null rectangle, which is checked before a position is taken from it.
            for (const PdfText::Word &w : words)
                if (w.text.startsWith(start))
                    return w.box;
            return QRectF();
        };
        const QRectF customer = find("客户名称：");   // set in the slip's size, 9 points
        const QRectF remarkStart = find("备注说明：");
        const QRectF titles = find("序号");
        QVERIFY(!customer.isNull() && !remarkStart.isNull() && !titles.isNull());
        // the remark's place: the left half beside the purchase mode, else the width of
        // the sheet, down to the line table; a line's remark: its cell, down to the subtotal
        QRectF place(0, remarkStart.top() - 0.5, mode.isEmpty() ? 210 : 104, titles.top() - remarkStart.top());
        QString expected = "备注说明：" + orderRemark;
        if (!lineRemark.isEmpty()) {
            // Looked up by its first character alone, so the label is found even where the
            // extraction splits it into several words.
            const QRectF subtotal = find("本");
            QVERIFY(!subtotal.isNull());
            // The remark column of the line table, from 182 to 200 mm. The other lines have no
            // remark, so whatever is read here belongs to the one under test.
            place = QRectF(182, titles.bottom(), 18, subtotal.top() - titles.bottom());
            expected = lineRemark;
        }
        // Wrapping adds line breaks, so both sides are compared without white space. As the
        // comparison below is for equality, a lost character fails just as an extra one does.
        const QString printed = dense(PdfText::area(pdf, 1, place));
        if (whole) {
            QCOMPARE(printed, dense(expected));
        } else {   // as much as the sheet holds beside one line of the table, then "…"
            QVERIFY2(printed.endsWith("…") && printed.size() > 1000, qPrintable(printed.right(40)));
            // Without its closing "…" the printed part must be the beginning of the full text: a
            // long remark may be cut at its end, but not have a gap in the middle.
            QVERIFY(dense(expected).startsWith(printed.chopped(1)));
        }
        // never smaller than readable: the words of the remark are as high as text of
        // that size would be beside the customer's name
        const double least = customer.height() * TReport::MinReadablePoints / 9 * 0.98;
        int seen = 0;
        for (const PdfText::Word &w : words) {
            // A word belongs to the place if its centre is inside, so a box that sticks out a
            // little at the edge is still measured.
            if (!place.contains(w.box.center()))
                continue;
            ++seen;
            QVERIFY2(w.box.height() >= least,
                     qPrintable(QString("%1: %2 mm high, at least %3").arg(w.text).arg(w.box.height()).arg(least)));
        }
        // Without this the loop would also pass when it found no word to measure.
        QVERIFY(seen > 0);
        if (!mode.isEmpty())
            QVERIFY(pages[0].contains("采购方式：现款现货"));
    }

    // The text in jedx is printed as it was given, behind its label. The numbers of the order are
    // not turned into words by the report: without jedx there is no such label, as the slip test
    // above checks.
    void amountInCapitalsWhenTheBufferCarriesIt()
    {
        REQUIRE_PDFTOTEXT();
        DbFixture fx(false, true);
        fillProductionOrder(fx, "RK261221010002", {Line{"排水管", "Φ400", "根", "2", 50, "100.00"}}, "2", "100.00",
                            "壹佰元整");
        TReport rep;
        QVERIFY(rep.loadFromFile(sourcePath("report/sdg_yhpr.rmf")));
        const QString pdf = fx.dir.filePath("capitals.pdf");
        QVERIFY(rep.exportPdf(pdf));
        const QStringList pages = PdfText::pages(pdf);
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages[0].contains("金额大写：壹佰元整"));
        QVERIFY(dense(pages[0]).contains("第1页共1页"));
    }

    // A page key with more lines than a sheet holds continues on further sheets.
    void longDetailContinuesOnNextSheet()
    {
        REQUIRE_PDFTOTEXT();
        DbFixture fx(false, true);
        // Filled by hand, because fillProductionOrder would start a new key after 13 lines. Here
        // all sixty lines share the key "_1", so a new sheet can come only from lack of space.
        TDataSet *q = fx.db->qinsbd;
        q->setSql("insert into tb_khb(zdjh,gsmc,ddje) values(:zdjh,:gsmc,:ddje)");
        q->setParam("zdjh", QString("_1"));
        q->setParam("gsmc", QString("青山水泥制品厂"));
        q->setParam("ddje", 0);
        q->execSql();
        for (int i = 1; i <= 60; ++i) {
            q->setSql("insert into tb_mxb(zdjh,spmc,ddje,ixh) values(:zdjh,:spmc,:ddje,:ixh)");
            q->setParam("zdjh", QString("_1"));
            q->setParam("spmc", QString("L%1").arg(i));
            // Amounts 1.00 to 60.00 add up to 60 × 61 / 2 = 1830, a sum that would show a line
            // left out or counted twice.
            q->setParam("ddje", QString::number(i, 'f', 2));
            q->setParam("ixh", i);
            q->execSql();
        }
        TReport rep;
        // The header row's own ddje is 0, so the total in the detail footer can come only from
        // adding up the lines with [sum(ddje)]. The expressions carry their number format after
        // the colon.
        QVERIFY(rep.loadFromText("[report]\npage = 100x100\nmargins = 5\nmaster = qkhdb_s\ndetail = qdddb_s\nlink = zdjh\n"
                                 "[pageheader]\nheight = 10\ntext 0 0 90 10 | [gsmc]\n"
                                 "[detailheader]\nheight = 5\ntext 0 0 90 5 | HEAD\n"
                                 "[detail]\nheight = 5\ntext 0 0 40 5 | [spmc]\ntext 40 0 40 5 right | [ddje:#,##0.00]\n"
                                 "[detailfooter]\nheight = 5\ntext 0 0 90 5 | TOTAL [sum(ddje):#,##0.00] COUNT [count]\n"
                                 "[pagefooter]\nheight = 5\ntext 0 0 90 5 | PAGE [page]/[pages]\n"));
        QVERIFY(rep.prepare());
        // 100 mm less margins (10), header (10), column titles (5), footer (5): 14 lines a sheet
        QCOMPARE(rep.pageCount(), 5);
        const QString pdf = fx.dir.filePath("long.pdf");
        QVERIFY(rep.exportPdf(pdf));
        const QStringList pages = PdfText::pages(pdf);
        QCOMPARE(pages.size(), 5);
        const QString all = pages.join("\n");
        // The pattern wants a word boundary before the L and white space after the number, so that
        // L1 is not taken as found in L10.
        for (int i = 1; i <= 60; ++i)
            QVERIFY2(all.contains(QRegularExpression(QString("\\bL%1\\s").arg(i))), qPrintable(QString::number(i)));
        // The column titles and the page footer are repeated on each sheet, although the key and
        // its header row are the same throughout.
        for (int p = 0; p < 5; ++p) {
            QVERIFY(pages[p].contains("HEAD"));
            QVERIFY(pages[p].contains(QString("PAGE %1/5").arg(p + 1)));
        }
        // The detail footer closes the whole key, not the sheet: its sum and count run over all 60
        // lines, not over the four on this page.
        QVERIFY(pages[4].contains("TOTAL 1,830.00 COUNT 60"));
    }

    // A one-row buffer without lines (the vouchers) prints one page per row.
    void masterOnlyVoucher()
    {
        REQUIRE_PDFTOTEXT();
        DbFixture fx(false, true);
        TDataSet *q = fx.db->qinsbd;
        // Both rows get the same document number, so the two pages expected below come from the
        // rows and not from a change of number.
        for (const QString &who : {QString("恒达建筑"), QString("青山建材")}) {
            q->setSql("insert into dd_hkbdy(zddh,khmc,hkje,djrq) values(:zddh,:khmc,:hkje,:djrq)");
            q->setParam("zddh", QString("CW00001"));
            q->setParam("khmc", who);
            q->setParam("hkje", 1234.5);
            q->setParam("djrq", QDate(2026, 12, 1));
            q->execSql();
        }
        TReport rep;
        // Without detail and link in the template, the master band alone makes the page.
        QVERIFY(rep.loadFromText("[report]\npage = 150x90\nmaster = qkdst2_s\n"
                                 "[master]\nheight = 20\ntext 0 0 120 10 | [khmc] [hkje:#,##0.00] [djrq:yyyy年M月d日]\n"));
        QVERIFY(rep.prepare());
        QCOMPARE(rep.pageCount(), 2);
        const QString pdf = fx.dir.filePath("voucher.pdf");
        QVERIFY(rep.exportPdf(pdf));
        const QStringList pages = PdfText::pages(pdf);
        QCOMPARE(pages.size(), 2);
        // With the white space removed, the amount 1,234.50 runs straight into the year of the
        // date.
        QVERIFY2(dense(pages[0]).contains("恒达建筑1,234.502026年12月1日"), qPrintable(pages[0]));
        QVERIFY(dense(pages[1]).contains("青山建材"));
    }

    // Buffers without rows (a document whose lines were all blank): no page, nothing printed.
    void emptyBuffersPrintNothing()
    {
        DbFixture fx(false, true);
        Msg::Recorder rec;
        TReport rep;
        QVERIFY(rep.loadFromFile(sourcePath("report/sdg_yhpr.rmf")));
        // Having nothing to print is not an error of the template: prepare() succeeds with 0 pages
        // and shows no message. Callers have to look at the page count as well.
        QVERIFY(rep.prepare());
        QCOMPARE(rep.pageCount(), 0);
        QVERIFY(rec.records().isEmpty());
        bool dialogShown = false;
        // The assignment is also the return value, so the hook would agree to print. A false from
        // print() therefore comes from the missing pages and not from a cancelled dialog.
        TReport::printDialogHook = [&](QPrinter *) { return dialogShown = true; };
        QVERIFY(!rep.print());
        QVERIFY(!dialogShown);
        QVERIFY(!rep.exportPdf(fx.dir.filePath("empty.pdf")));
        QCOMPARE(rec.last(), QString("报表没有内容，没有生成 PDF 文件。"));
    }

    void brokenTemplateGivesMessage_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << "no_such_template.rmf" << "报表模板文件不存在";
        // A folder of that name does exist, so it must be reported as unreadable and not as
        // missing.
        QTest::newRow("a folder") << "folder.rmf" << "报表模板文件无法读取";
        QTest::newRow("malformed") << sourcePath("tests/data/report/broken.rmf") << "报表模板格式错误";
        QTest::newRow("not a template") << sourcePath("tests/data/report/foreign.rmf") << "报表模板格式错误";
    }
    void brokenTemplateGivesMessage()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        DbFixture fx(false, true);
        // The buffers get a row on purpose: if nothing is printed below, the cause is the template
        // and not a lack of data.
        fillProductionOrder(fx, "RK1", {Line{"排水管", "", "根", "1", 1, "1.00"}}, "1", "1.00");
        QDir(fx.dir.path()).mkdir("folder.rmf");
        // The first two rows name files inside the fixture's folder, where nothing of the first
        // name exists. The other two are absolute paths to test data and are used as they are.
        const QString path = QDir::isAbsolutePath(file) ? file : fx.dir.filePath(file);
        Msg::Recorder rec;
        TReport rep;
        QVERIFY(!rep.loadFromFile(path));
        // One failed load gives one message, and it has to name the full path in the form the
        // desktop uses, so that the user can find the file.
        QCOMPARE(rec.records().size(), 1);
        QVERIFY2(rec.last().startsWith(message), qPrintable(rec.last()));
        QVERIFY(rec.last().contains(QDir::toNativeSeparators(path)));
        // nothing is printed from a template that did not load
        rec.clear();
        bool dialogShown = false;
        TReport::printDialogHook = [&](QPrinter *) { return dialogShown = true; };
        QVERIFY(!rep.print());
        QVERIFY(!dialogShown);
        const QString pdf = fx.dir.filePath("none.pdf");
        QVERIFY(!rep.exportPdf(pdf));
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(!rec.records().isEmpty());
        QVERIFY(rec.last().startsWith("报表模板没有装入"));
    }

    void unknownFieldOrDatasetGivesMessage_data()
    {
        QTest::addColumn<QString>("tpl");
        QTest::addColumn<QString>("message");
        // No row is put into the buffers, so a wrong field name has to be reported even where
        // there is no value to print.
        QTest::newRow("field") << "[report]\nmaster = qkhdb_s\n[master]\nheight = 5\ntext 0 0 50 5 | [nosuchfield]\n"
                               << "报表字段不存在：nosuchfield";
        QTest::newRow("dataset") << "[report]\nmaster = qnothing\n[master]\nheight = 5\n" << "报表数据集不存在：qnothing";
    }
    void unknownFieldOrDatasetGivesMessage()
    {
        QFETCH(QString, tpl);
        QFETCH(QString, message);
        DbFixture fx(false, true);
        const QString path = fx.dir.filePath("t.rmf");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(tpl.toUtf8());
        f.close();
        Msg::Recorder rec;
        TReport rep;
        // The template is well formed, so loading succeeds. Names of fields and datasets are
        // looked up by prepare(), which is where the message comes from.
        QVERIFY(rep.loadFromFile(path));
        QVERIFY(!rep.prepare());
        QCOMPARE(rec.records().size(), 1);
        QVERIFY2(rec.last().contains(message), qPrintable(rec.last()));
    }

    void previewShowsThePreparedPages()
    {
        DbFixture fx(false, true);
        fillProductionOrder(fx, "RK261221010001", fourteenLines(), "1000", "1000.00");
        TReport rep;
        QVERIFY(rep.loadFromFile(sourcePath("report/sdg_yhpr.rmf")));
        // Stays at -1 if the handler does not run or stops early, so the comparison at the end
        // fails in that case too.
        int shownPages = -1;
        onNextModal([&](QDialog *dlg) {
            QCOMPARE(dlg->objectName(), QString("ReportPreview"));
            // the preview fits the screen
            QVERIFY(dlg->screen()->availableGeometry().contains(QRect(QPoint(0, 0), dlg->size())));
            for (const char *action : {"actExportPdf", "actExportBmp", "actExportJpg", "actExportXls", "actSaveReport",
                                       "actLoadReport", "actFind"})
                QVERIFY2(dlg->findChild<QAction *>(action), action);
            auto *w = dlg->findChild<QPrintPreviewWidget *>();
            QVERIFY(w);
            w->updatePreview();
            shownPages = w->pageCount();
            dlg->close();
        });
        QVERIFY(rep.showPreview());
        QCOMPARE(shownPages, 2);
    }

    // Bitmap and JPEG: one file a page of the whole page, named after the chosen file.
    void previewExportsPagesAsImages_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("bitmap, two pages") << "bmp" << "actExportBmp" << 14 << QStringList{"单据-1.bmp", "单据-2.bmp"};
        QTest::newRow("JPEG, two pages") << "jpg" << "actExportJpg" << 14 << QStringList{"单据-1.jpg", "单据-2.jpg"};
        // With one page the chosen name is kept as it is. The "-1", "-2" before the suffix appear
        // only when there are several files to tell apart.
        QTest::newRow("JPEG, one page") << "jpg" << "actExportJpg" << 3 << QStringList{"单据.jpg"};
    }
    void previewExportsPagesAsImages()
    {
        QFETCH(QString, suffix);
        QFETCH(QString, action);
        QFETCH(int, lines);
        QFETCH(QStringList, files);
        DbFixture fx(false, true);
        fillProductionOrder(fx, "RK261221010001", fourteenLines().mid(0, lines), "1000", "1000.00");
        Msg::Recorder rec;
        TReport rep;
        QVERIFY(rep.loadFromFile(sourcePath("report/sdg_yhpr.rmf")));
        inPreview(rep, [&](QDialog *dlg, QPrintPreviewWidget *) {
            clickWithFile(dlg, action, fx.dir.filePath("单据." + suffix));
        });
        // Listing the folder by suffix finds surplus files as well as missing ones: the list must
        // be exactly the expected one.
        QStringList written = QDir(fx.dir.path()).entryList({"*." + suffix}, QDir::Files, QDir::Name);
        QCOMPARE(written, files);
        // an A5 sheet in landscape at the export's resolution, with the slip's ink on it
        const QSize a5(qRound(210 / 25.4 * TReport::ImageDpi), qRound(148 / 25.4 * TReport::ImageDpi));
        for (const QString &f : files) {
            QImageReader reader(fx.dir.filePath(f));
            // The reader reports the format as "jpeg" also for a file with the suffix jpg.
            QCOMPARE(QString(reader.format()), suffix == "bmp" ? QString("bmp") : QString("jpeg"));
            const QImage img = reader.read();
            QCOMPARE(img.size(), a5);
            int dark = 0;
            // Every second pixel of every second row is sampled, a quarter of the picture, and the
            // dark ones are counted. The bound only tells a printed slip from a blank sheet.
            for (int y = 0; y < img.height(); y += 2)
                for (int x = 0; x < img.width(); x += 2)
                    dark += qGray(img.pixel(x, y)) < 128;
            QVERIFY2(dark > 500, qPrintable(QString("%1: %2 dark pixels").arg(f).arg(dark)));
        }
        // several files are named in a message, a single one is what was chosen
        QCOMPARE(rec.records().size(), files.size() > 1 ? 1 : 0);
        if (files.size() > 1)
            QVERIFY2(rec.last().contains(files.last()), qPrintable(rec.last()));
    }

    // The Excel export: the slip's texts in their rows and columns, numbers as numbers,
    // opened afterwards with the desktop's program.
    void previewExportsTheReportToXls()
    {
        DbFixture fx(false, true);
        fillProductionOrder(fx, "RK261221010001", fourteenLines(), "1002.5", "25633.50");
        TReport rep;
        QVERIFY(rep.loadFromFile(sourcePath("report/sdg_yhpr.rmf")));
        QStringList opened;
        // The hook receives the path in place of the desktop's program. It writes to a local list,
        // so it is removed as soon as the preview is closed.
        Shell::setHook([&](const QString &path) { opened << path; });
        const QString xls = fx.dir.filePath("生产单.xls");
        inPreview(rep, [&](QDialog *dlg, QPrintPreviewWidget *) { clickWithFile(dlg, "actExportXls", xls); });
        Shell::setHook({});
        QCOMPARE(opened, QStringList{xls});

        const TXlsSheet sheet = XlsReader::readFirstSheet(xls);
        // numbers read back in general format ("13.5"), texts as printed ("13.50")
        const QList<QStringList> expected{
            {"1", "水泥管1型", "Φ350×2000", "根", "10", "13.5", "135"},
            {"13", "水泥管13型", "Φ950×2000", "根", "130", "25.5", "3315"},
            {"14", "水泥管14型", "Φ1000×2000", "根", "2.5", "3", "7.5"},
        };
        for (const QStringList &line : expected) {
            const int r = sheetRowOf(sheet, line[1]);
            QVERIFY2(r >= 0, qPrintable(line[1]));
            QCOMPARE(sheetRow(sheet, r), line);
        }
        // the titles above the lines, in the lines' columns
        const int titles = sheetRowOf(sheet, "产品名称");
        const int first = sheetRowOf(sheet, "水泥管1型");
        QVERIFY(titles >= 0 && titles < first);
        // Every column that is filled in the first line must have a title in the same column. The
        // titles are printed with boxes of their own, so this shows that both were put on the same
        // column grid.
        for (int c = 0; c < sheet.columnCount(); ++c)
            if (!sheet.cell(first, c).isEmpty())
                QVERIFY2(!sheet.cell(titles, c).isEmpty(), qPrintable(sheet.cell(first, c)));
        // the second page below the first: its header again, then its line
        QVERIFY(sheetRowOf(sheet, "水泥管14型") > sheetRowOf(sheet, "水泥管13型"));
        // Each match adds one to the count. The text has to fill a whole cell, and two hits mean
        // that both pages went into the one sheet.
        int headers = 0;
        for (int r = 0; r < sheet.rowCount(); ++r)
            headers += sheetRow(sheet, r).contains("客户名称：恒达建筑工程有限公司");
        QCOMPARE(headers, 2);
        QVERIFY(sheetRowOf(sheet, "No. RK261221010001") >= 0);
        QVERIFY(sheetRowOf(sheet, "￥25633.50") >= 0);   // a text with a sign stays text

        // as the desktop's spreadsheet reads it: numbers are numbers
        if (!OfficeTable::available())
            QSKIP("LibreOffice is not installed");
        QString error;
        const QVector<QStringList> rows = OfficeTable::read(xls, "", false, &error);
        QVERIFY2(!rows.isEmpty(), qPrintable(error));
        bool seen = false;
        for (const QStringList &row : rows) {
            // The cells come with their type in front, "s:" for text and "n:" for a number. That
            // tells a true 135 from a text that only looks like it.
            if (!row.contains("s:水泥管1型"))
                continue;
            seen = true;
            QStringList cells = row;
            cells.removeAll(QString());
            QCOMPARE(cells, QStringList({"n:1", "s:水泥管1型", "s:Φ350×2000", "s:根", "n:10", "n:13.5", "n:135"}));
        }
        // Without this the loop would pass if no row had the product's name.
        QVERIFY(seen);
    }

    void printedNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("format");
        QTest::newRow("integer") << "1250" << true << 1250.0 << "";
        QTest::newRow("two decimals") << "13.50" << true << 13.5 << "0.00";
        QTest::newRow("negative") << "-7.50" << true << -7.5 << "0.00";
        QTest::newRow("grouped") << "1,234,567.89" << true << 1234567.89 << "#,##0.00";
        // A leading zero alone does not make a code: "0" and "0.5" are numbers, while "0012" below
        // would lose its zeros as one.
        QTest::newRow("zero") << "0" << true << 0.0 << "";
        QTest::newRow("fraction") << "0.5" << true << 0.5 << "0.0";
        // Eleven digits are still taken as a number, twelve are not. Long document numbers thus
        // stay text and keep all their digits in the spreadsheet.
        QTest::newRow("eleven digits") << "13800000001" << true << 13800000001.0 << "";
        QTest::newRow("leading zero: a code") << "0012" << false << 0.0 << "";
        QTest::newRow("twelve digits: a number of a document") << "202612210001" << false << 0.0 << "";
        QTest::newRow("with a sign") << "￥100.00" << false << 0.0 << "";
        QTest::newRow("phone") << "0571-88886666" << false << 0.0 << "";
        // Commas are accepted only as thousands separators in groups of three, so this stays text
        // instead of turning into 1234.
        QTest::newRow("bad grouping") << "12,34" << false << 0.0 << "";
        QTest::newRow("text") << "合计" << false << 0.0 << "";
        QTest::newRow("date") << "2026-12-21" << false << 0.0 << "";
    }
    void printedNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, number);
        QFETCH(double, value);
        QFETCH(QString, format);
        // Starting values that no row expects, so that a result left unwritten is noticed. They
        // are compared only for texts that are numbers.
        double v = -1;
        QString f = "x";
        QCOMPARE(ReportPages::printedNumber(text, &v, &f), number);
        if (number) {
            QCOMPARE(v, value);
            QCOMPARE(f, format);
        }
    }

    // A long text goes into one cell whole, across the records of the sheet's strings.
    void xlsKeepsALongTextWhole()
    {
        QTemporaryDir dir;
        ReportPages::Document doc;
        ReportPages::Page page;
        ReportPages::Element e;
        e.box = QRectF(10, 10, 100, 5);
        // Twenty characters 400 times make 8000, or 16000 bytes at two bytes each. A BIFF8 record
        // holds at most 8224 bytes of data, so the text has to be continued in a further record,
        // yet it stays below the 32767 characters a cell can take.
        e.text = QString("备注说明：请于本月二十五日前分三批送达。").repeated(400);
        page.elements << e;
        // Same left edge, 10 mm lower: the element lands in the same column one row down. Rows and
        // columns follow from the positions of the elements, and the space above and left of them
        // makes no empty cells.
        e.box = QRectF(10, 20, 30, 5);
        e.text = "1,234.50";
        page.elements << e;
        doc.pages << page;
        TBiff8Workbook book;
        QVERIFY(ReportPages::toWorkbook(doc, &book, nullptr));
        const QString path = dir.filePath("long.xls");
        QVERIFY(book.save(path));
        const TXlsSheet sheet = XlsReader::readFirstSheet(path);
        QCOMPARE(sheet.cell(0, 0), page.elements[0].text);
        QCOMPARE(sheet.cell(1, 0), QString("1234.5"));
    }

    // A page's texts are fitted once for each resolution it is painted at and kept for
    // its repaints: painted at one resolution after another and back, and after other
    // pages take its place, a page looks as a page painted once at that resolution.
    void repaintsLookAsTheFirstPaint()
    {
        DbFixture fx(false, true);
        fillProductionOrder(fx, "RK261221010001", fourteenLines(), "1000", "1000.00", "壹仟元整");
        TReport rep;
        QVERIFY(rep.loadFromFile(sourcePath("report/sdg_yhpr.rmf")));
        QVERIFY(rep.prepare());
        const QString file = fx.dir.filePath("生产单.trp");
        // Saved before the first painting, so that a second report can paint the same pages
        // without having painted them before.
        QVERIFY(rep.savePrepared(file));
        const QImage at100 = rep.pageImage(0, 100), at240 = rep.pageImage(0, 240), second = rep.pageImage(1, 100);
        // Page 0 has been painted at 240 dpi since, and page 1 after it. Texts fitted for either
        // of those would give a different picture here.
        QVERIFY(rep.pageImage(0, 100) == at100);
        QVERIFY(rep.pageImage(1, 100) == second);
        TReport fresh;
        QVERIFY(fresh.loadPrepared(file));
        // The fresh report starts with 240 dpi and then goes to 100, the reverse of the order
        // above, so the result may not depend on what was painted first.
        QVERIFY(fresh.pageImage(0, 240) == at240);
        QVERIFY(fresh.pageImage(0, 100) == at100);
        // other pages in the same report: their own texts, not those fitted for the first ones
        fx.execLocal("delete from tb_khb");
        fx.execLocal("delete from tb_mxb");
        fillProductionOrder(fx, "RK261221010099", {Line{"排水管加长型号特别长的名称", "Φ400", "根", "2", 50, "100.00"}},
                            "2", "100.00");
        QVERIFY(rep.prepare());
        QCOMPARE(rep.pageCount(), 1);
        QVERIFY(rep.pageImage(0, 100) != at100);
        // The file is overwritten and loaded into the report that still holds the first pages.
        // Both ways of replacing pages, prepare() and loadPrepared(), must drop the texts fitted
        // earlier.
        QVERIFY(rep.savePrepared(file));
        QVERIFY(fresh.loadPrepared(file));
        QVERIFY(rep.pageImage(0, 100) == fresh.pageImage(0, 100));
    }

    // A saved report loads again without its template or datasets: the same pages, the
    // same texts and the same rendering, also in the preview of another report.
    void savedReportLoadsAsItWasSaved()
    {
        DbFixture fx(false, true);
        fillProductionOrder(fx, "RK261221010001", fourteenLines(), "1000", "1000.00", "壹仟元整");
        TReport rep;
        QVERIFY(rep.loadFromFile(sourcePath("report/sdg_yhpr.rmf")));
        const QString file = fx.dir.filePath("生产单.trp");
        // Saved through the button of the preview. The report was not prepared beforehand; after
        // the preview it has its two pages.
        inPreview(rep, [&](QDialog *dlg, QPrintPreviewWidget *) { clickWithFile(dlg, "actSaveReport", file); });
        QVERIFY(QFileInfo(file).size() > 0);
        QCOMPARE(rep.pageCount(), 2);

        // the buffers hold another document now: the file does not read them
        fx.execLocal("delete from tb_khb");
        fx.execLocal("delete from tb_mxb");
        fillProductionOrder(fx, "RK261221010099", {Line{"排水管", "Φ400", "根", "2", 50, "100.00"}}, "2", "100.00");
        Msg::Recorder rec;
        TReport loaded;
        QVERIFY(loaded.loadPrepared(file));
        QVERIFY(loaded.isPrepared());
        QCOMPARE(loaded.pageCount(), rep.pageCount());
        for (int p = 0; p < rep.pageCount(); ++p) {
            QCOMPARE(loaded.pageText(p), rep.pageText(p));
            // The elements are compared one to one, which covers positions and styles that the
            // text of the page would not show. The images then confirm that they are drawn alike.
            QCOMPARE(loaded.preparedPages().pages[p].elements, rep.preparedPages().pages[p].elements);
            QVERIFY(loaded.pageImage(p, 100) == rep.pageImage(p, 100));
        }
        QVERIFY(loaded.pageText(0).contains("水泥管1型"));
        QVERIFY(loaded.pageText(1).contains("水泥管14型"));
        QVERIFY(loaded.pageText(1).contains("金额大写：壹仟元整"));
        // The paper comes back from the file too. The loaded report has no template from which it
        // could take size and orientation.
        QCOMPARE(loaded.preparedPages().orientation, QPageLayout::Landscape);
        QVERIFY(loaded.preparedPages().pageSize.isEquivalentTo(QPageSize(QPageSize::A5)));
        QVERIFY(rec.records().isEmpty());

        // opened in the preview of the one-line report, the preview shows the saved pages
        TReport other;
        QVERIFY(other.loadFromFile(sourcePath("report/sdg_yhpr.rmf")));
        inPreview(other, [&](QDialog *dlg, QPrintPreviewWidget *view) {
            // This report read the buffers as they are now, one line and so one page. The change
            // to two after loading shows that the file replaced the pages.
            QCOMPARE(view->pageCount(), 1);
            clickWithFile(dlg, "actLoadReport", file);
            QCOMPARE(view->pageCount(), 2);
        });
        // Checked after the preview is closed: the report itself took over the saved pages, not
        // just the view in the dialog.
        QCOMPARE(other.pageText(1), rep.pageText(1));
        // and prints them, every page
        const QString pdf = fx.dir.filePath("loaded.pdf");
        printDialogToPdf(pdf);
        QVERIFY(loaded.print());
        // A plain condition instead of REQUIRE_PDFTOTEXT, so the test is not marked as skipped
        // after everything else in it has been checked.
        if (PdfText::available()) {
            const QStringList pages = PdfText::pages(pdf);
            QCOMPARE(pages.size(), 2);
            QVERIFY(pages[1].contains("水泥管14型"));
        }
    }

    // A file that is not a saved report is refused with its reason; the report keeps its pages.
    void notAReportFileIsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("template") << QByteArray("[report]\nmaster = qkhdb_s\n") << "不是报表文件";
        // Valid JSON that even has a list of pages, but not the format mark by which a report file
        // is recognised.
        QTest::newRow("other JSON") << QByteArray("{\"pages\": []}") << "不是报表文件";
        // The format is right, but the version is not one this code reads. The message names the
        // version found.
        QTest::newRow("later version") << QByteArray("{\"format\":\"tarvex-report-pages\",\"version\":9}") << "版本 9";
        QTest::newRow("bad item")
            << QByteArray("{\"format\":\"tarvex-report-pages\",\"version\":1,\"page\":{\"width\":210,\"height\":297},"
                          "\"pages\":[[{\"kind\":\"circle\"}]]}")
            << "无法识别的项目“circle”";
        // 1e300 is a finite number and valid JSON, so the parser accepts it. The refusal has to
        // come from a check of the box itself.
        QTest::newRow("huge box")
            << QByteArray("{\"format\":\"tarvex-report-pages\",\"version\":1,\"page\":{\"width\":210,\"height\":297},"
                          "\"pages\":[[{\"kind\":\"box\",\"x\":0,\"y\":0,\"w\":1e300,\"h\":5}]]}")
            << "位置不正确";
    }
    void notAReportFileIsRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        DbFixture fx(false, true);
        fillProductionOrder(fx, "RK261221010001", fourteenLines(), "1000", "1000.00");
        TReport rep;
        QVERIFY(rep.loadFromFile(sourcePath("report/sdg_yhpr.rmf")));
        QVERIFY(rep.prepare());
        const QString before = rep.pageText(0);
        const QString file = fx.dir.filePath("bad.trp");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        Msg::Recorder rec;
        // The report already holds two good pages at this point. The file has to be checked in
        // full before anything is replaced, or the comparison with the earlier text below would
        // fail.
        QVERIFY(!rep.loadPrepared(file));
        QCOMPARE(rec.records().size(), 1);
        QVERIFY2(rec.last().startsWith("报表文件无法打开") && rec.last().contains(reason), qPrintable(rec.last()));
        QCOMPARE(rep.pageCount(), 2);
        QCOMPARE(rep.pageText(0), before);
    }

    // The find box moves the preview to the page of the text found; a repeated find to
    // the next occurrence, and from the last one to the first again.
    void findMovesToThePageOfTheText()
    {
        DbFixture fx(false, true);
        fillProductionOrder(fx, "RK261221010001", fourteenLines(), "1000", "1000.00");
        Msg::Recorder rec;
        TReport rep;
        QVERIFY(rep.loadFromFile(sourcePath("report/sdg_yhpr.rmf")));
        inPreview(rep, [&](QDialog *dlg, QPrintPreviewWidget *view) {
            auto *find = dlg->findChild<QLineEdit *>("edFind");
            QVERIFY(find);
            QCOMPARE(view->currentPage(), 1);
            typeText(find, "水泥管14");
            // Return in the find box starts the search, as the find button does further down. Only
            // one line matches, and it is on the second page.
            QTest::keyClick(find, Qt::Key_Return);
            QCOMPARE(view->currentPage(), 2);
            QCOMPARE(pageBoxNumber(dlg), 2);
            // 水泥管1型 and 10 … 13 on the first page, 14 on the second
            find->clear();
            typeText(find, "水泥管1");
            const QList<int> pages{1, 1, 1, 1, 1, 2, 1};
            for (int i = 0; i < pages.size(); ++i) {
                dlg->findChild<QAction *>("actFind")->trigger();
                QVERIFY2(view->currentPage() == pages[i], qPrintable(QString("find %1").arg(i + 1)));
                QCOMPARE(pageBoxNumber(dlg), pages[i]);
            }
            // Starting over from the last occurrence is silent; a message is due only for a text
            // that is on no page.
            QVERIFY(rec.records().isEmpty());
            // what no page holds leaves the page and says so
            find->clear();
            typeText(find, "钢筋");
            QTest::keyClick(find, Qt::Key_Return);
            QCOMPARE(view->currentPage(), 1);
            QCOMPARE(rec.last(), QString("没有找到“钢筋”。"));
        });
    }

    void printGoesThroughThePrintDialog()
    {
        REQUIRE_PDFTOTEXT();
        DbFixture fx(false, true);
        fillProductionOrder(fx, "RK261221010001", fourteenLines(), "1000", "1000.00");
        TReport rep;
        QVERIFY(rep.loadFromFile(sourcePath("report/sdg_yhpr.rmf")));
        const QString pdf = fx.dir.filePath("printed.pdf");
        printDialogToPdf(pdf);
        QVERIFY(rep.print());
        QCOMPARE(PdfText::pages(pdf).size(), 2);
        // cancelled in the dialog: nothing printed
        QFile::remove(pdf);
        // The earlier file was removed first, so that its existence afterwards can only come from
        // this second print.
        TReport::printDialogHook = [&](QPrinter *) { return false; };
        QVERIFY(!rep.print());
        QVERIFY(!QFile::exists(pdf));
    }

    void designerEditsWithLivePreviewAndSaves()
    {
        DbFixture fx(false, true);
        fillProductionOrder(fx, "RK261221010001", fourteenLines(), "1000", "1000.00");
        // The designer saves into the file it was opened with, so it works on a copy in the
        // fixture's folder and leaves the template in the source tree alone.
        const QString path = fx.dir.filePath("report/sdg_yhpr.rmf");
        QDir().mkpath(fx.dir.filePath("report"));
        QVERIFY(QFile::copy(sourcePath("report/sdg_yhpr.rmf"), path));
        // A copied file takes over the permissions of its source, which may be read-only. Saving
        // further down needs the right to write.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

        Msg::Recorder rec;
        TReport rep;
        QVERIFY(rep.loadFromFile(path));
        TReportDesigner d(path);
        d.reload();
        auto *editor = d.findChild<QPlainTextEdit *>("editor");
        auto *status = d.findChild<QLabel *>("status");
        QVERIFY(editor && status && d.findChild<QPrintPreviewWidget *>("preview"));
        // the designer fits the screen, so that its status line is in sight
        QVERIFY(d.screen()->availableGeometry().contains(QRect(QPoint(0, 0), d.size())));
        QVERIFY(editor->toPlainText().contains("产 品 生 产 单"));
        QCOMPARE(status->text(), QString("共 2 页"));
        QVERIFY(!d.isModified());

        // a mistake shows in the status line, not in a message box
        editor->setPlainText(editor->toPlainText() + "\nbogus 1 2 3 4 | x\n");
        // Called directly, so the error can be checked at once without waiting for the preview to
        // follow the edit by itself.
        d.refreshPreview();
        QVERIFY2(status->text().contains("未知的项目“bogus”"), qPrintable(status->text()));
        QVERIFY(rec.records().isEmpty());
        // the preview no longer shows the last good pages but one page with the reason
        QCOMPARE(d.findChild<QPrintPreviewWidget *>("preview")->pageCount(), 1);

        // the edit is previewed and saved
        QString text = editor->toPlainText();
        // Exactly the appended text is taken out again, so the new title is the only difference
        // left from the file on disk.
        text.remove("\nbogus 1 2 3 4 | x\n");
        text.replace("产 品 生 产 单", "产 品 生 产 通 知 单");
        editor->setPlainText(text);
        // Here the preview is left to follow the edit on its own, a little later than the text
        // changes. The macro runs the event loop and tries again until the status fits or its time
        // is up.
        QTRY_COMPARE(status->text(), QString("共 2 页"));
        QVERIFY(d.isModified());
        QVERIFY(d.save());
        QVERIFY(!d.isModified());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(f.readAll()).contains("产 品 生 产 通 知 单"));

        // closing with unsaved changes asks, and a No keeps the file as saved
        editor->setPlainText(text + "\n# note\n");
        // The answer must be queued before reject(), which asks the question while it runs.
        rec.answer(false);
        d.reject();
        QVERIFY(rec.contains("报表模板已修改，是否保存？"));
        // The kind is looked up by the position of the text, so the check does not depend on how
        // many messages were recorded before this one.
        QCOMPARE(rec.records().at(rec.texts().indexOf("报表模板已修改，是否保存？")).kind, Msg::Kind::Question);

        // over empty print buffers the designer shows one page of the expressions themselves
        fx.execLocal("delete from tb_khb");
        fx.execLocal("delete from tb_mxb");
        d.reload();
        // The same template over empty buffers gives 0 pages in a plain report. The designer needs
        // something to show while a template is edited, so it has one page here and counts as
        // prepared.
        QCOMPARE(status->text(), QString("共 1 页"));
        QVERIFY(d.report()->isPrepared());
    }
};

// The report draws fonts, images and dialogs, so the program needs the application object that
// this macro creates. The moc include after it belongs to a Q_OBJECT class defined in a source
// file.
QTEST_MAIN(TstReport)
#include "tst_report.moc"
