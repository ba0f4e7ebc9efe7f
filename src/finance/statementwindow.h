// Statement window base: the single-party and batch statements of one party kind, built, viewed, filtered, printed, exported and discarded.
//
// One design for customers, suppliers and drivers: the same components under the same
// names, configured by a TStatementWindowSetup (captions, grid columns, the party pick,
// which grids sort on a title click) and by the party kind (finance/partykinds.h). The
// page TabSheet1 runs one party's statement (BuildPartyStatement) into the statement grid
// DBGridEh2; the page TabSheet3 runs every party's (BuildBatchStatements) into the summary
// grid DBGridEh4 and shows one party's lines in the detail grid DBGridEh5. A run keeps the
// user-interface thread and only repaints its progress bar (pgg1, pgg2) in between.
//
// Opening the window empties the working tables; so do both delete buttons, after their
// question. Bringing TabSheet1 to the front closes the statement grid's query, so that a
// batch run's rows never show there as a single statement. Month subtotal rows are drawn
// in fuchsia and total rows in red. Both print buttons print through the print buffers
// (finance/statementprint.h) and the kind's template; both design buttons open it.
#pragma once
#include "common/listwindow.h"

#include <QWidget>
#include <functional>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TDBGrid;
class TDataSet;
class TPickList;
struct PartyKind;

struct TStatementWindowSetup {
    const PartyKind *kind = nullptr;
    QString objectName;                  // "Formcwskgl"
    QString singlePage, batchPage;       // captions of TabSheet1 and TabSheet3
    QString batchBox;                    // caption of GroupBox5
    QString codeLabel, nameLabel;        // labels of Edit1 and Edit4
    QString pickHint;                    // Label4, under the code
    QString balanceHint;                 // Label9 and Label12
    QList<TListColumn> statementColumns, summaryColumns, detailColumns;
    bool sortAllGrids = true;            // false: only the summary grid sorts on a title click
    // The party pick: fills its query with the search for the typed text, makes the
    // pick-list over it; the chosen row's code and name columns go to Edit1 and Edit4.
    std::function<TDataSet *()> pickQuery;
    std::function<void(TDataSet *, const QString &)> fillPick;
    std::function<TPickList *(QWidget *owner)> makePick;
    QString pickCode, pickName;
    bool focusStartWhenNotFound = false; // a search without a match puts the focus on Edit2
};

// The columns of a grid of statement lines: 日期, 单据号, the party code (khbh, or khbhxs in
// the batch detail) and name, the kind's item columns, the debits and movements under the
// kind's titles, 欠款, 余款 and 备注说明; amounts with two decimals.
QList<TListColumn> StatementLineColumns(const QString &codeField, const QString &codeTitle, const QString &nameTitle,
                                        const QList<TListColumn> &items, const QString &debitTitle,
                                        const QString &movementTitle);
// The columns of the batch summary grid; withCategory adds the driver's lx (类别) after the name.
struct TSummaryTitles {
    QString code, name, debits, movements, credit;
    bool withCategory = false;
};
QList<TListColumn> StatementSummaryColumns(const TSummaryTitles &titles);

class TStatementWindow : public QWidget {
    Q_OBJECT
public:
    TStatementWindow(const TStatementWindowSetup &setup, QWidget *parent = nullptr);
    ~TStatementWindow() override;

    const TStatementWindowSetup &setup() const { return m_setup; }

    QTabWidget *pgc;
    QWidget *TabSheet1, *TabSheet3;
    QGroupBox *GroupBox1, *GroupBox5, *GroupBox6, *GroupBox7, *GroupBox8;
    QLineEdit *Edit1, *Edit4, *Edit2, *Edit3, *Edit8, *Edit9;
    QPushButton *BitBtn9, *BitBtn7, *BitBtn8, *BitBtn23, *BitBtn24;
    QPushButton *BitBtn1, *BitBtn5, *BitBtn17, *BitBtn6, *BitBtn2, *BitBtn4, *btnfh;
    QPushButton *BitBtn18, *BitBtn22, *BitBtn19, *BitBtn25, *BitBtn26, *BitBtn29, *BitBtn20, *btnfh3;
    QRadioButton *rbb1, *rbb2, *rbb3;
    QProgressBar *pgg1, *pgg2;
    QLabel *Label4, *Label9, *Label12;
    TDBGrid *DBGridEh2, *DBGridEh4, *DBGridEh5;

    // The template both print and both design buttons use, beside the program.
    QString templateFile() const;

public slots:
    void BitBtn9Click();    // party pick
    void BitBtn1Click();    // single-party statement
    void BitBtn17Click();   // print the single statement
    void btnfhClick();      // print group key
    void BitBtn18Click();   // batch statements
    void BitBtn22Click();   // print the chosen party of the batch
    void btnfh3Click();     // print group key
    void BitBtn5Click();    // statement grid to .xls
    void BitBtn19Click();   // summary grid to .xls
    void BitBtn25Click();   // detail grid to .xls
    void designClick();     // BitBtn2, BitBtn26
    void BitBtn4Click();    // delete the statement data (single page)
    void BitBtn29Click();   // delete the statement data (batch page)
    void filterClick();     // rbb1, rbb2, rbb3
    void DBGridEh4CellClick();
    void pgcChange(int index);

protected:
    virtual void formShow();
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    QWidget *buildSinglePage();
    QWidget *buildBatchPage();
    QPushButton *button(QWidget *parent, const QString &name, const QString &caption, void (TStatementWindow::*slot)());
    TDBGrid *grid(const QString &name, TDataSet *ds, const QList<TListColumn> &columns, bool sorts, bool coloured);
    void showSummaries();   // qplhz by the selected filter, then the first party's lines
    void showDetail();      // qplmx: the lines of the current summary row's party
    bool confirmDelete(TDataSet *shown) const;
    void closeWindow();
    static void exportGrid(TDBGrid *grid);
    static bool hasRows(TDataSet *ds);

    TStatementWindowSetup m_setup;
    bool m_shown = false;
};
