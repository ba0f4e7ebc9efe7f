// The pages of a prepared report as they print: every item of every page with its place,
// font and text resolved, so that the pages paint, export, search and travel in a file
// without the template's datasets.
//
// A prepared report file (".trp") is UTF-8 JSON:
//   { "format": "tarvex-report-pages", "version": 1, "title": "...",
//     "page": { "width": 210, "height": 297, "orientation": "portrait" },   // millimetres, as printed
//     "pages": [ [ { "kind": "text", "x": 10, "y": 12, "w": 60, "h": 5, "text": "...",
//                    "font": "WenQuanYi Micro Hei", "size": 9, "bold": true, "align": 129, ... },
//                  { "kind": "line", "x": 10, "y": 20, "w": 200, "h": 20, "pen": 0.3 },   // (x, y)-(w, h)
//                  { "kind": "box", "x": 10, "y": 30, "w": 20, "h": 5, "fill": "#eeeeee" } ] ] }
// Omitted keys take their defaults (no border, no fill, plain upright text, pen 0.25 mm).
#pragma once
#include <QByteArray>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QSizeF>
#include <QString>

class TBiff8Workbook;

namespace ReportPages {

enum class Kind { Text, Line, Box };

struct Element {
    Kind kind = Kind::Text;
    QRectF box;                 // millimetres from the page's top-left corner; a line runs
                                // from the box's top-left to its bottom-right corner
    double penWidth = 0.25;     // millimetres
    QString fill;               // background colour name, empty for none
    bool border = false;
    QString text;               // text elements: the text as printed
    QString fontFamily;
    double fontSize = 10;       // points
    bool bold = false, italic = false, underline = false, wrap = false;
    int align = int(Qt::AlignLeft | Qt::AlignVCenter);

    bool operator==(const Element &o) const;
};

struct Page {
    QList<Element> elements;
    // The texts of the page in the order they print, one a line.
    QString text() const;
};

struct Document {
    QPageSize pageSize{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QString title;
    QList<Page> pages;

    // Page size in millimetres with the orientation applied.
    QSizeF pageSizeMM() const;
};

// The suffix of prepared report files, without the dot.
inline QString fileSuffix() { return QStringLiteral("trp"); }

QByteArray toJson(const Document &doc);
// Reads a prepared report file's contents; false with the reason in the operator's words
// when it is not one (the document is then left as it was).
bool fromJson(const QByteArray &bytes, Document *doc, QString *error);

// The texts of the pages in the rows and columns they stand in on the page, page below
// page with a blank row between: texts whose tops lie within a millimetre share a row,
// texts whose left edges lie within a millimetre share a column. A text that reads as a
// number (the way the report prints numbers: "1250", "-7.50", "1,234.50") is a number
// cell shown with as many decimals as printed; anything else, codes with leading zeros
// and numbers longer than a General cell shows included, stays text; a column of numbers
// is as wide as their place on the page. False with the reason when the pages need more
// rows or columns than a sheet holds.
bool toWorkbook(const Document &doc, TBiff8Workbook *book, QString *error);

// Whether a printed text is a number to a sheet, its value and its Excel number format
// ("" General, "0.00", "#,##0.00").
bool printedNumber(const QString &text, double *value, QString *format);

} // namespace ReportPages
