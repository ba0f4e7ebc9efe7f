/*
 * Lists the stored lines of all production orders in a chosen period, with sums in the footer. The
 * constructor builds the period fields, the buttons and a grid over dbhouse->qsty; requery reopens
 * that dataset for the period now in the fields.
 */
#include "production/orders/yhprkmx.h"

#include "data/dbware.h"
#include "platform/dataset.h"
#include "widgets/dbgrid.h"
#include "production/orders/productionorder.h"

#include <QLineEdit>
#include <QPushButton>

TFormyhprkmx *Formyhprkmx = nullptr;

TFormyhprkmx::TFormyhprkmx(QWidget *parent) : TWindowVariable(parent)
{
    setObjectName(QStringLiteral("Formyhprkmx"));
    setCaption(QStringLiteral("生产单明细查询"));
    const TListPeriod period = addPeriod({.fromButton = "BitBtn7", .toButton = "BitBtn8", .daysBack = 30});
    Edit2 = period.from;
    Edit3 = period.to;
    BitBtn7 = period.fromButton;
    BitBtn8 = period.toButton;
    const TListQueryButtons buttons = addQueryButtons();
    BitBtn1 = buttons.query;
    BitBtn4 = buttons.exportFile;
    BitBtn5 = buttons.close;

    setupGrid(QStringLiteral("dbgrid1"), dbhouse->qsty,
              {{"djh", "生产单号", 158, "合计："}, {"drq", "日期", 155}, {"yhpbh", "产品编号", 81},
               {"yhpmc", "产品名称", 150}, {"yhpgg", "规格型号", 99}, {"dw", "单位", 99},
               {"sl", "数量", 99, TFooterKind::Sum}, {"dj", "单价", 79}, {"je", "金额", 79, TFooterKind::Sum},
               {"bzsm", "备注", 164}});
}

void TFormyhprkmx::requery()
{
    // Closed first, so that the rows of the previous period do not stay in the grid under the new
    // dates when the query fails.
    dbhouse->qsty->close();
    ProductionOrder::openDetailQuery(dbhouse->qsty, periodFrom(), periodTo());
}

