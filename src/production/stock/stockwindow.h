// Stock query windows: the stock totals of one kind of register row, searched, printed, exported, and the opening totals of a row overwritten.
//
// The product, raw-material and brick windows are configurations of this one: a search box
// with 查询 (BitBtn1), 导出Excel (BitBtn5), 打印 (BitBtn2) and 返回 (BitBtn6), the grid dbgrid3
// over the shared browse query with title sorting and the grid's find (Ctrl+F), and the
// popup entry N1 of PopupMenu1 that opens the opening-quantity dialog of the current row.
#pragma once
#include "common/listwindow.h"
#include "production/stock/stockstore.h"

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;

struct TStockWindowSetup {
    QString objectName, caption;
    StockQuery::Kind kind = StockQuery::Kind::Products;
    QString searchLabel;
    QList<TListColumn> columns;
    QString popupCaption;         // "修改期初数据"
    QString printTitle;           // portrait
    QString hint = {};            // a blue hint in the search box; empty: none
    bool fiveFormatExport = false;   // 导出Excel asks for one of five formats instead of .xls
};

class TStockWindow : public TListWindow {
    Q_OBJECT
public:
    TStockWindow(const TStockWindowSetup &setup, QWidget *parent);

    QLineEdit *Edit1 = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn5 = nullptr, *BitBtn2 = nullptr, *BitBtn6 = nullptr;
    TDBGrid *dbgrid3 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *N1 = nullptr;

public slots:
    void BitBtn5Click();   // export
    void BitBtn2Click();   // print
    void N1Click();        // opening quantities of the current row

protected:
    void requery() override;
    void formShow() override;

private:
    TStockWindowSetup m_setup;
};
