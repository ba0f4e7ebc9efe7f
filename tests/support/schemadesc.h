// What a database's schema is, as the engine holds it: for comparing two databases that
// should have the same schema (a fresh one and one carried forward by the upgrade steps).
#pragma once
#include "platform/dataset.h"

#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

namespace SchemaDesc {
// One line per table column (in the table's order, with its type, nullability and default),
// per index (with its definition) and, on PostgreSQL, per constraint; sorted by table.
QStringList describe(TConnection &conn);
// Every table and its columns in order (lower case).
using Columns = QMap<QString, QStringList>;
Columns columns(TConnection &conn);
// The rows of the tables, read on the columns given, each as its fields' texts, sorted
// within its table.
QStringList contents(TConnection &conn, const Columns &tables);
} // namespace SchemaDesc

// An empty database of the test's engine, open on conn: an SQLite file, or on PostgreSQL a
// schema of its own on the test server (dropped again at the end).
class ScratchDb {
public:
    explicit ScratchDb(const QString &name);
    ~ScratchDb();
    ScratchDb(const ScratchDb &) = delete;
    ScratchDb &operator=(const ScratchDb &) = delete;
    QTemporaryDir dir;
    ConnectionParams params;
    QString pgSchema;
    TConnection conn;
};
