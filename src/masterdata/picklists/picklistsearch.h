// Small pieces of the pick-list statements: the pattern around a search text, a fresh statement.
#pragma once
#include <QString>

class TDataSet;

namespace PickList {
// The text with "%" before and after it: every row containing the text.
inline QString contains(const QString &text) { return "%" + text + "%"; }
// The text followed by "%": rows beginning with it.
inline QString beginsWith(const QString &text) { return text + "%"; }
// Closes the query and gives it a new statement without parameters.
void setSearch(TDataSet *q, const QString &sql);
} // namespace PickList
