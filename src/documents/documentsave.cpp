/*
 * Saves and deletes documents as stock postings, each in one transaction that is repeated after a
 * conflict with another workstation. StoreLines prepares the lines, totals and header and hands
 * Store a function that writes them; Store passes it on to StoreRow, which claims the number,
 * takes back a document already stored under it and then calls the function. Result turns the
 * outcome into what the window receives.
 */
#include "documents/documentsave.h"

#include "data/dbware.h"
#include "documents/stockposting.h"

#include <utility>

namespace DocumentSave {

void Store(TDocumentSaveOutcome &out, TLineBuffer &buffer, const StockPosting::DocumentKind &kind,
           const QString &number, bool isNew, qint64 loadedIid, const std::function<QString()> &next,
           const std::function<void(StockPosting::Posting &post, const QString &djh)> &write)
{
    // No admit is passed, so StoreRow either commits or throws, and the blank lines are dropped
    // only once the document is stored.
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
        // Each try opens its own Posting and returns its results in the tuple, so out.djh, out.iid
        // and out.kind are set only after the tries are over. write may run more than once and has
        // to produce the same rows each time.
        StockPosting::Posting post(kind);
        const QString claimed = post.claimNumber(number, !isNew, next, &out.takenNo, loadedIid);
        if (admit && !admit(post))
            return std::make_tuple(false, QString(), false, qint64(0));   // rolled back: nothing written
        // Asked before the removal, which would change the answer; it later decides between
        // Replaced and Stored.
        const bool replaces = post.isStored(claimed);
        if (replaces)
            post.remove(claimed, StockPosting::TakeBack::Exact);
        write(post, claimed);
        // Read before the commit, while the header just written is still protected by this
        // transaction.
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

void StoreLines(TDocumentSaveOutcome &out, const TLineBufferSetup &setup, const StockPosting::DocumentKind &kind,
                const QList<LineColumn> &columns, const SavePattern::Values &lineMore, const QString &headerTable,
                const SavePattern::Values &header, const std::function<SavePattern::Values(const TLineTotals &)> &totalValues,
                const QString &number, bool isNew, qint64 loadedIid, const std::function<QString()> &next)
{
    // The buffer keeps its lines until the document is stored.
    TLineBuffer buffer(setup);
    const QList<TBufferLine> lines = buffer.filledLines();
    if (lines.isEmpty())
        return;
    out.totals = buffer.totals();
    const SavePattern::Values totals = totalValues(out.totals);
    const QVariant drq = Describe::valueOf(header, QStringLiteral("drq"));
    Store(out, buffer, kind, number, isNew, loadedIid, next, [&](StockPosting::Posting &post, const QString &djh) {
        // Later values win: djh and drq replace line columns of the same name, and lineMore
        // replaces either.
        for (const TBufferLine &l : lines)
            post.insertLine(Describe::with(Describe::with(Describe::lineValues(columns, l), {{"djh", djh}, {"drq", drq}}),
                                           lineMore),
                            StockPosting::MissingRow::Create);
        // The claimed number overrides the header's own: if 12 was typed and 13 claimed, the row
        // is stored with djh 13.
        post.insert(headerTable, Describe::with(Describe::with(header, {{"djh", djh}}), totals));
    });
}

TSaveResult Result(const TDocumentSaveOutcome &out, const QString &takenMessage)
{
    TSaveResult r = out;
    if (out.renumbered)
        r.notice = takenMessage.arg(out.takenNo, out.djh);
    return r;
}

bool Delete(const StockPosting::DocumentKind &kind, const QString &djh, qint64 listedIid)
{
    return retryOnContention(dbhouse->adoacccon, [&] {
        StockPosting::Posting post(kind);
        const bool removed = post.removeListed(djh, listedIid, StockPosting::TakeBack::Cents);
        // Also runs when no document was found; removed then carries false to the caller.
        post.commit();
        return removed;
    });
}

} // namespace DocumentSave
