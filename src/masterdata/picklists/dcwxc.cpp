/*
 * Picks a repair shop from w_wxcmcb in a dialog over dbhouse->qty, searching when the button is
 * clicked.
 */
#include "masterdata/picklists/dcwxc.h"

#include "data/dbware.h"
#include "masterdata/picklists/hiddenpicklists.h"

TFormdcwxc::TFormdcwxc(QWidget *owner)
    : TPickList(PickList::memberSetup(QStringLiteral("维修厂查询"), dbhouse->qty, QStringLiteral("请输入维修厂名"),
                                     {{"wxcmc", QStringLiteral("维修厂名称"), 260}}, true, &TFormdcwxc::search),
                owner)
{
    BitBtn1 = searchButton;
    BitBtn2 = chooseButton;
    BitBtn3 = cancelButton;
    PickList::finishMember(this, false, false);
}

void TFormdcwxc::search(TDataSet *q, const QString &text)
{
    // Both parameters get the same pattern, so a row is listed when either wxcmc or pyzjh contains
    // the text.
    PickList::fillContaining(q, QStringLiteral("select * from w_wxcmcb where wxcmc like :wxcmc or pyzjh like :pyzjh order by wxcmc "), {"wxcmc", "pyzjh"}, text);
}
