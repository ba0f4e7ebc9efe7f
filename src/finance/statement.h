// Statements (对账) of customers, suppliers and drivers: one party, or every party of a kind.
//
// A statement sets a party's debit documents of a period against the money movements
// recorded with it, calendar month by calendar month, starting from the balance before
// the period. One builder serves the three kinds; the kind's description (PartyKind,
// finance/partykinds.h) decides the register, the debit table and its columns, the kind
// of movement and the texts.
//
// A run reads the business database and writes only the working tables of the local
// database (finance/workingtables.h): it empties both and fills them anew in one
// transaction, so that a failed run leaves the previous statement as it was. The checks
// and the conversion of the period come before anything is changed.
//
// The window passes the day of the run and the operator's name (in the program
// QDate::currentDate() and dbhouse->CurrentOperatorName), shows an InputError's message
// in a plain box (for InputError::Code it also moves the focus to the code field) and the
// ConvertError of a period text that is not a date in the error box, then opens its grids
// through WorkingTables.
//
// What a statement holds, per party, in writing order:
//   the opening row (debits A and movements B before the period, balance O = A - B);
//   for each month with documents before the final document month: its document rows,
//     the payment rows of the movements in its month window and its month subtotal row;
//   the document rows of the final document month (the month of the party's last
//     document: greatest date, then writing order);
//   the late payment rows: movements of months without documents before the final one;
//   the payment rows of the final document month's window;
//   the payment rows of the movements after it, up to the period end;
//   the month subtotal row of the final document month (0 and 0 without documents);
//   the total row: T, the debits of the period (the month subtotals), P, every placed
//     movement, and the balance O + T - P.
// A month window is the calendar month clipped to the period. Periods and month windows
// hold whole days: a document dated on the last day with a time of day belongs to it.
// Amounts are rounded to 2 decimals (halves to even) where the rows show sums; document
// amounts stay as stored.
#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <stdexcept>

struct PartyKind;

namespace Statement {

// What a run takes besides its inputs.
struct RunContext {
    QDate today;             // the day of the run: sort keys and the summary's dzrq
    QString operatorName;    // zdr of the summary rows
    // Moves a progress bar (position of maximum); may be empty.
    std::function<void(int position, int maximum)> progress;
};

// A check that stopped a run before anything was changed.
class InputError : public std::runtime_error {
public:
    enum Field { Code, Start, End };
    InputError(Field field, const QString &message);
    Field field() const { return m_field; }
    QString message() const { return m_message; }

private:
    Field m_field;
    QString m_message;
};

inline const QString EmptyStartMessage = QStringLiteral("账期开始日期不能为空！");
inline const QString EmptyEndMessage = QStringLiteral("账期截止日期不能为空！");

// The fields of the single statement page, as typed.
struct PartyInput {
    QString code;    // party code (Edit1); required
    QString name;    // party name (Edit4), written as it stands
    QString start;   // period start (Edit2), yyyy-mm-dd; required
    QString end;     // period end (Edit3), yyyy-mm-dd; required
};

// The figures of one party's statement, as its total and summary rows hold them.
struct Figures {
    QString code;
    QString name;
    QString category;        // drivers: the register row's lx ("" when none)
    double debitsBefore = 0;     // A, rounded to 2 decimals
    double movementsBefore = 0;  // B, rounded to 2 decimals
    double opening = 0;          // O = A - B: owed before the period (negative: a credit)
    double debits = 0;           // T
    double movements = 0;        // P
    double closing = 0;          // O + T - P: owed at the period end (negative: a credit)
    int documents = 0;
    int payments = 0;            // payment and late payment rows
};

// The statement of one party for one period; replaces whatever the working tables held.
// Throws InputError (empty code, start or end), ConvertError "'<text>' is not a valid date
// and time" (a period text that is not a date) or DbError; the working tables are unchanged then.
Figures BuildPartyStatement(const PartyKind &kind, const PartyInput &input, const RunContext &context);

// The statements of every party of the kind's register, in the order of the list
// (customers by code, then name; suppliers and drivers by code), one summary row each.
// A code that stands on several register rows is taken once, with the name (and a
// driver's category) of its first row. Every row carries the party code in khbh; khbhxs
// shows it on the document and payment rows. Throws InputError (empty start or end),
// ConvertError or DbError; the working tables are unchanged then.
QList<Figures> BuildBatchStatements(const PartyKind &kind, const QString &start, const QString &end,
                                    const RunContext &context);

} // namespace Statement
