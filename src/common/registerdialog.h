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
// and overrides reset() (run by `ini`). Dialogs are modal; the opener clicks `ini`,
// runs exec() and acts only on mrYes (6).
#pragma once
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
};
