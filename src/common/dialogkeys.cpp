/*
 * Walks a dialog's layouts recursively to build a flat list of the widgets that take Tab focus,
 * then links neighbours in that list into the Tab order. An event filter on the dialog does this
 * at show time and records the field texts; at Esc it reads the texts again and compares them with
 * that record. The record must therefore be taken after the fields get their starting values, or
 * those values count as typed.
 */
#include "common/dialogkeys.h"

#include "widgets/msgbox.h"

#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>

namespace {

void collect(QLayout *layout, QList<QWidget *> &out);

void collectWidget(QWidget *w, QList<QWidget *> &out)
{
    if (!w)
        return;
    // A widget that takes Tab focus is added whole and its inner layout is not entered. One
    // without it, such as a plain panel, is replaced by what its layout holds, and a label without
    // a layout adds nothing.
    if (w->focusPolicy() & Qt::TabFocus)
        out << w;
    else if (w->layout())
        collect(w->layout(), out);
}

void collectItem(QLayoutItem *item, QList<QWidget *> &out)
{
    if (!item)
        return;
    if (QWidget *w = item->widget())
        collectWidget(w, out);
    else if (QLayout *l = item->layout())
        collect(l, out);
}

void collect(QLayout *layout, QList<QWidget *> &out)
{
    struct Placed {
        int row, column, index;
    };
    QList<Placed> order;
    const int n = layout->count();
    for (int i = 0; i < n; ++i) {
        // Row 0 and column i keep the insertion order for layouts that none of the branches below
        // recognises.
        Placed p{0, i, i};
        if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
            int rs = 0, cs = 0;
            grid->getItemPosition(i, &p.row, &p.column, &rs, &cs);
        } else if (auto *form = qobject_cast<QFormLayout *>(layout)) {
            QFormLayout::ItemRole role = QFormLayout::LabelRole;
            form->getItemPosition(i, &p.row, &role);
            p.column = int(role);
        } else if (auto *box = qobject_cast<QBoxLayout *>(layout)) {
            // These directions draw the last item first, so the positions are mirrored: with three
            // items, index 0 gets column 2 and index 2 gets column 0.
            if (box->direction() == QBoxLayout::RightToLeft || box->direction() == QBoxLayout::BottomToTop)
                p.column = n - 1 - i;
        }
        order << p;
    }
    // Stable, so items that share a cell stay in the order they were added.
    std::stable_sort(order.begin(), order.end(), [](const Placed &a, const Placed &b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    for (const Placed &p : order)
        collectItem(layout->itemAt(p.index), out);
}

} // namespace

void SetTabOrderAsLaidOut(QWidget *root)
{
    if (!root || !root->layout())
        return;
    QList<QWidget *> chain;
    collect(root->layout(), chain);
    // Each call places one widget after its predecessor, so the pairs must run front to back: a,
    // b, c gives (a, b), then (b, c).
    for (int i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

TDialogKeys::TDialogKeys(QDialog *dialog, Escape escape) : QObject(dialog), m_dialog(dialog), m_escape(escape)
{
    dialog->installEventFilter(this);
}

QString TDialogKeys::discardQuestion() { return QStringLiteral("输入的内容还没有保存，确定要放弃并关闭吗？"); }

QHash<const QObject *, QString> TDialogKeys::texts() const
{
    // Widget addresses serve only as keys and are not dereferenced later, so an entry may outlive
    // its widget.
    QHash<const QObject *, QString> t;
    for (const QLineEdit *e : m_dialog->findChildren<QLineEdit *>())
        t.insert(e, e->text());
    for (const QComboBox *c : m_dialog->findChildren<QComboBox *>())
        if (!c->isEditable())   // an editable box's text is its line edit's
            t.insert(c, c->currentText());
    for (const QPlainTextEdit *m : m_dialog->findChildren<QPlainTextEdit *>())
        t.insert(m, m->toPlainText());
    for (const QTextEdit *m : m_dialog->findChildren<QTextEdit *>())
        t.insert(m, m->toPlainText());
    return t;
}

void TDialogKeys::markUntyped() { m_untyped = texts(); }

bool TDialogKeys::typed() const
{
    const QHash<const QObject *, QString> now = texts();
    // A field added since the record has no entry and compares against an empty string, so it
    // counts as typed once it holds text. A field removed since then is not noticed.
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (m_untyped.value(it.key()) != it.value())
            return true;
    return false;
}

bool TDialogKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_dialog)
        return false;
    if (event->type() == QEvent::Show) {
        SetTabOrderAsLaidOut(m_dialog);
        markUntyped();
        return false;
    }
    if (m_escape != EscapeAsks || event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier || !typed())
        return false;
    // What was typed goes only with the operator's word.
    if (Msg::ask(discardQuestion()))
        m_dialog->reject();
    // The key is consumed after either answer; passed on after a No, it would reach QDialog, which
    // rejects on Esc.
    return true;
}
