/*
 * Grants and revokes menu rights for one chosen operator at a time. Choosing a code loads that
 * operator's rights into Look2, while the current group in Look1 decides which commands look3
 * shows. The event filter turns focus changes into the active list, which colours the captions,
 * switches the grant and revoke buttons and tells SB1Click what to grant. Changes go through
 * RightsStore, after which Look2 is filled again from yhgrant. The datasets live in dbhouse and
 * are closed with the window.
 */
#include "yhsqgl.h"

#include "data/dbware.h"
#include "operators/operatorstore.h"
#include "platform/dataset.h"
#include "widgets/msgbox.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>


namespace {
// Fills a list from a dataset: the shown caption, the key in the item's data.
void fill(QListWidget *list, TDataSet *ds, const char *key, const char *caption)
{
    // The current key is copied first because clear() deletes the items. If that key is no longer
    // in the dataset, no row becomes current here and the callers fall back to row 0.
    const QString keep = list->currentItem() ? list->currentItem()->data(Qt::UserRole).toString() : QString();
    list->clear();
    // Restoring the current item of Look1 fires currentRowChanged inside this loop. The
    // loadCommands call it triggers walks subfunk, not ds, so the position in ds is kept.
    for (ds->first(); !ds->eof(); ds->next()) {
        auto *item = new QListWidgetItem(ds->fieldByName(QLatin1String(caption)).asString(), list);
        item->setData(Qt::UserRole, ds->fieldByName(QLatin1String(key)).asString());
        if (item->data(Qt::UserRole).toString() == keep)
            list->setCurrentItem(item);
    }
}

QString currentKey(const QListWidget *list)
{
    // An empty key means that no row is current; grant and SB3Click rely on that to detect a
    // missing selection.
    return list->currentItem() ? list->currentItem()->data(Qt::UserRole).toString() : QString();
}

void setHintLook(const QColor &colour)
{
    // The tooltip palette is shared by the whole application, so this also recolours the hints of
    // other windows until closeEvent changes it again.
    QPalette p = QToolTip::palette();
    p.setColor(QPalette::ToolTipBase, colour);
    QToolTip::setPalette(p);
}
} // namespace

Tyhsqglfm::Tyhsqglfm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("yhsqglfm"));
    setWindowTitle(QStringLiteral("用户授权管理"));
    // Closing the window also destroys it, so it must be created with new and pointers to it must
    // not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    auto *heading = new QLabel(QStringLiteral("用户授权管理"), this);
    heading->setObjectName(QStringLiteral("Label5"));
    QFont big = heading->font();
    big.setPointSize(big.pointSize() + 10);
    big.setBold(true);
    heading->setFont(big);
    auto *note = new QLabel(QStringLiteral("注：权限设置好后，请重新登录系统！"), this);
    note->setObjectName(QStringLiteral("Label6"));

    // The filter on each list is what reports its FocusIn to eventFilter; a list without it would
    // never become the active one.
    auto list = [this](const char *name) {
        auto *l = new QListWidget(this);
        l->setObjectName(QLatin1String(name));
        l->installEventFilter(this);
        l->setMinimumWidth(200);
        return l;
    };
    auto caption = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    Look1 = list("Look1");
    look3 = list("look3");
    Look2 = list("Look2");
    LabelGroups = caption("Label1", QStringLiteral("主要功能"));
    LabelCommands = caption("Label2", QStringLiteral("相关子功能"));
    LabelRights = caption("Label3", QStringLiteral("当前使用功能"));

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(false);
    ComboBox1->installEventFilter(this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    // The four rights buttons start disabled and enter() enables them in pairs. The state of SB1
    // also decides whether a double click may grant.
    auto button = [this](const char *name, const QString &text, bool enabled) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setEnabled(enabled);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::TabFocus);  // pressing a button leaves the active list as it was
        return b;
    };
    SB1 = button("SB1", QStringLiteral("&S  授 权 "), false);
    sb2 = button("sb2", QStringLiteral("&A 全部授权"), false);
    SB3 = button("SB3", QStringLiteral(" 撤 消   &Q"), false);
    SB4 = button("SB4", QStringLiteral("全部撤消 &N"), false);
    BitBtn1 = button("BitBtn1", QStringLiteral("关闭[&C]"), true);

    auto *centre = new QGridLayout;
    centre->addWidget(new QLabel(QStringLiteral("代号"), this), 0, 0);
    centre->addWidget(ComboBox1, 0, 1);
    centre->addWidget(new QLabel(QStringLiteral("姓名"), this), 1, 0);
    centre->addWidget(Edit1, 1, 1);
    // The buttons take rows 2 to 6, which leaves row at 7; the stretch on that empty row pushes
    // them to the top.
    int row = 2;
    for (QPushButton *b : {SB1, sb2, SB3, SB4, BitBtn1})
        centre->addWidget(b, row++, 0, 1, 2);
    centre->setRowStretch(row, 1);

    auto column = [](QLabel *label, QWidget *body) {
        auto *v = new QVBoxLayout;
        v->addWidget(label);
        v->addWidget(body, 1);
        return v;
    };
    auto *lists = new QHBoxLayout;
    lists->addLayout(column(LabelGroups, Look1), 1);
    lists->addLayout(column(LabelCommands, look3), 1);
    lists->addLayout(centre);
    lists->addLayout(column(LabelRights, Look2), 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading, 0, Qt::AlignHCenter);
    layout->addWidget(note, 0, Qt::AlignHCenter);
    layout->addLayout(lists, 1);

    connect(SB1, &QPushButton::clicked, this, &Tyhsqglfm::SB1Click);
    connect(sb2, &QPushButton::clicked, this, &Tyhsqglfm::sb2Click);
    connect(SB3, &QPushButton::clicked, this, &Tyhsqglfm::SB3Click);
    connect(SB4, &QPushButton::clicked, this, &Tyhsqglfm::SB4Click);
    connect(BitBtn1, &QPushButton::clicked, this, &Tyhsqglfm::BitBtn1Click);
    // activated fires only when the user picks an entry, so filling and resetting the combo box in
    // FormShow does not load any rights.
    connect(ComboBox1, &QComboBox::activated, this, [this](int) { codeChosen(); });
    connect(Look1, &QListWidget::currentRowChanged, this, [this](int) { guarded([this] { loadCommands(); }); });
    connect(Look1, &QListWidget::itemDoubleClicked, this, [this] { grantGroup(true); });
    connect(look3, &QListWidget::itemDoubleClicked, this, [this] { grantCommand(true); });

    // Hints in the rights window's colour while it is open.
    setHintLook(QColor(221, 26, 99));
    for (QWidget *w : findChildren<QWidget *>())
        w->setToolTipDuration(4000);
    FormShow();
}

Tyhsqglfm::~Tyhsqglfm() = default;

void Tyhsqglfm::FormShow()
{
    // Adding items to an empty combo box selects the first one. Index -1 undoes this, so code()
    // stays empty and no operator can be changed before the user picks one.
    guarded([this] {
        loadGroups();
        ComboBox1->clear();
        ComboBox1->addItems(OperatorStore::codes());
        ComboBox1->setCurrentIndex(-1);
    });
    ComboBox1->setFocus();
}

QString Tyhsqglfm::code() const { return ComboBox1->currentText(); }

void Tyhsqglfm::loadGroups()
{
    RightsStore::openGroups(dbhouse->funk);
    fill(Look1, dbhouse->funk, "ownerename", "ownercname");
    if (!Look1->currentItem() && Look1->count() > 0)
        Look1->setCurrentRow(0);
    // Making a row current has already run loadCommands through the signal. This direct call
    // covers the case where no row changes, such as an empty group list.
    loadCommands();
}

// The commands of the current group.
void Tyhsqglfm::loadCommands()
{
    RightsStore::openCommands(dbhouse->subfunk, currentKey(Look1));
    fill(look3, dbhouse->subfunk, "funcename", "funccname");
    if (!look3->currentItem() && look3->count() > 0)
        look3->setCurrentRow(0);
}

void Tyhsqglfm::loadRights()
{
    RightsStore::openRights(dbhouse->yhgrant, code());
    fill(Look2, dbhouse->yhgrant, "funcename", "funccname");
    if (!Look2->currentItem() && Look2->count() > 0)
        Look2->setCurrentRow(0);
}

void Tyhsqglfm::codeChosen()
{
    // Loading the rights opens yhgrant, which enter() requires to be active before it enables
    // granting from the group list. The buttons themselves change only when a list is entered.
    if (code().isEmpty())
        return;
    guarded([this] {
        loadRights();
        Edit1->setText(OperatorStore::nameOf(code()));
        Look1->setCursor(Qt::PointingHandCursor);
        look3->setCursor(Qt::PointingHandCursor);
    });
}

bool Tyhsqglfm::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusIn) {
        if (o == ComboBox1 && !m_opened) {
            // The window opens with the focus on the code list and no list entered; the
            // frame may have handed the focus round the lists while it showed the window.
            m_opened = true;
            markCaptions(NoList);
        } else if (o == Look1)
            enter(Groups);
        else if (o == look3)
            enter(Commands);
        else if (o == Look2)
            enter(Rights);
    }
    // The focus event is only observed and still reaches the widget, which needs it for its own
    // focus handling.
    return QWidget::eventFilter(o, e);
}

void Tyhsqglfm::enter(ActiveList list)
{
    // Granting from the groups needs a code and an open yhgrant, from the commands just a code.
    // Where a condition fails, the buttons keep their previous state, yet the caption still turns
    // red. The revoke side checks no code here; the click handlers report that case through
    // revoked().
    const bool haveCode = !code().isEmpty();
    if (list == Groups || list == Commands) {
        if (haveCode && (list == Commands || dbhouse->yhgrant->active())) {
            SB1->setEnabled(true);
            sb2->setEnabled(true);
            SB3->setEnabled(false);
            SB4->setEnabled(false);
        }
    } else if (dbhouse->funk->active()) {
        SB1->setEnabled(false);
        sb2->setEnabled(false);
        SB3->setEnabled(true);
        SB4->setEnabled(true);
    }
    markCaptions(list);
}

void Tyhsqglfm::markCaptions(ActiveList list)
{
    // With NoList every caption is black and SB1Click does nothing.
    m_active = list;
    const QString red = QStringLiteral("color: red"), black = QStringLiteral("color: black");
    LabelGroups->setStyleSheet(list == Groups ? red : black);
    LabelCommands->setStyleSheet(list == Commands ? red : black);
    LabelRights->setStyleSheet(list == Rights ? red : black);
}

bool Tyhsqglfm::mayGrant(bool byDoubleClick, bool haveItem)
{
    // The code is tested first, so a double click with neither code nor item shows just the hint
    // about the code. A button click without an item returns silently; a double click reports it.
    if (code().isEmpty()) {
        Msg::hint(QStringLiteral("代号不能为空！"));
        return false;
    }
    if (!haveItem || !SB1->isEnabled()) {
        if (byDoubleClick)
            Msg::error(QStringLiteral("没有选择权限等级，操作无效!"), QStringLiteral("提示"));
        return false;
    }
    return true;
}

void Tyhsqglfm::grantGroup(bool byDoubleClick) { grant(Look1, byDoubleClick, &RightsStore::grantGroup); }

void Tyhsqglfm::grantCommand(bool byDoubleClick) { grant(look3, byDoubleClick, &RightsStore::grantCommand); }

void Tyhsqglfm::grant(QListWidget *list, bool byDoubleClick, RightsStore::Result (*how)(const QString &, const QString &))
{
    // The key is read before anything runs, and the same steps serve both lists: only the list and
    // the RightsStore function differ. Reloading the rights afterwards makes the new grant visible
    // in Look2.
    const QString item = currentKey(list);
    if (!mayGrant(byDoubleClick, !item.isEmpty()))
        return;
    guarded([&] {
        how(code(), item);
        loadRights();
    });
}

void Tyhsqglfm::SB1Click()
{
    // Clicking a button does not take the focus from the list, so m_active still names the list
    // the user was in.
    if (m_active == Groups)
        grantGroup(false);
    else if (m_active == Commands)
        grantCommand(false);
}

void Tyhsqglfm::sb2Click()
{
    guarded([this] {
        if (RightsStore::grantAll(code()) == RightsStore::Result::NoCode)
            return Msg::hint(QStringLiteral("代号不能为空！"));
        loadRights();
    });
}

namespace {
// The refusals shared by both revokes; true when the revoke went on.
bool revoked(RightsStore::Result r)
{
    // Each refusal gets its own message, and the callers reload or confirm only on Ok.
    if (r == RightsStore::Result::NoCode)
        Msg::hint(QStringLiteral("代号不能为空！"));
    else if (r == RightsStore::Result::BuiltIn)
        Msg::hint(QStringLiteral("超级用户不能修改!"));
    return r == RightsStore::Result::Ok;
}
} // namespace

void Tyhsqglfm::SB3Click()
{
    guarded([this] {
        const QString item = currentKey(Look2);
        // An empty code or a built-in operator goes on to revoke even without a selected right, so
        // that the user is told the reason. Only for other operators does a missing selection end
        // the click silently.
        const bool refused = code().isEmpty() || OperatorStore::isBuiltIn(code());
        if (!refused && item.isEmpty())
            return;  // no right selected
        if (revoked(RightsStore::revoke(code(), item)))
            loadRights();
    });
}

void Tyhsqglfm::SB4Click()
{
    guarded([this] {
        if (!revoked(RightsStore::revokeAll(code())))
            return;
        Msg::hint(QStringLiteral("用户权限删除成功！"));
        loadRights();
    });
}

void Tyhsqglfm::BitBtn1Click() { close(); }

void Tyhsqglfm::closeEvent(QCloseEvent *e)
{
    // Closing the datasets makes their active() tests in enter() fail until they are opened again.
    // The hint colour is set to white because it would otherwise outlive this window.
    dbhouse->funk->close();
    dbhouse->subfunk->close();
    dbhouse->yhgrant->close();
    setHintLook(Qt::white);
    e->accept();
}
