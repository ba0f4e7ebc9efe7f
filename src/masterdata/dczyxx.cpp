/*
 * Pick list of summary texts that also maintains them: zymc can be edited in the grid, and an
 * extra button deletes the current row. search and deleteClick work on the same dataset,
 * dbhouse->qzy, and deletion ends by reopening it.
 */
#include "dczyxx.h"

#include "data/dbware.h"
#include "masterdata/picklistsearch.h"
#include "masterdata/savepatterns.h"
#include "platform/dataset.h"
#include "platform/msgbox.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {
TPickListSpec memberSpec()
{
    TPickListSpec s;
    s.caption = QStringLiteral("摘要信息查询");
    s.dataSet = dbhouse->qzy;
    s.searchLabel = QStringLiteral("摘要名称");
    s.searchNote = QStringLiteral("(支持模糊查询)");
    s.columns = {{"zymc", QStringLiteral("摘要名称"), 360}};
    s.searchButton = "spSkinButton1";
    s.chooseButton = "BitBtn1";
    s.chooseText = QStringLiteral("选择");
    s.cancelButton = "BitBtn2";
    s.cancelText = QStringLiteral("返回");
    s.wheelMovesRow = false;
    // Edits are limited to zymc, and x_zyb is the table they are written to.
    s.editableFields = {"zymc"};
    s.updateTable = "x_zyb";
    s.search = &TFormdczyxx::search;
    return s;
}
} // namespace

TFormdczyxx::TFormdczyxx(QWidget *owner) : TPickList(memberSpec(), owner)
{
    spSkinButton1 = searchButton;
    BitBtn1 = chooseButton;
    BitBtn2 = cancelButton;
    BitBtn3 = new QPushButton(QStringLiteral("删除"), this);
    BitBtn3->setObjectName("BitBtn3");
    // In a dialog, an auto-default button can be triggered by Enter; this keeps Enter from
    // deleting a row.
    BitBtn3->setAutoDefault(false);
    buttonRow()->insertWidget(2, BitBtn3);
    connect(BitBtn3, &QPushButton::clicked, this, [this] { guarded([this] { deleteClick(); }); });
}

void TFormdczyxx::search(TDataSet *q, const QString &text)
{
    // select * also fetches iid, which deleteClick needs to identify the row.
    PickList::setSearch(q, QStringLiteral("select * from x_zyb where zymc like :zymc order by zymc "));
    q->setParam("zymc", PickList::beginsWith(text));
    q->open();
}

void TFormdczyxx::deleteClick()
{
    TDataSet *q = dataSet();
    // fieldByName is reached only when there is a row; otherwise iid is 0.
    const int iid = hasRows() ? int(q->fieldByName("iid").asInteger()) : 0;
    SavePattern::remove("x_zyb", {{"iid", iid}});
    // Closing and opening again reads the rows afresh. Before the first search there may be no SQL
    // yet, and then the dataset stays closed.
    q->close();
    if (!q->sql().isEmpty())
        q->open();
}
