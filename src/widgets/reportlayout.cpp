#include "report_internal.h"

// ---------------------------------------------------------------------------------------
// Fitting text into its item

namespace report_internal {


// Pages are laid out against a device of the printer's resolution, so that the lines a
// text is broken into are the lines it prints in.
const QPaintDevice *layoutDevice()
{
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        img.setDotsPerMeterX(qRound(1200 / 0.0254));
        img.setDotsPerMeterY(qRound(1200 / 0.0254));
        return img;
    }();
    return &device;
}

double deviceDpmm(const QPaintDevice *device) { return device->logicalDpiY() / 25.4; }

// The lines of a text broken at word boundaries (between any two ideographs), or
// anywhere when one word is wider than the width.
QStringList breakLines(const QString &text, const QFont &font, double width, const QPaintDevice *device)
{
    QStringList out;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString &para : text.split(QLatin1Char('\n'))) {
        QTextLayout tl(para, font, const_cast<QPaintDevice *>(device));
        tl.setTextOption(option);
        tl.beginLayout();
        int lines = 0;
        for (QTextLine line = tl.createLine(); line.isValid(); line = tl.createLine()) {
            line.setLineWidth(width);
            QString piece = para.mid(line.textStart(), line.textLength());
            while (!piece.isEmpty() && piece.back().isSpace())
                piece.chop(1);
            out << piece;
            ++lines;
        }
        tl.endLayout();
        if (lines == 0)
            out << QString();
    }
    return out;
}


// How a text goes into a box of the given width and height (device pixels; a height of
// 0 or less has no limit): on one line at its size, on one line a little smaller, on
// several lines at its size, and only when the height is too small for those lines on
// several smaller lines, never below the readable size; what still does not fit ends
// in an ellipsis. A text that wraps by its template (mayShrink false) is never set
// smaller to stay on one line.
FittedText fitText(const QString &text, const QFont &base, double width, double height, const QPaintDevice *device,
                   bool mayShrink)
{
    FittedText out;
    out.font = base;
    const double size = base.pointSizeF();
    const double minSize = std::min(size, TReport::MinReadablePoints);
    const bool oneLine = !text.contains(QLatin1Char('\n'));
    const QFontMetricsF fm(base, const_cast<QPaintDevice *>(device));
    const double advance = fm.horizontalAdvance(text);
    if (oneLine && (advance <= width || width <= 0)) {
        out.lines << text;
        out.lineHeight = fm.height();
        return out;
    }
    const double floor = std::max(minSize, size * kShrinkFloor);
    if (mayShrink && oneLine && size * width / advance >= floor) {
        for (double s = size * width / advance; s >= floor - kEps; s -= 0.1) {
            QFont f = base;
            f.setPointSizeF(s);
            const QFontMetricsF sm(f, const_cast<QPaintDevice *>(device));
            if (sm.horizontalAdvance(text) <= width) {
                out.font = f;
                out.lines << text;
                out.lineHeight = sm.height();
                return out;
            }
        }
    }
    for (double s = size;; s = std::max(minSize, s - 0.5)) {
        QFont f = base;
        f.setPointSizeF(s);
        const QFontMetricsF sm(f, const_cast<QPaintDevice *>(device));
        out.font = f;
        out.lines = breakLines(text, f, width, device);
        out.lineHeight = sm.lineSpacing();
        if (height <= 0 || out.lines.size() * out.lineHeight <= height + kEps)
            return out;
        if (s <= minSize + kEps)
            break;
    }
    // Even the readable size needs more lines than the box holds.
    const int keep = std::max(1, int(height / out.lineHeight));
    if (keep < out.lines.size()) {
        const QString rest = out.lines.mid(keep - 1).join(QString());
        out.lines = out.lines.mid(0, keep - 1);
        out.lines << QFontMetricsF(out.font, const_cast<QPaintDevice *>(device)).elidedText(rest, Qt::ElideRight, width);
    }
    return out;
}

// Millimetres a fitted text needs in height.
double neededHeight(const FittedText &f, double dpmm)
{
    if (f.single())
        return f.lineHeight / dpmm;
    return f.lines.size() * f.lineHeight / dpmm + 2 * kPadY;
}

QFont itemFont(const Item &it, const Template &tpl)
{
    QFont font = PrintFont::font(it.fontFamily.isEmpty() ? tpl.fontFamily : it.fontFamily);
    font.setPointSizeF(it.fontSize > 0 ? it.fontSize : tpl.fontSize);
    font.setBold(it.bold);
    font.setItalic(it.italic);
    font.setUnderline(it.underline);
    return font;
}

// The box of an item as the template gives it (a line's box runs between its points).
QRectF templateBox(const Item &it)
{
    if (it.kind == ItemKind::Line)
        return QRectF(QPointF(it.x, it.y), QPointF(it.w, it.h));
    return QRectF(it.x, it.y, it.w, it.h);
}

} // namespace report_internal

bool TReport::itemShown(const Item &it, const Context &ctx) const
{
    if (it.ifNotEmpty.isEmpty() || (m_placeholders && ctx.master < 0))
        return true;
    return !fieldText(it.ifNotEmpty, ctx).trimmed().isEmpty();
}

TReport::Arranged TReport::arrange(const Band *band, const Context &ctx, double maxHeight) const
{
    Arranged out;
    out.height = band->height;
    const int n = band->items.size();
    out.boxes.reserve(n);
    QVector<bool> occupies(n, false);
    QVector<QString> texts(n);
    for (int i = 0; i < n; ++i) {
        const Item &it = band->items[i];
        out.boxes << templateBox(it);
        if (!itemShown(it, ctx))
            continue;
        if (it.kind == ItemKind::Text)
            texts[i] = evaluate(it.text, ctx);
        occupies[i] = it.kind != ItemKind::Text || it.border || !it.fill.isEmpty() || !texts[i].isEmpty();
    }
    const QPaintDevice *dev = layoutDevice();
    const double dpmm = deviceDpmm(dev);
    const double rightEdge = m_tpl.pageSizeMM().width() - m_tpl.margins.left() - m_tpl.margins.right();
    auto span = [](const QRectF &r) { return r.normalized(); };
    auto overlapsVertically = [&](const QRectF &a, const QRectF &b) {
        return b.top() < a.bottom() - kEps && b.bottom() > a.top() + kEps;
    };
    auto overlapsHorizontally = [&](const QRectF &a, const QRectF &b) {
        return b.left() < a.right() - kEps && b.right() > a.left() + kEps;
    };

    // What each text needs: a wider box beside it, then more height.
    QVector<double> grow(n, 0.0);
    for (int i = 0; i < n; ++i) {
        const Item &it = band->items[i];
        if (it.kind != ItemKind::Text || texts[i].isEmpty())
            continue;
        QRectF &box = out.boxes[i];
        const QFont font = itemFont(it, m_tpl);
        auto fitsIn = [&](double widthMM) {
            return QFontMetricsF(font, const_cast<QPaintDevice *>(dev)).horizontalAdvance(texts[i])
                <= (widthMM - 2 * kPadX) * dpmm && !texts[i].contains(QLatin1Char('\n'));
        };
        if (fitsIn(box.width()))
            continue;
        if (!it.border && it.fill.isEmpty()) {
            double limit = rightEdge;
            for (int j = 0; j < n; ++j) {
                const QRectF other = span(out.boxes[j]);
                if (j != i && occupies[j] && other.left() >= box.right() - kEps && overlapsVertically(box, other))
                    limit = std::min(limit, other.left());
            }
            if (limit > box.right())
                box.setRight(limit);
        }
        const FittedText f = fitText(texts[i], font, (box.width() - 2 * kPadX) * dpmm, 0, dev, !it.wrap);
        const double need = neededHeight(f, dpmm);
        if (need <= box.height() + kEps)
            continue;
        // the free space below the item in its band
        double room = band->height;
        for (int j = 0; j < n; ++j) {
            const QRectF other = span(out.boxes[j]);
            if (j != i && occupies[j] && other.top() >= box.bottom() - kEps && overlapsHorizontally(box, other))
                room = std::min(room, other.top());
        }
        const double below = std::max(box.height(), room - box.top());
        box.setHeight(std::min(need, below));
        grow[i] = std::max(0.0, need - below);
    }

    // Items below a grown one (as the template places them) move down by its growth; the
    // band grows by the most.
    QVector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return span(templateBox(band->items[a])).top() < span(templateBox(band->items[b])).top();
    });
    QVector<double> shift(n, 0.0);
    double growth = 0;
    for (int a = 0; a < n; ++a) {
        const int j = order[a];
        const double topJ = span(templateBox(band->items[j])).top();
        for (int b = 0; b < a; ++b) {
            const int i = order[b];
            if ((grow[i] > 0 || shift[i] > 0) && span(templateBox(band->items[i])).bottom() <= topJ + kEps)
                shift[j] = std::max(shift[j], shift[i] + grow[i]);
        }
        growth = std::max(growth, shift[j] + grow[j]);
    }
    // A band that may not grow as much gives each item its share of what it may.
    const double allowed = std::min(growth, std::max(0.0, maxHeight - band->height));
    const double share = growth > kEps ? allowed / growth : 0.0;
    out.height = band->height + allowed;
    for (int j = 0; j < n; ++j) {
        out.boxes[j].setHeight(out.boxes[j].height() + grow[j] * share);
        shift[j] *= share;
    }
    for (int j = 0; j < n; ++j) {
        QRectF &box = out.boxes[j];
        const Item &it = band->items[j];
        const bool line = it.kind == ItemKind::Line;
        // cells, boxes and lines that reached the band's bottom reach it still; a plain
        // text beside a wrapped one stays on its first line
        const bool stretches = it.kind == ItemKind::Box || it.border || !it.fill.isEmpty();
        const bool atBottom = span(templateBox(it)).bottom() >= band->height - kEps;
        if (line) {
            QPointF p1 = box.topLeft(), p2 = box.bottomRight();
            for (QPointF *p : {&p1, &p2})
                p->setY(p->y() >= band->height - kEps ? out.height : p->y() + shift[j]);
            box = QRectF(p1, p2);
            continue;
        }
        box.translate(0, shift[j]);
        if ((atBottom && stretches) || box.bottom() > out.height)
            box.setBottom(out.height);
    }
    return out;
}

void TReport::layout()
{
    m_pages.clear();
    const QSizeF size = m_tpl.pageSizeMM();
    const Band *pageHeader = m_tpl.band(BandKind::PageHeader);
    const Band *masterBand = m_tpl.band(BandKind::Master);
    const Band *detailHeader = m_tpl.band(BandKind::DetailHeader);
    const Band *detailBand = m_detail ? m_tpl.band(BandKind::Detail) : nullptr;
    const Band *detailFooter = m_tpl.band(BandKind::DetailFooter);
    const Band *masterFooter = m_tpl.band(BandKind::MasterFooter);
    const Band *pageFooter = m_tpl.band(BandKind::PageFooter);
    const double top = m_tpl.margins.top();
    const double bottom = size.height() - m_tpl.margins.bottom() - (pageFooter ? pageFooter->height : 0);
    auto base = [](const Band *b) { return b ? b->height : 0.0; };

    QVector<int> masters = m_masterOrder;
    if (masters.isEmpty() && m_placeholders)
        masters << -1;
    for (int m : std::as_const(masters)) {
        Page page;
        double y = top;
        bool fresh = true;   // nothing but headers on the page yet
        auto context = [&](const Band *b, int detail, int lineNo) {
            Context ctx;
            ctx.band = b;
            ctx.master = m;
            ctx.detail = detail;
            ctx.lineNo = lineNo;
            ctx.page = m_pages.size();
            for (const Placed &pl : std::as_const(page.placed))
                if (pl.band->kind == BandKind::Detail && pl.detail >= 0)
                    ctx.pageDetails << pl.detail;
            return ctx;
        };
        // A band grows at most to what a fresh page holds besides its headers; the
        // design page shows the template's own heights.
        auto arranged = [&](const Band *b, int detail, int lineNo) {
            double room = bottom - top - base(pageHeader);
            if (b->kind == BandKind::Detail || b->kind == BandKind::DetailFooter)
                room -= base(detailHeader) + (masterBand && masterBand->repeat ? base(masterBand) : 0);
            if (b->kind == BandKind::Master)
                room -= base(detailHeader) + base(detailBand);
            if (m < 0 && m_placeholders)
                room = 0;
            return arrange(b, context(b, detail, lineNo), std::max(room, b->height));
        };
        auto put = [&](const Band *b, const Arranged &a, int detail, int lineNo) {
            page.placed << Placed{b, y, m, detail, lineNo, a};
            y += a.height;
        };
        Arranged masterArranged;
        if (masterBand)
            masterArranged = arranged(masterBand, -1, 0);
        auto start = [&](bool first) {
            if (!first)
                m_pages << page;
            page = Page();
            page.master = m;
            y = top;
            fresh = true;
            if (pageHeader)
                put(pageHeader, arranged(pageHeader, -1, 0), -1, 0);
            if (masterBand && (first || masterBand->repeat))
                put(masterBand, masterArranged, -1, 0);
            if (detailBand && detailHeader)
                put(detailHeader, arranged(detailHeader, -1, 0), -1, 0);
        };
        // Starts a further page when the band does not fit below what the page holds.
        auto ensure = [&](double height) {
            if (!fresh && y + height > bottom + kEps)
                start(false);
            fresh = false;
        };
        start(true);
        int lines = 0;
        if (detailBand) {
            const QVector<int> rows = m_groups.value(m);
            for (int r : rows) {
                Arranged a = arranged(detailBand, r, lines + 1);
                if (!fresh && y + a.height > bottom + kEps) {
                    start(false);
                    a = arranged(detailBand, r, lines + 1);
                }
                fresh = false;
                put(detailBand, a, r, ++lines);
            }
            const Arranged blank = arranged(detailBand, -1, 0);
            if (m < 0) {   // the design page shows one line of expressions
                put(detailBand, blank, -1, 0);
                ++lines;
            }
            while (lines < detailBand->fillRows && y + blank.height <= bottom + kEps) {
                put(detailBand, blank, -1, 0);
                ++lines;
            }
            if (detailFooter) {
                ensure(arranged(detailFooter, -1, 0).height);
                put(detailFooter, arranged(detailFooter, -1, 0), -1, 0);
            }
        }
        if (masterFooter) {
            ensure(arranged(masterFooter, -1, 0).height);
            put(masterFooter, arranged(masterFooter, -1, 0), -1, 0);
        }
        m_pages << page;
    }
}
