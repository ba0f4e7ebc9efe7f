/*
 * Builds a small form that takes a numeric password and hands it back through text(). The confirm
 * button and Enter both lead to okClick(), which closes the dialog with mrOk only when something
 * was typed; the validator has already kept out other characters.
 */
#include "Dialog.h"

#include "widgets/modalresult.h"
#include "widgets/msgbox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

// The pattern must match the whole text, so "1234567" passes and "12a" is refused as it is typed.
// Empty text matches too, so refusing it is left to the code that uses the box. `parent` owns the
// validator.
QValidator *NewPasswordValidator(QObject *parent)
{
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,7}")), parent);
}

TDialogfm::TDialogfm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Dialogfm"));
    setWindowTitle(QStringLiteral("对话输入框"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *label = new QLabel(QStringLiteral("请输入密码"), this);
    label->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEchoMode(QLineEdit::Password);
    Edit1->setMaxLength(7);
    Edit1->setValidator(NewPasswordValidator(Edit1));
    auto *hintLabel = new QLabel(QStringLiteral("提示：密码为数字,且最长不超过7位！"), this);
    hintLabel->setObjectName(QStringLiteral("Label2"));
    hintLabel->setStyleSheet(QStringLiteral("color: red"));
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    // Otherwise Enter in the box could also click this button as the dialog's default, even when
    // the box is empty.
    ok->setAutoDefault(false);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    cancel->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *box = new QVBoxLayout(this);
    box->addWidget(label);
    box->addWidget(Edit1);
    box->addWidget(hintLabel);
    box->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &TDialogfm::okClick);
    connect(cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // Enter in the box presses "确定" when the box is not empty.
    connect(Edit1, &QLineEdit::returnPressed, this, [this] {
        if (!Edit1->text().isEmpty())
            okClick();
    });
}

// The typed digits themselves, not the masking characters on screen.
QString TDialogfm::text() const { return Edit1->text(); }

void TDialogfm::okClick()
{
    if (Edit1->text().isEmpty()) {
        Msg::hint(QStringLiteral("密码不能为空！"));
        Edit1->setFocus();
        return;
    }
    done(mrOk);
}
