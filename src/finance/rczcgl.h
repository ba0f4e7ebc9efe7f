// Daily other income and expense journal: entries of a period by fee name and kind, their total, new, modify, delete, print, export.
#pragma once
#include "common/listwindow.h"
#include "common/windowvariable.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFormrczcgl;
extern TFormrczcgl *Formrczcgl;

class TFormrczcgl : public TWindowVariable<TFormrczcgl, &Formrczcgl, TListWindow> {
    Q_OBJECT
public:
    explicit TFormrczcgl(QWidget *parent = nullptr);

    QComboBox *cbzclx, *cblx;
    QLineEdit *Edit2, *Edit3;
    QPushButton *BitBtn7, *BitBtn8;
    QPushButton *BitBtn1, *BitBtn3, *BitBtn9, *BitBtn2, *BitBtn4, *BitBtn5, *BitBtn6;
    QLabel *Label5;
    TDBGrid *dbgrid3;

public slots:
    void BitBtn2Click();   // new
    void BitBtn3Click();   // modify
    void BitBtn4Click();   // delete
    void BitBtn5Click();   // export
    void BitBtn9Click();   // print
    void dbgrid3CellClick();

protected:
    void formShow() override;   // the fee names, the last 30 days, then the query
    void requery() override;
};
