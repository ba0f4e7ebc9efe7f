// Production order list: order headers of a period and customer, their lines, new, change, delete, export.
#pragma once
#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TDBGrid;
class TPanelStatusBar;

class TFormrkglyhp : public QWidget {
    Q_OBJECT
public:
    explicit TFormrkglyhp(QWidget *parent = nullptr);
    ~TFormrkglyhp() override;

    QGroupBox *GroupBox1, *GroupBox2, *GroupBox3;
    QLineEdit *Edit1, *Edit2, *Edit3;
    QPushButton *BitBtn2, *BitBtn3, *BitBtn1;
    QPushButton *spSkinButton5, *spSkinButton2, *spSkinButton6, *spSkinButton3, *spSkinButton1, *spSkinButton4;
    QLabel *Label9;
    TDBGrid *dbgrid3, *DBGrid2;
    TPanelStatusBar *sb1;
    QTabWidget *pg1;

public slots:
    void BitBtn1Click();         // query
    void dbgrid3CellClick();
    void spSkinButton2Click();   // new
    void spSkinButton6Click();   // change
    void spSkinButton3Click();   // export
    void spSkinButton1Click();   // delete

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    bool hasRows() const;
    void showLines();
    bool m_shown = false;
};

extern TFormrkglyhp *Formrkglyhp;
