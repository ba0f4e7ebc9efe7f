// Next identifiers of new register rows (codes) and of new documents (numbers).
#pragma once
#include <QDate>
#include <QString>
#include <functional>
#include <stdexcept>

// A series that has no free identifier left (K9999, a day's sequence at 9999 or 99999).
class CodeExhaustedError : public std::runtime_error {
public:
    explicit CodeExhaustedError(const QString &msg) : std::runtime_error(msg.toStdString()) {}
};

// The next identifier of a series: `stem` followed by a sequence of `digits` digits,
// one above the greatest stored value of `column` in `table` that is exactly the stem
// plus that many characters; the stem and "0001" (digits zeros and a one) when none is
// stored. Runs on the business database through dbhouse->qlsh, which it closes before
// and after. Throws ConvertError when the stored sequence is not a decimal number,
// CodeExhaustedError when it is already the greatest that fits, DbError on a failed query.
QString NextSeriesValue(const QString &table, const QString &column, const QString &stem, int digits);

// A code that a register dialog drew from its series for a new row, as opposed to one the
// operator typed. Another workstation may store a row under the same code before this one
// is saved: the save then stores the new row under the next free code of the series
// instead of touching the other row, and tells where it went.
struct DrawnCode {
    QString column;                   // the code's column in the register table (khbh)
    std::function<QString()> next;    // the series; empty: the code was typed, not drawn
    // Filled by the save: the code the row was stored under, and the drawn one when
    // another row held it.
    QString code, taken;

    bool drawn() const { return bool(next); }
};

// Master-data codes: one letter and four digits (K0001).
QString NextMasterCode(const QString &table, const QString &column, const QString &letter);
// Stem of a document number: prefix, the day as yymmdd and the operator id.
QString DocumentStem(const QString &prefix, const QDate &day, const QString &operatorId);
// Document number of the logged-in operator (dbhouse->CurrentOperatorId) for a day.
QString NextDocumentNo(const QString &table, const QString &column, const QString &prefix,
                       int digits, const QDate &day);

QString NextCustomerCode();       // K, s_khmcb.khbh
QString NextProductCodeL();       // L, s_yhpmcb.yhbh
QString NextMaterialCode();       // L, s_yclmcb.clbh
QString NextSupplierCode();       // G, w_gysmcb.gysbh
QString NextDriverCode();         // S, w_gysmcb.gysbh (crane drivers)
QString NextBrickProductCode();   // C, s_spmcb.spbh
QString NextEmployeeCode();       // Y, jf_ygb.ygbh

// Document numbers of today (the day may be given for tests).
QString NextProductionOrderNo(const QDate &day = QDate::currentDate());   // RK, s_yhprkhzb
QString NextWarehousingNo(const QDate &day = QDate::currentDate());       // RK, s_yprkhzb
QString NextMaterialPurchaseNo(const QDate &day = QDate::currentDate());  // YR, s_yclrkb
QString NextMaterialIssueNo(const QDate &day = QDate::currentDate());     // YC, s_yclckb
QString NextSalesOutNo(const QDate &day = QDate::currentDate());          // CK, s_yhpckhzb
QString NextBrickInvoiceNo(const QDate &day = QDate::currentDate());      // CK, s_ypckb
QString NextShippingNo(const QDate &day = QDate::currentDate());          // FH, s_ypckbz
QString NextIncomeExpenseNo(const QDate &day = QDate::currentDate());     // ZC, s_rczcb
QString NextMoneyMovementNo(const QDate &day = QDate::currentDate());     // CW, dd_hkb.zddh, five digits
