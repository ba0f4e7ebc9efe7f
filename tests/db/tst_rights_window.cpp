// Rights window driven as a user would, and an operator who then logs in with just his commands.
#include "testdb.h"

#include "app/formmain.h"
#include "data/dbware.h"
#include "operators/login.h"
#include "operators/operatorstore.h"
#include "operators/user.h"
#include "operators/yhsqgl.h"
#include "widgets/msgbox.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace {
// Object names are matched exactly, including case, so "Look1" and "look3" or "SB1" and "sb2" have
// to be written just as the window names them.
QListWidget *list(QWidget &w, const char *name) { return w.findChild<QListWidget *>(QLatin1String(name)); }
QPushButton *button(QWidget &w, const char *name) { return w.findChild<QPushButton *>(QLatin1String(name)); }

// Picks an operator code as a user would. setCurrentIndex does not emit activated, so the signal
// is sent by hand to make the window load that operator.
void chooseCode(QWidget &w, const QString &code)
{
    auto *c = w.findChild<QComboBox *>("ComboBox1");
    const int i = c->findText(code);
    QVERIFY(i >= 0);
    c->setFocus();  // the operator clicks the list of codes
    c->setCurrentIndex(i);
    emit c->activated(i);
}

// Clicks the row of a list whose key is the given name.
void clickItem(QWidget &w, const char *listName, const QString &key, bool doubleClick = false)
{
    QListWidget *l = list(w, listName);
    for (int i = 0; i < l->count(); ++i) {
        // Rows are matched by the key in their user role, not by the text shown.
        if (l->item(i)->data(Qt::UserRole).toString() != key)
            continue;
        const QPoint p = l->visualItemRect(l->item(i)).center();
        // Item views receive mouse events on their viewport, and the point is in its coordinates.
        // The single click always comes first, so a double click also enters the list as a real
        // one would.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, p);
        if (doubleClick)
            QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, p);
        return;
    }
    QFAIL(qPrintable("no item " + key));
}

// Returns the keys shown in a list, sorted so that comparisons do not depend on the display order.
QStringList keys(QWidget &w, const char *listName)
{
    QStringList out;
    QListWidget *l = list(w, listName);
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->data(Qt::UserRole).toString();
    out.sort();
    return out;
}

// Reads an operator's rights from the table and not from the window, so a test can tell what was
// saved from what is displayed. It borrows the fixture's qcx query and closes it again.
QStringList stored(DbFixture &fx, const QString &code)
{
    QStringList out;
    TDataSet *q = fx.db->qcx;
    q->setSql("select funcename from yhqxb where loginuser=:c");
    q->setParam("c", code);
    q->open();
    out = column(q, "funcename");
    q->close();
    out.sort();
    return out;
}

} // namespace

class TstRightsWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestDb::requireEngine(); }

    void opensThroughTheFrameWithTheFocusOnTheCodes()
    {
        DbFixture fx;
        Msg::Recorder rec;
        TFormmain::setTerminateHook([] {});
        TFormmain main;
        main.show();
        main.Timer1->stop();   // no login here
        TFormmain::setTerminateHook(nullptr);
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QAction *item = main.menuItem("s_czysqgl");
        // Nobody has logged in, so no rights have enabled the menu item and the test enables it
        // itself before triggering it.
        TFormmain::setItemEnabled(item, true);
        item->trigger();
        auto *w = main.findChild<Tyhsqglfm *>();
        QVERIFY(w);
        QTRY_VERIFY(w->findChild<QComboBox *>("ComboBox1")->hasFocus());
        // Focus on the codes means no list has been entered, and so none of the three captions may
        // be red, the colour that marks the active list.
        QCOMPARE(w->activeList(), Tyhsqglfm::NoList);
        for (const char *caption : {"Label1", "Label2", "Label3"})
            QVERIFY2(!w->findChild<QLabel *>(caption)->styleSheet().contains("red"), caption);
        w->close();
    }

    void grantAndRevokeThroughTheLists()
    {
        DbFixture fx;
        QVERIFY(OperatorStore::add({"zs", "张三", "02", "", 1}, "11") == OperatorStore::SaveResult::Ok);
        Msg::Recorder rec;
        Tyhsqglfm w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Grant and revoke stay disabled until a list is entered that they can act on.
        QVERIFY(!button(w, "SB1")->isEnabled() && !button(w, "SB3")->isEnabled());
        // no code chosen: a double click only names the missing code
        clickItem(w, "Look1", "m_czygl", true);
        QCOMPARE(rec.texts(), QStringList{"代号不能为空！"});
        QVERIFY(stored(fx, "zs").isEmpty());

        chooseCode(w, "zs");
        QCOMPARE(w.findChild<QLineEdit *>("Edit1")->text(), QString("张三"));
        // a group with all its commands by a double click
        clickItem(w, "Look1", "m_czygl", true);
        QCOMPARE(w.activeList(), Tyhsqglfm::Groups);
        QCOMPARE(w.findChild<QLabel *>("Label1")->styleSheet(), QString("color: red"));
        // Granting a group stores its own key and those of its commands, three rows here.
        const QStringList group = {"m_czygl", "s_xzczy", "s_czysqgl"};
        QCOMPARE(stored(fx, "zs"), sorted(group));
        QCOMPARE(keys(w, "Look2"), sorted(group));
        // one command of another group through "授权"
        clickItem(w, "Look1", "m_xtwh");
        // The commands in look3 belong to the group clicked just before, so the group has to be
        // chosen first.
        clickItem(w, "look3", "s_csh");
        QCOMPARE(w.activeList(), Tyhsqglfm::Commands);
        QTest::mouseClick(button(w, "SB1"), Qt::LeftButton);
        // Granting the single command s_csh also stores the key of its group, m_xtwh.
        QCOMPARE(stored(fx, "zs"), sorted(group + QStringList{"m_xtwh", "s_csh"}));
        // revoke one right from the rights list
        clickItem(w, "Look2", "s_xzczy");
        // Entering the rights list swaps the buttons: revoke becomes available and grant does not.
        QVERIFY(button(w, "SB3")->isEnabled() && !button(w, "SB1")->isEnabled());
        QTest::mouseClick(button(w, "SB3"), Qt::LeftButton);
        // Only the chosen command goes. Its group m_czygl stays, as does the other command in it.
        QCOMPARE(stored(fx, "zs"), sorted(QStringList{"m_czygl", "s_czysqgl", "m_xtwh", "s_csh"}));
        QCOMPARE(keys(w, "Look2"), stored(fx, "zs"));
        // revoke all
        rec.clear();
        QTest::mouseClick(button(w, "SB4"), Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList{"用户权限删除成功！"});
        QVERIFY(stored(fx, "zs").isEmpty());
        QVERIFY(keys(w, "Look2").isEmpty());
    }

    void builtInOperator()
    {
        DbFixture fx;
        Msg::Recorder rec;
        Tyhsqglfm w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        chooseCode(w, "admin");
        // Snapshot of the rights before both revoke buttons are tried. Each is refused with its
        // own message, and the table must match this afterwards.
        const QStringList before = stored(fx, "admin");
        clickItem(w, "Look2", "N34");
        QTest::mouseClick(button(w, "SB3"), Qt::LeftButton);
        QTest::mouseClick(button(w, "SB4"), Qt::LeftButton);
        QCOMPARE(rec.texts(), (QStringList{"超级用户不能修改!", "超级用户不能修改!"}));
        QCOMPARE(stored(fx, "admin"), before);
        // grant all works for him
        fx.execBusiness("delete from yhqxb where loginuser='admin' and funcename='N34'");
        // One right was deleted directly from the table beforehand, so granting all has something
        // to restore. The click enters the group list before the button is used.
        clickItem(w, "Look1", "m_jcsjgl");
        QTest::mouseClick(button(w, "sb2"), Qt::LeftButton);
        // Every group and every command must be stored exactly once, so the total equals the rows
        // of fcd and scd together. Adding rights already held a second time would exceed it.
        QCOMPARE(stored(fx, "admin").size(),
                 fx.scalarBusiness("select count(*) from fcd").toInt() + fx.scalarBusiness("select count(*) from scd").toInt());
    }

    void grantBeforeEnteringAList()
    {
        DbFixture fx;
        Msg::Recorder rec;
        Tyhsqglfm w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QListWidget *groups = list(w, "Look1");
        // Makes a row current without a click or focus, so the window does not regard the list as
        // entered.
        groups->setCurrentRow(0);
        // the grant button is still disabled: a double click that reaches the list without
        // entering it with a code chosen refuses
        chooseCode(w, "admin");
        emit groups->itemDoubleClicked(groups->currentItem());
        QCOMPARE(rec.texts(), QStringList{"没有选择权限等级，操作无效!"});
        QCOMPARE(rec.records().last().caption, QString("提示"));
    }

    // An administrator creates an operator and grants him commands; he then logs in with just those.
    void newOperatorLogsInWithHisCommands()
    {
        DbFixture fx;
        QVERIFY(OperatorStore::add({"ww", "王五", "05", "", 1}, "2468") == OperatorStore::SaveResult::Ok);
        {
            // The block ends the rights window and this recorder before the login starts, and the
            // login gets a recorder of its own.
            Msg::Recorder rec;
            Tyhsqglfm w;
            w.show();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            chooseCode(w, "ww");
            clickItem(w, "Look1", "N49");
            clickItem(w, "look3", "N11", true);
            // Each command is picked after its group, because look3 is refilled by the group
            // chosen.
            clickItem(w, "Look1", "m_jcsjgl");
            clickItem(w, "look3", "N34", true);
            QVERIFY(rec.texts().isEmpty());
        }
        TFormmain main;
        Tloginfm dlg(&main);
        dlg.show();
        Msg::Recorder rec;
        dlg.Edit1->setText("ww");
        dlg.Edit2->setText("2468");
        // Calls the button's handler directly. A successful login shows no message and sets
        // LoginOk.
        dlg.BitBtn1Click();
        QVERIFY(rec.texts().isEmpty());
        QVERIFY(fx.db->LoginOk);
        QStringList enabled;
        for (QAction *a : main.secondLevelItems())
            if (!a->isSeparator() && TFormmain::itemEnabled(a))
                enabled << a->objectName();
        // N11 and N34 are the two commands granted above. N9, N4 and n22 were not granted here, so
        // they are enabled for this operator without a right of their own.
        QCOMPARE(sorted(enabled), sorted(QStringList{"N11", "N34", "N9", "N4", "n22"}));
    }
};

QTEST_MAIN(TstRightsWindow)
#include "tst_rights_window.moc"
