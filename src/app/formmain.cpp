/*
 * Builds the program's main frame from two tables, one of menu entries and one of commands, and
 * turns a menu or button click into an open child window. Menu items and buttons share the names
 * in these tables: a click looks up its command by name, and openChild closes the other windows
 * before it opens the new one. The operator's right sits on the menu item, so the navigation
 * buttons ask the item before they open anything. On the first show the local database is opened,
 * then a one-second timer brings up the login, and a failed login closes the frame. The title is
 * recomputed whenever a child is activated, opened or destroyed.
 */
#include "formmain.h"

#include "app/childwindows.h"
#include "data/Global.h"
#include "data/dbware.h"
#include "finance/rczcgl.h"
#include "finance/sjyfcx.h"
#include "finance/sjyftj.h"
#include "maintenance/qtcs.h"
#include "maintenance/xtcsh.h"
#include "maintenance/zxbz.h"
#include "masterdata/fleet/clxxgl.h"
#include "masterdata/staff/gwdjgl.h"
#include "masterdata/fleet/jyzgl.h"
#include "masterdata/fleet/kjygl.h"
#include "masterdata/registers/spxxcx.h"
#include "masterdata/staff/ygcx.h"
#include "masterdata/registers/fzglz.h"
#include "masterdata/registers/jsygl.h"
#include "masterdata/registers/khzlcx.h"
#include "masterdata/registers/pjgys.h"
#include "masterdata/registers/sfxmgl.h"
#include "masterdata/registers/yclgl.h"
#include "masterdata/registers/yhpgl.h"
#include "operators/login.h"
#include "operators/user.h"
#include "operators/yhsqgl.h"
#include "production/bricks/cprkmx.h"
#include "production/bricks/rkgl.h"
#include "production/orders/rkglyhp.h"
#include "production/materials/yclckgl.h"
#include "production/materials/yclckmx.h"
#include "production/stock/yclkccx.h"
#include "production/materials/yclrkgl.h"
#include "finance/cwskgl.h"
#include "finance/cwszgl.h"
#include "finance/cwzcgl.h"
#include "finance/cwzcgl_sj.h"
#include "finance/cwzcdzgl.h"
#include "finance/cwzcdzgl_sj.h"
#include "production/materials/yclrkmx.h"
#include "production/stock/yhpkccx.h"
#include "production/orders/yhprkmx.h"
#include "production/stock/ypkccx.h"
#include "widgets/msgbox.h"
#include "sales/ckglyhp.h"
#include "sales/yhpckmx.h"
#include "widgets/shell.h"
#include "widgets/statusbar.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// ------------------------------------------------------------------ the menu table

struct MenuEntry {
    // Becomes the objectName of the action and is the key that runCommand hands to
    // ChildWindows::find. An entry that opens a window must therefore be spelled exactly as the
    // menuItem of its row in table().
    const char *name;
    const char *caption;     // "-" for a separator
    bool enabled;            // before the login applies the operator's rights
    // A hidden entry is still created as an action, so menuItem() finds it and its right can be
    // asked; N5 is hidden here and yet has a window row.
    bool visible;
};

// One top-level menu. A group with visible false hides its entries whatever their own flags say:
// N15 is marked visible but cannot be reached through the hidden N13.
struct MenuGroup {
    const char *name;
    const char *caption;
    bool visible;
    // The list only refers to its array of entries. That array lives as long as kMenu because
    // kMenu is initialised in place with static storage; a MenuGroup returned from a function
    // would keep a list that refers to a destroyed array.
    std::initializer_list<MenuEntry> entries;
};

// The order here is the order on screen. Entry names must stay unique over all groups, since
// menuItem() returns the first match. An entry without a row in table(), such as N60, shows the
// notBuiltText() message when chosen; N9 and n22 need no row because buildMenu connects them
// itself.
const MenuGroup kMenu[] = {
    {"m_jcsjgl", "基础数据管理", true, {
        {"N34", "产品信息管理", false, true},
        {"s_khzlgl", "客户资料管理", false, true},
        {"N32", "司机信息管理", false, true},
        {"N47", "原材料管理", false, true},
        {"N23", "结算方式设置", true, true},
        {"N37", "供货商管理", false, true},
        {"N7", "其它费用名称设置", false, true},
        {"s_qtsz", "其它设置", false, true},
        {"N2", "-", false, false},
        {"N5", "员工管理", false, false},
        {"N30", "车牌号码设置", false, false},
        {"N42", "-", false, false},
        {"N48", "岗位及工价设置", false, false},
        {"N18", "产品管理", false, false},
    }},
    {"m_rccl", "原材料进货管理", true, {
        {"N51", "原材料进货管理", false, true},
        {"N52", "原材料领用", false, false},
        {"N53", "原材料库存管理", false, false},
        {"N29", "-", false, true},
        {"N35", "原材料进货查询", false, true},
        {"N39", "原材料领用查询", false, false},
    }},
    {"N49", "生产销售管理", true, {
        {"N8", "生产登记管理", false, true},
        {"N11", "产品销售管理", false, true},
        {"N38", "产品库存管理", false, true},
        {"N40", "-", false, true},
        {"N58", "生产明细查询", false, true},
        {"N59", "销售明细查询", false, true},
    }},
    {"N13", "砖入库管理", false, {
        {"N15", "成品入库登记", false, true},
        {"N17", "成品库存管理", false, true},
        {"N19", "-", false, true},
        {"N20", "产品入库查询", false, true},
    }},
    {"N50", "开票发货管理", false, {
        {"N60", "卖砖开票登记管理", false, true},
        {"N16", "发货登记管理", false, true},
        {"N21", "-", false, true},
        {"N61", "卖砖开票查询", false, true},
        {"N62", "发货查询", false, true},
        {"N63", "余砖查询", false, true},
    }},
    {"N14", "财务管理", true, {
        {"N24", "财务收款管理(销售收款)", false, true},
        {"N25", "财务应收款对账管理(销售账期对账)", false, true},
        {"N55", "-", false, true},
        {"N56", "财务应付款管理(进货原材料付款)", false, true},
        {"N57", "财务应付款对账管理(原材料进货对账)", false, true},
        {"N3", "-", false, true},
        {"N6", "付司机款项管理", false, true},
        {"N12", "付司机款项账期对账管理", false, true},
        {"N26", "-", false, true},
        {"N28", "日常其它收支管理", false, true},
        {"N41", "-", false, true},
        {"N44", "司机运费明细查询", false, true},
        {"N45", "司机运费统计", false, true},
    }},
    {"m_czygl", "操作员管理", true, {
        {"s_xzczy", "编辑操作员", false, true},
        {"s_czysqgl", "操作员授权管理", false, true},
    }},
    {"m_xtwh", "系统维护", true, {
        {"s_csh", "系统初始化", false, true},
    }},
    {"About", "在线帮助", true, {
        {"N9", "软件操作帮助", true, true},
        {"N4", "在线帮助", true, true},
        {"N116", "-", true, true},
        {"n22", "退出", true, true},
    }},
};

// ------------------------------------------------------------------ the commands

template <class T> QWidget *make() { return new T(); }

// A row of the table: the window of class T opens from the menu item and the navigation button.
template <class T> ChildWindowDef window(const char *menuItem, NavigationButtonDef button = {}, bool normalSize = false)
{
    // The class name comes from the meta-object, so T needs Q_OBJECT; without it the row would
    // carry the name of the base class and findClass would miss it. Only the address of make<T> is
    // stored: no window is constructed until ChildWindows::open calls it.
    return {menuItem, T::staticMetaObject.className(), &make<T>, normalSize, button};
}

} // namespace

// Every command of the program: the menu item and navigation button that open its window
// (the item's right is the command's). A menu item that is not here has no window yet.
QList<ChildWindowDef> ChildWindows::table()
{
    // The list is built anew at each call, so no pointer into the returned copy may be kept;
    // commandOfButton holds its own static copy for that. The first number of a button is its
    // place in the panel and is independent of the row order. The last two rows have no menu item
    // and are known by their button name, as key() returns it.
    return {
        window<TFormyhpgl>("N34"),
        window<TFormkhzlcx>("s_khzlgl"),
        window<TFormjsygl>("N32", {13, "spSkinButton8", "驾驶员信息设置", QStyle::SP_DirHomeIcon, false}),
        window<TFormyclgl>("N47"),
        window<TFormfzglz>("N23"),
        window<TFormpjgys>("N37"),
        window<TFormsfxmgl>("N7"),
        window<TFormqtcs>("s_qtsz"),
        window<TFormygcx>("N5"),
        window<TFormclxxgl>("N30"),
        window<TFormgwdjgl>("N48"),
        window<TFormspxxcx>("N18"),
        window<TFormrkglyhp>("N8", {2, "spSkinButton16", "生产登记管理", QStyle::SP_FileDialogNewFolder}),
        window<TFormyhprkmx>("N58", {5, "spSkinButton14", "生产明细查询", QStyle::SP_FileDialogDetailedView}),
        window<TFormckglyhp>("N11", {3, "spSkinButton3", "产品销售管理", QStyle::SP_ArrowForward}),
        window<TFormyhpckmx>("N59", {6, "spSkinButton6", "销售明细查询", QStyle::SP_FileDialogContentsView}),
        window<TFormrczcgl>("N28"),
        window<TFormsjyfcx>("N44"),
        window<TFormsjyftj>("N45"),
        window<TFormrkgl>("N15"),
        window<TFormcprkmx>("N20"),
        window<TFormyclrkgl>("N51", {1, "spSkinButton13", "原材料进货", QStyle::SP_DirOpenIcon}),
        window<TFormyclckgl>("N52"),
        window<TFormyclkccx>("N53"),
        window<TFormyclrkmx>("N35"),
        window<TFormyclckmx>("N39"),
        window<TFormyhpkccx>("N38", {4, "spSkinButton7", "产品库存管理", QStyle::SP_DriveHDIcon}),
        window<TFormypkccx>("N17"),
        window<Tuserfm>("s_xzczy"),
        window<Tyhsqglfm>("s_czysqgl"),
        window<TFormxtcsh>("s_csh"),
        window<TFormzxbz>("N4", {}, true),
        window<TFormcwszgl>("N24", {7, "spSkinButton2", "销售收款管理", QStyle::SP_DialogApplyButton}),
        window<TFormcwzcgl>("N56", {9, "spSkinButton12", "原材料进货付款", QStyle::SP_DialogSaveButton}),
        window<TFormcwzcgl_sj>("N6", {11, "spSkinButton10", "付司机款项管理", QStyle::SP_ComputerIcon}),
        window<TFormcwskgl>("N25", {8, "spSkinButton15", "财务应收账期对账", QStyle::SP_FileDialogListView}),
        window<TFormcwzcdzgl>("N57", {10, "spSkinButton5", "财务应付账期对账", QStyle::SP_FileDialogInfoView}),
        window<TFormcwzcdzgl_sj>("N12", {12, "spSkinButton1", "司机账期对账", QStyle::SP_FileDialogToParent}),
        window<TFormjyzgl>("", {14, "spSkinButton9", "加油站名称设置", QStyle::SP_DirIcon, false}),
        window<TFormkjygl>("", {15, "spSkinButton11", "油卡充值管理", QStyle::SP_DriveCDIcon, false}),
    };
}

namespace {

// The client area of the frame: a calm background picture stretched over the whole area.
class TMdiClient : public QMdiArea {
public:
    using QMdiArea::QMdiArea;

protected:
    // Replaces the painting of QMdiArea entirely, so the area's own background brush has no effect
    // here.
    void paintEvent(QPaintEvent *event) override
    {
        // An MDI area is a scroll area and its paint events belong to the viewport, so the painter
        // has to be opened on the viewport and not on the widget itself.
        QPainter p(viewport());
        const QRect r = viewport()->rect();
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0.0, QColor(0xdf, 0xea, 0xf6));
        g.setColorAt(0.55, QColor(0xb9, 0xd0, 0xe8));
        g.setColorAt(1.0, QColor(0x8f, 0xb1, 0xd6));
        p.fillRect(r, g);
        QFont f = font();
        // The title grows with the window, a fortieth of the width but at least 14 points: 1000
        // pixels give 25, while 400 would give 10 and are raised to 14.
        f.setPointSize(qMax(14, r.width() / 40));
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(255, 255, 255, 150));
        p.drawText(r.adjusted(0, 0, -24, -24), Qt::AlignRight | Qt::AlignBottom,
                   Msg::applicationTitle());
        Q_UNUSED(event);
    }
};

} // namespace

// ------------------------------------------------------------------ navigation panel

TExPanel::TExPanel(const QString &caption, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("ExPanel1"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *head = new QWidget(this);
    head->setObjectName(QStringLiteral("ExPanel1Caption"));
    auto *headLayout = new QHBoxLayout(head);
    headLayout->setContentsMargins(4, 2, 2, 2);
    m_caption = new QLabel(caption, head);
    m_caption->setObjectName(QStringLiteral("ExPanel1Title"));
    m_caption->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    m_roll = new QToolButton(head);
    m_roll->setObjectName(QStringLiteral("ExPanel1Roll"));
    m_roll->setToolTip(caption);
    m_roll->setAutoRaise(true);
    headLayout->addWidget(m_caption, 1);
    headLayout->addWidget(m_roll);
    outer->addWidget(head);

    // Folded, the panel keeps a narrow strip with its caption written downwards.
    m_rolledCaption = new QLabel(QString(caption).split(QString()).join(QLatin1Char('\n')).trimmed(), this);
    // The text above is the caption cut into single characters: splitting "导航" at an empty
    // separator gives "", "导", "航", "", and trimming removes the line breaks that the two empty
    // ends leave after the join.
    m_rolledCaption->setObjectName(QStringLiteral("ExPanel1RolledTitle"));
    m_rolledCaption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_rolledCaption->setStyleSheet(QStringLiteral("color: #1f4e7a; font-weight: bold; padding-top: 8px;"));
    outer->addWidget(m_rolledCaption, 1);

    // Has the same stretch as the folded caption. The two never compete for room, because
    // setRolled shows exactly one of them and a layout gives no space to a hidden widget.
    m_content = new QWidget(this);
    outer->addWidget(m_content, 1);

    connect(m_roll, &QToolButton::clicked, this, [this] { setRolled(!m_rolled); });
    // Brings the visibility, the arrow and the width into one consistent state; it has to come
    // last because setRolled touches all the widgets made above.
    setRolled(false);
}

// Folding only hides the content, so the navigation buttons and their connections survive it. The
// width is fixed in both states, which leaves the remaining room of the row to the MDI area.
void TExPanel::setRolled(bool rolled)
{
    m_rolled = rolled;
    m_content->setVisible(!rolled);
    m_caption->setVisible(!rolled);
    m_rolledCaption->setVisible(rolled);
    m_roll->setText(rolled ? QStringLiteral("»") : QStringLiteral("«"));
    setFixedWidth(rolled ? kRolledWidth : kWidth);
}

// ------------------------------------------------------------------------ main window

TFormmain::TFormmain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Formmain"));
    setWindowTitle(caption());
    resize(1024, 700);   // the normal size behind the maximised state
    // Qt paints double-buffered itself; the Windows date formats of the user are left
    // alone: the program keeps its own date format (shortDateFormat).

    MDIClient = new TMdiClient(this);
    MDIClient->setObjectName(QStringLiteral("MDIClient"));
    MDIClient->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MDIClient->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    auto *centre = new QWidget(this);
    auto *row = new QHBoxLayout(centre);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    ExPanel1 = new TExPanel(QStringLiteral("导航向导"), centre);
    row->addWidget(ExPanel1);
    row->addWidget(MDIClient, 1);
    setCentralWidget(centre);

    // The navigation is placed inside ExPanel1, so the panel must exist by now. The buttons look
    // for their menu item only when clicked, not while they are built.
    buildMenu();
    buildNavigation();
    buildStatusBar();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    // One shot only, started by FormShow. The login thus runs from the event loop, when the frame
    // is already shown, and its exec() does not block inside showEvent.
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TFormmain::Timer1Timer);

    // Must happen before the first command: without a host ChildWindows::open shows a window on
    // its own instead of inside the frame.
    ChildWindows::setHost(MDIClient);
    connect(MDIClient, &QMdiArea::subWindowActivated, this, &TFormmain::showCurrentCaption);
}

TFormmain::~TFormmain()
{
    // The child windows go after this part of the frame: they no longer reach its caption.
    disconnect(MDIClient, nullptr, this, nullptr);
    // openChild connects each frame's destroyed signal to showCurrentCaption. The frames are
    // deleted by the base class destructors, when the TFormmain part is already gone, so these
    // connections have to be cut here.
    for (QMdiSubWindow *sub : MDIClient->findChildren<QMdiSubWindow *>())
        disconnect(sub, nullptr, this, nullptr);
    // Withdraws only this frame's own area; one that another main window has set in the meantime
    // stays in place.
    if (ChildWindows::host() == MDIClient)
        ChildWindows::setHost(nullptr);
}

void TFormmain::buildMenu()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    setMenuBar(MainMenu1);
    for (const MenuGroup &g : kMenu) {
        QMenu *menu = MainMenu1->addMenu(QString::fromUtf8(g.caption));
        menu->setObjectName(QString::fromLatin1(g.name));
        // The menu and its action get the same name: menuGroup() finds the QMenu by it, while the
        // action carries the group's visibility and enabled state.
        menu->menuAction()->setObjectName(QString::fromLatin1(g.name));
        menu->menuAction()->setVisible(g.visible);
        setItemEnabled(menu->menuAction(), true);
        for (const MenuEntry &e : g.entries) {
            const QString name = QString::fromLatin1(e.name);
            // Separators get a name, visibility and enabled state like the other entries, but no
            // connection; the loop leaves them below.
            QAction *a = qstrcmp(e.caption, "-") == 0 ? menu->addSeparator()
                                                      : menu->addAction(QString::fromUtf8(e.caption));
            a->setObjectName(name);
            a->setVisible(e.visible);
            setItemEnabled(a, e.enabled);
            // Lets a shortcut such as F1 work while another window of the program has the focus,
            // not just the main window.
            a->setShortcutContext(Qt::ApplicationShortcut);
            if (a->isSeparator())
                continue;
            // Two entries are served here directly, the help and the exit; the others go by name
            // through runCommand.
            if (name == QLatin1String("N9")) {
                a->setShortcut(QKeySequence(Qt::Key_F1));
                connect(a, &QAction::triggered, this, [] { showHelp(); });
            } else if (name == QLatin1String("n22")) {
                connect(a, &QAction::triggered, this, &QWidget::close);
            } else {
                // The name is captured by value because the loop variable is gone by the time of
                // the click. The window is looked up at that moment, not while the menu is built.
                connect(a, &QAction::triggered, this, [this, name] { runCommand(name); });
            }
        }
    }
}

void TFormmain::buildNavigation()
{
    auto *scroll = new QScrollArea(ExPanel1->content());
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *contentLayout = new QVBoxLayout(ExPanel1->content());
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->addWidget(scroll);

    // Created without a parent; setWidget at the end hands it to the scroll area, which then owns
    // it.
    Pcssz = new QWidget();
    Pcssz->setObjectName(QStringLiteral("Pcssz"));
    auto *col = new QVBoxLayout(Pcssz);
    col->setContentsMargins(4, 8, 4, 8);
    col->setSpacing(5);
    QList<NavigationButtonDef> buttons;
    for (const ChildWindowDef &d : ChildWindows::table())
        if (d.button.place > 0)
            buttons << d.button;
    // Puts the buttons in panel order: the table lists place 13 before place 2, but the panel
    // starts with place 1. Rows with place 0 have no button and were left out above.
    std::sort(buttons.begin(), buttons.end(),
              [](const NavigationButtonDef &x, const NavigationButtonDef &y) { return x.place < y.place; });
    for (const NavigationButtonDef &b : buttons) {
        auto *btn = new QToolButton(Pcssz);
        const QString name = QString::fromLatin1(b.name);
        btn->setObjectName(name);
        btn->setText(QString::fromUtf8(b.caption));
        btn->setIcon(style()->standardIcon(b.picture));
        btn->setIconSize(QSize(20, 20));
        btn->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        btn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        btn->setMinimumHeight(34);
        // The horizontal scroll bar is off, so a button with a long caption must be able to shrink
        // to the panel's width.
        btn->setMinimumWidth(0);
        QFont f = btn->font();
        f.setBold(true);
        btn->setFont(f);
        // A hidden button is still created and connected, so showing it later needs nothing more.
        btn->setVisible(b.visible);
        col->addWidget(btn);
        connect(btn, &QToolButton::clicked, this, [this, name] { runNavigation(name); });
    }
    col->addStretch(1);
    // Called after the layout is filled, as QScrollArea requires the widget's layout to be set
    // before it takes the widget over.
    scroll->setWidget(Pcssz);
}

void TFormmain::buildStatusBar()
{
    sb1 = new TPanelStatusBar(this);
    sb1->setObjectName(QStringLiteral("sb1"));
    sb1->setPanels({160, 160, 160, 160, 190});
    sb1->setPanelText(0, QStringLiteral("当前操作员："));
    sb1->setPanelText(2, QStringLiteral("日期："));
    // The labels are found by the object names "panel0" and "panel2"; if the status bar named them
    // otherwise, the alignment would silently be left out.
    for (int i : {0, 2})
        if (auto *l = sb1->findChild<QLabel *>(QStringLiteral("panel%1").arg(i)))
            l->setAlignment(Qt::AlignCenter);
    setStatusBar(sb1);
}

// Searches the entries inside the top-level menus, hidden ones included, but not the groups
// themselves: "N13" gives null, "N15" its action.
QAction *TFormmain::menuItem(const QString &name) const
{
    for (QAction *a : secondLevelItems())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

QMenu *TFormmain::menuGroup(const QString &name) const
{
    // addMenu makes each menu a direct child of the menu bar, so the search need not go deeper.
    return MainMenu1->findChild<QMenu *>(name, Qt::FindDirectChildrenOnly);
}

QList<QAction *> TFormmain::secondLevelItems() const
{
    // Follows the order of the menus and includes separators and hidden items, so a caller that
    // wants real commands has to filter them.
    QList<QAction *> out;
    for (QAction *top : MainMenu1->actions())
        if (QMenu *m = top->menu())
            out << m->actions();
    return out;
}

QString TFormmain::helpDocument()
{
    return TGlobal::programDir() + QStringLiteral("/软件操作帮助.html");
}

void TFormmain::showHelp()
{
    // A missing guide opens nothing and says nothing.
    const QString path = helpDocument();
    if (QFileInfo(path).isFile())
        OpenWithShell(path);
}

void TFormmain::OpenWithShell(const QString &path)
{
    Shell::openDocument(path);
}

void TFormmain::CloseOtherChildWindows()
{
    ChildWindows::closeOthers(this);
}

// Asks no right itself: a disabled QAction emits no triggered signal. A navigation button stays
// clickable, which is why runNavigation makes the test on its own.
void TFormmain::runCommand(const QString &menuItemName)
{
    ChildWindowClass *cls = ChildWindows::find(menuItemName);
    if (!cls) {
        Msg::show(notBuiltText());
        return;
    }
    openChild(cls);
}

void TFormmain::runNavigation(const QString &buttonName)
{
    const ChildWindowDef *command = ChildWindows::commandOfButton(buttonName);
    if (!command)
        return;
    // Empty for a command that only a button opens, such as spSkinButton9; there is then no menu
    // item whose right could be asked.
    const QString item = QString::fromLatin1(command->menuItem);
    if (!item.isEmpty()) {
        QAction *a = menuItem(item);
        if (a && !itemEnabled(a)) {
            Msg::show(QStringLiteral("您没有此操作权限"));
            return;
        }
    }
    // The rows are stored under key(), so the same key must be used here: spSkinButton16 leads to
    // "N8", spSkinButton9 to its own name.
    ChildWindowClass *cls = ChildWindows::find(QString::fromLatin1(command->key()));
    if (!cls) {
        Msg::show(notBuiltText());
        return;
    }
    openChild(cls);
}

void TFormmain::openChild(ChildWindowClass *cls)
{
    // Must come before the open: closing empties the window variables, so choosing the same
    // command again gives a fresh window. A window that refuses to close keeps its variable, and
    // open() then returns that one if it is of the wanted class.
    CloseOtherChildWindows();
    QWidget *w = ChildWindows::open(cls);
    // Inside the frame the window's parent is its QMdiSubWindow; a window shown on its own gives
    // null and is skipped. The frame is freed only some time after it closes, and its destroyed
    // signal then takes its title out of the caption. UniqueConnection prevents a second
    // connection when open() returned a window that was already there.
    if (auto *sub = w ? qobject_cast<QMdiSubWindow *>(w->parentWidget()) : nullptr)
        connect(sub, &QObject::destroyed, this, &TFormmain::showCurrentCaption, Qt::UniqueConnection);
    showCurrentCaption();
}

void TFormmain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Whoever sets the title, the rule of showCurrentCaption is applied again, so a foreign title
    // does not stay.
    if (event->type() == QEvent::WindowTitleChange)
        showCurrentCaption();
}

void TFormmain::showCurrentCaption()
{
    // The constructor sets the title before MDIClient is made, and that already arrives here
    // through changeEvent.
    if (m_captioning || !MDIClient)
        return;
    QString text = caption();
    // The child window shown maximised (a window being closed is hidden already).
    for (QMdiSubWindow *sub : MDIClient->subWindowList()) {
        if (sub->isVisible() && sub->isMaximized() && !sub->windowTitle().isEmpty()) {
            // With the caption A and a maximised child titled B the result is "A - [B]". Both
            // values go into one arg() call, so a "%2" inside the first text is not replaced by
            // mistake.
            text = QStringLiteral("%1 - [%2]").arg(caption(), sub->windowTitle());
            break;
        }
    }
    // An unchanged title is not set again, which spares a further title event.
    if (windowTitle() == text)
        return;
    // setWindowTitle sends its event at once, and changeEvent calls back into this method; the
    // flag ends that inner call.
    m_captioning = true;
    setWindowTitle(text);
    m_captioning = false;
}

void TFormmain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // A show event can come more than once, for instance after the window was hidden. The flag is
    // set before FormShow because the message box in there runs its own event loop.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFormmain::FormShow()
{
    // The program's date format is shortDateFormat() ("yyyy-MM-dd") wherever a date becomes text.
    QString error;
    // The pointers are tested first, so OpenLocalDb is called only when both objects exist. In the
    // other case error stays empty, and the message falls back to the fixed text.
    if (!dbhouse || !GlobalSettings || !dbhouse->OpenLocalDb(GlobalSettings->localDbFile(), &error)) {
        // A second copy started from the same folder is told so and stops; so is a file of
        // another schema version or without the working tables.
        Msg::show(dbhouse && (dbhouse->localDbInUse() || dbhouse->localDbRefused()) ? error : QStringLiteral("bddata error"));
        terminateApplication(1);
        // Leaves before the timer is started, so no login appears without the local database.
        return;
    }
    Timer1->start();
}

void TFormmain::Timer1Timer()
{
    Timer1->stop();
    auto *dlg = new Tloginfm(this);
    loginfm = dlg;
    // Runs until the dialog is closed. Its result is not used: dbhouse->LoginOk below decides
    // whether the login succeeded.
    dlg->exec();
    delete dlg;
    // A cancelled or failed login closes the main window, so the frame does not stay open without
    // an operator.
    if (!dbhouse || !dbhouse->LoginOk)
        close();
}
