// The list queries of a document kind's stored documents: the headers of a period with a
// sum over them, and the lines of one document (what the document lists show).
#pragma once
#include "platform/query.h"

#include <QString>

class TDataSet;

namespace StoredList {

// Opens on `headers` the rows of the header table `table` for which `where` holds (its
// parameters bound) in the period of the date texts from and to (both days whole; an
// empty text leaves that side open), ordered by number, and returns the sum of
// `sumColumn` over them. The dates are converted before anything is reopened (ConvertError),
// so that the grids keep their rows.
double openHeaders(TDataSet *headers, const QString &table, const QString &where, const Query::Params &params,
                   const QString &from, const QString &to, const QString &sumColumn);
// Opens on `lines` the stored lines of the number in the line table, in iid order.
void openLines(TDataSet *lines, const QString &table, const QString &djh);

} // namespace StoredList
