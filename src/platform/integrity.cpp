#include "platform/integrity.h"

#include "platform/dataset.h"

QStringList storageFaults(TConnection &conn)
{
    if (conn.engine() != DbEngine::SQLite)
        return {};
    TDataSet q(QStringLiteral("integrity"), &conn);
    q.setSql(QStringLiteral("pragma integrity_check"));
    q.open();
    QStringList lines;
    for (q.first(); !q.eof(); q.next())
        lines << q.field(0).asString();
    q.close();
    if (lines.size() == 1 && lines[0] == QLatin1String("ok"))
        return {};
    return lines;
}
