#include "masterdata/fleet/clxxgl.h"

#include "data/dbware.h"
#include "masterdata/import/drkh.h"
#include "masterdata/stores/hiddenregisters.h"
#include "masterdata/fleet/xzcl.h"
#include "widgets/dbgrid.h"
#include "widgets/msgbox.h"
#include "platform/numformat.h"

#include <QLineEdit>
#include <QPushButton>

TFormclxxgl::TFormclxxgl(QWidget *parent) : TListWindow(parent) {
    setObjectName(QStringLiteral("Formclxxgl"));
    setCaption(QStringLiteral("车辆信息管理"));
    Edit1 = addSearchBox(QStringLiteral("Edit1"), QStringLiteral("车牌号"));
    addButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"), [this] { ini->click(); });
    addButton(QStringLiteral("BitBtn2"), QStringLiteral("新增"), [this] { add(); });
    addButton(QStringLiteral("BitBtn3"), QStringLiteral("修改"), [this] { modify(); });
    addButton(QStringLiteral("BitBtn6"), QStringLiteral("删除"), [this] { remove(); });
    addButton(QStringLiteral("BitBtn4"), QStringLiteral("导出Excel"), [this] { exportToXls(); });
    addButton(QStringLiteral("BitBtn5"), QStringLiteral("返回"), [this] { closeWindow(); });
    addButton(QStringLiteral("BitBtn7"), QStringLiteral("导入数据"), [this] { import(); });
    setupGrid(QStringLiteral("dbgrid1"), dbhouse->qclgl, {{"cphm", "车牌号", 180}, {"bzsm", "备注说明", 319}});
    connect(grid(), &TDBGrid::cellClicked, this, [this] {
        if (hasRows()) dbhouse->SelectedRecordId = currentIid();
    });
}

void TFormclxxgl::requery() { HiddenRegisters::openVehicles(dbhouse->qclgl, Edit1->text()); }

void TFormclxxgl::add() {
    TFormxzcl dlg(this);
    dlg.ini->click();
    dlg.exec();
}

void TFormclxxgl::modify() {
    if (!hasRows()) return;
    {
        TFormxzcl dlg(this);
        dlg.ini->click();
        dlg.Edit1->setText(current(QStringLiteral("cphm")));
        dlg.Edit2->setText(FormatGeneral(dbhouse->qclgl->fieldByName(QStringLiteral("pz")).asFloat()));
        dlg.Edit4->setText(current(QStringLiteral("bzsm")));
        dlg.exec();
    }
    // Back to the clicked row; a replaced row has a new identity and the list stays on its first row.
    if (dbhouse->qclgl->active() && !dbhouse->qclgl->locate(QStringLiteral("iid"), dbhouse->SelectedRecordId))
        dbhouse->qclgl->first();
}

void TFormclxxgl::remove() {
    if (!hasRows()) return;
    if (!Msg::ask(QStringLiteral("您确定要删除此条记录吗？"))) return;
    HiddenRegisters::deleteVehicle(currentIid());
    ini->click();
}

void TFormclxxgl::import() {
    TFormdrkh w(this);
    w.exec();
}
