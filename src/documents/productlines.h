// The lines of a product document (a production order, a sale) in its edit buffer.
#pragma once
#include "common/linebuffer.h"

#include <QString>

class TDataSet;

// The buffer of product lines in the table `table` of the local database, edited through
// `buffer`: product name, size, code and unit, quantity (数量), price and amount under the
// document's own captions, and remark. A blank line carries the number and nothing else.
TLineBufferSetup productLineSetup(const QString &table, TDataSet *buffer, const QString &priceCaption,
                                  const QString &amountCaption);
