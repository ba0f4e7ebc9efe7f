/*
 * Lists vehicles from dbhouse->qclgl, filtered by the plate number typed in the search box. The
 * buttons hand adding, changing and export to the base window, while deletion and import are
 * handled here. After a deletion the search button's action, ini->click, is used to refresh the
 * list.
 */
#include "masterdata/fleet/clxxgl.h"

#include "data/dbware.h"
#include "masterdata/import/drkh.h"
#include "masterdata/stores/hiddenregisters.h"
#include "masterdata/fleet/xzcl.h"
#include "widgets/dbgrid.h"
#include "widgets/msgbox.h"

#include <QLineEdit>
#include <QPushButton>

TFormclxxgl::TFormclxxgl(QWidget *parent) : TListWindow(parent) {
    setObjectName(QStringLiteral("Formclxxgl"));
    setCaption(QStringLiteral("车辆信息管理"));
    Edit1 = addSearchBox(QStringLiteral("Edit1"), QStringLiteral("车牌号"));
    addButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"), [this] { ini->click(); });
    addButton(QStringLiteral("BitBtn2"), QStringLiteral("新增"), [this] { addRecord(dialog()); });
    addButton(QStringLiteral("BitBtn3"), QStringLiteral("修改"), [this] { changeRecord(dialog()); });
    addButton(QStringLiteral("BitBtn6"), QStringLiteral("删除"), [this] { remove(); });
    addButton(QStringLiteral("BitBtn4"), QStringLiteral("导出Excel"), [this] { exportToXls(); });
    addButton(QStringLiteral("BitBtn5"), QStringLiteral("返回"), [this] { closeWindow(); });
    addButton(QStringLiteral("BitBtn7"), QStringLiteral("导入数据"), [this] { import(); });
    setupGrid(QStringLiteral("dbgrid1"), dbhouse->qclgl, {{"cphm", "车牌号", 180}, {"bzsm", "备注说明", 319}});
}

void TFormclxxgl::requery() { HiddenRegisters::openVehicles(dbhouse->qclgl, Edit1->text()); }

// A change goes back to the changed row; a replaced row has a new identity and the list
// stays on its first row.
TRecordDialog TFormclxxgl::dialog() {
    // Adding and changing share this description, so a field of the dialog is paired with its
    // column in one place, for example Edit1 with cphm.
    return {RecordDialogOf<TFormxzcl>(), {}, {{"Edit1", "cphm"}, {"Edit2", "pz", true}, {"Edit4", "bzsm"}}};
}

void TFormclxxgl::remove() {
    if (!hasRows()) return;
    if (!Msg::ask(QStringLiteral("您确定要删除此条记录吗？"))) return;
    // The row is identified by its iid, read after the operator has confirmed and before the list
    // is refreshed.
    HiddenRegisters::deleteVehicle(currentIid());
    ini->click();
}

void TFormclxxgl::import() {
    TFormdrkh w(this);
    // exec returns only when the dialog is closed, so the dialog can live on the stack.
    w.exec();
}
