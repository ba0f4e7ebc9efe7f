/*
 * Takes in positions and their piece rates, one after another. Saving requires a name, counts an
 * empty rate as 0 and refuses a name already stored. After a successful save the position list is
 * reread and the boxes are emptied for the next entry. In modify mode the confirming button closes
 * with Yes and nothing is written here.
 */
#include "masterdata/staff/xzgzdj.h"

#include "data/dbware.h"
#include "masterdata/stores/hiddenregisters.h"
#include "masterdata/stores/registers.h"
#include "widgets/modalresult.h"
#include "widgets/msgbox.h"

#include <QLineEdit>

TFormxzgzdj::TFormxzgzdj(QWidget *parent) : TFormxzgzdj(parent, false) {}

TFormxzgzdj::TFormxzgzdj(QWidget *parent, bool modify) : TRegisterDialog(parent) {
    setObjectName(QStringLiteral("Formxzgzdj"));
    setCaption(QStringLiteral("工价设置"));
    Edit1 = addEdit(QStringLiteral("Edit1"), QStringLiteral("岗位名称"));
    Edit2 = addEdit(QStringLiteral("Edit2"), QStringLiteral("单价"));
    if (modify)
        addResultButton(QStringLiteral("BitBtn1"), QStringLiteral("确定"), mrYes);
    else
        addButton(QStringLiteral("BitBtn1"), QStringLiteral("保存"), [this] { save(); });
    addResultButton(QStringLiteral("BitBtn2"), QStringLiteral("返回"), mrNo);
    setFirstFocus(Edit1);
}

void TFormxzgzdj::save() {
    if (Edit1->text().isEmpty()) {
        Msg::show(QStringLiteral("岗位名称不能为空！"));
        Edit1->setFocus();
        return;
    }
    if (Edit2->text().isEmpty()) Edit2->setText(QStringLiteral("0"));
    // A rate that is not a number makes addPosition throw before it writes. In that case, as after
    // a refusal, the clearing below is not reached and the typed values stay.
    if (HiddenRegisters::addPosition(Edit1->text(), Edit2->text()) == HiddenRegisters::Result::Refused)
        return Msg::show(QStringLiteral("存在相同的记录，不能再保存！"));
    // A query without SQL text has not been set up by a list yet, so there is nothing to reread.
    if (!dbhouse->qsty->sql().isEmpty()) {
        Registers::reopen(dbhouse->qsty);
        dbhouse->qsty->last();
    }
    Edit1->clear();
    Edit2->clear();
    Edit1->setFocus();
}
