#include "jsygl.h"

#include "data/dbware.h"
#include "masterdata/stores/registers.h"
#include "masterdata/registers/xzjsy.h"
#include "platform/dataset.h"
#include "widgets/dbgrid.h"
#include "widgets/msgbox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

TFormjsygl::TFormjsygl(QWidget *parent) : TListWindow(parent)
{
    setCaption(QStringLiteral("司机信息管理"));
    Edit1 = addSearchBox("Edit1", QStringLiteral("司机姓名或车牌号"));
    cblb = addComboBox("cblb", QStringLiteral("类别"),
                       {QStringLiteral("所有"), Registers::KindTransportDriver, Registers::KindCraneDriver});
    BitBtn1 = addButton("BitBtn1", QStringLiteral("查询"), [this] { requery(); });
    BitBtn2 = addButton("BitBtn2", QStringLiteral("新增"), [this] { addRecord(dialog()); });
    BitBtn3 = addButton("BitBtn3", QStringLiteral("修改"), [this] { changeRecord(dialog()); });
    BitBtn6 = addButton("BitBtn6", QStringLiteral("删除"), [this] { remove(); });
    BitBtn4 = addButton("BitBtn4", QStringLiteral("导出Excel"), [this] { exportToXls(); });
    BitBtn5 = addButton("BitBtn5", QStringLiteral("返回"), [this] { closeWindow(); });
    setupGrid("dbgrid1", dbhouse->qjsycx,
              {{"gysbh", QStringLiteral("车牌号码"), 146},
               {"gysmc", QStringLiteral("司机姓名"), 140},
               {"lxdh", QStringLiteral("联系电话"), 161},
               {"addr", QStringLiteral("地址"), 180},
               {"bzsm", QStringLiteral("备注说明"), 275},
               {"lx", QStringLiteral("类别"), 99}});
}

TRecordDialog TFormjsygl::dialog()
{
    return {RecordDialogOf<TFormxzjsy>(), {},
            {{"Edit1", "gysmc"}, {"Edit2", "bzsm"}, {"Edit3", "addr"}, {"Edit4", "lxdh"}, {"esjbh", "gysbh"}, {"cblb", "lx"}}};
}

// Goes through the button, so the first listing takes the same path as a search by the operator.
void TFormjsygl::formShow() { BitBtn1->click(); }

void TFormjsygl::requery() { Registers::openDriverList(dataSet(), Edit1->text(), cblb->currentText()); }

void TFormjsygl::remove()
{
    if (!confirmDelete(QStringLiteral("您确定要删除此条记录吗？")))
        return;
    Registers::deleteParty(currentIid());
    // Only the data set is passed, so text typed in the search box since the last search has no
    // effect here.
    Registers::reopen(dataSet());
}
