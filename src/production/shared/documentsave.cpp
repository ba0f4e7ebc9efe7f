#include "production/shared/documentsave.h"

#include "masterdata/stores/stockposting.h"

namespace DocumentSave {

void Store(TDocumentSaveOutcome &out, TLineBuffer &buffer, const StockPosting::DocumentKind &kind,
           const QString &number, bool isNew, qint64 loadedIid, const std::function<QString()> &next,
           const std::function<void(StockPosting::Posting &post, const QString &djh)> &write)
{
    StockPosting::Posting post(kind);
    const QString djh = post.claimNumber(number, !isNew, next, &out.takenNo, loadedIid);
    out.renumbered = !out.takenNo.isEmpty();
    const bool stored = post.isStored(djh);
    if (stored)
        post.remove(djh, StockPosting::TakeBack::Exact);
    write(post, djh);
    const qint64 iid = post.storedIdentity(djh);
    post.commit();
    out.kind = stored ? TSaveResult::Replaced : TSaveResult::Stored;
    out.djh = djh;
    out.iid = iid;
    out.afterCommitError = buffer.dropBlankLinesAfterCommit();
}

} // namespace DocumentSave
