// A workstation of the reliability suite: opens an existing business database and its own
// local database, then saves, re-saves and deletes documents of one kind in a loop through
// the program's stores, writing what it does to a journal.
//
//   reliability_worker --kind NAME|mixed --local FILE (--sqlite FILE | --postgresql --session-init SQL)
//                      [--prepare] [--ops N] [--seed N] [--tag TEXT] [--shared]
//                      [--operator-id ID] [--journal FILE]
//
// Journal lines (each flushed at once, so a kill loses at most the line being written):
//   residue KEY CODE VALUE   written before a list delete: the rounding it may leave
//   ok OP NUMBER MARKER KIND STAMP VERSION        an operation that reported success
//   fail OP NUMBER MARKER KIND STAMP VERSION MSG  one that reported a failure, and its message
//   refused OP NUMBER MARKER KIND STAMP VERSION MSG
//                            a change or delete of a loaded document refused with the
//                            program's own message while that document was gone or changed
//                            since it was loaded (a refusal it may give)
// Fields without a value are "-". MARKER: a new document's marker, or that of the document
// a change or delete loaded (the mixed run); STAMP: what a change wrote into it; VERSION: a
// digest of the stored row a change or delete loaded.
// "ready" on standard output once the databases are open. --ops 0 loops until killed.
//
//   reliability_worker --start --local FILE (--sqlite FILE | --postgresql ...)
// opens the databases as the program does at its start and reads the operators; prints
// "started" or "refused: MESSAGE" (exit 0 and 3).
//
//   reliability_worker --import-files LIST --first N --local FILE (--sqlite FILE | ...)
// imports each workbook named in LIST from line N on through the register imports (the
// register by the file name: products, bricks, employees, vehicles) and prints, per file,
// "file I", "dims ROWS COLS" as the reader sees the sheet, then "imported N",
// "refused MESSAGE", "dberror MESSAGE" or "nomemory"; "written" when a refused file
// changed the database. The memory it may take is limited.
//
//   reliability_worker --statements --local FILE (--sqlite FILE | ...) [--seed N]
// builds customer statements until killed: the batch over every customer and the
// statement of one customer in turn, each for a period drawn from 2024; "ready" first.
#include "documentkinds.h"

#include "masterdata/import/drcpxx.h"
#include "masterdata/import/drkh.h"
#include "masterdata/import/drygxx.h"
#include "masterdata/import/dryhpxx.h"
#include "platform/xlsreader.h"

#include <sys/resource.h>
#ifdef TARVEX_HAVE_FREEXL
#include <freexl.h>
#endif

#include "data/dbware.h"
#include "finance/partykinds.h"
#include "finance/statement.h"
#include "platform/dataset.h"
#include "testdb.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>

namespace {
int imports(const QStringList &args);

QString arg(const QStringList &args, const QString &name, const QString &fallback = QString())
{
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
}
// Rows of the register tables the imports write.
QString registerCounts()
{
    QStringList out;
    for (const char *t : {"s_yhpmcb", "s_yhpkcb", "s_spmcb", "s_ypkcb", "jf_ygb", "w_clxxb"}) {
        TDataSet q(QStringLiteral("count"), &dbhouse->adoacccon);
        q.setSql(QStringLiteral("select count(*) from ") + QLatin1String(t));
        q.open();
        out << q.field(0).asString();
    }
    return out.join(',');
}

// What the reader will see of the sheet: its dimensions as the file gives them.
void printDimensions(const QString &path)
{
#ifdef TARVEX_HAVE_FREEXL
    const void *h = nullptr;
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_open(QFile::encodeName(path).constData(), &h) == FREEXL_OK) {
        if (freexl_select_active_worksheet(h, 0) == FREEXL_OK && freexl_worksheet_dimensions(h, &rows, &cols) == FREEXL_OK)
            printf("dims %u %u\n", rows, unsigned(cols));
        freexl_close(h);
    }
#else
    Q_UNUSED(path);
#endif
    fflush(stdout);
}

int imports(const QStringList &args)
{
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = rlim_t(2) << 30;   // 2 GiB
    setrlimit(RLIMIT_AS, &limit);
    QFile list(arg(args, "--import-files"));
    if (!list.open(QIODevice::ReadOnly))
        return 2;
    const QStringList files = QString::fromUtf8(list.readAll()).split('\n', Qt::SkipEmptyParts);
    for (int i = arg(args, "--first", "0").toInt(); i < files.size(); ++i) {
        const QString path = files[i];
        printf("file %d\n", i);
        fflush(stdout);
        const QString before = registerCounts();
        bool refused = true;
        try {
            const TXlsSheet sheet = XlsReader::readFirstSheet(path);
            // Only a file the reader took is shown to the library here: the reader refuses
            // some files on which the library itself would end the process.
            printDimensions(path);
            const QString name = QFileInfo(path).fileName();
            int n = 0;
            if (name.startsWith("bricks"))
                n = ImportBrickProducts(sheet);
            else if (name.startsWith("employees"))
                n = ImportEmployees(sheet);
            else if (name.startsWith("vehicles"))
                n = ImportVehicles(sheet);
            else
                n = ImportProducts(sheet);
            refused = false;
            printf("imported %d\n", n);
        } catch (const XlsReadError &e) {
            printf("refused %s\n", qPrintable(e.message().simplified()));
        } catch (const ImportRefused &e) {
            printf("refused %s\n", qPrintable(QString::fromUtf8(e.what()).simplified()));
        } catch (const ConvertError &e) {
            printf("refused %s\n", qPrintable(QString::fromUtf8(e.what()).simplified()));
        } catch (const DbError &e) {
            printf("dberror %s\n", qPrintable(QString::fromUtf8(e.what()).simplified().left(300)));
        } catch (const std::bad_alloc &) {
            printf("nomemory\n");
        }
        if (refused && registerCounts() != before)
            printf("written\n");
        fflush(stdout);
    }
    return 0;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const Reliability::DocumentKind *kind = Reliability::kind(arg(args, "--kind"));
    const bool start = args.contains("--start"), importing = args.contains("--import-files");
    const bool statements = args.contains("--statements");
    if (!kind && !start && !importing && !statements) {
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
    if (start) {
        // In the program's order: the local database, then the login's business database.
        if (!db.OpenLocalDb(arg(args, "--local"), &e) || !db.ConnectBusinessDb(QStringLiteral("worker"), &e)
            || !db.CheckBusinessDb(&e)) {
            printf("refused: %s\n", qPrintable(e.simplified()));
            return 3;
        }
        try {
            db.userk->setSql(QStringLiteral("select * from userk where dm= :dm"));
            db.userk->setParam(QStringLiteral("dm"), QStringLiteral("admin"));
            db.userk->open();
            db.qcxbd->setSql(QStringLiteral("select count(*) from s_yhprkmxb"));
            db.qcxbd->open();
        } catch (const std::exception &ex) {
            printf("refused: %s\n", qPrintable(QString::fromUtf8(ex.what()).simplified()));
            return 3;
        }
        printf("started\n");
        return 0;
    }
    if (!db.ConnectBusinessDb(QStringLiteral("worker"), &e) || !db.OpenLocalDb(arg(args, "--local"), &e)) {
        fprintf(stderr, "cannot open the databases: %s\n", qPrintable(e));
        return 2;
    }
    if (importing)
        return imports(args);
    if (statements) {
        QRandomGenerator rng(arg(args, "--seed", "1").toUInt());
        printf("ready\n");
        fflush(stdout);
        const Statement::RunContext context{QDate(2024, 7, 1), QStringLiteral("甲"), {}};
        for (int i = 0;; ++i) {
            const QDate from = QDate(2024, 1, 1).addDays(int(rng.bounded(180u)));
            const QString start = from.toString(QStringLiteral("yyyy-MM-dd"));
            const QString end = from.addDays(30 + int(rng.bounded(150u))).toString(QStringLiteral("yyyy-MM-dd"));
            try {
                if (i % 2 == 0)
                    Statement::BuildBatchStatements(PartyKind::customers(), start, end, context);
                else
                    Statement::BuildPartyStatement(PartyKind::customers(), {QStringLiteral("K%1").arg(1 + rng.bounded(20u), 4, 10, QLatin1Char('0')),
                                                                           QStringLiteral("客户"), start, end},
                                                   context);
            } catch (const std::exception &ex) {
                fprintf(stderr, "%s\n", ex.what());
                return 1;
            }
        }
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
        const auto line = [&](const char *status) {
            return QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                .arg(QLatin1String(status), field(r.op), field(r.number), field(r.marker),
                     field(r.kind.isEmpty() ? kind->name : r.kind), field(r.stamp), field(r.version));
        };
        try {
            kind->step(rng, tag, shared, note, r);
            write(line("ok"));
        } catch (const std::exception &ex) {
            const QString message = QString::fromUtf8(ex.what()).simplified();
            // A change or delete of a loaded document may be refused once that document is
            // gone or changed on another workstation, with the program's own message.
            bool refused = false;
            if (!r.version.isEmpty()) {
                try {
                    refused = Reliability::versionOf(r.table, r.column, r.number) != r.version
                        && Reliability::programMessage(message);
                } catch (const std::exception &) {
                }
            }
            write(line(refused ? "refused" : "fail") + QLatin1Char(' ') + message);
        }
    }
    return 0;
}
