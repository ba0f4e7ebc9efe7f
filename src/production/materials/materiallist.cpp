/*
 * One window class acts either as a list with editing or as a detail query, and the constructor
 * decides which by whether the setup has an editor. Both show the shared data set dbhouse->qsty,
 * opened by requery() through the setup's function. Adding, changing and deleting end by clicking
 * ini to refresh the list.
 */
#include "production/materials/materiallist.h"

#include "common/gridexport.h"
#include "common/singlerowdialog.h"
#include "data/dbware.h"
#include "masterdata/stores/registers.h"
#include "platform/dataset.h"
#include "widgets/dbgrid.h"

#include <QLineEdit>
#include <QPushButton>
#include <memory>

TMaterialListWindow::TMaterialListWindow(const TMaterialListSetup &setup, QWidget *parent)
    : TListWindow(parent), m_setup(setup)
{
    setObjectName(setup.objectName);
    setCaption(setup.caption);
    const bool list = bool(setup.editor);
    Edit1 = addSearchBox(QStringLiteral("Edit1"), setup.partyLabel, 150);
    // Edit4 stays null in a list, so the other methods test it before use.
    if (!list)
        Edit4 = addSearchBox(QStringLiteral("Edit4"), QStringLiteral("原材料名称或型号"), 150);
    const TListPeriod period = addPeriod({.fromButton = "BitBtn7", .toButton = "BitBtn8", .daysBack = 30});
    Edit2 = period.from;
    Edit3 = period.to;
    BitBtn7 = period.fromButton;
    BitBtn8 = period.toButton;
    if (list) {
        BitBtn1 = addButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"), [this] { ini->click(); });
        BitBtn2 = addButton(QStringLiteral("BitBtn2"), QStringLiteral("新增"), [this] { addClick(); });
        BitBtn3 = addButton(QStringLiteral("BitBtn3"), QStringLiteral("修改"), [this] { modifyClick(); });
        BitBtn6 = addButton(QStringLiteral("BitBtn6"), QStringLiteral("删除"), [this] { deleteClick(); });
        BitBtn4 = addButton(QStringLiteral("BitBtn4"), QStringLiteral("导出Excel"), [this] { exportClick(); });
        BitBtn5 = addButton(QStringLiteral("BitBtn5"), QStringLiteral("返回"), [this] { closeWindow(); });
        addHint();
    } else {
        const TListQueryButtons b = addQueryButtons({setup.printTitle, QStringLiteral("h")});
        // BitBtn2 prints here but adds a record in a list; BitBtn3 and BitBtn6 stay null.
        BitBtn1 = b.query;
        BitBtn4 = b.exportFile;
        BitBtn2 = b.print;
        BitBtn5 = b.close;
    }
    TDBGrid *g = setupGrid(QStringLiteral("dbgrid1"), dbhouse->qsty, setup.columns);
    if (list)
        connect(g, &TDBGrid::cellClicked, this, [this](int) {
            // The remembered number is what runEditor() looks for after a change; a click in an
            // empty grid keeps the previous one.
            if (hasRows())
                dbhouse->SelectedRowKey = current(QStringLiteral("djh"));
        });
}

void TMaterialListWindow::formShow()
{
    Edit1->clear();
    if (Edit4)
        Edit4->clear();
    // The filters are emptied first, so anything the base class queries on showing does not see
    // the texts of an earlier visit.
    TListWindow::formShow();
}

void TMaterialListWindow::requery()
{
    m_setup.open(dataSet(), {Edit1->text(), periodFrom(), periodTo(), Edit4 ? Edit4->text() : QString("")});
}

void TMaterialListWindow::runEditor(const std::function<void(TSingleRowDialog *)> &prepare, bool findKeyAfter)
{
    auto after = [this, findKeyAfter] {
        ini->click();
        if (findKeyAfter && hasRows())
            Registers::locatePrefix(dataSet(), QStringLiteral("djh"), dbhouse->SelectedRowKey);
    };
    try {
        // The dialog is destroyed when this block is left, by an exception too, so it is gone
        // before after() refreshes the list.
        std::unique_ptr<TSingleRowDialog> w(m_setup.editor(this));
        prepare(w.get());
        w->exec();
    } catch (...) {
        after();
        throw;
    }
    after();
}

void TMaterialListWindow::addClick()
{
    runEditor([](TSingleRowDialog *w) { w->reset(); }, false);
}

void TMaterialListWindow::modifyClick()
{
    if (!hasRows())
        return;
    // The dialog is filled from the list's current row, so the list must not be queried again
    // before this.
    runEditor([this](TSingleRowDialog *w) { w->loadFrom(dataSet()); }, true);
}

void TMaterialListWindow::deleteClick()
{
    if (!confirmDelete(QStringLiteral("您确定要删除你选择的这条记录吗？")))
        return;
    // The row is addressed by its identity, and the list is read again whatever the result.
    m_setup.remove(currentIid());
    ini->click();
}

void TMaterialListWindow::exportClick()
{
    if (hasRows())
        SaveGridToFile(grid(), this);
}
