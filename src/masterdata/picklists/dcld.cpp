/*
 * Picks a vehicle by plate from one of two tables, chosen by dbhouse->PickListFlag, in a dialog
 * bound to the shared dbhouse->qty.
 */
#include "masterdata/picklists/dcld.h"

#include "data/dbware.h"
#include "masterdata/picklists/hiddenpicklists.h"


namespace {
TPickListDef vehicleSetup()
{
    TPickListDef s = PickList::memberSetup(QStringLiteral("车辆查询"), dbhouse->qty, QStringLiteral("请输入车牌号"),
                                           {{"cphm", QStringLiteral("车牌号"), 160}, {"pz", QStringLiteral("皮重"), 100}},
                                           true, &TFormdcld::search);
    // Replaces the names set by the shared setup: here BitBtn3 searches, BitBtn1 chooses and
    // BitBtn2 cancels.
    s.searchButton = "BitBtn3";
    s.chooseButton = "BitBtn1";
    s.chooseText = QStringLiteral("确定");
    s.cancelButton = "BitBtn2";
    return s;
}
} // namespace

TFormdcld::TFormdcld(QWidget *owner) : TPickList(vehicleSetup(), owner)
{
    BitBtn3 = searchButton;
    BitBtn1 = chooseButton;
    BitBtn2 = cancelButton;
}

void TFormdcld::search(TDataSet *q, const QString &text)
{
    // The flag is read at each search, so a caller has to set it before the dialog opens: true
    // reads w_clxxb, false reads w_wdclxxb.
    PickList::fillContaining(q,
                             dbhouse->PickListFlag
                                 ? QStringLiteral("select * from w_clxxb where cphm like :cphm order by cphm ")
                                 : QStringLiteral("select * from w_wdclxxb where cphm like :cphm order by cphm "),
                             {"cphm"}, text);
}
