/*
 * Runs the login: it opens the business database on the typed host, looks the operator up, checks
 * the password and enables the menu items he has rights to. Showing the window fills the boxes
 * from GlobalSettings, and Enter or the button leads to BitBtn1Click, which does the work in a
 * fixed order. The result passes through the shared dbhouse: its CurrentOperator fields must be
 * set before ApplyOperatorRights reads them, and LoginOk decides whether the dialog ends as
 * accepted or rejected. Failed attempts are counted in m_failures, and the third closes the
 * window.
 */
#include "login.h"
#include "common/textlimits.h"

#include "common/mainframe.h"
#include "data/Global.h"
#include "data/dbware.h"
#include "operators/operatorstore.h"
#include "operators/rightsstore.h"
#include "widgets/msgbox.h"
#include "widgets/statusbar.h"

#include <QAction>
#include <QDate>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

// The main window may be null; the dialog then has no parent, and the menu and status bar steps
// are skipped. With Qt::CustomizeWindowHint only the listed title bar parts appear, so there is no
// close button.
Tloginfm::Tloginfm(TMainFrame *mainWindow)
    : QDialog(mainWindow ? mainWindow->frameWidget() : nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      m_main(mainWindow)
{
    setObjectName(QStringLiteral("loginfm"));
    setWindowTitle(QStringLiteral("用户登录"));
    setModal(true);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 18, 24, 14);
    outer->setSpacing(10);
    auto *form = new QGridLayout();
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(8);
    // The edit is passed as a reference to the member pointer, so each call creates the box and
    // stores it in Edit1, Edit2 or Edit3.
    auto addRow = [&](int row, const QString &caption, QLineEdit *&edit, const char *name) {
        auto *l = new QLabel(caption, this);
        edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        TextLimits::limit(edit);
        edit->setMinimumWidth(200);
        l->setBuddy(edit);
        form->addWidget(l, row, 0, Qt::AlignRight);
        form->addWidget(edit, row, 1);
    };
    addRow(0, QStringLiteral("服务器电脑名称或IP"), Edit3, "Edit3");
    addRow(1, QStringLiteral("用户代码："), Edit1, "Edit1");
    addRow(2, QStringLiteral("口    令:"), Edit2, "Edit2");
    Edit2->setEchoMode(QLineEdit::Password);
    outer->addLayout(form);

    // Names the built-in operator; its first password is the one given at installation.
    lts = new QLabel(QStringLiteral("内置操作员代码：admin，初始口令为安装时设定的口令"), this);
    lts->setObjectName(QStringLiteral("lts"));
    lts->setStyleSheet(QStringLiteral("color: blue;"));
    outer->addWidget(lts);

    auto *buttons = new QHBoxLayout();
    BitBtn1 = new QPushButton(QStringLiteral("登录"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("退出"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // The filter on the buttons lets Enter press the one that has the focus, which a QPushButton
    // by itself does only for Space once autoDefault is off.
    for (QPushButton *b : {BitBtn1, BitBtn2}) {
        b->setAutoDefault(false);   // Enter belongs to the edits, and to the button it is on
        b->installEventFilter(this);
        b->setMinimumWidth(90);
    }
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addSpacing(16);
    buttons->addWidget(BitBtn2);
    buttons->addStretch(1);
    outer->addLayout(buttons);

    for (const char *text : {"提示：请先开启数据库，电脑桌面上有一个开启数据库的快捷方式", "双击它就可以开启数据库！"}) {
        auto *l = new QLabel(QString::fromUtf8(text), this);
        l->setStyleSheet(QStringLiteral("color: red;"));
        outer->addWidget(l);
    }

    connect(BitBtn1, &QPushButton::clicked, this, &Tloginfm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &Tloginfm::BitBtn2Click);
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);

    // FormCreate.
    m_failures = 0;
    if (dbhouse)
        dbhouse->LoginOk = false;
    // Fires once, half a second after construction, and puts the focus on the operator code box.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, [this] {
        Timer1->stop();
        Edit1->setFocus();
    });
    Timer1->start();
}

Tloginfm::~Tloginfm() = default;

void Tloginfm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show event comes from the window system, for example on restoring a minimised
    // window. Refilling the boxes then would overwrite what the user has typed, so only a show
    // made by the program gets here.
    if (!event->spontaneous()) {
        // Centres the window in the screen area left free by task bars: with 1920x1040 available
        // and a window of 400x300 it moves to (959,519) - (199,149) = (760,370).
        if (QScreen *s = screen())
            move(s->availableGeometry().center() - rect().center());
        FormShow();
    }
}

void Tloginfm::FormShow()
{
    Edit3->setText(GlobalSettings->value(QStringLiteral("server_name")));
    Edit1->setText(GlobalSettings->value(QStringLiteral("ss_czy")));
    Edit1->setFocus();
}

// Handles Enter for the two buttons, Edit1 and Edit2; Edit3 has no filter installed. Other keys
// and events go on to QDialog.
bool Tloginfm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Key_Return is the main key and Key_Enter the one on the numeric keypad; both must act
        // alike.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == BitBtn1 || watched == BitBtn2) {
                static_cast<QPushButton *>(watched)->click();
                return true;
            }
            if (watched == Edit1 && !Edit1->text().isEmpty())
                Edit2->setFocus();
            else if (watched == Edit2 && !Edit2->text().isEmpty() && !Edit1->text().isEmpty())
                BitBtn1Click();
            // Enter is swallowed even when a box is still empty, so nothing happens until it is
            // filled.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool Tloginfm::isInt32Text(const QString &text)
{
    // The pattern is needed because toInt ignores surrounding spaces: " 12" would convert but is
    // refused here.
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]+$"));
    if (!re.match(text).hasMatch())
        return false;
    bool ok = false;
    // Catches digits beyond the 32-bit range: "2147483647" passes, while "2147483648" fits the
    // pattern and fails here.
    text.toInt(&ok, 10);
    return ok;
}

void Tloginfm::BitBtn1Click()
{
    // A return inside the lambda leaves only the lambda, so the wish to close is kept in this flag
    // and carried out after the guarded block.
    bool closeWindow = false;
    guarded([&] {
        // 1. The business database on the host typed here.
        QString connectError;
        if (!dbhouse->ConnectBusinessDb(Edit3->text(), &connectError)) {
            // A damaged file would open and take saves as if nothing were wrong: it is refused.
            Msg::show(dbhouse->adoacccon.lastOpenDamaged()
                          ? QStringLiteral("业务数据库文件已损坏或不是数据库文件，不能使用，请从备份恢复！\n%1").arg(connectError)
                          : QStringLiteral("SQL数据库连接不对！\n") + dbhouse->adoacccon.lastOpenCause());
            TMainFrame::terminateApplication(1);
            closeWindow = true;
            return;
        }
        // The database must be one of the program, of the schema version it works with
        // (an empty file or the local file named as the business database is neither).
        QString refusal;
        if (!dbhouse->CheckBusinessDb(&refusal)) {
            Msg::show(refusal);
            TMainFrame::terminateApplication(1);
            closeWindow = true;
            return;
        }
        // 2.
        GlobalSettings->setValue(QStringLiteral("server_name"), Edit3->text());
        // 3. and 4. are no failed attempts.
        if (Edit2->text().isEmpty() || Edit1->text().isEmpty()) {
            Msg::show(QStringLiteral("请输和用户名和密码"));
            Edit1->setFocus();
            return;
        }
        // A password of up to 7 digits is at most 9999999 and fits easily. Text such as "12a" gets
        // a hint and leaves m_failures as it was.
        if (!isInt32Text(Edit2->text())) {
            Msg::hint(QStringLiteral("密码必须为数字值！"));
            Edit2->setFocus();
            return;
        }
        // 5. and 6.
        dbhouse->LoginOk = false;
        bool matched = false;
        if (const auto row = OperatorStore::findForLogin(Edit1->text())) {
            // 7. The stored password is a salted hash; the typed text is checked against it.
            dbhouse->CurrentOperatorPassword = row->pd;
            // This is the code as stored in the row, not as typed. ApplyOperatorRights looks up
            // the rights by it, so it must be set first.
            dbhouse->CurrentOperatorCode = row->dm;
            dbhouse->CurrentOperatorId = row->userid;
            GlobalSettings->setValue(QStringLiteral("strall"), row->yfjejx);
            dbhouse->CurrentOperatorName = row->loginuser;
            matched = row->matches(Edit2->text());
            if (!matched) {
                Msg::show(QStringLiteral("口令错误!,请核对后重新输入！"));
                // A wrong password and an unknown code count alike: one unknown code and two wrong
                // passwords make 3 and close the window.
                ++m_failures;
            }
        } else {
            // 8.
            Msg::show(QStringLiteral("用户或密码输入不对！"));
            ++m_failures;
        }
        // 9.
        if (matched) {
            // Comes before LoginOk is set: if reading the rights throws, the operator does not
            // count as logged in.
            ApplyOperatorRights();
            dbhouse->LoginOk = true;
            closeWindow = true;
        } else if (m_failures >= 3) {
            // 10. The third failed attempt ends the program.
            dbhouse->LoginOk = false;
            closeWindow = true;
        }
        // 11. Whatever the outcome.
        GlobalSettings->setValue(QStringLiteral("ss_czy"), Edit1->text());
        QString saveError;
        // The exception is held back here so that the menu and status bar are still updated; the
        // message follows at the end.
        try {
            GlobalSettings->SaveSettings();
        } catch (const std::exception &e) {
            saveError = QString::fromUtf8(e.what());
        }
        if (m_main) {
            // These items are enabled after ApplyOperatorRights, which may just have disabled
            // them, so they do not depend on the rights rows.
            for (const char *item : {"N9", "N4", "n22"})
                if (QAction *a = m_main->menuItem(QLatin1String(item)))
                    TMainFrame::setItemEnabled(a, true);
            m_main->statusPanels()->setPanelText(1, dbhouse->CurrentOperatorCode);
            m_main->statusPanels()->setPanelText(3, QDate::currentDate().toString(TMainFrame::shortDateFormat()));
        }
        // A settings file that cannot be written costs the remembered server and code, not the login.
        if (!saveError.isEmpty())
            Msg::error(QStringLiteral("设置文件不能保存，这次登录的服务器和用户代码没有记下：\n%1").arg(saveError));
    });
    if (closeWindow)
        done(dbhouse->LoginOk ? QDialog::Accepted : QDialog::Rejected);
}

// The window is closed first, through reject() and so through done(), and then the program is
// ended.
void Tloginfm::BitBtn2Click()
{
    reject();
    TMainFrame::terminateApplication();
}

void Tloginfm::ApplyOperatorRights()
{
    const QStringList granted = RightsStore::grantedItems(dbhouse->CurrentOperatorCode);
    if (granted.isEmpty())
        return;   // no rights rows: the menu keeps its start state
    // Without a main window the list is empty and both loops below do nothing.
    const QList<QAction *> items = m_main ? m_main->secondLevelItems() : QList<QAction *>();
    // Everything is disabled first and then only the granted items are enabled, so an item without
    // a rights row ends up disabled whatever its state was before.
    for (QAction *a : items)
        TMainFrame::setItemEnabled(a, false);
    // Names are compared exactly, letter case included; a granted name that no menu item carries
    // has no effect.
    for (const QString &name : granted)
        for (QAction *a : items)
            if (a->objectName() == name)
                TMainFrame::setItemEnabled(a, true);
}

// QDialog's accept(), reject() and the Escape key all end in this virtual method, which makes it
// the one place for the clean-up.
void Tloginfm::done(int r)
{
    // FormClose: the operator query is closed however the window closes.
    if (dbhouse)
        dbhouse->userk->close();
    QDialog::done(r);
}
