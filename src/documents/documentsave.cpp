#include "documents/documentsave.h"

#include "data/dbware.h"
#include "documents/stockposting.h"

#include <utility>

namespace DocumentSave {

void Store(TDocumentSaveOutcome &out, TLineBuffer &buffer, const StockPosting::DocumentKind &kind,
           const QString &number, bool isNew, qint64 loadedIid, const std::function<QString()> &next,
           const std::function<void(StockPosting::Posting &post, const QString &djh)> &write)
{
    StoreRow(out, kind, number, isNew, loadedIid, next, write);
    out.afterCommitError = buffer.dropBlankLinesAfterCommit();
}

void StoreRow(TDocumentSaveOutcome &out, const StockPosting::DocumentKind &kind, const QString &number, bool isNew,
              qint64 loadedIid, const std::function<QString()> &next,
              const std::function<void(StockPosting::Posting &post, const QString &djh)> &write,
              const std::function<bool(const StockPosting::Posting &post)> &admit)
{
    // A try that the engine ended over a conflict with another workstation left nothing
    // behind; the whole posting runs again.
    const auto [admitted, djh, stored, iid] = retryOnContention(dbhouse->adoacccon, [&] {
        StockPosting::Posting post(kind);
        const QString claimed = post.claimNumber(number, !isNew, next, &out.takenNo, loadedIid);
        if (admit && !admit(post))
            return std::make_tuple(false, QString(), false, qint64(0));   // rolled back: nothing written
        const bool replaces = post.isStored(claimed);
        if (replaces)
            post.remove(claimed, StockPosting::TakeBack::Exact);
        write(post, claimed);
        const qint64 identity = post.storedIdentity(claimed);
        post.commit();
        return std::make_tuple(true, claimed, replaces, identity);
    });
    if (!admitted) {
        out.takenNo.clear();
        out.kind = TSaveResult::Refused;
        return;
    }
    out.renumbered = !out.takenNo.isEmpty();
    out.kind = stored ? TSaveResult::Replaced : TSaveResult::Stored;
    out.djh = djh;
    out.iid = iid;
}

bool Delete(const StockPosting::DocumentKind &kind, const QString &djh, qint64 listedIid)
{
    return retryOnContention(dbhouse->adoacccon, [&] {
        StockPosting::Posting post(kind);
        const bool removed = post.removeListed(djh, listedIid, StockPosting::TakeBack::Cents);
        post.commit();
        return removed;
    });
}

} // namespace DocumentSave
