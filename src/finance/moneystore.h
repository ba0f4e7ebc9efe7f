// Money movements store: receipts from customers and payments to suppliers and drivers in dd_hkb, the remembered summary texts.
//
// Three kinds share the table: receipts ("应收款", no category), supplier payments
// ("应付款" with the empty category) and driver payments ("应付款" with a category).
// Stored movements are never changed here: a wrong one is deleted and entered again.
// A movement's fields are described once (movementFields()): the entry dialogs' copying,
// the stored row and the voucher of a movement entered are made from that.
#pragma once
#include "documents/description.h"

#include <QString>
#include <QList>
#include <QStringList>
#include <QPair>
#include <QVariant>
#include <functional>

struct PartyKind;

class TDataSet;

namespace Money {

// The three kinds of movement, one per party kind: receipts from customers, payments to
// suppliers, payments to drivers.
enum class Kind { Receipt, SupplierPayment, DriverPayment };

// The party kind whose movements a kind is: its movement kind bz, the category rule that
// tells its rows apart and the register columns of its parties.
const PartyKind &partyOf(Kind kind);

// A movement as the entry dialogs hold it: texts, converted by record().
struct Movement {
    QString zddh;   // the number drawn at the dialog's last reset
    QString sgdh, zy, hkje, djrq, khmc, khbh, sjlx;
};

// The fields of a movement: column, caption, conversion and the entry dialog's widget
// (the category Edit5 only where the dialog has it).
const DocumentFields<Movement> &movementFields();

// The message for an amount text that is not a number; empty when it is one.
QString amountRefusal(const QString &text);

// Opens the journal of a kind on `list` (by number) and returns the total of the same
// rows; the dates are converted before either query is touched.
double openJournal(TDataSet *list, TDataSet *sum, Kind kind, const QString &name, const QString &from,
                   const QString &to);

struct Recorded {
    QString zddh;      // the number the movement was stored under
    QString takenNo;   // not empty: the dialog's number was taken meanwhile
};
// Converts every field, then in one transaction that holds the movements against other
// writers inserts the movement; a number already stored (another workstation drew the
// same one) is replaced by a fresh one from `next`. Learns the summary text afterwards.
Recorded record(Kind kind, const Movement &m, const QString &operatorName,
                const std::function<QString()> &next);

// The entries of the lookup list "结账方式" of s_fzb, by entry: the entry dialogs' settlement
// methods.
QStringList settlementMethods();

// Deletes one movement by its row identity.
void remove(int iid);

// Remembers a summary text once; a failure is ignored.
void learnSummary(const QString &text);

// The voucher buffer dd_hkbdy of the local database: emptied, then one row.
struct Voucher {
    QString zddh, sgdh, zy, khmc, khbh, bz, skfs;
    double hkje = 0;
    QVariant djrq;
    QString amountText;   // written in capitals
};
// The buffer row of a voucher: its columns and values, the amount in capitals and the
// company from the settings.
QList<QPair<QString, QVariant>> voucherRow(const Voucher &v, const QString &operatorName);
// The voucher of a movement as entered (the amount as typed, without the party's code),
// paid by the settlement method. Throws ConvertError when the day is none.
Voucher voucherOf(Kind kind, const Movement &m, const QString &settlement);
void fillVoucher(const Voucher &v, const QString &operatorName);

} // namespace Money
