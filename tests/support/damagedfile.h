// SQLite files that look like databases from the outside but are not sound ones.
#pragma once
#include <QString>

namespace TestDb {
// An SQLite database of one table whose pages in the middle were overwritten: its first
// page is sound, so that it opens and would take writes. False when it cannot be written.
bool writeDamagedSqlite(const QString &path);
} // namespace TestDb
