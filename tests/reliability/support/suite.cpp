/*
 * Test programs use these helpers to size their loops, compare databases, run worker processes and
 * report what went wrong. Settings come from environment variables read on each call, so nothing
 * is kept between calls. Checks return their findings as lists of text, where an empty list means
 * no difference or fault, and report turns such a list into log lines, a figure and a count. Two
 * dumps can be compared row by row, while findingsAfterLoop judges a database by its rules and by
 * a stock snapshot that must be taken before the loop.
 */
#include "suite.h"

#include "data/schema.h"
#include "testdb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTextStream>
#include <QtTest>

namespace Suite {

bool full() { return qEnvironmentVariable("TARVEX_RELIABILITY") == QLatin1String("full"); }
int scaled(int count, int quick) { return full() ? count : quick; }

// Appends one line of name, number and program name, so several test programs can add to the same
// file. Nothing is written when the variable is unset or the file cannot be opened.
void addFigure(const QString &name, qint64 n)
{
    const QString path = qEnvironmentVariable("TARVEX_RELIABILITY_FIGURES");
    if (path.isEmpty())
        return;
    QFile f(path);
    if (f.open(QIODevice::Append))
        f.write(QStringLiteral("%1 %2 %3\n").arg(name).arg(n).arg(QCoreApplication::applicationName()).toUtf8());
}

int report(const QString &where, const QStringList &findings)
{
    // The first findings in full; a run that finds hundreds says how many more there are.
    constexpr int Shown = 60;
    // Only the log is capped: 75 findings give 60 lines and "and 15 more", but the figure and the
    // return value are 75.
    for (int i = 0; i < findings.size() && i < Shown; ++i)
        qWarning("%s: %s", qPrintable(where), qPrintable(findings[i]));
    if (findings.size() > Shown)
        qWarning("%s: ... and %d more", qPrintable(where), int(findings.size()) - Shown);
    addFigure(QStringLiteral("inconsistencies"), findings.size());
    return int(findings.size());
}

namespace {
QString exact(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("NULL");
    // 17 significant digits keep any two different doubles different as text.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return QString::number(v.toDouble(), 'g', 17);
    return v.toString();
}
} // namespace

Dump dump(TConnection &conn)
{
    TDataSet q(QStringLiteral("dump"), &conn);
    q.setSql(conn.engine() == DbEngine::SQLite
                 ? QStringLiteral("select name from sqlite_master where type='table' and name not like 'sqlite_%'")
                 : QStringLiteral("select table_name from information_schema.tables where table_schema = current_schema()"));
    q.open();
    // The names are collected first because the loop below reuses q for each table's rows.
    QStringList tables;
    for (q.first(); !q.eof(); q.next())
        tables << q.field(0).asString();
    Dump out;
    for (const QString &t : tables) {
        q.setSql(QStringLiteral("select * from ") + t);
        q.open();
        QStringList rows;
        for (q.first(); !q.eof(); q.next()) {
            QStringList cells;
            for (int c = 0; c < q.fieldCount(); ++c)
                cells << exact(q.field(c).value());
            rows << cells.join(QLatin1Char('|'));
        }
        // Row order from the database is not fixed, so sorting keeps equal contents equal.
        rows.sort();
        out.insert(t, rows);
    }
    return out;
}

QStringList differences(const Dump &before, const Dump &after)
{
    QStringList out;
    QSet<QString> tables;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        tables.insert(it.key());
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        tables.insert(it.key());
    // The union covers tables found in one dump only; value() gives an empty list for the other
    // side, so an empty table that appears or vanishes is not reported.
    for (const QString &t : tables) {
        const QStringList a = before.value(t), b = after.value(t);
        if (a == b)
            continue;
        // Sets ignore repeats: a row stored twice before and once after shows only in the counts,
        // 2 and 1, with both lists empty.
        const QSet<QString> sa(a.begin(), a.end()), sb(b.begin(), b.end());
        QStringList gone, added;
        for (const QString &r : a)
            if (!sb.contains(r))
                gone << r;
        for (const QString &r : b)
            if (!sa.contains(r))
                added << r;
        // Both row lists go into a single arg call, so a "%5" inside a row's text is not replaced.
        out << QStringLiteral("%1: %2 rows before, %3 after; gone: [%4]; new: [%5]")
                   .arg(t).arg(a.size()).arg(b.size()).arg(gone.mid(0, 3).join("; "), added.mid(0, 3).join("; "));
    }
    return out;
}

QString newLocalFile(const QString &path)
{
    QFile::remove(path);
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            throw DbError("cannot create " + path);
    }
    TConnection c(QStringLiteral("newlocal"));
    ConnectionParams p;
    p.sqliteFile = path;
    c.setParams(p);
    QString e;
    if (!c.open(&e))
        throw DbError(e);
    CreateSchema(c, SchemaDb::Local, TestDb::sqlDir());
    c.close();
    return path;
}

QString workerProgram() { return QCoreApplication::applicationDirPath() + QStringLiteral("/reliability_worker"); }

QStringList businessArgs(const DbFixture &fx)
{
    if (fx.businessParams.engine == DbEngine::PostgreSQL)
        return {QStringLiteral("--postgresql"), QStringLiteral("--session-init"), fx.businessParams.sessionInit};
    return {QStringLiteral("--sqlite"), fx.businessParams.sqliteFile};
}

int runWorker(const QStringList &args, int timeoutMs, QString *errors)
{
    QProcess p;
    p.start(workerProgram(), args);
    // Also false when the program cannot start, which gives -1 too; errors is left untouched on
    // this path.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (errors)
        *errors = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QHash<QString, double> residues(const QStringList &journalFiles)
{
    QHash<QString, double> out;
    for (const QString &path : journalFiles) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : f.readAll().split('\n')) {
            const QList<QByteArray> w = line.split(' ');
            // Lines with other than four words are skipped. "residue A - 0.25" and "residue A -
            // 0.5" add up to 0.75 under "A|", as "-" stands for an empty code.
            if (w.size() == 4 && w[0] == "residue") {
                const QString code = w[2] == "-" ? QString() : QString::fromUtf8(w[2]);
                out[QString::fromUtf8(w[1]) + '|' + code] += w[3].toDouble();
            }
        }
    }
    return out;
}

QStringList findingsAfterLoop(TConnection &conn, const Reliability::DocumentKind &kind,
                              const Consistency::StockState &before, const QStringList &journals)
{
    QStringList out = Consistency::check(conn);
    if (kind.check)
        out << kind.check(conn);
    const QHash<QString, double> allowed = residues(journals);
    out << Consistency::compareStock(before, Consistency::readStock(conn), [&](const QString &key, const QString &code) {
        // A key without a residue note yields 0.
        return allowed.value(key + '|' + code);
    });
    return out;
}

} // namespace Suite
