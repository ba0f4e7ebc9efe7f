// Sales detail query: the stored sales-out lines by product, customer and period, with the total quantity and the five-format export.
#pragma once
#include "common/listwindow.h"
#include "common/windowvariable.h"

class QLineEdit;
class QPushButton;

class TFormyhpckmx;
extern TFormyhpckmx *Formyhpckmx;

class TFormyhpckmx : public TWindowVariable<TFormyhpckmx, &Formyhpckmx, TListWindow> {
    Q_OBJECT
public:
    explicit TFormyhpckmx(QWidget *parent = nullptr);

    QLineEdit *Edit1, *Edit4, *Edit2, *Edit3;    // 产品名称或型号, 客户名称, 日期从, 到 (typed dates)
    QPushButton *BitBtn1, *BitBtn4, *BitBtn5;     // 查询, 导出Excel, 返回
    TDBGrid *dbgrid1;

protected:
    void formShow() override;    // an empty product text, the last 30 days, then the query
    void requery() override;     // 查询
};
