#include "xzjsy.h"

#include "common/codes.h"
#include "data/dbware.h"
#include "masterdata/registers/keyedsave.h"
#include "platform/dataset.h"
#include "widgets/modalresult.h"
#include "widgets/msgbox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

TFormxzjsy::TFormxzjsy(QWidget *parent) : TRegisterDialog(parent)
{
    setCaption(QStringLiteral("编辑驾驶员"));
    cblb = addCombo("cblb", QStringLiteral("类别"), false,
                    {Registers::KindTransportDriver, Registers::KindCraneDriver});
    esjbh = addEdit("esjbh", QStringLiteral("车牌号码"));
    Edit1 = addEdit("Edit1", QStringLiteral("司机姓名"));
    Edit4 = addEdit("Edit4", QStringLiteral("联系电话"));
    Edit3 = addEdit("Edit3", QStringLiteral("联系地址"));
    Edit2 = addEdit("Edit2", QStringLiteral("备注说明"));
    spSkinButton4 = addButton("spSkinButton4", QStringLiteral("保存"), [this] { save(); });
    spSkinButton1 = addResultButton("spSkinButton1", QStringLiteral("返回"), mrNo);
    connect(cblb, &QComboBox::activated, this, [this] { guarded([this] { cblbChange(); }); });
    setFirstFocus(Edit1);
}

void TFormxzjsy::reset()
{
    for (QLineEdit *e : {Edit1, Edit4, Edit3, Edit2, esjbh})
        e->clear();
    editingIid = 0;
    // Selects the category without proposing a code, so esjbh stays empty until the category is
    // chosen by hand or a code is set after a save.
    cblb->setCurrentText(Registers::KindCraneDriver);
}

void TFormxzjsy::cblbChange()
{
    if (cblb->currentText() == Registers::KindCraneDriver)
        showDrawnCode(esjbh, [] { return NextDriverCode(); });
}

void TFormxzjsy::save()
{
    if (esjbh->text().isEmpty()) {
        Msg::show(QStringLiteral("车牌号不能为空！"));
        return;
    }
    if (Edit1->text().isEmpty()) {
        Msg::show(QStringLiteral("司机姓名不能为空！"));
        return;
    }
    if (cblb->currentText().isEmpty()) {
        Msg::show(QStringLiteral("类别不能为空！"));
        return;
    }
    DrawnCode drawn = drawnCode(QStringLiteral("gysbh"));
    const Registers::Result r = Registers::saveDriver(
        {esjbh->text(), Edit1->text(), QString(), Edit4->text(), Edit3->text(), Edit2->text(), cblb->currentText()},
        KeyedSave::askBeforeOverwrite(
            editingIid, QStringLiteral("车牌号码“%1”已被其他司机使用，保存将替换该司机，是否继续？").arg(esjbh->text()),
            &drawn));
    tellDrawnCode(drawn);
    // after a new driver the reset shows the crane category, so the next crane code is proposed
    KeyedSave::finish(this, r, dbhouse->qjsycx,
                      QStringLiteral("车牌号码“%1”已是供货商的编号，不能作为司机的车牌号码！").arg(esjbh->text()),
                      [this] { showDrawnCode(esjbh, [] { return NextDriverCode(); }); });
}
