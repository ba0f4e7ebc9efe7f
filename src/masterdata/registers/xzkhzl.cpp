/*
 * Collects one customer's details and stores them under the customer code. Resetting empties the
 * boxes and proposes a fresh code. Saving refuses an empty name or code, then passes the values to
 * the register store together with a question about overwriting an existing customer. The outcome
 * and the customer list query go to the shared finishing step.
 */
#include "xzkhzl.h"

#include "common/codes.h"
#include "data/dbware.h"
#include "masterdata/registers/keyedsave.h"
#include "platform/dataset.h"
#include "widgets/modalresult.h"
#include "widgets/msgbox.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

TFormxzkhzl::TFormxzkhzl(QWidget *parent) : TRegisterDialog(parent)
{
    setCaption(QStringLiteral("新加客户资料"));
    Edit2 = addEdit("Edit2", QStringLiteral("客户编号"));
    Edit1 = addEdit("Edit1", QStringLiteral("客户名称"));
    Edit4 = addEdit("Edit4", QStringLiteral("联系电话"));
    Edit3 = addEdit("Edit3", QStringLiteral("联系人"));
    Edit5 = addEdit("Edit5", QStringLiteral("客户地址"));
    Memo1 = addMemo("Memo1", QStringLiteral("备注说明"));
    spbit2 = addButton("spbit2", QStringLiteral("重填"), [this] { ini->click(); });
    spSkinButton4 = addButton("spSkinButton4", QStringLiteral("保存"), [this] { save(); });
    spSkinButton1 = addResultButton("spSkinButton1", QStringLiteral("返回"), mrNo);
    setFirstFocus(Edit1);
}

void TFormxzkhzl::reset()
{
    Edit1->clear();
    Edit4->clear();
    Edit5->clear();
    Edit3->clear();
    Memo1->clear();
    // Zero stands for no record being edited. save() hands this value to the overwrite question,
    // so an iid from an earlier edit must not survive a reset.
    editingIid = 0;
    showDrawnCode(Edit2, [] { return NextCustomerCode(); });
}

void TFormxzkhzl::save()
{
    if (Edit1->text().isEmpty()) {
        Msg::show(QStringLiteral("客户名称不能为空！"));
        return;
    }
    if (Edit2->text().isEmpty()) {
        Msg::show(QStringLiteral("客户编号不能为空！"));
        return;
    }
    // The save receives a pointer to this object and tellDrawnCode reads it afterwards, so it has
    // to outlive the save call.
    DrawnCode drawn = drawnCode(QStringLiteral("khbh"));
    const Registers::Result r = Registers::saveCustomer(
        {Edit2->text(), Edit1->text(), Edit3->text(), Edit4->text(), Edit5->text(), Memo1->toPlainText()},
        KeyedSave::askBeforeOverwrite(
            editingIid,
            QStringLiteral("客户编号“%1”已有客户资料，保存将覆盖该客户的资料，是否继续？").arg(Edit2->text()), &drawn));
    tellDrawnCode(drawn);
    KeyedSave::finish(this, r, dbhouse->qkhzlcx);
}
