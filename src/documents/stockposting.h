// Stock-posting store: what every stock-moving document does to the running stock totals.
//
// A document (production order, raw-material purchase or issue, brick receipt, sales-out
// document) stores its lines in a table keyed by its number `djh`, and each line moves one
// total (rksl, cksl or kpsl) of the stock row its code names. Saving or deleting such a
// document is one StockPosting::Posting: a transaction on the business database in which
// the document's tables and the stock table are held against other writers (SQLite: the
// write transaction begins immediately; PostgreSQL: the tables are locked first, in the
// one order the data layer keeps, see TTransaction), so that a number cannot be taken and a
// stock row cannot appear between a check and a write. The tables a posting holds are its
// kind's document tables, its stock table and the further tables the kind names.
//
//     StockPosting::Posting post(StockPosting::materialPurchases());
//     const QString djh = post.claimNumber(p.djh, holdsLoaded, [] { return NextMaterialPurchaseNo(); },
//                                          &taken, p.iid);   // a loaded one: still the one loaded
//     if (!post.missingStockRows({p.yclbh}).isEmpty()) return refused;   // nothing written yet
//     if (post.isStored(djh)) {
//         post.takeBack(djh, StockPosting::TakeBack::Exact);   // the stored quantities, exactly
//         post.deleteDocument(djh);                             // every table of the document
//     }
//     post.insertLine({p.yclbh, p.yclmc, p.yclgg, p.dw, p.sl, lineValues}, StockPosting::MissingRow::Refuse);
//     post.insert("s_sjgzb", freightValues);                    // further rows, same transaction
//     post.commit();                                            // nothing stays without it
//
// Totals change only by adding a signed quantity ("update … set rksl=rksl+ :t0 where …").
// Taking a document back reads its stored lines and adds minus each quantity to the stock
// row the stored line names, so that a change of code moves the quantity from the old row
// to the new one. A save takes back exactly what was added; a delete from a list takes back
// the quantities rounded to two decimals (TakeBack::Cents), as the lists have always done.
// A stored line whose stock row no longer exists is taken back without a stock change.
//
// Nothing here shows a box; errors are thrown (DbError) and roll everything back.
#pragma once
#include "masterdata/stores/savepatterns.h"
#include "platform/dataset.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace StockPosting {

// A stock-total table: the row of a code and the columns a new row starts with.
struct StockTable {
    QString table;           // s_yclkcb
    QString code;            // yclbh
    QString name;            // yclmc
    QString gg;            // yclgg
    QString unit;            // dw
    QStringList totals;      // quantity columns, zero in a new row: rksl, cksl, kcsl
};
const StockTable &productStock();    // s_yhpkcb: yhpbh, yhpmc, yhpgg, dw; rksl cksl kcsl
const StockTable &materialStock();   // s_yclkcb: yclbh, yclmc, yclgg, dw; rksl cksl kcsl
const StockTable &brickStock();      // s_ypkcb: spbh, spmc, xhgg, dw; rksl kpsl cksl kcsl

// A kind of document: where its lines are, which total they move, what else it owns.
struct DocumentKind {
    QString lineTable;               // s_yclrkb (a single-row document is its own line)
    QString lineCode;                // yclbh: the line's column naming the stock row
    QString lineQuantity;            // sl
    // Null for a document that moves no stock (an income or expense entry): its posting
    // claims, replaces and deletes the document's rows only (no take-back, no stock rows).
    const StockTable *stock = nullptr;
    QString total;                   // rksl: the total the lines add to
    // Every table that holds rows of a document by its number, deleted together with
    // the lines (header, freight rows); the line table is always among them.
    QStringList documentTables;
    // The table whose row tells that a number is stored (the header); empty: the line table.
    QString header = {};
    QString number = QStringLiteral("djh");
    // Further tables the document's save or delete writes without owning rows of them by
    // its number (the money movements of a sale and of a purchase), held as well.
    QStringList alsoLocked = {};
    // The document as the operator's messages name it: "销售单".
    QString noun = {};
    // The table whose row tells that a number is stored: the header, or the line table.
    const QString &identityTable() const { return header.isEmpty() ? lineTable : header; }
};
// The documents of the program that move stock.
const DocumentKind &productionOrders();    // s_yhprkmxb (+ s_yhprkhzb) -> s_yhpkcb.rksl
const DocumentKind &materialPurchases();   // s_yclrkb (+ s_sjgzb; dd_hkb held) -> s_yclkcb.rksl
const DocumentKind &materialIssues();      // s_yclckb -> s_yclkcb.cksl
const DocumentKind &brickReceipts();       // s_yprkmxb (+ s_yprkhzb) -> s_ypkcb.rksl
const DocumentKind &salesOut();            // s_yhpckmxb (+ s_yhpckhzb, s_sjgzb; dd_hkb held) -> s_yhpkcb.cksl

// How stored quantities are taken back.
enum class TakeBack {
    Exact,    // a re-save: minus the stored quantity, unrounded
    Cents,    // a delete from a list: minus the quantity rounded to two decimals (RoundToDigits)
};

// What a line does when its code has no stock row.
enum class MissingRow {
    Create,   // a new stock row with the line's code, name, size and unit and zero totals
    Refuse,   // the caller checked with missingStockRows(); here it is an error (DbError)
};

// One line to insert: the stock row it names and the row of the line table.
struct Line {
    QString code, name, gg, unit;   // the stock row (name, size, unit for a new row)
    double quantity = 0;              // added to the document's total
    SavePattern::Values values;       // the columns of the line row
};

// A stored line as taken back.
struct StoredLine {
    QString code;
    double quantity = 0;   // as stored
    double takenBack = 0;  // what came off the total (rounded by the rule)
};

// One save or delete of a document of the kind, in one transaction on the business
// database. The destructor rolls back unless commit() ran.
class Posting {
public:
    explicit Posting(const DocumentKind &kind);
    ~Posting();
    Posting(const Posting &) = delete;
    Posting &operator=(const Posting &) = delete;

    const DocumentKind &kind() const { return m_kind; }

    // Rows of the header (or line) table carrying the number.
    int storedCount(const QString &djh) const;
    bool isStored(const QString &djh) const { return storedCount(djh) > 0; }

    // The number to store a document under. A window that holds a loaded document keeps
    // its number (the save replaces the stored one) while the row stored under it is the
    // one it loaded (loadedIid, see common/loadeddocument.h; 0: not checked); otherwise
    // StaleDocumentError, before anything is written. A new document whose number another
    // save has taken meanwhile gets fresh numbers from `next` until one is free; *taken
    // then receives the number that was taken (empty otherwise).
    QString claimNumber(const QString &djh, bool holdsLoaded, const std::function<QString()> &next,
                        QString *taken = nullptr, qint64 loadedIid = 0) const;
    // The identity of the row that tells the number is stored (header or line); 0: none.
    // What a window holds after its save, read before the commit.
    qint64 storedIdentity(const QString &djh) const;

    // The codes among these that have no stock row (each once, in the given order).
    QStringList missingStockRows(const QStringList &codes) const;
    bool hasStockRow(const QString &code) const;

    // Takes the stored lines of the number back off their stock rows; returns them (none
    // for a kind without stock).
    QList<StoredLine> takeBack(const QString &djh, TakeBack rule);
    // Deletes the rows of the number from every table of the document.
    void deleteDocument(const QString &djh);
    // takeBack and deleteDocument together.
    QList<StoredLine> remove(const QString &djh, TakeBack rule);
    // The delete of a list row that showed the document as `listedIid` (0: not checked):
    // false when nothing is stored under the number; StaleDocumentError, nothing deleted,
    // when another row holds it (see LoadedDocument::verifyDelete).
    bool removeListed(const QString &djh, qint64 listedIid, TakeBack rule);

    // Inserts the line row, makes sure of its stock row and adds its quantity.
    void insertLine(const Line &line, MissingRow missing);
    // The same for a line row whose columns name its stock row as the stock table does
    // (the kind's code and quantity columns, and the stock table's name, size and unit).
    void insertLine(const SavePattern::Values &values, MissingRow missing);
    // Creates the stock row of the line's code when there is none.
    void ensureStockRow(const Line &line);
    // Adds a signed quantity to the document's total of a code's stock rows.
    void add(const QString &code, double quantity);

    // Further statements of the same document in the same transaction.
    void insert(const QString &table, const SavePattern::Values &values);
    int removeRows(const QString &table, const SavePattern::Key &key);

    void commit();

private:
    const DocumentKind &m_kind;
    std::unique_ptr<TTransaction> m_tx;
};

} // namespace StockPosting
