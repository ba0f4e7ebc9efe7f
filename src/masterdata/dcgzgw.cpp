/*
 * Pick list of positions and their rates. memberSpec describes the window and hands it to the
 * TPickList base, and search supplies the rows through the dataset dbhouse->qdcsp. Typing in Edit1
 * goes through searchClick, so the list follows the text without a button press.
 */
#include "masterdata/dcgzgw.h"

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
    s.caption = QStringLiteral("岗位工价查询");
    s.dataSet = dbhouse->qdcsp;
    s.searchLabel = QStringLiteral("输入岗位名称");
    s.columns = {{"gwmc", QStringLiteral("岗位"), 180},
                 {"dj", QStringLiteral("工价"), 100}};
    s.searchButton = "BitBtn1";
    s.chooseButton = "BitBtn2";
    s.chooseText = QStringLiteral("选择");
    s.cancelButton = "BitBtn3";
    s.cancelText = QStringLiteral("取消");
    s.focusGrid = true;
    s.wheelMovesRow = true;
    s.search = &TFormdcgzgw::search;
    return s;
}
} // namespace

TFormdcgzgw::TFormdcgzgw(QWidget *owner) : TPickList(memberSpec(), owner)
{
    // The base constructor has run by now, so its buttons exist; each pointer must pair with the
    // object name given in memberSpec.
    BitBtn1 = searchButton;
    BitBtn2 = chooseButton;
    BitBtn3 = cancelButton;
    // Every change of the search box searches again.
    connect(Edit1, &QLineEdit::textChanged, this, [this] { guarded([this] { searchClick(); }); });
}

void TFormdcgzgw::search(TDataSet *q, const QString &text)
{
    // select * has to deliver gwmc and dj, the fields named in s.columns.
    setSearch(q, QStringLiteral("select * from s_gwdjb where gwmc like :gwmc order by gwmc "));
    q->setParam("gwmc", contains(text));
    q->open();
}
