// Base of the register add and modify dialogs: labelled boxes in a column, a row of
// buttons, and the hidden button `ini` that resets the dialog.
//
// A dialog declares itself in its constructor:
//
//     setCaption("新增易耗品");
//     Edit1 = addEdit("Edit1", "产品编号");
//     cbdw = addCombo("cbdw", "单位", true);
//     Memo1 = addMemo("Memo1", "备注说明");
//     addButton("BitBtn1", "保存", [this] { save(); });      // runs guarded
//     addResultButton("BitBtn2", "返回", mrNo);               // closes with that result
//     setFirstFocus(Edit2);                                   // focus when the dialog opens
//
// and overrides reset() (run by `ini`). Dialogs are modal; the opener runs the reset
// (runReset(), or a click on `ini`), opens the dialog with exec() only when the reset
// succeeded, and acts only on mrYes (6).
//
// A dialog that proposes the code of a new row shows it with showDrawnCode(box, series)
// in its reset. Its save asks drawnCode(column) and hands that to the store: while the box
// still shows the code as drawn, a row that another workstation stored under the same
// code meanwhile is left alone and the new row takes the next free code, which
// tellDrawnCode() then tells; a code the operator typed is saved as typed.
#pragma once
#include "common/codes.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;
class TDialogKeys;
class QFormLayout;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TRegisterDialog : public QDialog {
    Q_OBJECT
public:
    explicit TRegisterDialog(QWidget *parent = nullptr);

    QPushButton *ini = nullptr;   // hidden button that carries the reset
    // Runs the reset as a click on `ini` does; false when it failed (its error was shown).
    bool runReset();
    // Identity of the row a change dialog was filled from (0: a new row).
    int editingIid = 0;

protected:
    virtual void reset() {}

    void setCaption(const QString &caption);
    QLineEdit *addEdit(const QString &name, const QString &label);
    QComboBox *addCombo(const QString &name, const QString &label, bool editable,
                        const QStringList &items = {});
    QPlainTextEdit *addMemo(const QString &name, const QString &label);
    QPushButton *addButton(const QString &name, const QString &text, std::function<void()> handler);
    QPushButton *addResultButton(const QString &name, const QString &text, int result);
    void setFirstFocus(QWidget *w) { m_firstFocus = w; }
    // Shows the next code of the series in the box, as the code drawn for a new row.
    void showDrawnCode(QLineEdit *box, const std::function<QString()> &series);
    // The drawn code for a save that writes the code into `column`: its series while the
    // box shows the code as it was drawn and the operator has not typed in it since; not
    // drawn otherwise (also when the dialog was filled with a stored row).
    DrawnCode drawnCode(const QString &column) const;
    // After a save: tells the operator when the drawn code had been taken and the row was
    // stored under another code.
    void tellDrawnCode(const DrawnCode &stored);
    // Fields shown for reference only: read-only and greyed.
    static void markGreyed(const QList<QLineEdit *> &fields);
    // Fills an editable drop-down box with a list, leaving its text empty.
    static void fillCombo(QComboBox *box, const QStringList &items);

    void showEvent(QShowEvent *e) override;

private:
    QFormLayout *m_form = nullptr;
    QHBoxLayout *m_buttons = nullptr;
    QWidget *m_firstFocus = nullptr;
    TDialogKeys *m_keys = nullptr;
    QLineEdit *m_drawnBox = nullptr;
    QString m_drawn;
    bool m_drawnEdited = false;
    std::function<QString()> m_series;
};
