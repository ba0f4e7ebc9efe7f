/*
 * Connects the purchase dialog's widgets to the MaterialPurchase functions through the setup given
 * to the base class. The widget names created in the constructor have to match those in
 * MaterialPurchase::fields(), hidden ones included. Picking a supplier or a material fills the
 * read-only codes, which are what required() checks. Quantity and the two unit prices feed the
 * purchase amount and the freight amount.
 */
#include "production/materials/xzyclrk.h"

#include "common/codes.h"
#include "data/dbware.h"
#include "masterdata/picklists/picklists.h"

#include <QLineEdit>
#include <QPushButton>

TFormxzyclrk *Formxzyclrk = nullptr;

namespace {
TMaterialSetup<MaterialPurchase::Fields, MaterialPurchase::Purchase> setup()
{
    return {MaterialDialogSetup(QStringLiteral("Formxzyclrk"), QStringLiteral("编辑原材料进货"),
                                QStringLiteral("report\\sttz_yclrk.rmf"),
                                QStringLiteral("入库单号%1已被其他进货单使用，本单已改用新单号%2保存！")),
            &MaterialPurchase::fields, &MaterialPurchase::save, &MaterialPurchase::printRow};
}
} // namespace

TFormxzyclrk::TFormxzyclrk(QWidget *owner) : TWindowVariable(setup(), owner)
{
    Edit1 = addField(0, 0, QStringLiteral("Edit1"), QStringLiteral("日期"), 110);
    Edit2 = addField(0, 2, QStringLiteral("Edit2"), QStringLiteral("入库单号"), 160);
    setDateAndNumber(Edit1, Edit2);
    Edit4 = addField(1, 0, QStringLiteral("Edit4"), QStringLiteral("供货商名称"), 200);
    Edit5 = addField(1, 2, QStringLiteral("Edit5"), QStringLiteral("供货商编号"), 160);
    markReadOnly(Edit5);
    Edit6 = addField(2, 0, QStringLiteral("Edit6"), QStringLiteral("原材料名称"), 200);
    Edit8 = addField(2, 2, QStringLiteral("Edit8"), QStringLiteral("原材料编号"), 160);
    markReadOnly(Edit8);
    // Unlike in the issue dialog, the size stays open for typing.
    Edit7 = addField(3, 0, QStringLiteral("Edit7"), QStringLiteral("原材料规格"), 200);
    Edit9 = addField(3, 2, QStringLiteral("Edit9"), QStringLiteral("单位"), 160);
    markReadOnly(Edit9);
    Edit10 = addNumberField(4, 0, QStringLiteral("Edit10"), QStringLiteral("采购单价"), 200);
    Edit17 = addNumberField(4, 2, QStringLiteral("Edit17"), QStringLiteral("数量"), 160);
    // Quantity and price are passed as pointers, so Edit17 and Edit10 must be created before this
    // line.
    Edit11 = addComputedField(5, 0, QStringLiteral("Edit11"), QStringLiteral("采购金额"), Edit17, Edit10, 200);
    Edit16 = addField(6, 0, QStringLiteral("Edit16"), QStringLiteral("备注说明"), 0, 3);
    // Buyer and freight: saved with the purchase, never shown.
    Edit3 = addHiddenField(QStringLiteral("Edit3"));
    Edit12 = addHiddenField(QStringLiteral("Edit12"));
    Edit13 = addHiddenField(QStringLiteral("Edit13"));
    Edit14 = addHiddenNumberField(QStringLiteral("Edit14"));
    // The freight amount depends on the visible quantity and the hidden freight price, so Edit14
    // has to exist first.
    Edit15 = addHiddenComputedField(QStringLiteral("Edit15"), Edit17, Edit14);

    BitBtn6 = addDateButton(Edit1, QStringLiteral("BitBtn6"), Edit4);
    BitBtn7 = addFieldButton(Edit4, QStringLiteral("BitBtn7"), [this] { pickSupplier(); });
    BitBtn8 = addFieldButton(Edit6, QStringLiteral("BitBtn8"), [this] { pickMaterial(); });
    addStandardButtons();
    setMinimumWidth(640);
}

QString TFormxzyclrk::nextNumber() { return NextMaterialPurchaseNo(); }

void TFormxzyclrk::pickSupplier()
{
    // The kind travels through the shared dbhouse and not through the call, so it is set before
    // the pick; this method does not reset it afterwards.
    dbhouse->PickListKind = QStringLiteral("供货商");
    if (auto row = PickList::pickSupplier(this, Edit4->text())) {
        // Code and name are taken from the same row, so they agree after a pick; without a row
        // both stay as they were.
        Edit5->setText(row->value(QStringLiteral("gysbh")));
        Edit4->setText(row->value(QStringLiteral("gysmc")));
    }
}

void TFormxzyclrk::pickMaterial()
{
    PickMaterialInto(this, {Edit6, Edit7, Edit8, Edit9}, false, Edit10);
}

// The same three fields are checked for saving and printing; forPrint changes only the wording of
// the material message. Price, quantity, buyer and freight are not in this list.
QList<TRequiredField> TFormxzyclrk::required(bool forPrint) const
{
    return {{Edit1, QStringLiteral("日期不能为空！"), Edit1},
            {Edit5, QStringLiteral("供货商不能为空！"), Edit4},
            {Edit8, forPrint ? QStringLiteral("原材料编号或姓名不能为空！") : QStringLiteral("原材料编号或名称不能为空！"), Edit6}};
}
