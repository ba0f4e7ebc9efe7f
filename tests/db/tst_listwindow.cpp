// The list-window base on both engines: the period reads the whole last day also for dates
// that carry a time of day, and a list chosen again through the main window's menu keeps
// the rows of its shared queries while the window it replaces is freed.
#include "testdb.h"

#include "data/Global.h"
#include "app/formmain.h"
#include "common/period.h"
#include "data/dbware.h"
#include "platform/dataset.h"
#include "widgets/dbgrid.h"
#include "widgets/statusbar.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QtTest>

namespace {

// What a list window shows: the rows of each grid and the texts of its status bar.
QString shown(QWidget *w)
{
    QStringList out;
    for (TDBGrid *g : w->findChildren<TDBGrid *>()) {
        QStringList cells;
        for (int r = 0; r < g->model()->rowCount(); ++r)
            cells << g->cellText(r, 0);
        out << g->objectName() + "=" + cells.join(',');
    }
    if (auto *sb = w->findChild<TPanelStatusBar *>("sb1"))
        out << "sb1=" + sb->panelText(0) + sb->panelText(1);
    out.sort();
    return out.join(' ');
}

} // namespace

class TstListWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestDb::requireEngine(); }

    // s_sjgzb.drq keeps a time of day on both engines (text on SQLite, timestamp on PostgreSQL).
    void periodIncludesTheWholeLastDay_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("plates");
        const QDate d10(2026, 12, 10), d20(2026, 12, 20);
        QTest::newRow("range") << d10 << d20 << QStringList{"B", "C", "D"};
        QTest::newRow("one day with times") << d20 << d20 << QStringList{"C", "D"};
        QTest::newRow("last day only bound") << QDate() << d20 << QStringList{"A", "B", "C", "D"};
        QTest::newRow("first day only bound") << d20.addDays(1) << QDate() << QStringList{"E"};
        QTest::newRow("no bounds") << QDate() << QDate() << QStringList{"A", "B", "C", "D", "E"};
        QTest::newRow("a day without rows") << d10.addDays(1) << d10.addDays(1) << QStringList{};
    }
    void periodIncludesTheWholeLastDay()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, plates);
        DbFixture fx;
        fx.execBusiness("insert into s_sjgzb(cphm,sjxm,drq,ysje) values"
                        " ('A','a','2026-12-09 23:59:59',1), ('B','b','2026-12-10',1), ('C','c','2026-12-20 15:30:00',1),"
                        " ('D','d','2026-12-20 23:59:59',1), ('E','e','2026-12-21',1)");
        TDataSet *q = dbhouse->qsty;
        q->close();
        q->clearSql();
        q->addSql("select * from s_sjgzb where 1=1 ");
        AddPeriodCondition(q, {from, to});
        q->addSql(" order by cphm ");
        q->open();
        QCOMPARE(column(q, "cphm"), plates);
    }

    // Choosing the open list again closes it and opens it fresh; the old window is freed
    // only afterwards and must leave the new window's queries, lines and total alone.
    void theSameListAgainThroughTheMenuKeepsItsRows_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("production orders (headers, lines, total)") << "N8";
        QTest::newRow("production detail (footer sums)") << "N58";
        QTest::newRow("settlement methods (register)") << "N23";
        QTest::newRow("daily income and expense (total)") << "N28";
        QTest::newRow("driver freight detail (footer sum)") << "N44";
        QTest::newRow("raw-material purchases (footer sums)") << "N51";
        QTest::newRow("product stock") << "N38";
    }
    void theSameListAgainThroughTheMenuKeepsItsRows()
    {
        QFETCH(QString, item);
        DbFixture fx;
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        fx.execBusiness("insert into s_yhprkhzb(djh,drq,cgfs,je,bzsm,czy,khbh,khmc) values"
                        " ('RK1','" + today + "','',6,'','','K0001','宏达'), ('RK2','" + today + "','',4,'','','K0002','利民')");
        fx.execBusiness("insert into s_yhprkmxb(djh,drq,yhpmc,yhpgg,yhpbh,dw,dj,sl,je,bzsm,khbh,khmc) values"
                        " ('RK1','" + today + "','砖','','A','块',2,3,6,'','K0001','宏达'),"
                        " ('RK2','" + today + "','管','','B','根',1,4,4,'','K0002','利民')");
        fx.execBusiness("insert into s_fzbz (bz, nr) values ('结算方式', '现金')");
        fx.execBusiness("insert into s_rczcb(djh,drq,fymc,zy,je,jbr,czy,bzsm,lx) values"
                        " ('ZC1','" + today + "','运费','',12,'','','','收入')");
        fx.execBusiness("insert into s_sjgzb(djh,drq,cphm,sjxm,ysje,lx,yclmc) values"
                        " ('CK1','" + today + "','A12345','张三',80,'运输司机','砖;')");
        fx.execBusiness("insert into s_yclrkb(djh,drq,gysbh,gysmc,yclbh,yclmc,sl,dj,je) values"
                        " ('YR1','" + today + "','G0001','华北','L0001','水泥',2,3,6)");
        fx.execBusiness("insert into s_yhpkcb(yhpbh,yhpmc,yhpgg,dw,rksl,cksl,kcsl) values ('A','砖','','块',5,1,0)");
        // The main window opens the workstation's local database beside its settings.
        QDir(fx.dir.path()).mkpath("dat");
        QVERIFY(QFile::copy(fx.localParams.sqliteFile, fx.settings->localDbFile()));

        TFormmain w;
        w.show();
        w.findChild<QTimer *>("Timer1")->stop();   // no login
        TFormmain::setItemEnabled(w.menuItem(item), true);
        w.menuItem(item)->trigger();
        QPointer<QWidget> first = w.MDIClient->currentSubWindow()->widget();
        for (TDBGrid *g : first->findChildren<TDBGrid *>())
            QVERIFY2(g->model()->rowCount() > 0, qPrintable(g->objectName()));
        const QString before = shown(first);

        w.menuItem(item)->trigger();
        QWidget *second = w.MDIClient->currentSubWindow()->widget();
        QVERIFY(second != first.data());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);   // the first window goes now
        QVERIFY(!first);
        QCOMPARE(shown(second), before);
        for (TDBGrid *g : second->findChildren<TDBGrid *>())
            QVERIFY(g->dataSet() && g->dataSet()->active());
    }
};

QTEST_MAIN(TstListWindow)
#include "tst_listwindow.moc"
