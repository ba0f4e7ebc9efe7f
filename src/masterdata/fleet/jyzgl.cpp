/*
 * Lists fuel stations from dbhouse->qjyzcx by the name searched for, and lets the operator add a
 * station or delete the selected one after a confirmation.
 */
#include "masterdata/fleet/jyzgl.h"

#include "data/dbware.h"
#include "masterdata/stores/hiddenregisters.h"
#include "masterdata/stores/registers.h"
#include "masterdata/fleet/xzjyz.h"
#include "widgets/msgbox.h"

#include <QLineEdit>
#include <QPushButton>

TFormjyzgl::TFormjyzgl(QWidget *parent) : TListWindow(parent) {
    setObjectName(QStringLiteral("Formjyzgl"));
    setCaption(QStringLiteral("加油站管理"));
    Edit1 = addSearchBox(QStringLiteral("Edit1"), QStringLiteral("加油站名称"));
    // The middle action is left empty; adding and deleting are the two supplied here.
    addRecordButtons({[this] { addRecord({RecordDialogOf<TFormxzjyz>()}); }, {}, [this] { remove(); }});
    setupGrid(QStringLiteral("dbgrid3"), dbhouse->qjyzcx, {{"jyzmc", "加油站名称", 304}, {"lxdh", "联系电话", 171}});
}

void TFormjyzgl::requery() { HiddenRegisters::openStations(dbhouse->qjyzcx, Edit1->text()); }

void TFormjyzgl::remove() {
    if (!hasRows()) return;
    if (!Msg::ask(QStringLiteral("您确定要删除此条记录吗？"))) return;
    HiddenRegisters::deleteStation(currentIid());
    // The existing query is reopened after the delete, so the removed row leaves the grid.
    Registers::reopen(dbhouse->qjyzcx);
}
