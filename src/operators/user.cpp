#include "user.h"

#include "data/dbware.h"
#include "data/passwordhash.h"

#include <QRegularExpression>
#include <stdexcept>

namespace OperatorStore {
namespace {

// Rows of userk that match one column, leaving out the operator stored under exceptCode.
bool taken(const char *column, const QString &value, const QString &exceptCode)
{
    TDataSet *q = dbhouse->qy;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("select dm from userk where %1=:v").arg(QLatin1String(column)));
    q->setParam(QStringLiteral("v"), value);
    q->open();
    bool found = false;
    for (q->first(); !q->eof(); q->next())
        if (q->fieldByName(QStringLiteral("dm")).asString() != exceptCode)
            found = true;
    q->close();
    return found;
}

bool exists(const QString &code)
{
    TDataSet *q = dbhouse->qy;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("select dm from userk where dm=:dm"));
    q->setParam(QStringLiteral("dm"), code);
    q->open();
    const bool found = !q->isEmpty();
    q->close();
    return found;
}

int exec(const QString &sql, const QList<QPair<QString, QVariant>> &params)
{
    TDataSet *q = dbhouse->qup;
    q->close();
    q->clearSql();
    q->addSql(sql);
    for (const auto &p : params)
        q->setParam(p.first, p.second);
    return q->execSql();
}

} // namespace

bool isBuiltIn(const QString &code) { return code.trimmed().compare(QLatin1String("admin"), Qt::CaseInsensitive) == 0; }

bool validPassword(const QString &password)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,7}$"));
    return digits.match(password).hasMatch();
}

SaveResult add(const Operator &op, const QString &password)
{
    if (!validPassword(password))
        return SaveResult::BadPassword;
    const QString hash = PasswordHash::hash(password);
    TTransaction tx(dbhouse->adoacccon);
    if (exists(op.dm))
        return SaveResult::DuplicateCode;
    if (taken("userid", op.userid, QString()))
        return SaveResult::DuplicateId;
    exec(QStringLiteral("insert into userk(dm,loginuser,pd,userid,yfjejx,ckmc) values(:dm,:loginuser,:pd,:userid,:yfjejx,:ckmc)"),
         {{"dm", op.dm}, {"loginuser", op.loginuser}, {"pd", hash}, {"userid", op.userid},
          {"yfjejx", op.yfjejx}, {"ckmc", op.ckmc}});
    tx.commit();
    return SaveResult::Ok;
}

SaveResult modify(const QString &originalCode, const Operator &op, const QString &password)
{
    if (isBuiltIn(originalCode) && op.dm != originalCode)
        return SaveResult::BuiltInCode;
    if (!validPassword(password))
        return SaveResult::BadPassword;
    const QString hash = PasswordHash::hash(password);
    TTransaction tx(dbhouse->adoacccon);
    if (!exists(originalCode))
        return SaveResult::NotFound;
    if (op.dm != originalCode && exists(op.dm))
        return SaveResult::DuplicateCode;
    if (taken("userid", op.userid, originalCode))
        return SaveResult::DuplicateId;
    exec(QStringLiteral("update userk set dm=:dm,loginuser=:loginuser,pd=:pd,userid=:userid,yfjejx=:yfjejx,ckmc=:ckmc where dm=:olddm"),
         {{"dm", op.dm}, {"loginuser", op.loginuser}, {"pd", hash}, {"userid", op.userid},
          {"yfjejx", op.yfjejx}, {"ckmc", op.ckmc}, {"olddm", originalCode}});
    if (op.dm != originalCode)
        exec(QStringLiteral("update yhqxb set loginuser=:dm where loginuser=:olddm"), {{"dm", op.dm}, {"olddm", originalCode}});
    tx.commit();
    return SaveResult::Ok;
}

void renameOperator(const QString &code, const QString &name)
{
    exec(QStringLiteral("update userk set loginuser= :loginuser where dm= :dm "), {{"loginuser", name}, {"dm", code}});
}

DeleteResult deleteOperator(const QString &code)
{
    if (isBuiltIn(code))
        return DeleteResult::BuiltIn;
    TTransaction tx(dbhouse->adoacccon);
    TDataSet *q = dbhouse->pub;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("select dm from userk"));
    q->open();
    const int count = q->recordCount();
    q->close();
    if (count <= 1)
        return DeleteResult::LastOperator;
    if (!exists(code))
        return DeleteResult::NotFound;
    exec(QStringLiteral("delete from yhqxb where loginuser=:dm"), {{"dm", code}});
    exec(QStringLiteral("delete from userk where dm=:dm"), {{"dm", code}});
    tx.commit();
    return DeleteResult::Ok;
}

bool changePassword(const QString &code, const QString &oldPassword, const QString &newPassword)
{
    if (!validPassword(newPassword))
        throw std::invalid_argument("The new password must be 1 to 7 digits.");
    TDataSet *q = dbhouse->pub;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("select pd from userk where dm= :sm"));
    q->setParam(QStringLiteral("sm"), code);
    q->open();
    const QString stored = q->isEmpty() ? QString() : q->fieldByName(QStringLiteral("pd")).asString();
    const bool found = !q->isEmpty();
    q->close();
    if (!found || !PasswordHash::verify(oldPassword, stored))
        return false;
    exec(QStringLiteral("update userk set pd=:aaspd where dm=:qdsm"), {{"aaspd", PasswordHash::hash(newPassword)}, {"qdsm", code}});
    return true;
}

} // namespace OperatorStore
