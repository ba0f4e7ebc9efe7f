// The kinds of document the reliability suite drives through the program's own stores.
//
// One row per kind: how to prepare a database for it, one random save, re-save or delete,
// and the checks of its own beyond the shared consistency check. The kill loop, the two
// workstations and the figures all walk this table; a new kind of document adds a row.
#pragma once
#include "sales/salesout.h"

#include <QHash>
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

class TConnection;

namespace Reliability {

// What one operation did, as the worker writes it to its journal.
struct OpResult {
    OpResult() = default;
    OpResult(QString op, QString number, QString marker, QString kind = QString())
        : op(std::move(op)), number(std::move(number)), marker(std::move(marker)), kind(std::move(kind)) {}
    QString op;          // "new", "resave", "delete", "refused" or "none" (nothing to act on)
    QString number;      // the document, register code or top-up it acted on
    QString marker;      // new: the text it stored to tell its document from others ("" for
                         // none); a change or delete in the mixed run: the marker of the
                         // document it loaded
    QString kind;        // the kind of document (the mixed run draws one per operation)
    QString stamp;       // a change in the mixed run: the text it wrote into the document
    // A change or delete of a loaded document: the stored row it loaded (table, the column
    // that holds the number, and a digest of the whole row). A refusal is one the program
    // may give only when that row is gone or changed by the time it refuses.
    QString table, column, version;
};

// Fills out's table, column and version from the row of the number as stored now (version
// empty when there is none), and returns the row's fields by column name.
QHash<QString, QString> remember(OpResult &out, const QString &table, const QString &column, const QString &number);
// A digest of the row of the number as stored now; empty when there is none.
QString versionOf(const QString &table, const QString &column, const QString &number);
// True when the text of a refusal is the program's own message (Chinese, no engine error
// such as a deadlock, a lock timeout, a serialization failure or a unique key).
bool programMessage(const QString &text);

// Journal lines written before an operation: the residue a list delete may leave on a
// stock total, by ledger key and code.
using ResidueNote = std::function<void(const QString &key, const QString &code, double residue)>;

struct DocumentKind {
    QString name;
    // Once on a fresh database, before any worker runs (registers, cards).
    std::function<void()> prepare;
    // One random operation over the shared module dbhouse. tag tells two workstations'
    // documents apart (written into a remark). sharedOnly: re-save and delete act only
    // on the kind's shared documents (two workstations on the same document).
    // out is filled as the operation goes, so that a failure still tells what it was.
    std::function<void(QRandomGenerator &rng, const QString &tag, bool sharedOnly, const ResidueNote &note, OpResult &out)> step;
    // Findings of the kind's own rules (empty when none is broken).
    std::function<QStringList(TConnection &conn)> check;
    // Documents stored with the marker (for "no lost document"): how many rows hold it.
    std::function<int(TConnection &conn, const QString &marker)> countMarker;
};

const QList<DocumentKind> &kinds();
// The mixed run of several workstations: every kind of document in one loop (sales with
// purchases, receipts and payments with income and expense, production orders, brick
// receipts, issues), each operation a new document, a change of one of the latest
// documents of its kind or a delete of one, so that numbers are drawn again and documents
// are changed that another workstation deletes. The kind's checks are those of every kind.
const DocumentKind &mixedKind();
// The kinds of the mixed run: their header table and the columns of the number, the marker
// of a new document and the stamp of a change (empty: the kind is not changed).
struct MixedKind {
    QString name, table, number, marker, stamp;
};
const QList<MixedKind> &mixedKinds();
// One operation of the mixed run on a kind: a new document, or a change or delete of one of
// its latest documents (a new one when there is none; "none" when the kind has no such
// operation or the document was gone when loaded). A store that refuses a change of a
// document changed or deleted meanwhile by throwing with its message is journaled
// "refused" by the worker; one that reports it through its outcome must have the step set
// out.op to "refused" (then it counts as declined, and must have written nothing too).
// A change loads the document as its window does (the stores' load functions, or the list's
// row for the single-row documents, whose every column `remember` returns, the row identity
// iid among them) and saves it as the window saves a loaded document.
enum class MixedOp { New, Change, Delete };
void mixedOperation(const MixedKind &kind, MixedOp what, QRandomGenerator &rng, const QString &tag, OpResult &out);
// A test's data rows: one column "kind", one row per kind.
void addKindRows();
const DocumentKind *kind(const QString &name);

// Fills the production order buffer with lines (code, quantity, price) the way the
// window's grid posts them.
struct BufferLine {
    QString code;
    double quantity = 0, price = 0;
};
void fillProductionBuffer(const QString &djh, const QList<BufferLine> &lines);
// The same for the brick receipt buffer (price: the piece rate).
void fillBrickBuffer(const QString &djh, const QList<BufferLine> &lines);
// The same for the sales-out buffer (s_yhpckmxb through qckbdyhp).
void fillSalesBuffer(const QList<BufferLine> &lines);
// A sales-out document of today for customer K0001 with a transport driver (freight 30),
// a crane driver (fee 20, the register's 吊车甲), the amount received and the remark.
SalesOut::Header salesHeader(const QString &djh, const QString &received = QStringLiteral("50"),
                             const QString &remark = QString());
// The drivers salesHeader names, in the register (once).
void registerSaleDrivers();
// A stored sale: the drivers registered, lines P1 2 × 10 and P2 1.5 × 4, salesHeader(djh).
void storeSale(const QString &djh);

} // namespace Reliability
