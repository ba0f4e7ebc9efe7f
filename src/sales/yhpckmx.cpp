/*
 * Lists stored sales lines in a grid, filtered by product, customer and period. The constructor
 * binds the grid to dbhouse->qsty; requery hands the four filter texts to SalesList, which opens
 * that same dataset, so the grid shows the result without further copying.
 */
#include "sales/yhpckmx.h"

#include "data/dbware.h"
#include "sales/saleslist.h"

#include <QLineEdit>
#include <QPushButton>

TFormyhpckmx *Formyhpckmx = nullptr;

TFormyhpckmx::TFormyhpckmx(QWidget *parent) : TWindowVariable(parent)
{
    setObjectName(QStringLiteral("Formyhpckmx"));
    setCaption(QStringLiteral("产品销售明细查询"));
    Edit1 = addSearchBox(QStringLiteral("Edit1"), QStringLiteral("产品名称或型号"), 150);
    Edit4 = addSearchBox(QStringLiteral("Edit4"), QStringLiteral("客户名称"), 150);
    const TListPeriod period = addPeriod({.fromButton = {}, .toButton = {}, .daysBack = 30});
    Edit2 = period.from;
    Edit3 = period.to;
    const TListQueryButtons buttons = addQueryButtons();
    BitBtn1 = buttons.query;
    BitBtn4 = buttons.exportFile;
    BitBtn5 = buttons.close;

    dbgrid1 = setupGrid(QStringLiteral("dbgrid1"), dbhouse->qsty,
                        {{"djh", "销售单号", 130, "合计："}, {"khbh", "客户编号", 70}, {"khmc", "客户名称", 160},
                         {"yhpbh", "产品编号", 80}, {"yhpmc", "产品名称", 150}, {"yhpgg", "规格型号", 110},
                         {"dw", "单位", 50}, {"sl", "数量", 90, TFooterKind::Sum}, {"dj", "单价", 80},
                         {"je", "金额", 90}, {"drq", "日期", 90}, {"bzsm", "备注", 160}});
    // A cell cursor, not whole rows.
    dbgrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
}

void TFormyhpckmx::formShow()
{
    // Cleared before the base class takes over, so a query started there does not see an old
    // product text. Edit4 keeps its customer text.
    Edit1->clear();
    TListWindow::formShow();
}

void TFormyhpckmx::requery()
{
    SalesList::openDetail(dbhouse->qsty, {Edit1->text(), Edit4->text(), periodFrom(), periodTo()});
}
