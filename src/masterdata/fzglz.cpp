/*
 * List window for lookup entries made of a category and a content. The buttons lead to the entry
 * dialogs or to modify and remove, and database work is left to the Registers functions. All of
 * them act on the window's dataset, dbhouse->qsty.
 */
#include "fzglz.h"

#include "app/childwindows.h"
#include "data/dbware.h"
#include "masterdata/registers.h"
#include "masterdata/xglb.h"
#include "masterdata/xzbzz.h"
#include "platform/modalresult.h"
#include "platform/msgbox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

TFormfzglz::TFormfzglz(QWidget *parent) : TListWindow(parent)
{
    setCaption(QStringLiteral("结算方式设置管理"));
    spSkinButton4 = addButton("spSkinButton4", QStringLiteral("查询"), [this] { ini->click(); });
    spSkinButton1 = addButton("spSkinButton1", QStringLiteral("新增"), [this] {
        TFormxzbzz dlg(this);
        dlg.exec();
    });
    spSkinButton2 = addButton("spSkinButton2", QStringLiteral("修改"), [this] { modify(); });
    spSkinButton3 = addButton("spSkinButton3", QStringLiteral("删除"), [this] { remove(); });
    spSkinButton7 = addButton("spSkinButton7", QStringLiteral("导出Excel"), [this] { exportToXls(); });
    spSkinButton6 = addButton("spSkinButton6", QStringLiteral("返回"), [this] { closeWindow(); });
    addHint();
    setupGrid("dbgrid1", dbhouse->qsty, {{"bz", QStringLiteral("类别名称"), 306}, {"nr", QStringLiteral("内容"), 192}});
}

void TFormfzglz::requery() { Registers::openLookupLists(dataSet()); }

void TFormfzglz::modify()
{
    if (!hasRows())
        return;
    TFormxglb dlg(this);
    // The combo box must be editable for this to take effect; the category then need not be among
    // its items.
    dlg.cblb->setEditText(current("bz"));
    dlg.Edit1->setText(current("nr"));
    // Taken before the dialog runs, so the update applies to the row whose values were copied into
    // it.
    const int iid = currentIid();
    // Any result other than mrYes, closing the dialog included, leaves the entry and the list
    // untouched.
    if (dlg.exec() != mrYes)
        return;
    Registers::updateLookupEntry(iid, dlg.cblb->currentText(), dlg.Edit1->text());
    Registers::reopen(dataSet());
}

void TFormfzglz::remove()
{
    // Declining ends here, before anything is deleted. After a deletion the lists are opened anew
    // through requery.
    if (!confirmDelete(QStringLiteral("您确定要删除选择的这条记录吗？")))
        return;
    Registers::deleteLookupEntry(currentIid());
    requery();
}

REGISTER_CHILD_WINDOW("N23", TFormfzglz)
