// The statement working tables of the local database: x_cwmxb (statement rows) and
// x_cwhzb (one summary row per party and run), their row kinds, marks and sort keys.
//
// A statement run fills them (finance/statement.h); the statement windows and the
// statement print read them through the functions below. They belong to the workstation:
// nothing of a statement is stored in the business database.
//
// Row kinds of x_cwmxb and how each is told:
//   opening row        strdrq "上期余额(欠款)"      balance before the period (je, yfkje, qkje, ye)
//   document row       djh not empty              one debit document of the period
//   payment row        spmc = the payment label   one movement placed in a month, or after the final document month
//   late payment row   spmc = the late label      one movement of a month without documents, before the final one
//   month subtotal     strdrq "小计"               debits and movements of one month window
//   total row          strdrq "总计"               debits, movements and the balance of the period
// Only the opening and total rows carry a balance: qkje what is owed, ye a credit (as a
// positive amount); a negative balance is never left in qkje. Empty texts are '', never null.
//
// Two orders read the rows: statement order (pxdrq, then iid), which the single statement
// grid shows, and writing order (iid), which the batch detail grid and the print lines use.
// pxdrq is a date: the document or movement date, a month window's last day or the period
// end, or an offset from the day of the run ("today"):
//   opening row today - 3650, late payment rows today + 3000, payments after the final
//   document month today + 3635, total row today + 3640.
// x_cwhzb's dzrq is the day of the run.
#pragma once
#include <QString>

class TDataSet;
struct PartyKind;

namespace WorkingTables {

inline const QString OpeningMark = QStringLiteral("上期余额(欠款)");
inline const QString SubtotalMark = QStringLiteral("小计");
inline const QString TotalMark = QStringLiteral("总计");

// Sort keys (pxdrq) of the rows that do not sort on a date of their own: days from today.
constexpr int OpeningSortDays = -3650;
constexpr int LateSortDays = 3000;
constexpr int AfterFinalSortDays = 3635;
constexpr int TotalSortDays = 3640;

enum class RowKind { Opening, Document, Payment, LatePayment, Subtotal, Total, Other };

// The kind of a statement row from its strdrq, djh and spmc.
RowKind rowKindOf(const PartyKind &kind, const QString &strdrq, const QString &djh, const QString &spmc);

// Empties both tables (the statement windows do this when they open and on their delete
// button); inside a transaction of the local database it joins that transaction.
void Clear();

// The single statement in statement order: "select * from x_cwmxb order by pxdrq, iid ".
void OpenStatement(TDataSet *q);

// The filter buttons over the batch summary rows.
enum class SummaryFilter {
    All,       // rbb1 "所有": every party of the run
    Owing,     // rbb2 "欠款记录": bqjyje > 0, the parties that still owe at the period end
    Settled,   // rbb3 "结清款记录": bqjyje <= 0, settled or in credit (the credit is in ye)
};
// Opens q on the summary rows the filter selects, in the order of the party list (iid).
void OpenSummaries(TDataSet *q, SummaryFilter filter);
// Opens q on the rows of one party in writing order (the batch detail grid):
// "select * from x_cwmxb where khbh= :khbh  order by iid ".
void OpenPartyRows(TDataSet *q, const QString &code);

} // namespace WorkingTables
