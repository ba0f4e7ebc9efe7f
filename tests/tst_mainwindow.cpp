// Main window: menu start state, navigation guard, child windows, help, exit and the local database.
#include "testdb.h"
#include "modal.h"
#include "data/Global.h"
#include "app/childwindows.h"
#include "app/formmain.h"
#include "data/dbware.h"
#include "data/schema.h"
#include "widgets/msgbox.h"
#include "widgets/shell.h"
#include "widgets/statusbar.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// A stand-in business window that counts its instances.
class TFormstandin : public QWidget {
public:
    // Both counters run on through all tests and are not reset, so a test notes the value
    // beforehand and compares the difference.
    static inline int created = 0;
    static inline int closed = 0;
    TFormstandin()
    {
        // Counted before the name and title are built, so each instance has its own number,
        // starting at 1. The caption test relies on the titles being different.
        ++created;
        setObjectName(QStringLiteral("standin%1").arg(created));
        setWindowTitle(QStringLiteral("stand-in %1").arg(created));
        resize(300, 200);
    }

protected:
    void closeEvent(QCloseEvent *e) override
    {
        // Counts the close, then lets the base class handle the event as usual.
        ++closed;
        QWidget::closeEvent(e);
    }
};

// Points a menu item's row of the child-window table at the stand-in for one test and
// restores it after.
class StandIn {
public:
    // Works on the table row itself, which the main window also reads, so the replacement holds
    // for any window opened from that row while this object lives. In most tests it is declared
    // before the TFormmain and so outlives it.
    explicit StandIn(const QString &item, bool normalSize = false)
    {
        cls = ChildWindows::find(item);
        // A missing row ends the whole test program, because the code below and the tests use cls
        // without checking it.
        if (!cls)
            qFatal("no child window for %s", qPrintable(item));
        // Both values are saved before they are overwritten; the destructor puts them back, so
        // later tests see the real table.
        saved = cls->create;
        savedNormal = cls->normalSize;
        cls->create = [] { return new TFormstandin(); };
        cls->normalSize = normalSize;
    }
    ~StandIn()
    {
        cls->create = saved;
        cls->normalSize = savedNormal;
    }
    ChildWindowClass *cls;
    std::function<QWidget *()> saved;
    bool savedNormal;
};

// Object names are compared exactly, so the lower-case "n22" matters. Menu items not listed here
// must start disabled, and tests that use one enable it first.
const QStringList kEnabledAtStart = {"N23", "N9", "N4", "n22"};
// N2 and N42 are separators. menuStartState skips separators, so their visibility is checked in
// separatorsStandBeforeTheirItems.
const QStringList kHiddenItems = {"N2", "N5", "N30", "N42", "N48", "N18", "N52", "N53", "N39"};
} // namespace

class TstMainWindow : public QObject {
    Q_OBJECT
private:
    // One folder serves all tests of the run; init() makes a new local database in it each time
    // and cleanup() removes it.
    QTemporaryDir m_dir;
    TGlobal *m_settings = nullptr;
    Tdbhouse *m_db = nullptr;
    // Number of times the terminate hook has run since init().
    int m_terminated = 0;

private slots:
    void initTestCase()
    {
        QApplication::setApplicationDisplayName(QStringLiteral("Tarvex水泥制品生产销售管理软件"));
        // With the hook in place the test program goes on when the main window asks to end, so a
        // test can check the count: 0 after a normal start, 1 after a refused one.
        TFormmain::setTerminateHook([this] { ++m_terminated; });
    }

    // Runs before each test function. The settings come first, because the path of the local
    // database is taken from them, and both global pointers are set before a test builds its
    // TFormmain.
    void init()
    {
        m_settings = new TGlobal(m_dir.filePath("tarvex.ini"));
        GlobalSettings = m_settings;
        m_db = new Tdbhouse();
        dbhouse = m_db;
        m_terminated = 0;
        QDir(m_dir.path()).mkpath("dat");
        QFile f(m_settings->localDbFile());
        // Creates the file empty, or cuts an old one to zero length. SQLite takes an empty file as
        // a database without tables.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The program opens a local file that holds its working tables.
        TConnection make(QStringLiteral("make_local"));
        ConnectionParams p;
        p.sqliteFile = m_settings->localDbFile();
        make.setParams(p);
        QVERIFY(make.open());
        // Creates the working tables through a connection of its own. That connection is local to
        // init(), so it is gone before the test function opens the file through m_db.
        CreateSchema(make, SchemaDb::Local, TestDb::sqlDir());
    }

    void cleanup()
    {
        // The database object goes before its file is removed, and the settings go after the
        // database object.
        delete m_db;
        dbhouse = nullptr;
        GlobalSettings = nullptr;
        delete m_settings;
        QFile::remove(m_dir.filePath("dat/dpnvfwv.afq"));
    }

    void frameAndComponents()
    {
        // The window is built but not shown. Opening the database and starting the timer belong to
        // showing it, so the timer must still be idle here.
        TFormmain w;
        QCOMPARE(w.windowTitle(), QString("Tarvex建材生产销售管理软件"));
        QVERIFY(w.findChild<QMenuBar *>("MainMenu1"));
        QVERIFY(w.findChild<QMdiArea *>());
        auto *sb = w.findChild<TPanelStatusBar *>("sb1");
        QVERIFY(sb);
        QCOMPARE(sb->panelCount(), 5);
        QCOMPARE(sb->panelText(0), QString("当前操作员："));
        QCOMPARE(sb->panelText(2), QString("日期："));
        QCOMPARE(w.findChild<QLabel *>("panel4")->minimumWidth(), 190);
        QCOMPARE(w.findChild<QLabel *>("panel0")->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        auto *timer = w.findChild<QTimer *>("Timer1");
        QVERIFY(timer && timer->isSingleShot() && !timer->isActive());
        QCOMPARE(timer->interval(), 1000);
    }

    void menuStartState()
    {
        TFormmain w;
        // A flat list of the items below the menu groups, separators included, in menu order.
        const QList<QAction *> items = w.secondLevelItems();
        QCOMPARE(items.size(), 56);   // 45 commands and 11 separators
        int separators = 0;
        for (QAction *a : items) {
            if (a->isSeparator()) {
                ++separators;
                continue;
            }
            // Compares both ways: a listed item that is disabled fails, and so does an unlisted
            // item that is enabled.
            QVERIFY2(TFormmain::itemEnabled(a) == kEnabledAtStart.contains(a->objectName()), qPrintable(a->objectName()));
            QVERIFY2(a->isVisible() == !kHiddenItems.contains(a->objectName()), qPrintable(a->objectName()));
            // Only N9 may have a shortcut. For N9 the right side is false, so its shortcut must
            // not be empty; for the others it is true, so theirs must be.
            QVERIFY2(a->shortcut().isEmpty() == (a->objectName() != "N9"), qPrintable(a->objectName()));
        }
        QCOMPARE(separators, 11);
        QCOMPARE(w.menuItem("N9")->shortcut(), QKeySequence(Qt::Key_F1));
        // Groups: always enabled; the brick and invoicing groups are not shown.
        const QStringList groups = {"m_jcsjgl", "m_rccl", "N49", "N13", "N50", "N14", "m_czygl", "m_xtwh", "About"};
        QStringList seen;
        // The names are gathered while the states are checked and compared as a list afterwards,
        // so a missing, extra or moved group fails too.
        for (QAction *top : w.MainMenu1->actions()) {
            seen << top->objectName();
            QVERIFY2(TFormmain::itemEnabled(top), qPrintable(top->objectName()));
            // The two hidden groups passed the enabled check above as well; hidden and disabled
            // are separate states.
            QCOMPARE(top->isVisible(), top->objectName() != "N13" && top->objectName() != "N50");
        }
        QCOMPARE(seen, groups);
        QCOMPARE(w.menuGroup("N14")->title(), QString("财务管理"));
        QCOMPARE(w.menuItem("N25")->text(), QString("财务应收款对账管理(销售账期对账)"));
    }

    // One row for each of the 11 separators that menuStartState counts, with the item that must
    // follow it and whether the separator is shown.
    void separatorsStandBeforeTheirItems_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("next");
        QTest::addColumn<bool>("visible");
        QTest::newRow("N2") << "N2" << "N5" << false;
        QTest::newRow("N42") << "N42" << "N48" << false;
        QTest::newRow("N29") << "N29" << "N35" << true;
        QTest::newRow("N40") << "N40" << "N58" << true;
        QTest::newRow("N19") << "N19" << "N20" << true;
        QTest::newRow("N21") << "N21" << "N61" << true;
        QTest::newRow("N55") << "N55" << "N56" << true;
        QTest::newRow("N3") << "N3" << "N6" << true;
        QTest::newRow("N26") << "N26" << "N28" << true;
        QTest::newRow("N41") << "N41" << "N44" << true;
        QTest::newRow("N116") << "N116" << "n22" << true;
    }
    void separatorsStandBeforeTheirItems()
    {
        QFETCH(QString, separator);
        QFETCH(QString, next);
        QFETCH(bool, visible);
        TFormmain w;
        const QList<QAction *> items = w.secondLevelItems();
        // menuItem() finds separators by object name too. An unknown name would give index -1,
        // which the next check catches.
        const int i = items.indexOf(w.menuItem(separator));
        QVERIFY(i >= 0);
        QVERIFY(items[i]->isSeparator());
        QCOMPARE(items[i]->isVisible(), visible);
        // The position in the flat list is what counts, so a hidden neighbour such as N5 after N2
        // still has to be in its place.
        QCOMPARE(items.value(i + 1)->objectName(), next);
    }

    void navigationButtons()
    {
        TFormmain w;
        const QStringList order = {"spSkinButton13", "spSkinButton16", "spSkinButton3", "spSkinButton7",
                                   "spSkinButton14", "spSkinButton6", "spSkinButton2", "spSkinButton15",
                                   "spSkinButton12", "spSkinButton5", "spSkinButton10", "spSkinButton1",
                                   "spSkinButton8", "spSkinButton9", "spSkinButton11"};
        QStringList seen;
        // findChildren() walks the children in the order the panel holds them, so this checks the
        // sequence of the buttons as well as their names.
        for (QToolButton *b : w.Pcssz->findChildren<QToolButton *>())
            seen << b->objectName();
        QCOMPARE(seen, order);
        QVERIFY(w.Pcssz->findChild<QToolButton *>("spSkinButton3")->font().bold());
        QCOMPARE(w.Pcssz->findChild<QToolButton *>("spSkinButton3")->text(), QString("产品销售管理"));
        // isHidden() is used because the window is not shown: isVisible() would be false for all
        // buttons, while isHidden() is true only for those hidden on purpose.
        for (const char *hidden : {"spSkinButton8", "spSkinButton9", "spSkinButton11"})
            QVERIFY(w.Pcssz->findChild<QToolButton *>(hidden)->isHidden());
        QVERIFY(!w.Pcssz->findChild<QToolButton *>("spSkinButton1")->isHidden());
    }

    void navigationPanelFoldsSideways()
    {
        TFormmain w;
        // Must be shown, since isVisible() on Pcssz below is true only when its parents are
        // visible as well.
        w.show();
        auto *panel = w.findChild<QWidget *>("ExPanel1");
        QCOMPARE(panel->width(), 146);
        QTest::mouseClick(w.findChild<QToolButton *>("ExPanel1Roll"), Qt::LeftButton);
        // The folded panel keeps a strip of 24 pixels, so its roll button stays within reach for
        // the second click, which brings back the full 146.
        QCOMPARE(panel->width(), 24);
        QVERIFY(!w.Pcssz->isVisible());
        QTest::mouseClick(w.findChild<QToolButton *>("ExPanel1Roll"), Qt::LeftButton);
        QCOMPARE(panel->width(), 146);
        QVERIFY(w.Pcssz->isVisible());
    }

    void navigationGuardRefusesDisabledItem()
    {
        // N8 belongs to spSkinButton16 and is disabled at start; N23 is enabled and supplies the
        // window that must survive the refused click.
        StandIn n8("N8");
        StandIn n23("N23");
        TFormmain w;
        w.show();
        w.menuItem("N23")->trigger();
        // A QPointer turns null if the window is deleted, so the checks after the click can tell a
        // surviving window from a freed one.
        QPointer<QWidget> open = n23.cls->instance;
        QVERIFY(open);
        Msg::Recorder rec;
        // Shows that the refusal comes before any window is built, not merely before one is shown.
        const int before = TFormstandin::created;
        QTest::mouseClick(w.Pcssz->findChild<QToolButton *>("spSkinButton16"), Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList{"您没有此操作权限"});
        QCOMPARE(rec.records().first().kind, Msg::Kind::Plain);
        QCOMPARE(TFormstandin::created, before);
        QVERIFY(open && open->isVisible());   // the open window stays as it was
        QCOMPARE(n23.cls->instance.data(), open.data());
        QVERIFY(!n8.cls->instance);

        // Enabled, the button does what the menu command does.
        TFormmain::setItemEnabled(w.menuItem("N8"), true);
        QTest::mouseClick(w.Pcssz->findChild<QToolButton *>("spSkinButton16"), Qt::LeftButton);
        // Still the one message from the refused click, so the second click added none.
        QCOMPARE(rec.records().size(), 1);
        QVERIFY(n8.cls->instance);
        // Opening N8's window has closed the one of N23, as only one child window is open at a
        // time.
        QVERIFY(!n23.cls->instance);
        n8.cls->instance->close();
    }

    void oneChildWindowAtATimeAndSameCommandReopensFresh()
    {
        StandIn a("N34");
        StandIn b("N23");
        TFormmain w;
        w.show();
        // N34 starts disabled, and triggering a disabled item opens nothing.
        TFormmain::setItemEnabled(w.menuItem("N34"), true);

        w.menuItem("N34")->trigger();
        QPointer<QWidget> first = a.cls->instance;
        QVERIFY(first);
        // The area wraps each child in a QMdiSubWindow, which is the child's parent; size and
        // window buttons belong to that frame.
        auto *sub = qobject_cast<QMdiSubWindow *>(first->parentWidget());
        QVERIFY(sub);
        QCOMPARE(sub->mdiArea(), w.MDIClient);
        QVERIFY(sub->isMaximized());
        // Fails if any one of the close, minimize or maximize hints is set, because the flags are
        // tested together against zero.
        QVERIFY(!(sub->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)));

        w.menuItem("N23")->trigger();
        QVERIFY(!a.cls->instance);
        QVERIFY(b.cls->instance);
        QCOMPARE(w.MDIClient->subWindowList().size(), 1);

        const int closedBefore = TFormstandin::closed;
        // Keeps hold of the old instance. The same command must close it and build a new one, not
        // bring the open one to the front.
        QPointer<QWidget> second = b.cls->instance;
        w.menuItem("N23")->trigger();
        QCOMPARE(TFormstandin::closed, closedBefore + 1);   // its own close handler ran
        QVERIFY(b.cls->instance);
        QVERIFY(b.cls->instance.data() != second.data());
        // Closed windows are freed through deferred deletion, which waits for the event loop.
        // Sending these events here makes the two QPointers null at a known point.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        QVERIFY(!second);   // freed on close
        QCOMPARE(w.MDIClient->subWindowList().size(), 1);
    }

    // The caption names the window that fills the frame, also after the window it replaced
    // is freed, and only the frame's own name when none is open.
    void captionNamesTheCurrentChildWindow()
    {
        StandIn a("N34");
        StandIn b("N23");
        TFormmain w;
        w.show();
        TFormmain::setItemEnabled(w.menuItem("N34"), true);
        auto captionOf = [](QWidget *child) {
            return QStringLiteral("Tarvex建材生产销售管理软件 - [%1]").arg(child->windowTitle());
        };
        // Frees the closed windows first, then handles whatever that freeing has posted.
        // processEvents() alone may leave deferred deletions waiting.
        auto settle = [] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        };
        w.menuItem("N34")->trigger();
        settle();
        QCOMPARE(w.windowTitle(), captionOf(a.cls->instance));
        w.menuItem("N23")->trigger();   // one window replaces another
        // Checked before and after settling: the caption must be right at once, and freeing the
        // replaced window must not change it back or clear it.
        QCOMPARE(w.windowTitle(), captionOf(b.cls->instance));
        settle();
        QCOMPARE(w.windowTitle(), captionOf(b.cls->instance));
        w.menuItem("N23")->trigger();   // the same command opens a fresh window
        settle();
        QCOMPARE(w.windowTitle(), captionOf(b.cls->instance));
        // The caption follows a title that changes while the window is open, not just the title it
        // had when it opened.
        b.cls->instance->setWindowTitle(QStringLiteral("结算方式"));   // a window renames itself
        QCOMPARE(w.windowTitle(), QStringLiteral("Tarvex建材生产销售管理软件 - [结算方式]"));
        w.menuItem("N34")->trigger();
        settle();
        QCOMPARE(w.windowTitle(), captionOf(a.cls->instance));
        a.cls->instance->close();
        settle();
        QCOMPARE(w.windowTitle(), TFormmain::caption());
    }

    // Menu commands and navigation buttons whose window is not built yet say so and leave
    // the open window as it was.
    void commandWithoutWindowSaysSo_data()
    {
        QTest::addColumn<QString>("item");     // the menu item
        QTest::addColumn<QString>("button");   // the navigation button, or empty for the menu item
        // Each item name also serves as the name of its data row. The empty button makes the test
        // go through the menu item.
        for (const char *item : {"N60", "N16", "N61", "N62", "N63"})
            QTest::newRow(item) << item << QString();
    }
    void commandWithoutWindowSaysSo()
    {
        QFETCH(QString, item);
        QFETCH(QString, button);
        StandIn open("N23");
        TFormmain w;
        w.show();
        w.menuItem("N23")->trigger();
        QPointer<QWidget> before = open.cls->instance;
        QVERIFY(before);
        // Enabled first, so that the message under test is the one for a window not provided and a
        // disabled item cannot be what stops the command.
        TFormmain::setItemEnabled(w.menuItem(item), true);
        Msg::Recorder rec;
        if (button.isEmpty())
            w.menuItem(item)->trigger();
        else
            QTest::mouseClick(w.Pcssz->findChild<QToolButton *>(button), Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList{"该功能尚未提供。"});
        QCOMPARE(rec.records().first().kind, Msg::Kind::Plain);
        QCOMPARE(rec.records().first().caption, Msg::applicationTitle());
        // The same object must still be open; closing it and opening a fresh N23 window would fail
        // here.
        QCOMPARE(open.cls->instance.data(), before.data());
        QVERIFY(before->isVisible());
        QCOMPARE(w.MDIClient->subWindowList().size(), 1);
    }

    // Every row of the child-window table opens from its menu item or navigation button.
    void everyWindowOpensFromItsComponent()
    {
        TFormmain w;
        w.show();
        for (QAction *a : w.secondLevelItems())
            TFormmain::setItemEnabled(a, true);
        const QList<ChildWindowClass *> rows = ChildWindows::all();
        // Keeps the loop below from passing just because the table is empty or nearly so.
        QVERIFY(rows.size() >= 20);
        for (ChildWindowClass *row : rows) {
            // Passes the row's own size setting on, so that only the window's construction is
            // replaced. The object lasts for one pass, so the row is restored before the next one
            // is tried.
            StandIn standIn(row->menuItem, row->normalSize);
            QAction *item = w.menuItem(row->menuItem);
            auto *button = w.Pcssz->findChild<QToolButton *>(row->menuItem);
            // A row's menuItem may name a menu item or a navigation button. The menu item is used
            // when there is one, otherwise the button is clicked.
            QVERIFY2(item || button, qPrintable(row->menuItem));
            if (item)
                item->trigger();
            else
                QTest::mouseClick(button, Qt::LeftButton);
            QVERIFY2(row->instance, qPrintable(row->menuItem));
            // Each new window must replace that of the row before, so the count stays at 1 through
            // the whole loop.
            QCOMPARE(w.MDIClient->subWindowList().size(), 1);
        }
        ChildWindows::closeOthers(&w);
    }

    void closingClearsTheWindowVariableAtOnce()
    {
        StandIn a("N23");
        TFormmain w;
        w.show();
        w.menuItem("N23")->trigger();
        auto *sub = qobject_cast<QMdiSubWindow *>(a.cls->instance->parentWidget());
        // Closes the frame here; the second half closes the child inside it. Both ways have to
        // clear the row's instance.
        sub->close();
        QVERIFY(!a.cls->instance);   // before any event is processed

        // A window that closes itself takes its frame along and clears the variable.
        w.menuItem("N23")->trigger();
        // Watches the frame and not the child: closing only the child must not leave an empty
        // frame behind in the area.
        QPointer<QMdiSubWindow> frame = qobject_cast<QMdiSubWindow *>(a.cls->instance->parentWidget());
        a.cls->instance->close();
        QVERIFY(!a.cls->instance);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!frame);
        QVERIFY(w.MDIClient->subWindowList().isEmpty());
    }

    void childWindowKeepsTheFocusItChose()
    {
        StandIn a("N23");
        a.cls->create = [] {
            auto *w = new QWidget();
            auto *first = new QLineEdit(w);
            first->setObjectName("first");
            auto *second = new QLineEdit(w);
            second->setObjectName("second");
            auto *layout = new QVBoxLayout(w);
            layout->addWidget(first);
            layout->addWidget(second);
            // The second field is chosen on purpose: the first would be the default choice, so a
            // main window that sets the focus itself would show up.
            second->setFocus();
            return w;
        };
        TFormmain w;
        w.show();
        // hasFocus() below can only be true in an active window.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.menuItem("N23")->trigger();
        QVERIFY(a.cls->instance);
        auto *second = a.cls->instance->findChild<QLineEdit *>("second");
        // focusWidget() tells which field the child remembers; the wait after it checks that this
        // field really receives the keyboard focus.
        QCOMPARE(a.cls->instance->focusWidget(), second);
        QTRY_VERIFY(second->hasFocus());
        a.cls->instance->close();
    }

    void messageBoxShowsItsWholeCaption()
    {
        // Measures the caption in the bold title-bar font, so the width needed follows the fonts
        // of the machine the test runs on.
        QFont font = QApplication::font("QMdiSubWindowTitleBar");
        font.setBold(true);
        const int needed = QFontMetrics(font).horizontalAdvance(Msg::applicationTitle()) + 100;
        // Stays 0 if no message box appears, which fails the width check at the end.
        int width = 0;
        // No recorder is active in this test, so a real box opens. Msg::show() waits for it, which
        // is why the answer is set up first and accepts the box.
        onNextModal<QMessageBox>([&width](QMessageBox *box) {
            width = box->width();
            box->accept();
        });
        Msg::show(QStringLiteral("保存成功！"));
        QVERIFY2(width >= needed, qPrintable(QString("%1 < %2").arg(width).arg(needed)));
    }

    void normalSizeEntryOpensNormal()
    {
        // The second argument sets the row's normalSize, the setting under test. N4 is enabled at
        // start and needs no preparation.
        StandIn support("N4", true);
        TFormmain w;
        w.show();
        w.menuItem("N4")->trigger();
        QVERIFY(support.cls->instance);
        auto *sub = qobject_cast<QMdiSubWindow *>(support.cls->instance->parentWidget());
        QVERIFY(!sub->isMaximized());
        QCOMPARE(sub->pos(), QPoint(0, 0));
        // A normal-size window may be minimized but not maximized, whereas a maximized child has
        // neither button.
        QVERIFY(sub->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(sub->windowFlags() & Qt::WindowMaximizeButtonHint));
        sub->close();
    }

    void disabledMenuItemCannotBeChosen()
    {
        StandIn a("N34");
        TFormmain w;
        w.show();
        w.menuItem("N34")->trigger();   // disabled at start
        QVERIFY(!a.cls->instance);
    }

    void helpOpensTheGuideThroughTheShell_data()
    {
        QTest::addColumn<bool>("present");
        QTest::newRow("guide beside the program") << true;
        QTest::newRow("guide missing") << false;
    }

    void helpOpensTheGuideThroughTheShell()
    {
        QFETCH(bool, present);
        const QString guide = TFormmain::helpDocument();
        QCOMPARE(QFileInfo(guide).absolutePath(), TGlobal::programDir());
        // Also protects a real file: the test writes and later removes this path, so it must not
        // exist beforehand.
        QVERIFY(!QFileInfo::exists(guide));   // the test program's folder holds no guide of its own
        if (present) {
            QFile f(guide);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<html><body>guide</body></html>");
        }
        QStringList opened;
        // The hook receives the path instead of a viewer being started, so the test can compare
        // what would have been opened.
        Shell::setHook([&](const QString &p) { opened << p; });
        Msg::Recorder rec;
        {
            TFormmain w;
            w.show();
            // The key press is sent to the window itself, so the window must be on screen first.
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QTest::keyClick(&w, Qt::Key_F1);
            // F1 and the menu command each ask for the guide once, hence two equal entries when it
            // is present and none when it is missing.
            w.menuItem("N9")->trigger();
        }
        // The hook refers to the local list opened, so it is taken out before the function
        // returns.
        Shell::setHook({});
        QFile::remove(guide);
        QCOMPARE(opened, (present ? QStringList{guide, guide} : QStringList()));
        QVERIFY(rec.records().isEmpty());   // a missing guide shows nothing either
    }

    void exitClosesTheMainWindow()
    {
        TFormmain w;
        w.show();
        QVERIFY(w.isVisible());
        // n22 is one of the items enabled at start, so it works without a login.
        w.menuItem("n22")->trigger();
        QVERIFY(!w.isVisible());
    }

    void showingOpensTheLocalDatabaseAndStartsTheLogin()
    {
        Msg::Recorder rec;
        TFormmain w;
        w.show();
        QVERIFY(rec.records().isEmpty());
        QVERIFY(m_db->bdado.connected());
        QCOMPARE(m_db->bdado.params().sqliteFile, m_settings->localDbFile());
        // The running single-shot timer is the sign that the login will follow; a refused start
        // leaves it idle.
        QVERIFY(w.Timer1->isActive());
        QCOMPARE(m_terminated, 0);
    }

    void unopenableLocalDatabaseEndsTheProgram()
    {
        // init() has just made this file. Without it the open must fail rather than create an
        // empty database with no working tables.
        QFile::remove(m_settings->localDbFile());
        Msg::Recorder rec;
        TFormmain w;
        w.show();
        QCOMPARE(rec.texts(), QStringList{"bddata error"});
        // Exactly 1, so the program is asked to end once and not again on a later step of the
        // start.
        QCOMPARE(m_terminated, 1);
        QVERIFY(!w.Timer1->isActive());
    }

    // A second copy started from the same folder would share the working tables: it is told
    // that the program runs already and stops; once the first copy is gone it starts.
    void secondCopyFromTheSameFolderStops()
    {
        {
            // Stands for the other running program: a second database object in this process that
            // holds the same local file while the window, through dbhouse, tries to open it with
            // m_db.
            Tdbhouse firstCopy;
            QVERIFY(firstCopy.OpenLocalDb(m_settings->localDbFile()));
            Msg::Recorder rec;
            TFormmain w;
            w.show();
            // The message names the folder in the platform's own notation, so the expected text
            // converts the separators as well.
            QCOMPARE(rec.texts(), QStringList{QString::fromUtf8("本程序已经从文件夹“%1”运行，同一个文件夹中不能同时运行两份程序！")
                                                  .arg(QDir::toNativeSeparators(m_dir.path()))});
            QCOMPARE(m_terminated, 1);
            QVERIFY(!w.Timer1->isActive());
            // Tells this case apart from a file that cannot be opened, which gives "bddata error"
            // instead.
            QVERIFY(m_db->localDbInUse());
        }
        // The block above has ended, so firstCopy is destroyed and its hold on the file is gone.
        // The same m_db, refused a moment ago, must now open the file for a new window.
        Msg::Recorder rec;
        TFormmain w;
        w.show();
        QVERIFY(rec.records().isEmpty());
        QVERIFY(w.Timer1->isActive());
        QVERIFY(m_db->bdado.connected());
    }
};

QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
