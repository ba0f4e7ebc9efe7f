// Sales list: the sales-out documents of a period and customer, the lines of the chosen one, new, change and export.
#pragma once
#include "common/listwindow.h"
#include "common/windowvariable.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TFormckglyhp;
extern TFormckglyhp *Formckglyhp;

class TFormckglyhp : public TWindowVariable<TFormckglyhp, &Formckglyhp, TListWindow> {
    Q_OBJECT
public:
    explicit TFormckglyhp(QWidget *parent = nullptr);

    QLineEdit *Edit1, *Edit2, *Edit3;          // 客户编号或名称, 日期从, 到
    QPushButton *BitBtn2, *BitBtn3;            // the date buttons
    QPushButton *BitBtn1;                      // hidden: the query
    QPushButton *spSkinButton5, *spSkinButton2, *spSkinButton6, *spSkinButton3, *spSkinButton4;
    QLabel *Label9;
    TDBGrid *dbgrid3, *DBGrid2;

    // What 修改 tells when the chosen document is no longer stored.
    static QString goneMessage();

public slots:
    void dbgrid3CellClick();     // remembers the clicked document
    void spSkinButton2Click();   // 新增
    void spSkinButton6Click();   // 修改
    void spSkinButton3Click();   // 导出Excel

protected:
    void requery() override;     // the hidden BitBtn1

private:
    // Queries again with the filter on screen and finds the last clicked document.
    void requeryAndFind();
};
