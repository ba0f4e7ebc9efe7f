/*
 * Takes a save from claiming the number to the commit within one Posting, leaving the rows
 * themselves to the write callback.
 */
#include "production/shared/documentsave.h"

#include "masterdata/stores/stockposting.h"

namespace DocumentSave {

void Store(TDocumentSaveOutcome &out, TLineBuffer &buffer, const StockPosting::DocumentKind &kind,
           const QString &number, bool isNew, const std::function<QString()> &next,
           const std::function<void(StockPosting::Posting &post, const QString &djh)> &write)
{
    StockPosting::Posting post(kind);
    const QString djh = post.claimNumber(number, !isNew, next, &out.takenNo);
    out.renumbered = !out.takenNo.isEmpty();
    // Asked before the removal and kept, because the outcome needs it afterwards to tell Replaced
    // from Stored.
    const bool stored = post.isStored(djh);
    if (stored)
        post.remove(djh, StockPosting::TakeBack::Exact);
    write(post, djh);
    post.commit();
    buffer.dropBlankLines();
    out.kind = stored ? TSaveResult::Replaced : TSaveResult::Stored;
    out.djh = djh;
}

} // namespace DocumentSave
