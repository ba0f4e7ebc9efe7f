// Brick receipt detail query: the stored receipt lines of a period whose product name or size contains a text, with export.
#pragma once
#include "common/listwindow.h"
#include "common/windowvariable.h"

class QLineEdit;
class QPushButton;

class TFormcprkmx;
extern TFormcprkmx *Formcprkmx;

class TFormcprkmx : public TWindowVariable<TFormcprkmx, &Formcprkmx, TListWindow> {
    Q_OBJECT
public:
    explicit TFormcprkmx(QWidget *parent = nullptr);

    QLineEdit *Edit4, *Edit2, *Edit3;
    QPushButton *BitBtn7, *BitBtn8, *BitBtn1, *BitBtn4, *BitBtn5;
    TDBGrid *DBGrid2;

protected:
    void requery() override;   // 查询
    void closeEvent(QCloseEvent *e) override;
};
