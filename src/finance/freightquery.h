// Base of the two driver freight query windows: a plate-or-name search, a period, a grid with
// a footer total over the shared browse query, grid print and the five-format export.
#pragma once
#include "common/listwindow.h"
#include "finance/freight.h"

class QLineEdit;
class QPushButton;

struct TFreightQuerySetup {
    QString objectName, caption;
    QList<TListColumn> columns;
    TListQueryPrint print;
    void (*open)(TDataSet *q, const Freight::Filter &f);
};

class TFreightQuery : public TListWindow {
    Q_OBJECT
public:
    QLineEdit *Edit1, *Edit2, *Edit3;
    QPushButton *BitBtn7, *BitBtn8;   // the date buttons
    QPushButton *BitBtn1, *BitBtn4, *BitBtn2, *BitBtn5;   // 查询, 导出Excel, 打印, 返回
    TDBGrid *dbgrid1;

protected:
    TFreightQuery(const TFreightQuerySetup &setup, QWidget *parent);

    void formShow() override;   // an empty search, the last 30 days, then the query
    void requery() override;

private:
    TFreightQuerySetup m_setup;
};
