// Data grid of the list, query and document windows: a table view over a TDataSet.
//
// TDBGrid shows the rows of one TDataSet (all rows are in memory) through a model of
// its own. It offers what the list windows need and nothing more:
//  - columns with field, title, width, visibility, read-only, alignment and number format;
//    a column of a known kind (telephone numbers, document and movement numbers, dates,
//    told by its field name) is at least as wide as typical content of its kind in the
//    grid's font, so that a width given in pixels for another font does not cut it; a
//    column is at least as wide as its footer text;
//  - whole-row selection; the current row of the view is the dataset's current row;
//  - the serial-number indicator column (ShowSerialNo): the record number of each row,
//    the column as wide as the text of the record count plus 11 pixels;
//  - footer rows under the columns: sums, counts or fixed texts; a window can switch
//    them off with setFooterVisible(false);
//  - title-click sorting that reorders the dataset itself (TDataSet::sortBy), so row
//    numbers, the current row and exports follow; Ctrl+click adds a further column;
//  - find (Ctrl+F or find()), Enter as Tab (setEnterAsTab), cell-click and cell-style hooks (row
//    colouring), edit-button columns ("..." in the cell);
//  - editing through TDataSet::setFieldValue/post when the dataset has an update table
//    (the line buffers); list datasets without one are read-only by themselves;
//  - a busy flag that exports set while they run (TGridBusy); while it is set the
//    grid's window refuses to close, and list windows should not re-query.
// Rows have one fixed height; nothing is measured per row, so 200,000 rows scroll smoothly.
//
// A list window declares its grid in a few lines:
//
//     dbgrid1 = new TDBGrid(this);
//     dbgrid1->setObjectName("dbgrid1");
//     dbgrid1->addColumn("khbh", "客户编号", 80);
//     dbgrid1->addColumn("khmc", "客户名称", 160);
//     dbgrid1->addColumn("je", "金额", 90).setFormat("0.00");
//     dbgrid1->setFooterText("khbh", "合计：");
//     dbgrid1->setFooterSum("je");                // and setFooterCount("khmc")
//     dbgrid1->setDataSet(dbhouse->qsty);
//     connect(dbgrid1, &TDBGrid::cellClicked, this, &TFormkhzlcx::dbgrid1CellClick);
//     dbgrid1->onCellStyle = [](const TDataSet &ds, int row, int col, TCellStyle &s) {
//         if (ds.value(row, ds.fieldIndex("zt")).toString() == "作废") s.foreground = Qt::red; };
//
// TPlainDBGrid is the plain grid (no serial numbers, no footer, no title sorting).
#pragma once
#include <QColor>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QTableView>
#include <functional>

class TDataSet;
class TDBGrid;
class TDBGridModel;
class TGridFooter;
class TGridIndicator;

enum class TFooterKind { None, Text, Sum, Count };

struct TGridColumn {
    QString fieldName;
    QString title;
    int width = 80;
    bool visible = true;
    bool readOnly = false;
    bool editButton = false;                    // a "..." button in the cell raises editButtonClicked
    Qt::Alignment alignment = Qt::AlignVCenter | Qt::AlignLeft;
    bool alignmentSet = false;                  // false: numbers right, texts left
    QString format;                             // number format: "" general, "0", "0.00", "#,##0.00"
    TFooterKind footerKind = TFooterKind::None;
    QString footerText;                         // the text of a Text footer
    QString footerFormat;                       // number format of a Sum footer ("" = the column's)
    int maxLength = 0;                          // characters the cell's editor takes; 0: the editor's own limit

    // Chained setters for the declaration of a column.
    TGridColumn &setWidth(int w) { width = w; return *this; }
    TGridColumn &setVisible(bool v) { visible = v; return *this; }
    TGridColumn &setReadOnly(bool r) { readOnly = r; return *this; }
    TGridColumn &setEditButton(bool b) { editButton = b; return *this; }
    TGridColumn &setAlignment(Qt::Alignment a) { alignment = a | Qt::AlignVCenter; alignmentSet = true; return *this; }
    TGridColumn &setFormat(const QString &f) { format = f; return *this; }
    TGridColumn &setMaxLength(int n) { maxLength = n; return *this; }
};

// Colours and weight of one cell, filled by the cell-style hook.
struct TCellStyle {
    QColor background;   // invalid: the grid's own
    QColor foreground;
    bool bold = false;
    // The foreground holds on the selected row too, drawn over a pale highlight on which
    // it reads; otherwise the selected row takes the highlight and its text colour.
    bool foregroundWhenSelected = false;
};

// Number text by a small format picture: "" general text, "0" no decimals, "0.00"
// two decimals, "#,##0.00" with thousands separators.
QString FormatNumberPicture(double value, const QString &picture);

class TDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget *parent = nullptr);
    ~TDBGrid() override;

    // ---- data
    void setDataSet(TDataSet *ds);
    TDataSet *dataSet() const;

    // ---- columns (declared before or after the dataset is set). Without declared
    // columns the grid shows every field under its own name.
    TGridColumn &addColumn(const QString &fieldName, const QString &title, int width = 80);
    int columnCount() const;
    const TGridColumn &column(int index) const;
    TGridColumn &column(int index);
    int columnIndex(const QString &fieldName) const;   // -1 when absent
    QList<TGridColumn> columns() const;
    void setColumnVisible(const QString &fieldName, bool visible);
    void clearColumns();
    // Call after changing columns through column(i) so that the view takes the change.
    void columnsChanged();
    // Width the column is shown with: its declared width, or more for a column of a known
    // kind whose typical content is wider in the grid's font, or for a footer text that is
    // wider (grid print follows it). A footer that grows wider widens its column.
    int shownWidth(int column) const;
    // Width the column's footer text takes with its margins; 0 without a footer.
    int footerContentWidth(int column) const;
    // Width typical content of the field's kind takes in the grid's font, cell margins
    // included: telephone numbers (an 11-digit mobile or a landline with its area code),
    // document numbers, dates; 0 for a field of no known kind.
    int typicalContentWidth(const QString &fieldName) const;

    // ---- serial numbers in the indicator column
    void setShowSerialNo(bool on);
    bool showSerialNo() const { return m_showSerialNo; }
    int indicatorWidth() const;

    // ---- footer
    // One footer row under the columns that declare a footer.
    int footerRowCount() const { return hasFooter() ? 1 : 0; }
    void setFooterVisible(bool on);
    bool footerVisible() const { return m_footerVisible; }
    bool hasFooter() const;                         // visible and some column has a footer
    void setFooterText(const QString &fieldName, const QString &text);
    void setFooterSum(const QString &fieldName, const QString &format = QString());
    void setFooterCount(const QString &fieldName);
    // Text of the footer under a column (what the footer shows, as the exports write it).
    // Sums still on their way (see TDataSet::totalsPending) are waited for.
    QString footerValue(int column) const;
    // Sum of a footer column as a number (exports write sums as numbers); waited for likewise.
    double footerSum(int column) const;
    // The footer's text under a column as it is drawn now: empty under a sum or count
    // still on its way (the footer fills in when it arrives).
    QString footerShown(int column) const;
    void recalcFooter();

    // ---- sorting
    void setSortingEnabledByTitle(bool on) { m_titleSort = on; }
    // Sorts by one or several columns (grid column indexes) and reorders the dataset.
    void sortByColumns(const QList<QPair<int, Qt::SortOrder>> &keys);
    QList<QPair<int, Qt::SortOrder>> sortKeys() const { return m_sortKeys; }

    // ---- find: the next row (after the current, wrapping) whose cell in the column
    // (or in any visible column when column is -1) contains the text. True when found.
    bool find(const QString &text, int column = -1, bool wholeCell = false);
    void showFindDialog();

    // ---- behaviour
    // Enter moves to the next cell like Tab (the entry grids); off by default, so that
    // Enter reaches the window's default button (pick-lists).
    void setEnterAsTab(bool on) { m_enterAsTab = on; }
    bool enterAsTab() const { return m_enterAsTab; }
    void setGridReadOnly(bool on) { m_readOnly = on; }
    bool gridReadOnly() const { return m_readOnly; }
    int rowHeight() const;

    // Current row and column (grid column index).
    int currentRecord() const;
    int currentColumn() const;
    void setCurrentCell(int row, int column);

    // Text of a cell as the grid shows it (exports and printing use it too).
    QString cellText(int row, int column) const;
    // Raw value of a cell (invalid when the field does not exist).
    QVariant cellValue(int row, int column) const;

    // ---- hooks
    std::function<void(const TDataSet &, int row, int column, TCellStyle &)> onCellStyle;

    // ---- busy while an export or a print runs
    bool isBusy() const { return m_busy > 0; }

signals:
    void cellClicked(int column);
    void cellDoubleClicked(int column);
    void editButtonClicked(int column);
    void currentRecordChanged(int row);
    void busyChanged(bool busy);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void updateGeometries() override;
    void resizeEvent(QResizeEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void changeEvent(QEvent *e) override;

private:
    friend class TDBGridModel;
    friend class TGridFooter;
    friend class TGridIndicator;
    friend class TGridDelegate;
    friend class TGridBusy;
    void applyColumns();
    void setFooter(const QString &fieldName, TFooterKind kind, const QString &text, const QString &format);
    void declareTotals();
    void settleFooter() const;
    int widthNow(int column) const;
    int footerWidthNow(int column) const;
    void onTitleClicked(int section);
    void onDataSetReset();
    void onDataSetCurrentRowChanged(int row);
    void onViewCurrentChanged(const QModelIndex &cur, const QModelIndex &prev);
    void moveToNextCell();
    void layoutIndicator();
    void setBusy(bool on);
    QRect editButtonRect(const QModelIndex &index) const;

    TDBGridModel *m_model;
    TGridFooter *m_footer;
    TGridIndicator *m_indicator;
    QPointer<TDataSet> m_ds;
    QList<TGridColumn> m_columns;
    bool m_autoColumns = true;
    bool m_showSerialNo = true;
    int m_indicatorWidth = 11;
    bool m_footerVisible = true;
    QVector<double> m_sums;
    int m_footerCount = 0;
    bool m_footerPending = false;   // the sums and count are on their way
    bool m_titleSort = true;
    QList<QPair<int, Qt::SortOrder>> m_sortKeys;
    bool m_sorting = false;
    bool m_syncing = false;
    bool m_enterAsTab = false;
    bool m_readOnly = false;
    bool m_inGeometry = false;
    bool m_geometryLater = false;
    int m_busy = 0;
    QPointer<QWidget> m_guardedWindow;
};

// The plain grid: no serial numbers, no footer, no title sorting.
class TPlainDBGrid : public TDBGrid {
    Q_OBJECT
public:
    explicit TPlainDBGrid(QWidget *parent = nullptr);
};

// Marks a grid busy for its lifetime (an export or a print running over it). While a
// grid is busy its window ignores close requests; list windows check isBusy() before
// they re-query.
class TGridBusy {
public:
    explicit TGridBusy(TDBGrid *grid);
    ~TGridBusy();
    TGridBusy(const TGridBusy &) = delete;
    TGridBusy &operator=(const TGridBusy &) = delete;

private:
    QPointer<TDBGrid> m_grid;
};
