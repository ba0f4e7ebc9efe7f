/*
 * The constructor lays out the edits and result buttons of the dialog; it neither fills in a stock
 * row nor stores the typed totals.
 */
#include "production/stock/xgqc.h"

#include "widgets/modalresult.h"

#include <QLineEdit>

TFormxgqc::TFormxgqc(QWidget *parent) : TRegisterDialog(parent)
{
    setObjectName(QStringLiteral("Formxgqc"));
    setCaption(QStringLiteral("修改库存期初数量"));
    Edit1 = addEdit(QStringLiteral("Edit1"), QStringLiteral("产品编号"));
    Edit4 = addEdit(QStringLiteral("Edit4"), QStringLiteral("产品名称"));
    Edit2 = addEdit(QStringLiteral("Edit2"), QStringLiteral("入库数量"));
    Edit5 = addEdit(QStringLiteral("Edit5"), QStringLiteral("开票数量"));
    // Edit numbers do not follow the order of creation: Edit3 is the shipped total here but the
    // received one in TFormxgyhpqc.
    Edit3 = addEdit(QStringLiteral("Edit3"), QStringLiteral("出库数量"));
    markGreyed({Edit1, Edit4});
    BitBtn1 = addResultButton(QStringLiteral("BitBtn1"), QStringLiteral("确定"), mrYes);
    BitBtn2 = addResultButton(QStringLiteral("BitBtn2"), QStringLiteral("返回"), mrNo);
    setFirstFocus(Edit2);
}
