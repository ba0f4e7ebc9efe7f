#include "xzgys.h"

#include "common/codes.h"
#include "data/dbware.h"
#include "masterdata/registers/keyedsave.h"
#include "platform/dataset.h"
#include "widgets/modalresult.h"
#include "widgets/msgbox.h"

#include <QLineEdit>
#include <QPushButton>

TFormxzgys::TFormxzgys(QWidget *parent) : TRegisterDialog(parent)
{
    setCaption(QStringLiteral("新增配件供货商"));
    Edit1 = addEdit("Edit1", QStringLiteral("供货商编号"));
    Edit2 = addEdit("Edit2", QStringLiteral("供货商名称"));
    Edit4 = addEdit("Edit4", QStringLiteral("联系电话"));
    Edit6 = addEdit("Edit6", QStringLiteral("联系人"));
    Edit3 = addEdit("Edit3", QStringLiteral("地址"));
    Edit5 = addEdit("Edit5", QStringLiteral("备注"));
    spbit2 = addButton("spbit2", QStringLiteral("重填"), [this] { ini->click(); });
    spSkinButton4 = addButton("spSkinButton4", QStringLiteral("保存"), [this] { save(); });
    spSkinButton1 = addResultButton("spSkinButton1", QStringLiteral("返回"), mrNo);
    setFirstFocus(Edit1);
}

void TFormxzgys::reset()
{
    for (QLineEdit *e : {Edit1, Edit2, Edit4, Edit6, Edit3, Edit5})
        e->clear();
    editingIid = 0;
    showDrawnCode(Edit1, [] { return NextSupplierCode(); });
}

void TFormxzgys::save()
{
    if (Edit1->text().isEmpty()) {
        Msg::show(QStringLiteral("供应商编号不能为空！"));
        return;
    }
    if (Edit2->text().isEmpty()) {
        Msg::show(QStringLiteral("供应商名称不能为空！"));
        return;
    }
    DrawnCode drawn = drawnCode(QStringLiteral("gysbh"));
    const Registers::Result r = Registers::saveSupplier(
        {Edit1->text(), Edit2->text(), Edit6->text(), Edit4->text(), Edit3->text(), Edit5->text(), QString()},
        KeyedSave::askBeforeOverwrite(
            editingIid,
            QStringLiteral("供货商编号“%1”已被其他供货商使用，保存将替换该供货商，是否继续？").arg(Edit1->text()), &drawn));
    tellDrawnCode(drawn);
    KeyedSave::finish(this, r, dbhouse->qpjgys,
                      QStringLiteral("编号“%1”已是司机的车牌号码，不能作为供货商编号！").arg(Edit1->text()));
}
