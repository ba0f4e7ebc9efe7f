// Small builders of the named controls of the production windows.
#pragma once
#include "common/fieldbutton.h"
#include "platform/msgbox.h"

#include <QLineEdit>
#include <QPushButton>

namespace ProductionForm {

// A button named after its component; Enter in the window does not press it.
inline QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

inline QLineEdit *edit(QWidget *parent, const char *name, int width = 0)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (width)
        e->setFixedWidth(width);
    return e;
}

// Runs a handler of the window guarded: an error shows the error box and ends it.
template <class W>
auto guardedSlot(W *w, void (W::*slot)())
{
    return [w, slot] { guarded([w, slot] { (w->*slot)(); }); };
}

} // namespace ProductionForm
