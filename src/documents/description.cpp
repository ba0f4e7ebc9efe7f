/*
 * Moves values between window widgets, datasets, line buffers and print rows, guided by column
 * descriptions that give each column a kind. Text from a window becomes a value to store, stored
 * fields become text to show, and buffer lines become column and value lists in a fixed order. The
 * list helpers build on one another, looking columns up by name and keeping their order. Reading
 * stored documents goes through the shared query dbhouse->qcx, so callbacks given to those readers
 * must not run another statement on it.
 */
#include "documents/description.h"

#include "common/loadeddocument.h"
#include "common/numbertext.h"
#include "data/dbware.h"
#include "platform/dataset.h"
#include "platform/datetext.h"
#include "platform/numformat.h"
#include "platform/query.h"

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

namespace Describe {

// The kind decides how much the typed text is altered: Text is kept exactly, blanks included, Code
// loses its outer blanks, and dates and numbers are parsed. The use matters for the two date
// kinds, the caption for numbers.
QVariant storedValue(FieldKind kind, const QString &text, const QString &caption, DateUse use)
{
    switch (kind) {
    case FieldKind::Text:
        return text;
    case FieldKind::Code:
        return text.trimmed();
    case FieldKind::Date:
        return ParseDateText(text, use);
    case FieldKind::DateTime:
        return ParseDateTimeText(text, use);
    case FieldKind::Number:
        return NumberText::convert(text, caption);
    }
    return text;
}

// Both date kinds show the first ten characters, so a text such as "2024-03-05 14:30:00" appears
// as "2024-03-05" and the time is not shown.
QString shownText(FieldKind kind, const TDataSet *row, const QString &column)
{
    const TField f = row->fieldByName(column);
    switch (kind) {
    case FieldKind::Date:
    case FieldKind::DateTime:
        return f.asString().left(10);
    case FieldKind::Number:
        return FormatGeneral(f.asFloat());
    case FieldKind::Text:
    case FieldKind::Code:
        break;
    }
    return f.asString();
}

// Tries a line edit first, then a combo box. A name that matches neither gives an empty text, the
// same answer as an empty field, so a misspelled name raises no error.
QString widgetText(const QWidget *window, const QString &objectName)
{
    if (const auto *e = window->findChild<const QLineEdit *>(objectName))
        return e->text();
    if (const auto *c = window->findChild<const QComboBox *>(objectName))
        return c->currentText();
    return QStringLiteral("");
}

void setWidgetText(QWidget *window, const QString &objectName, const QString &text)
{
    if (auto *e = window->findChild<QLineEdit *>(objectName))
        e->setText(text);
    else if (auto *c = window->findChild<QComboBox *>(objectName)) {
        // A fixed list can show only its own entries. When the text is not among them findText
        // gives -1, which clears the selection, and widgetText then reads back an empty text.
        if (c->isEditable())
            c->setEditText(text);
        else
            c->setCurrentIndex(c->findText(text));
    }
}

// General and Fixed2 give the number already formatted, whereas Number passes on the bare number
// for the receiver to format.
QVariant printValue(PrintFormat format, const QString &text, const QString &caption)
{
    switch (format) {
    case PrintFormat::Text:
        return text;
    case PrintFormat::General:
        return FormatGeneral(NumberText::convert(text, caption));
    case PrintFormat::Fixed2:
        return FormatFixed2(NumberText::convert(text, caption));
    case PrintFormat::Number:
        return NumberText::convert(text, caption);
    }
    return text;
}

// The same formats for a buffer line, which delivers its numbers itself, so no caption or text
// conversion is needed.
QVariant printValue(PrintFormat format, const TBufferLine &line, const QString &column)
{
    switch (format) {
    case PrintFormat::Text:
        return line.text(column);
    case PrintFormat::General:
        return FormatGeneral(line.number(column));
    case PrintFormat::Fixed2:
        return FormatFixed2(line.number(column));
    case PrintFormat::Number:
        return line.number(column);
    }
    return line.text(column);
}

// Replaces in place, so a known column keeps its position: setting a to 3 in (a=1, b=2) gives
// (a=3, b=2). A new column goes to the end. Lists built through this function hold each column
// once.
void set(SavePattern::Values &values, const QString &column, const QVariant &value)
{
    for (auto &v : values)
        if (v.first == column) {
            v.second = value;
            return;
        }
    values.append({column, value});
}

// A missing column gives an invalid QVariant; callers can tell it from an empty text with
// isValid().
QVariant valueOf(const SavePattern::Values &values, const QString &column)
{
    for (const auto &v : values)
        if (v.first == column)
            return v.second;
    return {};
}

// The result follows the order of columns, not of values: picking c, a, x from (a, b, c) gives (c,
// a). A column without a value is left out silently.
SavePattern::Values only(const SavePattern::Values &values, const QStringList &columns)
{
    SavePattern::Values out;
    for (const QString &c : columns)
        for (const auto &v : values)
            if (v.first == c) {
                out.append(v);
                break;
            }
    return out;
}

// Takes values by copy, so the caller's list stays as it was. Where both lists name a column, the
// value from more wins.
SavePattern::Values with(SavePattern::Values values, const SavePattern::Values &more)
{
    for (const auto &[column, value] : more)
        set(values, column, value);
    return values;
}

// Produces one entry per described column, in the order of the description. Dates are passed on as
// the buffer's text, without parsing.
SavePattern::Values lineValues(const QList<LineColumn> &columns, const TBufferLine &line)
{
    SavePattern::Values out;
    for (const LineColumn &c : columns) {
        switch (c.kind) {
        case FieldKind::Number:
            out.append({c.column, line.number(c.column)});
            break;
        case FieldKind::Code:
            out.append({c.column, line.text(c.column).trimmed()});
            break;
        case FieldKind::Text:
        case FieldKind::Date:
        case FieldKind::DateTime:
            out.append({c.column, line.text(c.column)});
            break;
        }
    }
    return out;
}

// Hands the first matching row to read and returns its iid. Without a match read is not called and
// NothingStored comes back. The iid is fetched after the callback, so read must leave the query
// open and on its row.
qint64 readStoredRow(const QString &table, const QString &djh, const std::function<void(const TDataSet *row)> &read)
{
    // The table comes from the program's descriptions, never from input.
    TDataSet *q = Query::open(dbhouse->qcx, QStringLiteral("select * from %1 where djh= :djh ").arg(table), {{"djh", djh}});
    qint64 iid = LoadedDocument::NothingStored;
    if (!q->isEmpty()) {
        q->first();
        read(q);
        iid = q->fieldByName(QStringLiteral("iid")).asInteger();
    }
    q->close();
    return iid;
}

QList<TNumberField> numberFields(const QList<LineColumn> &columns)
{
    QList<TNumberField> out;
    for (const LineColumn &c : columns)
        if (c.kind == FieldKind::Number)
            out.append({c.column, c.caption});
    return out;
}

// Number columns and the date drq start as null, so an untouched line is distinguishable from one
// where 0 was entered; the other columns start as empty text.
TRowValues blankLine(const QList<LineColumn> &columns, const QString &djh)
{
    TRowValues r;
    r.set(QStringLiteral("djh"), djh).null({QStringLiteral("drq")});
    for (const LineColumn &c : columns) {
        if (c.kind == FieldKind::Number)
            r.null({c.column});
        else
            r.empty({c.column});
    }
    return r;
}

// Rows come back in iid order, and a document without lines gives an empty list.
QList<TRowValues> storedLineRows(const QString &table, const QString &djh, const QList<LineColumn> &columns,
                                 const std::function<void(TRowValues &row, const TDataSet *stored)> &more)
{
    // Table and column names come from the program's descriptions, never from input.
    TDataSet *q = Query::open(dbhouse->qcx, QStringLiteral("select * from %1 where djh= :djh order by iid ").arg(table),
                              {{"djh", djh}});
    QList<TRowValues> rows;
    for (q->first(); !q->eof(); q->next()) {
        TRowValues r;
        r.set(QStringLiteral("djh"), djh);
        const QString day = q->fieldByName(QStringLiteral("drq")).asString().left(10);
        // A missing date is kept as null rather than passed on as an empty text.
        if (day.isEmpty())
            r.null({QStringLiteral("drq")});
        else
            r.set(QStringLiteral("drq"), day);
        for (const LineColumn &c : columns) {
            if (c.kind == FieldKind::Number)
                r.set(c.column, q->fieldByName(c.column).asFloat());
            else
                r.set(c.column, q->fieldByName(c.column).asString());
        }
        // Runs after the described columns are filled, while the query still stands on the same
        // row, so the callback can read further columns but must not move or close the query.
        if (more)
            more(r, q);
        rows << r;
    }
    q->close();
    return rows;
}

} // namespace Describe
