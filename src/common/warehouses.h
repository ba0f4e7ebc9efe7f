// Warehouses (jf_ckb): the list of the other-settings window and the operators' warehouse names.
// Plain functions over the business database; nothing here shows a box.
#pragma once
#include <QString>
#include <QStringList>

class TDataSet;

namespace Warehouses {
// Opens q over every warehouse by name.
void open(TDataSet *q);
// Every warehouse name in order.
QStringList names();
void add(const QString &ckmc);
void remove(qint64 iid);
} // namespace Warehouses
