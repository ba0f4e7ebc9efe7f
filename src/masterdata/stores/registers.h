// Reads and writes of the registers: products, raw materials, customers, suppliers, drivers,
// fee names and lookup lists. The register windows call these; nothing here shows a box.
#pragma once
#include "masterdata/stores/savepatterns.h"

#include <QString>
#include <QStringList>

class TDataSet;

namespace Registers {

using SavePattern::Result;
using SavePattern::Rules;

// ---- Products and raw materials: a register row and its stock row.
struct StockedRegister {
    QString table, code, name, model;                  // s_yhpmcb: yhbh, yhmc, yhgg
    QString stockTable, stockCode, stockName, stockModel;   // s_yhpkcb: yhpbh, yhpmc, yhpgg
};
const StockedRegister &products();    // s_yhpmcb / s_yhpkcb
const StockedRegister &materials();   // s_yclmcb / s_yclkcb

struct StockedRow {
    QString code, name, model, unit, remark;
};

// Refuses a stored code (Refused); otherwise inserts the row and its stock row with
// zero totals in one transaction. A stock row of the code that a document created before
// the product was registered keeps its totals and takes the names. A drawn code that
// another row took meanwhile is replaced by the next free one (see SavePattern::Rules::drawn).
Result addStocked(const StockedRegister &reg, const StockedRow &row, DrawnCode *drawn = nullptr);
// Writes name, model, unit and remark of the row with the code, and name,
// model and unit of its stock row, in one transaction.
void updateStocked(const StockedRegister &reg, const StockedRow &row);
// Deletes the stock rows of the code and the row with the iid, in one transaction.
void deleteStocked(const StockedRegister &reg, int iid, const QString &code);
// The list: name or model contains the text; ordered by code and name.
void openStockedList(const StockedRegister &reg, TDataSet *q, const QString &text);
// Every row ordered by code (the list after an add).
void openAllStocked(const StockedRegister &reg, TDataSet *q);
// Distinct units stored in the register, ascending.
QStringList stockedUnits(const StockedRegister &reg);

// ---- Customers (s_khmcb), update or insert by code.
struct CustomerRow {
    QString khbh, khmc, lxr, lxdh, khdz, bzsm;
};
Result saveCustomer(const CustomerRow &row, const Rules &rules);
// Name contains the text; with a telephone text also the telephone contains it.
void openCustomerList(TDataSet *q, const QString &name, const QString &phone);

// ---- Suppliers and drivers (w_gysmcb), replace by key within their own kind.
inline const QString KindSupplier = QStringLiteral("供货商");
inline const QString KindTransportDriver = QStringLiteral("运输司机");
inline const QString KindCraneDriver = QStringLiteral("吊车司机");

struct PartyRow {
    QString gysbh, gysmc, lxr, lxdh, addr, bzsm, lx;
};
// A supplier: pinyin initials of the name are written to pyzjh. A code held by a
// driver is refused (OtherKind).
Result saveSupplier(const PartyRow &row, const Rules &rules);
// A driver of the row's kind: pyzjh and lxr are written empty. A plate held by a
// supplier is refused (OtherKind).
Result saveDriver(const PartyRow &row, const Rules &rules);
void deleteParty(int iid);
// Suppliers whose name or pinyin initials contain the text, ordered by name.
void openSupplierList(TDataSet *q, const QString &text);
// Drivers (every kind but suppliers) whose name or plate contains the text; a
// category other than "所有" keeps that kind only.
void openDriverList(TDataSet *q, const QString &text, const QString &category);

// ---- Fee names (w_sfxmb), replace without asking.
void saveFeeName(const QString &name);
void deleteFeeName(int iid);
void openFeeNames(TDataSet *q, const QString &text);

// ---- Lookup lists (s_fzbz): an entry nr of the list bz.
void addLookupEntry(const QString &bz, const QString &nr);
void updateLookupEntry(int iid, const QString &bz, const QString &nr);
void deleteLookupEntry(int iid);
void openLookupLists(TDataSet *q);
// The entries of one list, ordered by entry (the sales window's payment methods).
QStringList lookupEntries(const QString &bz);

// Reopens a query with the statement and parameters it holds.
void reopen(TDataSet *q);
// Moves to the first row whose field begins with the text, without regard to case;
// false (cursor unmoved) when none does or the text is empty.
bool locatePrefix(TDataSet *q, const QString &field, const QString &text);

} // namespace Registers
