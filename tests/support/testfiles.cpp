/*
 * Puts test files on disk: one function writes given bytes as they are, the other builds a real
 * SQLite table with an index, closes the connection and then overwrites bytes in the middle of the
 * file.
 */
#include "testfiles.h"

#include "testdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace TestDb {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

bool writeDamagedSqlite(const QString &path)
{
    if (!writeFile(path, QByteArray()))
        return false;
    {
        TConnection c(QStringLiteral("damage"));
        ConnectionParams p;
        p.sqliteFile = path;
        c.setParams(p);
        if (!c.open())
            return false;
        exec(c, "create table t (x text)");
        exec(c, "create index ix_t on t (x)");
        for (int i = 0; i < 40; ++i)
            exec(c, QString("insert into t values ('%1')").arg(QString(300, QChar('a' + i % 26))));
        // The rows must be in the main file before it is overwritten, not in a write-ahead log
        // beside it.
        exec(c, "PRAGMA wal_checkpoint(TRUNCATE)");
        exec(c, "PRAGMA journal_mode=DELETE");
        c.close();
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite) || f.size() <= 6 * 4096)
        return false;
    f.seek(3 * 4096 + 100);
    return f.write(QByteArray(2000, '\xA5')) == 2000;
}

} // namespace TestDb
