// Files for tests: plain bytes, and SQLite files that look like databases but are not sound ones.
#pragma once
#include <QByteArray>
#include <QString>

namespace TestDb {
// Writes the bytes as the whole file, making its folder when needed; false when it cannot.
bool writeFile(const QString &path, const QByteArray &bytes);
// An SQLite database of one table whose pages in the middle were overwritten: its first
// page is sound, so that it opens and would take writes. False when it cannot be written.
bool writeDamagedSqlite(const QString &path);
} // namespace TestDb
