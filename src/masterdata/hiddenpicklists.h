// The standard callers of the hidden windows' pick-lists: the caller's statement over the
// member's query, the message when nothing is found, and the chosen row.
//
//     if (auto row = PickList::pickCard(this, Edit1->text())) Edit1->setText(row->value("kh"));
#pragma once
#include "masterdata/picklist.h"

#include <optional>

class QWidget;

namespace PickList {

// Brick product stock rows (qdcsp) whose name or specification contains the text, with
// rksl-cksl as kcslz, ordered by code and name (byName: by name and specification);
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
