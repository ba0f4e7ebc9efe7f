// Data generator: fills a business database made by tarvex-setup with years of a works' data.
#include "datagen.h"

#include "platform/connectionoptions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

namespace {
// Text written without Qt::flush may stay in the stream's buffer until the stream is destroyed at
// exit.
QTextStream out(stdout);
QTextStream err(stderr);

void usage()
{
    out << "usage: tarvex-benchgen --sqlite FILE [--scale S] [--seed N] [--last-day yyyy-MM-dd] [--months M]\n"
           "       tarvex-benchgen --postgresql " << ConnectionOptions::Usage << " [...]\n"
           "Fills a business database fresh from tarvex-setup. Scale 1 is ten years of a works with about\n"
           "100,000 production orders (500,000 lines) and 500,000 sales (1,000,000 lines).\n";
}
} // namespace

// Returns 0 on success or for --help, 2 for arguments it can't use, and 1 when the database can't
// be opened or the generation throws.
int main(int argc, char *argv[])
{
    // Must exist before the connection is opened, since Qt's SQL drivers are loaded as plugins
    // through the application object.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    ConnectionParams p;
    ConnectionOptions::setDefaults(p);
    BenchData::Options o;
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args[i];
        // Moves i onto the value, so the loop does not read it as an option. With no argument left
        // it gives an empty string: a trailing --scale becomes 0 and is turned down by the check
        // after the loop.
        auto next = [&]() { return i + 1 < args.size() ? args[++i] : QString(); };
        if (a == "--sqlite") { p.engine = DbEngine::SQLite; p.sqliteFile = next(); }
        else if (a == "--postgresql") p.engine = DbEngine::PostgreSQL;
        else if (ConnectionOptions::take(args, i, p)) continue;
        else if (a == "--scale") o.scale = next().toDouble();
        else if (a == "--seed") o.seed = next().toULongLong();
        else if (a == "--months") o.months = next().toInt();
        else if (a == "--last-day") o.lastDay = QDate::fromString(next(), QStringLiteral("yyyy-MM-dd"));
        else { usage(); return a == "--help" ? 0 : 2; }
    }
    if (!o.lastDay.isValid() || o.scale <= 0 || (p.engine == DbEngine::SQLite && p.sqliteFile.isEmpty())
        || (p.engine == DbEngine::PostgreSQL && p.host.isEmpty())) {
        usage();
        return 2;
    }
    TConnection conn(QStringLiteral("benchgen"));
    conn.setParams(p);
    QString e;
    if (!conn.open(&e)) {
        err << e << "\n";
        return 1;
    }
    // Started after the connection is open, so connecting is not in the printed times.
    QElapsedTimer t;
    t.start();
    try {
        const BenchData::Counts counts = BenchData::Generate(conn, o, [&](const QString &s) {
            // Flushed per message so that progress shows while the work runs; 12345 ms prints as
            // "[12.3 s]".
            out << QStringLiteral("[%1 s] %2\n").arg(t.elapsed() / 1000.0, 0, 'f', 1).arg(s) << Qt::flush;
        });
        for (auto it = counts.begin(); it != counts.end(); ++it)
            out << QStringLiteral("%1 %2\n").arg(it.key(), -12).arg(it.value());
        out << QStringLiteral("done in %1 s\n").arg(t.elapsed() / 1000.0, 0, 'f', 1);
    } catch (const std::exception &ex) {
        err << QString::fromUtf8(ex.what()) << "\n";
        return 1;
    }
    return 0;
}
