#include "masterdata/picklists/hiddenpicklists.h"

#include "data/dbware.h"
#include "masterdata/picklists/dcgzgw.h"
#include "masterdata/picklists/dcjyzxx.h"
#include "masterdata/picklists/dckxx.h"
#include "masterdata/picklists/dcld.h"
#include "masterdata/picklists/dcryxx.h"
#include "masterdata/picklists/dcspkcxx.h"
#include "masterdata/picklists/dcwxc.h"
#include "masterdata/picklists/dcysxx.h"
#include "masterdata/picklists/picklistsearch.h"
#include "platform/dataset.h"
#include "widgets/dbgrid.h"
#include "widgets/msgbox.h"

#include <QLineEdit>

namespace PickList {

// Fills in the button names and texts these dialogs have in common. A member that needs others
// changes the returned definition before passing it to TPickList, as TFormdcld does.
TPickListDef memberSetup(const QString &caption, TDataSet *q, const QString &label, const QList<TListColumn> &columns,
                         bool focusGrid, std::function<void(TDataSet *, const QString &)> search)
{
    TPickListDef s;
    s.caption = caption;
    s.dataSet = q;
    s.searchLabel = label;
    s.columns = columns;
    s.searchButton = "BitBtn1";
    s.chooseButton = "BitBtn2";
    s.chooseText = QStringLiteral("选择");
    s.cancelButton = "BitBtn3";
    s.cancelText = QStringLiteral("取消");
    s.focusGrid = focusGrid;
    s.wheelMovesRow = true;
    s.search = std::move(search);
    return s;
}

// Call this from the member's constructor body, when the base has already created Edit1. Typing
// goes through searchClick(), so it uses the member's own search; pick is the connection's
// context, which ends the connection with the dialog.
void finishMember(TPickList *pick, bool searchAsTyped, bool sizeable)
{
    if (searchAsTyped)
        QObject::connect(pick->Edit1, &QLineEdit::textChanged, pick, [pick] { guarded([pick] { pick->searchClick(); }); });
    pick->setSizeGripEnabled(sizeable);
}

// The order is fixed: statement, parameters, open. The text "ab" becomes "%ab%" for each name in
// params, and an empty text matches any non-NULL value.
void fillContaining(TDataSet *q, const QString &sql, const QStringList &params, const QString &text)
{
    setSearch(q, sql);
    for (const QString &p : params) q->setParam(p, contains(text));
    q->open();
}

namespace {
const QString kNothing = QStringLiteral("没有查询到您需要的记录！");

// The dialog lives on the stack and is gone on return; the result stays valid because choose()
// copies the field values out.
template <class Member>
std::optional<PickedRow> run(QWidget *owner, const QString &message)
{
    Member pick(owner);
    return choose(&pick, message);
}
} // namespace

// Stock here is rksl-cksl, while the dialog's own search computes kcslz as kpsl-cksl. The column
// is hidden in the grid, but its value is still in the returned row.
std::optional<PickedRow> pickBrickProduct(QWidget *owner, const QString &text, bool byName)
{
    fillContaining(dbhouse->qdcsp,
         QStringLiteral("select spbh,spmc,xhgg,dw,rksl-cksl as kcslz from s_ypkcb where spmc like :spmc or xhgg like :xhgg "
                        "order by ") + (byName ? QStringLiteral("spmc,xhgg") : QStringLiteral("spbh,spmc")),
         {"spmc", "xhgg"}, text);
    TFormdcspkcxx pick(owner);
    pick.DBGrid1->setColumnVisible(QStringLiteral("kcslz"), false);
    return choose(&pick, kNothing);
}

std::optional<PickedRow> pickEmployee(QWidget *owner, const QString &text)
{
    fillContaining(dbhouse->qty, QStringLiteral("select * from jf_ygb where ygxm like :ygxm order by ygbh,ygxm "), {"ygxm"}, text);
    return run<TFormdcryxx>(owner, QStringLiteral("没有查询到您需要的记录"));
}

std::optional<PickedRow> pickPosition(QWidget *owner, const QString &text)
{
    fillContaining(dbhouse->qdcsp, QStringLiteral("select * from s_gwdjb where gwmc like :gwmc order by gwmc "), {"gwmc"}, text);
    return run<TFormdcgzgw>(owner, kNothing);
}

std::optional<PickedRow> pickOutsideVehicle(QWidget *owner, const QString &text)
{
    // TFormdcld reads this flag when the user searches again, so it has to match the table queried
    // below. The flag is shared and is not restored afterwards.
    dbhouse->PickListFlag = false;
    // The first list also matches sscd; a new search inside the dialog matches the plate alone.
    fillContaining(dbhouse->qty, QStringLiteral("select * from w_wdclxxb where cphm like :cphm or sscd like :sscd order by cphm "),
         {"cphm", "sscd"}, text);
    return run<TFormdcld>(owner, kNothing);
}

std::optional<PickedRow> pickTransportBill(QWidget *owner, const QString &text)
{
    // The first rows come from w_yshzb, whereas the dialog's search button reads w_ysmxb within
    // its date range.
    fillContaining(dbhouse->qty, QStringLiteral("select * from w_yshzb where cphm like :cphm or djh like :djh order by cphm "),
         {"cphm", "djh"}, text);
    return run<TFormdcysxx>(owner, kNothing);
}

std::optional<PickedRow> pickRepairShop(QWidget *owner, const QString &text)
{
    fillContaining(dbhouse->qty, QStringLiteral("select * from w_wxcmcb where wxcmc like :wxcmc or pyzjh like :pyzjh order by wxcmc "),
         {"wxcmc", "pyzjh"}, text);
    return run<TFormdcwxc>(owner, kNothing);
}

std::optional<PickedRow> pickStation(QWidget *owner, const QString &text)
{
    fillContaining(dbhouse->qty, QStringLiteral("select * from w_jyzmcb where jyzmc like :jyzmc order by jyzmc "), {"jyzmc"}, text);
    return run<TFormdcjyzxx>(owner, kNothing);
}

std::optional<PickedRow> pickCard(QWidget *owner, const QString &text)
{
    fillContaining(dbhouse->qdckh, QStringLiteral("select * from w_kxxb where kh like :kh order by kh "), {"kh"}, text);
    return run<TFormdckxx>(owner, kNothing);
}

} // namespace PickList
