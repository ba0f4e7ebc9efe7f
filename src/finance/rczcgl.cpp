/*
 * Lists income and expense entries through the shared dataset dbhouse->qsty, which the grid shows
 * and requery() refills from the filter fields. Showing the window loads the fee names before the
 * base class takes over. New and modify each open a TFormxzrczc dialog; modify and delete act on
 * the current row and then click ini, as the query button does, to refresh the list.
 */
#include "finance/rczcgl.h"

#include "common/xls.h"
#include "data/dbware.h"
#include "finance/incomeexpense.h"
#include "finance/xzrczc.h"
#include "platform/dataset.h"
#include "widgets/dbgrid.h"
#include "widgets/gridprint.h"
#include "widgets/msgbox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

TFormrczcgl *Formrczcgl = nullptr;

TFormrczcgl::TFormrczcgl(QWidget *parent) : TWindowVariable(parent)
{
    setObjectName(QStringLiteral("Formrczcgl"));
    setCaption(QStringLiteral("日常其它收支管理"));

    cbzclx = addComboBox(QStringLiteral("cbzclx"), QStringLiteral("费用名称"), {});
    // The filter takes typed text as well as a listed fee name. Without a completer Qt does not
    // complete what is typed, and NoInsert keeps Enter from adding it to the list.
    cbzclx->setEditable(true);
    cbzclx->setCompleter(nullptr);
    cbzclx->setInsertPolicy(QComboBox::NoInsert);
    cbzclx->setMaxVisibleItems(22);
    cbzclx->setMinimumWidth(140);
    const TListPeriod period = addPeriod({.fromButton = "BitBtn7", .toButton = "BitBtn8", .daysBack = 30});
    Edit2 = period.from;
    Edit3 = period.to;
    BitBtn7 = period.fromButton;
    BitBtn8 = period.toButton;
    // requery() passes the chosen text itself on as the filter value, so rewording an entry
    // changes the query too.
    cblx = addComboBox(QStringLiteral("cblx"), QStringLiteral("收入还是支出"),
                       {IncomeExpense::All, QStringLiteral("收入"), QStringLiteral("支出")});
    Label5 = addHint(QStringLiteral("提示：请先点击“新增”按钮！"), QStringLiteral("Label5"), QStringLiteral("color: red;"));
    newLine();
    BitBtn1 = addButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"), [this] { ini->click(); });
    BitBtn3 = addButton(QStringLiteral("BitBtn3"), QStringLiteral("修改"), [this] { BitBtn3Click(); });
    BitBtn9 = addButton(QStringLiteral("BitBtn9"), QStringLiteral("打印"), [this] { BitBtn9Click(); });
    BitBtn2 = addButton(QStringLiteral("BitBtn2"), QStringLiteral("新增"), [this] { BitBtn2Click(); });
    BitBtn4 = addButton(QStringLiteral("BitBtn4"), QStringLiteral("删除"), [this] { BitBtn4Click(); });
    BitBtn5 = addButton(QStringLiteral("BitBtn5"), QStringLiteral("导出Excel"), [this] { BitBtn5Click(); });
    BitBtn6 = addButton(QStringLiteral("BitBtn6"), QStringLiteral("返回"), [this] { closeWindow(); });

    dbgrid3 = setupGrid(QStringLiteral("dbgrid3"), dbhouse->qsty,
                        {{"djh", "自动编号", 130}, {"drq", "日期", 90}, {"fymc", "费用名称", 120},
                         {"zy", "摘要", 200}, {"lx", "收入还是支出", 90}, {"je", "支出金额", 90},
                         {"jbr", "经办人", 80}, {"bzsm", "备注", 160}, {"czy", "操作员", 80}});
    addTotalPanel(QStringLiteral("总金额"));
    connect(dbgrid3, &TDBGrid::cellClicked, this, [this](int) { guarded([this] { dbgrid3CellClick(); }); });
}

void TFormrczcgl::formShow()
{
    // The guard covers only the fee names: if reading them fails, the base formShow below still
    // runs.
    guarded([this] {
        cbzclx->clear();
        cbzclx->addItems(QStringList{IncomeExpense::All} + IncomeExpense::feeNames());
        cbzclx->setEditText(IncomeExpense::All);
    });
    TListWindow::formShow();
}

void TFormrczcgl::requery()
{
    // A failed query leaves the list empty.
    dbhouse->qsty->close();
    // openList both opens qsty and returns the sum for the total panel. The filter is filled by
    // position: fee name, from, to, kind.
    setTotal(IncomeExpense::openList(dbhouse->qsty,
                                     {cbzclx->currentText(), periodFrom(), periodTo(), cblx->currentText()}));
}

void TFormrczcgl::dbgrid3CellClick()
{
    // A click on an empty list keeps the id remembered before.
    if (hasRows())
        dbhouse->SelectedRecordId = currentIid();
}

void TFormrczcgl::BitBtn2Click()
{
    // The window is the dialog's parent, but the unique_ptr deletes it on return; otherwise
    // dialogs would pile up until the window itself goes.
    std::unique_ptr<TFormxzrczc> w(new TFormxzrczc(this));
    // A reset that failed has shown its error: no dialog without its fresh number.
    if (guarded([&w] { w->reset(); }))
        w->exec();
}

void TFormrczcgl::BitBtn3Click()
{
    if (!hasRows())
        return;
    std::unique_ptr<TFormxzrczc> w(new TFormxzrczc(this));
    auto requeryAndFind = [this] {
        ini->click();
        // The changed entry may no longer match the filter, for example when its date left the
        // period, so the list can be empty here.
        if (hasRows())
            dbhouse->qsty->locate(QStringLiteral("iid"), dbhouse->SelectedRecordId);
    };
    // Both ways out destroy the dialog first and then requery, so the list is refreshed even after
    // a failure; the error is then passed on.
    try {
        w->loadFrom(dbhouse->qsty);   // the reset, then the current row
        w->exec();
    } catch (...) {
        w.reset();
        requeryAndFind();
        throw;
    }
    w.reset();
    requeryAndFind();
}

void TFormrczcgl::BitBtn4Click()
{
    if (!confirmDelete(QStringLiteral("您确定要删除你选择的这条记录吗？")))
        return;
    // False means that no row was deleted. The list is queried again either way, so it shows the
    // present state.
    if (!IncomeExpense::remove(currentIid()))
        Msg::show(QStringLiteral("该收支记录已在其他工作站被修改或删除，本次没有删除！请重新查询后再删除。"));
    ini->click();
}

void TFormrczcgl::BitBtn5Click() { exportToXls(); }

// Prints from the grid without a new query, so filters changed since the last query have no
// effect.
void TFormrczcgl::BitBtn9Click() { PrintGridPreview(dbgrid3, this, QStringLiteral("日常收支报表"), QStringLiteral("s"), 0); }
