#include "yhsqgl.h"

#include "data/dbware.h"
#include "operators/user.h"

namespace RightsStore {
namespace {

// Rows of a catalogue or rights query as (name, caption) pairs.
QList<Right> read(const QString &sql, const QString &param, const QString &value, const char *nameCol,
                  const char *captionCol)
{
    TDataSet *q = dbhouse->qed;
    q->close();
    q->clearSql();
    q->addSql(sql);
    if (!param.isEmpty())
        q->setParam(param, value);
    q->open();
    QList<Right> out;
    for (q->first(); !q->eof(); q->next())
        out << Right{q->fieldByName(QLatin1String(nameCol)).asString(), q->fieldByName(QLatin1String(captionCol)).asString()};
    q->close();
    return out;
}

void removeRight(const QString &code, const QString &item)
{
    TDataSet *q = dbhouse->cx;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("delete from yhqxb where funcename=:fdde and loginuser= :user"));
    q->setParam(QStringLiteral("fdde"), item);
    q->setParam(QStringLiteral("user"), code);
    q->execSql();
}

void insertRight(const QString &code, const Right &r)
{
    TDataSet *q = dbhouse->cx;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("insert into yhqxb(loginuser,funcename,funccname)"));
    q->addSql(QStringLiteral(" values(:t0,:t1,:t2)"));
    q->setParam(QStringLiteral("t0"), code);
    q->setParam(QStringLiteral("t1"), r.funcename);
    q->setParam(QStringLiteral("t2"), r.funccname);
    q->execSql();
}

// Removes and writes again each right, so that no operator holds an item twice.
void rewrite(const QString &code, const QList<Right> &rights)
{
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
    const QList<Right> g = group(groupName);
    if (g.isEmpty())
        return Result::NotFound;
    const QList<Right> commands = read(QStringLiteral("select funcename,funccname from scd where ownerename=:o order by iid"),
                                       QStringLiteral("o"), groupName, "funcename", "funccname");
    TTransaction tx(dbhouse->adoacccon);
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
    const QList<Right> g = group(cmd.first().funcename);
    if (g.isEmpty())
        return Result::NotFound;
    TTransaction tx(dbhouse->adoacccon);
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
    removeRight(code, item);
    return Result::Ok;
}

Result revokeAll(const QString &code)
{
    if (code.isEmpty())
        return Result::NoCode;
    if (OperatorStore::isBuiltIn(code))
        return Result::BuiltIn;
    TDataSet *q = dbhouse->cx;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("delete from yhqxb where loginuser=:ssw2"));
    q->setParam(QStringLiteral("ssw2"), code);
    q->execSql();
    return Result::Ok;
}

Result grantAll(const QString &untrimmed)
{
    if (untrimmed.isEmpty())
        return Result::NoCode;
    const QString code = untrimmed.trimmed();
    const QList<Right> groups = read(QStringLiteral("select * from fcd order by iid"), QString(), QString(), "ownerename", "ownercname");
    const QList<Right> commands = read(QStringLiteral("select * from scd order by iid"), QString(), QString(), "funcename", "funccname");
    TTransaction tx(dbhouse->adoacccon);
    TDataSet *q = dbhouse->cx;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("delete from yhqxb where loginuser=:swqdqq"));
    q->setParam(QStringLiteral("swqdqq"), code);
    q->execSql();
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

} // namespace RightsStore
