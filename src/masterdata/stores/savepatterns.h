// Save patterns of the register dialogs: refuse a duplicate, replace by key, update or insert by key.
//
// A register row is found by its key (code, plate or name), given as conditions on
// columns of one table. Every pattern that writes more than one statement runs in one
// transaction on the business database; a question to the operator is asked before the
// transaction begins, so that no write lock is held while a box is open.
//
//     SavePattern::Key key{{"khbh", code}};
//     SavePattern::Rules rules;
//     rules.editingIid = iidOfTheRowTheDialogWasFilledFrom;      // 0 for a new row
//     rules.confirmOverwrite = [] { return Msg::ask("..."); };    // asked for another row
//     switch (SavePattern::updateOrInsertByKey("s_khmcb", key, updateValues, insertValues, rules)) ...
#pragma once
#include "common/codes.h"
#include "platform/query.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>

class TConnection;

namespace SavePattern {

// One condition of a key: the column equals the value, or (notEqual) differs from it;
// "differs" treats a NULL column as the empty text.
struct Cond {
    QString column;
    QVariant value;
    bool notEqual = false;
};
using Key = QList<Cond>;
using Values = Query::Params;

// The stock row written beside a register row: the rows holding the key get the names,
// or, when there is none, a row with the key, the names and the zero totals is inserted.
struct StockRow {
    QString table;
    Key key;
    Values names;
    Values zeroTotals;
};

enum class Result {
    Inserted,    // no row held the key: a new row was written
    Updated,     // a row held the key: it was updated in place or replaced
    Refused,     // refuse a duplicate: a row holds the key (also one that another workstation
                 // wrote while this save ran), nothing was written
    OtherKind,   // the key belongs to a row of the other kind, nothing was written
    Cancelled,   // the operator declined to overwrite another row, nothing was written
};

struct Rules {
    // Row identity of the row the dialog was filled from; 0 for a new row. A key held
    // only by other rows is an overwrite of another row and needs confirmOverwrite.
    int editingIid = 0;
    // Asked before another row than the edited one is overwritten; false cancels the
    // save. Without a function the overwrite goes ahead unasked.
    std::function<bool()> confirmOverwrite;
    // Rows of another kind that share the key space: when any holds the key, the save
    // is refused (Result::OtherKind). Empty: no such rows.
    Key otherKind;
    // A new row whose code the dialog drew (not typed): a row of any kind holding that
    // code is neither asked about nor replaced; the new row is inserted under the next
    // free code of the series (Result::Inserted), and drawn->code and drawn->taken tell
    // which. Null or not drawn: the key is saved as given.
    DrawnCode *drawn = nullptr;
};

// Primitives over the business database (shared queries qcx, qins, qup of dbhouse).
// Table and column names come from the program, never from input; values are bound.
// A text longer than its column takes (data/columnlengths.h) is refused with
// ColumnLengths::TextTooLongError: by the saves below before their first statement, by
// insert() and update() before theirs (a transaction around them then stores nothing).
int count(const QString &table, const Key &key);
QList<int> holders(const QString &table, const Key &key);   // iids of the rows holding the key
void insert(const QString &table, const Values &values);
int remove(const QString &table, const Key &key);
int update(const QString &table, const Values &values, const Key &key);

// The value to store a new row under: `value` while no row of the table holds it in the
// column, otherwise the next values of the series `next` until one is free; *taken then
// receives `value` (it is cleared otherwise). Runs in the save's transaction, which holds
// the table against other writers, so the value stays free until the commit. The numbers
// of new documents and the drawn codes of new register rows are claimed so.
QString claimFree(const QString &table, const QString &column, const QString &value,
                  const std::function<QString()> &next, QString *taken = nullptr);

// Refuse a duplicate: when a row holds the key nothing is written (Refused); otherwise
// the row and its stock rows are written together (Inserted). A drawn code (see
// Rules::drawn) is never refused: a code another row holds is replaced by a free one in
// the row, its key and its stock rows' keys.
Result refuseDuplicate(const QString &table, const Key &key, const Values &values,
                       const QList<StockRow> &stockRows = {}, DrawnCode *drawn = nullptr);
// The stock row of a register row, as StockRow describes it.
void writeStockRow(const QString &table, const Key &key, const Values &names, const Values &zeroTotals);
// The keys of the registers are unique in the database. When another workstation stores the
// same key between this save's check and its write, refuseDuplicate answers Refused; the
// other patterns run again once from their check (asking again where they ask).
//
// Replace by key: the rows holding the key are deleted and the new row inserted
// (Updated when there were any, Inserted otherwise). The replaced row gets a new iid.
Result replaceByKey(const QString &table, const Key &key, const Values &values, const Rules &rules);
// Update or insert by key: a row holding the key is updated in place (its iid stays),
// otherwise a new row is inserted with insertValues.
Result updateOrInsertByKey(const QString &table, const Key &key, const Values &updateValues,
                           const Values &insertValues, const Rules &rules);
// Replace without asking: delete the rows holding the key, insert the new row. A drawn
// code that another row holds is replaced by a free one instead (nothing is deleted).
void replaceWithoutAsking(const QString &table, const Key &key, const Values &values, DrawnCode *drawn = nullptr);

// Runs work in one transaction on the business database that holds the tables it writes
// (TTransaction); the whole of it runs again when the engine ends it over a conflict with
// another workstation (retryOnContention).
void inTransaction(const QStringList &tables, const std::function<void()> &work);

} // namespace SavePattern
