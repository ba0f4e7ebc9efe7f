// Base of the register, list and query windows: a "查询条件" box with search fields, a
// period and buttons; a header grid over a query of the database module, with footer
// totals; an optional line grid over the lines of the current header row; a total panel
// or a record-count bar.
//
// A window declares itself in its constructor. A register list:
//
//     setCaption("供货商管理");
//     Edit1 = addSearchBox("Edit1", "供货商名称");
//     // 新增 and 修改 over the register dialog; 修改 fills its boxes from the row by name
//     const TRecordDialog supplier{RecordDialogOf<TFormxzgys>(), {}, {{"Edit1", "gysbh"}, {"Edit2", "gysmc"}}};
//     addRecordButtons({[this, supplier] { addRecord(supplier); }, [this, supplier] { changeRecord(supplier); },
//                       [this] { remove(); }});
//     addButton("spSkinButton5", "导入数据", [this] { import(); });   // further buttons
//     addHint();                                  // "提示：添加记录，请点击“新增”按钮！"
//     setupGrid("dbgrid3", dbhouse->qpjgys, {{"gysbh", "供货商编号", 110}, {"gysmc", "供货商名称", 171}});
//     addRecordCountBar();                        // optional status bar sb1
//
// A query over a period with footer sums, print and the five-format export:
//
//     setCaption("司机运费统计");
//     Edit1 = addSearchBox("Edit1", "车牌号或姓名", 150);
//     addPeriod({.fromButton = "BitBtn7", .toButton = "BitBtn8", .daysBack = 30});
//     addQueryButtons({"司机运费统计表", "s"});   // 查询 导出Excel 打印 返回
//     setupGrid("dbgrid1", dbhouse->qsty, {{"cphm", "车牌号", 120, "合计："}, {"ysje", "运费金额", 120, TFooterKind::Sum}});
//
// A list of documents over a period, with footers, a total and the lines of the current header:
//
//     setCaption("产品生产管理");
//     Edit1 = addSearchBox("Edit1", "客户编号或名称", 150);
//     const TListPeriod p = addPeriod({.fromButton = "BitBtn2", .toButton = "BitBtn3", .daysBack = 15});
//     addButton("spSkinButton5", "查询", [this] { ini->click(); });
//     setupGrid("dbgrid3", dbhouse->qrkhzcx,
//               {{"djh", "生产单号", 126, "合计："}, {"khmc", "客户名称", 217}, {"je", "金额", 90, TFooterKind::Sum}},
//               {"GroupBox2", "产品生产单汇总列表"});
//     addTotalPanel("总金额");                    // sb1 under the header grid: caption and value
//     setupLineGrid("DBGrid2", dbhouse->qrkmxcx, {{"yhpmc", "产品名称", 141}, {"sl", "数量", 90}},
//                   {"djh", ProductionOrder::openOrderLines, {"GroupBox3", "生产单明细列表", "生产单明细"}});
//
// and overrides requery(), which opens the header query through a store with the filters
// on screen (periodFrom(), periodTo()) and shows the total with setTotal():
//
//     void requery() override
//     {
//         setTotal(openOrderList(dataSet(), {Edit1->text(), periodFrom(), periodTo()}));
//     }
//
// The stores add the period with AddPeriodCondition (common/period.h), which includes the
// whole last day. The hidden button `ini` carries the requery: showing the window first
// sets the default period and clicks it, and so does the 查询 button. While it runs the
// footers are off; they come back when the query succeeded. A failed query that leaves the
// list empty empties the total panel too. The line grid follows the
// current header row, moved by click or keyboard, and is reloaded after every requery.
// Every button handler runs guarded: an error shows the error box and ends the handler.
//
// The queries a list shows are shared queries of the database module. The window holds
// them from its construction: when the window closes or is freed it closes a query only
// while it still holds it, and a window constructed over the same query takes it over, so
// the old window, freed late, can never close or reload the new window's rows.
#pragma once
#include "widgets/dbgrid.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class TDataSet;
class TPanelStatusBar;
class TRegisterDialog;

// The footer cell of a list column: none, a fixed text, the column's sum or the row count.
struct TListFooter {
    TFooterKind kind = TFooterKind::None;
    QString text;
    TListFooter() = default;
    TListFooter(TFooterKind k) : kind(k) {}
    TListFooter(const char *caption) : kind(TFooterKind::Text), text(QString::fromUtf8(caption)) {}
};

// A grid column of a list: field, title, width and its footer.
struct TListColumn {
    QString field;
    QString title;
    int width = 80;
    TListFooter footer = {};
    QString format = {};   // number format of the cells ("0.00"); empty: general
};

// A list grid as every list window has it: read-only, whole rows, record numbers, title
// sorting, Enter as Tab, the columns with their footers and formats.
TDBGrid *MakeListGrid(const QString &name, const QList<TListColumn> &columns);

// Where a grid stands: straight in the window, or in a titled group box; either way it
// may stand on the single page of a page control.
struct TGridPlace {
    QString box = {};                   // objectName of the group box; empty: no box
    QString boxTitle = {};
    QString page = {};                  // caption of the page; empty: no page control
    QString pages = QStringLiteral("pg1");         // objectName of the page control
    QString sheet = QStringLiteral("TabSheet1");   // objectName of its page
};

// The line grid of a header-and-lines list.
struct TListLines {
    QString keyField = {};                                           // field of the header that names its lines
    std::function<void(TDataSet *lines, const QString &key)> open = {};   // opens the lines of a key ("" when no row)
    TGridPlace place = {};
};

// The date boxes of a period: labels "日期从" and "到", each with its ">>>" date button
// (shown while its box has the focus), unless the list takes typed dates only.
struct TListPeriodFields {
    QString from = QStringLiteral("Edit2");
    QString to = QStringLiteral("Edit3");
    QString fromButton;   // objectName of the ">>>" button; empty: no date button
    QString toButton;
    int daysBack = 30;    // on opening: from today minus this many days to today
    // Optional choices before the boxes, "按月" and "按年": a click fills the boxes with
    // the current month or the current year and does not query. With them the period
    // opens on the current month, "按月" chosen, instead of the days back.
    QString monthChoice = {};   // objectName of the "按月" radio button; empty: no choices
    QString yearChoice = {};
};
struct TListPeriod {
    QLineEdit *from = nullptr, *to = nullptr;
    QPushButton *fromButton = nullptr, *toButton = nullptr;
    QRadioButton *month = nullptr, *year = nullptr;
};

// The print of a query window: its title and orientation ("s" portrait, "h" landscape);
// no title: the window does not print.
struct TListQueryPrint {
    QString title = {};
    QString orientation = QStringLiteral("s");
};
struct TListQueryButtons {
    QPushButton *query = nullptr, *exportFile = nullptr, *print = nullptr, *close = nullptr;
};
// The document lists' button row and hint.
struct TListDocumentActions {
    std::function<void()> add = {}, modify = {}, exportXls = {}, remove = {};
};
struct TListDocumentButtons {
    QPushButton *query = nullptr, *add = nullptr, *modify = nullptr, *exportXls = nullptr, *remove = nullptr,
                *close = nullptr;
    QLabel *hint = nullptr;
};

// A box of a register dialog that a change fills from the current row: the field's text,
// or a number field in the general number format.
struct TRecordField {
    QString box;      // objectName of the dialog's line edit, drop-down box or memo
    QString field;
    bool number = false;
};

// The register dialog behind a register list's 新增 and 修改. 新增 makes the dialog, runs
// its reset (`ini`) and opens it; the dialog saves. 修改 makes the dialog for a change,
// resets it, fills the boxes from the current row, tells it the row's identity
// (editingIid) and opens it; afterwards the list stands on the changed row again (by its
// identity; on the first row when the save gave the row another one, or it is gone).
// A reset that fails shows its error, and the dialog does not open.
struct TRecordDialog {
    std::function<TRegisterDialog *(QWidget *list)> make;
    // A dialog of its own for 修改 (default: make's).
    std::function<TRegisterDialog *(QWidget *list)> makeChange = {};
    QList<TRecordField> fields = {};
    bool resetChange = true;   // false: the change dialog opens without its reset
    // Runs on the filled change dialog before it opens (hides a button, …).
    std::function<void(TRegisterDialog &)> prepareChange = {};
    // For a change dialog that does not save itself: the list stores the change when the
    // dialog closes with mrYes (6), given the row's identity.
    std::function<void(TRegisterDialog &, int iid)> storeChange = {};
    // Where the list stands after a change, in place of the changed row found again.
    std::function<void(int iid)> afterChange = {};
};

// Makes the register dialog D over the list.
template <class D>
std::function<TRegisterDialog *(QWidget *)> RecordDialogOf()
{
    return [](QWidget *list) -> TRegisterDialog * { return new D(list); };
}

class TListWindow : public QWidget {
    Q_OBJECT
public:
    explicit TListWindow(QWidget *parent = nullptr);
    ~TListWindow() override;

    TDBGrid *grid() const { return m_grid; }
    TDataSet *dataSet() const { return m_ds; }
    TDBGrid *lineGrid() const { return m_lineGrid; }
    TDataSet *lineDataSet() const { return m_lineDs; }
    QPushButton *ini = nullptr;   // hidden button that carries the requery
    TPanelStatusBar *sb1 = nullptr;   // the total panel or the record-count bar, when the window has one

    // True when the list's query is open and holds rows.
    bool hasRows() const;
    // Value of a field of the current row (empty when there is none).
    QString current(const QString &field) const;
    int currentIid() const;

    // The texts of the period's boxes (empty: no bound), as the stores take them.
    QString periodFrom() const;
    QString periodTo() const;
    // Writes the period into its boxes as yyyy-MM-dd (an invalid date empties the box).
    void setPeriod(const QDate &from, const QDate &to);
    // The current month or the current year into the period's boxes.
    void setCurrentMonth();
    void setCurrentYear();

protected:
    virtual void requery() = 0;
    // What showing the window does: the default period, then the requery.
    virtual void formShow();

    void setCaption(const QString &caption);
    QLineEdit *addSearchBox(const QString &name, const QString &label, int width = 160);
    QComboBox *addComboBox(const QString &name, const QString &label, const QStringList &items);
    TListPeriod addPeriod(const TListPeriodFields &fields = {});
    QPushButton *addButton(const QString &name, const QString &text, std::function<void()> handler);
    // The register lists' button row: 查询 (spSkinButton4), 新增 (spSkinButton1), 修改
    // (spSkinButton2), 删除 (spSkinButton3), 导出Excel (spSkinButton7, by default the .xls
    // export) and 返回 (spSkinButton6). A row without an action leaves its button out.
    struct RecordActions {
        std::function<void()> add = {}, modify = {}, remove = {}, exportXls = {};
    };
    void addRecordButtons(const RecordActions &actions);
    // The query windows' button row: 查询 (BitBtn1), 导出Excel (BitBtn4: the five-format
    // export of the grid), 打印 (BitBtn2: the grid's print preview under the title, "s"
    // portrait or "h" landscape; left out without a title) and 返回 (BitBtn5). Export and
    // print do nothing while the list holds no rows.
    TListQueryButtons addQueryButtons(const TListQueryPrint &print = {});
    // The document lists' button row: 查询 (spSkinButton5), 新增 (spSkinButton2), 修改
    // (spSkinButton6), 导出Excel (spSkinButton3), 删除 (spSkinButton1, left out without an
    // action) and 返回 (spSkinButton4), then the red hint Label9 "提示：请先点击“新增”按钮".
    TListDocumentButtons addDocumentButtons(const TListDocumentActions &actions);
    // Further boxes and buttons go to a new line of the search box.
    void newLine();
    QLabel *addHint(const QString &text = QString(), const QString &name = QStringLiteral("Label2"),
                    const QString &style = QStringLiteral("color: blue;"));
    // The header grid: read-only, record numbers, title sorting, Enter as Tab.
    TDBGrid *setupGrid(const QString &name, TDataSet *ds, const QList<TListColumn> &columns,
                       const TGridPlace &place = {});
    // The line grid under the header grid, over the lines of the current header row
    // (after setupGrid).
    TDBGrid *setupLineGrid(const QString &name, TDataSet *ds, const QList<TListColumn> &columns,
                           const TListLines &lines);
    // Reloads the line grid for the current header row.
    void showLines();
    // Status bar sb1 under the header grid (after setupGrid): the caption (centred) and
    // the value panel.
    TPanelStatusBar *addTotalPanel(const QString &caption, int width = 140);
    // The total in the value panel, as number text (general format).
    void setTotal(double total);
    // Status bar sb1: "总记录数：" and the count panel.
    TPanelStatusBar *addRecordCountBar();
    void showRecordCount();
    // 新增 and 修改 of a register list over its dialog (TRecordDialog).
    void addRecord(const TRecordDialog &dialog);
    void changeRecord(const TRecordDialog &dialog);
    // True when the list holds rows and the operator answers Yes to the "询问" question.
    bool confirmDelete(const QString &question) const;
    // Exports the grid to an .xls file when the list holds rows.
    void exportToXls();
    // Closes the window (or the frame it is shown in).
    void closeWindow();

    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

    QGroupBox *m_box = nullptr;

private:
    void runQuery();
    void followHeader();
    void setFootersVisible(bool on);
    QVBoxLayout *place(QWidget *grid, const TGridPlace &where, int stretch);
    void hold(TDataSet *ds);
    void letGo(TDataSet *ds);
    void releaseQueries();

    QVBoxLayout *m_boxLines = nullptr;
    QHBoxLayout *m_line = nullptr;
    QVBoxLayout *m_main = nullptr;
    QVBoxLayout *m_gridArea = nullptr;   // where the header grid stands (its box or the window)
    TDBGrid *m_grid = nullptr;
    TDataSet *m_ds = nullptr;
    TDBGrid *m_lineGrid = nullptr;
    TDataSet *m_lineDs = nullptr;
    TListLines m_lines;
    QString m_linesKey;                  // the header whose lines the line grid shows
    bool m_linesShown = false;
    TListPeriod m_period;
    int m_daysBack = 30;
    bool m_shown = false;
    bool m_totalPanel = false;
};
