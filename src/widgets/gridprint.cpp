/*
 * Lays a grid out on printer pages and paints them, for a preview, a PDF export or a hook. One
 * geometry step fixes the scale, the column widths and the page count; the layout query and the
 * painting both start from it, so they agree while grid and printer stay the same. Painting then
 * works in grid pixels and leaves the device pixels to the painter's scale. The preview wraps the
 * painting in a function that takes a printer, so a run for another printer or page layout
 * computes its own geometry.
 */
#include "gridprint.h"
#include "platform/dataset.h"
#include "dbgrid.h"
#include "printfont.h"
#include "printpreview.h"

#include <QAbstractItemModel>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <numeric>

namespace {
PrintPreviewHook g_previewHook;

// Sizes in the grid's own pixels (96 per inch); the painter scales them to the page.
constexpr int kBodyPx = 12;
constexpr int kTitlePx = 16;   // 12 points at 96 dpi
constexpr int kRowPx = 20;
constexpr int kTitleAreaPx = 36;
constexpr int kPageNoPx = 24;

struct Geometry {
    double scale = 1;          // device pixels per grid pixel
    double pageW = 0, pageH = 0;   // page in grid pixels
    QVector<int> cols;         // visible grid columns
    QVector<double> widths;    // their printed widths in grid pixels
    int rowsPerPage = 1;
    int pages = 1;
};

Geometry geometryOf(TDBGrid *grid, QPrinter *printer)
{
    Geometry g;
    const QRectF page = printer->pageLayout().paintRectPixels(printer->resolution());
    double total = 0;
    for (int c = 0; c < grid->columnCount(); ++c) {
        if (!grid->column(c).visible)
            continue;
        g.cols << c;
        total += qMax(1, grid->shownWidth(c));
    }
    // Shrinks a wide grid by the scale and widens a narrow one by its columns. With 9600 device
    // pixels across at 1200 dpi, natural is 12.5: columns totalling 1000 give scale 9.6, pageW
    // 1000 and widen 1, while columns totalling 384 keep 12.5, pageW 768 and widen 2.
    const double natural = printer->resolution() / 96.0;
    g.scale = total > 0 ? qMin(natural, page.width() / total) : natural;
    g.pageW = page.width() / g.scale;
    g.pageH = page.height() / g.scale;
    const double widen = total > 0 ? g.pageW / total : 1;
    for (int c : g.cols)
        g.widths << qMax(1, grid->shownWidth(c)) * widen;
    // What the title, the column titles and the page number leave free, in whole rows: a pageH of
    // 1000 gives 920 / 20 = 46. At least 1, as the page count divides by it.
    g.rowsPerPage = qMax(1, int((g.pageH - kTitleAreaPx - kRowPx - kPageNoPx) / kRowPx));
    const int n = grid->dataSet() && grid->dataSet()->active() ? grid->dataSet()->recordCount() : 0;
    // Rounded up: 93 rows at 46 a page take 3 pages. No rows still make one page, which carries
    // the titles.
    g.pages = qMax(1, (n + g.rowsPerPage - 1) / g.rowsPerPage);
    // the footer row follows the last row; a full last page sends it to a page of its own
    if (grid->hasFooter() && n > 0 && n % g.rowsPerPage == 0)
        ++g.pages;
    return g;
}

// The size is set in pixels because the painter is already scaled; a size in points would be
// converted by the printer's resolution and then scaled once more.
QFont pixelFont(const QFont &base, int px, bool bold)
{
    QFont f(base);
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

// Draws one row of framed cells at height y with the painter's current font and pen. The callbacks
// receive the grid's column number, not the position among the printed columns; the two differ
// once a column is hidden.
void drawRow(QPainter &p, const Geometry &g, double y, const std::function<QString(int)> &text,
             const std::function<int(int)> &align)
{
    double x = 0;
    for (int i = 0; i < g.cols.size(); ++i) {
        const QRectF cell(x, y, g.widths[i], kRowPx);
        p.drawRect(cell);
        const QRectF inner = cell.adjusted(3, 0, -3, 0);
        const QString t = p.fontMetrics().elidedText(text(g.cols[i]), Qt::ElideRight, int(inner.width()));
        p.drawText(inner, align(g.cols[i]), t);
        x += g.widths[i];
    }
}
} // namespace

GridPrintLayout GridPrintLayoutFor(TDBGrid *grid, QPrinter *printer)
{
    const Geometry g = geometryOf(grid, printer);
    return {g.rowsPerPage, g.pages};
}

// Returns 0 without a grid or printer, or when painting cannot begin on the printer.
int PrintGridTo(TDBGrid *grid, QPrinter *printer, const QString &title, int lineType)
{
    if (!grid || !printer)
        return 0;
    const Geometry g = geometryOf(grid, printer);
    TDataSet *ds = grid->dataSet();
    const int n = ds && ds->active() ? ds->recordCount() : 0;
    QPainter p;
    if (!p.begin(printer))
        return 0;
    p.scale(g.scale, g.scale);
    QPen pen(Qt::black);
    pen.setWidthF(0.5);
    const QFont body = pixelFont(PrintFont::font(), kBodyPx, false);
    const QFont bold = pixelFont(body, kBodyPx, true);
    const QFont titleFont = pixelFont(PrintFont::font(), kTitlePx, true);
    const double tableW = std::accumulate(g.widths.begin(), g.widths.end(), 0.0);
    // Row 0 gives the horizontal alignment for the whole column; its vertical part is replaced by
    // centring.
    auto cellAlign = [&](int c) {
        return (grid->model()->index(0, c).data(Qt::TextAlignmentRole).toInt() & ~int(Qt::AlignVertical_Mask))
            | Qt::AlignVCenter;
    };
    for (int page = 0; page < g.pages; ++page) {
        // begin() has already opened the first page, so only the later ones are started here.
        if (page > 0)
            printer->newPage();
        p.setPen(pen);
        // title
        p.setFont(titleFont);
        p.drawText(QRectF(0, 0, g.pageW, kTitleAreaPx - 6), Qt::AlignCenter, title);
        if (lineType != 0)
            p.drawLine(QPointF(0, kTitleAreaPx - 4), QPointF(tableW, kTitleAreaPx - 4));
        double y = kTitleAreaPx;
        // column titles, on every page
        p.setFont(bold);
        drawRow(p, g, y, [&](int c) { return grid->column(c).title; }, [](int) { return int(Qt::AlignCenter); });
        y += kRowPx;
        // rows
        p.setFont(body);
        // On a page added for the footer alone this range is empty: with 92 rows at 46 a page,
        // page index 2 has first and last both 92, and the footer lands right below the column
        // titles.
        const int first = page * g.rowsPerPage;
        const int last = qMin(n, first + g.rowsPerPage);
        for (int r = first; r < last; ++r) {
            drawRow(p, g, y, [&](int c) { return grid->cellText(r, c); }, cellAlign);
            y += kRowPx;
        }
        // footer after the last row
        if (page == g.pages - 1 && grid->hasFooter()) {
            p.setFont(bold);
            drawRow(p, g, y, [&](int c) { return grid->footerValue(c); }, [&](int c) {
                return int(Qt::AlignVCenter)
                    | (grid->column(c).footerKind == TFooterKind::Text ? int(Qt::AlignLeft) : int(Qt::AlignRight));
            });
        }
        // page number
        p.setFont(body);
        p.drawText(QRectF(0, g.pageH - kPageNoPx, g.pageW, kPageNoPx), Qt::AlignCenter,
                   QStringLiteral("第 %1 页 / 共 %2 页").arg(page + 1).arg(g.pages));
    }
    p.end();
    return g.pages;
}

// An empty function brings the dialog back.
void SetPrintPreviewHook(PrintPreviewHook hook) { g_previewHook = std::move(hook); }

void PrintGridPreview(TDBGrid *grid, QWidget *owner, const QString &title, const QString &orientation, int lineType)
{
    if (!grid || !grid->dataSet() || !grid->dataSet()->active() || grid->dataSet()->isEmpty())
        return;
    TGridBusy busy(grid);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(orientation == QLatin1String("s") ? QPageLayout::Portrait : QPageLayout::Landscape);
    printer.setDocName(title);
    // Holds the title by value but the grid by pointer, so the grid must outlive whoever keeps
    // this function.
    const auto paint = [grid, title, lineType](QPrinter *pr) { PrintGridTo(grid, pr, title, lineType); };
    if (g_previewHook) {
        // The printer is a local of this call; the hook may use the pointer only until it returns.
        g_previewHook(&printer, paint);
        return;
    }
    QPrintPreviewDialog dlg(&printer, owner ? owner : grid->window());
    dlg.setObjectName(QStringLiteral("GridPreview"));
    dlg.setWindowTitle(title);
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, paint);
    // opens at the page's width, where the grid's text reads at about its size on screen
    PrintPreview::setUp(&dlg, owner ? owner : grid->window(), PrintPreview::Zoom::FitWidth,
                        title.isEmpty() ? QStringLiteral("打印") : title, [&printer, paint](const QString &name) {
                            return PrintPreview::writePdf(
                                name,
                                [&printer](QPrinter *pdf) {
                                    // Read when the export runs, not when it is set up, so a paper
                                    // size or orientation changed in the preview carries over to
                                    // the PDF.
                                    pdf->setPageLayout(printer.pageLayout());
                                    pdf->setDocName(printer.docName());
                                },
                                paint);
                        });
    // Blocks until the dialog closes, which keeps the printer alive for the lambdas that refer to
    // it.
    dlg.exec();
}
