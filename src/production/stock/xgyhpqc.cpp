/*
 * Lays out two greyed edits, two quantity edits and the result buttons; the constructor loads no
 * row and writes nothing back.
 */
#include "production/stock/xgyhpqc.h"

#include "widgets/modalresult.h"

#include <QLineEdit>

TFormxgyhpqc::TFormxgyhpqc(QWidget *parent) : TRegisterDialog(parent)
{
    setObjectName(QStringLiteral("Formxgyhpqc"));
    setCaption(QStringLiteral("修改期初数据"));
    Edit1 = addEdit(QStringLiteral("Edit1"), QStringLiteral("编号"));
    Edit2 = addEdit(QStringLiteral("Edit2"), QStringLiteral("名称"));
    Edit3 = addEdit(QStringLiteral("Edit3"), QStringLiteral("入库数量"));
    Edit4 = addEdit(QStringLiteral("Edit4"), QStringLiteral("出库数量"));
    markGreyed({Edit1, Edit2});
    BitBtn1 = addResultButton(QStringLiteral("BitBtn1"), QStringLiteral("确定"), mrYes);
    BitBtn2 = addResultButton(QStringLiteral("BitBtn2"), QStringLiteral("返回"), mrNo);
    // Edit1 and Edit2 are greyed, so focus starts at the first quantity, Edit3 here but Edit2 in
    // TFormxgqc.
    setFirstFocus(Edit3);
}
