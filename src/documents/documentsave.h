// Saving a document of a line buffer (a production order, a brick receipt, a sale) as one stock posting.
//
// The store converts the header and reads the buffer's filled lines first (nothing is
// written when a field does not convert, nor, but for a sale, when no line is filled),
// then hands the writing of its lines and header to Store, which runs what the documents
// share in one transaction:
// the number is claimed (a new document whose number another save took meanwhile is stored
// under a fresh one; a loaded one is replaced only while the header stored under its number
// is the one loaded, see common/loadeddocument.h), a stored document of the number is taken
// back exactly and deleted, the document is written, and once committed the buffer's blank
// lines are dropped (a failure there is told in afterCommitError: the document is stored).
//
// A one-row document (a raw-material purchase or issue, an income or expense entry) is
// its own line and has no buffer: StoreRow runs the same skeleton for it, with a check
// that may refuse the save inside the transaction before anything is written.
#pragma once
#include "common/linebuffer.h"
#include "documents/description.h"

#include <QString>
#include <functional>

namespace StockPosting {
struct DocumentKind;
class Posting;
} // namespace StockPosting

// How the save of a buffered document ended.
struct TDocumentSaveOutcome : TSaveResult {
    QString takenNo;        // when renumbered: the number another save had taken
    bool renumbered = false;
    TLineTotals totals;     // the totals of the stored lines
};

namespace DocumentSave {

// write inserts the document's lines and header under the number it is given. loadedIid:
// the header row the window loaded (0: not checked). Throws DbError (StaleDocumentError:
// the loaded document was deleted or changed meanwhile) with everything rolled back; the
// buffer is then untouched.
void Store(TDocumentSaveOutcome &out, TLineBuffer &buffer, const StockPosting::DocumentKind &kind,
           const QString &number, bool isNew, qint64 loadedIid, const std::function<QString()> &next,
           const std::function<void(StockPosting::Posting &post, const QString &djh)> &write);

// Store for a document without a line buffer. `admit`, when given, runs once the number is
// claimed and before anything is written: false ends the save with nothing written
// (out.kind Refused; no number, identity or taken number set).
void StoreRow(TDocumentSaveOutcome &out, const StockPosting::DocumentKind &kind, const QString &number, bool isNew,
              qint64 loadedIid, const std::function<QString()> &next,
              const std::function<void(StockPosting::Posting &post, const QString &djh)> &write,
              const std::function<bool(const StockPosting::Posting &post)> &admit = {});

// The save of a document whose stored lines are the buffer's filled lines, described by
// `columns`, and whose header is one row of headerTable: nothing is written (kind NoLines)
// when no line is filled; else out.totals are the buffer's, `totalValues` gives what the
// header stores of them (converted before the first statement), and Store writes each line
// (its columns, the number, the header's drq and lineMore) and the header (its values,
// the number and those of totalValues). Throws as Store.
void StoreLines(TDocumentSaveOutcome &out, const TLineBufferSetup &setup, const StockPosting::DocumentKind &kind,
                const QList<LineColumn> &columns, const SavePattern::Values &lineMore, const QString &headerTable,
                const SavePattern::Values &header, const std::function<SavePattern::Values(const TLineTotals &)> &totalValues,
                const QString &number, bool isNew, qint64 loadedIid, const std::function<QString()> &next);

// What the window goes on with after the save: the outcome, with the notice takenMessage
// (%1 the number another save had taken, %2 the one the document got) when it was
// renumbered. The window shows the stored number as it holds the stored document.
TSaveResult Result(const TDocumentSaveOutcome &out, const QString &takenMessage);

// Deletes the stored document of a list row (its number and the row's identity, see
// StockPosting::Posting::removeListed), its quantities rounded to cents coming off the
// stock totals, in one transaction run again over a conflict; false when none is stored.
bool Delete(const StockPosting::DocumentKind &kind, const QString &djh, qint64 listedIid);

} // namespace DocumentSave
