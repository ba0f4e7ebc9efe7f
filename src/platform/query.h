// One statement on a dataset in one call: close, set the text, bind the values by name, run.
//
//     Query::exec(dbhouse->qup, "update userk set loginuser= :loginuser where dm= :dm ",
//                 {{"loginuser", name}, {"dm", code}});
//     const int n = Query::scalar(dbhouse->qcx, "select count(*) as expr1001 from s_khmcb").toInt();
//
// Every value is a named parameter; the SQL text comes from the program, never from input.
#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

class TDataSet;

namespace Query {

// Patterns of a search with `like`: rows containing the typed text, or beginning with it.
// The data layer keeps every typed character but "%" and "_" literal and ignores letter case.
inline QString contains(const QString &text) { return "%" + text + "%"; }
inline QString beginsWith(const QString &text) { return text + "%"; }

// Values by parameter name (":name" in the text, "name" here).
using Params = QList<QPair<QString, QVariant>>;

// Closes q and gives it the statement and its values; q is left closed, so that the caller
// may add lines and values before it opens or executes it.
TDataSet *prepare(TDataSet *q, const QString &sql, const Params &params = {});
// Opens q with the statement; its rows stay for the caller, who closes it.
TDataSet *open(TDataSet *q, const QString &sql, const Params &params = {});
// Executes a statement that returns no rows; the number of rows it changed. Outside a
// transaction it runs again when the engine ends it over a conflict (retryOnContention).
int exec(TDataSet *q, const QString &sql, const Params &params = {});
// The first field of the first row (an invalid QVariant when there is no row); q is closed after.
QVariant scalar(TDataSet *q, const QString &sql, const Params &params = {});
// The text of one field of every row, in order; q is closed after.
QStringList column(TDataSet *q, const QString &sql, const QString &field, const Params &params = {});

} // namespace Query
