// The kinds of document the reliability suite drives through the program's own stores.
//
// One row per kind: how to prepare a database for it, one random save, re-save or delete,
// and the checks of its own beyond the shared consistency check. The kill loop, the two
// workstations and the figures all walk this table; a new kind of document adds a row.
#pragma once
#include <QHash>
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <functional>

class TConnection;

namespace Reliability {

// What one operation did, as the worker writes it to its journal.
struct OpResult {
    QString op;          // "new", "resave", "delete", "refused" or "none" (nothing to act on)
    QString number;      // the document, register code or top-up it acted on
    QString marker;      // the text it stored to tell its document from others ("" for none)
};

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

} // namespace Reliability
