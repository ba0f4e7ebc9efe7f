/*
 * Connects the issue dialog's widgets to the MaterialIssue functions. The constructor hands the
 * base class a setup holding the field description, the save and the print row, then creates the
 * widgets under the names that description uses. The pickers fill the receiver and material
 * fields, and required() lists what must be filled. Numbers come from the same NextMaterialIssueNo
 * that the save uses to replace a taken one.
 */
#include "production/materials/xzyclck.h"

#include "common/codes.h"
#include "data/dbware.h"
#include "masterdata/picklists/hiddenpicklists.h"
#include "masterdata/picklists/picklists.h"

#include <QLineEdit>
#include <QPushButton>

TFormxzyclck *Formxzyclck = nullptr;

namespace {
TMaterialSetup<MaterialIssue::Fields, MaterialIssue::Issue> setup()
{
    TMaterialSetup<MaterialIssue::Fields, MaterialIssue::Issue> s{
        MaterialDialogSetup(QStringLiteral("Formxzyclck"), QStringLiteral("原材料领用出库"),
                            QStringLiteral("report\\sttz_yclck.rmf"),
                            QStringLiteral("领用单号%1已被其他领用单使用，本单已改用新单号%2保存！")),
        &MaterialIssue::fields, &MaterialIssue::save, &MaterialIssue::printRow};
    // The purchase dialog's setup does not touch this flag.
    s.dialog.printBeforeListRefresh = true;
    return s;
}
} // namespace

TFormxzyclck::TFormxzyclck(QWidget *owner) : TWindowVariable(setup(), owner)
{
    Edit1 = addField(0, 0, QStringLiteral("Edit1"), QStringLiteral("日期"), 110);
    Edit2 = addField(0, 2, QStringLiteral("Edit2"), QStringLiteral("领用单号"), 160);
    setDateAndNumber(Edit1, Edit2);
    Edit3 = addField(1, 0, QStringLiteral("Edit3"), QStringLiteral("领用人"), 200);
    Edit6 = addField(2, 0, QStringLiteral("Edit6"), QStringLiteral("原材料名称"), 200);
    Edit8 = addField(2, 2, QStringLiteral("Edit8"), QStringLiteral("原材料编号"), 160);
    // Code, size and unit are not typed here: pickMaterial() fills them together with the name.
    markReadOnly(Edit8);
    Edit7 = addField(3, 0, QStringLiteral("Edit7"), QStringLiteral("原材料规格"), 200);
    markReadOnly(Edit7);
    Edit9 = addField(3, 2, QStringLiteral("Edit9"), QStringLiteral("单位"), 160);
    markReadOnly(Edit9);
    Edit17 = addNumberField(4, 0, QStringLiteral("Edit17"), QStringLiteral("使用数量"), 200);
    Edit16 = addField(5, 0, QStringLiteral("Edit16"), QStringLiteral("备注说明"), 0, 3);

    BitBtn6 = addDateButton(Edit1, QStringLiteral("BitBtn6"), Edit3);
    BitBtn7 = addFieldButton(Edit3, QStringLiteral("BitBtn7"), [this] { pickReceiver(); });
    BitBtn8 = addFieldButton(Edit6, QStringLiteral("BitBtn8"), [this] { pickMaterial(); });
    addStandardButtons();
    setMinimumWidth(640);
}

QString TFormxzyclck::nextNumber() { return NextMaterialIssueNo(); }

void TFormxzyclck::pickReceiver()
{
    // When the pick returns no row, the receiver typed so far stays.
    if (auto row = PickList::pickEmployee(this, Edit3->text()))
        Edit3->setText(row->value(QStringLiteral("ygxm")));
}

void TFormxzyclck::pickMaterial()
{
    // The fields go in the order name, size, code, unit, so keep it when changing the list.
    PickMaterialInto(this, {Edit6, Edit7, Edit8, Edit9}, true, Edit17);
}

// The material is checked by its code, because a typed name alone leaves Edit8 empty. The entry
// also names Edit6, since the code field is read-only.
QList<TRequiredField> TFormxzyclck::required(bool) const
{
    return {{Edit1, QStringLiteral("日期不能为空！"), Edit1},
            {Edit3, QStringLiteral("领用人不能为空！"), Edit3},
            {Edit8, QStringLiteral("原材料编号或名称不能为空！"), Edit6}};
}
