// Consistency check of a business database: documents and their lines, unique numbers and
// stock codes, header totals, the SQLite file itself, and stock totals against documents.
//
// What is checked is kept in tables, one row per document kind, stock table and ledger, so
// that a new kind of document adds its rows here and every check covers it:
//
//     documents(): header and line tables of a kind (lines required? header total?)
//     stockTables(): running totals whose code has exactly one row
//     ledgers(): which document lines move which stock total, with which sign
//
// The checks read only; they never repair. Each finding is one line of plain text.
#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TConnection;

namespace Consistency {

// Header and line tables of one kind of document, both keyed by the number djh.
struct DocumentTables {
    QString title;                  // the kind, as a finding names it
    QString headerTable, lineTable;
    bool linesRequired = true;      // a header without lines is a finding
    QString headerTotal;            // column of the header that holds the sum of ...
    QString lineTotal;              // ... this column of its lines; empty: no total
};
const QList<DocumentTables> &documents();

// A table whose rows each hold a number of their own (money movements, daily income and
// expense entries): no number is held by two rows.
struct NumberedTable {
    QString title;
    QString table, number;
};
const QList<NumberedTable> &numberedTables();

// A table of running totals: one row per code.
struct StockTable {
    QString title;
    QString table, code;
};
const QList<StockTable> &stockTables();

// Document lines that move a running total: every stored line adds sign × quantity to the
// total of the row with its code.
struct Ledger {
    QString stockTable, stockCode, total;
    QString lineTable, lineCode, lineQuantity;
    int sign = 1;
    QString key() const { return stockTable + QLatin1Char('.') + total; }
};
const QList<Ledger> &ledgers();

// Every structural check: lines without their header, headers without lines, numbers held
// by two headers or by two rows of a numbered table, stock codes with two rows, header
// totals that differ from their lines, the freight rows and the receipt of every sale as
// its save writes them (at most one receipt, with the amount received), the one freight
// row of every purchase, freight rows whose sale or purchase is gone, and on SQLite
// "pragma integrity_check". Empty when the database is consistent. A statement that fails
// is itself a finding.
QStringList check(TConnection &conn);

// The running totals and the signed sums of the documents, per ledger key and code.
struct StockState {
    QHash<QString, QHash<QString, double>> totals;
    QHash<QString, QHash<QString, double>> documents;
};
StockState readStock(TConnection &conn);

// Every total must equal its value before plus what the documents stored since added.
// allowance(ledger key, code) is the residue allowed for that total (the two-decimal
// rounding a list delete leaves by design); a tiny floating-point residue is always allowed.
QStringList compareStock(const StockState &before, const StockState &now,
                         const std::function<double(const QString &key, const QString &code)> &allowance = {});

// What the residue of one list delete of a line of this quantity can be: the quantity less
// its two-decimal rounding.
double deleteResidue(double quantity);

} // namespace Consistency
