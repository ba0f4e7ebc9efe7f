/*
 * Takes a fuel station's name and telephone number and stores them through
 * HiddenRegisters::saveStation. save() insists on a name, reloads the list behind dbhouse->qjyzcx
 * if it has a statement, and closes with mrYes only when an existing station was replaced.
 */
#include "masterdata/fleet/xzjyz.h"

#include "data/dbware.h"
#include "masterdata/stores/hiddenregisters.h"
#include "masterdata/stores/registers.h"
#include "widgets/modalresult.h"
#include "widgets/msgbox.h"

#include <QLineEdit>

TFormxzjyz::TFormxzjyz(QWidget *parent) : TRegisterDialog(parent) {
    setObjectName(QStringLiteral("Formxzjyz"));
    setCaption(QStringLiteral("新增加油站名称"));
    Edit1 = addEdit(QStringLiteral("Edit1"), QStringLiteral("加油站名称"));
    Edit4 = addEdit(QStringLiteral("Edit4"), QStringLiteral("联系电话"));
    addButton(QStringLiteral("BitBtn1"), QStringLiteral("保存"), [this] { save(); });
    addResultButton(QStringLiteral("BitBtn2"), QStringLiteral("返回"), mrNo);
}

void TFormxzjyz::reset() {
    Edit1->clear();
    Edit4->clear();
}

void TFormxzjyz::save() {
    if (Edit1->text().isEmpty()) return Msg::show(QStringLiteral("加油站名称不能为空！"));
    const auto result = HiddenRegisters::saveStation(Edit1->text(), Edit4->text());
    if (!dbhouse->qjyzcx->sql().isEmpty()) Registers::reopen(dbhouse->qjyzcx);
    if (result == HiddenRegisters::Result::Updated) {
        Msg::show(QStringLiteral("修改成功！"));
        done(mrYes);
        return;
    }
    // Reached only for a new station: the dialog stays open and emptied, ready for another one.
    reset();
    Msg::show(QStringLiteral("保存成功！"));
}
