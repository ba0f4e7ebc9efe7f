// Base of the register and list windows: a "查询条件" box with search fields and buttons,
// a data grid over one query of the database module, an optional record-count bar.
//
// A list window declares itself in its constructor:
//
//     setCaption("产品信息管理");
//     Edit1 = addSearchBox("Edit1", "产品名称或型号");
//     addRecordButtons({[this] { add(); }, [this] { modify(); }, [this] { remove(); }});
//     addButton("spSkinButton5", "导入产品", [this] { import(); });   // further buttons
//     addHint();                                  // "提示：添加记录，请点击“新增”按钮！"
//     setupGrid("dbgrid1", dbhouse->qsty, {{"yhbh", "产品编号", 138}, {"yhmc", "产品名称", 222}});
//     addRecordCountBar();                        // optional status bar sb1
//
// and overrides requery() (run by the hidden button `ini`, when the window is first
// shown and by its 查询 button). Every button handler runs guarded: an error shows the
// error box and ends the handler. Closing the window closes its query.
#pragma once
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QBoxLayout;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class TDataSet;
class TDBGrid;
class TPanelStatusBar;

// A grid column of a list: field, title, width.
struct TListColumn {
    QString field;
    QString title;
    int width = 80;
};

class TListWindow : public QWidget {
    Q_OBJECT
public:
    explicit TListWindow(QWidget *parent = nullptr);
    ~TListWindow() override;

    TDBGrid *grid() const { return m_grid; }
    TDataSet *dataSet() const { return m_ds; }
    QPushButton *ini = nullptr;   // hidden button that carries the requery
    TPanelStatusBar *sb1 = nullptr;   // the record-count bar, when the window has one

    // True when the list's query is open and holds rows.
    bool hasRows() const;
    // Value of a field of the current row (empty when there is none).
    QString current(const QString &field) const;
    int currentIid() const;

protected:
    virtual void requery() = 0;
    // What showing the window does: by default the requery.
    virtual void formShow();

    void setCaption(const QString &caption);
    QLineEdit *addSearchBox(const QString &name, const QString &label, int width = 160);
    QComboBox *addComboBox(const QString &name, const QString &label, const QStringList &items);
    QPushButton *addButton(const QString &name, const QString &text, std::function<void()> handler);
    // The register lists' button row: 查询 (spSkinButton4), 新增 (spSkinButton1), 修改
    // (spSkinButton2), 删除 (spSkinButton3), 导出Excel (spSkinButton7, by default the .xls
    // export) and 返回 (spSkinButton6). A row without an action leaves its button out.
    struct RecordActions {
        std::function<void()> add = {}, modify = {}, remove = {}, exportXls = {};
    };
    void addRecordButtons(const RecordActions &actions);
    // Further boxes and buttons go to a new line of the search box.
    void newLine();
    QLabel *addHint(const QString &text = QString());
    TDBGrid *setupGrid(const QString &name, TDataSet *ds, const QList<TListColumn> &columns);
    // Status bar sb1: "总记录数：" and the count panel.
    TPanelStatusBar *addRecordCountBar();
    void showRecordCount();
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
    QVBoxLayout *m_boxLines = nullptr;
    QHBoxLayout *m_line = nullptr;
    QVBoxLayout *m_main = nullptr;
    TDBGrid *m_grid = nullptr;
    TDataSet *m_ds = nullptr;
    bool m_queryClosed = false;   // closing the window closed its query already
    bool m_shown = false;
};
