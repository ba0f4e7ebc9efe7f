// The description of a one-row document whose store receives its fields converted (a
// raw-material purchase or issue): each field once, with the member of the dialog's texts
// (H) and the member of the converted record (R) that hold it.
//
//     const RowFields<Fields, Purchase> &fields()
//     {
//         static const RowFields<Fields, Purchase> f = {
//             {"drq", "日期",     FieldKind::Date,   "Edit1",  &Fields::drq, &Purchase::drq},
//             {"sl",  "数量",     FieldKind::Number, "Edit17", &Fields::sl,  &Purchase::sl},
//             {"syr", "领用人",   FieldKind::Text,   "Edit3",  &Fields::syr, &Purchase::syr, "cgr"},
//         };
//         return f;
//     }
//     Purchase p = Describe::convert(fields(), Describe::fromWindow(fields(), window));   // ConvertError
//     SavePattern::Values row = Describe::values(fields(), p);        // the stored columns
//     SavePattern::Values print = Describe::printValues(fields(), p); // the print buffer's
//     Describe::toWindow(fields(), Describe::fromRow(fields(), listRow), window);
//
// A text member's field converts as its kind (description.h) into a text, a day (QDate) or
// a number (double) member of the record, in the order of the description.
#pragma once
#include "documents/description.h"

#include <QDate>
#include <variant>

// The member of a converted record that holds a field's value.
template <class R>
using StoredMember = std::variant<QString R::*, QDate R::*, double R::*>;

template <class H, class R>
struct RowField {
    QString column;
    QString caption;
    FieldKind kind = FieldKind::Text;
    QString objectName;          // the dialog's widget; empty: not shown
    QString H::*text = nullptr;  // the text as typed
    StoredMember<R> value = {};  // the value as converted
    QString printColumn = {};    // the print buffer's column when it is another than `column`
};
template <class H, class R>
using RowFields = QList<RowField<H, R>>;

namespace Describe {

namespace detail {
inline void assign(QString &to, const QVariant &v) { to = v.toString(); }
inline void assign(QDate &to, const QVariant &v) { to = v.toDate(); }
inline void assign(double &to, const QVariant &v) { to = v.toDouble(); }
} // namespace detail

// The fields as the texts' description (for fromWindow, toWindow, fromRow).
template <class H, class R>
DocumentFields<H> texts(const RowFields<H, R> &fields)
{
    DocumentFields<H> out;
    for (const RowField<H, R> &f : fields)
        out.append({f.column, f.caption, f.kind, f.objectName, f.text});
    return out;
}

// Every text converted by its kind into the record (over r's other members); throws
// ConvertError naming the first field that does not convert.
template <class H, class R>
R convert(const RowFields<H, R> &fields, const H &h, R r = {})
{
    for (const RowField<H, R> &f : fields) {
        const QVariant v = storedValue(f.kind, h.*(f.text), f.caption);
        std::visit([&](auto member) { detail::assign(r.*member, v); }, f.value);
    }
    return r;
}

// The stored columns of a record, in the order of the description.
template <class H, class R>
SavePattern::Values values(const RowFields<H, R> &fields, const R &r)
{
    SavePattern::Values out;
    for (const RowField<H, R> &f : fields)
        out.append({f.column, std::visit([&](auto member) { return QVariant(r.*member); }, f.value)});
    return out;
}

// The same values under the print buffer's columns.
template <class H, class R>
SavePattern::Values printValues(const RowFields<H, R> &fields, const R &r)
{
    SavePattern::Values out = values(fields, r);
    for (int i = 0; i < fields.size(); ++i)
        if (!fields[i].printColumn.isEmpty())
            out[i].first = fields[i].printColumn;
    return out;
}

// The field of a column; null when the document has none.
template <class H, class R>
const RowField<H, R> *field(const RowFields<H, R> &fields, const QString &column)
{
    for (const RowField<H, R> &f : fields)
        if (f.column == column)
            return &f;
    return nullptr;
}

template <class H, class R>
H fromWindow(const RowFields<H, R> &fields, const QWidget *window, H h = {})
{
    return fromWindow(texts(fields), window, h);
}

template <class H, class R>
H fromRow(const RowFields<H, R> &fields, const TDataSet *row, H h = {})
{
    return fromRow(texts(fields), row, h);
}

template <class H, class R>
void toWindow(const RowFields<H, R> &fields, const H &h, QWidget *window)
{
    toWindow(texts(fields), h, window);
}

} // namespace Describe
