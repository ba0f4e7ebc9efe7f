#include "khzlcx.h"

#include "data/dbware.h"
#include "masterdata/stores/registers.h"
#include "masterdata/registers/xzkhzl.h"
#include "platform/dataset.h"
#include "widgets/dbgrid.h"
#include "widgets/msgbox.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

TFormkhzlcx::TFormkhzlcx(QWidget *parent) : TListWindow(parent)
{
    setCaption(QStringLiteral("客户资料查询"));
    Edit1 = addSearchBox("Edit1", QStringLiteral("客户姓名"));
    Edit2 = addSearchBox("Edit2", QStringLiteral("联系电话"));
    addRecordButtons({[this] { add(); }, [this] { modify(); }, {}});
    addHint();
    setupGrid("dbgrid3", dbhouse->qkhzlcx,
              {{"khbh", QStringLiteral("客户编号"), 123},
               {"khmc", QStringLiteral("客户名称"), 176},
               {"lxr", QStringLiteral("联系人"), 100},
               {"lxdh", QStringLiteral("联系电话"), 100},
               {"khdz", QStringLiteral("客户地址"), 225},
               {"bzsm", QStringLiteral("备注"), 145}});
    addRecordCountBar();
    connect(grid(), &TDBGrid::cellClicked, this, [this] {
        if (hasRows())
            dbhouse->SelectedRecordId = currentIid();
    });
}

void TFormkhzlcx::requery()
{
    Registers::openCustomerList(dataSet(), Edit1->text(), Edit2->text());
    showRecordCount();
}

void TFormkhzlcx::add()
{
    TFormxzkhzl dlg(this);
    dlg.ini->click();
    dlg.exec();
}

void TFormkhzlcx::modify()
{
    if (!hasRows())
        return;
    TFormxzkhzl dlg(this);
    dlg.ini->click();
    dlg.spbit2->hide();
    dlg.Edit2->setText(current("khbh"));
    dlg.Edit1->setText(current("khmc"));
    dlg.Edit3->setText(current("lxr"));
    dlg.Edit4->setText(current("lxdh"));
    dlg.Edit5->setText(current("khdz"));
    dlg.Memo1->setPlainText(current("bzsm"));
    dlg.editingIid = currentIid();
    dlg.exec();
    if (dataSet()->active())
        dataSet()->locate("iid", dbhouse->SelectedRecordId);
}
