/*
 * Lets the user list, add, modify, rename and delete operators and change their passwords. The
 * shared dataset dbhouse->quserk feeds the grid, and its current row is copied into the edit boxes
 * while the window is in Browse mode. Adding and Modifying open the boxes for typing, and
 * saveClick turns them into an Operator for OperatorStore, which makes the final checks and
 * writes. After a change reload() reopens the dataset, and the window returns to Browse. Closing
 * the window closes the dataset too.
 */
#include "user.h"
#include "common/textlimits.h"

#include "common/Dialog.h"
#include "data/dbware.h"
#include "common/warehouses.h"
#include "operators/mmlr1fm.h"
#include "operators/operatorstore.h"
#include "operators/xgxm.h"
#include "platform/dataset.h"
#include "widgets/dbgrid.h"
#include "widgets/modalresult.h"
#include "widgets/msgbox.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
// The order in which these two are added matters: index 0 is stored as yfjejx 0 and index 1 as
// yfjejx 1.
const char *const kScopeOwn = "只管理自已录入记录";
const char *const kScopeAll = "管理所有记录";
}

Tuserfm::Tuserfm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("userfm"));
    setWindowTitle(QStringLiteral("用户管理"));
    // The window deletes itself on closing, so it must be created with new, and a pointer to it is
    // invalid afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    auto *buttons = new QHBoxLayout;
    // The slot is passed as a pointer to a member function, so one helper creates, names and
    // connects the whole row of buttons.
    auto button = [&](const char *name, const QString &caption, void (Tuserfm::*slot)()) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    button("BitBtn1", QStringLiteral("新增"), &Tuserfm::addClick);
    button("BitBtn2", QStringLiteral("修改"), &Tuserfm::modifyClick);
    button("BitBtn3", QStringLiteral("删除"), &Tuserfm::deleteClick);
    button("BitBtn4", QStringLiteral("取消"), &Tuserfm::cancelClick);
    button("BitBtn5", QStringLiteral("保存"), &Tuserfm::saveClick);
    button("BitBtn6", QStringLiteral("密码修改"), &Tuserfm::passwordClick);
    button("BitBtn7", QStringLiteral("返回"), &Tuserfm::returnClick);
    buttons->addStretch();

    auto edit = [this](const char *name, int maxLength) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(maxLength);
        return e;
    };
    // The limits come from the column widths, so the boxes take no more text than userk can hold.
    DBEdit1 = edit("DBEdit1", TextLimits::columnLength(QStringLiteral("userk"), QStringLiteral("dm")));
    DBEdit2 = edit("DBEdit2", TextLimits::columnLength(QStringLiteral("userk"), QStringLiteral("loginuser")));
    DBEdit3 = edit("DBEdit3", 2);
    DBEdit3->setMaximumWidth(60);
    // The id box takes what the numeric key filter lets through: digits, minus sign, point.
    DBEdit3->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.\\-]{0,2}")), DBEdit3));
    auto *renameButton = new QPushButton(QStringLiteral("修改姓名"), this);
    renameButton->setObjectName(QStringLiteral("BitBtn8"));
    renameButton->setAutoDefault(false);
    connect(renameButton, &QPushButton::clicked, this, &Tuserfm::renameClick);

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QString::fromUtf8(kScopeOwn), QString::fromUtf8(kScopeAll)});
    ComboBox1->setCurrentIndex(1);
    // Both combo boxes stay hidden; they only carry the scope and the warehouse of the clicked row
    // to saveClick.
    ComboBox1->hide();
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->hide();

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("用户代号:"), this), 0, 0);
    fields->addWidget(DBEdit1, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("用户姓名:"), this), 0, 2);
    fields->addWidget(DBEdit2, 0, 3);
    fields->addWidget(renameButton, 0, 4);
    fields->addWidget(new QLabel(QStringLiteral("用户ID"), this), 0, 5);
    fields->addWidget(DBEdit3, 0, 6);
    fields->setColumnStretch(7, 1);
    auto *note = [this](const QString &text) {
        auto *l = new QLabel(text, this);
        l->setStyleSheet(QStringLiteral("color: #b00000"));
        return l;
    }(QStringLiteral("注：用户ID号不能有重复！"));
    auto *note2 = new QLabel(QStringLiteral("admin用户是系统默认用户,用户代号不能删除和修改，密码可以修改"), this);
    auto *note3 = new QLabel(QStringLiteral("输入用户ID后请直接回车或点上面的“保存”按钮！"), this);

    DBGrid1 = new TPlainDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGridReadOnly(true);
    DBGrid1->addColumn(QStringLiteral("dm"), QStringLiteral("用户代码"), 120);
    DBGrid1->addColumn(QStringLiteral("loginuser"), QStringLiteral("用户姓名"), 160);
    DBGrid1->addColumn(QStringLiteral("userid"), QStringLiteral("用户ID"), 80);
    DBGrid1->setDataSet(dbhouse->quserk);
    connect(DBGrid1, &TDBGrid::cellClicked, this, [this](int) { gridCellClick(); });
    // While adding or modifying, a move in the grid must not replace what has been typed, so the
    // boxes follow the current row only in Browse.
    connect(DBGrid1, &TDBGrid::currentRecordChanged, this, [this](int) {
        if (m_mode == Browse)
            showCurrentRow();
    });
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *passwordItem = PopupMenu1->addAction(QStringLiteral("密码修改"));
    passwordItem->setObjectName(QStringLiteral("N1"));
    connect(passwordItem, &QAction::triggered, this, &Tuserfm::passwordClick);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in coordinates of the grid's viewport and popup() needs screen
    // coordinates.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(fields);
    layout->addWidget(note);
    layout->addWidget(note2);
    layout->addWidget(note3);
    layout->addWidget(DBGrid1, 1);

    // Enter leads from code to name to id and then saves.
    connect(DBEdit1, &QLineEdit::returnPressed, DBEdit2, [this] { DBEdit2->setFocus(); });
    connect(DBEdit2, &QLineEdit::returnPressed, DBEdit3, [this] { DBEdit3->setFocus(); });
    connect(DBEdit3, &QLineEdit::returnPressed, this, &Tuserfm::saveClick);
    // setText() and clear() emit textChanged as well, so the lock on the code box is worked out
    // anew whenever a different row is shown.
    connect(DBEdit1, &QLineEdit::textChanged, this, &Tuserfm::checkAdminCode);

    // Runs last because it fills widgets and uses the grid's dataset, which must all be in place.
    FormShow();
}

Tuserfm::~Tuserfm() = default;

void Tuserfm::FormShow()
{
    guarded([this] {
        ComboBox2->clear();
        ComboBox2->addItems(Warehouses::names());
        // With no entry selected currentText() is empty, so an operator saved before any grid row
        // is clicked gets no warehouse name.
        ComboBox2->setCurrentIndex(-1);
        reload();
    });
    setMode(Browse);
}

// The operators, without their password hashes: the window never reads them.
void Tuserfm::reload(const QString &keepCode)
{
    TDataSet *q = dbhouse->quserk;
    OperatorStore::openOperators(q);
    // Reopening the query loses the position, so the wanted row is looked up again by its code.
    if (!keepCode.isEmpty())
        q->locate(QStringLiteral("dm"), keepCode);
    showCurrentRow();
}

// An empty result means that no row is current, because the dataset is closed or has no rows; the
// callers test for it before they act.
QString Tuserfm::currentCode() const
{
    const TDataSet *q = dbhouse->quserk;
    if (!q->active() || q->isEmpty())
        return QString();
    return q->fieldByName(QStringLiteral("dm")).asString();
}

void Tuserfm::showCurrentRow()
{
    const TDataSet *q = dbhouse->quserk;
    const bool row = q->active() && !q->isEmpty();
    DBEdit1->setText(row ? q->fieldByName(QStringLiteral("dm")).asString() : QString());
    DBEdit2->setText(row ? q->fieldByName(QStringLiteral("loginuser")).asString() : QString());
    DBEdit3->setText(row ? q->fieldByName(QStringLiteral("userid")).asString() : QString());
}

// The id box is not locked in any mode, so an id can be typed and saved with Enter straight from
// Browse.
void Tuserfm::setMode(Mode m)
{
    m_mode = m;
    DBEdit2->setReadOnly(m == Browse);
    checkAdminCode();
}

// The code box is writable only while adding or modifying, and never for the built-in operator.
void Tuserfm::checkAdminCode()
{
    DBEdit1->setReadOnly(m_mode == Browse || DBEdit1->text().trimmed().toUpper() == QLatin1String("ADMIN"));
}

void Tuserfm::gridCellClick()
{
    const TDataSet *q = dbhouse->quserk;
    if (!q->active() || q->isEmpty())
        return;
    // Stored trimmed and in upper case, which is why modifyClick can compare it with "ADMIN"
    // directly.
    dbhouse->SelectedUserCode = q->fieldByName(QStringLiteral("dm")).asString().trimmed().toUpper();
    checkAdminCode();
    ComboBox1->setCurrentIndex(q->fieldByName(QStringLiteral("yfjejx")).asFloat() != 0 ? 1 : 0);
    // findText() gives -1 for a warehouse that is not in the list, which leaves the box without a
    // selection.
    ComboBox2->setCurrentIndex(ComboBox2->findText(q->fieldByName(QStringLiteral("ckmc")).asString()));
}

void Tuserfm::addClick()
{
    // The mode must change before the boxes are cleared. If admin was shown, setMode() leaves the
    // code box locked because of its text; clear() then triggers checkAdminCode again, which
    // unlocks it since the mode is already Adding.
    setMode(Adding);
    DBEdit1->clear();
    DBEdit2->clear();
    DBEdit3->clear();
    DBEdit1->setFocus();
}

void Tuserfm::modifyClick()
{
    if (OperatorStore::isBuiltIn(DBEdit1->text()) || dbhouse->SelectedUserCode == QLatin1String("ADMIN")) {
        DBEdit1->setReadOnly(true);
        Msg::hint(QStringLiteral("超级用户不能修改！"));
        return;
    }
    // The code is kept from this moment on, so that saveClick changes this operator even if
    // another grid row becomes current or the code box is edited.
    m_modifiedCode = currentCode();
    if (m_modifiedCode.isEmpty())
        return;
    setMode(Modifying);
}

void Tuserfm::cancelClick()
{
    setMode(Browse);
    // Drops the typed text by copying the current row back into the boxes.
    showCurrentRow();
}

void Tuserfm::saveClick()
{
    ComboBox1->setCurrentIndex(1);
    // Returns void, so the checks below can show the hint, set the focus and leave in a single
    // return statement.
    auto refuse = [](QLineEdit *box, const QString &text) {
        Msg::hint(text);
        box->setFocus();
    };
    if (DBEdit1->text().isEmpty())
        return refuse(DBEdit1, QStringLiteral("请输入用户代号!"));
    if (DBEdit2->text().isEmpty())
        return refuse(DBEdit2, QStringLiteral("请输入用户姓名!"));
    if (DBEdit3->text().isEmpty())
        return refuse(DBEdit3, QStringLiteral("请输入用户ID号!"));
    // The validator also lets a shorter text through, so an id such as "7" is stopped only here.
    if (DBEdit3->text().size() != 2)
        return refuse(DBEdit3, QStringLiteral("输入用户ID号长度应为2位!"));
    // The code under which the row is stored now: none for a new operator, the one kept by
    // modifyClick while modifying, and the current row's in Browse.
    const QString original = m_mode == Adding ? QString() : m_mode == Modifying ? m_modifiedCode : currentCode();
    if (m_mode != Adding && original.isEmpty())
        return;

    OperatorStore::Operator op;
    op.dm = DBEdit1->text();
    op.loginuser = DBEdit2->text();
    op.userid = DBEdit3->text();
    op.yfjejx = ComboBox1->currentIndex() == 1 ? 1 : 0;
    op.ckmc = ComboBox2->currentText();

    guarded([&] {
        // Checked before the password is asked for, so that nobody types one in vain.
        // OperatorStore repeats both checks in its transaction, because another user may have
        // taken the id or code while the dialog was open.
        if (OperatorStore::idTaken(op.userid, original))
            return refuse(DBEdit3, QStringLiteral("用户ID不能重复！"));
        if (OperatorStore::codeTaken(op.dm, original))
            return Msg::hint(QStringLiteral("用户重复，请重新输入!"));

        TDialogfm dialog(this);
        const bool confirmed = dialog.exec() == mrOk;
        const QString password = dialog.text();
        // The password is now in the local variable; the shared copy is cleared whether or not the
        // dialog was confirmed.
        dbhouse->DialogInput = QString();
        if (!confirmed)
            return;  // "取消" saves nothing

        using OperatorStore::SaveResult;
        const SaveResult r = m_mode == Adding ? OperatorStore::add(op, password)
                                              : OperatorStore::modify(original, op, password);
        switch (r) {
        case SaveResult::Ok:
            setMode(Browse);
            // The row is looked up by the new code, since the old one no longer exists after a
            // change of code.
            reload(op.dm);
            return;
        case SaveResult::DuplicateCode:
            return Msg::hint(QStringLiteral("用户重复，请重新输入!"));
        case SaveResult::DuplicateId:
            return refuse(DBEdit3, QStringLiteral("用户ID不能重复！"));
        case SaveResult::BuiltInCode:
            return Msg::hint(QStringLiteral("超级用户不能修改！"));
        case SaveResult::BadPassword:
            return Msg::hint(QStringLiteral("密码必须为数字值！"));
        // The operator was deleted in the meantime, so the list is loaded again to show what is
        // left.
        case SaveResult::NotFound:
            setMode(Browse);
            reload();
            return;
        }
    });
}

void Tuserfm::deleteClick()
{
    guarded([this] {
        const TDataSet *q = dbhouse->quserk;
        // A quick check on the loaded rows, made before the question is asked; deleteOperator
        // counts again in the table itself.
        if (q->recordCount() == 1)
            return Msg::hint(QStringLiteral("系统至少要有一条用户登录记录!"));
        if (currentCode().isEmpty())
            return Msg::hint(QStringLiteral("没有数据记录可删除了!"));
        if (!Msg::ask(QStringLiteral("您确定要删除该记录吗？!"), QStringLiteral("提示")))
            return;
        using OperatorStore::DeleteResult;
        switch (OperatorStore::deleteOperator(currentCode())) {
        case DeleteResult::BuiltIn:
            return Msg::hint(QStringLiteral("超级用户，不能删除!"));
        case DeleteResult::LastOperator:
            return Msg::hint(QStringLiteral("系统至少要有一条用户登录记录!"));
        case DeleteResult::Ok:
        // If someone else has already deleted the operator, the outcome is the same as after Ok:
        // the list only needs loading again.
        case DeleteResult::NotFound:
            setMode(Browse);
            reload();
            return;
        }
    });
}

void Tuserfm::passwordClick()
{
    // Cleared before the dialog, so that no earlier values can be taken for this one's, and again
    // after they are copied, so that the passwords do not stay in the shared module.
    dbhouse->PasswordOld = QString();
    dbhouse->PasswordNew = QString();
    bool confirmed = false;
    {
        // The inner block destroys the dialog, and its boxes with the typed passwords, before the
        // change is made.
        Tmmlr1_fm dialog(this);
        confirmed = dialog.exec() == mrOk;
    }
    const QString oldPassword = dbhouse->PasswordOld, newPassword = dbhouse->PasswordNew;
    dbhouse->PasswordOld = QString();
    dbhouse->PasswordNew = QString();
    if (!confirmed || oldPassword.isEmpty() || newPassword.isEmpty())
        return;
    guarded([&] {
        // The operator is the one whose code stands in the code box, which in Browse is that of
        // the current row.
        if (OperatorStore::changePassword(DBEdit1->text(), oldPassword, newPassword))
            Msg::hint(QStringLiteral("密码成功更改！"));
        else
            Msg::hint(QStringLiteral("原密码输入不对！"));
    });
}

void Tuserfm::renameClick()
{
    const QString code = currentCode();
    if (code.isEmpty())
        return;
    TFormxgxm dialog(this);
    dialog.Edit1->setText(code);
    dialog.Edit2->setText(dbhouse->quserk->fieldByName(QStringLiteral("loginuser")).asString());
    // This dialog confirms with mrYes, not with mrOk as the others here do.
    if (dialog.exec() != mrYes)
        return;
    const QString name = dialog.Edit2->text();
    guarded([&] {
        // Only the name changes; the code stays the key, so the same row can be found again after
        // loading.
        OperatorStore::renameOperator(code, name);
        reload(code);
    });
}

void Tuserfm::returnClick() { close(); }

void Tuserfm::closeEvent(QCloseEvent *e)
{
    // The query is shared through dbhouse and outlives this window, so it is closed here and not
    // by the destructor.
    dbhouse->quserk->close();
    e->accept();
}
