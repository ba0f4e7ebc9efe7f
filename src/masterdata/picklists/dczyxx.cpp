#include "dczyxx.h"

#include "data/dbware.h"
#include "masterdata/picklists/picklistsearch.h"
#include "masterdata/stores/savepatterns.h"
#include "platform/dataset.h"
#include "widgets/msgbox.h"

#include <QHBoxLayout>
#include <QPushButton>

static TPickListDef memberSetup()
{
    TPickListDef s = pickListDef(QStringLiteral("摘要信息查询"), dbhouse->qzy, QStringLiteral("摘要名称"),
                                   {{"zymc", QStringLiteral("摘要名称"), 360}},
                                   {"spSkinButton1", "BitBtn1", QStringLiteral("选择"), "BitBtn2", QStringLiteral("返回")},
                                   &TFormdczyxx::search);
    s.searchNote = QStringLiteral("(支持模糊查询)");
    s.wheelMovesRow = false;
    // A non-empty list makes the grid writable; a column not named here would stay read-only.
    s.editableFields = {"zymc"};
    s.updateTable = "x_zyb";
    return s;
}

TFormdczyxx::TFormdczyxx(QWidget *owner) : TPickList(memberSetup(), owner)
{
    BitBtn3 = new QPushButton(QStringLiteral("删除"), this);
    BitBtn3->setObjectName("BitBtn3");
    BitBtn3->setAutoDefault(false);
    // Index 2 puts the button after choose and cancel, ahead of the search label.
    buttonRow()->insertWidget(2, BitBtn3);
    connect(BitBtn3, &QPushButton::clicked, this, [this] { guarded([this] { deleteClick(); }); });
}

void TFormdczyxx::search(TDataSet *q, const QString &text)
{
    PickList::setSearch(q, QStringLiteral("select * from x_zyb where zymc like :zymc order by zymc "));
    q->setParam("zymc", PickList::beginsWith(text));
    q->open();
}

void TFormdczyxx::deleteClick()
{
    TDataSet *q = dataSet();
    // With no rows iid is 0, and the removal below is still called with it.
    const int iid = hasRows() ? int(q->fieldByName("iid").asInteger()) : 0;
    SavePattern::remove("x_zyb", {{"iid", iid}});
    // Closing and reopening reruns the current statement so the deleted row leaves the grid; a
    // query without a statement stays closed.
    q->close();
    if (!q->sql().isEmpty())
        q->open();
}
