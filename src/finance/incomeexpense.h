// Daily other income and expense (s_rczcb): the journal's query and total, saving an entry,
// deleting one, and the lists its entry dialog offers.
//
// Plain functions over the database module; the journal window and its entry dialog call
// them and show what they return. The entry's fields are described once (entryFields():
// column, caption, conversion, the dialog's widget), and the dialog's copying, the load of
// a journal row and the stored row are made from that. A save converts every field before
// the first statement and runs as one document save without stock (DocumentSave::StoreRow):
// replacing a stored entry (delete, then insert) is all or nothing. Saves of entries are
// serialised on the business database (SQLite: the write transaction begins immediately;
// PostgreSQL: the table is locked first), so that two workstations of one operator cannot
// both store a number.
#pragma once
#include "documents/description.h"

#include <QString>
#include <QStringList>

class TDataSet;

namespace IncomeExpense {

inline const QString All = QStringLiteral("所有");

struct Filter {
    QString feeName = All;   // "所有": every row; otherwise fee names beginning with it
    QString from, to;        // date texts; empty: no bound; the last day counts whole
    QString kind = All;      // "所有", "收入" or "支出"
};

// Opens the matching rows on `rows`, ordered by number, and returns the sum of their
// amounts, income and expense added together. Throws ConvertError (before `rows` is
// touched) when a date text is not a date.
double openList(TDataSet *rows, const Filter &f);

// The fee names (w_sfxmb) and the employees (jf_ygb) in name order.
QStringList feeNames();
QStringList employees();

// An entry as the dialog holds it: texts as typed.
struct Entry {
    QString djh, drq, fymc, lx, zy, je, jbr, bzsm;
    qint64 iid = 0;   // the stored row loaded for change (entryOfRow); 0: not loaded
};
// The entry's fields: column, caption, conversion and the dialog's widget.
const DocumentFields<Entry> &entryFields();
// The current row of an open list as the dialog shows it: the date as yyyy-MM-dd, the
// amount in general number format, and the row's identity.
Entry entryOfRow(TDataSet *rows);

struct SaveOutcome {
    enum Kind {
        Stored,     // stored as a new entry
        Replaced,   // the stored entry of the number was replaced
    } kind = Stored;
    QString djh;            // the number the entry was stored under
    qint64 iid = 0;         // the identity of the stored row
    QString takenNo;        // when renumbered: the number another entry holds
    bool renumbered = false;
};

// Saves an entry. `loaded`: the dialog holds the stored entry of e.djh (a modification),
// which is replaced while it is the one loaded (e.iid): one deleted or saved again
// elsewhere since is refused with StaleDocumentError and nothing is written; a new entry whose number is stored meanwhile is stored under a fresh
// number and never replaces the other entry. The date and the amount (empty reads 0) are
// converted first; ConvertError before anything is written, DbError with everything
// rolled back.
SaveOutcome save(const Entry &e, bool loaded, const QString &operatorName);

// Deletes the entry of a row identity.
// Deletes the entry of that row; false when no such row is stored (deleted or saved again
// on another workstation since the journal showed it).
bool remove(int iid);

} // namespace IncomeExpense
