#include "keyfilters.h"

#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWidget>

namespace {
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
const QChar Backspace(8);
const QChar Escape(27);

// Keys that type no character, though some platforms give them one: X11 gives Delete the
// character DEL (127), and Tab and Backtab their control characters. They edit or move
// the focus and are never filtered.
bool typesACharacter(const QKeyEvent &ke)
{
    switch (ke.key()) {
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false;
    default:
        return !ke.text().contains(QChar(127));
    }
}
} // namespace

void FilterDecimalKey(QChar &key)
{
    if (!(isDigit(key) || key == QLatin1Char('.') || key == Backspace))
        key = QChar();
}

void FilterNumericKey(QChar &key)
{
    if (!(isDigit(key) || key == QLatin1Char('-') || key == QLatin1Char('.') || key == Backspace
          || key == Escape))
        key = QChar();
}

TKeyFilter::TKeyFilter(Routine routine, QObject *parent) : QObject(parent), m_routine(routine) {}

bool TKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::InputMethod) {
        // Characters committed by an input method are typed too: drop the refused ones.
        auto *ime = static_cast<QInputMethodEvent *>(event);
        QString kept;
        for (QChar c : ime->commitString()) {
            QChar key = c;
            m_routine(key);
            if (!key.isNull())
                kept += key;
        }
        if (kept != ime->commitString())
            ime->setCommitString(kept, ime->replacementStart(), ime->replacementLength());
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *ke = static_cast<QKeyEvent *>(event);
    if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (!typesACharacter(*ke))
        return false;
    const QString text = ke->text();
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        QChar key = c;
        m_routine(key);
        if (key.isNull())
            return true;   // swallowed
    }
    return false;
}

TKeyFilter *InstallDecimalKeyFilter(QWidget *edit)
{
    auto *f = new TKeyFilter(&FilterDecimalKey, edit);
    edit->installEventFilter(f);
    return f;
}

TKeyFilter *InstallNumericKeyFilter(QWidget *edit)
{
    auto *f = new TKeyFilter(&FilterNumericKey, edit);
    edit->installEventFilter(f);
    return f;
}
