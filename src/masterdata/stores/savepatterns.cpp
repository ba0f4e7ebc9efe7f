#include "savepatterns.h"
#include "data/columnlengths.h"

#include "data/dbware.h"
#include "platform/dataset.h"
#include "platform/query.h"

namespace SavePattern {
namespace {

// "where 1=1 and c0 = :k0 and coalesce(c1, '') <> :k1 ...".
QString whereClause(const Key &key)
{
    QString w = QStringLiteral(" where 1=1");
    for (int i = 0; i < key.size(); ++i) {
        if (key[i].notEqual)
            w += QStringLiteral(" and coalesce(%1, '') <> :k%2").arg(key[i].column).arg(i);
        else
            w += QStringLiteral(" and %1 = :k%2").arg(key[i].column).arg(i);
    }
    return w;
}

// The key's values under the names the where clause gives them.
Query::Params keyParams(const Key &key)
{
    Query::Params p;
    for (int i = 0; i < key.size(); ++i)
        p << qMakePair("k" + QString::number(i), key[i].value);
    return p;
}

bool overwriteAllowed(const QList<int> &rowsHoldingKey, const Rules &rules)
{
    if (rowsHoldingKey.isEmpty() || rowsHoldingKey.contains(rules.editingIid))
        return true;
    return !rules.confirmOverwrite || rules.confirmOverwrite();
}

bool otherKindHolds(const QString &table, const Rules &rules)
{
    return !rules.otherKind.isEmpty() && count(table, rules.otherKind) > 0;
}

// The drawn code when there is one to claim.
DrawnCode *drawnOf(DrawnCode *d) { return d && d->drawn() ? d : nullptr; }

// The code of the key's column.
QString codeOf(const Key &key, const QString &column)
{
    for (const Cond &c : key)
        if (c.column == column && !c.notEqual)
            return c.value.toString();
    return QString();
}

// Claims the code of a drawn code's row in the open transaction: drawn->code is the code
// to store under.
void claimDrawn(const QString &table, const Key &key, DrawnCode &d)
{
    d.code = claimFree(table, d.column, codeOf(key, d.column), d.next, &d.taken);
}

// Key and values with the drawn code's column set to the code claimed; `from` (the drawn
// code) is replaced in the conditions of the other tables' keys as well.
Key recoded(Key key, const QString &from, const QString &to)
{
    for (Cond &c : key)
        if (!c.notEqual && c.value.toString() == from)
            c.value = to;
    return key;
}

Values recoded(Values values, const QString &column, const QString &to)
{
    for (auto &v : values)
        if (v.first == column)
            v.second = to;
    return values;
}

} // namespace

QString claimFree(const QString &table, const QString &column, const QString &value,
                  const std::function<QString()> &next, QString *taken)
{
    if (taken)
        taken->clear();
    const Key held{{column, value}};
    if (count(table, held) == 0)
        return value;
    if (taken)
        *taken = value;
    // The series draws the value after the greatest stored one, which is free; a second
    // draw only guards against a series that does not follow its own rule.
    QString fresh = next();
    bool inUse = count(table, {{column, fresh}}) > 0;
    for (int tries = 0; inUse && tries < 3; ++tries) {
        fresh = next();
        inUse = count(table, {{column, fresh}}) > 0;
    }
    if (inUse)
        throw DbError(QStringLiteral("编号%1已被使用，也没有找到未用的新编号，什么也没有保存！").arg(value));
    return fresh;
}

int count(const QString &table, const Key &key)
{
    return Query::scalar(dbhouse->qcx, QStringLiteral("select count(*) as expr1001 from %1").arg(table) + whereClause(key),
                         keyParams(key))
        .toInt();
}

QList<int> holders(const QString &table, const Key &key)
{
    QList<int> ids;
    for (const QString &iid : Query::column(dbhouse->qcx,
                                            QStringLiteral("select iid from %1").arg(table) + whereClause(key)
                                                + QStringLiteral(" order by iid"),
                                            QStringLiteral("iid"), keyParams(key)))
        ids << iid.toInt();
    return ids;
}

void insert(const QString &table, const Values &values)
{
    ColumnLengths::check(table, values);
    QStringList cols, params;
    for (const auto &v : values) {
        cols << v.first;
        params << ":" + v.first;
    }
    Query::exec(dbhouse->qins, QStringLiteral("insert into %1 (%2) values (%3)").arg(table, cols.join(","), params.join(",")),
                values);
}

int remove(const QString &table, const Key &key)
{
    return Query::exec(dbhouse->qup, QStringLiteral("delete from %1").arg(table) + whereClause(key), keyParams(key));
}

int update(const QString &table, const Values &values, const Key &key)
{
    ColumnLengths::check(table, values);
    QStringList sets;
    for (const auto &v : values)
        sets << v.first + "=:" + v.first;
    return Query::exec(dbhouse->qup, QStringLiteral("update %1 set %2").arg(table, sets.join(",")) + whereClause(key),
                       values + keyParams(key));
}

void inTransaction(const QStringList &tables, const std::function<void()> &work)
{
    retryOnContention(dbhouse->adoacccon, [&] {
        TTransaction tx(dbhouse->adoacccon, tables);
        work();
        tx.commit();
    });
}

void writeStockRow(const QString &table, const Key &key, const Values &names, const Values &zeroTotals)
{
    if (count(table, key) > 0) {
        update(table, names, key);
        return;
    }
    Values row;
    for (const Cond &c : key)
        row << qMakePair(c.column, c.value);
    insert(table, row + names + zeroTotals);
}

Result refuseDuplicate(const QString &table, const Key &key, const Values &values, const QList<StockRow> &stockRows,
                       DrawnCode *drawnCode)
{
    ColumnLengths::check(table, values);
    for (const StockRow &r : stockRows)
        ColumnLengths::check(r.table, r.names);
    Result result = Result::Inserted;
    DrawnCode *drawn = drawnOf(drawnCode);
    QStringList tables{table};
    for (const StockRow &r : stockRows)
        tables << r.table;
    try {
        inTransaction(tables, [&] {
            result = Result::Inserted;
            if (drawn) {
                claimDrawn(table, key, *drawn);
                const QString from = codeOf(key, drawn->column);
                insert(table, recoded(values, drawn->column, drawn->code));
                for (const StockRow &r : stockRows)
                    writeStockRow(r.table, recoded(r.key, from, drawn->code), r.names, r.zeroTotals);
                return;
            }
            if (count(table, key) > 0) {
                result = Result::Refused;
                return;
            }
            insert(table, values);
            for (const StockRow &r : stockRows)
                writeStockRow(r.table, r.key, r.names, r.zeroTotals);
        });
    } catch (const DuplicateKeyError &) {
        // Another workstation stored the key after this save counted: nothing of this save stays.
        return Result::Refused;
    }
    return result;
}

namespace {
// Runs a save once more when another workstation stored the key between its check and its
// write; the second run finds the stored row and treats it as its pattern says.
template <typename Save> auto againOnDuplicate(const Save &save)
{
    try {
        return save();
    } catch (const DuplicateKeyError &) {
        return save();
    }
}
} // namespace

// The common course of the keyed saves: refuse a key of the other kind, ask before another
// row is overwritten, then in one transaction check again and write (existed: a row held the
// key). When the rows holding the key changed since the question, or another workstation
// stored the key during the write, the course runs once more, asking again. A drawn code
// is claimed in the transaction instead: the row is inserted under it or under the next
// free code (insertDrawn gets the code to store under).
static Result keyedSave(const QString &table, const Key &key, const Rules &rules,
                        const std::function<void(bool existed)> &write,
                        const std::function<void(const QString &code)> &insertDrawn)
{
    if (DrawnCode *drawn = drawnOf(rules.drawn)) {
        inTransaction({table}, [&] {
            claimDrawn(table, key, *drawn);
            insertDrawn(drawn->code);
        });
        return Result::Inserted;
    }
    for (int attempt = 0;; ++attempt) {
        if (otherKindHolds(table, rules))
            return Result::OtherKind;
        const QList<int> asked = holders(table, key);
        if (!overwriteAllowed(asked, rules))
            return Result::Cancelled;
        Result result = Result::Inserted;
        bool changed = false;
        try {
            inTransaction({table}, [&] {
                changed = false;
                if (otherKindHolds(table, rules)) {
                    result = Result::OtherKind;
                    return;
                }
                const QList<int> now = holders(table, key);
                if (now != asked && attempt == 0) {
                    changed = true;
                    return;
                }
                write(!now.isEmpty());
                result = now.isEmpty() ? Result::Inserted : Result::Updated;
            });
        } catch (const DuplicateKeyError &) {
            if (attempt > 0)
                throw;
            changed = true;
        }
        if (!changed)
            return result;
    }
}

Result replaceByKey(const QString &table, const Key &key, const Values &values, const Rules &rules)
{
    ColumnLengths::check(table, values);
    return keyedSave(
        table, key, rules,
        [&](bool existed) {
            if (existed)
                remove(table, key);
            insert(table, values);
        },
        [&](const QString &code) { insert(table, recoded(values, rules.drawn->column, code)); });
}

Result updateOrInsertByKey(const QString &table, const Key &key, const Values &updateValues,
                           const Values &insertValues, const Rules &rules)
{
    ColumnLengths::check(table, updateValues);
    ColumnLengths::check(table, insertValues);
    return keyedSave(
        table, key, rules,
        [&](bool existed) {
            if (existed)
                update(table, updateValues, key);
            else
                insert(table, insertValues);
        },
        [&](const QString &code) { insert(table, recoded(insertValues, rules.drawn->column, code)); });
}

void replaceWithoutAsking(const QString &table, const Key &key, const Values &values, DrawnCode *drawnCode)
{
    ColumnLengths::check(table, values);
    DrawnCode *drawn = drawnOf(drawnCode);
    againOnDuplicate([&] {
        inTransaction({table}, [&] {
            if (drawn) {
                claimDrawn(table, key, *drawn);
                insert(table, recoded(values, drawn->column, drawn->code));
                return;
            }
            remove(table, key);
            insert(table, values);
        });
    });
}

} // namespace SavePattern
