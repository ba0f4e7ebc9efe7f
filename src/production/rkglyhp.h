// Production order list: order headers of a period and customer, their lines, new, change, delete, export.
#pragma once
#include "common/listwindow.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TFormrkglyhp : public TListWindow {
    Q_OBJECT
public:
    explicit TFormrkglyhp(QWidget *parent = nullptr);
    ~TFormrkglyhp() override;

    QLineEdit *Edit1, *Edit2, *Edit3;
    QPushButton *BitBtn2, *BitBtn3, *BitBtn1;
    QPushButton *spSkinButton5, *spSkinButton2, *spSkinButton6, *spSkinButton3, *spSkinButton1, *spSkinButton4;
    QLabel *Label9;
    TDBGrid *dbgrid3, *DBGrid2;

public slots:
    void dbgrid3CellClick();
    void spSkinButton2Click();   // new
    void spSkinButton6Click();   // change
    void spSkinButton3Click();   // export
    void spSkinButton1Click();   // delete

protected:
    void requery() override;     // the hidden BitBtn1
    void closeEvent(QCloseEvent *e) override;
};

extern TFormrkglyhp *Formrkglyhp;
