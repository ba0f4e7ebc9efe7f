#include "fzglz.h"

#include "data/dbware.h"
#include "masterdata/stores/registers.h"
#include "masterdata/registers/xglb.h"
#include "masterdata/registers/xzbzz.h"
#include "widgets/modalresult.h"
#include "widgets/msgbox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

TFormfzglz::TFormfzglz(QWidget *parent) : TListWindow(parent)
{
    setCaption(QStringLiteral("结算方式设置管理"));
    addRecordButtons({[this] {
        TFormxzbzz dlg(this);
        dlg.exec();
    }, [this] { modify(); }, [this] { remove(); }});
    addHint();
    setupGrid("dbgrid1", dbhouse->qsty, {{"bz", QStringLiteral("类别名称"), 306}, {"nr", QStringLiteral("内容"), 192}});
}

void TFormfzglz::requery() { Registers::openLookupLists(dataSet()); }

void TFormfzglz::modify()
{
    if (!hasRows())
        return;
    TFormxglb dlg(this);
    dlg.cblb->setEditText(current("bz"));
    dlg.Edit1->setText(current("nr"));
    const int iid = currentIid();
    if (dlg.exec() != mrYes)
        return;
    Registers::updateLookupEntry(iid, dlg.cblb->currentText(), dlg.Edit1->text());
    Registers::reopen(dataSet());
}

void TFormfzglz::remove()
{
    if (!confirmDelete(QStringLiteral("您确定要删除选择的这条记录吗？")))
        return;
    Registers::deleteLookupEntry(currentIid());
    requery();
}
