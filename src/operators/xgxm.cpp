/*
 * Builds the rename dialog: a read-only code field, an editable name field and two buttons that
 * end it with their own result codes. Nothing here loads or stores an operator, so filling the
 * public Edit1 and Edit2 and acting on the result is left to the caller.
 */
#include "xgxm.h"
#include "common/textlimits.h"

#include "widgets/modalresult.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormxgxm::TFormxgxm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Formxgxm"));
    setWindowTitle(QStringLiteral("修改操作员姓名"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    TextLimits::limitToColumn(Edit2, QStringLiteral("userk"), QStringLiteral("loginuser"));
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("员工编号"), Edit1);
    form->addRow(QStringLiteral("员工姓名"), Edit2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // done() passes on mrYes or mrNo. Escape or the title bar's close button gives
    // QDialog::Rejected (0) instead, so test for mrYes, not for "other than mrNo".
    connect(ok, &QPushButton::clicked, this, [this] { done(mrYes); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(mrNo); });
}
