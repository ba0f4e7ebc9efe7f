// What the document window base does for every kind of document, run once per kind: the
// report design opens the kind's template; a new document whose number another workstation
// took meanwhile keeps the other document and is stored under a fresh number, told.
#include "documentwindowkinds.h"
#include "modal.h"
#include "testdb.h"

#include "common/codes.h"
#include "common/docwindow.h"
#include "data/Global.h"
#include "data/dbware.h"
#include "platform/msgbox.h"
#include "platform/reportdesigner.h"
#include "production/bricks/xzrk.h"
#include "production/orders/xzrkyhp.h"
#include "sales/xzckyhp.h"

#include <QtTest>

using namespace TestDb;

class TstDocumentWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestDb::requireEngine(); }

    // "报表设计" opens the designer on the kind's template.
    void designOpensTheTemplate_data() { addDocumentWindowKinds(); }
    void designOpensTheTemplate()
    {
        QFETCH(int, kind);
        DbFixture fx;
        DocumentWindow win(documentWindowKinds()[kind]);
        QString file;
        onNextModal<TReportDesigner>([&](TReportDesigner *d) {
            file = d->fileName();
            d->reject();
        });
        win.w->BitBtn8->click();
        QCOMPARE(file, sourcePath(win.kind.templateFile));
    }

    // A new document whose number another workstation took meanwhile is stored under a
    // fresh number, and the operator is told; the other workstation's document stays.
    void takenNumberThroughWindow_data() { addDocumentWindowKinds(); }
    void takenNumberThroughWindow()
    {
        QFETCH(int, kind);
        DbFixture fx;
        fx.settings->setValue("str_savedy", "否");
        dbhouse->CurrentOperatorId = "01";
        Msg::Recorder rec;
        DocumentWindow win(documentWindowKinds()[kind]);
        const DocumentWindowKind &k = win.kind;
        const QString taken = win.number();
        win.fillHeader();
        win.line(0, "A", 3);
        fx.execBusiness(k.otherInsert.arg(taken));
        win.w->BitBtn6->click();
        const QString fresh = fx.scalarBusiness(QString("select djh from %1 where %2='%3'").arg(k.headerTable, k.partyColumn, k.ownParty))
                                  .toString();
        QVERIFY(fresh != taken && !fresh.isEmpty());
        QCOMPARE(rec.texts(), QStringList{k.renumberedNotice.arg(taken, fresh)});
        QCOMPARE(rows(fx, QString("select %1 from %2 where djh='%3'").arg(k.otherColumns, k.headerTable, taken)),
                 QStringList{k.otherRow});
        QCOMPARE(fx.scalarBusiness("select count(*) from " + k.headerTable).toInt(), 2);
        QCOMPARE(win.stock(fx, "A"), 3.0);
        QCOMPARE(win.number(), k.nextNo());   // ready for the next document
    }
};

QTEST_MAIN(TstDocumentWindows)
#include "tst_document_windows.moc"
