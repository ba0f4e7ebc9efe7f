// The standard callers of the register pick-lists: the caller's statement, the message when
// nothing is found, and the chosen row. Document windows use these or, for a statement of
// their own, fill the member's query and call PickList::choose (masterdata/picklists/picklist.h).
//
//     if (auto row = PickList::pickCustomer(this, Edit21->text())) {
//         Edit22->setText(row->value("khmc"));
//         Edit21->setText(row->value("khbh"));
//     } else {
//         Edit21->setFocus();   // nothing found (the message was shown) or not chosen
//     }
#pragma once
#include "masterdata/picklists/picklist.h"

#include <optional>

class QWidget;
class TDataSet;

namespace PickList {

// ---- Caller statements over the members' queries (the text is matched with "%" around it).
// Customers (qdckh): the name, or (byCode) the name or the code, contains the text; by name.
void fillCustomers(TDataSet *q, const QString &text, bool byCode = true);
// Raw materials (qdcsp): code or name contains the text; withStock adds rksl-cksl as kcsl2.
void fillMaterials(TDataSet *q, const QString &text, bool withStock = false);
// Drivers of one category (qty): the name contains the text and lx equals the kind.
void fillDriversOfKind(TDataSet *q, const QString &text, const QString &kind);
// Suppliers (qty): the name contains the text (codeBegins: or the code begins with it).
void fillSuppliers(TDataSet *q, const QString &text, bool codeBegins = false);
// Drivers of every category (qty), as fillSuppliers for the rows that are not suppliers.
void fillPaymentDrivers(TDataSet *q, const QString &text, bool codeBegins = false);
// Summary texts (qzy): the summary contains the text.
void fillSummaries(TDataSet *q, const QString &text);

// ---- Standard callers: fill, show the message when nothing is found ("没有查询到您需要的记录！",
// for raw materials "没有您需要查询的记录！"), show the pick-list, return the chosen row.
std::optional<PickedRow> pickCustomer(QWidget *owner, const QString &text, bool byCode = true);
// The product pick-list searches on its own; showStock shows the column 库存数量.
std::optional<PickedRow> pickProduct(QWidget *owner, bool showStock);
// The product pick of a document line: the chosen product's yhpmc, yhpgg, yhpbh and dw,
// the fields the line takes over; nothing when none was chosen.
std::optional<QList<QPair<QString, QVariant>>> pickProductLine(QWidget *owner, bool showStock);
std::optional<PickedRow> pickMaterial(QWidget *owner, const QString &text, bool withStock = false);
// Sets PickListKind to the kind first (the member's own search uses it). keepOpen leaves
// qty open after the choice.
std::optional<PickedRow> pickDriverOfKind(QWidget *owner, const QString &text, const QString &kind,
                                          bool keepOpen = false);
std::optional<PickedRow> pickSupplier(QWidget *owner, const QString &text, bool codeBegins = false);
std::optional<PickedRow> pickPaymentDriver(QWidget *owner, const QString &text, bool codeBegins = false);
// Rule of one row: none gives nothing silently; exactly one is returned without showing
// the pick-list (qzy stays open); several show it and the chosen summary is returned.
std::optional<QString> pickSummary(QWidget *owner, const QString &text);

} // namespace PickList
