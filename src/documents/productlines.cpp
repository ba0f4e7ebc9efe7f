#include "documents/productlines.h"

TLineBufferSetup productLineSetup(const QString &table, TDataSet *buffer, const QString &priceCaption,
                                  const QString &amountCaption)
{
    TLineBufferSetup s;
    s.table = table;
    s.dataSet = buffer;
    s.numberFields = {{QStringLiteral("sl"), QStringLiteral("数量")},
                      {QStringLiteral("dj"), priceCaption},
                      {QStringLiteral("je"), amountCaption}};
    s.blankLine = [](const QString &djh) {
        return TRowValues()
            .set(QStringLiteral("djh"), djh)
            .null({QStringLiteral("drq")})
            .empty({QStringLiteral("yhpmc"), QStringLiteral("yhpgg"), QStringLiteral("yhpbh"), QStringLiteral("dw")})
            .null({QStringLiteral("dj"), QStringLiteral("sl"), QStringLiteral("je")})
            .empty({QStringLiteral("bzsm")});
    };
    return s;
}
