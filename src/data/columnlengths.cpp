/*
 * Builds, on the first lookup, a hash from "table.column" to two lengths: what an edit takes and
 * what a store accepts. Lookups lower-case their names, so the generated names must be lower-case
 * to be found. check() measures a row's texts against the store length and throws at the first one
 * too long.
 */
#include "data/columnlengths.h"

#include <QHash>

namespace ColumnLengths {

namespace {
struct Limits {
    int edit = 0;
    int store = 0;
};

const QHash<QString, Limits> &limits()
{
    static const QHash<QString, Limits> table = [] {
        QHash<QString, Limits> t;
        for (int i = 0; i < declaredColumnCount; ++i) {
            const DeclaredColumn &c = declaredColumns[i];
            Limits l;
            l.edit = c.length > 0 ? c.length : TextLimit;
            // varchar(7) gives 7 for both; without a declared length the edit gets 255, the store
            // 255 if indexed, else 0, which check() reads as no limit.
            l.store = c.length > 0 ? c.length : c.indexed ? TextLimit : 0;
            t.insert(QLatin1String(c.table) + QLatin1Char('.') + QLatin1String(c.column), l);
        }
        return t;
    }();
    return table;
}

Limits limitsOf(const QString &table, const QString &column)
{
    // An unknown column yields default Limits, 0 and 0.
    return limits().value(table.toLower() + QLatin1Char('.') + column.toLower());
}
} // namespace

int of(const QString &table, const QString &column) { return limitsOf(table, column).edit; }

int storeLimit(const QString &table, const QString &column) { return limitsOf(table, column).store; }

TextTooLongError::TextTooLongError(const QString &table, const QString &column, int length, int limit)
    : ConvertError(QStringLiteral("要保存的文字太长（%1表的%2栏）：最多%3个字，这里有%4个字。什么也没有保存，请改短后再保存！")
                       .arg(table, column)
                       .arg(limit)
                       .arg(length))
{
}

void check(const QString &table, const QList<QPair<QString, QVariant>> &values)
{
    for (const auto &v : values) {
        if (v.second.typeId() != QMetaType::QString)
            continue;
        const int limit = storeLimit(table, v.first);
        const int length = int(v.second.toString().size());
        if (limit > 0 && length > limit)
            throw TextTooLongError(table, v.first, length, limit);
    }
}

} // namespace ColumnLengths
