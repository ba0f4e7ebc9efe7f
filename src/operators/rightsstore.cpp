/*
 * Grants, revokes and lists the menu items an operator may use. The catalogue has groups in fcd
 * and commands in scd, tied together by ownerename, and the rights themselves are rows in yhqxb
 * that copy an item's name and caption under the operator's code. Grants read the catalogue first
 * and then write in one transaction, always including the group's own row beside its commands.
 * Revoking is refused for the built-in operator.
 */
#include "rightsstore.h"

#include "data/dbware.h"
#include "operators/operatorstore.h"
#include "platform/dataset.h"
#include "platform/query.h"

namespace RightsStore {
namespace {

// Rows of a catalogue or rights query as (name, caption) pairs.
QList<Right> read(const QString &sql, const QString &param, const QString &value, const char *nameCol,
                  const char *captionCol)
{
    // The catalogue reads share the query qed, so the rows are copied out and the query closed
    // before returning; a following read() can then reuse it.
    TDataSet *q = Query::open(dbhouse->qed, sql, {{param, value}});
    QList<Right> out;
    for (q->first(); !q->eof(); q->next())
        out << Right{q->fieldByName(QLatin1String(nameCol)).asString(), q->fieldByName(QLatin1String(captionCol)).asString()};
    q->close();
    return out;
}

// Runs one statement of the rights on the scratch query cx.
void run(const QString &sql, const Query::Params &params) { Query::exec(dbhouse->cx, sql, params); }

void removeRight(const QString &code, const QString &item)
{
    // Deletes every row with this code and item, so duplicates disappear together.
    run(QStringLiteral("delete from yhqxb where funcename=:fdde and loginuser= :user"), {{"fdde", item}, {"user", code}});
}

void insertRight(const QString &code, const Right &r)
{
    run(QStringLiteral("insert into yhqxb(loginuser,funcename,funccname)\n values(:t0,:t1,:t2)"),
        {{"t0", code}, {"t1", r.funcename}, {"t2", r.funccname}});
}

// Removes and writes again each right, so that no operator holds an item twice.
void rewrite(const QString &code, const QList<Right> &rights)
{
    // Must run inside the caller's transaction: between the delete and the insert the operator
    // does not hold the item.
    for (const Right &r : rights) {
        removeRight(code, r.funcename);
        insertRight(code, r);
    }
}

QList<Right> group(const QString &name)
{
    return read(QStringLiteral("select ownerename,ownercname from fcd where ownerename=:o"), QStringLiteral("o"), name,
                "ownerename", "ownercname");
}

} // namespace

Result grantGroup(const QString &code, const QString &groupName)
{
    if (code.isEmpty())
        return Result::NoCode;
    // Looked up before the transaction starts, so an unknown group returns without touching the
    // rights.
    const QList<Right> g = group(groupName);
    if (g.isEmpty())
        return Result::NotFound;
    const QList<Right> commands = read(QStringLiteral("select funcename,funccname from scd where ownerename=:o order by iid"),
                                       QStringLiteral("o"), groupName, "funcename", "funccname");
    TTransaction tx(dbhouse->adoacccon);
    // The group's row is written first, then its commands in iid order. A group with three
    // commands gives four rows, and one without commands still gives its own.
    rewrite(code, QList<Right>{g.first()} + commands);
    tx.commit();
    return Result::Ok;
}

Result grantCommand(const QString &code, const QString &command)
{
    if (code.isEmpty())
        return Result::NoCode;
    // The command's group in funcename, its caption in funccname.
    const QList<Right> cmd = read(QStringLiteral("select ownerename,funccname from scd where funcename=:f"),
                                  QStringLiteral("f"), command, "ownerename", "funccname");
    if (cmd.isEmpty())
        return Result::NotFound;
    // The group is needed as well, because a command is granted together with the group it belongs
    // to; a command whose group is not in fcd is refused.
    const QList<Right> g = group(cmd.first().funcename);
    if (g.isEmpty())
        return Result::NotFound;
    TTransaction tx(dbhouse->adoacccon);
    // Writes two rows, group and command. Granting a second command of the same group replaces the
    // group's row instead of adding another.
    rewrite(code, {g.first(), Right{command, cmd.first().funccname}});
    tx.commit();
    return Result::Ok;
}

Result revoke(const QString &code, const QString &item)
{
    if (code.isEmpty())
        return Result::NoCode;
    if (OperatorStore::isBuiltIn(code))
        return Result::BuiltIn;
    // Returns Ok even if the operator did not hold the item. Only the named row goes: revoking a
    // command leaves its group's row, and revoking a group leaves its commands.
    removeRight(code, item);
    return Result::Ok;
}

Result revokeAll(const QString &code)
{
    if (code.isEmpty())
        return Result::NoCode;
    if (OperatorStore::isBuiltIn(code))
        return Result::BuiltIn;
    // One statement removes commands and groups alike, so no transaction is opened.
    run(QStringLiteral("delete from yhqxb where loginuser=:ssw2"), {{"ssw2", code}});
    return Result::Ok;
}

Result grantAll(const QString &untrimmed)
{
    if (untrimmed.isEmpty())
        return Result::NoCode;
    // The rows are deleted and written under the trimmed code, so " a1" is stored as "a1", whereas
    // the other functions here use the code as given.
    const QString code = untrimmed.trimmed();
    // Both catalogue lists are read completely before the old rights are deleted.
    const QList<Right> groups = read(QStringLiteral("select * from fcd order by iid"), QString(), QString(), "ownerename", "ownercname");
    const QList<Right> commands = read(QStringLiteral("select * from scd order by iid"), QString(), QString(), "funcename", "funccname");
    TTransaction tx(dbhouse->adoacccon);
    // Clearing all rows first makes a removal per item unnecessary, so insertRight() is called
    // directly. The shared transaction keeps the operator from being left without rights if an
    // insert fails.
    run(QStringLiteral("delete from yhqxb where loginuser=:swqdqq"), {{"swqdqq", code}});
    for (const Right &r : groups + commands)
        insertRight(code, r);
    tx.commit();
    return Result::Ok;
}

QList<Right> rightsOf(const QString &code)
{
    return read(QStringLiteral("select * from yhqxb where loginuser= :tj order by iid"), QStringLiteral("tj"), code,
                "funcename", "funccname");
}

QStringList grantedItems(const QString &code)
{
    // No order is requested; the login matches these names one by one against the menu, so their
    // sequence does not matter.
    return Query::column(dbhouse->pub, QStringLiteral("select * from yhqxb where loginuser=:tjq1"), QStringLiteral("funcename"),
                         {{"tjq1", code}});
}

void openGroups(TDataSet *q) { Query::open(q, QStringLiteral("select * from fcd order by iid")); }

void openCommands(TDataSet *q, const QString &group)
{
    // Unlike read(), this works on the caller's dataset and leaves it open for the caller to show
    // and close.
    Query::open(q, QStringLiteral("select * from scd where ownerename=:o order by iid"), {{"o", group}});
}

void openRights(TDataSet *q, const QString &code)
{
    Query::open(q, QStringLiteral("select * from yhqxb where loginuser= :tj order by iid"), {{"tj", code}});
}

} // namespace RightsStore
