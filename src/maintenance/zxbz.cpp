/*
 * Shows a fixed-size support window built from constants in this file: a contact table and a
 * website address. The constructor turns the table into rows of labels, adds the address in a
 * read-only field and connects two buttons. One button shows a message about upgrades, the other
 * closes the window, and neither changes any data.
 */
#include "zxbz.h"

#include "widgets/msgbox.h"

#include <QApplication>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// Support contacts of this installation.
struct Contact {
    const char *label;
    const char *text;
};
// The constructor loops over this array, so adding or removing an entry changes the window without
// further code. The texts are converted with fromUtf8, so this source must stay in UTF-8 for the
// Chinese labels to be read correctly.
const Contact kContacts[] = {
    {"服务电话：", "400-000-0000"},
    {"手机：", "138-0000-0000"},
    {"QQ：", "10000001"},
    {"电子邮件：", "support@tarvex.example"},
};
const char *const kWebsite = "https://www.tarvex.example";
} // namespace

TFormzxbz::TFormzxbz(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Formzxbz"));
    setWindowTitle(QStringLiteral("在线技术支持"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The size is fixed, so added contact rows have to fit into the space left by the stretch
    // above the buttons.
    setFixedSize(715, 493);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);

    auto *picture = new QLabel(panel);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    auto *name = new QLabel(Msg::applicationTitle(), panel);
    name->setObjectName(QStringLiteral("Label1"));
    // The title font starts from the label's own font and is enlarged by 6 points, so it follows
    // the application's font size.
    QFont big = name->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    name->setFont(big);
    auto *top = new QHBoxLayout;
    top->addWidget(picture);
    top->addWidget(name);
    top->addStretch();

    auto *contacts = new QFormLayout;
    int n = 0;
    for (const Contact &c : kContacts) {
        auto *value = new QLabel(QString::fromUtf8(c.text), panel);
        // The counter is raised before use, so names start at Contact1 and the four present
        // entries end at Contact4. Inserting an entry in the middle renumbers those after it.
        value->setObjectName(QStringLiteral("Contact%1").arg(++n));
        // Labels are not selectable by default; this lets the operator copy a number or address
        // with the mouse.
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        contacts->addRow(QString::fromUtf8(c.label), value);
    }
    auto *siteLabel = new QLabel(QStringLiteral("开发商网站"), panel);
    siteLabel->setObjectName(QStringLiteral("Label9"));
    siteLabel->setStyleSheet(QStringLiteral("color: red; text-decoration: underline"));
    // A read-only line edit keeps the address selectable for copying while preventing changes to
    // it. It is plain text and opens no browser, despite the underlined label beside it.
    auto *site = new QLineEdit(QString::fromUtf8(kWebsite), panel);
    site->setObjectName(QStringLiteral("Edit1"));
    site->setReadOnly(true);
    contacts->addRow(siteLabel, site);

    auto *hintLabel = new QLabel(QStringLiteral("提示：需要定制和修改软件的用户请和开发商联系"), panel);
    hintLabel->setObjectName(QStringLiteral("Label10"));
    hintLabel->setStyleSheet(QStringLiteral("color: red"));

    auto *upgrade = new QPushButton(QStringLiteral("自动升级"), panel);
    upgrade->setObjectName(QStringLiteral("BitBtn6"));
    auto *back = new QPushButton(QStringLiteral("返回"), panel);
    back->setObjectName(QStringLiteral("BitBtn3"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(upgrade);
    buttons->addWidget(back);
    buttons->addStretch();
    pg1 = new QProgressBar(panel);
    pg1->setObjectName(QStringLiteral("pg1"));
    pg1->setRange(0, 100);
    pg1->hide();

    auto *inner = new QVBoxLayout(panel);
    inner->addLayout(top);
    inner->addSpacing(16);
    inner->addLayout(contacts);
    inner->addSpacing(16);
    inner->addWidget(hintLabel);
    inner->addStretch();
    inner->addLayout(buttons);
    inner->addWidget(pg1);
    auto *outer = new QVBoxLayout(this);
    // The layout margins are removed so that the panel's frame reaches the edges of the window.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);

    connect(upgrade, &QPushButton::clicked, this, &TFormzxbz::BitBtn6Click);
    connect(back, &QPushButton::clicked, this, &TFormzxbz::BitBtn3Click);
}

// No upgrade is fetched or installed here, and the message says so.
void TFormzxbz::BitBtn6Click() { Msg::show(QStringLiteral("本安装没有升级服务，软件没有升级。")); }

void TFormzxbz::BitBtn3Click() { close(); }
