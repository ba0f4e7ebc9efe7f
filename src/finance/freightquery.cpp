/*
 * Builds the freight search window from the setup it is given and runs its query. The grid is
 * bound to the shared dbhouse->qsty, and requery closes and reopens that same dataset through the
 * setup's open function.
 */
#include "finance/freightquery.h"

#include "data/dbware.h"
#include "platform/dataset.h"
#include "widgets/dbgrid.h"

#include <QLineEdit>
#include <QPushButton>

TFreightQuery::TFreightQuery(const TFreightQuerySetup &setup, QWidget *parent) : TListWindow(parent), m_setup(setup)
{
    setObjectName(setup.objectName);
    setCaption(setup.caption);
    Edit1 = addSearchBox(QStringLiteral("Edit1"), QStringLiteral("车牌号或姓名"), 150);
    const TListPeriod period = addPeriod({.fromButton = "BitBtn7", .toButton = "BitBtn8", .daysBack = 30});
    Edit2 = period.from;
    Edit3 = period.to;
    BitBtn7 = period.fromButton;
    BitBtn8 = period.toButton;
    const TListQueryButtons buttons = addQueryButtons(setup.print);
    BitBtn1 = buttons.query;
    BitBtn4 = buttons.exportFile;
    BitBtn2 = buttons.print;
    BitBtn5 = buttons.close;
    dbgrid1 = setupGrid(QStringLiteral("dbgrid1"), dbhouse->qsty, setup.columns);
}

void TFreightQuery::formShow()
{
    // Cleared before the base call, which runs the query and would otherwise still filter by the
    // last search.
    Edit1->clear();
    TListWindow::formShow();
}

void TFreightQuery::requery()
{
    dbhouse->qsty->close();
    m_setup.open(dbhouse->qsty, {Edit1->text(), periodFrom(), periodTo()});
}
