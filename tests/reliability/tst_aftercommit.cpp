// A failure after the commit of a save, in the windows: the sales-out window and the
// single-row dialogs of purchases and of daily income and expense save a new document; each
// statement after the save's commit (dropping blank lines, reopening the buffer, the next
// new document's number and fields) fails in turn. The operator is told, and clicks save
// again: the window holds the document it stored, so the second click changes it and never
// stores a copy. Afterwards the document is stored once, its stock moved once, and the
// database is consistent.
#include "gridinput.h"
#include "suite.h"
#include "testdb.h"
#include "testpaths.h"

#include "data/Global.h"
#include "data/dbware.h"
#include "finance/xzrczc.h"
#include "maintenance/consistency.h"
#include "platform/dataset.h"
#include "widgets/msgbox.h"
#include "production/materials/xzyclrk.h"
#include "sales/xzckyhp.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

namespace {

using TestDb::sourcePath;

// One window: its fixture rows, the window filled for a new document (its save button
// returned), and the counts that are 1 once the document is stored once (its stock totals
// are compared with the documents).
struct Case {
    const char *name;
    std::function<void(DbFixture &)> seed;
    std::function<std::pair<std::shared_ptr<QWidget>, QPushButton *>()> open;
    QStringList once;   // statements whose single value must be 1 afterwards
};

const QList<Case> &cases()
{
    static const QList<Case> list{
        {"sales-out window",
         [](DbFixture &fx) {
             fx.execBusiness("insert into w_gysmcb(gysbh,gysmc,lx) values('S0001','李吊','吊车司机')");
         },
         [] {
             auto w = std::make_shared<TFormxzckyhp>();
             w->reportFile = sourcePath("report/sdg_yhpc.rmf");
             w->ini->click();
             w->show();
             QApplication::setActiveWindow(w.get());
             w->Edit21->setText("K0001");
             w->Edit3->setText("宏达建材");
             TDataSet *q = dbhouse->qckbdyhp;
             q->setCurrentRow(0);
             q->edit();
             q->setFieldValue("yhpmc", "产品A");
             q->setFieldValue("yhpbh", "A");
             q->setFieldValue("dw", "块");
             q->post();
             typeCell(w->DBGrid1, 0, 4, "3");
             typeCell(w->DBGrid1, 0, 5, "10");
             w->Edit23->setText("苏B1");
             w->Edit24->setText("张师傅");
             w->Edit27->setText("60");
             w->Edit36->setText("50");
             return std::make_pair(std::static_pointer_cast<QWidget>(w), static_cast<QPushButton *>(w->BitBtn6));
         },
         {"select count(*) from s_yhpckhzb", "select count(*) from dd_hkb", "select count(*) from s_sjgzb"}},
        {"purchase dialog",
         [](DbFixture &fx) {
             fx.execBusiness("insert into s_yclkcb(yclbh,yclmc,yclgg,dw,rksl,cksl,kcsl) values('L0001','水泥','P.O42.5','吨',100,0,0)");
             fx.execBusiness("insert into w_gysmcb(gysbh,gysmc,lx) values('G0001','华北石料','供货商')");
         },
         [] {
             auto w = std::make_shared<TFormxzyclrk>();
             w->reportFile = sourcePath("report/sttz_yclrk.rmf");
             w->reset();
             w->show();
             QApplication::setActiveWindow(w.get());
             w->Edit5->setText("G0001");
             w->Edit4->setText("华北石料");
             w->Edit8->setText("L0001");
             w->Edit6->setText("水泥");
             w->Edit7->setText("P.O42.5");
             w->Edit9->setText("吨");
             QTest::keyClicks(w->Edit10, "1.1");
             QTest::keyClicks(w->Edit17, "3");
             return std::make_pair(std::static_pointer_cast<QWidget>(w), static_cast<QPushButton *>(w->BitBtn3));
         },
         {"select count(*) from s_yclrkb", "select count(*) from s_sjgzb"}},
        {"income and expense dialog",
         [](DbFixture &fx) {
             fx.execBusiness("insert into w_sfxmb(xmmc) values ('运费')");
             fx.execBusiness("insert into jf_ygb(ygbh,ygxm) values ('Y0002','李出纳')");
         },
         [] {
             auto d = std::make_shared<TFormxzrczc>();
             d->ini->click();
             d->show();
             QApplication::setActiveWindow(d.get());
             d->cbfymc->setEditText("运费");
             d->cblx->setCurrentIndex(d->cblx->findText("支出"));
             d->Edit3->setText("送货运费");
             d->Edit4->setText("7");
             d->cbjbr->setEditText("李出纳");
             return std::make_pair(std::static_pointer_cast<QWidget>(d), static_cast<QPushButton *>(d->BitBtn1));
         },
         {"select count(*) from s_rczcb"}},
    };
    return list;
}

} // namespace

class TstAfterCommit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestDb::requireEngine(); }

    void failureAfterTheCommit_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < cases().size(); ++i)
            QTest::newRow(cases()[i].name) << i;
    }

    void failureAfterTheCommit()
    {
        QFETCH(int, index);
        const Case &c = cases()[index];
        QStringList findings;
        int injected = 0;
        // Every statement after the commit in the full run; the first ones and every
        // seventh in the short one.
        for (int n = 1; n < 400; n += Suite::full() || n < 6 ? 1 : 7) {
            DbFixture fx;
            fx.settings->setValue("str_savedy", "否");
            dbhouse->CurrentOperatorName = "张三";
            dbhouse->CurrentOperatorId = "01";
            c.seed(fx);
            const Consistency::StockState before = Consistency::readStock(fx.business());
            Msg::Recorder rec;
            auto [window, save] = c.open();
            bool committed = false;
            int after = 0;
            QString faulted;
            setStatementHook([&](TConnection &on, const QString &sql) {
                if (!committed) {
                    committed = &on == &fx.business() && sql.trimmed().compare("COMMIT", Qt::CaseInsensitive) == 0;
                    return;
                }
                if (++after == n) {
                    faulted = sql.simplified().left(120);
                    throw DbError(QStringLiteral("injected fault"));
                }
            });
            try {
                save->click();
            } catch (const std::exception &e) {
                findings << QStringLiteral("%1, fault after the commit at '%2': the click let the error through: %3")
                                .arg(c.name, faulted, QString::fromUtf8(e.what()));
            }
            setStatementHook({});
            if (!committed) {
                findings << QStringLiteral("%1: the save did not commit").arg(c.name);
                break;
            }
            if (after < n)
                break;   // no statement left after the commit to fail
            ++injected;
            if (rec.records().isEmpty())
                findings << QStringLiteral("%1, fault at '%2': nothing was told").arg(c.name, faulted);
            // The operator clicks save again, as the window still shows the document.
            try {
                if (window->isVisible())
                    save->click();
            } catch (const std::exception &e) {
                findings << QStringLiteral("%1, fault at '%2': the second click let an error through: %3")
                                .arg(c.name, faulted, QString::fromUtf8(e.what()));
            }
            for (const QString &sql : c.once) {
                const int v = fx.scalarBusiness(sql).toInt();
                if (v != 1)
                    findings << QStringLiteral("%1, fault at '%2' and save clicked again: %3 gives %4, not 1")
                                    .arg(c.name, faulted, sql).arg(v);
            }
            for (const QString &f : Consistency::check(fx.business()) +
                                        Consistency::compareStock(before, Consistency::readStock(fx.business())))
                findings << QStringLiteral("%1, fault at '%2': %3").arg(c.name, faulted, f);
        }
        qInfo("%s: %d faults after the commit", c.name, injected);
        Suite::addFigure(QStringLiteral("faults"), injected);
        QVERIFY2(injected > 0, "no statement runs after the commit");
        QCOMPARE(Suite::report(QString::fromLatin1(c.name), findings), 0);
    }
};

QTEST_MAIN(TstAfterCommit)
#include "tst_aftercommit.moc"
