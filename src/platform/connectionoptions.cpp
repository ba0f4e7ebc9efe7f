/*
 * Fills connection parameters from command-line arguments; setDefaults must run before take, or it
 * would overwrite a database or user given there.
 */
#include "platform/connectionoptions.h"

namespace ConnectionOptions {

void setDefaults(ConnectionParams &p)
{
    p.database = QStringLiteral("khjfdb");
    p.user = QStringLiteral("tarvex");
}

bool take(const QStringList &args, int &i, ConnectionParams &p)
{
    const QString a = args[i];
    if (a != QLatin1String("--host") && a != QLatin1String("--port") && a != QLatin1String("--database")
        && a != QLatin1String("--user"))
        return false;
    // An option that ends the list gets an empty value and i stays; for the port that gives 0.
    const QString value = i + 1 < args.size() ? args[++i] : QString();
    if (a == QLatin1String("--host"))
        p.host = value;
    else if (a == QLatin1String("--port"))
        p.port = value.toInt();
    else if (a == QLatin1String("--database"))
        p.database = value;
    else
        p.user = value;
    return true;
}

} // namespace ConnectionOptions
