#include "finance/freightquery.h"

#include "common/gridexport.h"
#include "data/dbware.h"
#include "platform/dataset.h"
#include "platform/dbgrid.h"
#include "platform/gridprint.h"

#include <QLineEdit>
#include <QPushButton>

TFreightQuery::TFreightQuery(const Config &config, QWidget *parent) : TListWindow(parent), m_config(config)
{
    setCaption(config.caption);
    Edit1 = addSearchBox(QStringLiteral("Edit1"), QStringLiteral("车牌号或姓名"), 150);
    const TListPeriod period = addPeriod({.fromButton = "BitBtn7", .toButton = "BitBtn8", .daysBack = 30});
    Edit2 = period.from;
    Edit3 = period.to;
    BitBtn7 = period.fromButton;
    BitBtn8 = period.toButton;
    BitBtn1 = addButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"), [this] { ini->click(); });
    BitBtn4 = addButton(QStringLiteral("BitBtn4"), QStringLiteral("导出Excel"), [this] { exportFile(); });
    BitBtn2 = addButton(QStringLiteral("BitBtn2"), QStringLiteral("打印"), [this] { print(); });
    BitBtn5 = addButton(QStringLiteral("BitBtn5"), QStringLiteral("返回"), [this] { closeWindow(); });
    dbgrid1 = setupGrid(QStringLiteral("dbgrid1"), dbhouse->qsty, config.columns);
}

void TFreightQuery::formShow()
{
    Edit1->clear();
    TListWindow::formShow();
}

void TFreightQuery::requery()
{
    dbhouse->qsty->close();
    m_config.open(dbhouse->qsty, {Edit1->text(), periodFrom(), periodTo()});
}

void TFreightQuery::print()
{
    if (hasRows())
        PrintGridPreview(dbgrid1, this, m_config.printTitle, m_config.orientation, 0);
}

void TFreightQuery::exportFile()
{
    if (hasRows())
        SaveGridToFile(dbgrid1, this);
}
