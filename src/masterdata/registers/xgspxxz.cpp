#include "masterdata/registers/xgspxxz.h"

#include <QLineEdit>

TFormxgspxxz::TFormxgspxxz(QWidget *parent) : Tformxzspxx(parent, true) {
    setObjectName(QStringLiteral("Formxgspxxz"));
    setCaption(QStringLiteral("修改产品信息"));
    Edit1->setReadOnly(true);
    Edit1->setStyleSheet(QStringLiteral("background: #e0e0e0;"));
}
