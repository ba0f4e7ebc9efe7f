/*
 * Shows stored receipt lines in a grid over the shared data set dbhouse->qrkmxcx. The constructor
 * builds the filter boxes, buttons and grid; requery() opens the data set from the filter texts,
 * and closeEvent() closes it again. The query button holds no query code of its own and only
 * clicks the inherited ini.
 */
#include "production/bricks/cprkmx.h"

#include "common/xls.h"
#include "data/dbware.h"
#include "platform/dataset.h"
#include "widgets/dbgrid.h"
#include "production/bricks/brickreceipt.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>

TFormcprkmx *Formcprkmx = nullptr;

TFormcprkmx::TFormcprkmx(QWidget *parent) : TWindowVariable(parent)
{
    setObjectName(QStringLiteral("Formcprkmx"));
    setCaption(QStringLiteral("产品入库明细查询"));
    Edit4 = addSearchBox(QStringLiteral("Edit4"), QStringLiteral("产品名称或规格"), 150);
    const TListPeriod period = addPeriod({.fromButton = "BitBtn7", .toButton = "BitBtn8", .daysBack = 30});
    Edit2 = period.from;
    Edit3 = period.to;
    BitBtn7 = period.fromButton;
    BitBtn8 = period.toButton;
    BitBtn1 = addButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"), [this] { ini->click(); });
    BitBtn4 = addButton(QStringLiteral("BitBtn4"), QStringLiteral("导出Excel"), [this] {
        if (hasRows())
            ExportGridToXls(dbhouse->qrkmxcx, DBGrid2);
    });
    BitBtn5 = addButton(QStringLiteral("BitBtn5"), QStringLiteral("返回"), [this] { closeWindow(); });

    DBGrid2 = setupGrid(QStringLiteral("DBGrid2"), dbhouse->qrkmxcx,
                        {{"djh", "入库单号", 140}, {"drq", "入库日期", 100}, {"bzmc", "班组", 120},
                         {"spbh", "产品编号", 90}, {"spmc", "产品名称", 150}, {"xhgg", "规格型号", 110},
                         {"dw", "单位", 60}, {"sl", "入库数量", 90}, {"ygxm", "员工姓名", 100}});
}

void TFormcprkmx::requery()
{
    BrickReceipt::openDetailQuery(dbhouse->qrkmxcx, Edit4->text(), periodFrom(), periodTo());
}

void TFormcprkmx::closeEvent(QCloseEvent *e)
{
    TWindowVariable::closeEvent(e);
    // The base class can leave the event unaccepted, so the data set is closed only after
    // acceptance; a window that stays open keeps its rows.
    if (e->isAccepted())
        dbhouse->qrkmxcx->close();
}
