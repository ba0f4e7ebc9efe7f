/*
 * Shows the stock totals of one kind, searchable by text, with export, print and a popup command
 * that overwrites the totals of the current row. The setup's kind picks the query and the
 * correction dialog. The grid reads dbhouse->qsty; a clicked row leaves its code in
 * dbhouse->SelectedRowKey, which N1Click uses to return to the row after the list was read again.
 */
#include "production/stock/stockwindow.h"

#include "common/gridexport.h"
#include "common/xls.h"
#include "data/dbware.h"
#include "masterdata/stores/registers.h"
#include "platform/dataset.h"
#include "widgets/dbgrid.h"
#include "widgets/gridprint.h"
#include "widgets/modalresult.h"
#include "widgets/msgbox.h"
#include "platform/numformat.h"
#include "production/stock/xgqc.h"
#include "production/stock/xgyhpqc.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

TStockWindow::TStockWindow(const TStockWindowSetup &setup, QWidget *parent) : TListWindow(parent), m_setup(setup)
{
    setObjectName(setup.objectName);
    setCaption(setup.caption);
    Edit1 = addSearchBox(QStringLiteral("Edit1"), setup.searchLabel, 160);
    // Forwards to ini, as formShow does, so that a search runs the same way from both.
    BitBtn1 = addButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"), [this] { ini->click(); });
    BitBtn5 = addButton(QStringLiteral("BitBtn5"), QStringLiteral("导出Excel"), [this] { BitBtn5Click(); });
    BitBtn2 = addButton(QStringLiteral("BitBtn2"), QStringLiteral("打印"), [this] { BitBtn2Click(); });
    BitBtn6 = addButton(QStringLiteral("BitBtn6"), QStringLiteral("返回"), [this] { closeWindow(); });
    if (!setup.hint.isEmpty())
        addHint(setup.hint);
    dbgrid3 = setupGrid(QStringLiteral("dbgrid3"), dbhouse->qsty, setup.columns);
    connect(dbgrid3, &TDBGrid::cellClicked, this, [this](int) {
        // Handlers read m_setup, the window's own copy, since the constructor's argument may be
        // gone when they run.
        if (hasRows())
            dbhouse->SelectedRowKey = current(StockQuery::codeColumn(m_setup.kind));
    });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->addAction(setup.popupCaption);
    N1->setObjectName(QStringLiteral("N1"));
    connect(N1, &QAction::triggered, this, [this] { guarded([this] { N1Click(); }); });
    dbgrid3->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in the coordinates of its viewport, so the viewport has
    // to map it; mapping from the grid itself would shift the menu by the header and frame.
    connect(dbgrid3, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(dbgrid3->viewport()->mapToGlobal(at)); });
}

void TStockWindow::formShow()
{
    // Emptied before the query, so that a text left from an earlier visit does not narrow the
    // list.
    Edit1->clear();
    ini->click();
}

void TStockWindow::requery() { StockQuery::open(m_setup.kind, dataSet(), Edit1->text()); }

void TStockWindow::BitBtn5Click()
{
    if (!hasRows())
        return;
    if (m_setup.fiveFormatExport)
        SaveGridToFile(dbgrid3, this);
    else
        ExportGridToXls(dataSet(), dbgrid3);
}

void TStockWindow::BitBtn2Click()
{
    if (hasRows())
        PrintGridPreview(dbgrid3, this, m_setup.printTitle, QStringLiteral("s"));
}

void TStockWindow::N1Click()
{
    if (!hasRows())
        return;
    TDataSet *q = dataSet();
    const StockQuery::Kind kind = m_setup.kind;
    // Code and quantities are taken from the current row before the dialog opens. They travel as
    // text: FormatGeneral writes them into the fields, and setOpening converts what the fields
    // hold when the dialog closes.
    const QString code = current(StockQuery::codeColumn(kind));
    auto quantity = [q](const char *field) { return FormatGeneral(q->fieldByName(QLatin1String(field)).asFloat()); };
    if (kind == StockQuery::Kind::Bricks) {
        TFormxgqc dialog(this);
        dialog.Edit1->setText(code);
        dialog.Edit4->setText(current(QStringLiteral("spmc")));
        dialog.Edit2->setText(quantity("rksl"));
        dialog.Edit3->setText(quantity("cksl"));
        dialog.Edit5->setText(quantity("kpsl"));
        // Any result other than mrYes leaves without writing or querying again.
        if (dialog.exec() != mrYes)
            return;
        // The typed values replace the totals and are not added: with 15 in stock as rksl, typing
        // 20 gives 20, not 35. An emptied field makes setOpening throw before it writes; the steps
        // below are then skipped and the error reaches the guarded call behind N1.
        StockQuery::setOpening(kind, code, {dialog.Edit2->text(), dialog.Edit3->text(), dialog.Edit5->text()});
        ini->click();   // the search runs again with the text now in the box
    } else {
        TFormxgyhpqc dialog(this);
        dialog.Edit1->setText(code);
        dialog.Edit2->setText(current(kind == StockQuery::Kind::Products ? QStringLiteral("yhpmc") : QStringLiteral("yclmc")));
        dialog.Edit3->setText(quantity("rksl"));
        dialog.Edit4->setText(quantity("cksl"));
        if (dialog.exec() != mrYes)
            return;
        // These kinds have no invoiced quantity. The third value stays empty and setOpening does
        // not look at it.
        StockQuery::setOpening(kind, dialog.Edit1->text(), {dialog.Edit3->text(), dialog.Edit4->text(), {}});
        Registers::reopen(q);
    }
    // Reading the list again loses the position, so this comes last for both branches.
    Registers::locatePrefix(q, StockQuery::codeColumn(kind), dbhouse->SelectedRowKey);
}
