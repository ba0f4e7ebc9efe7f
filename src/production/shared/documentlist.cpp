/*
 * Drives a list of documents with the lines of the selected one below it, and opens, changes,
 * exports and deletes them. What differs between kinds of document comes in through the spec:
 * captions, columns, the edit window and the delete function. Headers are read through
 * dbhouse->qrkhzcx and lines through dbhouse->qrkmxcx. After a document was edited or deleted, the
 * list is queried again by clicking BitBtn1.
 */
#include "production/shared/documentlist.h"

#include "common/docwindow.h"
#include "common/xls.h"
#include "data/dbware.h"
#include "masterdata/stores/registers.h"
#include "platform/dataset.h"
#include "platform/dbgrid.h"
#include "platform/msgbox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

TDocumentList::TDocumentList(const TDocumentListSpec &spec, QWidget *parent) : TListWindow(parent), m_spec(spec)
{
    setObjectName(spec.objectName);
    setCaption(spec.caption);
    // BitBtn1 is the base window's ini button under another name, so a click on either is the same
    // click.
    BitBtn1 = ini;
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));

    searchBox = addSearchBox(spec.searchName, spec.searchLabel, 150);
    const TListPeriod period = addPeriod({.fromButton = "BitBtn2", .toButton = "BitBtn3", .daysBack = 15});
    Edit2 = period.from;
    Edit3 = period.to;
    BitBtn2 = period.fromButton;
    BitBtn3 = period.toButton;
    spSkinButton5 = addButton(QStringLiteral("spSkinButton5"), QStringLiteral("查询"), [this] { BitBtn1->click(); });
    spSkinButton2 = addButton(QStringLiteral("spSkinButton2"), QStringLiteral("新增"), [this] { spSkinButton2Click(); });
    spSkinButton6 = addButton(QStringLiteral("spSkinButton6"), QStringLiteral("修改"), [this] { spSkinButton6Click(); });
    spSkinButton3 = addButton(QStringLiteral("spSkinButton3"), QStringLiteral("导出Excel"), [this] { spSkinButton3Click(); });
    spSkinButton1 = addButton(QStringLiteral("spSkinButton1"), QStringLiteral("删除"), [this] { spSkinButton1Click(); });
    spSkinButton4 = addButton(QStringLiteral("spSkinButton4"), QStringLiteral("返回"), [this] { closeWindow(); });
    Label9 = addHint(QStringLiteral("提示：请先点击“新增”按钮"), QStringLiteral("Label9"),
                     QStringLiteral("color: red; font-size: 12px;"));
    Label9->setWordWrap(true);   // on a narrow screen the hint wraps instead of widening the window

    dbgrid3 = setupGrid(QStringLiteral("dbgrid3"), dbhouse->qrkhzcx, spec.headerColumns, spec.headerPlace);
    addTotalPanel(spec.totalCaption);
    DBGrid2 = setupLineGrid(QStringLiteral("DBGrid2"), dbhouse->qrkmxcx, spec.lineColumns, spec.lines);
    connect(dbgrid3, &TDBGrid::cellClicked, this, [this](int) { guarded([this] { dbgrid3CellClick(); }); });
}

QString TDocumentList::currentKey() const { return dbhouse->qrkhzcx->fieldByName(QStringLiteral("djh")).asString(); }

void TDocumentList::dbgrid3CellClick()
{
    if (!hasRows())
        return;
    // Remembered outside the dataset, because the refresh after a change queries again and needs
    // the key to find the row.
    dbhouse->SelectedRowKey = currentKey();
}

void TDocumentList::spSkinButton2Click()
{
    // The parent is this list, but the pointer owns the window: deleting a child widget takes it
    // out of its parent, so it is not deleted twice.
    std::unique_ptr<TDocumentWindow> w(m_spec.makeWindow(this));
    try {
        w->ini->click();
        w->exec();
    } catch (...) {
        // On an error too, the window is gone before the list is queried again; the original
        // exception then goes on to the caller.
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
    // Copied out before the edit window opens, so the load does not depend on where the dataset
    // stands later.
    const QString djh = currentKey();
    std::unique_ptr<TDocumentWindow> w(m_spec.makeWindow(this));
    // Querying again loses the position, so the remembered row is looked up afterwards, and the
    // lines are shown last, for the row then current.
    auto refresh = [this] {
        BitBtn1->click();
        Registers::locatePrefix(dbhouse->qrkhzcx, QStringLiteral("djh"), dbhouse->SelectedRowKey);
        showLines();
    };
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
    m_spec.deleteDocument(currentKey());
    BitBtn1->click();
}
