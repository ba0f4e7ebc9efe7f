/*
 * Lists cards from w_kxxb in a dialog over dbhouse->qdckh, and lets the user search them again by
 * part of the card number.
 */
#include "masterdata/picklists/dckxx.h"

#include "data/dbware.h"
#include "masterdata/picklists/hiddenpicklists.h"

TFormdckxx::TFormdckxx(QWidget *owner)
    : TPickList(PickList::memberSetup(QStringLiteral("卡记录查询"), dbhouse->qdckh, QStringLiteral("请输入卡号"),
                                     {{"kh", QStringLiteral("卡号"), 180}, {"klb", QStringLiteral("卡类别"), 100}, {"ye", QStringLiteral("卡中余额"), 100}}, false, &TFormdckxx::search),
                owner)
{
    BitBtn1 = searchButton;
    BitBtn2 = chooseButton;
    BitBtn3 = cancelButton;
    // Searching waits for the 查询 button because searchAsTyped is false; the window gets a size
    // grip.
    PickList::finishMember(this, false, true);
}

void TFormdckxx::search(TDataSet *q, const QString &text)
{
    PickList::fillContaining(q, QStringLiteral("select * from w_kxxb where kh like :kh order by kh "), {"kh"}, text);
}
