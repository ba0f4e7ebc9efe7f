/*
 * Offers transport bills from w_ysmxb for choosing, found by plate or bill number within a range
 * of registration dates. The constructor takes over the row of controls built by TPickList, adds
 * the vehicle button and the date fields, and replaces the base search with one that reads all
 * three texts. showEvent() presets those texts, search() turns them into a query, and
 * pickVehicle() fills the plate from a second pick-list. Bills and vehicles are both queried
 * through dbhouse->qty.
 */
#include "masterdata/picklists/dcysxx.h"
#include "common/textlimits.h"

#include "common/Pickdate.h"
#include "common/fieldbutton.h"
#include "data/dbware.h"
#include "masterdata/picklists/dcld.h"
#include "masterdata/picklists/hiddenpicklists.h"
#include "masterdata/stores/hiddenregisters.h"
#include "masterdata/picklists/picklistsearch.h"
#include "platform/dataset.h"
#include "platform/datetext.h"
#include "widgets/dbgrid.h"
#include "widgets/msgbox.h"

#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using PickList::contains;
using PickList::setSearch;

namespace {
// The keys are column names of w_ysmxb, which search() selects with "*", so a renamed column has
// to be changed here too.
TPickListDef billSetup()
{
    TPickListDef s = PickList::memberSetup(
        QStringLiteral("运输单信息查询"), dbhouse->qty, QStringLiteral("输入车牌号或运输单号"),
        {{"djh", QStringLiteral("运输单号"), 120},   {"cphm", QStringLiteral("车牌号"), 90},
         {"zhdd", QStringLiteral("装货地点"), 100},  {"xhdd", QStringLiteral("卸货地点"), 100},
         {"srje", QStringLiteral("运输金额"), 80},   {"yskje", QStringLiteral("已收款金额"), 80},
         {"wskje", QStringLiteral("未收款金额"), 80}, {"djrq", QStringLiteral("登记日期"), 90},
         {"nf", QStringLiteral("年份"), 50},         {"yf", QStringLiteral("月份"), 50},
         {"qtsm", QStringLiteral("其他说明"), 120}},
        false, {});
    s.serialColumn = true;
    return s;
}

} // namespace

TFormdcysxx::TFormdcysxx(QWidget *owner) : TPickList(billSetup(), owner)
{
    BitBtn1 = searchButton;
    BitBtn2 = chooseButton;
    BitBtn3 = cancelButton;
    QWidget *box = Edit1->parentWidget();
    QHBoxLayout *row = buttonRow();
    // The new controls go directly behind Edit1. If Edit1 is at index 1, the seven widgets take 2
    // to 8 and whatever followed moves to the right.
    const int at = row->indexOf(Edit1) + 1;
    BitBtn4 = MakeFieldButton(box, QStringLiteral("BitBtn4"));
    Edit2 = new QLineEdit(box);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    TextLimits::limit(Edit2, ColumnLengths::SearchLimit);
    BitBtn5 = MakeFieldButton(box, QStringLiteral("BitBtn5"));
    Edit3 = new QLineEdit(box);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    TextLimits::limit(Edit3, ColumnLengths::SearchLimit);
    BitBtn6 = MakeFieldButton(box, QStringLiteral("BitBtn6"));
    int i = at;
    for (QWidget *w : {static_cast<QWidget *>(BitBtn4), static_cast<QWidget *>(new QLabel(QStringLiteral("登记日期从"), box)),
                       static_cast<QWidget *>(Edit2), static_cast<QWidget *>(BitBtn5),
                       static_cast<QWidget *>(new QLabel(QStringLiteral("到"), box)), static_cast<QWidget *>(Edit3),
                       static_cast<QWidget *>(BitBtn6)})
        row->insertWidget(i++, w);
    BindDateButton(Edit2, BitBtn5, true, Edit3);
    BindDateButton(Edit3, BitBtn6, true);
    // The vehicle button shows while Edit1 has the focus, as the date buttons do.
    ShowWithFocus(Edit1, BitBtn4);
    // eventFilter() handles only the grid's keys itself and passes events of Edit1 on to
    // TPickList.
    Edit1->installEventFilter(this);
    // The button is hidden after guarded() returns, whether or not a vehicle was chosen.
    connect(BitBtn4, &QPushButton::clicked, this, [this] {
        guarded([this] { pickVehicle(); });
        BitBtn4->hide();
    });
    // Only the 选择 button chooses: Enter and double-click in the grid do nothing.
    disconnect(DBGrid1, &TDBGrid::cellDoubleClicked, this, nullptr);
    DBGrid1->installEventFilter(this);
    // The own search reads the date range as well.
    disconnect(searchButton, &QPushButton::clicked, this, nullptr);
    // The base connection has to be dropped first, otherwise one click would run both searches.
    connect(searchButton, &QPushButton::clicked, this,
            [this] { guarded([this] { search(dataSet(), Edit1->text(), Edit2->text(), Edit3->text()); }); });
}

// The fields are preset before the base handler runs, so anything it does on showing finds the new
// values. Text from an earlier showing is not kept.
void TFormdcysxx::showEvent(QShowEvent *e)
{
    Edit1->clear();
    // The range covers the last 60 days: opened on day 100 of a year, it starts at day 40.
    Edit2->setText(QDate::currentDate().addDays(-60).toString(QStringLiteral("yyyy-MM-dd")));
    Edit3->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    TPickList::showEvent(e);
}

bool TFormdcysxx::eventFilter(QObject *o, QEvent *e)
{
    if (o == DBGrid1 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        // Returning true swallows the key before the grid sees it. Return and the keypad's Enter
        // are different key codes, so both are tested.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
    }
    return TPickList::eventFilter(o, e);
}

void TFormdcysxx::search(TDataSet *q, const QString &text, const QString &from, const QString &to)
{
    q->close();
    // The parentheses matter: "and" binds tighter than "or", so without them the date limits would
    // apply to the bill number match only.
    QString sql = QStringLiteral("select * from w_ysmxb where (cphm like :cphm or djh like :djh) ");
    QVariant rq0, rq1;
    // An empty text leaves that side of the range open. With only the start filled in, the
    // statement contains :rq0 but not :rq1.
    if (!from.isEmpty()) {
        sql += QStringLiteral(" and djrq>= :rq0 ");
        rq0 = ParseDateTimeText(from);
    }
    if (!to.isEmpty()) {
        sql += QStringLiteral(" and djrq<= :rq1 ");
        rq1 = ParseDateTimeText(to);
    }
    setSearch(q, sql + QStringLiteral(" order by djh,iid "));
    // Parameters belong to the statement, so they are set after setSearch() and before open(). The
    // same text is matched against both columns, and an empty one limits neither.
    q->setParam("cphm", contains(text));
    q->setParam("djh", contains(text));
    // A date is bound only if its clause was added above; for an empty text the variant stays
    // invalid and the parameter does not exist.
    if (rq0.isValid()) q->setParam("rq0", rq0);
    if (rq1.isValid()) q->setParam("rq1", rq1);
    q->open();
}

void TFormdcysxx::pickVehicle()
{
    // The flag is shared through dbhouse and selects own vehicles in TFormdcld. Another pick-list
    // may have left it false, so it is set before the window is built.
    dbhouse->PickListFlag = true;
    PickList::fillContaining(dbhouse->qty, QStringLiteral("select * from w_clxxb where cphm like :cphm order by cphm "),
                             {"cphm"}, Edit1->text());
    TFormdcld pick(this);
    if (auto row = PickList::choose(&pick, QStringLiteral("没有查询到您需要的记录！"))) {
        Edit1->setText(row->value("cphm"));
        // Focus moves on to the start date after a choice; the bills are not searched again until
        // the search button is pressed.
        Edit2->setFocus();
    }
}
