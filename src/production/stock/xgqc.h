// Opening-quantity dialog of a brick stock row: code and name shown, the received, invoiced and shipped totals typed; 6 确定 or 7 返回.
#pragma once
#include "common/registerdialog.h"

class QLineEdit;
class QPushButton;

class TFormxgqc : public TRegisterDialog {
    Q_OBJECT
public:
    explicit TFormxgqc(QWidget *parent = nullptr);

    QLineEdit *Edit1, *Edit4, *Edit2, *Edit5, *Edit3;   // 产品编号, 产品名称, 入库数量, 开票数量, 出库数量
    QPushButton *BitBtn1, *BitBtn2;
};
