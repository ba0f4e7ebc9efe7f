// Production detail query: the stored lines of all production orders in a period, with footer sums and export.
#pragma once
#include "common/listwindow.h"
#include "common/windowvariable.h"

class QLineEdit;
class QPushButton;

class TFormyhprkmx;
extern TFormyhprkmx *Formyhprkmx;

class TFormyhprkmx : public TWindowVariable<TFormyhprkmx, &Formyhprkmx, TListWindow> {
    Q_OBJECT
public:
    explicit TFormyhprkmx(QWidget *parent = nullptr);

    QLineEdit *Edit2, *Edit3;
    QPushButton *BitBtn7, *BitBtn8, *BitBtn1, *BitBtn4, *BitBtn5;

protected:
    void requery() override;   // 查询
};
