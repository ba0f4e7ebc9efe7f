/*
 * Compares the row identity a window loaded or listed with what the database holds now, and turns
 * a difference into StaleDocumentError with a message for the operator. verify serves a save and
 * verifyDelete a delete; both only read, through dbhouse->qcx, so the caller has to keep other
 * writers out until its own write is done. A cheap check on the one row comes before the second
 * query that merely chooses the message.
 */
#include "common/loadeddocument.h"

#include "data/dbware.h"
#include "platform/query.h"

namespace LoadedDocument {

// max() makes the query give one row even when nothing matches; its NULL becomes 0 here, so 0
// cannot stand for a stored row.
qint64 storedIdentity(const QString &table, const QString &numberColumn, const QString &number)
{
    // Table and column names come from the program; the number is bound.
    const QVariant iid = Query::scalar(dbhouse->qcx,
                                       QStringLiteral("select max(iid) as expr1001 from %1 where %2= :djh ").arg(table, numberColumn),
                                       {{"djh", number}});
    return iid.toLongLong();   // NULL: none
}

namespace {
// Whether the row `iid` still holds the number.
bool stillStored(const QString &table, const QString &numberColumn, const QString &number, qint64 iid)
{
    return Query::scalar(dbhouse->qcx,
                         QStringLiteral("select count(*) as expr1001 from %1 where %2= :djh and iid= :iid ")
                             .arg(table, numberColumn),
                         {{"djh", number}, {"iid", iid}})
               .toInt()
        > 0;
}
} // namespace

QString goneMessage(const QString &noun)
{
    return QStringLiteral("该%1已不存在，可能已被其他用户删除！本次修改没有保存。").arg(noun);
}

QString changedMessage(const QString &noun)
{
    return QStringLiteral("该%1已在其他工作站被修改或删除，本次修改没有保存！请重新打开该%1后再修改。").arg(noun);
}

QString afterCommitMessage(const QString &number, const QString &error)
{
    // Both values go in with one arg call, so a "%1" inside the error text is left as it is.
    return QStringLiteral("单据%1已保存，但保存后的下一步没有完成：%2\n再次保存将修改这张已保存的单据，不会重复保存。")
        .arg(number, error);
}

void verify(const QString &table, const QString &numberColumn, const QString &number, qint64 loadedIid,
            const QString &noun)
{
    if (loadedIid == 0)
        return;
    // Has to come before the row check: no row has iid -1, so a save under a free number would
    // otherwise end in goneMessage.
    if (loadedIid == NothingStored) {
        if (storedIdentity(table, numberColumn, number) != 0)
            throw StaleDocumentError(changedMessage(noun));
        return;
    }
    // Asks for the loaded row itself instead of comparing with storedIdentity: with rows 5 and 8
    // under one number, a window that loaded 5 still passes, although the latest is 8.
    if (stillStored(table, numberColumn, number, loadedIid))
        return;
    if (storedIdentity(table, numberColumn, number) == 0)
        throw StaleDocumentError(goneMessage(noun));
    throw StaleDocumentError(changedMessage(noun));
}

bool verifyDelete(const QString &table, const QString &numberColumn, const QString &number, qint64 listedIid,
                  const QString &noun)
{
    const qint64 stored = storedIdentity(table, numberColumn, number);
    if (stored == 0)
        return false;
    // Equal identities settle the common case without a second query; the last test lets an older
    // row through when several hold the number.
    if (listedIid != 0 && stored != listedIid && !stillStored(table, numberColumn, number, listedIid)) {
        throw StaleDocumentError(
                QStringLiteral("该%1已在其他工作站被修改，或被删除后其单号已被新的%1使用，本次没有删除！请重新查询后再删除。")
                    .arg(noun));
    }
    return true;
}

} // namespace LoadedDocument
