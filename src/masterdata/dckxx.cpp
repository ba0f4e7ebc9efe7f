/*
 * Pick list of cards, found by card number and shown with kind and balance. memberSpec sets up the
 * TPickList base, and search runs the query on dbhouse->qdckh. That dataset belongs to dbhouse,
 * not to the window, so a search replaces whatever query it held before.
 */
#include "masterdata/dckxx.h"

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
    s.caption = QStringLiteral("卡记录查询");
    s.dataSet = dbhouse->qdckh;
    s.searchLabel = QStringLiteral("请输入卡号");
    // Each name here must be a field of the result of search; select * there provides them without
    // listing them twice.
    s.columns = {{"kh", QStringLiteral("卡号"), 180},
                 {"klb", QStringLiteral("卡类别"), 100},
                 {"ye", QStringLiteral("卡中余额"), 100}};
    s.searchButton = "BitBtn1";
    s.chooseButton = "BitBtn2";
    s.chooseText = QStringLiteral("选择");
    s.cancelButton = "BitBtn3";
    s.cancelText = QStringLiteral("取消");
    s.focusGrid = false;
    s.wheelMovesRow = true;
    s.search = &TFormdckxx::search;
    return s;
}
} // namespace

TFormdckxx::TFormdckxx(QWidget *owner) : TPickList(memberSpec(), owner)
{
    BitBtn1 = searchButton;
    BitBtn2 = chooseButton;
    BitBtn3 = cancelButton;
    setSizeGripEnabled(true);
}

void TFormdckxx::search(TDataSet *q, const QString &text)
{
    setSearch(q, QStringLiteral("select * from w_kxxb where kh like :kh order by kh "));
    q->setParam("kh", contains(text));
    q->open();
}
