// Key-press filters of numeric edit boxes.
#pragma once
#include <QChar>
#include <QObject>

class QWidget;

// Digits, the point and backspace pass; every other character (Enter included) becomes
// the null character, which the edit box ignores.
void FilterDecimalKey(QChar &key);
// Digits, the minus sign, the point, backspace and Escape pass; every other character
// becomes the null character. Neither filter looks at the text already in the box.
void FilterNumericKey(QChar &key);

// An event filter that applies one of the routines above to the characters typed into
// the widget it is installed on (text committed by an input method included). Only
// typed characters are filtered: keys without a character (arrows, Delete, also where
// the platform gives Delete the character DEL; Tab) and shortcuts with Ctrl (paste,
// copy, undo) pass, so pasted text is not filtered.
// A window that acts on Enter itself installs its own handler after this filter
// (later filters see the key first).
class TKeyFilter : public QObject {
    Q_OBJECT
public:
    using Routine = void (*)(QChar &);
    TKeyFilter(Routine routine, QObject *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Routine m_routine;
};

// Installs the filter on the widget (usually a QLineEdit); the widget owns it.
TKeyFilter *InstallDecimalKeyFilter(QWidget *edit);
TKeyFilter *InstallNumericKeyFilter(QWidget *edit);
