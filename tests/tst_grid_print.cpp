// Printing of a grid: pages of a 1,000-row grid with the title, the column titles and
// the page number on each page and the footer after the last row.
#include "widgets/dbgrid.h"
#include "widgets/gridprint.h"
#include "widgets/printpreview.h"
#include "tst_gridfixture.h"
#include "modal.h"
#include "pdftext.h"

#include <QAction>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

class TestGridPrint : public QObject {
    Q_OBJECT
private:
    // Members are destroyed in reverse order: the grid goes first, then the data set it shows, and
    // last the database whose connection the data set was given.
    GridTestDb db;
    std::unique_ptr<TDataSet> ds;
    std::unique_ptr<TDBGrid> grid;

    // The text of a page as a search of the file reads it: nothing is normalised.
    static QString pdfText(const QString &pdf, int page) { return PdfText::pages(pdf).value(page - 1); }
    // Runs pdfinfo and takes the number after "Pages:" from its output. A tool that fails to start
    // or prints no such line gives -1, which can't equal a real page count.
    static int pdfPages(const QString &pdf)
    {
        QProcess p;
        p.start("pdfinfo", {pdf});
        p.waitForFinished(30000);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QRegularExpression re("Pages:\\s+(\\d+)");
        const auto m = re.match(out);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }

private slots:
    void initTestCase()
    {
        db.exec("create table t (code text, name text, je real)");
        // The codes are padded to four digits so that sorting them as text gives the numeric
        // order, C0001 to C1000. The paging test relies on this to know which row opens a page.
        db.exec("with recursive n(i) as (select 1 union all select i+1 from n where i < 1000) "
                "insert into t select printf('C%04d', i), '产品' || i, i * 0.5 from n");
        ds = db.query("select * from t order by code");
        grid = std::make_unique<TDBGrid>();
        grid->addColumn("code", "产品编号", 80);
        grid->addColumn("name", "产品名称", 160);
        grid->addColumn("je", "金额", 90).setFormat("0.00");
        grid->setFooterText("code", "合计：");
        grid->setFooterSum("je");
        grid->setDataSet(ds.get());
    }

    void pagesRepeatTheHeaderAndCarryNumbers_data()
    {
        QTest::addColumn<QString>("orientation");
        QTest::newRow("portrait") << "s";
        QTest::newRow("landscape") << "h";
    }
    void pagesRepeatTheHeaderAndCarryNumbers()
    {
        QFETCH(QString, orientation);
        const QString pdf = db.dir.filePath("grid-" + orientation + ".pdf");
        int painted = 0;
        // The hook receives the printer and the paint function, so the test can send the pages to
        // a file. A failed QCOMPARE in here leaves only the lambda; painted then stays 0 and the
        // check after the call fails as well.
        SetPrintPreviewHook([&](QPrinter *printer, const std::function<void(QPrinter *)> &paint) {
            QCOMPARE(printer->pageLayout().orientation(),
                     orientation == "s" ? QPageLayout::Portrait : QPageLayout::Landscape);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            paint(printer);
            ++painted;
        });
        PrintGridPreview(grid.get(), nullptr, "易耗品库存表", orientation, 0);
        // The lambda holds references to locals of this function, so it must not stay installed
        // after the return.
        SetPrintPreviewHook({});
        QCOMPARE(painted, 1);

        // A fresh printer with the same orientation gives the layout to compare with the file.
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageOrientation(orientation == "s" ? QPageLayout::Portrait : QPageLayout::Landscape);
        const GridPrintLayout layout = GridPrintLayoutFor(grid.get(), &printer);
        QVERIFY(layout.rowsPerPage > 10);
        // Full pages are rounded up, and the footer takes one more page when the last row fills
        // its own. With 40 rows a page that is 25 + 1 = 26 pages; with 30 it is 34, as the last
        // page holds 10 rows and has room.
        const int expectedPages = (1000 + layout.rowsPerPage - 1) / layout.rowsPerPage
            + (1000 % layout.rowsPerPage == 0 ? 1 : 0);
        QCOMPARE(layout.pages, expectedPages);
        // The page arithmetic above is checked even where the tools are absent; only the reading
        // of the file is skipped.
        if (QStandardPaths::findExecutable("pdfinfo").isEmpty() || QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("poppler-utils are not installed");
        QCOMPARE(pdfPages(pdf), layout.pages);
        for (int page = 1; page <= layout.pages; ++page) {
            const QString text = pdfText(pdf, page);
            QVERIFY2(text.contains("易耗品库存表"), qPrintable(QString("page %1").arg(page)));
            QVERIFY2(text.contains("产品编号") && text.contains("金额"), qPrintable(QString("page %1: %2").arg(page).arg(text.left(300))));
            // Blanks are removed before the page number is sought, so gaps in the extracted text
            // between digits and characters don't matter.
            QString compact = text;
            compact.remove(QRegularExpression("\\s"));
            QVERIFY2(compact.contains(QString("第%1页/共%2页").arg(page).arg(layout.pages)), qPrintable(text.right(200)));
            // the first and the last row of the page
            const int first = (page - 1) * layout.rowsPerPage + 1;
            // A page that holds only the footer has no first row: with 40 rows a page, page 26
            // would start at row 1001.
            if (first <= 1000)
                QVERIFY(text.contains(QString("C%1").arg(first, 4, 10, QChar('0'))));
        }
        // the last row on its page, the footer after it (on a page of its own when the
        // last row filled its page)
        QVERIFY(pdfText(pdf, (1000 + layout.rowsPerPage - 1) / layout.rowsPerPage).contains("C1000"));
        const QString last = pdfText(pdf, layout.pages);
        QVERIFY(last.contains("合计："));
        // The sum of i * 0.5 for i from 1 to 1000 is 500500 / 2 = 250250, shown in the column's
        // 0.00 format.
        QVERIFY(last.contains("250250.00"));
        QVERIFY(!pdfText(pdf, 1).contains("合计："));
    }

    // A search of the printed file finds the printed words: characters that some fonts
    // draw with their radicals' glyphs (水, 生, 金, 日, 工, 一 …) read back as themselves.
    void printedTextReadsBackAsPrinted()
    {
        if (!PdfText::available())
            QSKIP("poppler-utils are not installed");
        const QStringList words{"一号水泥管", "生产日期", "金额合计", "户外工程", "青山石子", "长方形车门",
                                "大小木方", "白色立方米", "手工用田", "马口铁", "见方", "走道身足"};
        db.exec("create table w (name text, lxdh text)");
        for (const QString &w : words)
            db.exec(QString("insert into w values('%1', '0571-88886666')").arg(w));
        auto rows = db.query("select * from w");
        TDBGrid g;
        g.addColumn("name", "名称", 160);
        g.addColumn("lxdh", "联系电话", 40);   // printed as wide as the grid shows it
        g.setDataSet(rows.get());
        const QString pdf = db.dir.filePath("words.pdf");
        SetPrintPreviewHook([&](QPrinter *printer, const std::function<void(QPrinter *)> &paint) {
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            paint(printer);
        });
        PrintGridPreview(&g, nullptr, "水泥制品日报表", "s");
        SetPrintPreviewHook({});
        const QString text = pdfText(pdf, 1);
        QVERIFY2(text.contains("水泥制品日报表"), qPrintable(text));
        // The blank after the word shows that it ends there and does not run into the telephone
        // number of the next column.
        for (const QString &w : words)
            QVERIFY2(text.contains(w + " "), qPrintable(w + "\n" + text));
        // Each row must show its number in one piece, although the column is only 40 wide.
        QCOMPARE(text.count("0571-88886666"), words.size());
    }

    // The preview opens at the page's width, where the text reads at about its size on
    // screen, and its 导出PDF writes the pages as the print does.
    void previewOpensAtPageWidthAndExportsPdf()
    {
        const QString pdf = db.dir.filePath("preview.pdf");
        QPrintPreviewWidget::ZoomMode mode = QPrintPreviewWidget::CustomZoom;
        qreal zoom = 0;
        QString title, asked;
        onNextModal([&](QDialog *dlg) {
            auto *view = dlg->findChild<QPrintPreviewWidget *>();
            QVERIFY(view);
            title = dlg->windowTitle();
            mode = view->zoomMode();
            zoom = view->zoomFactor();
            PrintPreview::setFileHook([&](const QString &caption, const QString &, const QString &) {
                asked = caption;
                return pdf;
            });
            auto *exportPdf = dlg->findChild<QAction *>("actExportPdf");
            QVERIFY(exportPdf);
            QCOMPARE(exportPdf->text(), QString("导出PDF"));
            exportPdf->trigger();
            PrintPreview::setFileHook({});
            dlg->close();
        });
        PrintGridPreview(grid.get(), nullptr, "易耗品库存表", "h", 0);
        QCOMPARE(title, QString("易耗品库存表"));
        QCOMPARE(mode, QPrintPreviewWidget::FitToWidth);
        // a landscape page as wide as the preview: well above the page's fit, about 39 %
        QVERIFY2(zoom > 0.6, qPrintable(QString::number(zoom)));
        QCOMPARE(asked, QString("导出PDF"));

        QPrinter printer(QPrinter::HighResolution);
        printer.setPageOrientation(QPageLayout::Landscape);
        const GridPrintLayout layout = GridPrintLayoutFor(grid.get(), &printer);
        if (!PdfText::available())
            QSKIP("poppler-utils are not installed");
        QCOMPARE(pdfPages(pdf), layout.pages);
        const QString first = pdfText(pdf, 1);
        QVERIFY(first.contains("易耗品库存表"));
        QVERIFY(first.contains("产品编号") && first.contains("C0001") && first.contains("产品1 "));
        QVERIFY(pdfText(pdf, layout.pages).contains("250250.00"));
    }

    void emptyGridPrintsNothing()
    {
        // The condition is never true, so the data set is open but has no rows.
        auto empty = db.query("select * from t where 1=0");
        TDBGrid g;
        g.setDataSet(empty.get());
        int painted = 0;
        // This hook only counts; a count of 0 shows that the preview was never reached.
        SetPrintPreviewHook([&](QPrinter *, const std::function<void(QPrinter *)> &) { ++painted; });
        PrintGridPreview(&g, nullptr, "x", "s");
        SetPrintPreviewHook({});
        QCOMPARE(painted, 0);
    }
};

// Q_OBJECT stands in a .cpp file here, so the generated moc code has to be included at the end of
// it.
QTEST_MAIN(TestGridPrint)
#include "tst_grid_print.moc"
