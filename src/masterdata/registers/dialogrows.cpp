#include "masterdata/registers/dialogrows.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>

namespace DialogRows {

QPushButton *addButtonBeside(QDialog *dialog, QWidget *field, const QString &name, const QString &text) {
    auto *form = dialog->findChild<QFormLayout *>();
    int row = -1;
    QFormLayout::ItemRole role;
    form->getWidgetPosition(field, &row, &role);
    QFormLayout::TakeRowResult taken = form->takeRow(row);
    QWidget *label = taken.labelItem ? taken.labelItem->widget() : nullptr;
    delete taken.labelItem;
    delete taken.fieldItem;
    auto *button = new QPushButton(text, dialog);
    button->setObjectName(name);
    button->setAutoDefault(false);
    auto *line = new QHBoxLayout;
    line->addWidget(field, 1);
    line->addWidget(button);
    form->insertRow(row, label, line);
    return button;
}

void setRowVisible(QDialog *dialog, QWidget *field, bool visible) {
    auto *form = dialog->findChild<QFormLayout *>();
    if (QWidget *label = form->labelForField(field)) label->setVisible(visible);
    field->setVisible(visible);
}

} // namespace DialogRows
