#include "savepatterns.h"

#include "data/dbware.h"
#include "platform/dataset.h"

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

void bindKey(TDataSet *q, const Key &key)
{
    for (int i = 0; i < key.size(); ++i)
        q->setParam("k" + QString::number(i), key[i].value);
}

// Sets the statement (which clears the parameters) and binds the key.
void prepare(TDataSet *q, const QString &sql, const Key &key)
{
    q->close();
    q->setSql(sql);
    bindKey(q, key);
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
    TDataSet *q = dbhouse->qcx;
    prepare(q, QStringLiteral("select count(*) as expr1001 from %1").arg(table) + whereClause(key), key);
    q->open();
    const int n = int(q->fieldByName("expr1001").asInteger());
    q->close();
    return n;
}

QList<int> holders(const QString &table, const Key &key)
{
    TDataSet *q = dbhouse->qcx;
    prepare(q, QStringLiteral("select iid from %1").arg(table) + whereClause(key) + QStringLiteral(" order by iid"),
            key);
    q->open();
    QList<int> ids;
    for (q->first(); !q->eof(); q->next())
        ids << int(q->fieldByName("iid").asInteger());
    q->close();
    return ids;
}

void insert(const QString &table, const Values &values)
{
    QStringList cols, params;
    for (const auto &v : values) {
        cols << v.first;
        params << ":" + v.first;
    }
    TDataSet *q = dbhouse->qins;
    prepare(q, QStringLiteral("insert into %1 (%2) values (%3)").arg(table, cols.join(","), params.join(",")), {});
    for (const auto &v : values)
        q->setParam(v.first, v.second);
    q->execSql();
}

int remove(const QString &table, const Key &key)
{
    TDataSet *q = dbhouse->qup;
    prepare(q, QStringLiteral("delete from %1").arg(table) + whereClause(key), key);
    return q->execSql();
}

int update(const QString &table, const Values &values, const Key &key)
{
    QStringList sets;
    for (const auto &v : values)
        sets << v.first + "=:" + v.first;
    TDataSet *q = dbhouse->qup;
    prepare(q, QStringLiteral("update %1 set %2").arg(table, sets.join(",")) + whereClause(key), key);
    for (const auto &v : values)
        q->setParam(v.first, v.second);
    return q->execSql();
}

void inTransaction(const std::function<void()> &work)
{
    TTransaction tx(dbhouse->adoacccon);
    work();
    tx.commit();
}

Result refuseDuplicate(const QString &table, const Key &key, const Values &values,
                       const QList<RowInsert> &alsoInsert)
{
    Result result = Result::Inserted;
    inTransaction([&] {
        if (count(table, key) > 0) {
            result = Result::Refused;
            return;
        }
        insert(table, values);
        for (const RowInsert &r : alsoInsert)
            insert(r.table, r.values);
    });
    return result;
}

// The common course of the keyed saves: refuse a key of the other kind, ask before another
// row is overwritten, then in one transaction check again and write (existed: a row held the key).
static Result keyedSave(const QString &table, const Key &key, const Rules &rules,
                        const std::function<void(bool existed)> &write)
{
    if (otherKindHolds(table, rules))
        return Result::OtherKind;
    if (!overwriteAllowed(holders(table, key), rules))
        return Result::Cancelled;
    Result result = Result::Inserted;
    inTransaction([&] {
        if (otherKindHolds(table, rules)) {
            result = Result::OtherKind;
            return;
        }
        const bool existed = count(table, key) > 0;
        write(existed);
        result = existed ? Result::Updated : Result::Inserted;
    });
    return result;
}

Result replaceByKey(const QString &table, const Key &key, const Values &values, const Rules &rules)
{
    return keyedSave(table, key, rules, [&](bool existed) {
        if (existed)
            remove(table, key);
        insert(table, values);
    });
}

Result updateOrInsertByKey(const QString &table, const Key &key, const Values &updateValues,
                           const Values &insertValues, const Rules &rules)
{
    return keyedSave(table, key, rules, [&](bool existed) {
        if (existed)
            update(table, updateValues, key);
        else
            insert(table, insertValues);
    });
}

void replaceWithoutAsking(const QString &table, const Key &key, const Values &values)
{
    inTransaction([&] {
        remove(table, key);
        insert(table, values);
    });
}

} // namespace SavePattern
