// Business rows of the money side for tests, written the way the program's saves write
// them: registers, sales-out documents with their lines, purchases with their freight row,
// freight rows of a sale, receipts and payments.
#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

class TConnection;

namespace FinanceRows {

// A date ("2024-03-05") or a date with a time of day ("2024-03-05 15:30:00").
QVariant when(const QString &text);

void customer(TConnection &c, const QString &khbh, const QString &khmc);
// A supplier (lx "供货商"), a driver (lx its category) or a row without a kind (lx null QString()).
void gys(TConnection &c, const QString &gysbh, const QString &gysmc, const QString &lx);

// A sales-out header whose receivable (ysje) is the amount, with one line per product name
// (names may repeat; an empty list stores a document without lines).
void sale(TConnection &c, const QString &djh, const QString &drq, const QString &khbh, double ysje,
          const QStringList &products = {}, const QString &bzsm = QStringLiteral(""));
// A raw-material purchase and the freight row its save writes.
void purchase(TConnection &c, const QString &djh, const QString &drq, const QString &gysbh, double sl, double dj,
              const QString &yclmc = QStringLiteral("水泥"), const QString &yclgg = QStringLiteral("P.O42.5"),
              const QString &dw = QStringLiteral("吨"), const QString &bzsm = QStringLiteral(""));
// A freight row of a sale (transport "运输司机" or crane "吊车司机").
void freight(TConnection &c, const QString &djh, const QString &drq, const QString &cphm, double ysje,
             const QString &lx = QStringLiteral("运输司机"), const QString &yclmc = QStringLiteral("砖;"),
             const QString &bzsm = QStringLiteral(""));
// A money movement as the entry dialogs write it: bz "应收款" (a receipt) or "应付款"
// (a payment; sjlx "" for a supplier, the category for a driver).
void movement(TConnection &c, const QString &zddh, const QString &djrq, const QString &khbh, const QString &bz,
              double hkje, const QString &zy = QStringLiteral("货款"), const QString &sjlx = QString());

} // namespace FinanceRows
