// The lines of a product document (a production order, a sale) in its edit buffer.
#pragma once
#include "common/linebuffer.h"
#include "documents/description.h"

#include <QList>
#include <QString>

class TDataSet;

// The stored columns of a product line, as the buffer holds them: product name, size, code
// and unit, quantity (数量), price and amount under the document's own captions, and
// remark. `code` is how the product code is stored (FieldKind::Code: without the blanks a
// typed code may carry around it; FieldKind::Text: as typed).
QList<LineColumn> productLineColumns(FieldKind code, const QString &priceCaption, const QString &amountCaption);

// The print columns of tb_mxb every product line fills: product name, size, unit, quantity
// (in general format), amount (two decimals) and remark; a document adds its own.
template <class H>
PrintFields<H> productLinePrint()
{
    return {{QStringLiteral("spmc"), nullptr, QStringLiteral("yhpmc")},
            {QStringLiteral("xhgg"), nullptr, QStringLiteral("yhpgg")},
            {QStringLiteral("dw"), nullptr, QStringLiteral("dw")},
            {QStringLiteral("ddsl"), nullptr, QStringLiteral("sl"), PrintFormat::General},
            {QStringLiteral("ddje"), nullptr, QStringLiteral("je"), PrintFormat::Fixed2},
            {QStringLiteral("bzsm"), nullptr, QStringLiteral("bzsm")}};
}

// The buffer of product lines in the table `table` of the local database, edited through
// `buffer`, its number columns those of productLineColumns. A blank line carries the
// number and nothing else.
TLineBufferSetup productLineSetup(const QString &table, TDataSet *buffer, const QString &priceCaption,
                                  const QString &amountCaption);
