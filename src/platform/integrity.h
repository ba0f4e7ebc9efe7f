// The engine's own check of a database's storage.
#pragma once
#include <QStringList>

class TConnection;

// The faults the engine's check finds in the database the connection is open on, each as
// the engine words it; empty when it finds none. SQLite checks its file (integrity_check);
// a PostgreSQL server keeps its storage sound itself, so there is nothing to check there.
// Throws DbError when the check cannot run.
QStringList storageFaults(TConnection &conn);
