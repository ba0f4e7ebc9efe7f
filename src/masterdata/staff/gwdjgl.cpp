/*
 * Lists positions with their piece rates and lets the operator search, add, change and delete
 * them. The add dialog stores its own records, while a change is written here from the dialog's
 * boxes. Changes and deletions end by clicking the hidden search button, so the grid is read again
 * with the current search text.
 */
#include "masterdata/staff/gwdjgl.h"

#include "data/dbware.h"
#include "masterdata/stores/hiddenregisters.h"
#include "masterdata/stores/registers.h"
#include "masterdata/staff/xggzdj.h"
#include "masterdata/staff/xzgzdj.h"
#include "widgets/modalresult.h"
#include "widgets/msgbox.h"

#include <QLineEdit>
#include <QPushButton>

TFormgwdjgl::TFormgwdjgl(QWidget *parent) : TListWindow(parent) {
    setObjectName(QStringLiteral("Formgwdjgl"));
    setCaption(QStringLiteral("岗位工价设置"));
    Edit1 = addSearchBox(QStringLiteral("Edit1"), QStringLiteral("岗位名称"));
    // The dialog description is built anew at each click, and the handlers capture this window,
    // which owns the buttons.
    addRecordButtons({[this] { addRecord(dialog()); }, [this] { changeRecord(dialog()); }, [this] { remove(); }});
    addHint();
    setupGrid(QStringLiteral("dbgrid1"), dbhouse->qsty, {{"gwmc", "岗位名称", 306}, {"dj", "单价", 192}});
}

void TFormgwdjgl::requery() { HiddenRegisters::openPositions(dbhouse->qsty, Edit1->text()); }

// Whatever the change dialog's result, also after a failed update: requery and go to the
// row whose name begins with the key last clicked in a list.
TRecordDialog TFormgwdjgl::dialog() {
    return {RecordDialogOf<TFormxzgzdj>(),
            RecordDialogOf<TFormxggzdj>(),
            {{"Edit1", "gwmc"}, {"Edit2", "dj", true}},
            true,
            {},
            [](TRegisterDialog &d, int iid) {
                // The cast holds because the change dialog named above is TFormxggzdj, the type
                // this handler is given.
                auto &x = static_cast<TFormxggzdj &>(d);
                guarded([&] { HiddenRegisters::updatePosition(iid, x.Edit1->text(), x.Edit2->text()); });
            },
            [this](int) {
                // The search must run before the row is located, since reopening the query would
                // lose the position.
                ini->click();
                Registers::locatePrefix(dbhouse->qsty, QStringLiteral("gwmc"), dbhouse->SelectedRowKey);
            }};
}

void TFormgwdjgl::remove() {
    // Without this check currentIid() would be asked for a row in an empty list.
    if (!hasRows()) return;
    if (!Msg::ask(QStringLiteral("您确定要删除选择的这条记录吗？"))) return;
    HiddenRegisters::deletePosition(currentIid());
    ini->click();
}
