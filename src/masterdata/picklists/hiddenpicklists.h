// The standard callers of the hidden windows' pick-lists: the caller's statement over the
// member's query, the message when nothing is found, and the chosen row.
//
//     if (auto row = PickList::pickCard(this, Edit1->text())) Edit1->setText(row->value("kh"));
#pragma once
#include "masterdata/picklists/picklist.h"

#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace PickList {

// The declaration most members of the hidden windows share: 查询 BitBtn1, 选择 BitBtn2,
// 取消 BitBtn3, the mouse wheel moving one row; searchAsTyped searches on every change
// of the search box.
TPickListDef memberSetup(const QString &caption, TDataSet *q, const QString &label, const QList<TListColumn> &columns,
                         bool focusGrid, std::function<void(TDataSet *, const QString &)> search);
// Wires up what every hidden pick-list shares: searching as typed, a sizeable window.
void finishMember(TPickList *pick, bool searchAsTyped, bool sizeable);
// Opens the query with the statement; every named parameter gets the text with "%" around it.
void fillContaining(TDataSet *q, const QString &sql, const QStringList &params, const QString &text);

// Brick product stock rows (qdcsp) whose name or model contains the text, with
// rksl-cksl as kcslz, ordered by code and name (byName: by name and model);
// the column 余砖数量 is hidden.
std::optional<PickedRow> pickBrickProduct(QWidget *owner, const QString &text, bool byName = false);
// Employees (qty) whose name contains the text, by code and name.
std::optional<PickedRow> pickEmployee(QWidget *owner, const QString &text);
// Positions and piece rates (qdcsp) whose name contains the text.
std::optional<PickedRow> pickPosition(QWidget *owner, const QString &text);
// Outside vehicles (qty, PickListFlag set false) whose plate or fleet contains the text.
std::optional<PickedRow> pickOutsideVehicle(QWidget *owner, const QString &text);
// Transport bills (qty) whose plate or number contains the text.
std::optional<PickedRow> pickTransportBill(QWidget *owner, const QString &text);
// Repair shops (qty) whose name or initials contain the text.
std::optional<PickedRow> pickRepairShop(QWidget *owner, const QString &text);
// Fuel stations (qty) whose name contains the text.
std::optional<PickedRow> pickStation(QWidget *owner, const QString &text);
// Fuel cards (qdckh) whose number contains the text.
std::optional<PickedRow> pickCard(QWidget *owner, const QString &text);

} // namespace PickList
