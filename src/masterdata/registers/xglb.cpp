#include "xglb.h"

#include "widgets/modalresult.h"

#include <QComboBox>
#include <QLineEdit>

TFormxglb::TFormxglb(QWidget *parent) : TRegisterDialog(parent)
{
    setCaption(QStringLiteral("修改类别"));
    cblb = addCombo("cblb", QStringLiteral("类别"), true, {QStringLiteral("结算方式")});
    Edit1 = addEdit("Edit1", QStringLiteral("内容"));
    BitBtn1 = addResultButton("BitBtn1", QStringLiteral("确定"), mrYes);
    BitBtn2 = addResultButton("BitBtn2", QStringLiteral("返回"), mrNo);
}
