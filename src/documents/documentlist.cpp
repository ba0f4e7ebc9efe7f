/*
 * Shows document headers in one grid and the lines of the current header in another, and lets the
 * operator add, change, export or delete documents. The constructor builds the controls from the
 * setup and binds the buttons to the slots, which call back into the setup's functions. New,
 * change and delete finish by clicking BitBtn1, which queries the list again. A change also finds
 * its header again through dbhouse->SelectedRowKey, which a click in the header grid sets.
 */
#include "documents/documentlist.h"

#include "common/docwindow.h"
#include "common/loadeddocument.h"
#include "common/xls.h"
#include "data/dbware.h"
#include "masterdata/stores/registers.h"
#include "platform/dataset.h"
#include "widgets/dbgrid.h"
#include "widgets/msgbox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

// m_setup is a copy because the slots call its functions long after the constructor has returned,
// when the caller's setup may be gone.
TDocumentList::TDocumentList(const TDocumentListSetup &setup, QWidget *parent) : TListWindow(parent), m_setup(setup)
{
    setObjectName(setup.objectName);
    setCaption(setup.caption);
    BitBtn1 = ini;
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));

    searchBox = addSearchBox(setup.searchName, setup.searchLabel, 150);
    const TListPeriod period = addPeriod({.fromButton = "BitBtn2", .toButton = "BitBtn3", .daysBack = 15});
    Edit2 = period.from;
    Edit3 = period.to;
    BitBtn2 = period.fromButton;
    BitBtn3 = period.toButton;
    const TListDocumentButtons buttons = addDocumentButtons({.add = [this] { spSkinButton2Click(); },
                                                             .modify = [this] { spSkinButton6Click(); },
                                                             .exportXls = [this] { spSkinButton3Click(); },
                                                             .remove = setup.deleteDocument ? std::function<void()>([this] { spSkinButton1Click(); })
                                                                                           : std::function<void()>()});
    spSkinButton5 = buttons.query;
    spSkinButton2 = buttons.add;
    spSkinButton6 = buttons.modify;
    spSkinButton3 = buttons.exportXls;
    spSkinButton1 = buttons.remove;
    spSkinButton4 = buttons.close;
    Label9 = buttons.hint;

    dbgrid3 = setupGrid(QStringLiteral("dbgrid3"), dbhouse->qrkhzcx, setup.headerColumns, setup.headerPlace);
    if (!setup.totalCaption.isEmpty())
        addTotalPanel(setup.totalCaption);
    DBGrid2 = setupLineGrid(QStringLiteral("DBGrid2"), dbhouse->qrkmxcx, setup.lineColumns, setup.lines);
    connect(dbgrid3, &TDBGrid::cellClicked, this, [this](int) { guarded([this] { dbgrid3CellClick(); }); });
}

QString TDocumentList::currentKey() const { return dbhouse->qrkhzcx->fieldByName(QStringLiteral("djh")).asString(); }

void TDocumentList::dbgrid3CellClick()
{
    if (!hasRows())
        return;
    dbhouse->SelectedRowKey = currentKey();
}

void TDocumentList::spSkinButton2Click()
{
    std::unique_ptr<TDocumentWindow> w(m_setup.makeWindow(this));
    try {
        // A reset that failed has shown its error: no window without its fresh number.
        if (guarded([&w] { w->iniClick(); }))
            w->exec();
    } catch (...) {
        // The window is destroyed before the list is queried again, here as on the normal path;
        // the error then goes on to the caller.
        w.reset();
        BitBtn1->click();
        throw;
    }
    w.reset();
    BitBtn1->click();
}

void TDocumentList::spSkinButton6Click()
{
    if (!hasRows())
        return;
    const QString djh = currentKey();
    // The order matters: the query runs first, the row is then located in its fresh result, and
    // showLines comes last because it shows the lines of the row the dataset stands on by then.
    auto refresh = [this] {
        BitBtn1->click();
        Registers::locatePrefix(dbhouse->qrkhzcx, QStringLiteral("djh"), dbhouse->SelectedRowKey);
        showLines();
    };
    // Without isStored the window opens directly. Otherwise a document still listed but already
    // deleted elsewhere leads to goneMessage and a new query, and no window is made.
    if (m_setup.isStored && !m_setup.isStored(djh)) {
        Msg::show(m_setup.goneMessage);
        refresh();
        return;
    }
    std::unique_ptr<TDocumentWindow> w(m_setup.makeWindow(this));
    try {
        w->loadDocument(djh);
        w->exec();
    } catch (...) {
        w.reset();
        refresh();
        throw;
    }
    w.reset();
    refresh();
}

void TDocumentList::spSkinButton3Click()
{
    if (hasRows())
        ExportGridToXls(dbhouse->qrkhzcx, dbgrid3);
}

void TDocumentList::spSkinButton1Click()
{
    if (!hasRows())
        return;
    if (!Msg::ask(QStringLiteral("您确定要删除你选择的这条记录吗？")))
        return;
    // The row shown may be older than what is stored: the delete takes only the document
    // the row shows, and says so when another workstation changed it meanwhile.
    try {
        // The number alone could name a document stored anew since the list was queried; the iid
        // pins the row the operator is looking at.
        m_setup.deleteDocument(currentKey(), dbhouse->qrkhzcx->fieldByName(QStringLiteral("iid")).asInteger());
    } catch (const StaleDocumentError &e) {
        Msg::show(QString::fromUtf8(e.what()));
    }
    // Also reached after a stale refusal, so the list then shows what is stored now. Any other
    // exception leaves before this query.
    BitBtn1->click();
}
