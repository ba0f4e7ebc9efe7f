// Keys every dialog shares: Tab in the order the fields are laid out, and Esc that asks before typed fields are thrown away.
//
// A dialog base installs it once in its constructor:
//
//     m_keys = new TDialogKeys(this, TDialogKeys::EscapeAsks);
//
// At every show the Tab order is set from the layouts, and the texts of the fields are
// taken as the untyped state; a base that resets or loads the dialog while it is shown
// calls markUntyped() afterwards. Esc with a field whose text differs from that state asks
// "询问" whether to discard it (Yes closes, No keeps the dialog); with nothing typed it
// closes as a dialog does.
#pragma once
#include <QHash>
#include <QObject>
#include <QString>

class QDialog;
class QWidget;

// Sets the Tab order of the widgets under root as its layouts place them: the cells of a
// grid row by row, the rows of a form, the items of a box in their order, and within a
// container without focus of its own (a group box, a panel) its own layout's order.
void SetTabOrderAsLaidOut(QWidget *root);

class TDialogKeys : public QObject {
public:
    enum Escape { EscapeAsks, EscapeAsBefore };
    TDialogKeys(QDialog *dialog, Escape escape);

    // The fields as they are now count as untyped (after a reset or a load).
    void markUntyped();
    // A field's text differs from what markUntyped saw.
    bool typed() const;

    static QString discardQuestion();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QHash<const QObject *, QString> texts() const;

    QDialog *m_dialog;
    Escape m_escape;
    QHash<const QObject *, QString> m_untyped;
};
