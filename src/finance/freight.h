// Driver freight rows (s_sjgzb): the detail and the sums per vehicle, driver and kind.
//
// Plain functions over the database module; the freight windows call them. The rows are
// written by the purchases (without a kind) and by the sales-out documents (kind
// "运输司机" or "吊车司机"); nothing here writes them.
#pragma once
#include <QString>

class TDataSet;

namespace Freight {

struct Filter {
    QString driver;     // contained in the vehicle plate or in the driver's name
    QString from, to;   // date texts; empty: no bound; the last day counts whole
};

// One row per freight row, ordered by date and row identity.
// Throws ConvertError (before q is touched) when a date text is not a date.
void openDetail(TDataSet *q, const Filter &f);
// One row per plate, driver and kind with the summed freight `ysje`, the rows of one
// plate together. Purchase rows, which carry no kind, form a group of their own.
void openStatistics(TDataSet *q, const Filter &f);

} // namespace Freight
