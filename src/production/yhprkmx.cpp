/*
 * Shows the production order lines of a period in one grid, with totals of quantity and amount,
 * and exports them. The constructor builds the search boxes, buttons and columns over the shared
 * query dbhouse->qsty, formShow fills in the last 30 days, and requery reloads the query from the
 * two date texts. Closing the window also closes that query and clears the global pointer.
 */
#include "production/yhprkmx.h"

#include "common/Pickdate.h"
#include "common/gridexport.h"
#include "data/dbware.h"
#include "platform/dataset.h"
#include "platform/dbgrid.h"
#include "production/formparts.h"
#include "production/productionorder.h"

#include <QCloseEvent>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>

TFormyhprkmx *Formyhprkmx = nullptr;

TFormyhprkmx::TFormyhprkmx(QWidget *parent) : TListWindow(parent)
{
    setObjectName(QStringLiteral("Formyhprkmx"));
    setCaption(QStringLiteral("生产单明细查询"));
    Formyhprkmx = this;
    Edit2 = addSearchBox(QStringLiteral("Edit2"), QStringLiteral("日期从"), 100);
    // The handler is empty because BindDateButton ties the button to its date box further down,
    // once both boxes exist.
    BitBtn7 = addButton(QStringLiteral("BitBtn7"), QStringLiteral(">>>"), [] {});
    Edit3 = addSearchBox(QStringLiteral("Edit3"), QStringLiteral("到"), 100);
    BitBtn8 = addButton(QStringLiteral("BitBtn8"), QStringLiteral(">>>"), [] {});
    BitBtn1 = addButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"), [this] { requery(); });
    BitBtn4 = addButton(QStringLiteral("BitBtn4"), QStringLiteral("导出Excel"), [this] {
        if (hasRows())
            SaveGridToFile(grid(), this);
    });
    BitBtn5 = addButton(QStringLiteral("BitBtn5"), QStringLiteral("返回"), [this] { closeWindow(); });
    for (QPushButton *b : {BitBtn7, BitBtn8})
        ProductionForm::fitToCaption(b);
    BindDateButton(Edit2, BitBtn7, true, Edit3);
    BindDateButton(Edit3, BitBtn8, true);

    TDBGrid *g = setupGrid(QStringLiteral("dbgrid1"), dbhouse->qsty,
                           {{"djh", "生产单号", 158}, {"drq", "日期", 155}, {"yhpbh", "产品编号", 81},
                            {"yhpmc", "产品名称", 150}, {"yhpgg", "规格型号", 99}, {"dw", "单位", 99},
                            {"sl", "数量", 99}, {"dj", "单价", 79}, {"je", "金额", 79}, {"bzsm", "备注", 164}});
    g->setFooterText(QStringLiteral("djh"), QStringLiteral("合计："));
    g->setFooterSum(QStringLiteral("sl"));
    g->setFooterSum(QStringLiteral("je"));
}

TFormyhprkmx::~TFormyhprkmx()
{
    // closeEvent may have cleared the pointer already, and a newer window may have set it since,
    // so it is reset only while it still points here.
    if (Formyhprkmx == this)
        Formyhprkmx = nullptr;
}

void TFormyhprkmx::formShow()
{
    Edit2->setText(QDate::currentDate().addDays(-30).toString(QStringLiteral("yyyy-MM-dd")));
    Edit3->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    ini->click();
}

void TFormyhprkmx::requery()
{
    grid()->setFooterVisible(false);
    dbhouse->qsty->close();
    // The footer is hidden while the query is closed and reopened; when opening fails it must be
    // shown again before the error goes on to the caller.
    try {
        ProductionOrder::openDetailQuery(dbhouse->qsty, Edit2->text(), Edit3->text());
    } catch (...) {
        grid()->setFooterVisible(true);
        throw;
    }
    grid()->setFooterVisible(true);
}

void TFormyhprkmx::closeEvent(QCloseEvent *e)
{
    TListWindow::closeEvent(e);
    // The base class may refuse the close; the window then stays in use and still needs its query
    // and the global pointer.
    if (!e->isAccepted())
        return;
    grid()->setFooterVisible(false);
    dbhouse->qsty->close();
    if (Formyhprkmx == this)
        Formyhprkmx = nullptr;
}
