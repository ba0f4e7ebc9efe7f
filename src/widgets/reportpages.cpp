/*
 * Carries finished report pages to and from their JSON file and lays their texts out as an Excel
 * sheet. toJson and fromJson mirror each other: the writer leaves out some values that equal an
 * Element's defaults and the reader puts those defaults back, so the two functions and the
 * struct's initial values have to change together. toWorkbook goes from page geometry to cells,
 * clustering top edges into rows and left edges into columns, then asks printedNumber whether a
 * cell's lone text is a number. No document is kept between calls.
 */
#include "reportpages.h"

#include "platform/biff8writer.h"
#include "platform/numformat.h"

#include <QColor>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace ReportPages {

namespace {

// Compared letter for letter on reading, so a changed value shuts out the files already saved.
const QString kFormat = QStringLiteral("tarvex-report-pages");
// fromJson accepts exactly this number, neither an older nor a newer one.
constexpr int kVersion = 1;
constexpr double kMaxMM = 10000;          // no page of a report is ten metres
constexpr double kSameLineMM = 1.0;       // texts this close share a row or a column
// The limits of a BIFF8 sheet.
constexpr int kSheetRows = 65536;
constexpr int kSheetColumns = 256;

// These words are the file's vocabulary: fromJson compares against the same literals, so a kind
// added here needs its branch there. A kind without a case of its own would be written as a text.
QString kindName(Kind k)
{
    switch (k) {
    case Kind::Line: return QStringLiteral("line");
    case Kind::Box: return QStringLiteral("box");
    case Kind::Text: break;
    }
    return QStringLiteral("text");
}

// Both bounds belong to the range; NaN and the infinities fall outside it.
bool finiteIn(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }

} // namespace

bool Element::operator==(const Element &o) const
{
    // QRectF compares its coordinates with a small tolerance, while pen width and font size must
    // match exactly. A new field of Element has to be added here too, or two elements that differ
    // only in it count as equal.
    return kind == o.kind && box == o.box && penWidth == o.penWidth && fill == o.fill && border == o.border
        && text == o.text && fontFamily == o.fontFamily && fontSize == o.fontSize && bold == o.bold
        && italic == o.italic && underline == o.underline && wrap == o.wrap && align == o.align;
}

QString Page::text() const
{
    QStringList lines;
    // A text with line breaks of its own adds several lines and an empty one adds none, so a
    // line's number is not an element's index.
    for (const Element &e : elements)
        if (e.kind == Kind::Text && !e.text.isEmpty())
            lines << e.text;
    return lines.join(QLatin1Char('\n'));
}

QSizeF Document::pageSizeMM() const
{
    QSizeF s = pageSize.size(QPageSize::Millimeter);
    // The sides are swapped on a copy; pageSize keeps its own. A4 gives 210 by 297 upright and 297
    // by 210 in landscape.
    if (orientation == QPageLayout::Landscape)
        s.transpose();
    return s;
}

// ---------------------------------------------------------------------------------------
// File

QByteArray toJson(const Document &doc)
{
    QJsonObject root;
    root.insert(QStringLiteral("format"), kFormat);
    root.insert(QStringLiteral("version"), kVersion);
    root.insert(QStringLiteral("title"), doc.title);
    // The size goes out before the orientation turns it: A4 landscape is written as 210 by 297
    // with "landscape", and pageSizeMM swaps the sides after loading.
    const QSizeF size = doc.pageSize.size(QPageSize::Millimeter);
    root.insert(QStringLiteral("page"),
                QJsonObject{{QStringLiteral("width"), size.width()},
                            {QStringLiteral("height"), size.height()},
                            {QStringLiteral("orientation"), doc.orientation == QPageLayout::Landscape
                                                                ? QStringLiteral("landscape")
                                                                : QStringLiteral("portrait")}});
    QJsonArray pages;
    // A default element to compare with: a pen of 0.25 is left out of the file and comes back from
    // the default element in fromJson.
    const Element plain;
    for (const Page &page : doc.pages) {
        QJsonArray items;
        for (const Element &e : page.elements) {
            QJsonObject o{{QStringLiteral("kind"), kindName(e.kind)},
                          {QStringLiteral("x"), e.box.x()},
                          {QStringLiteral("y"), e.box.y()},
                          {QStringLiteral("w"), e.box.width()},
                          {QStringLiteral("h"), e.box.height()}};
            if (e.penWidth != plain.penWidth)
                o.insert(QStringLiteral("pen"), e.penWidth);
            if (!e.fill.isEmpty())
                o.insert(QStringLiteral("fill"), e.fill);
            if (e.border)
                o.insert(QStringLiteral("border"), true);
            // Font, flags and alignment belong to texts; set on a line or a box they do not reach
            // the file.
            if (e.kind == Kind::Text) {
                o.insert(QStringLiteral("text"), e.text);
                o.insert(QStringLiteral("font"), e.fontFamily);
                o.insert(QStringLiteral("size"), e.fontSize);
                o.insert(QStringLiteral("align"), e.align);
                // A flag that is off gets no key, since a missing key reads back as false.
                for (const auto &[key, on] : {std::pair{"bold", e.bold}, std::pair{"italic", e.italic},
                                              std::pair{"underline", e.underline}, std::pair{"wrap", e.wrap}})
                    if (on)
                        o.insert(QLatin1String(key), true);
            }
            items.append(o);
        }
        pages.append(items);
    }
    root.insert(QStringLiteral("pages"), pages);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool fromJson(const QByteArray &bytes, Document *out, QString *error)
{
    // Every refusal leaves through here, before the assignment to out at the end. The document is
    // built in a local until then, so the caller's stays as it was. error may be null, out may
    // not.
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    QJsonParseError pe;
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &pe);
    if (json.isNull() || !json.isObject())
        return fail(QStringLiteral("不是报表文件"));
    const QJsonObject root = json.object();
    if (root.value(QStringLiteral("format")).toString() != kFormat)
        return fail(QStringLiteral("不是报表文件"));
    // A missing version reads as 0 and is refused with that number in the message.
    if (root.value(QStringLiteral("version")).toInt() != kVersion)
        return fail(QStringLiteral("报表文件的版本 %1 不能读取").arg(root.value(QStringLiteral("version")).toInt()));
    Document doc;
    doc.title = root.value(QStringLiteral("title")).toString();
    const QJsonObject page = root.value(QStringLiteral("page")).toObject();
    const double w = page.value(QStringLiteral("width")).toDouble(), h = page.value(QStringLiteral("height")).toDouble();
    // A missing side reads as 0 and so falls below the least size of 10 mm.
    if (!finiteIn(w, 10, kMaxMM) || !finiteIn(h, 10, kMaxMM))
        return fail(QStringLiteral("纸张大小不正确"));
    // FuzzyMatch takes a size close to a standard paper as that paper, instead of making a custom
    // size of it.
    doc.pageSize = QPageSize(QSizeF(w, h), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    doc.orientation = page.value(QStringLiteral("orientation")).toString() == QLatin1String("landscape")
        ? QPageLayout::Landscape
        : QPageLayout::Portrait;
    const QJsonValue pagesValue = root.value(QStringLiteral("pages"));
    // An empty array passes, giving a document without pages; a missing one does not.
    if (!pagesValue.isArray())
        return fail(QStringLiteral("文件中没有报表页"));
    const QJsonArray pages = pagesValue.toArray();
    for (int p = 0; p < pages.size(); ++p) {
        if (!pages[p].isArray())
            return fail(QStringLiteral("第 %1 页不正确").arg(p + 1));
        Page pg;
        const QJsonArray items = pages[p].toArray();
        for (const QJsonValue &v : items) {
            // An entry that is not an object turns into an empty one here, and its empty kind is
            // refused below.
            const QJsonObject o = v.toObject();
            Element e;
            const QString kind = o.value(QStringLiteral("kind")).toString();
            if (kind == QLatin1String("text"))
                e.kind = Kind::Text;
            else if (kind == QLatin1String("line"))
                e.kind = Kind::Line;
            else if (kind == QLatin1String("box"))
                e.kind = Kind::Box;
            else
                return fail(QStringLiteral("第 %1 页有无法识别的项目“%2”").arg(p + 1).arg(kind));
            const double x = o.value(QStringLiteral("x")).toDouble(), y = o.value(QStringLiteral("y")).toDouble();
            const double bw = o.value(QStringLiteral("w")).toDouble(), bh = o.value(QStringLiteral("h")).toDouble();
            // a line's end point lies anywhere on the page; a box's size is not negative
            const double least = e.kind == Kind::Line ? -kMaxMM : 0;
            // A line from (10, 40) up to (60, 20) has w 50 and h -20, which passes for a line and
            // would fail for a box or a text.
            if (!finiteIn(x, -kMaxMM, kMaxMM) || !finiteIn(y, -kMaxMM, kMaxMM) || !finiteIn(bw, least, kMaxMM)
                || !finiteIn(bh, least, kMaxMM))
                return fail(QStringLiteral("第 %1 页有位置不正确的项目").arg(p + 1));
            e.box = QRectF(x, y, bw, bh);
            e.penWidth = o.value(QStringLiteral("pen")).toDouble(e.penWidth);
            if (!finiteIn(e.penWidth, 0, 50))
                return fail(QStringLiteral("第 %1 页有线宽不正确的项目").arg(p + 1));
            e.fill = o.value(QStringLiteral("fill")).toString();
            // Names are checked at load because paintPage turns them into a QColor without asking
            // again.
            if (!e.fill.isEmpty() && !QColor::isValidColorName(e.fill))
                return fail(QStringLiteral("第 %1 页有无法识别的颜色“%2”").arg(p + 1).arg(e.fill));
            e.border = o.value(QStringLiteral("border")).toBool();
            if (e.kind == Kind::Text) {
                e.text = o.value(QStringLiteral("text")).toString();
                e.fontFamily = o.value(QStringLiteral("font")).toString();
                e.fontSize = o.value(QStringLiteral("size")).toDouble(e.fontSize);
                // A text without a size has the default 10 points by now, so only a size that was
                // really given can fail.
                if (!finiteIn(e.fontSize, 1, 500))
                    return fail(QStringLiteral("第 %1 页有字号不正确的文字").arg(p + 1));
                e.align = o.value(QStringLiteral("align")).toInt(e.align);
                e.bold = o.value(QStringLiteral("bold")).toBool();
                e.italic = o.value(QStringLiteral("italic")).toBool();
                e.underline = o.value(QStringLiteral("underline")).toBool();
                e.wrap = o.value(QStringLiteral("wrap")).toBool();
            }
            pg.elements << e;
        }
        doc.pages << pg;
    }
    *out = doc;
    return true;
}

// ---------------------------------------------------------------------------------------
// Sheet

bool printedNumber(const QString &text, double *value, QString *format)
{
    // An integer part without a leading zero, of at most the eleven digits a General cell
    // shows, or grouped by thousands; decimals as printed.
    static const QRegularExpression re(
        QStringLiteral("^-?(0|[1-9][0-9]{0,10}|[1-9][0-9]{0,2}(,[0-9]{3})+)(\\.([0-9]+))?$"));
    const QString t = text.trimmed();
    const QRegularExpressionMatch m = re.match(t);
    if (!m.hasMatch())
        return false;
    QString digits = t;
    digits.remove(QLatin1Char(','));
    const int significant = int(digits.count(QRegularExpression(QStringLiteral("[0-9]"))));
    // A double keeps fifteen significant decimal digits; with more, the cell could show other
    // digits than the print. Zeros count as well: "12345678901.2345" has fifteen digits and
    // passes, and one more decimal makes it a text.
    if (significant > 15)
        return false;
    double v = 0;
    if (!ParseDecimal(digits, &v))
        return false;
    // Group 2 is filled only by a grouped integer part, and group 4 holds the decimals without the
    // point: "1,234.50" gives ",234" and "50", hence the format "#,##0.00".
    const bool grouped = !m.captured(2).isEmpty();
    const int decimals = int(m.captured(4).size());
    QString f;
    if (grouped || decimals > 0) {
        f = grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
        if (decimals > 0)
            f += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    }
    // The outputs are written only now, so a refused text leaves them as they were. Either pointer
    // may be null.
    if (value)
        *value = v;
    if (format)
        *format = f;
    return true;
}

bool toWorkbook(const Document &doc, TBiff8Workbook *book, QString *error)
{
    struct Placed {
        int page;
        QRectF box;
        QString text;
        int row = 0, col = 0;
    };
    // Lines, boxes and blank texts take no cell. normalized() makes left lie before right and top
    // above bottom even for a box of negative size.
    QList<Placed> texts;
    for (int p = 0; p < doc.pages.size(); ++p)
        for (const Element &e : doc.pages[p].elements)
            if (e.kind == Kind::Text && !e.text.trimmed().isEmpty())
                texts << Placed{p, e.box.normalized(), e.text};
    // rows: page after page, the tops of each page from its top down
    std::stable_sort(texts.begin(), texts.end(), [](const Placed &a, const Placed &b) {
        return a.page != b.page ? a.page < b.page : a.box.top() < b.box.top();
    });
    int row = -1, lastPage = -1;
    double rowTop = 0;
    // rowTop is the top of the row's first text, not of its latest, so small steps cannot stretch
    // a row: tops at 10.0, 10.8 and 11.5 give two rows, as 11.5 is more than 1 mm below 10.0.
    for (Placed &t : texts) {
        if (t.page != lastPage) {
            // The first text moves row from -1 to 0. If a page ends in row 7, the next one with
            // texts starts in row 9; a page without texts takes no rows.
            row += lastPage < 0 ? 1 : 2;   // a blank row between pages
            lastPage = t.page;
            rowTop = t.box.top();
        } else if (t.box.top() > rowTop + kSameLineMM) {
            ++row;
            rowTop = t.box.top();
        }
        t.row = row;
    }
    // columns: the left edges of every page alike
    QList<double> lefts;
    for (const Placed &t : std::as_const(texts))
        lefts << t.box.left();
    std::sort(lefts.begin(), lefts.end());
    // The next start must lie more than a millimetre right of the one before: edges at 10, 10.9
    // and 11.2 make the starts 10 and 11.2.
    QList<double> starts;   // left edge of each column
    for (double x : std::as_const(lefts))
        if (starts.isEmpty() || x > starts.last() + kSameLineMM)
            starts << x;
    QVector<double> rightmost(starts.size(), 0.0);
    for (Placed &t : texts) {
        // Finds the last start that is not right of the text's edge. starts[0] is the smallest
        // edge of all, so the iterator stands at least one past the beginning and the column
        // cannot come out negative.
        const auto it = std::upper_bound(starts.begin(), starts.end(), t.box.left() + 1e-9);
        t.col = int(it - starts.begin()) - 1;
        rightmost[t.col] = std::max(rightmost[t.col], t.box.right());
    }
    // Checked before the first cell is written, so a refusal leaves the workbook as it came.
    if (row + 1 > kSheetRows || starts.size() > kSheetColumns) {
        if (error)
            *error = QStringLiteral("报表需要 %1 行 %2 列，超过了.xls文件最多能容纳的 %3 行 %4 列")
                         .arg(row + 1).arg(starts.size()).arg(kSheetRows).arg(kSheetColumns);
        return false;
    }
    // texts that share a cell are joined left to right
    QVector<double> numberWidth(starts.size(), 0.0);   // the widest number of each column
    // The lists point into texts, which must not grow or be sorted from here on. The map's key
    // order hands the cells over row by row, and by column within a row.
    QMap<QPair<int, int>, QList<const Placed *>> cells;
    for (const Placed &t : std::as_const(texts))
        cells[{t.row, t.col}] << &t;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        QList<const Placed *> parts = it.value();
        // Texts with the same left edge stay in the order of their tops, because the sort is
        // stable.
        std::stable_sort(parts.begin(), parts.end(),
                         [](const Placed *a, const Placed *b) { return a->box.left() < b->box.left(); });
        QStringList words;
        for (const Placed *p : parts)
            words << p->text;
        const QString text = words.join(QLatin1Char(' '));
        double value = 0;
        QString format;
        if (parts.size() == 1 && printedNumber(text, &value, &format)) {
            book->setNumber(it.key().first, it.key().second, value, format);
            numberWidth[it.key().second] = std::max(numberWidth[it.key().second], parts.first()->box.width());
        } else
            book->setText(it.key().first, it.key().second, text);
    }
    // Each column starts where it stands on the page, moved right only as far as the
    // numbers of the columns before it need: a number that does not fit its cell shows as
    // "###", where a text runs on into the empty cells beside it. Widths in characters of
    // the sheet's default font, about 1.9 mm each.
    constexpr double kCharMM = 1.9, kLeastMM = 1.0;
    QVector<double> at(starts.size());
    // With starts at 10, 20 and 50 and a 15 mm number in the first column, the second moves to 25
    // and the third stays at 50. The first column is then 15 mm wide, about 7.9 characters.
    for (int c = 0; c < starts.size(); ++c)
        at[c] = c == 0 ? starts[0] : std::max(starts[c], at[c - 1] + std::max(kLeastMM, numberWidth[c - 1]));
    for (int c = 0; c < starts.size(); ++c) {
        // The last column has no neighbour to reach up to, so it takes the distance to its
        // rightmost text edge, or its widest number if that is more.
        const double width = c + 1 < starts.size() ? at[c + 1] - at[c]
                                                   : std::max(rightmost[c] - starts[c], numberWidth[c]);
        book->setColumnWidth(c, std::max(kLeastMM, width) / kCharMM);
    }
    return true;
}

} // namespace ReportPages
