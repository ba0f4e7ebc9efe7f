// System initialisation window and support window, driven as a user would.
#include "testdb.h"

#include "data/dbware.h"
#include "maintenance/xtcsh.h"
#include "maintenance/zxbz.h"
#include "widgets/modalresult.h"
#include "widgets/msgbox.h"

#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

namespace {
// Finds the button by object name and sends a real mouse click. A failed QVERIFY2 leaves only this
// helper, not the calling test, but it does keep the null pointer from being clicked.
void click(QWidget &w, const char *name)
{
    auto *b = w.findChild<QPushButton *>(QLatin1String(name));
    QVERIFY2(b, name);
    QTest::mouseClick(b, Qt::LeftButton);
}
} // namespace

class TstMaintenanceWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestDb::requireEngine(); }

    void initialisationAsksFirst()
    {
        DbFixture fx;
        fx.execBusiness("insert into s_khmcb default values");
        Msg::Recorder rec;
        // On the heap, because the window frees itself after a successful run; the QPointer then
        // turns null.
        auto *w = new TFormxtcsh;
        QPointer<TFormxtcsh> alive(w);
        w->show();
        // The refusal serves one question only: the second click below is accepted without a
        // further answer.
        rec.answer(false);
        click(*w, "spSkinButton1");
        QCOMPARE(rec.texts(), QStringList{"您确定要初始化吗？"});
        QCOMPARE(rec.records().first().kind, Msg::Kind::Question);
        QCOMPARE(rec.records().first().caption, QString("询问"));
        QCOMPARE(fx.scalarBusiness("select count(*) from s_khmcb").toInt(), 1);
        click(*w, "spSkinButton1");
        QCOMPARE(rec.last(), QString("数据清除成功！"));
        QCOMPARE(fx.scalarBusiness("select count(*) from s_khmcb").toInt(), 0);
        QTRY_VERIFY(alive.isNull());  // closed and freed
    }

    void progressStandsAtItsEndWhileSuccessIsReported()
    {
        DbFixture fx;
        auto *w = new TFormxtcsh;
        QPointer<TFormxtcsh> alive(w);
        w->show();
        auto *bar = w->findChild<QProgressBar *>("pg1");
        // -1 tells a success message that never came from a bar standing at 0.
        int atMessage = -1;
        // The bar is read inside the hook, while the message is up, since the window goes away
        // afterwards. Returning mrYes also answers the opening question.
        Msg::setHook([&](const Msg::Record &r) {
            if (r.text == QStringLiteral("数据清除成功！"))
                atMessage = bar->value();
            return int(mrYes);
        });
        click(*w, "spSkinButton1");
        // The hook refers to locals of this test and must not outlive them.
        Msg::setHook(nullptr);
        QCOMPARE(atMessage, 100);
        QTRY_VERIFY(alive.isNull());
    }

    void failedInitialisationClearsNothingAndStaysOpen()
    {
        DbFixture fx;
        fx.execBusiness("insert into s_khmcb default values");
        // x_cwmxb is the last table of the list, so the failure comes as late as it can.
        fx.execBusiness("drop table x_cwmxb");
        Msg::Recorder rec;
        auto *w = new TFormxtcsh;
        QPointer<TFormxtcsh> alive(w);
        w->show();
        click(*w, "spSkinButton1");
        // The question and the error, nothing else.
        QCOMPARE(rec.records().size(), 2);
        QCOMPARE(rec.records().last().kind, Msg::Kind::Error);
        QVERIFY(!rec.contains("数据清除成功！"));
        QCOMPARE(fx.scalarBusiness("select count(*) from s_khmcb").toInt(), 1);
        QCOMPARE(w->findChild<QProgressBar *>("pg1")->value(), 0);
        QVERIFY(w->isVisible());
        // A window that stays open does not free itself.
        delete w;
    }

    void upgradeReportsNoUpgrade()
    {
        Msg::Recorder rec;
        TFormzxbz w;
        w.show();
        click(w, "BitBtn6");
        // The second click shows that the button still works after the first report.
        click(w, "BitBtn6");
        QCOMPARE(rec.texts(), (QStringList{"本安装没有升级服务，软件没有升级。", "本安装没有升级服务，软件没有升级。"}));
        QVERIFY(!rec.contains("已升级完成！"));
        QVERIFY(!w.findChild<QProgressBar *>("pg1")->isVisible());
        QCOMPARE(w.size(), QSize(715, 493));
    }
};

QTEST_MAIN(TstMaintenanceWindow)
#include "tst_maintenance_window.moc"
