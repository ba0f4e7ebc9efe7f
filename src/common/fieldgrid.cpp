#include "common/fieldgrid.h"
#include "common/textlimits.h"

#include "common/Pickdate.h"
#include "common/fieldbutton.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The layout gets no parent here; widgets are parented to m_owner explicitly.
TFieldGrid::TFieldGrid(QWidget *owner) : QGridLayout(), m_owner(owner) {}

QLineEdit *TFieldGrid::addField(int row, int column, const QString &name, const QString &label, int width, int span)
{
    auto *e = new QLineEdit(m_owner);
    e->setObjectName(name);
    TextLimits::limit(e);
    auto *box = new QHBoxLayout;
    box->setSpacing(2);
    box->addWidget(e, width ? 0 : 1);
    if (width) {
        e->setFixedWidth(width);
        box->addStretch(1);
    }
    addWidget(new QLabel(label, m_owner), row, column);
    addLayout(box, row, column + 1, 1, span);
    m_boxes.insert(e, box);
    return e;
}

QComboBox *TFieldGrid::addComboField(int row, int column, const QString &name, const QString &label, int width)
{
    auto *c = new QComboBox(m_owner);
    c->setObjectName(name);
    c->setEditable(true);
    // What is typed is the text: no inline completion from the items, which ignores
    // letter case and would turn "一班" into a listed "一班长白".
    c->setCompleter(nullptr);
    c->setInsertPolicy(QComboBox::NoInsert);
    TextLimits::limit(c);
    if (width)
        c->setFixedWidth(width);
    addWidget(new QLabel(label, m_owner), row, column);
    addWidget(c, row, column + 1, Qt::AlignLeft);
    return c;
}

QPushButton *TFieldGrid::addFieldButton(QLineEdit *field, const QString &name, bool shownWithFocus)
{
    QPushButton *b = MakeFieldButton(m_owner, name);
    // Inserted directly after the field, ahead of earlier buttons and the trailing stretch.
    if (QHBoxLayout *box = m_boxes.value(field))
        box->insertWidget(box->indexOf(field) + 1, b);
    if (shownWithFocus)
        ShowWithFocus(field, b);
    return b;
}

QPushButton *TFieldGrid::addDateButton(QLineEdit *field, const QString &name, QWidget *next, bool shownWithFocus)
{
    // Passes false because BindDateButton receives the focus flag itself.
    QPushButton *b = addFieldButton(field, name, false);
    BindDateButton(field, b, shownWithFocus, next);
    return b;
}

void TFieldGrid::markPickField(QLineEdit *field) { field->setStyleSheet(QStringLiteral("background: aqua;")); }

void TFieldGrid::markReadOnlyField(QLineEdit *field)
{
    field->setReadOnly(true);
    field->setStyleSheet(QStringLiteral("background: #e0e0e0;"));
    showFromStart(field);
}

void TFieldGrid::widenToText(QLineEdit *field)
{
    QObject::connect(field, &QLineEdit::textChanged, field, [field](const QString &text) {
        // The text, the edit's own margins and a frame with the style sheet's padding.
        const QMargins m = field->textMargins() + field->contentsMargins();
        const int needed = field->fontMetrics().horizontalAdvance(text) + m.left() + m.right() + 20;
        if (needed > field->minimumWidth())
            field->setMinimumWidth(needed);
    });
}

void TFieldGrid::showFromStart(QLineEdit *field)
{
    // setText leaves the cursor at the end, which scrolls a long text to its end; a field
    // that only the program fills shows its beginning.
    QObject::connect(field, &QLineEdit::textChanged, field, [field] {
        if (field->isReadOnly())
            field->setCursorPosition(0);
    });
    field->setCursorPosition(0);
}
