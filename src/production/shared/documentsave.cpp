#include "production/shared/documentsave.h"

#include "data/dbware.h"
#include "masterdata/stores/stockposting.h"

#include <utility>

namespace DocumentSave {

void Store(TDocumentSaveOutcome &out, TLineBuffer &buffer, const StockPosting::DocumentKind &kind,
           const QString &number, bool isNew, const std::function<QString()> &next,
           const std::function<void(StockPosting::Posting &post, const QString &djh)> &write)
{
    // A try that the engine ended over a conflict with another workstation left nothing
    // behind; the whole posting runs again.
    const auto [djh, stored] = retryOnContention(dbhouse->adoacccon, [&] {
        StockPosting::Posting post(kind);
        const QString claimed = post.claimNumber(number, !isNew, next, &out.takenNo);
        const bool replaces = post.isStored(claimed);
        if (replaces)
            post.remove(claimed, StockPosting::TakeBack::Exact);
        write(post, claimed);
        post.commit();
        return std::make_pair(claimed, replaces);
    });
    out.renumbered = !out.takenNo.isEmpty();
    buffer.dropBlankLines();
    out.kind = stored ? TSaveResult::Replaced : TSaveResult::Stored;
    out.djh = djh;
}

} // namespace DocumentSave
