// Opening-data dialog of a product or raw-material stock row: code and name shown, the in and out totals typed; 6 确定 or 7 返回.
#pragma once
#include "common/registerdialog.h"

class QLineEdit;
class QPushButton;

class TFormxgyhpqc : public TRegisterDialog {
    Q_OBJECT
public:
    explicit TFormxgyhpqc(QWidget *parent = nullptr);

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4;   // 编号, 名称, 入库数量, 出库数量
    QPushButton *BitBtn1, *BitBtn2;
};
