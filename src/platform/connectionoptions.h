// The PostgreSQL connection options of the command-line tools (setup, check, the benchmark data).
//
//     --host HOST [--port PORT] [--database NAME] [--user USER]
//
// The password never comes from the command line: libpq reads it from its password file
// (~/.pgpass) or PGPASSWORD.
#pragma once
#include "platform/dataset.h"

#include <QStringList>

namespace ConnectionOptions {

// The options as a usage line shows them.
inline constexpr const char *Usage = "--host HOST [--port PORT] [--database NAME] [--user USER]";

// The database and user a tool connects to when none is named.
void setDefaults(ConnectionParams &p);

// When args[i] is one of the options, its value (the next argument) goes into p, i moves
// onto that value and the result is true; otherwise nothing changes.
bool take(const QStringList &args, int &i, ConnectionParams &p);

} // namespace ConnectionOptions
