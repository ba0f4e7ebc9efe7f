/*
 * Edits a vehicle in a form whose fields reset() prepares and save() hands to
 * HiddenRegisters::saveVehicle. Plate, tare weight and remark are stored; the type, engine number
 * and dispatch fields are not passed on. After a save the list behind dbhouse->qclgl is reloaded,
 * then the result decides: a replacement closes the dialog with mrYes, an addition empties it for
 * the next plate.
 */
#include "masterdata/fleet/xzcl.h"

#include "data/dbware.h"
#include "masterdata/registers/dialogrows.h"
#include "masterdata/stores/hiddenregisters.h"
#include "masterdata/stores/registers.h"
#include "widgets/modalresult.h"
#include "widgets/msgbox.h"

#include <QComboBox>
#include <QLineEdit>

TFormxzcl::TFormxzcl(QWidget *parent) : TRegisterDialog(parent) {
    setObjectName(QStringLiteral("Formxzcl"));
    setCaption(QStringLiteral("编辑车辆"));
    Edit1 = addEdit(QStringLiteral("Edit1"), QStringLiteral("车牌号"));
    cblx = addCombo(QStringLiteral("cblx"), QStringLiteral("车辆类型"), true);
    Edit2 = addEdit(QStringLiteral("Edit2"), QStringLiteral("皮重"));
    Edit3 = addEdit(QStringLiteral("Edit3"), QStringLiteral("发动机号"));
    cbpclb = addCombo(QStringLiteral("cbpclb"), QStringLiteral("派车类别"), false,
                      {QStringLiteral("内调"), QStringLiteral("外调")});
    Edit4 = addEdit(QStringLiteral("Edit4"), QStringLiteral("备注说明"));
    // The hidden widgets stay alive as members, because reset() fills and clears them and save()
    // reads Edit2.
    for (QWidget *hidden : {static_cast<QWidget *>(cblx), static_cast<QWidget *>(Edit2), static_cast<QWidget *>(Edit3),
                            static_cast<QWidget *>(cbpclb)})
        DialogRows::setRowVisible(this, hidden, false);
    addButton(QStringLiteral("BitBtn1"), QStringLiteral("保存"), [this] { save(); });
    addResultButton(QStringLiteral("BitBtn2"), QStringLiteral("返回"), mrNo);
}

void TFormxzcl::reset() {
    fillCombo(cblx, HiddenRegisters::vehicleKinds());
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4}) e->clear();
    cbpclb->setCurrentIndex(-1);
}

void TFormxzcl::save() {
    if (Edit1->text().isEmpty()) return Msg::show(QStringLiteral("车牌号不能为空！"));
    // With its row hidden and its text cleared by reset(), Edit2 goes to the store as "0" unless
    // other code has filled it.
    if (Edit2->text().isEmpty()) Edit2->setText(QStringLiteral("0"));
    const auto result = HiddenRegisters::saveVehicle(Edit1->text(), Edit2->text(), Edit4->text());
    if (!dbhouse->qclgl->sql().isEmpty()) Registers::reopen(dbhouse->qclgl);
    if (result == HiddenRegisters::Result::Updated) {
        Msg::show(QStringLiteral("修改保存成功！"));
        done(mrYes);
        return;
    }
    reset();
    Msg::show(QStringLiteral("新增保存成功！"));
}
