// Benchmark: the program's own operations on years of a works' data, each timed the way a
// user's click runs it (windows offscreen, buttons clicked, grids repainted) and side by
// side with the same SQL run in the engine's command-line client (sqlite3 / psql), the
// two interleaved run by run. Prints the table and writes it as a tab-separated file.
//
//   tarvex-bench --dir PROGRAM_DIR [--dir PROGRAM_DIR ...] [--runs N] [--out FILE]
//   tarvex-bench --smoke [--engine sqlite|postgresql]
//
// A program folder is one made by tarvex-setup (tarvex.ini, the local database and, for
// SQLite, the business database) and filled by tarvex-benchgen. The built-in operator's
// password comes from TARVEX_ADMIN_PASSWORD. --smoke builds a small database of its own
// (PostgreSQL: in a schema of the server that TARVEX_PG_HOST names) and runs every
// operation once, checking that the program shows the rows the SQL gives; it times nothing.
#include "datagen.h"

#include "data/Global.h"
#include "app/formmain.h"
#include "app/style.h"
#include "common/gridexport.h"
#include "common/xls.h"
#include "data/dbware.h"
#include "data/passwordhash.h"
#include "data/schema.h"
#include "finance/cwskgl.h"
#include "finance/cwszgl.h"
#include "finance/cwzcgl.h"
#include "finance/cwzcgl_sj.h"
#include "finance/rczcgl.h"
#include "finance/xzsr.h"
#include "finance/sjyfcx.h"
#include "finance/sjyftj.h"
#include "masterdata/registers/khzlcx.h"
#include "masterdata/registers/yhpgl.h"
#include "operators/login.h"
#include "platform/dataset.h"
#include "widgets/dbgrid.h"
#include "widgets/msgbox.h"
#include "widgets/shell.h"
#include "widgets/statusbar.h"
#include "production/bricks/brickreceipt.h"
#include "production/bricks/cprkmx.h"
#include "production/bricks/rkgl.h"
#include "production/bricks/xzrk.h"
#include "production/materials/materialstore.h"
#include "production/orders/productionorder.h"
#include "production/orders/rkglyhp.h"
#include "production/materials/xzyclrk.h"
#include "production/materials/yclckgl.h"
#include "production/stock/yclkccx.h"
#include "production/materials/yclrkgl.h"
#include "production/materials/yclrkmx.h"
#include "production/stock/yhpkccx.h"
#include "production/orders/xzrkyhp.h"
#include "production/orders/yhprkmx.h"
#include "finance/partykinds.h"
#include "finance/statement.h"
#include "platform/query.h"
#include "sales/ckglyhp.h"
#include "sales/salesout.h"
#include "sales/yhpckmx.h"
#include "sales/xzckyhp.h"
#include "documents/stockposting.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QTextStream>
#include <QtTest/QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <malloc.h>
#include <functional>
#include <memory>

namespace {

QTextStream out(stdout);
QTextStream err(stderr);

// ---------------------------------------------------------------- memory

// The process's peak resident memory since the last reset, and what it holds now.
long statusMiB(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(strlen(key))).trimmed().split(' ').value(0).toLong() / 1024;
    return 0;
}
long peakMiB() { return statusMiB("VmHWM:"); }
long residentMiB() { return statusMiB("VmRSS:"); }

// The peak starts again from what the process holds now; memory freed earlier goes back
// to the system first, so that what an operation takes shows as an increase.
void resetPeak()
{
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// ---------------------------------------------------------------- an engine under test

struct Engine {
    QString label;              // "sqlite" or "postgresql"
    QString programDir;         // settings file and local database
    ConnectionParams business;  // the business database
    QString pgSchema;           // smoke runs on PostgreSQL: the schema of their own
    std::unique_ptr<TGlobal> settings;
    std::unique_ptr<Tdbhouse> db;
    QDate lastDay;
    // While set, every bare run also writes this many statement working rows (the rows the
    // program's run wrote) into the local file through a prepared insert.
    const int *writeRows = nullptr;

    bool pg() const { return business.engine == DbEngine::PostgreSQL; }

    // Windows and stores reach the database through these two globals, so the engine must be made
    // active before a window is opened or a helper query runs. With two engines in one run, a
    // missing call would send the work of one to the database of the other.
    void activate()
    {
        GlobalSettings = settings.get();
        dbhouse = db.get();
    }

    // The statements through the benchmark's bare client (tarvex-bareclient beside this
    // program): every column of every row read through the engine's library; with a CSV
    // file, written there; with `first`, each statement timed to its first `first` rows;
    // with `login`, the typed password (TARVEX_ADMIN_PASSWORD) checked against the hash of
    // the operator's row that the first statement reads, as a login checks it.
    QProcess *client(const QString &sqlFile, const QString &csvFile, long first, bool login = false) const
    {
        auto *p = new QProcess;
        QStringList args;
        if (pg()) {
            args << "--postgresql"
                 << QStringLiteral("host=%1 port=%2 user=%3 dbname=%4")
                        .arg(business.host)
                        .arg(business.port)
                        .arg(business.user, business.database);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            if (!pgSchema.isEmpty())
                env.insert("PGOPTIONS", "-c search_path=" + pgSchema);
            p->setProcessEnvironment(env);
        } else {
            args << "--sqlite" << business.sqliteFile;
        }
        args << "--sql" << sqlFile;
        if (!csvFile.isEmpty())
            args << "--csv" << csvFile;
        if (first > 0)
            args << "--first" << QString::number(first);
        if (login)
            args << "--verify-password" << QStringLiteral("pd");
        if (writeRows && *writeRows > 0)
            args << "--write-into" << settings->localDbFile() << "--write-table" << QStringLiteral("x_cwmxb")
                 << "--write-rows" << QString::number(*writeRows);
        p->setProgram(QDir(QCoreApplication::applicationDirPath()).filePath("tarvex-bareclient"));
        p->setArguments(args);
        return p;
    }
};

// ---------------------------------------------------------------- one measured operation

struct Row {
    QString operation, engine;
    int rows = 0;
    double programMs = 0, bareMs = 0;
    long peak = 0;   // MiB the operation added to the process's peak
};

// The list is taken by value because it is sorted here. With an even count the two middle values
// are averaged: 2, 4, 6 and 10 give 5. An empty list gives 0, which is what a measurement without
// client statements gets.
double median(QList<double> v)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    const int n = int(v.size());
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// What one run of the program side gives back.
struct Outcome {
    double ms = 0;          // the timed part (a list: until its first screen is shown)
    double allMs = -1;      // a list: until every row is read and shown (-1: not a list)
    int rows = 0;           // rows shown, exported or saved
    int bareLines = -1;     // rows the same SQL gives (-1: not compared)
};

// How the bare side of an operation runs.
enum class Bare {
    Rows,       // the statements, every row read
    Export,     // the statements, every row written to a CSV file
    WithStart,  // the client's start and connection count too (the program's start)
};

bool anyFetchPending()
{
    if (!dbhouse)
        return false;
    for (TDataSet *ds : dbhouse->findChildren<TDataSet *>(QString(), Qt::FindDirectChildrenOnly))
        if (ds->fetchPending())
            return true;
    return false;
}

class Bench {
public:
    int runs = 5;
    bool smoke = false;
    QList<Row> table;
    QStringList failures;
    QTemporaryDir scratch;

    // Runs the operation on the engine: program and bare client alternately.
    QString only;   // operations whose name contains this text; empty: all
    QString suffix; // added to every operation's name (a run on another history)

    // A list whose result is larger than the first screen gives two rows: ": first screen"
    // (the click until the first rows are shown, beside a bare client that reads the first
    // rows of each statement) and ": every row read" (until the last row is read).
    void measure(const QString &operation, Engine &e, const std::function<Outcome()> &program,
                 const std::function<QString()> &bareSql, Bare kind = Bare::Rows)
    {
        if (!only.isEmpty() && !operation.contains(only))
            return;
        e.activate();
        QList<double> p, pAll, b, bFirst;
        Row row;
        row.operation = operation + suffix;
        row.engine = e.label;
        const QString sqlFile = scratch.filePath("bare.sql");
        const QString csvFile = kind == Bare::Export ? scratch.filePath("bare.csv") : QString();
        const int n = smoke ? 1 : runs;
        int reps = smoke ? 1 : 0;
        bool listing = false;
        for (int i = 0; i < n; ++i) {
            Outcome o;
            resetPeak();
            const long before = residentMiB();
            try {
                m_errors.clear();
                o = program();
                while (anyFetchPending())
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
                if (!m_errors.isEmpty())
                    throw std::runtime_error(m_errors.join("; ").toStdString());
            } catch (const std::exception &ex) {
                failures << QStringLiteral("%1 (%2): %3").arg(operation, e.label, QString::fromUtf8(ex.what()));
                return;
            }
            row.peak = qMax(row.peak, qMax(0L, peakMiB() - before));
            row.rows = o.rows;
            listing = o.allMs >= 0 && o.rows > TDataSet::FirstRows;
            p << o.ms;
            pAll << (o.allMs >= 0 ? o.allMs : o.ms);
            if (!bareSql)
                continue;
            // A short piece of work runs several times in one client run (the time of one
            // counts), so that a single timing does not decide it.
            if (reps == 0)
                reps = kind == Bare::WithStart ? 1 : calibrate(e, bareSql, csvFile);
            if (reps < 0) {
                failures << QStringLiteral("%1 (%2): %3").arg(operation, e.label, m_problem);
                return;
            }
            {
                QString sql;
                for (int k = 0; k < reps; ++k)
                    sql += bareSql();
                QFile f(sqlFile);
                f.open(QIODevice::WriteOnly);
                f.write(sql.toUtf8());
            }
            ClientRun all, first;
            QString problem;
            if (!runClient(e, sqlFile, csvFile, 0, kind == Bare::WithStart, &all, &problem)
                || (listing && !runClient(e, sqlFile, QString(), TDataSet::FirstRows, false, &first, &problem))) {
                failures << QStringLiteral("%1 (%2): %3").arg(operation, e.label, problem);
                return;
            }
            b << qMax(0.01, all.ms / reps);
            bFirst << qMax(0.01, (listing ? first.ms : all.ms) / reps);
            if (o.bareLines >= 0 && all.rows / reps != o.bareLines)
                failures << QStringLiteral("%1 (%2): the program shows %3 rows, the SQL gives %4")
                                .arg(operation, e.label)
                                .arg(o.bareLines)
                                .arg(all.rows / reps);
        }
        auto add = [&](const QString &name, const QList<double> &prog, const QList<double> &bare) {
            Row r = row;
            r.operation = name + suffix;
            r.programMs = median(prog);
            r.bareMs = median(bare);
            table << r;
            out << QStringLiteral("  %1 %2: %3 ms / %4 ms\n")
                       .arg(e.label, -10)
                       .arg(name)
                       .arg(r.programMs, 0, 'f', 1)
                       .arg(r.bareMs, 0, 'f', 1)
                << Qt::flush;
        };
        if (listing) {
            add(operation + QStringLiteral(": first screen"), p, bFirst);
            add(operation + QStringLiteral(": every row read"), pAll, b);
        } else {
            add(operation, p, b);
        }
    }

    // Runs of the statements in one client run, so that they take at least about 100 ms;
    // -1 when the client fails.
    int calibrate(const Engine &e, const std::function<QString()> &bareSql, const QString &csvFile)
    {
        const QString sqlFile = scratch.filePath("calibrate.sql");
        {
            QFile f(sqlFile);
            f.open(QIODevice::WriteOnly);
            f.write(bareSql().toUtf8());
        }
        ClientRun r;
        if (!runClient(e, sqlFile, csvFile, 0, false, &r, &m_problem))
            return -1;
        return qBound(1, int(std::ceil(100.0 / qMax(0.05, r.ms))), 200);
    }

    struct ClientRun {
        double ms = 0;
        int rows = 0;
    };

    // withStart: the time of the whole client process (its start, the connection, the
    // statements and the check of the password); otherwise the client's own time of the
    // statements.
    static bool runClient(const Engine &e, const QString &sqlFile, const QString &csvFile, long first, bool withStart,
                          ClientRun *run, QString *problem)
    {
        std::unique_ptr<QProcess> proc(e.client(sqlFile, csvFile, first, withStart));
        QElapsedTimer t;
        t.start();
        proc->start();
        if (!proc->waitForFinished(600000) || proc->exitCode() != 0) {
            *problem = QStringLiteral("the client failed: ") + QString::fromUtf8(proc->readAllStandardError());
            return false;
        }
        const double wall = t.nsecsElapsed() / 1e6;
        const QByteArray stderrText = proc->readAllStandardError();
        if (!stderrText.trimmed().isEmpty()) {
            *problem = QString::fromUtf8(stderrText);
            return false;
        }
        // "ms=… rows=… check=…"
        const QList<QByteArray> words = proc->readAllStandardOutput().trimmed().split(' ');
        bool ok = words.size() >= 2 && words[0].startsWith("ms=") && words[1].startsWith("rows=");
        run->ms = withStart ? wall : words.value(0).mid(3).toDouble();
        run->rows = words.value(1).mid(5).toInt();
        if (!ok)
            *problem = QStringLiteral("the client printed no figures");
        return ok;
    }

    void install()
    {
        // The boxes that end an operation well; any other box tells of a failure.
        static const QStringList done{QStringLiteral("导出成功  "), XlsText::done(), QStringLiteral("新增保存成功！"),
                                      QStringLiteral("数据保存成功！")};
        // Texts are compared as whole strings, so the two blanks at the end of the first one
        // matter. A new success message in the program has to be added to the list, or the
        // operation that shows it is reported as failed. Questions are not errors; they get the
        // same fixed answer as the other boxes, so no run waits for a user.
        Msg::setHook([this](const Msg::Record &r) {
            if (r.kind != Msg::Kind::Question && !done.contains(r.text))
                m_errors << r.text;
            return 6;
        });
        Shell::setHook([](const QString &) {});
        // The save dialog is answered with the path and format that exportMeasure puts into m_save
        // just before it clicks. The hook reads the member when it is called, so setting it once
        // per run is enough.
        SetSaveDialogHook([this](const QString &, int, const QString &) { return m_save; });
    }
    SaveChoice m_save;

private:
    QStringList m_errors;
    QString m_problem;
};

// ---------------------------------------------------------------- helpers over windows

QString day(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// The first day of the year of data that ends on the engine's last day.
QString yearStart(const Engine &e) { return day(e.lastDay.addYears(-1).addDays(1)); }

// Puts a text into single quotes for SQL and doubles the quotes within: O'Neil becomes 'O''Neil'.
// The scripts have no bound parameters, so names read from the database must pass through here
// before they are written into a statement.
QString literal(const QString &s)
{
    QString t = s;
    t.replace('\'', QStringLiteral("''"));
    return '\'' + t + '\'';
}

// What the event loop does after a click before anything else: the layouts and the
// repaint of what the click changed (the rows still to be read wait for idle time).
void showChanges() { QCoreApplication::sendPostedEvents(); }

// Clicks the button and lets the window show what it changed; the time of both.
double clickAndPaint(QAbstractButton *b, QWidget *)
{
    QElapsedTimer t;
    t.start();
    // click runs the connected slot directly, so the query and the filling of the grids are over
    // when it returns. The posted events sent afterwards add the layout and the repaint, but not
    // the reading of rows that waits for idle time.
    b->click();
    showChanges();
    return t.nsecsElapsed() / 1e6;
}

// After a click that showed the first rows of a list: the rest read as idle time reads
// them, and shown; the time it takes.
double readRest()
{
    QElapsedTimer t;
    t.start();
    while (anyFetchPending())
        QCoreApplication::processEvents();
    showChanges();
    return t.nsecsElapsed() / 1e6;
}

// Creates, shows and settles a window before a measurement begins, so that building its widgets
// and its first paint are not counted in the click. The fixed size keeps the visible grid area
// alike between runs, since the cost of a repaint grows with it. The caller owns the window and
// closes it by letting go of the pointer.
template <typename W>
std::unique_ptr<W> openWindow()
{
    auto w = std::make_unique<W>();
    w->resize(1500, 950);
    w->show();
    QCoreApplication::processEvents();
    return w;
}

// The search condition "column like pattern" as the program sends it to the engine: on
// PostgreSQL a pattern with an ASCII letter is matched without regard to its case (ilike).
QString likeCondition(Engine &e, const QString &column, const QString &pattern)
{
    // Letters are looked for below code 128, so "%P.%" is sent to PostgreSQL with ilike while
    // "%砖%" keeps plain like. On SQLite it stays like in both cases, since its like already
    // ignores the case of ASCII letters.
    const bool letter = std::any_of(pattern.begin(), pattern.end(), [](QChar c) { return c.isLetter() && c.unicode() < 128; });
    return QStringLiteral("%1 %2 %3").arg(column, e.pg() && letter ? QStringLiteral("ilike") : QStringLiteral("like"), literal(pattern));
}

// The start of a stock posting's transaction as the client writes it: on PostgreSQL the
// posting's tables are locked against other writers, as the program's posting does.
QString beginPosting(Engine &e, const QString &tables)
{
    // "begin immediate" takes SQLite's write lock at once and not at the first write. The text
    // opens a transaction and does not end it, so the caller has to append "commit;"; otherwise
    // the statements after it would run in the same transaction.
    return e.pg() ? QStringLiteral("begin;\nlock table %1 in share row exclusive mode;\n").arg(tables)
                  : QStringLiteral("begin immediate;\n");
}

// The next number of a series as the program draws it (the greatest stored number of the
// stem, read through the range of the number's index).
QString nextNumberSql(const QString &table, const QString &column, const QString &stem, int digits)
{
    QString upper = stem;
    upper.back() = QChar(upper.back().unicode() + 1);
    return QStringLiteral("select max(%1) as expr1000 from %2 where %1 >= %3 and %1 < %4 and substr(%1, 1, %5) = %3 "
                          "and length(%1) = %6;\n")
        .arg(column, table, literal(stem), literal(upper))
        .arg(stem.size())
        .arg(stem.size() + digits);
}

// The period conditions as the windows add them.
QString period(const QString &from, const QString &to, const QString &column = QStringLiteral("drq"))
{
    // The text starts with " and", so it must follow another condition; callers without one write
    // 1=1. From 2024-01-01 to 2024-01-31 gives drq>= '2024-01-01' and drq< '2024-02-01'. An empty
    // bound adds nothing, so two empty texts mean the whole table.
    QString s;
    if (!from.isEmpty())
        s += QStringLiteral(" and %1>= '%2' ").arg(column, from);
    // The program's period ends with the whole end day, also on rows that carry a time.
    if (!to.isEmpty())
        s += QStringLiteral(" and %1< '%2' ").arg(column, QDate::fromString(to, Qt::ISODate).addDays(1).toString(Qt::ISODate));
    return s;
}

// The first day from which the lines of the table up to the last day are at most `rows`.
QString firstDayFor(Engine &e, const QString &table, int rows)
{
    TDataSet q(QStringLiteral("probe"), &e.db->adoacccon);
    // A binary search over days. The later the first day, the fewer lines are left, so the count
    // falls steadily and one query per step halves the range; ten years need about twelve. Data
    // from before these ten years is not looked at.
    QDate lo = e.lastDay.addYears(-10), hi = e.lastDay;
    while (lo < hi) {
        const QDate mid = lo.addDays(lo.daysTo(hi) / 2);
        q.setSql(QStringLiteral("select count(*) as n from %1 where drq>= :a and drq<= :b").arg(table));
        q.setParam("a", mid);
        q.setParam("b", e.lastDay);
        q.open();
        const int n = int(q.fieldByName("n").asInteger());
        q.close();
        // With 65,000 lines wanted and 70,000 from the middle day on, the first day must lie
        // later, so mid itself is dropped. At 60,000 the middle day fits and stays as the upper
        // end. mid is below hi in each step, so the range shrinks and the loop ends. The last day
        // itself is returned untested when no earlier one fits.
        if (n > rows)
            lo = mid.addDays(1);
        else
            hi = mid;
    }
    return day(lo);
}

// ---------------------------------------------------------------- the operations

// Statements of customers: the busiest customer's for a year and for ten years, and every
// customer's for a year, beside the SQL that sums the same documents, lines and movements.
// Each is timed twice: the click of 查询统计 in the customer statement window (the run, its
// progress bar and the grids shown) and the builder alone as the window calls it.
void statements(Bench &b, Engine &e)
{
    e.activate();
    const QString busiest = Query::scalar(dbhouse->qcx, QStringLiteral("select khbh, count(*) as n from s_yhpckhzb group by khbh "
                                                                       "order by n desc, khbh")).toString();
    const Statement::RunContext context{QDate::currentDate(), QStringLiteral("bench"), {}};
    // The bare side writes as many working rows as the program's run wrote.
    int written = 0;
    e.writeRows = &written;
    struct Unset {
        Engine &e;
        ~Unset() { e.writeRows = nullptr; }
    } unset{e};
    auto rowsWritten = [&] {
        written = int(Query::scalar(dbhouse->qcxbd, QStringLiteral("select count(*) from x_cwmxb")).toInt());
        return written;
    };
    auto w = openWindow<TFormcwskgl>();
    auto *code = w->findChild<QLineEdit *>("Edit1");
    auto *name = w->findChild<QLineEdit *>("Edit4");
    auto *from = w->findChild<QLineEdit *>("Edit2");
    auto *to = w->findChild<QLineEdit *>("Edit3");
    auto *run = w->findChild<QPushButton *>("BitBtn1");
    auto *batchFrom = w->findChild<QLineEdit *>("Edit8");
    auto *batchTo = w->findChild<QLineEdit *>("Edit9");
    auto *batchRun = w->findChild<QPushButton *>("BitBtn18");
    auto singleSql = [&](const QString &start, const QString &after) {
        const QString k = literal(busiest), s0 = literal(start), s1 = literal(after);
        return QStringLiteral("select sum(ysje) from s_yhpckhzb where khbh=%1 and drq< %2;\n"
                              "select sum(hkje) from dd_hkb where khbh=%1 and bz='应收款' and djrq< %2;\n"
                              "select count(*), sum(ysje) from s_yhpckhzb where khbh=%1 and drq>= %2 and drq< %3;\n"
                              "select count(*) from s_yhpckmxb where djh in (select djh from s_yhpckhzb where khbh=%1 and drq>= %2 and drq< %3);\n"
                              "select count(*), sum(hkje) from dd_hkb where khbh=%1 and bz='应收款' and djrq>= %2 and djrq< %3;\n")
            .arg(k, s0, s1);
    };
    auto single = [&](const QString &operation, const QDate &first) {
        const QString end = day(e.lastDay), after = day(e.lastDay.addDays(1)), start = day(first);
        w->pgc->setCurrentWidget(w->TabSheet1);
        b.measure(operation, e, [&] {
            code->setText(busiest);
            name->setText(QStringLiteral("客户"));
            from->setText(start);
            to->setText(end);
            Outcome o;
            o.ms = clickAndPaint(run, w.get());
            o.rows = dbhouse->qcwhzbd->recordCount();
            rowsWritten();
            return o;
        }, [&] { return singleSql(start, after); });
        b.measure(operation + QStringLiteral(": the builder"), e, [&] {
            QElapsedTimer t;
            t.start();
            Statement::BuildPartyStatement(PartyKind::customers(), {busiest, QStringLiteral("客户"), start, end}, context);
            Outcome o;
            o.ms = t.nsecsElapsed() / 1e6;
            o.rows = rowsWritten();
            return o;
        }, [&] { return singleSql(start, after); });
    };
    single(QStringLiteral("statement of the busiest customer, one year"), e.lastDay.addYears(-1).addDays(1));
    single(QStringLiteral("statement of the busiest customer, ten years"), e.lastDay.addYears(-10).addDays(1));
    const QString start = yearStart(e), end = day(e.lastDay), after = day(e.lastDay.addDays(1));
    auto batchSql = [&] {
        const QString s0 = literal(start), s1 = literal(after);
        return QStringLiteral("select khbh, sum(d), sum(m), count(*) from ("
                              "select khbh, ysje as d, 0 as m from s_yhpckhzb where drq< %2 "
                              "union all select khbh, 0, hkje from dd_hkb where bz='应收款' and djrq< %2 "
                              "union all select khbh, 0, 0 from s_yhpckmxb where drq>= %1 and drq< %2) t group by khbh;\n")
            .arg(s0, s1);
    };
    w->pgc->setCurrentWidget(w->TabSheet3);
    b.measure(QStringLiteral("statements of every customer, one year"), e, [&] {
        batchFrom->setText(start);
        batchTo->setText(end);
        Outcome o;
        o.ms = clickAndPaint(batchRun, w.get());
        o.rows = rowsWritten();
        return o;
    }, batchSql);
    b.measure(QStringLiteral("statements of every customer, one year: the builder"), e, [&] {
        QElapsedTimer t;
        t.start();
        Statement::BuildBatchStatements(PartyKind::customers(), start, end, context);
        Outcome o;
        o.ms = t.nsecsElapsed() / 1e6;
        o.rows = rowsWritten();
        return o;
    }, batchSql);
    w->close();
}

// A list of documents (Edit1 the customer, Edit2 and Edit3 the period, 查询 spSkinButton5):
// the click shows the headers and the lines of the first; the client runs the header
// query, the lines of the same first header and the list's total (when it has one).
template <typename W>
void documentList(Bench &b, Engine &e, const QString &name, const QString &from, const QString &to,
                  const QString &headerTable, const QString &lineTable, const QString &totalColumn,
                  const QString &customer = QStringLiteral(" (khbh like '%%' or khmc like '%%' ) "),
                  const std::function<void(W &)> &before = {})
{
    e.activate();
    auto w = openWindow<W>();
    b.measure(name, e, [&] {
        if (before)
            before(*w);   // untimed
        w->searchBox->setText(QString());
        w->Edit2->setText(from);
        w->Edit3->setText(to);
        Outcome o;
        o.ms = clickAndPaint(w->spSkinButton5, w.get());
        o.allMs = o.ms + readRest();
        o.rows = dbhouse->qrkhzcx->recordCount();
        o.bareLines = (totalColumn.isEmpty() ? 0 : 1) + o.rows + dbhouse->qrkmxcx->recordCount();
        return o;
    }, [&] {
        const QString where = customer + period(from, to);
        const QString first = dbhouse->qrkhzcx->isEmpty() ? QString() : dbhouse->qrkhzcx->value(0, dbhouse->qrkhzcx->fieldIndex("djh")).toString();
        QString sql;
        if (!totalColumn.isEmpty())
            sql = QStringLiteral("select sum(%1) as expr1001 from %2 where %3;\n").arg(totalColumn, headerTable, where);
        return sql + QStringLiteral("select * from %1 where %2 order by djh ;\n"
                                    "select * from %3 where djh= %4 order by iid ;\n")
                         .arg(headerTable, where, lineTable, literal(first));
    });
}

void orderList(Bench &b, Engine &e, const QString &name, const QString &from, const QString &to)
{
    documentList<TFormrkglyhp>(b, e, name, from, to, QStringLiteral("s_yhprkhzb"), QStringLiteral("s_yhprkmxb"),
                               QStringLiteral("je"));
}

// before: what the window does, untimed, before each click.
void salesList(Bench &b, Engine &e, const QString &name, const QString &from, const QString &to,
               const std::function<void(TFormckglyhp &)> &before = {})
{
    // An empty customer text: the sales list's condition without a pattern (saleslist.cpp).
    documentList<TFormckglyhp>(b, e, name, from, to, QStringLiteral("s_yhpckhzb"), QStringLiteral("s_yhpckmxb"), QString(),
                               QStringLiteral(" (khbh is not null or khmc is not null ) "), before);
}

// The sales list of one month queried right after the list held every sale of all years
// (read to the end): the click frees the large result before it shows the month.
void salesListAfterLarge(Bench &b, Engine &e, const QString &from, const QString &to)
{
    salesList(b, e, QStringLiteral("sales list, one month, after all years were read"), from, to, [](TFormckglyhp &w) {
        w.searchBox->setText(QString());
        w.Edit2->setText(QString());
        w.Edit3->setText(QString());
        w.spSkinButton5->click();
        readRest();
    });
}

void titleSort(Bench &b, Engine &e)
{
    e.activate();
    auto w = openWindow<TFormrkglyhp>();
    w->Edit1->setText(QString());
    w->Edit2->setText(QString());
    w->Edit3->setText(QString());
    // The list is opened once before the measurement so that the grid has its columns and widths;
    // the index and the click position are taken from them.
    w->spSkinButton5->click();
    QCoreApplication::processEvents();
    TDBGrid *g = w->dbgrid3;
    const int col = g->columnIndex("je");
    // Shared by the two lambdas below: the program side writes down the direction that the click
    // produced, and the client side builds its order by from it.
    bool ascending = true;
    b.measure(QStringLiteral("title-click sort, all orders"), e, [&] {
        // A fresh query, so that the click finds the list as a user does after a query.
        w->spSkinButton5->click();
        QHeaderView *h = g->horizontalHeader();
        // The middle of the title: a column that starts at 300 and is 80 wide is clicked at 340.
        // The middle keeps clear of the edges, where a header takes the mouse press as a change of
        // width.
        const QPoint at(h->sectionViewportPosition(col) + h->sectionSize(col) / 2, h->height() / 2);
        QElapsedTimer t;
        t.start();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
        showChanges();
        Outcome o;
        o.ms = t.nsecsElapsed() / 1e6;
        // The direction is read from the grid and not assumed, because a repeated click on the
        // same title may turn the order round. If both sides sorted differently, the times would
        // not belong to the same work.
        ascending = g->sortKeys().value(0).second == Qt::AscendingOrder;
        o.rows = dbhouse->qrkhzcx->recordCount();
        o.bareLines = o.rows;
        return o;
    }, [&] {
        return QStringLiteral("select * from s_yhprkhzb where  (khbh like '%%' or khmc like '%%' ) order by je %1;\n")
            .arg(ascending ? "asc" : "desc");
    });
}

// A detail query (Edit2 and Edit3 the period, 查询 BitBtn1, the quantity summed in the
// footer): the click shows the lines; the footer's share of the same clicks is the
// aggregate the program ran for it, beside the client's sums over the same lines.
template <typename W>
void lineQuery(Bench &b, Engine &e, const QString &name, const QString &from, const QString &to, const QString &table,
               const QString &condition, const QString &sums)
{
    e.activate();
    auto w = openWindow<W>();
    TDBGrid *g = w->grid();
    double footerMs = 0;
    QList<double> footers;
    b.measure(name, e, [&] {
        w->Edit2->setText(from);
        w->Edit3->setText(to);
        Outcome o;
        o.ms = clickAndPaint(w->BitBtn1, w.get());
        o.allMs = o.ms + readRest();
        footers << dbhouse->qsty->totalsMilliseconds();
        o.rows = dbhouse->qsty->recordCount();
        o.bareLines = o.rows;
        if (g->footerValue(g->columnIndex("sl")).isEmpty())
            throw std::runtime_error("the footer shows no sum");
        return o;
    }, [&] {
        return QStringLiteral("select * from %1 where %2 %3 order by djh ;\n").arg(table, condition, period(from, to));
    });
    footerMs = median(footers);
    int run = 0;
    b.measure(name + QStringLiteral(": footer totals"), e, [&] {
        Outcome o;
        o.ms = run < footers.size() ? footers[run] : footerMs;
        ++run;
        o.rows = 1;
        o.bareLines = 1;
        return o;
    }, [&] {
        return QStringLiteral("select %1 from %2 where %3 %4 ;\n").arg(sums, table, condition, period(from, to));
    });
}

void detailQuery(Bench &b, Engine &e, const QString &name, const QString &from, const QString &to)
{
    // The condition 1=1 gives the period something to hang its "and" on. Both sums are asked for
    // in one statement, so they print one line, which is what the footer measurement expects.
    lineQuery<TFormyhprkmx>(b, e, name, from, to, QStringLiteral("s_yhprkmxb"), QStringLiteral("1=1"),
                            QStringLiteral("sum(sl) as expr1001, sum(je) as expr1002"));
}

void salesDetailQuery(Bench &b, Engine &e, const QString &name, const QString &from, const QString &to)
{
    lineQuery<TFormyhpckmx>(b, e, name, from, to, QStringLiteral("s_yhpckmxb"),
                            QStringLiteral(" (yhpmc is not null or yhpgg is not null ) "), QStringLiteral("sum(sl) as expr1001"));
}

// A query window over a period (Edit2, Edit3, 查询 BitBtn1): the click shows the rows;
// the same statements through the client, `extraLines` lines beside the rows (a total).
template <typename W>
void periodQuery(Bench &b, Engine &e, const QString &name, const QString &from, const QString &to,
                 const std::function<QString(const QString &period)> &bareSql, int extraLines = 0)
{
    e.activate();
    auto w = openWindow<W>();
    auto *fromBox = w->template findChild<QLineEdit *>("Edit2");
    auto *toBox = w->template findChild<QLineEdit *>("Edit3");
    auto *query = w->template findChild<QPushButton *>("BitBtn1");
    b.measure(name, e, [&] {
        fromBox->setText(from);
        toBox->setText(to);
        Outcome o;
        o.ms = clickAndPaint(query, w.get());
        o.allMs = o.ms + readRest();
        o.rows = w->dataSet()->recordCount();
        o.bareLines = o.rows + extraLines;
        return o;
    }, [&] { return bareSql(period(from, to)); });
}

void incomeExpenseJournal(Bench &b, Engine &e, const QString &name, const QString &from, const QString &to)
{
    periodQuery<TFormrczcgl>(b, e, name, from, to, [](const QString &p) {
        return QStringLiteral("select * from s_rczcb where  1=1 %1 order by djh ;\n"
                              "select sum(je) as expr1001 from s_rczcb where  1=1 %1 ;\n").arg(p);
    }, 1);
}

// A money journal over a period: the list of its kind and the total in the status bar.
template <typename W>
void moneyJournal(Bench &b, Engine &e, const QString &name, const QString &kindLines, const QString &from, const QString &to)
{
    // The period handed in is ignored and built anew, because it names the column drq while the
    // money table keeps its date in djrq. The lambda copies its values, so it does not depend on
    // the caller's strings.
    periodQuery<W>(b, e, name, from, to, [=](const QString &) {
        const QString where = QStringLiteral("khmc like '%%' %1 %2").arg(period(from, to, QStringLiteral("djrq")), kindLines);
        return QStringLiteral("select * from dd_hkb where %1 order by zddh;\n"
                              "select sum(hkje) as expr1001 from dd_hkb where %1 ;\n").arg(where);
    }, 1);
}

// A receipt typed into its dialog and saved (the number checked, the row, the summary
// text learnt), then the same receipts deleted from the journal.
void saveReceipt(Bench &b, Engine &e)
{
    e.activate();
    auto list = openWindow<TFormcwszgl>();
    auto w = std::make_unique<TFormxzsr>(list.get());
    w->show();
    w->iniClick();
    QStringList saved;
    int run = 0;
    const QString stem = QStringLiteral("CW") + QDate::currentDate().toString(QStringLiteral("yyMMdd")) + dbhouse->CurrentOperatorId;
    auto bare = [&] {
        const QString zddh = QStringLiteral("CWBENCH%1").arg(++run, 5, 10, QLatin1Char('0'));
        QString s = e.pg() ? QStringLiteral("begin;\n") : QStringLiteral("begin immediate;\n");
        s += QStringLiteral("select count(*) as expr1000 from dd_hkb where zddh= %1;\n").arg(literal(zddh));
        s += QStringLiteral("insert into dd_hkb(zddh,sgdh,qkdh,zy,hkje,djrq,czy,lxdh,khmc,bz,bzsm,khbh,skfs) "
                            "values(%1,'','','收砖款',1200,'%2','admin','','基准客户','应收款','','K0001','');\n")
                 .arg(literal(zddh), day(QDate::currentDate()));
        s += QStringLiteral("commit;\n");
        s += QStringLiteral("select count(*) as expr1001 from x_zyb where zymc= '收砖款';\n");
        // The journal behind the dialog reopened (its opening period, the current month),
        // then the reset: the next number and the settlement methods.
        const QDate first(QDate::currentDate().year(), QDate::currentDate().month(), 1);
        s += QStringLiteral("select * from dd_hkb where khmc like '%%' %1 and bz='应收款' order by zddh;\n")
                 .arg(period(day(first), day(first.addMonths(1).addDays(-1)), QStringLiteral("djrq")));
        s += nextNumberSql(QStringLiteral("dd_hkb"), QStringLiteral("zddh"), stem, 5);
        s += QStringLiteral("select * from s_fzb where bz= '结账方式' order by nr;\n");
        return s;
    };
    // The click: the save, the journal behind the dialog reopened, the reset with the next number.
    b.measure(QStringLiteral("save a receipt: the click"), e, [&] {
        w->Edit1->setText(QString::fromUtf8("收砖款"));
        w->Edit2->setText(QStringLiteral("1200"));
        w->Edit4->setText(QString::fromUtf8("基准客户"));
        w->Edit7->setText(QStringLiteral("K0001"));
        saved << w->edjh->text();
        Outcome o;
        o.ms = clickAndPaint(w->findChild<QPushButton *>(QStringLiteral("BitBtn1")), w.get());
        o.rows = 1;
        return o;
    }, bare);
    w.reset();
    // The journal's delete of each saved receipt (question answered Yes), then the journal again.
    e.activate();
    list->setPeriod(QDate::currentDate(), QDate::currentDate());
    list->BitBtn1->click();
    int deleted = 0;
    b.measure(QStringLiteral("delete a receipt from the journal"), e, [&] {
        if (deleted >= saved.size())
            throw std::runtime_error("no saved receipt left to delete");
        list->dataSet()->locate(QStringLiteral("zddh"), saved[deleted++]);
        Outcome o;
        o.ms = clickAndPaint(list->BitBtn4, list.get());
        o.rows = 1;
        return o;
    }, [&] {
        const QString zddh = QStringLiteral("CWBENCH%1").arg(run--, 5, 10, QLatin1Char('0'));
        const QString today = day(QDate::currentDate());
        QString s = QStringLiteral("delete from dd_hkb where zddh= %1;\n").arg(literal(zddh));
        const QString where = QStringLiteral("khmc like '%%' %1 and bz='应收款'").arg(period(today, today, QStringLiteral("djrq")));
        s += QStringLiteral("select * from dd_hkb where %1 order by zddh;\n"
                            "select sum(hkje) as expr1001 from dd_hkb where %1 ;\n").arg(where);
        return s;
    });
    // The database as it was: what the client and the program inserted goes again.
    e.activate();
    TDataSet q(QStringLiteral("cleanup"), &dbhouse->adoacccon);
    q.setSql(QStringLiteral("delete from dd_hkb where zddh like 'CWBENCH%'"));
    q.execSql();
    for (const QString &zddh : saved) {
        q.setSql(QStringLiteral("delete from dd_hkb where zddh= :z"));
        q.setParam(QStringLiteral("z"), zddh);
        q.execSql();
    }
}

void freightDetail(Bench &b, Engine &e, const QString &name, const QString &from, const QString &to)
{
    periodQuery<TFormsjyfcx>(b, e, name, from, to, [](const QString &p) {
        return QStringLiteral("select * from s_sjgzb where (cphm like '%%' or sjxm like '%%' ) %1 order by drq,iid ;\n").arg(p);
    });
}

void freightStatistics(Bench &b, Engine &e, const QString &name, const QString &from, const QString &to)
{
    // One row of the grid stands for one group of vehicle, driver and kind, so the lines compared
    // are groups and not single journeys.
    periodQuery<TFormsjyftj>(b, e, name, from, to, [](const QString &p) {
        return QStringLiteral("select cphm,sjxm,lx,sum(ysje) as ysje from s_sjgzb where (cphm like '%%' or sjxm like '%%' ) "
                              "%1 group by cphm,sjxm,lx order by cphm ;\n").arg(p);
    });
}

void productSearch(Bench &b, Engine &e, const QString &text)
{
    e.activate();
    auto w = openWindow<TFormyhpgl>();
    auto *edit = w->template findChild<QLineEdit *>("Edit1");
    auto *query = w->template findChild<QPushButton *>("spSkinButton4");
    b.measure(QStringLiteral("product register search"), e, [&] {
        edit->setText(text);
        Outcome o;
        o.ms = clickAndPaint(query, w.get());
        o.rows = w->dataSet()->recordCount();
        o.bareLines = o.rows;
        return o;
    }, [&] {
        // One argument fills both places of %1, so the text is searched for in name and size
        // alike. The percent signs are added before the quoting, which makes the search term part
        // of one literal: '%砖%'.
        return QStringLiteral("select * from s_yhpmcb where yhmc like %1 or yhgg like %1 order by yhbh,yhmc;\n")
            .arg(literal('%' + text + '%'));
    });
}

void customerSearch(Bench &b, Engine &e, const QString &text)
{
    e.activate();
    auto w = openWindow<TFormkhzlcx>();
    b.measure(QStringLiteral("customer register search"), e, [&] {
        w->Edit1->setText(text);
        w->Edit2->setText(QString());
        Outcome o;
        o.ms = clickAndPaint(w->template findChild<QPushButton *>("spSkinButton4"), w.get());
        o.rows = w->dataSet()->recordCount();
        o.bareLines = o.rows;
        return o;
    }, [&] {
        return QStringLiteral("select * from s_khmcb where khmc like %1 order by khbh;\n").arg(literal('%' + text + '%'));
    });
}

// One export from a fresh query: the query clicked, then the export that writes the file
// (it reads every row the query has not read yet), beside the client reading the same rows
// and writing them as CSV.
void exportMeasure(Bench &b, Engine &e, const QString &name, QAbstractButton *query, QAbstractButton *button,
                   QWidget *window, const QString &path, int format, int rows, const QString &sql)
{
    b.measure(name, e,
              [&] {
                  QFile::remove(path);
                  b.m_save = {path, format};
                  Outcome o;
                  o.ms = clickAndPaint(query, window) + clickAndPaint(button, window);
                  if (!QFile::exists(path))
                      throw std::runtime_error("no file was written");
                  o.rows = rows;
                  o.bareLines = rows;
                  return o;
              },
              [&] { return sql; }, Bare::Export);
}

void exports(Bench &b, Engine &e, int target, const QString &detailFrom, const QString &listFrom)
{
    e.activate();
    const QString about = QLocale(QLocale::English).toString(target);
    static const char *const names[] = {"xls", "txt", "csv", "htm", "rtf"};
    {
        auto w = openWindow<TFormyhprkmx>();
        w->Edit2->setText(detailFrom);
        w->Edit3->setText(day(e.lastDay));
        w->BitBtn1->click();
        const int rows = dbhouse->qsty->recordCount();
        const QString sql = QStringLiteral("select djh,drq,yhpbh,yhpmc,yhpgg,dw,sl,dj,je,bzsm from s_yhprkmxb where 1=1 %1 order by djh ;\n")
                                .arg(period(detailFrom, day(e.lastDay)));
        for (int f = 1; f <= 5; ++f)
            exportMeasure(b, e, QStringLiteral("export %1 rows: %2").arg(about, QLatin1String(names[f - 1])), w->BitBtn1,
                          w->BitBtn4, w.get(), b.scratch.filePath(QStringLiteral("export.") + names[f - 1]), f, rows, sql);
    }
    {
        auto w = openWindow<TFormrkglyhp>();
        w->Edit1->setText(QString());
        w->Edit2->setText(listFrom);
        w->Edit3->setText(day(e.lastDay));
        w->spSkinButton5->click();
        const int rows = dbhouse->qrkhzcx->recordCount();
        exportMeasure(b, e, QStringLiteral("export %1 rows: .xls list export").arg(about), w->spSkinButton5,
                      w->spSkinButton3, w.get(), b.scratch.filePath(QStringLiteral("list.xls")), 1, rows,
                      QStringLiteral("select djh,khbh,khmc,je,drq,bzsm from s_yhprkhzb where  (khbh like '%%' or khmc like '%%' ) %1 order by djh ;\n")
                          .arg(period(listFrom, day(e.lastDay))));
    }
}

struct Product {
    QString code, name, gg, unit;
};

// A document's save measured twice beside the same statements in the client: the click of
// its save button (the save, the window's next new document with its 50 blank lines and the
// repaint), and the store's save alone over the same window's lines.
void measureSave(Bench &b, Engine &e, const QString &document, int rows, const std::function<void()> &fill,
                 TDocumentWindow *w, const std::function<bool()> &storeSave, const std::function<QString()> &bare)
{
    b.measure(document + QStringLiteral(": the click"), e, [&] {
        // Filling comes before the clock in both measurements. Both also use the same statement
        // builder, so its document numbers run on from the first to the second and do not repeat.
        fill();
        Outcome o;
        o.ms = clickAndPaint(w->BitBtn6, w);
        o.rows = rows;
        return o;
    }, bare);
    b.measure(document + QStringLiteral(": the save"), e, [&] {
        fill();
        QElapsedTimer t;
        t.start();
        const bool stored = storeSave();
        Outcome o;
        o.ms = t.nsecsElapsed() / 1e6;
        if (!stored)
            throw std::runtime_error("the document was not stored");
        o.rows = rows;
        // The click version gets its next blank document from the window itself. Here the store is
        // called past the window, so a new document has to be asked for by hand, or the next run
        // would save under the number already used. It happens after the time is taken.
        w->ini->click();
        return o;
    }, bare);
}

// The first products of the register, by code.
QList<Product> firstProducts(int count)
{
    QList<Product> products;
    TDataSet q(QStringLiteral("probe"), &dbhouse->adoacccon);
    q.setSql(QStringLiteral("select * from s_yhpmcb order by yhbh"));
    q.open();
    // Stops at the end of the register, so the list may be shorter than asked for or empty.
    // Callers have to use the size of the result, or wrap their index round it.
    for (int i = 0; i < count && i < q.recordCount(); ++i)
        products << Product{q.value(i, q.fieldIndex("yhbh")).toString(), q.value(i, q.fieldIndex("yhmc")).toString(),
                            q.value(i, q.fieldIndex("yhgg")).toString(), q.value(i, q.fieldIndex("dw")).toString()};
    return products;
}

void saveOrder(Bench &b, Engine &e)
{
    e.activate();
    GlobalSettings->setValue("str_savedy", QString::fromUtf8("否"));
    const QList<Product> products = firstProducts(20);
    auto w = std::make_unique<TFormxzrkyhp>();
    w->resize(1200, 800);
    w->show();
    w->ini->click();
    QStringList saved;
    int run = 0;
    const QString customer = QStringLiteral("K0001"), customerName = QString::fromUtf8("基准客户");
    // The order typed into the window: customer and 20 lines, as the grid posts them.
    auto fill = [&] {
        w->Edit21->setText(customer);
        w->Edit3->setText(customerName);
        TDataSet *q = dbhouse->qrkbdyhp;
        for (int i = 0; i < products.size(); ++i) {
            q->setCurrentRow(i);
            q->edit();
            q->setFieldValue("yhpbh", products[i].code);
            q->setFieldValue("yhpmc", products[i].name);
            q->setFieldValue("yhpgg", products[i].gg);
            q->setFieldValue("dw", products[i].unit);
            q->setFieldValue("sl", 100 + i);
            q->setFieldValue("dj", 1.25);
            q->post();
        }
        saved << w->Edit2->text();
    };
    // The business statements of the same save, with the values written out.
    auto bare = [&] {
        // Number and counter go together: each call stands for one stored document of the client,
        // and run is used below to work out how much stock those documents added.
        const QString djh = QStringLiteral("RKBENCH%1").arg(++run, 4, 10, QLatin1Char('0'));
        const QString today = day(QDate::currentDate());
        QString s = beginPosting(e, QStringLiteral("s_yhprkhzb, s_yhpkcb"));
        s += QStringLiteral("select count(*) as expr1001 from s_yhprkhzb where djh= %1;\n").arg(literal(djh));
        for (int i = 0; i < products.size(); ++i) {
            const Product &p = products[i];
            s += QStringLiteral("insert into s_yhprkmxb(djh,drq,yhpmc,yhpgg,yhpbh,dw,dj,sl,je,bzsm,khbh,khmc) values(%1,'%2',%3,%4,%5,%6,1.25,%7,%8,'',%9,%10);\n")
                     .arg(literal(djh), today, literal(p.name), literal(p.gg), literal(p.code), literal(p.unit))
                     .arg(100 + i)
                     .arg((100 + i) * 1.25)
                     .arg(literal(customer), literal(customerName));
            s += QStringLiteral("select count(*) as expr1001 from s_yhpkcb where yhpbh= %1;\n").arg(literal(p.code));
            s += QStringLiteral("update s_yhpkcb set rksl=rksl+ %1 where  yhpbh= %2;\n").arg(100 + i).arg(literal(p.code));
        }
        s += QStringLiteral("insert into s_yhprkhzb(djh,drq,cgfs,je,bzsm,czy,khbh,khmc) values(%1,'%2','',0,'','admin',%3,%4);\n")
                 .arg(literal(djh), today, literal(customer), literal(customerName));
        s += QStringLiteral("commit;\n");
        return s;
    };
    measureSave(b, e, QStringLiteral("save a 20-line production order"), int(products.size()), fill, w.get(), [&] {
        return ProductionOrder::save(w->header(), true, dbhouse->CurrentOperatorName).kind
               == ProductionOrder::SaveOutcome::Stored;
    }, bare);
    // The database as it was: the saved orders deleted (their quantities taken back), the
    // client's rows too.
    e.activate();
    // deleteOrder takes the quantities back for the program's own orders. The client's orders went
    // past the program, so their stock is corrected by hand afterwards.
    for (const QString &djh : saved)
        ProductionOrder::deleteOrder(djh);
    TDataSet q(QStringLiteral("cleanup"), &dbhouse->adoacccon);
    for (int i = 0; i < products.size(); ++i) {
        q.setSql(QStringLiteral("update s_yhpkcb set rksl=rksl- :t0 where yhpbh= :yhpbh"));
        q.setParam("t0", double((100 + i) * run));
        q.setParam("yhpbh", products[i].code);
        q.execSql();
    }
    q.setSql(QStringLiteral("delete from s_yhprkmxb where djh like 'RKBENCH%'"));
    q.execSql();
    q.setSql(QStringLiteral("delete from s_yhprkhzb where djh like 'RKBENCH%'"));
    q.execSql();
}

// A brick receipt of 20 lines (product, quantity, employee, position and piece rate as the
// grid posts them) for a team: the click that saves it and the save alone, beside the
// same statements in the client; the receipts deleted afterwards.
void saveBrickReceipt(Bench &b, Engine &e)
{
    e.activate();
    GlobalSettings->setValue("str_savedy", QString::fromUtf8("否"));
    QList<Product> bricks;
    {
        TDataSet q(QStringLiteral("probe"), &dbhouse->adoacccon);
        q.setSql(QStringLiteral("select * from s_ypkcb order by spbh"));
        // The products are copied into a list so that the dataset can be closed at the end of the
        // block, before the window starts to work on the same tables.
        q.open();
        for (int i = 0; i < q.recordCount(); ++i)
            bricks << Product{q.value(i, q.fieldIndex("spbh")).toString(), q.value(i, q.fieldIndex("spmc")).toString(),
                              q.value(i, q.fieldIndex("xhgg")).toString(), q.value(i, q.fieldIndex("dw")).toString()};
    }
    // Thrown and not just noted, because the index below is taken modulo the size of the list, and
    // a modulus of zero is undefined. main catches it for this engine and goes on with the next.
    if (bricks.isEmpty())
        throw std::runtime_error("the data holds no brick products");
    const int lines = 20;
    const QString team = QString::fromUtf8("一班"), worker = QString::fromUtf8("基准员工"), post = QString::fromUtf8("成型");
    auto w = std::make_unique<TFormxzrk>();
    w->resize(1200, 800);
    w->show();
    w->ini->click();
    QStringList saved;
    int run = 0;
    auto fill = [&] {
        w->ComboBox4->setCurrentText(team);
        TDataSet *q = dbhouse->qrkbd;
        for (int i = 0; i < lines; ++i) {
            const Product &p = bricks[i % bricks.size()];
            q->setCurrentRow(i);
            q->edit();
            q->setFieldValue("spbh", p.code);
            q->setFieldValue("spmc", p.name);
            q->setFieldValue("xhgg", p.gg);
            q->setFieldValue("dw", p.unit);
            q->setFieldValue("sl", 300 + i);
            q->setFieldValue("ygbh", QStringLiteral("Y0001"));
            q->setFieldValue("ygxm", worker);
            q->setFieldValue("gzgw", post);
            q->setFieldValue("gj", 0.05);
            q->post();
        }
        saved << w->Edit2->text();
    };
    auto bare = [&] {
        const QString djh = QStringLiteral("RKBENCH%1").arg(++run, 4, 10, QLatin1Char('0'));
        const QDate today = QDate::currentDate();
        QString s = beginPosting(e, QStringLiteral("s_yprkhzb, s_ypkcb"));
        s += QStringLiteral("select count(*) as expr1001 from s_yprkhzb where djh= %1;\n").arg(literal(djh));
        double total = 0;
        for (int i = 0; i < lines; ++i) {
            const Product &p = bricks[i % bricks.size()];
            // The header carries the sum of the line quantities: 300 to 319 give 6190. It is
            // gathered in the loop because the header is written after the lines.
            total += 300 + i;
            s += QStringLiteral("insert into s_yprkmxb(djh,drq,spbh,spmc,xhgg,dw,ygbh,ygxm,gzgw,bzsm,sl,gj,gzje,czy,nf,yf,bzmc) "
                                "values(%1,'%2',%3,%4,%5,%6,'Y0001',%7,%8,'',%9,0.05,%10,'admin',%11,%12,%13);\n")
                     .arg(literal(djh), day(today), literal(p.code), literal(p.name), literal(p.gg), literal(p.unit),
                          literal(worker), literal(post))
                     .arg(300 + i)
                     .arg((300 + i) * 0.05)
                     .arg(today.year())
                     .arg(today.month())
                     .arg(literal(team));
            s += QStringLiteral("select count(*) as expr1001 from s_ypkcb where spbh= %1;\n").arg(literal(p.code));
            s += QStringLiteral("update s_ypkcb set rksl=rksl+ %1 where  spbh= %2;\n").arg(300 + i).arg(literal(p.code));
        }
        s += QStringLiteral("insert into s_yprkhzb(djh,drq,bzmc,sl,bzsm) values(%1,'%2',%3,%4,'');\n")
                 .arg(literal(djh), day(today), literal(team))
                 .arg(total);
        s += QStringLiteral("commit;\n");
        return s;
    };
    measureSave(b, e, QStringLiteral("save a 20-line brick receipt"), lines, fill, w.get(), [&] {
        return BrickReceipt::save(w->header(), true, dbhouse->CurrentOperatorName).kind == BrickReceipt::SaveOutcome::Stored;
    }, bare);
    // The database as it was: the saved receipts deleted (their quantities taken back), the
    // client's rows too.
    e.activate();
    for (const QString &djh : saved)
        BrickReceipt::deleteReceipt(djh);
    TDataSet q(QStringLiteral("cleanup"), &dbhouse->adoacccon);
    // Goes over the 20 lines and not over the products, so a product that stands on several lines
    // has each of its quantities taken back. As for the orders, the amount is multiplied by the
    // number of receipts the client saved.
    for (int i = 0; i < lines; ++i) {
        q.setSql(QStringLiteral("update s_ypkcb set rksl=rksl- :t0 where spbh= :spbh"));
        q.setParam("t0", double((300 + i) * run));
        q.setParam("spbh", bricks[i % bricks.size()].code);
        q.execSql();
    }
    q.setSql(QStringLiteral("delete from s_yprkmxb where djh like 'RKBENCH%'"));
    q.execSql();
    q.setSql(QStringLiteral("delete from s_yprkhzb where djh like 'RKBENCH%'"));
    q.execSql();
}


// ---------------------------------------------------------------- raw-material purchases, issues and stock

// A list of single-row documents over a period: the rows and their footer sums.
template <typename W>
void materialList(Bench &b, Engine &e, const QString &name, const QString &table, const QString &party,
                  const QString &from, const QString &to, const QString &material = QString())
{
    e.activate();
    auto w = openWindow<W>();
    b.measure(name, e, [&] {
        w->Edit1->setText(QString());
        if (w->Edit4)
            w->Edit4->setText(material);
        w->Edit2->setText(from);
        w->Edit3->setText(to);
        Outcome o;
        o.ms = clickAndPaint(w->BitBtn1, w.get());
        o.allMs = o.ms + readRest();
        o.rows = dbhouse->qsty->recordCount();
        o.bareLines = o.rows;
        if (w->grid()->footerValue(w->grid()->columnIndex("sl")).isEmpty())
            throw std::runtime_error("the footer shows no sum");
        return o;
    }, [&] {
        QString where = party + period(from, to);
        if (!material.isEmpty())
            where += QStringLiteral(" and (%1 or %2 ) ")
                         .arg(likeCondition(e, QStringLiteral("yclmc"), '%' + material + '%'),
                              likeCondition(e, QStringLiteral("yclgg"), '%' + material + '%'));
        return QStringLiteral("select * from %1 where %2 order by djh ;\n").arg(table, where);
    });
}

// A stock query: every stock row summed per code, name, size and unit.
template <typename W>
void stockQuery(Bench &b, Engine &e, const QString &name, const QString &table, const QStringList &columns)
{
    e.activate();
    auto w = openWindow<W>();
    b.measure(name, e, [&] {
        w->Edit1->setText(QString());
        Outcome o;
        o.ms = clickAndPaint(w->BitBtn1, w.get());
        o.rows = dbhouse->qsty->recordCount();
        o.bareLines = o.rows;
        return o;
    }, [&] {
        // The order of the list is part of the call: code, name, size, unit. Places 1 and 2 go
        // into the search condition, 0 and 1 into the sorting, and the four together into the
        // selection and the grouping, so a row of the result is one distinct combination.
        const QString c = columns.join(',');
        return QStringLiteral("select %1,sum(rksl) as rksl,sum(cksl) as cksl,sum(rksl-cksl) as kcslz from %2 "
                              "where %3 like '%%' or %4 like '%%' group by %1 order by %5,%3 ;\n")
            .arg(c, table, columns[1], columns[2], columns[0]);
    });
}

// A purchase typed into its dialog and saved (the row, its freight row and the stock), then
// the same purchases deleted from the list.
void savePurchase(Bench &b, Engine &e)
{
    e.activate();
    GlobalSettings->setValue("str_savedy", QString::fromUtf8("否"));
    QString code, name, gg, unit;
    {
        TDataSet q(QStringLiteral("probe"), &dbhouse->adoacccon);
        q.setSql(QStringLiteral("select * from s_yclkcb order by yclbh"));
        q.open();
        code = q.fieldByName("yclbh").asString();
        name = q.fieldByName("yclmc").asString();
        gg = q.fieldByName("yclgg").asString();
        unit = q.fieldByName("dw").asString();
    }
    auto list = openWindow<TFormyclrkgl>();
    auto w = std::make_unique<TFormxzyclrk>(list.get());
    w->show();
    w->reset();
    QStringList saved;
    int run = 0;
    const QString stem = QStringLiteral("YR") + QDate::currentDate().toString(QStringLiteral("yyMMdd")) + dbhouse->CurrentOperatorId;
    // The list behind the dialog as it reopens after a save or a delete: its opening period
    // (30 days back), every supplier.
    auto purchaseList = [&] {
        return QStringLiteral("select * from s_yclrkb where  (gysmc like '%%' or gysbh like '%%' ) %1 order by djh ;\n")
            .arg(period(day(QDate::currentDate().addDays(-30)), day(QDate::currentDate())));
    };
    auto fill = [&] {
        w->Edit5->setText(QStringLiteral("G0001"));
        w->Edit4->setText(QString::fromUtf8("基准供货商"));
        w->Edit8->setText(code);
        w->Edit6->setText(name);
        w->Edit7->setText(gg);
        w->Edit9->setText(unit);
        w->Edit10->setText(QStringLiteral("320.5"));
        w->Edit17->setText(QStringLiteral("12.5"));
        saved << w->Edit2->text();
    };
    auto bare = [&] {
        const QString djh = QStringLiteral("YRBENCH%1").arg(++run, 4, 10, QLatin1Char('0'));
        const QString today = day(QDate::currentDate());
        QString s = beginPosting(e, QStringLiteral("s_sjgzb, s_yclkcb, s_yclrkb"));
        s += QStringLiteral("select count(*) as expr1001 from s_yclkcb where yclbh= %1;\n").arg(literal(code));
        s += QStringLiteral("select count(*) as expr1001 from s_yclrkb where djh= %1;\n").arg(literal(djh));
        s += QStringLiteral("select count(*) as expr1001 from s_yclkcb where yclbh= %1;\n").arg(literal(code));
        s += QStringLiteral("insert into s_yclrkb (djh,drq,cgr,gysbh,gysmc,yclbh,yclmc,yclgg,dw,sl,dj,je,cphm,sjxm,ysdj,ysje,czy,bzsm) "
                            "values (%1,'%2','','G0001','基准供货商',%3,%4,%5,%6,12.5,320.5,4006.25,'','',0,0,'admin','');\n")
                 .arg(literal(djh), today, literal(code), literal(name), literal(gg), literal(unit));
        s += QStringLiteral("update s_yclkcb set rksl=rksl+ 12.5 where  yclbh= %1;\n").arg(literal(code));
        s += QStringLiteral("insert into s_sjgzb (djh,drq,gysbh,gysmc,yclbh,yclmc,yclgg,dw,cphm,sjxm,ysdj,ysje,sl) "
                            "values (%1,'%2','G0001','基准供货商',%3,%4,%5,%6,'','',0,0,12.5);\n")
                 .arg(literal(djh), today, literal(code), literal(name), literal(gg), literal(unit));
        s += QStringLiteral("commit;\n");
        return s + purchaseList() + nextNumberSql(QStringLiteral("s_yclrkb"), QStringLiteral("djh"), stem, 4);
    };
    // The click: the save, the list behind the dialog reopened, the dialog's reset for the next one.
    b.measure(QStringLiteral("save a raw-material purchase: the click"), e, [&] {
        fill();
        Outcome o;
        o.ms = clickAndPaint(w->BitBtn3, w.get());
        o.rows = 1;
        return o;
    }, bare);
    w.reset();
    // The list's delete of each saved purchase (question answered Yes): freight rows, money
    // movements, the stock and the row, then the list again.
    e.activate();
    list->BitBtn1->click();
    int deleted = 0;
    b.measure(QStringLiteral("delete a raw-material purchase from the list"), e, [&] {
        if (deleted >= saved.size())
            throw std::runtime_error("no saved purchase left to delete");
        dbhouse->qsty->locate(QStringLiteral("djh"), saved[deleted++]);
        Outcome o;
        o.ms = clickAndPaint(list->BitBtn6, list.get());
        o.rows = 1;
        return o;
    }, [&] {
        const QString djh = QStringLiteral("YRBENCH%1").arg(run--, 4, 10, QLatin1Char('0'));
        QString s = beginPosting(e, QStringLiteral("s_sjgzb, s_yclkcb, s_yclrkb"));
        s += QStringLiteral("select djh from s_yclrkb where djh= %1;\n").arg(literal(djh));
        s += QStringLiteral("delete from dd_hkb where qkdh= %1;\n").arg(literal(djh));
        s += QStringLiteral("select yclbh,sl from s_yclrkb where djh= %1 order by iid;\n").arg(literal(djh));
        s += QStringLiteral("update s_yclkcb set rksl=rksl+ -12.5 where  yclbh= %1;\n").arg(literal(code));
        s += QStringLiteral("delete from s_yclrkb where djh= %1;\n").arg(literal(djh));
        s += QStringLiteral("delete from s_sjgzb where djh= %1;\n").arg(literal(djh));
        s += QStringLiteral("commit;\n");
        return s + purchaseList();
    });
    // The database as it was: what the client inserted goes again (the program's rows are gone).
    e.activate();
    for (const QString &djh : saved) {
        TDataSet q(QStringLiteral("left"), &dbhouse->adoacccon);
        q.setSql(QStringLiteral("select iid from s_yclrkb where djh= :djh"));
        q.setParam("djh", djh);
        q.open();
        if (!q.isEmpty())
            MaterialPurchase::remove(int(q.fieldByName("iid").asInteger()));
    }
    TDataSet q(QStringLiteral("cleanup"), &dbhouse->adoacccon);
    q.setSql(QStringLiteral("select count(*) as n from s_yclrkb where djh like 'YRBENCH%'"));
    q.open();
    const double left = q.fieldByName("n").asFloat();
    q.setSql(QStringLiteral("update s_yclkcb set rksl=rksl- :t0 where yclbh= :c"));
    q.setParam("t0", 12.5 * left);
    q.setParam("c", code);
    q.execSql();
    for (const char *t : {"s_yclrkb", "s_sjgzb"}) {
        q.setSql(QStringLiteral("delete from %1 where djh like 'YRBENCH%'").arg(QLatin1String(t)));
        q.execSql();
    }
}

// A sale of 50 lines with both drivers' freight, a discount and an amount received: the
// click that saves it (with the window's next document), and the save alone.
void saveSale(Bench &b, Engine &e)
{
    e.activate();
    GlobalSettings->setValue("str_savedy", QString::fromUtf8("否"));
    constexpr int Lines = 50;
    const QList<Product> products = firstProducts(Lines);
    // Checked before the lambda below divides by the size of the list. The failure is noted and
    // the function left, before a window is opened or a row written.
    if (products.isEmpty()) {
        b.failures << QStringLiteral("save a 50-line sales document (%1): the database holds no products").arg(e.label);
        return;
    }
    // Fifty lines over the products there are (one product may stand on several lines).
    auto product = [&](int i) -> const Product & { return products[i % products.size()]; };
    auto w = std::make_unique<TFormxzckyhp>();
    w->resize(1200, 800);
    w->show();
    w->ini->click();
    QStringList saved;
    int run = 0;
    const QString customer = QStringLiteral("K0001"), customerName = QString::fromUtf8("基准客户");
    const QString plate = QString::fromUtf8("苏B12345"), driver = QString::fromUtf8("基准司机"),
                  crane = QString::fromUtf8("基准吊车");
    // The sale typed into the window, as the picks and the grid leave it.
    auto fill = [&] {
        w->Edit21->setText(customer);
        w->Edit3->setText(customerName);
        w->Edit23->setText(plate);
        w->Edit24->setText(driver);
        // These amounts appear again as fixed numbers in the client's statements, so the two
        // places must be changed together; otherwise the client would store a different sale from
        // the one the program stores.
        w->Edit27->setText(QStringLiteral("300"));
        w->Edit28->setText(QStringLiteral("200"));
        w->Edit29->setText(crane);
        w->Edit37->setText(QStringLiteral("150"));
        w->Edit30->setText(QStringLiteral("30"));
        w->Edit33->setText(QStringLiteral("20"));
        w->Edit36->setText(QStringLiteral("4000"));
        TDataSet *q = dbhouse->qckbdyhp;
        for (int i = 0; i < Lines; ++i) {
            q->setCurrentRow(i);
            q->edit();
            q->setFieldValue("yhpbh", product(i).code);
            q->setFieldValue("yhpmc", product(i).name);
            q->setFieldValue("yhpgg", product(i).gg);
            q->setFieldValue("dw", product(i).unit);
            q->setFieldValue("sl", 10 + i);
            q->setFieldValue("dj", 2.5);
            q->post();
        }
        saved << w->Edit2->text();
    };
    // The business statements of the same save, with the values written out.
    auto bare = [&] {
        // Raised once for both numbers, so sale and receipt of one call carry the same counter,
        // such as CKBENCH0007 and CWBENCH00007.
        ++run;
        const QString djh = QStringLiteral("CKBENCH%1").arg(run, 4, 10, QLatin1Char('0'));
        const QString zddh = QStringLiteral("CWBENCH%1").arg(run, 5, 10, QLatin1Char('0'));
        const QString today = day(QDate::currentDate());
        QString s = beginPosting(e, QStringLiteral("dd_hkb, s_sjgzb, s_yhpckhzb, s_yhpckmxb, s_yhpkcb"));
        s += QStringLiteral("select count(*) as expr1001 from s_yhpckhzb where djh= %1;\n").arg(literal(djh));
        s += QStringLiteral("select * from dd_hkb where qkdh= %1 and xh= 1 and bz= '应收款' order by zddh,iid;\n").arg(literal(djh));
        QString names;
        double quantity = 0, amount = 0;
        for (int i = 0; i < Lines; ++i) {
            const Product &p = product(i);
            s += QStringLiteral("select count(*) as expr1001 from s_yhpkcb where yhpbh= %1;\n").arg(literal(p.code));
            s += QStringLiteral("insert into s_yhpckmxb(djh,drq,yhpmc,yhpgg,yhpbh,dw,sl,bzsm,lyr,dj,je,khbh,khmc) values(%1,'%2',%3,%4,%5,%6,%7,'','',2.5,%8,%9,%10);\n")
                     .arg(literal(djh), today, literal(p.name), literal(p.gg), literal(p.code), literal(p.unit))
                     .arg(10 + i)
                     .arg((10 + i) * 2.5)
                     .arg(literal(customer), literal(customerName));
            s += QStringLiteral("update s_yhpkcb set cksl=cksl+ %1 where  yhpbh= %2;\n").arg(10 + i).arg(literal(p.code));
            names += p.name + QLatin1Char(';');
            quantity += 10 + i;
            amount += (10 + i) * 2.5;
        }
        // The 50 lines hold 10 to 59 pieces, 1725 in all, and at 2.5 they come to 4312.5. The 200,
        // 150 and 30 of the other charges make 380 more, so 4692.5; less the discount of 20 that
        // leaves 4672.5, which is the amount plus 360.
        s += QStringLiteral("insert into s_yhpckhzb(djh,drq,lyr,sl,bzsm,khbh,khmc,lxdh,khdz,cphm,sjxm,sjdh,sjlxdz,sjyfje,khyfje,"
                            "dzsjxm,dzje,qtje,zxsje,hjje,yhje,ysje,ssje,jsfs,sjdjh,czy) values(%1,'%2','',%3,'',%4,%5,'','',"
                            "%6,%7,'','',300,200,%8,150,30,%9,%10,20,%11,4000,'','','admin');\n")
                 .arg(literal(djh), today)
                 .arg(quantity)
                 .arg(literal(customer), literal(customerName), literal(plate), literal(driver), literal(crane))
                 .arg(amount)
                 .arg(amount + 380)
                 .arg(amount + 360);
        s += QStringLiteral("insert into s_sjgzb(djh,drq,cphm,sjxm,ysje,bzsm,lx,yclmc) values(%1,'%2',%3,%4,300,'','运输司机',%5);\n")
                 .arg(literal(djh), today, literal(plate), literal(driver), literal(names));
        s += QStringLiteral("select * from w_gysmcb where gysmc= %1 order by iid;\n").arg(literal(crane));
        s += QStringLiteral("insert into s_sjgzb(djh,drq,cphm,sjxm,ysje,bzsm,lx,yclmc) values(%1,'%2','',%3,150,'','吊车司机',%4);\n")
                 .arg(literal(djh), today, literal(crane), literal(names));
        s += QStringLiteral("select max(zddh) as expr1000 from dd_hkb where substr(zddh, 1, 7) = 'CWBENCH' and length(zddh) = 12;\n");
        // The receipt names the sale in qkdh. The cleanup finds it by that column and not by its
        // own number, which works for the program's receipts as well.
        s += QStringLiteral("insert into dd_hkb(zddh,sgdh,qkdh,zy,hkje,djrq,khmc,lxdh,bz,czy,bzsm,khbh,skfs,xh) values(%1,'',%2,'销售收款',4000,'%3',%4,'','应收款','admin','收货款',%5,'',1);\n")
                 .arg(literal(zddh), literal(djh), today, literal(customerName), literal(customer));
        s += QStringLiteral("commit;\n");
        return s;
    };
    measureSave(b, e, QStringLiteral("save a 50-line sales document"), Lines, fill, w.get(), [&] {
        const SalesOut::SaveOutcome out = SalesOut::save(w->header(), true, dbhouse->CurrentOperatorName);
        // A stored sale with fewer lines would be faster and would look like a good result, so the
        // number of lines is checked along with the outcome.
        return out.kind == SalesOut::SaveOutcome::Stored && out.lines == Lines;
    }, bare);
    // The database as it was: the sales taken back off the stock and removed with their
    // freight rows and receipts, the program's and the client's alike.
    e.activate();
    w.reset();
    {
        TDataSet q(QStringLiteral("cleanup"), &dbhouse->adoacccon);
        // The client's sales are added to the list of the program's, so one loop clears both. The
        // rows in the database decide, not the counter, so a repetition that failed leaves no
        // wrong amount behind in the reckoning.
        q.setSql(QStringLiteral("select djh from s_yhpckhzb where djh like 'CKBENCH%'"));
        q.open();
        for (q.first(); !q.eof(); q.next())
            saved << q.field(0).asString();
    }
    // Each sale is undone in a posting of its own, committed before the next begins. The stock is
    // taken back from the stored lines, so no quantities have to be worked out here; the receipts
    // are removed within the same posting.
    for (const QString &djh : saved) {
        StockPosting::Posting post(StockPosting::salesOut());
        post.remove(djh, StockPosting::TakeBack::Exact);
        post.removeRows(QStringLiteral("dd_hkb"), {{"qkdh", djh}});
        post.commit();
    }
}

// Declared ahead of its body because startUp has to bring the engine back after it took the module
// away.
bool connectEngine(Engine &e);

void startUp(Bench &b, Engine &e)
{
    const QString password = qEnvironmentVariable("TARVEX_ADMIN_PASSWORD");
    // One program on a folder at a time: the benchmark's own module lets go of it meanwhile.
    e.db.reset();
    b.measure(QStringLiteral("start to a usable main window"), e, [&] {
        QElapsedTimer t;
        t.start();
        // As the program block: settings, the main window, the database module; showing
        // the window opens the local database; the login (without its one-second timer).
        auto settings = std::make_unique<TGlobal>(QDir(e.programDir).filePath("tarvex.ini"));
        GlobalSettings = settings.get();
        auto formmain = std::make_unique<TFormmain>();
        auto db = std::make_unique<Tdbhouse>();
        dbhouse = db.get();
        const ConnectionParams params = e.business;
        db->businessParams = [params](const QString &) { return params; };
        formmain->resize(1500, 950);
        formmain->show();
        formmain->Timer1->stop();
        auto login = std::make_unique<Tloginfm>(formmain.get());
        login->Edit3->setText(e.pg() ? e.business.host : QStringLiteral("127.0.0.1"));
        login->Edit1->setText(QStringLiteral("admin"));
        login->Edit2->setText(password);
        login->BitBtn1->click();
        login.reset();
        showChanges();
        Outcome o;
        o.ms = t.nsecsElapsed() / 1e6;
        if (!db->LoginOk)
            throw std::runtime_error("the login failed");
        o.rows = 1;
        formmain->close();
        formmain.reset();
        db.reset();
        dbhouse = nullptr;
        return o;
    }, [&] {
        return QStringLiteral("select * from userk where dm='admin' ;\nselect * from yhqxb where loginuser='admin';\n");
    }, Bare::WithStart);
    if (!connectEngine(e))
        throw std::runtime_error("the benchmark's module could not connect again");
}

// ---------------------------------------------------------------- engines

bool prepareEngine(Engine &e, const QString &dir)
{
    e.programDir = dir;
    e.settings = std::make_unique<TGlobal>(QDir(dir).filePath("tarvex.ini"));
    GlobalSettings = e.settings.get();
    // The connection comes from the program folder's own settings, so the benchmark works on the
    // database that the program in this folder would use.
    e.business = e.settings->businessParams(e.settings->value("server_name"));
    e.label = e.pg() ? QStringLiteral("postgresql") : QStringLiteral("sqlite");
    return true;
}

bool connectEngine(Engine &e)
{
    e.db = std::make_unique<Tdbhouse>();
    // The module must be in the globals before it opens its databases, since code it calls may
    // look there. Replacing db has already destroyed the former module.
    e.activate();
    const ConnectionParams params = e.business;
    e.db->businessParams = [params](const QString &) { return params; };
    QString error;
    // The local database is opened first; if that fails the business database is not tried, and
    // the text of the first failure is the one printed.
    if (!e.db->OpenLocalDb(e.settings->localDbFile(), &error) || !e.db->ConnectBusinessDb(QString(), &error)) {
        err << e.label << ": " << error << "\n";
        return false;
    }
    // The operator is set directly, without a login. The saving operations use the name, and the
    // two characters of the id become part of the receipt numbers whose length saveReceipt works
    // out.
    e.db->CurrentOperatorCode = "admin";
    e.db->CurrentOperatorId = "01";
    e.db->CurrentOperatorName = "admin";
    TDataSet q(QStringLiteral("probe"), &e.db->adoacccon);
    q.setSql(QStringLiteral("select max(drq) as d from s_yhprkhzb"));
    q.open();
    // A value with a time is cut to its first ten characters, the date. max over an empty table
    // gives null, which ends as an invalid date, and the run stops here because the periods could
    // not be worked out without a last day.
    e.lastDay = QDate::fromString(q.fieldByName("d").asString().left(10), QStringLiteral("yyyy-MM-dd"));
    if (!e.lastDay.isValid()) {
        err << e.label << ": the database holds no production orders; fill it with tarvex-benchgen first\n";
        return false;
    }
    return true;
}

// A small database of its own for the smoke run: schema, seed, the admin's password, data.
bool smokeEngine(Engine &e, const QString &engine, QTemporaryDir &dir)
{
    const bool pg = engine == QLatin1String("postgresql");
    e.programDir = dir.filePath(engine);
    QDir().mkpath(e.programDir + "/dat");
    e.settings = std::make_unique<TGlobal>(QDir(e.programDir).filePath("tarvex.ini"));
    GlobalSettings = e.settings.get();
    const QString local = e.settings->localDbFile();
    QFile(local).open(QIODevice::WriteOnly);
    if (pg) {
        e.business.engine = DbEngine::PostgreSQL;
        e.business.host = qEnvironmentVariable("TARVEX_PG_HOST");
        e.business.port = qEnvironmentVariableIntValue("TARVEX_PG_PORT");
        if (e.business.port == 0)
            e.business.port = 5432;
        e.business.database = qEnvironmentVariable("TARVEX_PG_DATABASE", QStringLiteral("tarvex_test"));
        e.business.user = qEnvironmentVariable("TARVEX_PG_USER", QStringLiteral("tarvex"));
        e.pgSchema = QStringLiteral("bench_%1").arg(QCoreApplication::applicationPid());
        TConnection admin(QStringLiteral("smoke_admin"));
        admin.setParams(e.business);
        QString error;
        if (!admin.open(&error)) {
            err << "PostgreSQL: " << error << "\n";
            return false;
        }
        QSqlQuery(admin.database()).exec("drop schema if exists " + e.pgSchema + " cascade");
        QSqlQuery(admin.database()).exec("create schema " + e.pgSchema);
        e.business.sessionInit = "set search_path to " + e.pgSchema;
    } else {
        e.business.engine = DbEngine::SQLite;
        e.business.sqliteFile = QDir(e.programDir).filePath("dat/khjfdb.db");
        QFile(e.business.sqliteFile).open(QIODevice::WriteOnly);
    }
    e.label = engine;
    TConnection conn(QStringLiteral("smoke_setup"));
    conn.setParams(e.business);
    QString error;
    if (!conn.open(&error)) {
        err << error << "\n";
        return false;
    }
    const QString sqlDir = QStringLiteral(TARVEX_SOURCE_DIR "/db");
    CreateSchema(conn, SchemaDb::Business, sqlDir);
    {
        TDataSet q(QStringLiteral("pw"), &conn);
        q.setSql(QStringLiteral("update userk set pd= :pd where dm='admin'"));
        q.setParam("pd", PasswordHash::hash(qEnvironmentVariable("TARVEX_ADMIN_PASSWORD")));
        q.execSql();
    }
    BenchData::Options o;
    o.scale = 0.002;
    BenchData::Generate(conn, o);
    conn.close();
    TConnection l(QStringLiteral("smoke_local"));
    ConnectionParams lp;
    lp.sqliteFile = local;
    l.setParams(lp);
    if (!l.open(&error)) {
        err << error << "\n";
        return false;
    }
    CreateSchema(l, SchemaDb::Local, sqlDir);
    return true;
}

void dropSmokeSchema(Engine &e)
{
    if (e.pgSchema.isEmpty())
        return;
    ConnectionParams p = e.business;
    // The search path is not wanted for a connection whose one task is to remove that schema.
    // SQLite engines and program folders have no schema name and return above; their files stay
    // with the folder that holds them.
    p.sessionInit.clear();
    TConnection admin(QStringLiteral("smoke_admin"));
    admin.setParams(p);
    if (admin.open())
        QSqlQuery(admin.database()).exec("drop schema if exists " + e.pgSchema + " cascade");
}

// ---------------------------------------------------------------- the table

void printTable(const QList<Row> &rows)
{
    out << "\n"
        << QStringLiteral("%1 %2 %3 %4 %5 %6 %7\n")
               .arg("operation", -52)
               .arg("engine", -10)
               .arg("rows", 8)
               .arg("program", 10)
               .arg("bare", 10)
               .arg("ratio", 6)
               .arg("peak", 7);
    for (const Row &r : rows) {
        // A negative width pads on the right, for text; a positive one on the left, for numbers.
        // The ratio is program time over client time, so 30 ms against 12 ms prints 2.50 and
        // values below 1 mean that the program was faster.
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7\n")
                   .arg(r.operation, -52)
                   .arg(r.engine, -10)
                   .arg(r.rows, 8)
                   .arg(QString::number(r.programMs, 'f', 1) + " ms", 10)
                   .arg(QString::number(r.bareMs, 'f', 1) + " ms", 10)
                   .arg(r.bareMs > 0 ? QString::number(r.programMs / r.bareMs, 'f', 2) : QString("-"), 6)
                   .arg(QString::number(r.peak) + " MiB", 7);
    }
    out << Qt::flush;
}

bool writeTsv(const QList<Row> &rows, const QString &path, bool append)
{
    QFile f(path);
    const bool title = !append || !f.exists() || f.size() == 0;
    if (!f.open(QIODevice::WriteOnly | (append ? QIODevice::Append : QIODevice::Truncate)))
        return false;
    QTextStream s(&f);
    if (title)
        s << "operation\tengine\trows\tprogram_ms\tbare_ms\tratio\tpeak_mib\n";
    for (const Row &r : rows)
        s << r.operation << '\t' << r.engine << '\t' << r.rows << '\t' << QString::number(r.programMs, 'f', 1) << '\t'
          << QString::number(r.bareMs, 'f', 1) << '\t'
          << (r.bareMs > 0 ? QString::number(r.programMs / r.bareMs, 'f', 2) : QString("-")) << '\t' << r.peak << '\n';
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // The offscreen platform's notes about window hints say nothing about the operations.
    static const QtMessageHandler previous = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &ctx, const QString &msg) {
        if (!msg.contains(QLatin1String("propagateSizeHints")) && previous)
            previous(type, ctx, msg);
    });
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Msg::setApplicationTitle(QStringLiteral("Tarvex水泥制品生产销售管理软件"));
    Msg::showIdleReadFailures();   // as the program: a read that fails in idle time is a failure
    Style::apply(app);
    QStringList dirs, engines;
    QString outPath;
    bool append = false;
    Bench bench;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args[i];
        auto next = [&]() { return i + 1 < args.size() ? args[++i] : QString(); };
        if (a == "--dir") dirs << next();
        else if (a == "--runs") bench.runs = qMax(1, next().toInt());
        else if (a == "--out") outPath = next();
        else if (a == "--smoke") bench.smoke = true;
        else if (a == "--engine") engines << next();
        else if (a == "--only") bench.only = next();
        else if (a == "--suffix") bench.suffix = next();
        else if (a == "--append") append = true;
        else {
            out << "usage: tarvex-bench --dir PROGRAM_DIR [--dir ...] [--runs N] [--out FILE [--append]]\n"
                   "                   [--only TEXT] [--suffix TEXT]\n"
                   "       tarvex-bench --smoke [--engine sqlite|postgresql]\n";
            return 2;
        }
    }
    if (qEnvironmentVariableIsEmpty("TARVEX_ADMIN_PASSWORD"))
        qputenv("TARVEX_ADMIN_PASSWORD", "1");

    std::vector<std::unique_ptr<Engine>> list;
    QTemporaryDir smokeDir;
    try {
        if (bench.smoke) {
            if (engines.isEmpty())
                engines << "sqlite";
            for (const QString &name : engines) {
                if (name == "postgresql" && qEnvironmentVariableIsEmpty("TARVEX_PG_HOST")) {
                    if (!qEnvironmentVariableIsEmpty("TARVEX_REQUIRE_PG")) {
                        err << "TARVEX_REQUIRE_PG is set but TARVEX_PG_HOST names no server\n";
                        return 1;
                    }
                    out << "No PostgreSQL server named (TARVEX_PG_HOST): skipped\n";
                    return 77;
                }
                auto e = std::make_unique<Engine>();
                if (!smokeEngine(*e, name, smokeDir) || !connectEngine(*e))
                    return 1;
                list.push_back(std::move(e));
            }
        } else {
            for (const QString &d : dirs) {
                auto e = std::make_unique<Engine>();
                if (!prepareEngine(*e, d) || !connectEngine(*e))
                    return 1;
                list.push_back(std::move(e));
            }
        }
    } catch (const std::exception &ex) {
        err << QString::fromUtf8(ex.what()) << "\n";
        return 1;
    }
    if (list.empty()) {
        out << "usage: tarvex-bench --dir PROGRAM_DIR [--dir ...] [--runs N] [--out FILE]\n";
        return 2;
    }
    bench.install();

    // Operation by operation, each on every engine.
    auto each = [&](const std::function<void(Engine &)> &f) {
        for (auto &e : list) {
            try {
                f(*e);
            } catch (const std::exception &ex) {
                bench.failures << QStringLiteral("%1: %2").arg(e->label, QString::fromUtf8(ex.what()));
            }
        }
    };
    each([&](Engine &e) { startUp(bench, e); });
    each([&](Engine &e) { statements(bench, e); });
    // A list over the last whole month, the last year and all years of data.
    using ListRun = std::function<void(Engine &, const QString &name, const QString &from, const QString &to)>;
    auto monthYearAll = [&](const QString &what, const ListRun &run) {
        each([&](Engine &e) {
            const QDate monthStart = QDate(e.lastDay.year(), e.lastDay.month(), 1).addMonths(-1);
            run(e, what + QStringLiteral(", one month"), day(monthStart), day(monthStart.addMonths(1).addDays(-1)));
        });
        each([&](Engine &e) { run(e, what + QStringLiteral(", one year"), yearStart(e), day(e.lastDay)); });
        each([&](Engine &e) { run(e, what + QStringLiteral(", all years"), QString(), QString()); });
    };
    monthYearAll(QStringLiteral("order list"), [&](Engine &e, const QString &name, const QString &from, const QString &to) {
        orderList(bench, e, name, from, to);
    });
    each([&](Engine &e) {
        detailQuery(bench, e, QStringLiteral("detail query, one year"), yearStart(e), day(e.lastDay));
    });
    each([&](Engine &e) { detailQuery(bench, e, QStringLiteral("detail query, dates cleared"), QString(), QString()); });
    monthYearAll(QStringLiteral("sales list"), [&](Engine &e, const QString &name, const QString &from, const QString &to) {
        salesList(bench, e, name, from, to);
    });
    each([&](Engine &e) {
        const QDate monthStart = QDate(e.lastDay.year(), e.lastDay.month(), 1).addMonths(-1);
        salesListAfterLarge(bench, e, day(monthStart), day(monthStart.addMonths(1).addDays(-1)));
    });
    each([&](Engine &e) {
        salesDetailQuery(bench, e, QStringLiteral("sales detail query, one year"), yearStart(e),
                         day(e.lastDay));
    });
    each([&](Engine &e) { salesDetailQuery(bench, e, QStringLiteral("sales detail query, dates cleared"), QString(), QString()); });
    each([&](Engine &e) {
        incomeExpenseJournal(bench, e, QStringLiteral("daily income and expense, one year"),
                             yearStart(e), day(e.lastDay));
    });
    each([&](Engine &e) {
        moneyJournal<TFormcwszgl>(bench, e, QStringLiteral("receipts journal, one year"), QStringLiteral(" and bz='应收款' "),
                                  yearStart(e), day(e.lastDay));
    });
    each([&](Engine &e) {
        moneyJournal<TFormcwzcgl>(bench, e, QStringLiteral("supplier payments journal, one year"),
                                  QStringLiteral(" and bz='应付款' and sjlx='' "), yearStart(e),
                                  day(e.lastDay));
    });
    each([&](Engine &e) {
        moneyJournal<TFormcwzcgl_sj>(bench, e, QStringLiteral("driver payments journal, one year"),
                                     QStringLiteral(" and bz='应付款' and sjlx<>'' "), yearStart(e),
                                     day(e.lastDay));
    });
    each([&](Engine &e) {
        moneyJournal<TFormcwszgl>(bench, e, QStringLiteral("receipts journal, dates cleared"), QStringLiteral(" and bz='应收款' "),
                                  QString(), QString());
    });
    each([&](Engine &e) { saveReceipt(bench, e); });
    each([&](Engine &e) {
        freightDetail(bench, e, QStringLiteral("driver freight detail, one year"), yearStart(e),
                      day(e.lastDay));
    });
    each([&](Engine &e) { freightStatistics(bench, e, QStringLiteral("driver freight statistics, all years"), QString(), QString()); });
    each([&](Engine &e) { productSearch(bench, e, QString::fromUtf8("砖")); });
    each([&](Engine &e) { customerSearch(bench, e, QString::fromUtf8("建筑")); });
    each([&](Engine &e) { titleSort(bench, e); });
    each([&](Engine &e) {
        const int rows = bench.smoke ? 500 : 65000;
        exports(bench, e, rows, firstDayFor(e, "s_yhprkmxb", rows), firstDayFor(e, "s_yhprkhzb", rows));
    });
    each([&](Engine &e) { saveOrder(bench, e); });
    const QString purchaseParty = QStringLiteral(" (gysmc like '%%' or gysbh like '%%' ) ");
    each([&](Engine &e) {
        materialList<TFormyclrkgl>(bench, e, QStringLiteral("purchase list, one year"), QStringLiteral("s_yclrkb"),
                                   purchaseParty, yearStart(e), day(e.lastDay));
    });
    each([&](Engine &e) {
        materialList<TFormyclrkmx>(bench, e, QStringLiteral("purchase detail query, all years, cement grades"),
                                   QStringLiteral("s_yclrkb"), purchaseParty, QString(), QString(), QStringLiteral("P."));
    });
    each([&](Engine &e) {
        materialList<TFormyclckgl>(bench, e, QStringLiteral("issue list, one year"), QStringLiteral("s_yclckb"),
                                   QStringLiteral(" (syr like '%%'  ) "), yearStart(e), day(e.lastDay));
    });
    each([&](Engine &e) {
        stockQuery<TFormyhpkccx>(bench, e, QStringLiteral("product stock query"), QStringLiteral("s_yhpkcb"),
                                 {"yhpbh", "yhpmc", "yhpgg", "dw"});
    });
    each([&](Engine &e) {
        stockQuery<TFormyclkccx>(bench, e, QStringLiteral("raw-material stock query"), QStringLiteral("s_yclkcb"),
                                 {"yclbh", "yclmc", "yclgg", "dw"});
    });
    each([&](Engine &e) { savePurchase(bench, e); });
    each([&](Engine &e) {
        documentList<TFormrkgl>(bench, e, QStringLiteral("brick receipt list, one year"), yearStart(e),
                                day(e.lastDay), QStringLiteral("s_yprkhzb"), QStringLiteral("s_yprkmxb"), QStringLiteral("sl"),
                                QStringLiteral(" bzmc like '%%' "));
    });
    each([&](Engine &e) {
        periodQuery<TFormcprkmx>(bench, e, QStringLiteral("brick receipt detail query, one year"),
                                 yearStart(e), day(e.lastDay), [](const QString &p) {
            return QStringLiteral("select * from s_yprkmxb where (spmc like '%%' or xhgg like '%%' ) %1 order by djh ;\n").arg(p);
        });
    });
    each([&](Engine &e) { saveBrickReceipt(bench, e); });
    each([&](Engine &e) { saveSale(bench, e); });

    for (auto &e : list)
        dropSmokeSchema(*e);
    printTable(bench.table);
    if (!outPath.isEmpty() && !writeTsv(bench.table, outPath, append)) {
        err << "Cannot write " << outPath << "\n";
        return 1;
    }
    if (!bench.failures.isEmpty()) {
        err << "\nFailed:\n" << bench.failures.join('\n') << "\n";
        return 1;
    }
    return 0;
}
