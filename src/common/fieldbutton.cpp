/*
 * Builds and sizes the small buttons beside line edits and ties their visibility to the field's
 * focus. The width comes from the current caption, so a changed caption needs FitFieldButton
 * again.
 */
#include "common/fieldbutton.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

QPushButton *MakeFieldButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    FitFieldButton(b);
    return b;
}

void FitFieldButton(QAbstractButton *b)
{
    // Set once: setting a button's style sheet again would let it lose the font it took
    // from its window.
    const QString padding = QStringLiteral("padding-left: 2px; padding-right: 2px;");
    if (b->styleSheet() != padding)
        b->setStyleSheet(padding);
    // Applies the style and font before anything is measured.
    b->ensurePolished();
    const QStyle *st = b->style();
    const int pad = 2 * (st->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b)
                         + st->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b));
    // With pad 16, a 30-pixel caption gives 50; a 10-pixel one gives 30, raised to 36.
    b->setFixedWidth(qMax(36, b->fontMetrics().horizontalAdvance(b->text()) + pad + 4));
}

namespace {

class FocusWatcher : public QObject {
public:
    FocusWatcher(QLineEdit *field, QAbstractButton *button) : QObject(field), m_field(field), m_button(button) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_field && m_button) {
            // Focus has already moved when FocusOut arrives, so focusWidget() is the new holder;
            // hiding a button being clicked would lose the click.
            if (event->type() == QEvent::FocusIn)
                m_button->show();
            else if (event->type() == QEvent::FocusOut && QApplication::focusWidget() != m_button)
                m_button->hide();
        }
        return false;
    }

private:
    QLineEdit *m_field;
    QPointer<QAbstractButton> m_button;
};

} // namespace

void ShowWithFocus(QLineEdit *field, QAbstractButton *button)
{
    QSizePolicy keep = button->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    button->setSizePolicy(keep);
    button->hide();
    // The field owns the watcher; if the button is destroyed first, its QPointer turns null.
    field->installEventFilter(new FocusWatcher(field, button));
}
