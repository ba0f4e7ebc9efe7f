#include "pjgys.h"

#include "data/dbware.h"
#include "masterdata/stores/registers.h"
#include "masterdata/registers/xzgys.h"
#include "platform/dataset.h"
#include "widgets/msgbox.h"

#include <QLineEdit>
#include <QPushButton>

TFormpjgys::TFormpjgys(QWidget *parent) : TListWindow(parent)
{
    setCaption(QStringLiteral("供货商管理"));
    Edit1 = addSearchBox("Edit1", QStringLiteral("供货商名称"));
    addRecordButtons({[this] { add(); }, [this] { modify(); }, [this] { remove(); }});
    addHint();
    setupGrid("dbgrid3", dbhouse->qpjgys,
              {{"gysbh", QStringLiteral("供货商编号"), 110},
               {"gysmc", QStringLiteral("供货商名称"), 171},
               {"lxr", QStringLiteral("联系人"), 110},
               {"lxdh", QStringLiteral("联系电话"), 151},
               {"addr", QStringLiteral("地址"), 182},
               {"bzsm", QStringLiteral("备注"), 180}});
    addRecordCountBar();
}

void TFormpjgys::requery()
{
    Registers::openSupplierList(dataSet(), Edit1->text());
    showRecordCount();
}

void TFormpjgys::add()
{
    TFormxzgys dlg(this);
    dlg.ini->click();
    dlg.exec();
}

void TFormpjgys::modify()
{
    if (!hasRows())
        return;
    TFormxzgys dlg(this);
    dlg.ini->click();
    dlg.Edit1->setText(current("gysbh"));
    dlg.Edit2->setText(current("gysmc"));
    dlg.Edit4->setText(current("lxdh"));
    dlg.Edit6->setText(current("lxr"));
    dlg.Edit3->setText(current("addr"));
    dlg.Edit5->setText(current("bzsm"));
    dlg.editingIid = currentIid();
    dlg.spbit2->hide();
    dlg.exec();
}

void TFormpjgys::remove()
{
    if (!confirmDelete(QStringLiteral("您确定要删除此条记录吗？")))
        return;
    Registers::deleteParty(currentIid());
    Registers::reopen(dataSet());
}
