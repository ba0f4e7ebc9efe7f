// The description of a document: its header fields and line columns, written once, from
// which the store's values, the loading of a stored document, the window's field copying
// and the print rows are made.
//
// A document keeps its fields as typed in a plain struct of texts (its Header); the
// description names, for each member, the column it is stored in, its caption in messages,
// how it is converted and the widget of the window that shows it:
//
//     const DocumentFields<Header> &headerFields()
//     {
//         static const DocumentFields<Header> f = {
//             {"drq",  "日期",     FieldKind::Date,   "Edit1",  &Header::drq},
//             {"khbh", "客户编号", FieldKind::Text,   "Edit21", &Header::khbh},
//             {"je",   "金额",     FieldKind::Number, "Edit11", &Header::je},
//         };
//         return f;
//     }
//     Header h = Describe::fromWindow(headerFields(), window);       // the window's texts
//     SavePattern::Values v = Describe::values(headerFields(), h);   // converted, or ConvertError
//     Describe::toWindow(headerFields(), Describe::fromRow(headerFields(), q), window);
//
// The line columns of a document with a line buffer are described alike (LineColumn): the
// values of a stored line are made from a buffer line, and the buffer rows of a stored
// document from its stored lines. What prints where is a list of PrintField: a print
// buffer column, the header member or line column it shows and how it is formatted.
//
// Nothing here writes to the database or shows a box; conversion errors are thrown
// (ConvertError, naming the field's caption) before a store's first statement.
#pragma once
#include "common/linebuffer.h"
#include "masterdata/stores/savepatterns.h"
#include "platform/datetext.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QWidget;
class TDataSet;

// How a field's text is converted for its column, and shown again when loaded.
enum class FieldKind {
    Text,       // stored as typed
    Code,       // a code: stored without the blanks a typed code may carry around it
    Date,       // a day (ParseDateText); loaded as yyyy-MM-dd
    DateTime,   // a day, or a day and its time (ParseDateTimeText); loaded as the day
    Number,     // NumberText (finite, at most twelve integer digits; empty reads 0); loaded in
                // general format ("0" for none)
};

// One header field of a document whose fields are the texts of H.
template <class H>
struct DocumentField {
    QString column;        // the stored column: "sjlxdz"
    QString caption;       // in messages: "司机地址"
    FieldKind kind = FieldKind::Text;
    QString objectName;    // the widget of the window (a line edit or an editable combo box);
                           // empty: the field is not shown
    QString H::*text = nullptr;
};
template <class H>
using DocumentFields = QList<DocumentField<H>>;

// One line column of a document with a line buffer (the buffer table has the columns of
// the stored line table).
struct LineColumn {
    QString column;
    QString caption;
    FieldKind kind = FieldKind::Text;
};

// How a print buffer column shows its value.
enum class PrintFormat {
    Text,      // the text as it stands
    General,   // a number in general format (FormatGeneral)
    Fixed2,    // a number with two decimals (FormatFixed2)
    Number,    // the number itself (a header text converted as NumberText converts it)
};

// One column of a print buffer row: what it shows, from the header (text) or from a line
// (lineColumn), and how.
template <class H>
struct PrintField {
    QString printColumn;
    QString H::*text = nullptr;   // a header field; null: the line's column below
    QString lineColumn = {};
    PrintFormat format = PrintFormat::Text;
};
template <class H>
using PrintFields = QList<PrintField<H>>;

namespace Describe {

// ---- one field

// The value a store writes for a text (converted by its kind). Throws ConvertError naming
// the caption (Number), or the date's own error (Date, DateTime; `use` decides its message).
QVariant storedValue(FieldKind kind, const QString &text, const QString &caption, DateUse use = DateUse::Query);
// The text a window shows for the stored value of a field of the kind.
QString shownText(FieldKind kind, const TDataSet *row, const QString &column);
// The text of the window's widget of that name (a QLineEdit's text, a QComboBox's
// current text); the empty text when it has none. setWidgetText shows a text: in a
// pick-only list the item of that text (none when the list has no such item).
QString widgetText(const QWidget *window, const QString &objectName);
void setWidgetText(QWidget *window, const QString &objectName, const QString &text);
// A value as a print column shows it.
QVariant printValue(PrintFormat format, const QString &text, const QString &caption = {});
QVariant printValue(PrintFormat format, const TBufferLine &line, const QString &column);

// ---- a header

// The stored values of the fields, in their order, each converted by its kind (every
// field is converted before the first one is used). `use`: what a day that is none is
// refused with (a save that checks its days before, as its dialog does: DateUse::Save).
template <class H>
SavePattern::Values values(const DocumentFields<H> &fields, const H &h, DateUse use = DateUse::Query)
{
    SavePattern::Values out;
    for (const DocumentField<H> &f : fields)
        out.append({f.column, storedValue(f.kind, h.*(f.text), f.caption, use)});
    return out;
}

// Sets a column's value: in its place when the values hold it, else at their end.
void set(SavePattern::Values &values, const QString &column, const QVariant &value);
// The value of a column; an invalid QVariant when the values do not hold it.
QVariant valueOf(const SavePattern::Values &values, const QString &column);
// The values of those columns only, in their order (a column the values lack is left out).
SavePattern::Values only(const SavePattern::Values &values, const QStringList &columns);
// The values with those columns set (each in its place, or at the end).
SavePattern::Values with(SavePattern::Values values, const SavePattern::Values &more);

// The header of a stored row (the dataset's current row), over h's other members.
template <class H>
H fromRow(const DocumentFields<H> &fields, const TDataSet *row, H h = {})
{
    for (const DocumentField<H> &f : fields)
        h.*(f.text) = shownText(f.kind, row, f.column);
    return h;
}

// The texts of the window's widgets, over h's other members (a field without a widget
// keeps what h holds).
template <class H>
H fromWindow(const DocumentFields<H> &fields, const QWidget *window, H h = {})
{
    for (const DocumentField<H> &f : fields)
        if (!f.objectName.isEmpty())
            h.*(f.text) = widgetText(window, f.objectName);
    return h;
}

// Shows the texts in the window's widgets.
template <class H>
void toWindow(const DocumentFields<H> &fields, const H &h, QWidget *window)
{
    for (const DocumentField<H> &f : fields)
        if (!f.objectName.isEmpty())
            setWidgetText(window, f.objectName, h.*(f.text));
}

// The field of a column (for its caption or widget); null when the document has none.
template <class H>
const DocumentField<H> *field(const DocumentFields<H> &fields, const QString &column)
{
    for (const DocumentField<H> &f : fields)
        if (f.column == column)
            return &f;
    return nullptr;
}

// Reads the row stored under the number in the table (a document's header): hands it to
// `read` and returns the identity of the row; LoadedDocument::NothingStored, and `read`
// not called, when none is stored.
qint64 readStoredRow(const QString &table, const QString &djh, const std::function<void(const TDataSet *row)> &read);

// ---- lines

// The stored values of a buffer line's columns, in their order (Code trimmed, Number as
// converted when the line was read).
SavePattern::Values lineValues(const QList<LineColumn> &columns, const TBufferLine &line);
// The buffer rows of the stored lines of a document (the line table's rows of the number in
// iid order): the number, the day of drq (NULL when none) and the columns as stored, each
// row then passed to `more` for what else the buffer row carries.
QList<TRowValues> storedLineRows(const QString &table, const QString &djh, const QList<LineColumn> &columns,
                                 const std::function<void(TRowValues &row, const TDataSet *stored)> &more = {});

// The number columns of a line buffer (TLineBufferSetup::numberFields), in their order,
// under their captions.
QList<TNumberField> numberFields(const QList<LineColumn> &columns);
// A blank buffer line carrying the number: no day, and each column empty (a Number NULL).
TRowValues blankLine(const QList<LineColumn> &columns, const QString &djh);

// ---- print rows

// Sets the print columns of h (and of the line, for line columns) over a row.
template <class H>
TRowValues &print(TRowValues &row, const PrintFields<H> &fields, const H &h, const TBufferLine *line = nullptr)
{
    for (const PrintField<H> &p : fields) {
        if (p.text)
            row.set(p.printColumn, printValue(p.format, h.*(p.text)));
        else if (line)
            row.set(p.printColumn, printValue(p.format, *line, p.lineColumn));
    }
    return row;
}

// The value map of a document's print buffers: the tb_mxb row of a line is the line
// defaults of the number, the day and the operator with `line` set over them, the tb_khb
// row of a page the page defaults with `page` set over them and then what `more` sets
// (the totals, the company).
template <class H>
TPrintMap printMap(const H &h, const QString &djh, const QDate &drq, const QString &operatorName,
                   const PrintFields<H> &line, const PrintFields<H> &page,
                   const std::function<void(TRowValues &row)> &more)
{
    TPrintMap map;
    map.line = [=](const TBufferLine &l, const QString &zdjh, int ixh) {
        TRowValues row = PrintLineDefaults(djh, drq, operatorName, zdjh, ixh);
        return print(row, line, h, &l);
    };
    map.page = [=](const QString &zdjh) {
        TRowValues row = PrintPageDefaults(djh, drq, operatorName, zdjh);
        print(row, page, h);
        more(row);
        return row;
    };
    return map;
}

// The print fields of header fields printed in the print column of their own name, in the
// given order: a Number as the number itself, any other as its text.
template <class H>
PrintFields<H> printedByColumn(const DocumentFields<H> &fields, const QStringList &columns)
{
    PrintFields<H> out;
    for (const QString &c : columns) {
        const DocumentField<H> *f = field(fields, c);
        Q_ASSERT(f);
        out.append({c, f->text, QString(), f->kind == FieldKind::Number ? PrintFormat::Number : PrintFormat::Text});
    }
    return out;
}

} // namespace Describe
