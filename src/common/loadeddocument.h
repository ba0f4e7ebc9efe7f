// A document loaded for change: the check that its save replaces only the document it loaded.
//
// A window that loads a stored document for change (修改) keeps the identity (iid) of the
// row that tells the document is stored: its header row, or the row itself of a one-row
// document. Every save deletes that row and inserts it anew, so another identity under the
// number means that the document was saved again, or deleted and its number drawn again
// by another document, since it was loaded; no row means it was deleted. The save checks
// this inside its transaction, with the document's tables held against other writers,
// before it writes anything:
//
//     TTransaction tx(...);   // the tables locked
//     LoadedDocument::verify("s_rczcb", "djh", e.djh, e.iid, "收支记录");   // throws StaleDocumentError
//     … delete and insert …
//
// An identity of 0 stands for a caller that did not load the document and replaces what
// is stored under the number (tools and tests that re-save a document by its number);
// NothingStored for a load that found no document under the number (deleted after the
// list was queried): its save stores the document only while the number is still free.
#pragma once
#include "platform/dataset.h"

#include <QString>

// A save of a loaded document that finds it deleted or changed since it was loaded:
// nothing was written; the text is the operator's message.
class StaleDocumentError : public DbError {
public:
    using DbError::DbError;
};

namespace LoadedDocument {

constexpr qint64 NothingStored = -1;

// The identity of the row of `table` whose `numberColumn` holds the number (the latest
// stored when several do); 0 when none does.
qint64 storedIdentity(const QString &table, const QString &numberColumn, const QString &number);

// Throws StaleDocumentError (noun names the document: "销售单") unless the row loaded as
// `loadedIid` is still stored under the number (NothingStored: unless the number is still
// free); 0: nothing is checked.
void verify(const QString &table, const QString &numberColumn, const QString &number, qint64 loadedIid,
            const QString &noun);

// A delete from a list row that showed the document as `listedIid` (0: not checked): true
// while that row is still the one stored under the number; false when the number holds no
// document any more (deleted elsewhere: there is nothing to delete); StaleDocumentError
// when another row holds it (the document was saved again, or deleted and its number
// drawn again by another document): that document is not deleted.
bool verifyDelete(const QString &table, const QString &numberColumn, const QString &number, qint64 listedIid,
                  const QString &noun);

// "该销售单已不存在，可能已被其他用户删除！…"
QString goneMessage(const QString &noun);
// "该销售单已在其他工作站被修改…"
QString changedMessage(const QString &noun);
// A step after a committed save failed: the document is stored under the number, the
// window holds it (a second save changes it), and the step's error.
QString afterCommitMessage(const QString &number, const QString &error);

} // namespace LoadedDocument
