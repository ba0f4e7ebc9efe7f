#include "masterdata/staff/gwdjgl.h"

#include "data/dbware.h"
#include "masterdata/stores/hiddenregisters.h"
#include "masterdata/stores/registers.h"
#include "masterdata/staff/xggzdj.h"
#include "masterdata/staff/xzgzdj.h"
#include "widgets/modalresult.h"
#include "widgets/msgbox.h"
#include "platform/numformat.h"

#include <QLineEdit>
#include <QPushButton>

TFormgwdjgl::TFormgwdjgl(QWidget *parent) : TListWindow(parent) {
    setObjectName(QStringLiteral("Formgwdjgl"));
    setCaption(QStringLiteral("岗位工价设置"));
    Edit1 = addSearchBox(QStringLiteral("Edit1"), QStringLiteral("岗位名称"));
    addRecordButtons({[this] { add(); }, [this] { modify(); }, [this] { remove(); }});
    addHint();
    setupGrid(QStringLiteral("dbgrid1"), dbhouse->qsty, {{"gwmc", "岗位名称", 306}, {"dj", "单价", 192}});
}

void TFormgwdjgl::requery() { HiddenRegisters::openPositions(dbhouse->qsty, Edit1->text()); }

void TFormgwdjgl::add() {
    TFormxzgzdj dlg(this);
    dlg.exec();
}

void TFormgwdjgl::modify() {
    if (!hasRows()) return;
    const int iid = currentIid();
    {
        TFormxggzdj dlg(this);
        dlg.Edit1->setText(current(QStringLiteral("gwmc")));
        dlg.Edit2->setText(FormatGeneral(dbhouse->qsty->fieldByName(QStringLiteral("dj")).asFloat()));
        if (dlg.exec() == mrYes)
            guarded([&] { HiddenRegisters::updatePosition(iid, dlg.Edit1->text(), dlg.Edit2->text()); });
    }
    // Whatever the result, also after a failed update: requery and go to the row whose
    // name begins with the key last clicked in a list.
    ini->click();
    Registers::locatePrefix(dbhouse->qsty, QStringLiteral("gwmc"), dbhouse->SelectedRowKey);
}

void TFormgwdjgl::remove() {
    if (!hasRows()) return;
    if (!Msg::ask(QStringLiteral("您确定要删除选择的这条记录吗？"))) return;
    HiddenRegisters::deletePosition(currentIid());
    ini->click();
}
