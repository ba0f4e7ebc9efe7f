// The document windows of the shared base, one entry per kind: how a test makes the window,
// fills what its save asks for, and finds what the save wrote. The tests of the base's
// shared behaviour run once per entry (tests/db/tst_document_windows.cpp); what a window
// does of its own stays in its own test.
#pragma once
#include "testdb.h"
#include "testpaths.h"

#include "common/codes.h"
#include "common/docwindow.h"
#include "data/dbware.h"
#include "platform/dataset.h"
#include "widgets/statusbar.h"
#include "production/bricks/xzrk.h"
#include "production/orders/xzrkyhp.h"
#include "sales/xzckyhp.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QLineEdit>
#include <QtTest>
#include <functional>
#include <memory>

namespace TestDb {

struct DocumentWindowKind {
    QString name;                                          // the row name of the data-driven tests
    std::function<std::unique_ptr<TDocumentWindow>()> make;
    QString templateFile;                                  // from the checkout's top folder
    std::function<TDataSet *()> lines;                     // the window's line dataset
    // Header fields a save asks for besides the lines: objectName and text (an edit field or
    // an editable combo box).
    QList<QPair<QString, QString>> header;
    // A line: its code, name and unit columns, and the column of its price ("" for none).
    QString codeColumn, nameColumn, priceColumn;
    QString headerTable;                                   // the stored header rows
    QString partyColumn, ownParty;                         // the header column the fields above fill
    // Another workstation's header row under the number %1, and what of it is read back.
    QString otherInsert, otherColumns, otherRow;
    QString renumberedNotice;                              // %1 the number taken, %2 the fresh one
    QString stockTable, stockCode, stockColumn;            // the stock total a saved line moves
    std::function<QString()> nextNo;
    // The product pick of 产品名称 (kinds without one leave pickLines empty): the buffer table
    // of the lines, whether the pick shows the stock, and the total amount as the window
    // shows it.
    QString pickLines = {};
    bool pickShowsStock = false;
    std::function<QString(TDocumentWindow &)> shownAmount = {};
};

inline const QList<DocumentWindowKind> &documentWindowKinds()
{
    static const QList<DocumentWindowKind> kinds{
        {"production order", [] { return std::unique_ptr<TDocumentWindow>(new TFormxzrkyhp); }, "report/sdg_yhpr.rmf",
         [] { return dbhouse->qrkbdyhp; }, {{"Edit21", "K0001"}, {"Edit3", "宏达建材"}}, "yhpbh", "yhpmc", "dj",
         "s_yhprkhzb", "khmc", "宏达建材",
         "insert into s_yhprkhzb(djh,drq,cgfs,je,bzsm,czy,khbh,khmc) values('%1','2026-12-20','',9,'','王五','K0009','别的客户')",
         "khmc,je", "别的客户|9", "生产单号%1已被其他生产单使用，本单已改用新单号%2保存！", "s_yhpkcb", "yhpbh", "rksl",
         [] { return NextProductionOrderNo(); }, "s_yhprkmxb", false,
         [](TDocumentWindow &w) { return w.sb1->panelText(3); }},
        {"sales out", [] { return std::unique_ptr<TDocumentWindow>(new TFormxzckyhp); }, "report/sdg_yhpc.rmf",
         [] { return dbhouse->qckbdyhp; },
         {{"Edit21", "K0001"}, {"Edit3", "宏达建材"}, {"Edit19", "0510-1234"}, {"Edit22", "城南路8号"}}, "yhpbh", "yhpmc",
         "dj", "s_yhpckhzb", "khmc", "宏达建材",
         "insert into s_yhpckhzb(djh,drq,sl,khbh,khmc,czy) values('%1','2026-12-20',9,'K0009','别的客户','王五')", "khmc,sl",
         "别的客户|9", "销售单号%1已被其他销售单使用，本单已改用新单号%2保存！", "s_yhpkcb", "yhpbh", "cksl",
         [] { return NextSalesOutNo(); }, "s_yhpckmxb", true,
         [](TDocumentWindow &w) { return static_cast<TFormxzckyhp &>(w).Edit31->text(); }},
        {"brick receipt", [] { return std::unique_ptr<TDocumentWindow>(new TFormxzrk); }, "report/sdgrk1w.rmf",
         [] { return dbhouse->qrkbd; }, {{"ComboBox4", "一班"}}, "spbh", "spmc", "", "s_yprkhzb", "bzmc", "一班",
         "insert into s_yprkhzb(djh,drq,bzmc,sl,bzsm) values('%1','2026-12-20','别的班组',9,'')", "bzmc,sl", "别的班组|9",
         "入库单号%1已被其他入库单使用，本单已改用新单号%2保存！", "s_ypkcb", "spbh", "rksl",
         [] { return NextWarehousingNo(); }},
    };
    return kinds;
}

// Adds the column "kind" (an index into documentWindowKinds) with a row per kind, or per
// kind the filter takes.
inline void addDocumentWindowKinds(const std::function<bool(const DocumentWindowKind &)> &filter = {})
{
    QTest::addColumn<int>("kind");
    for (int i = 0; i < documentWindowKinds().size(); ++i)
        if (!filter || filter(documentWindowKinds()[i]))
            QTest::newRow(qPrintable(documentWindowKinds()[i].name)) << i;
}

// The window of a kind as its list leaves it for a new document, shown and active.
struct DocumentWindow {
    const DocumentWindowKind &kind;
    std::unique_ptr<TDocumentWindow> w;
    explicit DocumentWindow(const DocumentWindowKind &k) : kind(k), w(k.make())
    {
        w->reportFile = sourcePath(k.templateFile);
        w->ini->click();
        w->show();
        QApplication::setActiveWindow(w.get());
    }
    template <class T> T *field(const QString &name) const { return w->findChild<T *>(name); }
    QString number() const { return field<QLineEdit>(QStringLiteral("Edit2"))->text(); }
    void fillHeader()
    {
        for (const auto &f : kind.header) {
            if (auto *e = field<QLineEdit>(f.first))
                e->setText(f.second);
            else
                field<QComboBox>(f.first)->setEditText(f.second);
        }
    }
    // A line as the product pick leaves it, with its quantity and a price of 1.
    void line(int row, const QString &code, double qty)
    {
        TDataSet *q = kind.lines();
        q->setCurrentRow(row);
        q->edit();
        q->setFieldValue(kind.codeColumn, code);
        q->setFieldValue(kind.nameColumn, "产品" + code);
        q->setFieldValue(QStringLiteral("dw"), QStringLiteral("块"));
        q->setFieldValue(QStringLiteral("sl"), qty);
        if (!kind.priceColumn.isEmpty())
            q->setFieldValue(kind.priceColumn, 1);
        q->post();
    }
    double stock(DbFixture &fx, const QString &code) const
    {
        return fx.scalarBusiness(QStringLiteral("select sum(%1) from %2 where %3='%4'")
                                     .arg(kind.stockColumn, kind.stockTable, kind.stockCode, code))
            .toDouble();
    }
};

} // namespace TestDb
