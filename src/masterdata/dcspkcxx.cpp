/*
 * Pick list of products with the quantity left, searched by name or specification as the user
 * types. Its last column is not stored but calculated by the query in search, which reads s_ypkcb
 * through dbhouse->qdcsp.
 */
#include "masterdata/dcspkcxx.h"

#include "data/dbware.h"
#include "masterdata/picklistsearch.h"
#include "platform/dataset.h"
#include "platform/msgbox.h"

#include <QLineEdit>

using PickList::contains;
using PickList::setSearch;

namespace {
TPickListSpec memberSpec()
{
    TPickListSpec s;
    s.caption = QStringLiteral("产品信息查询");
    s.dataSet = dbhouse->qdcsp;
    s.searchLabel = QStringLiteral("输入产品名称或规格");
    // kcslz exists only as an alias in the select of search, so the two names must be changed
    // together.
    s.columns = {{"spbh", QStringLiteral("产品编号"), 100},
                 {"spmc", QStringLiteral("产品名称"), 180},
                 {"xhgg", QStringLiteral("规格型号"), 140},
                 {"dw", QStringLiteral("单位"), 60},
                 {"kcslz", QStringLiteral("余砖数量"), 90}};
    s.searchButton = "BitBtn1";
    s.chooseButton = "BitBtn2";
    s.chooseText = QStringLiteral("选择");
    s.cancelButton = "BitBtn3";
    s.cancelText = QStringLiteral("取消");
    s.focusGrid = true;
    s.wheelMovesRow = true;
    s.search = &TFormdcspkcxx::search;
    return s;
}
} // namespace

TFormdcspkcxx::TFormdcspkcxx(QWidget *owner) : TPickList(memberSpec(), owner)
{
    BitBtn1 = searchButton;
    BitBtn2 = chooseButton;
    BitBtn3 = cancelButton;
    // Every change of the search box searches again.
    connect(Edit1, &QLineEdit::textChanged, this, [this] { guarded([this] { searchClick(); }); });
    setSizeGripEnabled(true);
}

void TFormdcspkcxx::search(TDataSet *q, const QString &text)
{
    // With kpsl 500 and cksl 120, kcslz is 380; it goes negative when cksl is the larger, and is
    // null when either is null. The list names its fields, so a new column in memberSpec has to be
    // added here too.
    setSearch(q, QStringLiteral("select spbh,spmc,xhgg,dw,kpsl-cksl as kcslz from s_ypkcb where spmc like :spmc or xhgg like :xhgg order by spmc,xhgg "));
    q->setParam("spmc", contains(text));
    q->setParam("xhgg", contains(text));
    q->open();
}
