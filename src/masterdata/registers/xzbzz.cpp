#include "xzbzz.h"

#include "data/dbware.h"
#include "masterdata/stores/registers.h"
#include "platform/dataset.h"
#include "widgets/modalresult.h"
#include "widgets/msgbox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

TFormxzbzz::TFormxzbzz(QWidget *parent) : TRegisterDialog(parent)
{
    setCaption(QStringLiteral("新增类别"));
    cblb = addCombo("cblb", QStringLiteral("类别"), true, {QStringLiteral("结算方式"), QString()});
    // Starts with no category instead of the first list entry, so the empty check in save() makes
    // the operator enter one.
    cblb->setCurrentIndex(-1);
    cblb->setEditText(QString());
    Edit1 = addEdit("Edit1", QStringLiteral("内容"));
    BitBtn1 = addButton("BitBtn1", QStringLiteral("保存"), [this] { save(); });
    BitBtn2 = addResultButton("BitBtn2", QStringLiteral("返回"), mrNo);
}

void TFormxzbzz::save()
{
    if (cblb->currentText().isEmpty()) {
        Msg::show(QStringLiteral("类别不能为空！"));
        cblb->setFocus();
        return;
    }
    if (Edit1->text().isEmpty()) {
        Msg::show(QStringLiteral("内容不能为空！"));
        return;
    }
    Registers::addLookupEntry(cblb->currentText(), Edit1->text());
    // Only the content is cleared; the category stays for the next entry of the same list.
    Edit1->clear();
    TDataSet *list = dbhouse->qsty;
    // Without a statement the list query has nothing to run again, so the refresh is skipped.
    if (!list->sql().isEmpty()) {
        Registers::reopen(list);
        list->last();
    }
    Msg::show(QStringLiteral("新增成功！"));
}
