/*
 * Asks for the old password and twice for the new one, and hands them to the caller through
 * dbhouse. Whether the old password is right is not checked here: Tuserfm::passwordClick passes
 * both to OperatorStore::changePassword after the dialog returns mrOk.
 */
#include "mmlr1fm.h"

#include "common/Dialog.h"
#include "data/dbware.h"
#include "widgets/modalresult.h"
#include "widgets/msgbox.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tmmlr1_fm::Tmmlr1_fm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("mmlr1_fm"));
    setWindowTitle(QStringLiteral("密码录入框"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Builds the three boxes alike: masked, at most 7 characters and with the validator for new
    // passwords. The old password is thus bound by the same limits.
    auto box = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(7);
        e->setValidator(NewPasswordValidator(e));
        return e;
    };
    Edit1 = box("Edit1");
    Edit2 = box("Edit2");
    Edit3 = box("Edit3");
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("请输入你的旧密码:"), Edit1);
    form->addRow(QStringLiteral("请输入你的新密码:"), Edit2);
    form->addRow(QStringLiteral("请确认你的新密码:"), Edit3);
    auto *hintLabel = new QLabel(QStringLiteral("提示：密码为数字,且最长不超过7位！"), this);
    hintLabel->setStyleSheet(QStringLiteral("color: red"));
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setAutoDefault(false);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(hintLabel);
    layout->addWidget(ok, 0, Qt::AlignHCenter);

    connect(ok, &QPushButton::clicked, this, &Tmmlr1_fm::BitBtn1Click);
    // Enter moves on only from a filled box, and in the last box it acts like the button.
    connect(Edit1, &QLineEdit::returnPressed, this, [this] { if (!Edit1->text().isEmpty()) Edit2->setFocus(); });
    connect(Edit2, &QLineEdit::returnPressed, this, [this] { if (!Edit2->text().isEmpty()) Edit3->setFocus(); });
    connect(Edit3, &QLineEdit::returnPressed, this, &Tmmlr1_fm::BitBtn1Click);
}

// Checks the boxes from top to bottom and stops at the first problem with the focus on the box to
// correct. The dialog stays open and dbhouse is untouched until every check has passed.
void Tmmlr1_fm::BitBtn1Click()
{
    const QString caption = QStringLiteral("系统");
    if (Edit1->text().isEmpty()) {
        Msg::info(QStringLiteral("请输入旧密码！"), caption);
        Edit1->setFocus();
        return;
    }
    if (Edit2->text().isEmpty()) {
        Msg::info(QStringLiteral("请输入新确认密码！"), caption);
        Edit2->setFocus();
        return;
    }
    if (Edit3->text().isEmpty()) {
        Msg::info(QStringLiteral("请重输确认密码！"), caption);
        Edit3->setFocus();
        return;
    }
    if (Edit2->text() != Edit3->text()) {
        Msg::info(QStringLiteral("新密码与确认密码不相符,请重输！"), caption);
        Edit3->setFocus();
        return;
    }
    // Both values must be stored before done(), since the caller reads them as soon as exec()
    // returns.
    dbhouse->PasswordOld = Edit1->text();
    dbhouse->PasswordNew = Edit3->text();
    done(mrOk);
}
