// Small builders of the named controls of the production windows.
#pragma once
#include "platform/msgbox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace ProductionForm {

// A button named after its component; Enter in the window does not press it.
inline QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// Narrow button beside a field (">>>"): little side padding, and as wide as its caption
// needs in its own font, so that the caption shows whole.
inline void fitToCaption(QPushButton *b)
{
    b->setStyleSheet(QStringLiteral("padding-left: 2px; padding-right: 2px;"));
    b->ensurePolished();
    const QStyle *st = b->style();
    const int pad = 2 * (st->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b)
                         + st->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b));
    b->setFixedWidth(qMax(36, b->fontMetrics().horizontalAdvance(b->text()) + pad + 4));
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
