// Stock queries and opening quantities: the lists of the stock totals of products, raw materials and bricks, and the overwrite of one row's totals.
//
// The lists read the running totals (rksl in, cksl out, kpsl invoiced for bricks) with the
// balance computed as kcslz. Products and raw materials are summed per code, name,
// size and unit; bricks are listed row by row with kpsl-cksl as their balance.
// The opening-quantity overwrite is the one place where totals are set rather than added to.
#pragma once
#include "masterdata/stores/savepatterns.h"

#include <QString>

class TDataSet;

namespace StockQuery {

enum class Kind { Products, Materials, Bricks };

// The code column of the kind (yhpbh, yclbh, spbh).
QString codeColumn(Kind kind);

// Opens the list: name or size contains the text, ordered by code and name.
void open(Kind kind, TDataSet *q, const QString &text);

// The typed totals of one code, as the opening-quantity dialogs give them.
struct Opening {
    QString rksl, cksl, kpsl;   // kpsl: bricks only
};
// Converts the totals (ConvertError before anything is written) and sets them on every
// stock row of the code, in one transaction. Returns the rows written.
int setOpening(Kind kind, const QString &code, const Opening &o);

} // namespace StockQuery
