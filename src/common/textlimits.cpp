/*
 * Caps the text of line edits, drop-down edits and memos, at a given length or at the length
 * recorded for a table column.
 */
#include "common/textlimits.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace TextLimits {

void limit(QLineEdit *edit, int length) { edit->setMaxLength(length); }

void limit(QComboBox *box, int length)
{
    if (QLineEdit *e = box->lineEdit())
        e->setMaxLength(length);
}

void limit(QPlainTextEdit *memo, int length)
{
    // A memo has no maximum length of its own, so the text is cut after the change. setPlainText
    // fires textChanged again; that nested call finds the text within the length and returns.
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, length] {
        const QString text = memo->toPlainText();
        if (text.size() <= length)
            return;
        // The cursor stays where it was, at most at the new end.
        QTextCursor c = memo->textCursor();
        const int at = qMin(c.position(), length);
        memo->setPlainText(text.left(length));
        c = memo->textCursor();
        c.setPosition(at);
        memo->setTextCursor(c);
    });
}

int columnLength(const QString &table, const QString &column)
{
    const int n = ColumnLengths::of(table, column);
    return n > 0 ? n : ColumnLengths::TextLimit;
}

void limitToColumn(QLineEdit *edit, const QString &table, const QString &column)
{
    edit->setMaxLength(columnLength(table, column));
}

} // namespace TextLimits
