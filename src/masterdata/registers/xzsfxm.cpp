/*
 * Adds fee item names one after another. An empty name is refused and the cursor returns to the
 * box; otherwise the name is stored and the box cleared for the next one.
 */
#include "xzsfxm.h"

#include "data/dbware.h"
#include "masterdata/stores/registers.h"
#include "platform/dataset.h"
#include "widgets/modalresult.h"
#include "widgets/msgbox.h"

#include <QLineEdit>
#include <QPushButton>

TFormxzsfxm::TFormxzsfxm(QWidget *parent) : TRegisterDialog(parent)
{
    setCaption(QStringLiteral("新增日常其它收支费用项目"));
    setWindowFlags(Qt::Dialog);
    Edit1 = addEdit("Edit1", QStringLiteral("费用项目名称"));
    BitBtn1 = addButton("BitBtn1", QStringLiteral("保存"), [this] { save(); });
    BitBtn2 = addResultButton("BitBtn2", QStringLiteral("返回"), mrNo);
    setFirstFocus(Edit1);
}

void TFormxzsfxm::save()
{
    if (Edit1->text().isEmpty()) {
        Msg::show(QStringLiteral("费用项目不能为空！"));
        Edit1->setFocus();
        return;
    }
    Registers::saveFeeName(Edit1->text());
    Edit1->clear();
    TDataSet *list = dbhouse->qty;
    // The list is reopened only if its query already has SQL text. Moving to the last row comes
    // after reopening, because the new name is not among the rows read before.
    if (!list->sql().isEmpty()) {
        Registers::reopen(list);
        list->last();
    }
}
