// Small pieces of the pick-list statements: the pattern around a search text, a fresh statement.
#pragma once
#include "platform/query.h"

#include <QString>

class TDataSet;

namespace PickList {
using Query::beginsWith;
using Query::contains;
// Closes the query and gives it a new statement without parameters.
void setSearch(TDataSet *q, const QString &sql);
} // namespace PickList
