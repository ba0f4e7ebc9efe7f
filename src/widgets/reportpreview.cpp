/*
 * Turns laid-out bands into a document of positioned elements and brings it to screen, paper, PDF,
 * images, Excel and report files. resolvePages builds m_doc from m_pages and the template, or
 * loadPrepared reads it from a file; painting, export and search then work from m_doc. render
 * serves printers and pageImage serves images, both through paintPage, so they share one geometry
 * in millimetres. m_layouts caches fitted text for the present m_doc only, which is why a document
 * is replaced through setDocument. Preview, print, export and saving call prepare first unless
 * m_prepared is set.
 */
#include "report_internal.h"

// ---------------------------------------------------------------------------------------
// Painting

QString TReport::title() const
{
    // A loaded file brings its own title, so that comes first. The template's file name and then a
    // general word stand in for an empty one, so print jobs and proposed file names have something
    // to go by.
    if (!m_doc.title.isEmpty())
        return m_doc.title;
    const QString base = QFileInfo(m_fileName).completeBaseName();
    return base.isEmpty() ? QStringLiteral("报表") : base;
}

void TReport::setupPrinter(QPrinter *printer) const
{
    // Elements are measured from the paper's corner and already include the template's margins, so
    // the printer must neither shift the origin nor add margins of its own.
    printer->setFullPage(true);
    // the prepared pages' paper (a loaded file brings its own), else the template's
    const bool prepared = m_prepared && !m_doc.pages.isEmpty();
    QPageLayout pl(prepared ? m_doc.pageSize : m_tpl.pageSize, prepared ? m_doc.orientation : m_tpl.orientation,
                   QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer->setPageLayout(pl);
    printer->setDocName(title());
}

void TReport::render(QPrinter *printer) const
{
    if (!m_prepared || m_doc.pages.isEmpty())
        return;
    QPainter p;
    if (!p.begin(printer))
        return;
    // Device units per millimetre: at 600 dpi this is about 23.6, and an element 10 mm from the
    // edge lands at about 236.
    const double dpmm = printer->resolution() / 25.4;
    const int count = int(m_doc.pages.size());
    int from = 1, to = count;
    // print() presets the from and to pages even when all are wanted, so they count only when
    // PageRange is chosen. A to-page of 0 means up to the end. In a report of 5 pages, a range of
    // 4 to 9 prints pages 4 and 5.
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        from = std::max(1, printer->fromPage());
        to = std::min(count, printer->toPage() > 0 ? printer->toPage() : to);
    }
    for (int i = from - 1; i < to; ++i) {
        // The painter already stands on the first page when it begins, so a new one is asked for
        // only between pages.
        if (i > from - 1)
            printer->newPage();
        paintPage(p, i, dpmm);
    }
    p.end();
}

// Freezes m_pages into m_doc: each text is evaluated and each position made absolute. Vertically
// an item's box is added to its band's place on the page, horizontally to the left margin.
void TReport::resolvePages()
{
    // Going through setDocument also drops the cached layouts, so the pages appended below meet an
    // empty cache.
    setDocument(ReportPages::Document());
    m_doc.pageSize = m_tpl.pageSize;
    m_doc.orientation = m_tpl.orientation;
    m_doc.title = QFileInfo(m_fileName).completeBaseName();
    for (int pageIndex = 0; pageIndex < m_pages.size(); ++pageIndex) {
        const Page &page = m_pages[pageIndex];
        // Collected before any item is evaluated, because every band's context gets the page's
        // full list, even for a band that stands above the details.
        QVector<int> pageDetails;
        for (const Placed &pl : page.placed)
            if (pl.band->kind == BandKind::Detail && pl.detail >= 0)
                pageDetails << pl.detail;
        auto contextOf = [&](const Placed &pl) {
            Context ctx;
            ctx.band = pl.band;
            ctx.master = pl.master;
            ctx.detail = pl.detail;
            ctx.lineNo = pl.lineNo;
            ctx.page = pageIndex;
            ctx.pageDetails = pageDetails;
            return ctx;
        };
        // A copy, so that the footer added below does not stay in m_pages and a second run does
        // not add another one.
        QList<Placed> placed = page.placed;
        if (const Band *pf = m_tpl.band(BandKind::PageFooter)) {
            // The footer's lower edge rests on the bottom margin: on a 297 mm page with a margin
            // of 10 and a band of 8 it starts at 279.
            const double y = m_tpl.pageSizeMM().height() - m_tpl.margins.bottom() - pf->height;
            // Built in two steps because arrange needs a context and contextOf takes it from a
            // placed band. The footer stands for no detail row, hence the -1.
            Placed footer{pf, y, page.master, -1, 0, {}};
            footer.arranged = arrange(pf, contextOf(footer), pf->height);
            placed << footer;
        }
        const double left = m_tpl.margins.left();
        ReportPages::Page out;
        for (const Placed &pl : std::as_const(placed)) {
            const Context ctx = contextOf(pl);
            for (int i = 0; i < pl.band->items.size(); ++i) {
                const Item &it = pl.band->items[i];
                if (!itemShown(it, ctx))
                    continue;
                // Arranged boxes are looked up by the item's index in its band, so hidden items
                // still count. An item without an entry keeps its box from the template.
                const QRectF box = pl.arranged.boxes.value(i, templateBox(it));
                ReportPages::Element e;
                e.penWidth = it.penWidth;
                if (it.kind == ItemKind::Line) {
                    e.kind = ReportPages::Kind::Line;
                    // Made from two points to keep the direction: a line that rises to the right
                    // gets a negative height, which fromJson accepts for lines.
                    e.box = QRectF(QPointF(left + box.left(), pl.y + box.top()),
                                   QPointF(left + box.right(), pl.y + box.bottom()));
                    out.elements << e;
                    continue;
                }
                e.box = QRectF(left + box.x(), pl.y + box.y(), box.width(), box.height());
                e.fill = it.fill;
                e.border = it.border;
                if (it.kind == ItemKind::Box) {
                    e.kind = ReportPages::Kind::Box;
                    out.elements << e;
                    continue;
                }
                e.kind = ReportPages::Kind::Text;
                e.text = evaluate(it.text, ctx);
                // An empty text still matters when it carries a border or a fill; with neither it
                // would leave nothing on the page.
                if (e.text.isEmpty() && !e.border && e.fill.isEmpty())
                    continue;
                const QFont font = itemFont(it, m_tpl);
                // Family and size are settled here so that elementFont can rebuild the font
                // without the template.
                e.fontFamily = it.fontFamily.isEmpty() ? m_tpl.fontFamily : it.fontFamily;
                e.fontSize = font.pointSizeF();
                e.bold = it.bold;
                e.italic = it.italic;
                e.underline = it.underline;
                e.wrap = it.wrap;
                e.align = int(it.align);
                out.elements << e;
            }
        }
        m_doc.pages << out;
    }
}

namespace report_internal {
QFont elementFont(const ReportPages::Element &e)
{
    QFont font = PrintFont::font(e.fontFamily);
    font.setPointSizeF(e.fontSize);
    font.setBold(e.bold);
    font.setItalic(e.italic);
    font.setUnderline(e.underline);
    return font;
}

// TextLayouts::of fits the lines to this rectangle and paintPage draws them in it, so both have to
// keep using it. Only the sides are padded here; paintPage takes off the vertical padding itself
// when a text has several lines.
QRectF textBox(const ReportPages::Element &e, double dpmm)
{
    const QRectF r(e.box.x() * dpmm, e.box.y() * dpmm, e.box.width() * dpmm, e.box.height() * dpmm);
    return r.adjusted(kPadX * dpmm, 0, -kPadX * dpmm, 0);
}

// Fits the texts of a page once for each scale and device resolution. The result holds one entry
// per element, an empty one for lines, boxes and empty texts, so that paintPage can use the
// element's own index. The returned reference points into the cache and must not be kept past a
// clear().
const QVector<FittedText> &TextLayouts::of(const ReportPages::Page &page, int pageIndex, double dpmm,
                                           const QPaintDevice *device)
{
    // The logical DPI belongs to the key because a font size in points gives different pixel sizes
    // on devices that differ in it, even when dpmm is the same.
    QVector<FittedText> &fitted = m_fitted[{pageIndex, dpmm, device->logicalDpiX(), device->logicalDpiY()}];
    // The count is the only sign of a filled entry. A text changed in place keeps the count and
    // would go on showing its old lines, so content changes need a cleared cache.
    if (fitted.size() == page.elements.size())
        return fitted;
    fitted.clear();
    fitted.reserve(page.elements.size());
    for (const ReportPages::Element &e : page.elements) {
        if (e.kind != ReportPages::Kind::Text || e.text.isEmpty()) {
            fitted << FittedText();
            continue;
        }
        const QRectF tr = textBox(e, dpmm);
        fitted << fitText(e.text, elementFont(e), tr.width(), tr.height(), device, !e.wrap);
    }
    return fitted;
}
} // namespace report_internal

void TReport::setDocument(ReportPages::Document doc)
{
    m_doc = std::move(doc);
    // Layouts are found by page number and not by content, so any that outlived the old document
    // would be painted for the new one.
    m_layouts->clear();
}

// Draws the elements in list order, later ones over earlier ones. pageIndex has to be valid:
// pageImage checks it beforehand and render stays within the page count.
void TReport::paintPage(QPainter &p, int pageIndex, double dpmm) const
{
    using ReportPages::Kind;
    auto mm = [dpmm](double v) { return v * dpmm; };
    const ReportPages::Page &page = m_doc.pages[pageIndex];
    const QVector<FittedText> &fitted = m_layouts->of(page, pageIndex, dpmm, p.device());
    for (qsizetype i = 0; i < page.elements.size(); ++i) {
        const ReportPages::Element &e = page.elements[i];
        QPen pen(Qt::black);
        // A hairline keeps at least half a device unit: at 96 dpi a 0.1 mm pen would be 0.38 wide
        // and is raised to 0.5, while the default 0.25 mm gives 0.94.
        pen.setWidthF(std::max(0.5, mm(e.penWidth)));
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        if (e.kind == Kind::Line) {
            p.drawLine(QPointF(mm(e.box.left()), mm(e.box.top())), QPointF(mm(e.box.right()), mm(e.box.bottom())));
            continue;
        }
        const QRectF r(mm(e.box.x()), mm(e.box.y()), mm(e.box.width()), mm(e.box.height()));
        // The fill comes first, then the frame, then the text; a later fill would cover what is
        // already drawn.
        if (!e.fill.isEmpty())
            p.fillRect(r, QColor(e.fill));
        if (e.kind == Kind::Box || e.border)
            p.drawRect(r);
        if (e.kind != Kind::Text || e.text.isEmpty())
            continue;
        const QRectF tr = textBox(e, dpmm);
        const FittedText &f = fitted[i];
        p.setFont(f.font);
        p.setPen(Qt::black);
        const int halign = e.align & Qt::AlignHorizontal_Mask;
        // A single line needs no block, so Qt applies both the horizontal and the vertical
        // alignment.
        if (f.single()) {
            p.drawText(tr, e.align, f.lines.first());
            continue;
        }
        // several lines: the block of lines placed in the box as the item aligns
        const double block = f.lines.size() * f.lineHeight;
        const QRectF inner = tr.adjusted(0, mm(kPadY), 0, -mm(kPadY));
        // Top alignment is the starting case. Three lines of height 10 around a centre at 50 make
        // a block of 30 that starts at 35, with strips at 35, 45 and 55. A centred block taller
        // than its box stands out equally above and below.
        double y0 = inner.top();
        if (e.align & Qt::AlignVCenter)
            y0 = tr.center().y() - block / 2;
        else if (e.align & Qt::AlignBottom)
            y0 = inner.bottom() - block;
        // y0 has already settled the vertical place of the block, so each line keeps only the
        // item's horizontal alignment and is centred in its own strip.
        for (int k = 0; k < f.lines.size(); ++k)
            p.drawText(QRectF(tr.left(), y0 + k * f.lineHeight, tr.width(), f.lineHeight), halign | Qt::AlignVCenter,
                       f.lines[k]);
    }
}

QString TReport::pageText(int page) const
{
    // Pages count from 0 here, while the printer and PrintPreview::showPage count from 1. A page
    // outside the document gives an empty string.
    return page >= 0 && page < m_doc.pages.size() ? m_doc.pages[page].text() : QString();
}

QImage TReport::pageImage(int page, double dpi) const
{
    if (page < 0 || page >= m_doc.pages.size())
        return QImage();
    const QSizeF mm = m_doc.pageSizeMM();
    const double dpmm = dpi / 25.4;
    QImage img(qRound(mm.width() * dpmm), qRound(mm.height() * dpmm), QImage::Format_RGB32);
    // The image must carry its resolution before the painter starts, since text in points is sized
    // by the device's logical DPI. At 300 dpi an A4 page becomes 2480 by 3508 pixels with 11811
    // dots per metre.
    img.setDotsPerMeterX(qRound(dpmm * 1000));
    img.setDotsPerMeterY(qRound(dpmm * 1000));
    // A new QImage holds undefined pixels, and paintPage draws no paper of its own.
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paintPage(p, page, dpmm);
    p.end();
    return img;
}

// ---------------------------------------------------------------------------------------
// Preview, print, PDF, design

bool TReport::showPreview(QWidget *parent)
{
    if (!m_prepared && !prepare())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    setupPrinter(&printer);
    QPrintPreviewDialog dlg(&printer, parent);
    dlg.setObjectName(QStringLiteral("ReportPreview"));
    dlg.setWindowTitle(QStringLiteral("打印预览"));
    // The dialog asks for the pages again whenever the preview is rebuilt, so a report loaded in
    // between shows up without a new connection.
    connect(&dlg, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *pr) { render(pr); });
    QToolBar *bar = PrintPreview::setUp(&dlg, parent, PrintPreview::Zoom::FitPage, title(),
                                        [this](const QString &name) { return exportPdf(name); });
    QPrintPreviewWidget *view = PrintPreview::pageView(&dlg);
    // Without a toolbar the extra buttons have no place, and without a page view a loaded report
    // could not be shown, so the preview runs without them.
    if (!bar || !view) {
        dlg.exec();
        return true;
    }
    using PrintPreview::addButton;
    // The handlers for finding, loading and typing each copy this pointer and so share one
    // position. A page of -1 makes findNext start at the first element.
    auto at = std::make_shared<std::pair<int, int>>(-1, -1);   // the last text found
    // The file to write, named after the report; a name typed without a suffix gets the format's.
    auto target = [this, &dlg](const QString &caption, const QString &suffix, const QString &filter) {
        QString name = PrintPreview::saveFileName(&dlg, caption, title() + QLatin1Char('.') + suffix, filter);
        if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty())
            name += QLatin1Char('.') + suffix;
        return name;
    };
    // The handlers here and below reach dlg, and one also printer, by reference. That holds
    // because exec() returns before either goes out of scope.
    addButton(bar, QStringLiteral("actExportBmp"), QStringLiteral("导出BMP"), &dlg, [this, target] {
        const QString name = target(QStringLiteral("导出BMP"), QStringLiteral("bmp"), QStringLiteral("位图文件 (*.bmp)"));
        if (!name.isEmpty())
            exportImages(name);
    });
    addButton(bar, QStringLiteral("actExportJpg"), QStringLiteral("导出JPG"), &dlg, [this, target] {
        const QString name =
            target(QStringLiteral("导出JPG"), QStringLiteral("jpg"), QStringLiteral("JPEG 文件 (*.jpg *.jpeg)"));
        if (!name.isEmpty())
            exportImages(name);
    });
    addButton(bar, QStringLiteral("actExportXls"), QStringLiteral("导出Excel"), &dlg, [this, target] {
        const QString name = target(QStringLiteral("导出Excel"), QStringLiteral("xls"), QStringLiteral("Excel文件 (*.xls)"));
        // The file is opened only once it has been written; exportXls shows its own messages when
        // it fails.
        if (!name.isEmpty() && exportXls(name))
            Shell::openDocument(name);
    });
    bar->addSeparator();
    addButton(bar, QStringLiteral("actSaveReport"), QStringLiteral("保存报表"), &dlg, [this, target] {
        const QString name = target(QStringLiteral("保存报表"), ReportPages::fileSuffix(),
                                    QStringLiteral("报表文件 (*.%1)").arg(ReportPages::fileSuffix()));
        if (!name.isEmpty())
            savePrepared(name);
    });
    addButton(bar, QStringLiteral("actLoadReport"), QStringLiteral("打开报表"), &dlg, [this, &dlg, &printer, view, at] {
        const QString name = PrintPreview::openFileName(&dlg, QStringLiteral("打开报表"), QString(),
                                                        QStringLiteral("报表文件 (*.%1)").arg(ReportPages::fileSuffix()));
        if (name.isEmpty() || !loadPrepared(name))
            return;
        *at = {-1, -1};   // a find starts again on the first page
        // The loaded pages may be on other paper, so the printer gets its new layout before the
        // preview asks for the pages again.
        setupPrinter(&printer);
        view->updatePreview();
        PrintPreview::showPage(&dlg, 1);
    });
    // Find: the preview moves to the page of the next text that holds what is typed.
    bar->addSeparator();
    auto *find = new QLineEdit(bar);
    find->setObjectName(QStringLiteral("edFind"));
    find->setPlaceholderText(QStringLiteral("查找内容"));
    find->setClearButtonEnabled(true);
    find->setMaximumWidth(find->fontMetrics().horizontalAdvance(QStringLiteral("查找内容")) * 3);
    bar->addWidget(find);
    // Any edit sends the next search back to the first page, since the old position belongs to
    // another text.
    connect(find, &QLineEdit::textChanged, &dlg, [at] { *at = {-1, -1}; });
    auto findNextText = [this, &dlg, find, at] {
        const QString text = find->text().trimmed();
        if (text.isEmpty())
            return;
        // The search runs on copies, and the shared position moves only on a match; after a miss
        // it stays where it was.
        int page = at->first, element = at->second;
        if (!findNext(text, &page, &element)) {
            Msg::show(QStringLiteral("没有找到“%1”。").arg(text));
            return;
        }
        *at = {page, element};
        PrintPreview::showPage(&dlg, page + 1);
    };
    // The button, F3 and Enter in the field all run the same step, so each of them moves on to the
    // next match.
    QAction *findAction = addButton(bar, QStringLiteral("actFind"), QStringLiteral("查找"), &dlg, findNextText);
    findAction->setShortcut(QKeySequence(Qt::Key_F3));
    connect(find, &QLineEdit::returnPressed, &dlg, findNextText);
    dlg.exec();
    return true;
}

bool TReport::print(QWidget *parent)
{
    if (!m_prepared && !prepare())
        return false;
    if (m_doc.pages.isEmpty())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    setupPrinter(&printer);
    printer.setFromTo(1, int(m_doc.pages.size()));
    bool go = false;
    // The hook takes the dialog's place: it gets the same printer, may change its settings, and
    // its answer decides whether anything is printed.
    if (printDialogHook) {
        go = printDialogHook(&printer);
    } else {
        QPrintDialog dlg(&printer, parent);
        dlg.setWindowTitle(QStringLiteral("打印"));
        dlg.setMinMax(1, int(m_doc.pages.size()));
        go = dlg.exec() == QDialog::Accepted;
    }
    if (!go)
        return false;
    render(&printer);
    return true;
}

// The gate for the PDF, image and Excel exports, which need at least one page. The callers put any
// spaces around kind themselves, as the name goes straight into the middle of the message.
bool TReport::readyToExport(const QString &kind)
{
    if (!m_prepared && !prepare())
        return false;
    if (m_doc.pages.isEmpty()) {
        Msg::show(QStringLiteral("报表没有内容，没有生成%1文件。").arg(kind));
        return false;
    }
    return true;
}

bool TReport::exportPdf(const QString &fileName)
{
    if (!readyToExport(QStringLiteral(" PDF ")))
        return false;
    // Paper setup and painting are handed over as callbacks, so a PDF gets the same page layout
    // and drawing as a print.
    return PrintPreview::writePdf(
        fileName, [this](QPrinter *pr) { setupPrinter(pr); }, [this](QPrinter *pr) { render(pr); });
}

// ---------------------------------------------------------------------------------------
// Exports, prepared report files, find

QStringList TReport::imageFileNames(const QString &fileName, int pages)
{
    // A single page keeps the chosen name without a number.
    if (pages <= 1)
        return {fileName};
    const QFileInfo fi(fileName);
    const QString suffix = fi.suffix();
    // Only the last suffix is cut off, together with its dot: "a.b.jpg" with 3 pages has the stem
    // "a.b" and gives "a.b-1.jpg" to "a.b-3.jpg".
    const QString stem = suffix.isEmpty() ? fileName : fileName.left(fileName.size() - suffix.size() - 1);
    QStringList out;
    for (int i = 1; i <= pages; ++i)
        out << stem + QStringLiteral("-%1").arg(i) + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    return out;
}

QStringList TReport::exportImages(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    const char *format = suffix == QLatin1String("bmp") ? "BMP"
        : (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) ? "JPEG"
                                                                                : nullptr;
    // The suffix is judged before the report is prepared, so a wrong name is refused without that
    // work.
    if (!format) {
        Msg::show(QStringLiteral("图片文件的扩展名应为 .bmp 或 .jpg：%1").arg(QDir::toNativeSeparators(fileName)));
        return {};
    }
    if (!readyToExport(QStringLiteral("图片")))
        return {};
    const QStringList names = imageFileNames(fileName, int(m_doc.pages.size()));
    for (int i = 0; i < names.size(); ++i) {
        const QImage img = pageImage(i, ImageDpi).convertToFormat(QImage::Format_RGB888);
        QSaveFile f(names[i]);
        // The format has to be named because a device has no file name to tell it by. QSaveFile
        // replaces the target only in commit(), so a failed write leaves an existing file of that
        // name as it was.
        if (!f.open(QIODevice::WriteOnly) || !img.save(&f, format, 90) || !f.commit()) {
            Msg::show(QStringLiteral("图片文件无法写入：%1\n%2").arg(QDir::toNativeSeparators(names[i]), f.errorString()));
            return {};
        }
    }
    // The first arg fills both places of %1. The two paths go in with one call, so a percent sign
    // followed by a digit in the first path is not taken for a place to fill.
    if (names.size() > 1)
        Msg::show(QStringLiteral("报表共 %1 页，已导出为 %1 个文件：\n%2\n……\n%3")
                      .arg(names.size())
                      .arg(QDir::toNativeSeparators(names.first()), QDir::toNativeSeparators(names.last())));
    return names;
}

bool TReport::exportXls(const QString &fileName)
{
    if (!readyToExport(QStringLiteral(" Excel ")))
        return false;
    TBiff8Workbook book(QStringLiteral("Sheet1"));
    QString why;
    // The sheet is completed in memory first, so pages that need too many rows or columns are
    // refused before any file is written, with the reason from toWorkbook.
    if (!ReportPages::toWorkbook(m_doc, &book, &why)) {
        Msg::show(QStringLiteral("报表无法导出为 Excel 文件：%1").arg(why));
        return false;
    }
    if (!book.save(fileName)) {
        Msg::show(QStringLiteral("Excel 文件无法写入：%1").arg(QDir::toNativeSeparators(fileName)));
        return false;
    }
    return true;
}

bool TReport::savePrepared(const QString &fileName)
{
    // readyToExport is not used here: a report without pages can be saved, and fromJson accepts
    // its empty page list.
    if (!m_prepared && !prepare())
        return false;
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(ReportPages::toJson(m_doc)) < 0 || !f.commit()) {
        Msg::show(QStringLiteral("报表文件无法保存：%1\n%2").arg(QDir::toNativeSeparators(fileName), f.errorString()));
        return false;
    }
    return true;
}

bool TReport::loadPrepared(const QString &fileName)
{
    constexpr qint64 kMaxFile = 256 << 20;   // far more than any report's pages
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        Msg::show(QStringLiteral("报表文件无法读取：%1\n%2").arg(QDir::toNativeSeparators(fileName), f.errorString()));
        return false;
    }
    QString why;
    ReportPages::Document doc;
    // The size is looked at before the read, so an oversized file is refused without being held in
    // memory. The comma expression sets the reason and yields false.
    const bool ok = f.size() <= kMaxFile ? ReportPages::fromJson(f.readAll(), &doc, &why)
                                         : (why = QStringLiteral("文件太大，不是报表文件"), false);
    if (!ok) {
        Msg::show(QStringLiteral("报表文件无法打开：%1\n%2").arg(QDir::toNativeSeparators(fileName), why));
        return false;
    }
    if (doc.title.isEmpty())
        doc.title = QFileInfo(fileName).completeBaseName();
    // Reached only with a complete document, so a failed load leaves the current report in place.
    setDocument(doc);
    // The bands laid out before belong to the former report. With m_prepared set, print and export
    // take the loaded pages instead of preparing the template again.
    m_pages.clear();
    m_prepared = true;
    return true;
}

bool TReport::findNext(const QString &text, int *page, int *element) const
{
    if (text.isEmpty())
        return false;
    // the elements in page order, starting after the last one found
    QList<std::pair<int, int>> order;
    for (int p = 0; p < m_doc.pages.size(); ++p)
        for (int e = 0; e < m_doc.pages[p].elements.size(); ++e)
            order << std::pair{p, e};
    if (order.isEmpty())
        return false;
    qsizetype start = 0;
    // page and element are both the start and the result. A page of -1, or a position the document
    // does not have, begins at the first element; without a match both stay unchanged.
    if (*page >= 0) {
        const qsizetype at = order.indexOf(std::pair{*page, *element});
        start = at < 0 ? 0 : at + 1;
    }
    // The search wraps round and looks at the last match itself at the very end: after index 3 of
    // 5 elements it visits 4, 0, 1, 2 and 3. A text that occurs once is therefore found again each
    // time.
    for (qsizetype k = 0; k < order.size(); ++k) {
        const auto [p, e] = order[(start + k) % order.size()];
        const ReportPages::Element &el = m_doc.pages[p].elements[e];
        if (el.kind == ReportPages::Kind::Text && el.text.contains(text, Qt::CaseInsensitive)) {
            *page = p;
            *element = e;
            return true;
        }
    }
    return false;
}

void TReport::design(QWidget *parent)
{
    TReportDesigner designer(m_fileName, parent);
    // The designer's own report gets the datasets that were set on this one; null entries are
    // passed over.
    for (auto it = m_explicit.cbegin(); it != m_explicit.cend(); ++it)
        if (it.value())
            designer.report()->setDataSet(it.key(), it.value());
    designer.reload();
    designer.exec();
    // Whatever was saved is what this report prints from now on.
    if (!m_fileName.isEmpty() && QFileInfo::exists(m_fileName)) {
        // The dialog's result is not looked at, so the template is read again after every visit,
        // changed or not.
        QFile f(m_fileName);
        if (f.open(QIODevice::ReadOnly))
            loadFromText(QString::fromUtf8(f.readAll()));
    }
}
