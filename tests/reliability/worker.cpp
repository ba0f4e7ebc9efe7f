// A workstation of the reliability suite: opens an existing business database and its own
// local database, then saves, re-saves and deletes documents of one kind in a loop through
// the program's stores, writing what it does to a journal.
//
//   reliability_worker --kind NAME --local FILE (--sqlite FILE | --postgresql --session-init SQL)
//                      [--prepare] [--ops N] [--seed N] [--tag TEXT] [--shared]
//                      [--operator-id ID] [--journal FILE]
//
// Journal lines (each flushed at once, so a kill loses at most the line being written):
//   residue KEY CODE VALUE   written before a list delete: the rounding it may leave
//   ok OP NUMBER MARKER      an operation that reported success
//   fail OP NUMBER MARKER    an operation that reported a failure; the message follows
// "ready" on standard output once the databases are open. --ops 0 loops until killed.
#include "documentkinds.h"

#include "data/dbware.h"
#include "platform/dataset.h"
#include "testdb.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>

namespace {
QString arg(const QStringList &args, const QString &name, const QString &fallback = QString())
{
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const Reliability::DocumentKind *kind = Reliability::kind(arg(args, "--kind"));
    if (!kind) {
        fprintf(stderr, "unknown kind\n");
        return 2;
    }
    Tdbhouse db;
    dbhouse = &db;
    ConnectionParams p;
    if (args.contains("--postgresql")) {
        p = TestDb::postgresParams();
        p.sessionInit = arg(args, "--session-init");
    } else {
        p.engine = DbEngine::SQLite;
        p.sqliteFile = arg(args, "--sqlite");
    }
    db.businessParams = [p](const QString &) { return p; };
    QString e;
    if (!db.ConnectBusinessDb(QStringLiteral("worker"), &e) || !db.OpenLocalDb(arg(args, "--local"), &e)) {
        fprintf(stderr, "cannot open the databases: %s\n", qPrintable(e));
        return 2;
    }
    db.CurrentOperatorId = arg(args, "--operator-id", QStringLiteral("01"));
    if (args.contains("--prepare")) {
        kind->prepare();
        return 0;
    }

    QFile journalFile(arg(args, "--journal", QStringLiteral("/dev/null")));
    if (!journalFile.open(QIODevice::Append | QIODevice::Unbuffered)) {
        fprintf(stderr, "cannot open the journal\n");
        return 2;
    }
    const auto write = [&](const QString &line) {
        const QByteArray b = (line + '\n').toUtf8();
        journalFile.write(b);
    };
    QRandomGenerator rng(arg(args, "--seed", "1").toUInt());
    const QString tag = arg(args, "--tag", QStringLiteral("w%1").arg(getpid()));
    const bool shared = args.contains("--shared");
    const int ops = arg(args, "--ops", "0").toInt();
    const Reliability::ResidueNote note = [&](const QString &key, const QString &code, double residue) {
        if (residue > 0)
            write(QStringLiteral("residue %1 %2 %3").arg(key, code.isEmpty() ? QStringLiteral("-") : code).arg(residue, 0, 'g', 17));
    };
    printf("ready\n");
    fflush(stdout);
    for (int i = 0; ops == 0 || i < ops; ++i) {
        Reliability::OpResult r;
        const auto field = [](const QString &s) { return s.isEmpty() ? QStringLiteral("-") : s; };
        try {
            kind->step(rng, tag, shared, note, r);
            write(QStringLiteral("ok %1 %2 %3").arg(field(r.op), field(r.number), field(r.marker)));
        } catch (const std::exception &ex) {
            write(QStringLiteral("fail %1 %2 %3 %4")
                      .arg(field(r.op), field(r.number), field(r.marker), QString::fromUtf8(ex.what()).simplified()));
        }
    }
    return 0;
}
