/*
 * Lists card top-ups from dbhouse->qczcx, filtered by card number and a date range. Opening the
 * window sets the range to the recent past and starts a search; requery passes the three search
 * texts to the query. Deleting a top-up ends with the same search, so the filters stay in force.
 */
#include "masterdata/fleet/kjygl.h"

#include "common/Pickdate.h"
#include "data/dbware.h"
#include "masterdata/stores/hiddenregisters.h"
#include "masterdata/fleet/xzcz.h"
#include "widgets/msgbox.h"

#include <QDate>
#include <QLineEdit>
#include <QPushButton>

TFormkjygl::TFormkjygl(QWidget *parent) : TListWindow(parent) {
    setObjectName(QStringLiteral("Formkjygl"));
    setCaption(QStringLiteral("卡充值管理"));
    Edit1 = addSearchBox(QStringLiteral("Edit1"), QStringLiteral("卡号"));
    Edit2 = addSearchBox(QStringLiteral("Edit2"), QStringLiteral("充值日期从"), 100);
    // The action is empty because BindDateButton below connects the button to its date field; both
    // must exist before that call.
    BitBtn7 = addButton(QStringLiteral("BitBtn7"), QStringLiteral(">>>"), [] {});
    Edit3 = addSearchBox(QStringLiteral("Edit3"), QStringLiteral("到"), 100);
    BitBtn8 = addButton(QStringLiteral("BitBtn8"), QStringLiteral(">>>"), [] {});
    BindDateButton(Edit2, BitBtn7, true, Edit3);
    BindDateButton(Edit3, BitBtn8, true);
    addButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"), [this] { ini->click(); });
    addButton(QStringLiteral("BitBtn2"), QStringLiteral("新增"), [this] { addRecord({RecordDialogOf<TFormxzcz>()}); });
    addButton(QStringLiteral("BitBtn6"), QStringLiteral("删除"), [this] { remove(); });
    addButton(QStringLiteral("BitBtn4"), QStringLiteral("导出Excel"), [this] { exportToXls(); });
    addButton(QStringLiteral("BitBtn5"), QStringLiteral("返回"), [this] { closeWindow(); });
    setupGrid(QStringLiteral("dbgrid1"), dbhouse->qczcx,
              {{"drq", "充值日期", 118}, {"kh", "卡号", 185}, {"klb", "卡类别", 100}, {"czje", "充值金额", 100},
               {"jyzmc", "油站名称", 186}, {"bzsm", "备注说明", 147}});
}

void TFormkjygl::formShow() {
    Edit1->clear();
    // The range starts 30 days back and ends today: opened on 31 March, it runs from 1 March to 31
    // March. Both texts have the year first, as the operator would type them.
    Edit2->setText(QDate::currentDate().addDays(-30).toString(QStringLiteral("yyyy-MM-dd")));
    Edit3->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    ini->click();
}

void TFormkjygl::requery() {
    HiddenRegisters::openTopUps(dbhouse->qczcx, Edit1->text(), Edit2->text(), Edit3->text());
}

void TFormkjygl::remove() {
    if (!hasRows()) return;
    if (!Msg::ask(QStringLiteral("您确定要删除你选择的这条记录吗？"))) return;
    // The card number and amount are passed along with the iid. The three are read from the same
    // current row before the list is refreshed, so they describe one top-up.
    HiddenRegisters::deleteTopUp(currentIid(), current(QStringLiteral("kh")),
                                 dbhouse->qczcx->fieldByName(QStringLiteral("czje")).asFloat());
    ini->click();
}
