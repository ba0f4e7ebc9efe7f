// Document list base: headers of a period and a search text, the lines of the current one, new, change, delete, export.
//
// The production order list, the brick receipt list and the sales list are configurations
// of this base: the search box, the two grids, the total panel, the document window the
// list opens (modally, for "新增" through its ini and for "修改" through its load-from-key)
// and the store's delete. After every add, change and delete the list is queried again (the
// hidden BitBtn1); a change finds the header again by SelectedRowKey. A list without a
// total caption has no total panel, one without a delete no "删除" button; a list that
// asks whether the document is still stored tells the operator instead of opening a
// document another workstation deleted meanwhile.
#pragma once
#include "common/listwindow.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class TDocumentWindow;

struct TDocumentListSetup {
    QString objectName;                     // "Formrkgl"
    QString caption;                        // "产品入库管理"
    QString searchName, searchLabel;        // "Edit4", "班组名称"
    QList<TListColumn> headerColumns;
    TGridPlace headerPlace;                 // {"GroupBox2", "产品入库单汇总列表"}
    QString totalCaption;                   // "总数量"; empty: no total panel
    QList<TListColumn> lineColumns;
    TListLines lines;
    std::function<TDocumentWindow *(QWidget *owner)> makeWindow;
    // Deletes the document of the list row (its number and the row's identity); empty: no 删除
    std::function<bool(const QString &djh, qint64 listedIid)> deleteDocument;
    // Whether the document is stored now; empty: not asked. 修改 on a document that is not
    // shows goneMessage and queries again.
    std::function<bool(const QString &djh)> isStored = {};
    QString goneMessage = {};
};

class TDocumentList : public TListWindow {
    Q_OBJECT
public:
    TDocumentList(const TDocumentListSetup &setup, QWidget *parent = nullptr);

    QLineEdit *searchBox, *Edit2, *Edit3;
    QPushButton *BitBtn2, *BitBtn3, *BitBtn1;
    QPushButton *spSkinButton5, *spSkinButton2, *spSkinButton6, *spSkinButton3, *spSkinButton1, *spSkinButton4;   // spSkinButton1 (删除) null without a delete
    QLabel *Label9;
    TDBGrid *dbgrid3, *DBGrid2;

public slots:
    void dbgrid3CellClick();
    void spSkinButton2Click();   // new
    void spSkinButton6Click();   // change
    void spSkinButton3Click();   // export
    void spSkinButton1Click();   // delete

private:
    QString currentKey() const;
    TDocumentListSetup m_setup;
};
