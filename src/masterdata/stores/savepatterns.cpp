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

} // namespace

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

void inTransaction(const std::function<void()> &work)
{
    TTransaction tx(dbhouse->adoacccon);
    work();
    tx.commit();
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

Result refuseDuplicate(const QString &table, const Key &key, const Values &values, const QList<StockRow> &stockRows)
{
    ColumnLengths::check(table, values);
    for (const StockRow &r : stockRows)
        ColumnLengths::check(r.table, r.names);
    Result result = Result::Inserted;
    try {
        inTransaction([&] {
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
// stored the key during the write, the course runs once more, asking again.
static Result keyedSave(const QString &table, const Key &key, const Rules &rules,
                        const std::function<void(bool existed)> &write)
{
    for (int attempt = 0;; ++attempt) {
        if (otherKindHolds(table, rules))
            return Result::OtherKind;
        const QList<int> asked = holders(table, key);
        if (!overwriteAllowed(asked, rules))
            return Result::Cancelled;
        Result result = Result::Inserted;
        bool changed = false;
        try {
            inTransaction([&] {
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
    return keyedSave(table, key, rules, [&](bool existed) {
        if (existed)
            remove(table, key);
        insert(table, values);
    });
}

Result updateOrInsertByKey(const QString &table, const Key &key, const Values &updateValues,
                           const Values &insertValues, const Rules &rules)
{
    ColumnLengths::check(table, updateValues);
    ColumnLengths::check(table, insertValues);
    return keyedSave(table, key, rules, [&](bool existed) {
        if (existed)
            update(table, updateValues, key);
        else
            insert(table, insertValues);
    });
}

void replaceWithoutAsking(const QString &table, const Key &key, const Values &values)
{
    ColumnLengths::check(table, values);
    againOnDuplicate([&] {
        inTransaction([&] {
            remove(table, key);
            insert(table, values);
        });
    });
}

} // namespace SavePattern
