// Single-row document dialog base: one document in one row (a purchase, an issue, a receipt, a payment, a daily income or expense).
//
// The dialog is modal; its list creates it for "新增" (reset: today's date, a fresh
// number, every other field empty) and for "修改" (loadFrom: the reset, then the fields
// from the list's current row). It runs what these documents share:
//
//  - fields in a grid of label and field cells, hidden fields that are saved but never
//    shown, drop-down lists, ">>>" buttons shown while their field has the focus (picks,
//    the date dialog);
//  - number fields with the numeric key filter that read "0" when left empty, and computed
//    fields (a product of two fields, recomputed on every change of either);
//  - the save: the required fields in order (message, focus to the field at fault, stop),
//    empty number fields set to "0", then the window's store, which converts every field
//    before its first statement and writes in one transaction. Whether the store replaces
//    a stored document of the number is decided by whether the dialog holds a stored
//    document (loaded from the list's row, whose identity it keeps): it is replaced only
//    while it is the one held, and one deleted or changed elsewhere meanwhile is refused
//    and told (common/loadeddocument.h); a new one whose number another save took
//    meanwhile is stored under a fresh number and the operator is told. Once the store has
//    committed the dialog holds the stored document, whatever fails afterwards: the list's
//    query reopened, the print when the setting str_savedy is "是" (a failed print or
//    refresh is reported, and the save's own message and reset still follow), then
//    "修改成功！" and closing for a replaced document, or the reset, the list at its last
//    row and "新增保存成功！" for a new one; a reset that fails is told as a step after the
//    save, and a second click changes the stored document (or, for a kind that is never
//    changed, says that it is stored) instead of storing a copy;
//  - the print through a one-row print buffer of the local database: preview, print
//    (the hidden button prt) and the report designer over the window's template.
//
// A dialog declares itself in its constructor:
//
//     TFormxzyclrk(QWidget *owner) : TSingleRowDialog(setup(), owner) {
//         Edit1 = addField(0, 0, "Edit1", "日期", 110);
//         BitBtn6 = addDateButton(Edit1, "BitBtn6", Edit4);
//         Edit2 = addField(0, 2, "Edit2", "入库单号", 150);
//         setDateAndNumber(Edit1, Edit2);
//         Edit3 = addHiddenField("Edit3");
//         Edit10 = addNumberField(2, 0, "Edit10", "采购单价");
//         Edit11 = addComputedField(2, 4, "Edit11", "采购金额", Edit17, Edit10);
//         addStandardButtons();                  // 重填 打印预览 保存 返回 报表设计, and prt
//     }
//
// and gives what differs by overriding nextNumber, required, store, printRow and fillFrom.
#pragma once
#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>

class QComboBox;
class TFieldGrid;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class TDataSet;
class TDialogKeys;
class TReport;

// The product of two number texts as a computed field shows it: "0" when either text is
// empty or exactly "0"; the product in general format (15 significant digits, no rounding
// to cents) when both are numbers; otherwise (a lone "-", "1.2.3") the current text stays.
QString ProductText(const QString &a, const QString &b, const QString &current);

// A required field: the message shown when it is empty and where the focus goes then
// (null: it stays where it was).
struct TRequiredField {
    QWidget *field = nullptr;   // an edit or a drop-down list
    QString message;
    QWidget *focus = nullptr;
};

struct TSingleRowSetup {
    QString objectName;          // "Formxzyclrk"
    QString caption;             // "编辑原材料进货"
    QString templateFile;        // "report\\sttz_yclrk.rmf", beside the program
    QString printTable;          // the one-row print buffer of the local database: "s_yclrkbdy"
    TDataSet *printDataSet = nullptr;   // the report dataset over it, closed after filling
    TDataSet *list = nullptr;    // the opener's browse query, reopened after a save
    bool printBeforeListRefresh = false;   // the print runs before the list is reopened
    bool printAfterSave = true;  // the print after a save when the setting str_savedy is "是"
    QString replacedMessage = QStringLiteral("修改成功！");
    QString storedMessage = QStringLiteral("新增保存成功！");
    // Told when a new document was stored under a fresh number: %1 the taken number, %2 the new one.
    QString takenMessage = QStringLiteral("单号%1已被其他单据使用，本单已改用新单号%2保存！");
    // False: a stored document of the kind is never changed, so a save of one the dialog
    // holds after its own save (its reset failed) stores nothing and says storedAgainMessage
    // (%1 the number).
    bool replacesStored = true;
    QString storedAgainMessage = QStringLiteral("本单已保存（单号%1），没有再次保存！");
};

// How a window's store ended.
struct TSingleRowResult {
    enum Kind {
        Stored,     // stored as a new document
        Replaced,   // the loaded document of the number was replaced
        Refused,    // nothing was written: message (and focus) say why
    } kind = Stored;
    QString number;          // the number the document was stored under
    qint64 iid = 0;          // the identity of its stored row: what the dialog holds then
    QString takenNumber;     // not empty: that number was taken meanwhile; stored under `number`
    QString message;         // Refused: what is shown
    QWidget *focus = nullptr;
};

// Column values of a row to insert, in the order of the statement.
using TRowFields = QList<QPair<QString, QVariant>>;

class TSingleRowDialog : public QDialog {
    Q_OBJECT
public:
    TSingleRowDialog(const TSingleRowSetup &setup, QWidget *owner = nullptr);
    ~TSingleRowDialog() override;

    const TSingleRowSetup &singleRowSetup() const { return m_setup; }

    // The buttons of addStandardButtons (null when the window does not have them).
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr, *BitBtn4 = nullptr, *BitBtn5 = nullptr;
    QPushButton *prt = nullptr;

    // The template the window prints; by default the setup's template beside the program.
    QString reportFile;
    // Test hook: called with the prepared report instead of showing the preview.
    static std::function<void(TReport &)> previewHook;
    // Loads a template for printing; a missing file is reported by its name (false then).
    static bool loadTemplate(TReport &rep, const QString &file);
    // Loads the template, prepares it and shows the preview (or hands it to previewHook).
    static void previewTemplate(const QString &file, QWidget *owner);
    // Loads the template (when it is there) and opens the designer on it.
    static void designTemplate(const QString &file, QWidget *owner);

    // True after loadFrom (or a save) until the next reset: the dialog holds a stored document.
    bool holdsLoaded() const { return m_loaded; }
    // The identity of the stored row the dialog holds (the list row's iid; 0: none known).
    qint64 loadedIdentity() const { return m_loadedIid; }
    // The reset, then the fields from the current row of the list's query (fillFrom),
    // and the row's identity.
    void loadFrom(TDataSet *row);
    // The company's name, telephone and address from the settings, as print columns.
    static TRowFields companyFields();

public slots:
    void reset();         // "重填": today's date, a fresh number, every other field empty
    void saveClick();     // "保存"
    void previewClick();  // "打印预览"
    void prtClick();      // print through the print dialog
    void designClick();   // "报表设计"

protected:
    // ---- what a window gives
    virtual QString nextNumber() = 0;
    // The required fields in the order they are checked; forPrint: the print's own list.
    virtual QList<TRequiredField> required(bool forPrint) const = 0;
    // Converts every field (a ConvertError stops before anything is written) and stores;
    // a document held (holdsLoaded) under loadedIdentity() is replaced only while it is the
    // one held (StaleDocumentError otherwise).
    virtual TSingleRowResult store(bool holdsLoaded) = 0;
    // The row of the print buffer, every field converted.
    virtual TRowFields printRow() = 0;
    // Writes the row's values into the fields (after the reset).
    virtual void fillFrom(TDataSet *row) = 0;
    // After the reset cleared the fields.
    virtual void afterReset() {}

    // ---- building the fields: a grid of label and field cells
    // A label at (row, column) and the field to its right, spanning `span` field cells;
    // width 0: the field stretches.
    QLineEdit *addField(int row, int column, const QString &name, const QString &label, int width = 0, int span = 1);
    // A field that exists and is saved but never shown.
    QLineEdit *addHiddenField(const QString &name);
    // Typed through the numeric key filter (unless keyFilter is false: typed freely, the
    // store refuses what is no number); empty reads "0" before a save or a print.
    QLineEdit *addNumberField(int row, int column, const QString &name, const QString &label, int width = 0,
                              bool keyFilter = true);
    // A drop-down list: editable (free typing, no completion) or pick-only. The window fills
    // its items; its text counts as the field's text.
    QComboBox *addComboField(int row, int column, const QString &name, const QString &label, bool editable,
                             int width = 0);
    QLineEdit *addHiddenNumberField(const QString &name);
    // Read-only: the product of two fields, recomputed whenever either text changes.
    QLineEdit *addComputedField(int row, int column, const QString &name, const QString &label,
                                QLineEdit *a, QLineEdit *b, int width = 0);
    QLineEdit *addHiddenComputedField(const QString &name, QLineEdit *a, QLineEdit *b);
    void addProduct(QLineEdit *result, QLineEdit *a, QLineEdit *b);
    // The date and number fields that the reset fills; the number field is read-only.
    void setDateAndNumber(QLineEdit *date, QLineEdit *number);
    QLineEdit *dateField() const { return m_date; }
    QLineEdit *numberField() const { return m_number; }
    // A ">>>" button at the right end of a field, shown only while the field has the focus.
    QPushButton *addFieldButton(QLineEdit *field, const QString &name, std::function<void()> pick);
    // The date button of a field: the date dialog, then the focus to `next`.
    QPushButton *addDateButton(QLineEdit *field, const QString &name, QWidget *next);
    static void markReadOnly(QLineEdit *field);
    // 重填 (BitBtn1), 打印预览 (BitBtn2), 保存 (BitBtn3), 返回 (BitBtn4), 报表设计 (BitBtn5).
    void addStandardButtons();
    // A button of the button row running the action guarded.
    QPushButton *addButton(const QString &name, const QString &caption, std::function<void()> action);

    // Empty number fields receive "0" (which runs the computations).
    void fillEmptyNumbers();
    // The first required field that is empty: its message and focus; false then.
    bool checkRequired(bool forPrint);

    TFieldGrid *m_grid = nullptr;

private:
    void fillPrintBuffer();
    bool prepareReport(TReport &rep);
    void refreshList();
    // After the commit: the dialog holds the stored document of the result.
    void holdStored(const TSingleRowResult &r);

    TSingleRowSetup m_setup;
    QHBoxLayout *m_buttons = nullptr;
    QLineEdit *m_date = nullptr, *m_number = nullptr;
    QList<QLineEdit *> m_fields;     // every field but date and number: cleared by the reset
    QList<QLineEdit *> m_numbers;    // "0" when empty before a save or a print
    QList<std::function<void()>> m_products;   // recompute the computed fields
    bool m_loaded = false;
    TDialogKeys *m_keys = nullptr;
    qint64 m_loadedIid = 0;
};
