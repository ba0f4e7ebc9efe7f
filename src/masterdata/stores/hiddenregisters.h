// Reads and writes of the registers behind the main window's hidden entries: brick
// products, employees, vehicles, positions and piece rates, fuel stations and fuel-card
// top-ups. The windows call these; nothing here shows a box. Every save or delete that
// writes more than one statement runs in one transaction on the business database.
#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

#include "masterdata/stores/savepatterns.h"

class TDataSet;

namespace HiddenRegisters {

// Reads a number typed in a box; throws ConvertError naming the field when it is not a
// finite number ("inf" and "nan" are refused).
double numberFromText(const QString &text, const QString &field);

// Inserted, Updated (a stored row was replaced) or Refused (a duplicate).
using Result = SavePattern::Result;

// ---- Brick products (s_spmcb with the stock rows s_ypkcb)
struct BrickProduct {
    QString spbh, spmc, xhgg, dw, bzsm;
};
// Refuses a stored code; otherwise the row (with the name's pinyin initials) and its
// stock row with zero totals, together (a stock row of the code already there keeps its
// totals and takes the names). A drawn code that another row took meanwhile is replaced
// by the next free one (see SavePattern::Rules::drawn).
Result addBrickProduct(const BrickProduct &p, DrawnCode *drawn = nullptr);
// Name, model, unit and remark of the product with the code, and the copies
// in its stock row; pyzjh keeps the old initials.
void updateBrickProduct(const BrickProduct &p);
// The stock rows of the code and the row with the iid.
void deleteBrickProduct(int iid, const QString &spbh);
void openBrickProducts(TDataSet *q, const QString &name);   // name contains the text
void openAllBrickProductsByName(TDataSet *q);
QStringList brickProductUnits();

// ---- Employees (jf_ygb)
// The texts of the employee dialogs, as typed.
struct EmployeeInput {
    QString ygbh, ygxm, pyzjh, lxr, lxdh, rzdrq, zw, jbgz, bzsm;
};
// Required boxes of the add dialog: the message of the first empty one, or "".
QString missingEmployeeField(const EmployeeInput &in);
// Add dialog: an empty wage is 0; the wage and date are converted before anything is
// written (ConvertError; a date that is not one gets DateFormatMessage()), then the stored rows of the code are replaced by the new row.
// A drawn code that another employee took meanwhile is replaced by the next free one instead.
void addEmployee(const EmployeeInput &in, DrawnCode *drawn = nullptr);
// Modify dialog: every field converted first (an empty wage or date is a ConvertError),
// then the row with the iid is updated, its code included.
void updateEmployee(int iid, const EmployeeInput &in);
void deleteEmployee(int iid);
// Name or initials begin with the text; a phone text must match exactly.
void openEmployees(TDataSet *q, const QString &name, const QString &phone);
QStringList employeePositions();

// ---- Vehicles (w_clxxb), replace by plate
// An empty tare weight is 0. Replaced when the plate was stored.
Result saveVehicle(const QString &cphm, const QString &pz, const QString &bzsm);
void deleteVehicle(int iid);
void openVehicles(TDataSet *q, const QString &plate);
QStringList vehicleKinds();

// ---- Positions and piece rates (s_gwdjb)
// Refuses a stored name; an empty rate is 0.
Result addPosition(const QString &gwmc, const QString &dj);
// Updates the row with the iid; an empty rate is a ConvertError.
void updatePosition(int iid, const QString &gwmc, const QString &dj);
void deletePosition(int iid);
void openPositions(TDataSet *q, const QString &name);

// ---- Fuel stations (w_jyzmcb), replace by name
Result saveStation(const QString &jyzmc, const QString &lxdh);
void deleteStation(int iid);
void openStations(TDataSet *q, const QString &text);   // name or initials contain the text
QStringList stationNames();

// ---- Fuel-card top-ups (w_kczb) and card balances (w_kxxb)
struct TopUpInput {
    QString drq, kh, klb, czje, jyzmc, bzsm;
};
enum class TopUp { Done, NoCardNumber, NoCardRow };
// Converts date and amount (ConvertError), refuses a card number without a card row,
// then inserts the top-up and raises the card's balance, together.
TopUp saveTopUp(const TopUpInput &in);
// Takes the top-up's amount off its card's balance and deletes it, together; a top-up no
// longer stored (deleted from another workstation) changes nothing.
void deleteTopUp(int iid, const QString &kh, double czje);
// Card numbers beginning with the text; a date text bounds the top-up dates (ConvertError
// when it is not a date).
void openTopUps(TDataSet *q, const QString &kh, const QString &from, const QString &to);

} // namespace HiddenRegisters
