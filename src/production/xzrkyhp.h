// Production order edit window: header, product lines in the local edit buffer, save and print.
#pragma once
#include "platform/dbgrid.h"
#include "production/productionorder.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class TPanelStatusBar;
class TReport;

// The line grid: Enter walks the columns as the order window wants it, and leaving the
// grid is reported so that the current line can be posted.
class TProductionLineGrid : public TDBGrid {
    Q_OBJECT
public:
    explicit TProductionLineGrid(QWidget *parent = nullptr);
signals:
    void enterPressed();
    void gridExit();
protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void focusOutEvent(QFocusEvent *e) override;
};

class TFormxzrkyhp : public QDialog {
    Q_OBJECT
public:
    explicit TFormxzrkyhp(QWidget *owner = nullptr);
    ~TFormxzrkyhp() override;

    QLineEdit *Edit1, *Edit2, *Edit21, *Edit3, *Edit20;
    QPushButton *BitBtn12, *BitBtn10;
    QComboBox *ComboBox4;
    TPanelStatusBar *sb1;
    TProductionLineGrid *DBGrid1;
    QPushButton *BitBtn4, *BitBtn5, *BitBtn6, *BitBtn8, *BitBtn9;
    QPushButton *ini, *ini2, *btnfh, *prt;

    // The template the window prints; by default report\sdg_yhpr.rmf beside the program.
    QString reportFile;
    // Test hook: called with the prepared report instead of showing the preview.
    static std::function<void(TReport &)> previewHook;

    // The order on screen as the save and the print read it.
    ProductionOrder::Header header() const;
    // False after ini2: the window holds a stored order loaded for change.
    bool holdsNewOrder() const { return m_newOrder; }

public slots:
    void iniClick();
    void ini2Click();
    void BitBtn6Click();   // save
    void BitBtn5Click();   // preview
    void prtClick();       // print without preview
    void btnfhClick();     // page keys
    void BitBtn8Click();   // report design
    void BitBtn4Click();   // new order
    void BitBtn10Click();  // customer pick
    void BitBtn12Click();  // date
    void pickProduct();    // product pick into the current line

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    // The buffer query is open and holds lines.
    bool bufferOpen() const;
    void showTotals(const ProductionOrder::Totals &t);
    ProductionOrder::Totals panelTotals() const;
    void postCurrentLine();
    // Posts the current line and reopens the buffer, ignoring errors (save and preview).
    void postAndReopen();
    bool checkHeader();
    void gridEnter();
    // Loads the template and prepares it; false when it cannot (the engine said why).
    bool prepareReport(TReport &rep);

    bool m_newOrder = true;
};

extern TFormxzrkyhp *Formxzrkyhp;
