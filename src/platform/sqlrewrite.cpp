#include "dataset_internal.h"

// ---------------------------------------------------------------- statements

namespace dataset_internal {
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == '_'; }


// True when a pattern holds an ASCII letter: the only letters whose case SQLite's like
// ignores. A pattern without one matches alike with or without regard to case there.
bool hasAsciiLetter(QStringView text)
{
    for (QChar c : text)
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            return true;
    return false;
}

// Replaces :name placeholders by the engine's positional ones ("?" on SQLite, "$1", "$2"
// ... on PostgreSQL); quoted texts and "::" casts are left alone. On PostgreSQL "like"
// becomes "ilike" when its pattern (a parameter of params, or a quoted text) holds an
// ASCII letter, so that searches ignore letter case there as SQLite's like does, which
// ignores the case of ASCII letters only; any other pattern keeps the plain "like" that
// matches exactly as SQLite does, and costs a fraction of "ilike" on a long table (every
// row's text is folded to lower case for "ilike"). A pattern that is an expression keeps "ilike".
QString positional(const QString &sql, bool postgresql, QList<Placeholder> *placeholders,
                   const QHash<QString, QVariant> &params)
{
    QString out;
    out.reserve(sql.size() + 8);
    QChar quote;
    bool afterLike = false;   // only blanks since the last "like"
    int likeAt = -1;          // where the last "like" stands in out (PostgreSQL)
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            out += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c.isSpace()) {
            out += c;
            continue;
        }
        const bool pattern = afterLike;
        afterLike = false;
        // The pattern after a "like" decides whether it ignores letter case.
        auto caseOfPattern = [&](bool ignoreCase) {
            if (pattern && likeAt >= 0 && !ignoreCase)
                out.replace(likeAt, 5, QStringLiteral("like"));
            likeAt = -1;
        };
        if (c == '\'' || c == '"') {
            if (c == '\'') {
                const qsizetype end = sql.indexOf(QLatin1Char('\''), i + 1);
                caseOfPattern(end < 0 || hasAsciiLetter(QStringView(sql).mid(i + 1, end - i - 1)));
            } else {
                caseOfPattern(true);
            }
            quote = c;
            out += c;
            continue;
        }
        if (c == ':' && i + 1 < sql.size() && sql[i + 1] == ':') {
            out += "::";
            ++i;
            continue;
        }
        if (c == ':' && i + 1 < sql.size() && isIdentChar(sql[i + 1]) && !(i > 0 && isIdentChar(sql[i - 1]))) {
            int j = i + 1;
            while (j < sql.size() && isIdentChar(sql[j]))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1).toLower();
            const QVariant value = params.value(name);
            caseOfPattern(value.typeId() != QMetaType::QString || hasAsciiLetter(value.toString()));
            placeholders->append({name, pattern});
            out += postgresql ? QStringLiteral("$%1").arg(placeholders->size()) : QStringLiteral("?");
            i = j - 1;
            continue;
        }
        if (isIdentChar(c) && !(i > 0 && isIdentChar(sql[i - 1]))) {
            int j = i + 1;
            while (j < sql.size() && isIdentChar(sql[j]))
                ++j;
            caseOfPattern(true);
            const QString word = sql.mid(i, j - i);
            afterLike = word.compare(QLatin1String("like"), Qt::CaseInsensitive) == 0;
            if (afterLike && postgresql)
                likeAt = int(out.size());
            out += afterLike && postgresql ? QStringLiteral("ilike") : word;
            i = j - 1;
            continue;
        }
        caseOfPattern(true);
        out += c;
    }
    return out;
}

// A search pattern as PostgreSQL must receive it for the typed text to match as SQLite
// matches it: "%" and "_" stay wildcards, a backslash is an ordinary character.
QVariant literalPattern(const QVariant &v)
{
    if (v.typeId() != QMetaType::QString)
        return v;
    QString t = v.toString();
    return t.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
}

// Calls `word` at each place of the statement's outer level (outside quotes and
// brackets) where a word begins, with the text from there on; stops when it returns false.
void forEachOuterWord(const QString &t, const std::function<bool(int, QStringView)> &word)
{
    int depth = 0;
    QChar quote;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (depth == 0 && (i == 0 || !isIdentChar(t[i - 1]))) {
            if (!word(i, QStringView(t).mid(i)))
                return;
        }
    }
}

bool startsWithWord(QStringView rest, QLatin1String w)
{
    return rest.startsWith(w, Qt::CaseInsensitive) && (rest.size() == w.size() || !isIdentChar(rest[w.size()]));
}

// The statement without a trailing "order by" of its outer level (an aggregate over the
// rows does not need their order); empty when the text is no plain select.
QString withoutOuterOrder(const QString &sql)
{
    const QString t = sql.trimmed();
    if (!t.startsWith(QLatin1String("select"), Qt::CaseInsensitive))
        return QString();
    int orderAt = -1;
    bool plain = true;
    forEachOuterWord(t, [&](int i, QStringView rest) {
        if (startsWithWord(rest, QLatin1String("order")))
            orderAt = i;
        else if (startsWithWord(rest, QLatin1String("limit")) || startsWithWord(rest, QLatin1String("offset"))
                 || startsWithWord(rest, QLatin1String("union")))
            plain = false;
        return plain;
    });
    if (!plain)
        return QString();
    return orderAt < 0 ? t : t.left(orderAt);
}

// True when the statement groups its rows at its outer level: its result is one row per
// group, computed whole before the first row comes.
bool groupsOuterLevel(const QString &sql)
{
    bool grouped = false;
    forEachOuterWord(sql, [&](int, QStringView rest) {
        grouped = startsWithWord(rest, QLatin1String("group"));
        return !grouped;
    });
    return grouped;
}

QString quoted(const QString &identifier)
{
    QString s = identifier;
    s.replace('"', QStringLiteral("\"\""));
    return '"' + s + '"';
}

// A value of a parameter as PostgreSQL's text input reads it; null for SQL NULL.
QByteArray pgText(const QVariant &v, bool *isNull)
{
    *isNull = !v.isValid() || v.isNull();
    if (*isNull)
        return QByteArray();
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? "true" : "false";
    case QMetaType::Double:
    case QMetaType::Float: return QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QByteArray: return v.toByteArray();
    default: return v.toString().toUtf8();
    }
}

void bindSqlite(sqlite3 *db, sqlite3_stmt *st, int index, const QVariant &v)
{
    int rc = SQLITE_OK;
    if (!v.isValid() || v.isNull()) {
        rc = sqlite3_bind_null(st, index);
    } else {
        switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            rc = sqlite3_bind_int64(st, index, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(st, index, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob(st, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray b = v.toString().toUtf8();
            rc = sqlite3_bind_text(st, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        throw DbError(sqliteErrorText(db));
}

// The field type the Qt SQLite driver reports for a declared column type.
QMetaType::Type sqliteDeclaredType(const char *decl)
{
    const QString t = QString::fromUtf8(decl).toLower();
    if (t == QLatin1String("integer") || t == QLatin1String("int"))
        return QMetaType::Int;
    if (t == QLatin1String("double") || t == QLatin1String("float") || t == QLatin1String("real")
        || t.startsWith(QLatin1String("numeric")))
        return QMetaType::Double;
    if (t == QLatin1String("blob"))
        return QMetaType::QByteArray;
    if (t == QLatin1String("boolean") || t == QLatin1String("bool"))
        return QMetaType::Bool;
    return QMetaType::QString;
}

QMetaType::Type pgFieldType(Oid oid)
{
    switch (oid) {
    case PgBool: return QMetaType::Bool;
    case PgInt2:
    case PgInt4:
    case PgOid: return QMetaType::Int;
    case PgInt8: return QMetaType::LongLong;
    case PgFloat4:
    case PgFloat8:
    case PgNumeric: return QMetaType::Double;
    case PgDate: return QMetaType::QDate;
    case PgTime: return QMetaType::QTime;
    case PgTimestamp:
    case PgTimestampTz: return QMetaType::QDateTime;
    case PgBytea: return QMetaType::QByteArray;
    default: return QMetaType::QString;
    }
}
} // namespace dataset_internal

namespace dataset_internal {

// The longest search pattern a statement sends. A pattern longer than any stored text can
// match nothing more than its beginning does, and SQLite refuses patterns beyond 50,000
// bytes ("LIKE or GLOB pattern too complex"): a longer one is cut, its closing "%" kept.
constexpr int MaxPatternLength = 1000;

QVariant searchPattern(const QVariant &v)
{
    if (v.typeId() != QMetaType::QString)
        return v;
    const QString t = v.toString();
    if (t.size() <= MaxPatternLength)
        return v;
    QString cut = t.left(MaxPatternLength);
    if (t.endsWith(QLatin1Char('%')))
        cut[cut.size() - 1] = QLatin1Char('%');
    return cut;
}

EngineStatement engineStatement(const QString &sql, const QHash<QString, QVariant> &params, bool postgresql)
{
    QList<Placeholder> placeholders;
    EngineStatement st;
    st.text = positional(sql, postgresql, &placeholders, params).toUtf8();
    st.values.reserve(placeholders.size());
    for (const Placeholder &p : placeholders) {
        auto it = params.constFind(p.name);
        if (it == params.constEnd())
            throw DbError(QStringLiteral("Parameter '%1' has no value.\n%2").arg(p.name, sql));
        const QVariant value = p.pattern ? searchPattern(it.value()) : it.value();
        st.values << (postgresql && p.pattern ? literalPattern(value) : value);
    }
    return st;
}

struct PgValues {
    QVector<QByteArray> data;
    QVector<const char *> values;
    QVector<int> lengths;
    explicit PgValues(const QVector<QVariant> &vs)
    {
        data.resize(vs.size());
        values.resize(vs.size());
        lengths.resize(vs.size());
        for (int i = 0; i < vs.size(); ++i) {
            bool isNull = false;
            data[i] = pgText(vs[i], &isNull);
            values[i] = isNull ? nullptr : data[i].constData();
            lengths[i] = int(data[i].size());
        }
    }
};


QString pgError(PGconn *pg, const PGresult *r)
{
    const char *e = r ? PQresultErrorMessage(r) : nullptr;
    return QString::fromUtf8(e && *e ? e : PQerrorMessage(pg)).trimmed();
}

// Sends the statement on the connection (prepared when it was seen before); the caller reads the results.
void pgSend(TSession &n, const EngineStatement &st, bool rowByRow)
{
    const QByteArray name = n.statementName(st.text);
    const PgValues v(st.values);
    const int ok = name.isEmpty()
        ? PQsendQueryParams(n.pg, st.text.constData(), int(v.values.size()), nullptr, v.values.constData(),
                            v.lengths.constData(), nullptr, 0)
        : PQsendQueryPrepared(n.pg, name.constData(), int(v.values.size()), v.values.constData(),
                              v.lengths.constData(), nullptr, 0);
    if (!ok)
        throw DbError(QString::fromUtf8(PQerrorMessage(n.pg)).trimmed());
    if (rowByRow)
        PQsetSingleRowMode(n.pg);
}

int pgWriteResult(PGconn *pg, const QString &sql)
{
    QString error;
    Failure kind = Failure::Other;
    int affected = 0;
    while (PGresult *r = PQgetResult(pg)) {
        const ExecStatusType st = PQresultStatus(r);
        if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) {
            affected = QByteArray(PQcmdTuples(r)).toInt();
        } else if (error.isEmpty()) {
            error = pgError(pg, r);
            kind = pgFailure(r);
        }
        PQclear(r);
    }
    if (!error.isEmpty())
        fail(error + "\n" + sql, kind);
    return affected;
}

int sqliteRunWrite(sqlite3 *db, sqlite3_stmt *s, const QString &sql)
{
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    }
    const int changes = rc == SQLITE_DONE ? sqlite3_changes(db) : 0;
    const QString error = rc == SQLITE_DONE ? QString() : sqliteErrorText(db);
    const Failure kind = rc == SQLITE_DONE ? Failure::Other : sqliteFailure(db);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc != SQLITE_DONE)
        fail(error + "\n" + sql, kind);
    return changes;
}
} // namespace
