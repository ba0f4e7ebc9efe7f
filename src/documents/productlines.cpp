/*
 * Describes the line columns of a product document once and derives the line buffer's setup from
 * that description, so that number fields and blank lines agree on names and order.
 */
#include "documents/productlines.h"

QList<LineColumn> productLineColumns(FieldKind code, const QString &priceCaption, const QString &amountCaption)
{
    return {{QStringLiteral("yhpmc"), QStringLiteral("产品名称")}, {QStringLiteral("yhpgg"), QStringLiteral("规格型号")},
            {QStringLiteral("yhpbh"), QStringLiteral("产品编号"), code}, {QStringLiteral("dw"), QStringLiteral("单位")},
            {QStringLiteral("sl"), QStringLiteral("数量"), FieldKind::Number}, {QStringLiteral("dj"), priceCaption, FieldKind::Number},
            {QStringLiteral("je"), amountCaption, FieldKind::Number}, {QStringLiteral("bzsm"), QStringLiteral("备注")}};
}

TLineBufferSetup productLineSetup(const QString &table, TDataSet *buffer, const QString &priceCaption,
                                  const QString &amountCaption)
{
    // Text will do for yhpbh here: only the Number columns sl, dj and je are treated differently
    // by the setup.
    const QList<LineColumn> columns = productLineColumns(FieldKind::Text, priceCaption, amountCaption);
    TLineBufferSetup s;
    s.table = table;
    s.dataSet = buffer;
    s.numberFields = Describe::numberFields(columns);
    // columns is captured by value because the function outlives this call.
    s.blankLine = [columns](const QString &djh) { return Describe::blankLine(columns, djh); };
    return s;
}
