#include "query.h"

#include "dataset.h"

namespace Query {
namespace {
// Closes the dataset however the read ends.
struct CloseOnExit {
    TDataSet *q;
    ~CloseOnExit() { q->close(); }
};
} // namespace

TDataSet *prepare(TDataSet *q, const QString &sql, const Params &params)
{
    q->close();
    q->setSql(sql);
    for (const auto &p : params)
        q->setParam(p.first, p.second);
    return q;
}

TDataSet *open(TDataSet *q, const QString &sql, const Params &params)
{
    prepare(q, sql, params)->open();
    return q;
}

int exec(TDataSet *q, const QString &sql, const Params &params)
{
    prepare(q, sql, params);
    // Outside a transaction the statement is a whole write of its own, run again when the
    // engine ended it over a conflict; inside one the enclosing work is run again.
    if (!q->connection())
        return q->execSql();
    return retryOnContention(*q->connection(), [q] { return q->execSql(); });
}

QVariant scalar(TDataSet *q, const QString &sql, const Params &params)
{
    open(q, sql, params);
    CloseOnExit guard{q};
    if (q->isEmpty() || q->fieldCount() == 0)
        return QVariant();
    // The return value is taken before guard's destructor closes q.
    return q->currentValue(0);
}

QStringList column(TDataSet *q, const QString &sql, const QString &field, const Params &params)
{
    open(q, sql, params);
    CloseOnExit guard{q};
    QStringList out;
    // One TField serves the whole loop; its text is read again after each next().
    const TField f = q->fieldByName(field);
    for (q->first(); !q->eof(); q->next())
        out << f.asString();
    return out;
}

} // namespace Query
