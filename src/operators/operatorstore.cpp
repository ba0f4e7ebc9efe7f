/*
 * Reads and changes the operators in table userk and keeps their rights rows in yhqxb in step.
 * Results come back as enums, optionals or booleans, and the windows turn them into messages. The
 * functions that add, modify and delete do their checks inside the transaction that also writes,
 * so the checks and the change belong together. They work through the shared queries of dbhouse,
 * so a function's result is copied out before another one uses the same query. Passwords go
 * through PasswordHash both when stored and when compared.
 */
#include "operatorstore.h"

#include "data/dbware.h"
#include "data/passwordhash.h"
#include "platform/dataset.h"
#include "platform/numformat.h"
#include "platform/query.h"

#include <stdexcept>

namespace OperatorStore {
namespace {

// True when an operator other than the one stored under exceptCode holds the value in the
// column; codes are compared without case, as the key of the table does.
bool taken(const char *column, const QString &value, const QString &exceptCode, bool anyCase)
{
    // The column name is put into the SQL text, so it must be a constant from this code; the value
    // is bound as a parameter.
    const QString where = anyCase ? QStringLiteral("lower(%1)=lower(:v)") : QStringLiteral("%1=:v");
    const QStringList holders = Query::column(
        dbhouse->qy, QStringLiteral("select dm from userk where ") + where.arg(QLatin1String(column)), QStringLiteral("dm"),
        {{"v", value}});
    // The operator's own row does not count. When "Wang" is changed to "WANG", the query finds
    // "Wang", which equals exceptCode, so the new spelling is free. With an empty exceptCode every
    // holder with a code counts.
    for (const QString &dm : holders)
        if (dm != exceptCode)
            return true;
    return false;
}

bool exists(const QString &code)
{
    return !Query::column(dbhouse->qy, QStringLiteral("select dm from userk where dm=:dm"), QStringLiteral("dm"),
                          {{"dm", code}})
                .isEmpty();
}

int exec(const QString &sql, const Query::Params &params) { return Query::exec(dbhouse->qup, sql, params); }

const QLatin1String BuiltInCode("admin");

} // namespace

// Surrounding spaces and letter case are ignored, so " Admin" and "ADMIN" both count as the
// built-in code.
bool isBuiltIn(const QString &code) { return code.trimmed().compare(BuiltInCode, Qt::CaseInsensitive) == 0; }

bool codeTaken(const QString &code, const QString &exceptCode)
{
    // " Admin" or "ADMIN" would pass for the built-in operator everywhere that refuses to
    // delete, re-code or strip it: no other operator may carry such a code.
    if (isBuiltIn(code) && code != BuiltInCode)
        return true;
    return taken("dm", code, exceptCode, true);
}

bool idTaken(const QString &id, const QString &exceptCode) { return taken("userid", id, exceptCode, false); }

bool validPassword(const QString &password) { return PasswordHash::acceptable(password); }

SaveResult add(const Operator &op, const QString &password)
{
    // The password is checked and hashed before the transaction starts, so a bad one costs no
    // database work and the hashing does not prolong the transaction.
    if (!validPassword(password))
        return SaveResult::BadPassword;
    const QString hash = PasswordHash::hash(password);
    TTransaction tx(dbhouse->adoacccon);
    // The returns from here to the insert leave without commit, and nothing has been written by
    // then.
    if (codeTaken(op.dm))
        return SaveResult::DuplicateCode;
    if (idTaken(op.userid))
        return SaveResult::DuplicateId;
    exec(QStringLiteral("insert into userk(dm,loginuser,pd,userid,yfjejx,ckmc) values(:dm,:loginuser,:pd,:userid,:yfjejx,:ckmc)"),
         {{"dm", op.dm}, {"loginuser", op.loginuser}, {"pd", hash}, {"userid", op.userid},
          {"yfjejx", op.yfjejx}, {"ckmc", op.ckmc}});
    tx.commit();
    return SaveResult::Ok;
}

SaveResult modify(const QString &originalCode, const Operator &op, const QString &password)
{
    // The comparison is exact, so even another spelling such as "Admin" for "admin" is refused.
    // Name, id and password of the built-in operator may change.
    if (isBuiltIn(originalCode) && op.dm != originalCode)
        return SaveResult::BuiltInCode;
    if (!validPassword(password))
        return SaveResult::BadPassword;
    const QString hash = PasswordHash::hash(password);
    // Both tables are named because a changed code is written to userk and yhqxb alike.
    TTransaction tx(dbhouse->adoacccon, {QStringLiteral("userk"), QStringLiteral("yhqxb")});
    // Another user may have deleted the operator since he was shown; without this check the update
    // would match no row and still report Ok.
    if (!exists(originalCode))
        return SaveResult::NotFound;
    if (codeTaken(op.dm, originalCode))
        return SaveResult::DuplicateCode;
    if (idTaken(op.userid, originalCode))
        return SaveResult::DuplicateId;
    exec(QStringLiteral("update userk set dm=:dm,loginuser=:loginuser,pd=:pd,userid=:userid,yfjejx=:yfjejx,ckmc=:ckmc where dm=:olddm"),
         {{"dm", op.dm}, {"loginuser", op.loginuser}, {"pd", hash}, {"userid", op.userid},
          {"yfjejx", op.yfjejx}, {"ckmc", op.ckmc}, {"olddm", originalCode}});
    // In yhqxb the column loginuser holds the operator's code, whereas in userk it holds his name.
    // Without this update the rights would stay under the old code.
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
    TTransaction tx(dbhouse->adoacccon, {QStringLiteral("userk"), QStringLiteral("yhqxb")});
    // Counted inside the transaction, so the decision rests on the table and not on what a window
    // has loaded. With one row left nothing is deleted, whichever code was given.
    const int count = Query::column(dbhouse->pub, QStringLiteral("select dm from userk"), QStringLiteral("dm")).size();
    if (count <= 1)
        return DeleteResult::LastOperator;
    if (!exists(code))
        return DeleteResult::NotFound;
    // The rights rows go together with the operator; left behind, they would pass to a later
    // operator given the same code.
    exec(QStringLiteral("delete from yhqxb where loginuser=:dm"), {{"dm", code}});
    exec(QStringLiteral("delete from userk where dm=:dm"), {{"dm", code}});
    tx.commit();
    return DeleteResult::Ok;
}

// Returns false both for an unknown code and for a wrong old password. An unacceptable new
// password is an exception instead, so the caller can tell it apart.
bool changePassword(const QString &code, const QString &oldPassword, const QString &newPassword)
{
    if (!validPassword(newPassword))
        throw std::invalid_argument("The new password must be 1 to 7 digits.");
    const QStringList stored =
        Query::column(dbhouse->pub, QStringLiteral("select pd from userk where dm= :sm"), QStringLiteral("pd"), {{"sm", code}});
    if (stored.isEmpty() || !PasswordHash::verify(oldPassword, stored.first()))
        return false;
    exec(QStringLiteral("update userk set pd=:aaspd where dm=:qdsm"), {{"aaspd", PasswordHash::hash(newPassword)}, {"qdsm", code}});
    return true;
}

void openOperators(TDataSet *q)
{
    Query::open(q, QStringLiteral("select dm,loginuser,userid,yfjejx,ckmc from userk order by dm"));
}

QStringList codes()
{
    return Query::column(dbhouse->pub, QStringLiteral("select loginuser,dm from userk order by dm"), QStringLiteral("dm"));
}

QString nameOf(const QString &code)
{
    const QStringList names = Query::column(dbhouse->pub, QStringLiteral("select loginuser,dm from userk where dm= :tj"),
                                            QStringLiteral("loginuser"), {{"tj", code}});
    // A null string stands for no such operator, so a caller cannot tell it from a stored empty
    // name by isEmpty() alone.
    return names.isEmpty() ? QString() : names.first();
}

bool LoginRow::matches(const QString &typedPassword) const { return PasswordHash::verify(typedPassword, pd); }

// Does not check the password: the caller does that with LoginRow::matches. The values are copied
// into the row, so the query is closed again on both ways out.
std::optional<LoginRow> findForLogin(const QString &code)
{
    TDataSet *q = Query::open(dbhouse->userk, QStringLiteral("select * from userk where dm=:tj1 "), {{"tj1", code}});
    if (q->isEmpty()) {
        q->close();
        return std::nullopt;
    }
    LoginRow row;
    row.pd = q->fieldByName(QStringLiteral("pd")).asString();
    row.dm = q->fieldByName(QStringLiteral("dm")).asString();
    row.userid = q->fieldByName(QStringLiteral("userid")).asString();
    // The number is turned into text because the login puts it into the settings as a string.
    row.yfjejx = FormatGeneral(q->fieldByName(QStringLiteral("yfjejx")).asFloat());
    row.loginuser = q->fieldByName(QStringLiteral("loginuser")).asString();
    q->close();
    return row;
}

} // namespace OperatorStore
