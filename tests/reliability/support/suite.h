// Shared pieces of the reliability suite: its size, its figures, exact copies of a whole
// database to compare, and the worker processes.
#pragma once
#include "documentkinds.h"
#include "maintenance/consistency.h"
#include "platform/dataset.h"

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

class DbFixture;

namespace Suite {

// TARVEX_RELIABILITY=full runs the full suite; anything else the short one.
bool full();
// count in the full run, quick in the short one.
int scaled(int count, int quick);

// Adds n to a figure of the run (kills, faults, concurrent operations, hostile inputs,
// fuzzed files, inconsistencies) in the file TARVEX_RELIABILITY_FIGURES names.
void addFigure(const QString &name, qint64 n);
// Records the findings as inconsistencies (figure and test log) and returns their number.
int report(const QString &where, const QStringList &findings);

// Every row of every table of the connection's database, as exact text, rows sorted.
using Dump = QMap<QString, QStringList>;
Dump dump(TConnection &conn);
// The differences of two dumps, table by table (empty when they are equal).
QStringList differences(const Dump &before, const Dump &after);

// A new local database file built from the project's SQL files.
QString newLocalFile(const QString &path);

// The worker program and the arguments that reach the fixture's business database.
QString workerProgram();
QStringList businessArgs(const DbFixture &fx);
// Runs the worker to the end; returns its exit code (-1 when it crashed or hung).
int runWorker(const QStringList &args, int timeoutMs = 600000, QString *errors = nullptr);

// The residue notes of worker journals, summed by "key|code".
QHash<QString, double> residues(const QStringList &journalFiles);
// Everything the suite checks after a loop of a kind: the consistency check, the kind's own
// rules, and the stock totals against the snapshot before the loop plus what the documents
// stored since (allowing the rounding residues the journals note).
QStringList findingsAfterLoop(TConnection &conn, const Reliability::DocumentKind &kind,
                              const Consistency::StockState &before, const QStringList &journals);
} // namespace Suite
