// The lists and detail queries of raw-material purchases and issues: one window over the shared browse query, configured per document.
//
// A list ("原材料进货管理", "原材料领用管理") has 查询, 新增, 修改, 删除, 导出Excel and 返回; its
// editor is the document's dialog, loaded from the current row for 修改. A detail query
// ("原材料进货查询", "原材料领用查询") has a material filter and 查询, 导出Excel, 打印 and 返回.
// Both filter by a party text and a period (from 30 days back to today when opened) and
// show footer sums of their quantity (and amount) columns.
#pragma once
#include "common/listwindow.h"
#include "production/materials/materialstore.h"

#include <functional>

class QLineEdit;
class QPushButton;
class TSingleRowDialog;

struct TMaterialListSetup {
    QString objectName, caption;
    QString partyLabel;              // "供货商名称" or "领用人"
    QList<TListColumn> columns;
    std::function<void(TDataSet *, const MaterialDocs::ListFilter &)> open;
    // A list: the document's dialog and the delete; a detail query: the print title.
    std::function<TSingleRowDialog *(QWidget *owner)> editor = {};
    std::function<bool(int iid)> remove = {};
    QString printTitle = {};
};

class TMaterialListWindow : public TListWindow {
    Q_OBJECT
public:
    TMaterialListWindow(const TMaterialListSetup &setup, QWidget *parent);

    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr;
    QLineEdit *Edit4 = nullptr;                 // the detail query's material filter
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr, *BitBtn4 = nullptr;
    QPushButton *BitBtn5 = nullptr, *BitBtn6 = nullptr, *BitBtn7 = nullptr, *BitBtn8 = nullptr;

    // The list's actions (a detail query has none of these buttons).
    void addClick();
    void modifyClick();
    void deleteClick();
    void exportClick();

protected:
    void requery() override;
    void formShow() override;

private:
    // Runs the dialog modally; the list is queried again afterwards, also after an error.
    void runEditor(const std::function<void(TSingleRowDialog *)> &prepare, bool findKeyAfter);

    TMaterialListSetup m_setup;
};
