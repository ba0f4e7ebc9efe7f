// Database connections, transactions and the query/dataset the windows work through.
#pragma once
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <stdexcept>

// A statement that failed, a connection that is not open, a field that does not exist.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &msg) : std::runtime_error(msg.toStdString()) {}
};

// A post of a row that its table no longer holds (deleted behind the dataset's back):
// the update changed no row, so what was typed is not stored anywhere.
class LostRowError : public DbError {
public:
    explicit LostRowError(const QString &msg) : DbError(msg) {}
};

// A statement refused because a unique index already holds its key (another workstation
// may have stored it a moment before).
class DuplicateKeyError : public DbError {
public:
    using DbError::DbError;
};

// The engine ended a write transaction over a conflict with another session: a deadlock or
// a serialization failure (PostgreSQL), or the database stayed busy with another writer
// (SQLite). Nothing of the transaction is stored; the same work run again from its start
// may succeed (see retryOnContention).
class ContentionError : public DbError {
public:
    using DbError::DbError;
};

// A value that does not convert to what the reader asked for.
class ConvertError : public std::runtime_error {
public:
    explicit ConvertError(const QString &msg) : std::runtime_error(msg.toStdString()) {}
};

enum class DbEngine { SQLite, PostgreSQL };

struct ConnectionParams {
    DbEngine engine = DbEngine::SQLite;
    QString sqliteFile;   // SQLite: the database file; it must exist
    QString host;         // PostgreSQL
    int port = 5432;
    QString database;
    QString user;
    QString sessionInit;  // statement run after every open (tests set a search path here)
    int connectTimeoutSeconds = 5;
    int busyTimeoutMs = 10000;   // SQLite: how long a write waits for another writer
};

// One named connection; opened and closed by its owner, never implicitly.
//
// Statements of the datasets go to the engine's own library (SQLite, libpq) through the
// handle of the Qt connection: each statement text is prepared once per connection and
// reused (on PostgreSQL from its second use on: one round trip per statement instead of
// prepare, execute and deallocate). A query's rows are read as they are needed, so a
// result may still be waiting on the connection (see TDataSet); such results are read
// to their end before anything else needs the connection: on PostgreSQL before any other
// statement (a pending result blocks it), on SQLite before a write or a transaction
// (a read that stays open would keep the write from starting). database() reads them to
// their end as well, so that code running its own QSqlQuery finds the connection free.
class TConnection {
public:
    explicit TConnection(const QString &connectionName);
    ~TConnection();
    TConnection(const TConnection &) = delete;
    TConnection &operator=(const TConnection &) = delete;

    void setParams(const ConnectionParams &p) { m_params = p; }
    const ConnectionParams &params() const { return m_params; }
    DbEngine engine() const { return m_params.engine; }
    QString name() const { return m_name; }

    // Opens with the current parameters; on failure returns false and fills *error. An SQLite
    // file must pass a check of its integrity: a damaged file is refused (see open()).
    bool open(QString *error = nullptr);
    void close();
    bool connected() const;
    QSqlDatabase database() const;
    QString lastOpenError() const { return m_lastError; }
    // Why the last open failed, in the operator's words (host not found, no server at the
    // address and port, login refused, database missing, file missing or unreadable);
    // empty after an open that succeeded.
    QString lastOpenCause() const;
    // Closes the session and opens it again with the current parameters. Unlike close()
    // and open(), a connection that its owner opened stays wanted when the new open fails:
    // the next statement tries again (see restoreIfLost()).
    bool reopen(QString *error = nullptr);

    bool inTransaction() const { return m_txDepth > 0; }
    // The tables the open transaction declared (TTransaction), in lock order; empty
    // outside a transaction or when it declared none.
    QStringList lockedTables() const { return m_locked; }
    // Throws DbError when the statement inserts into, updates or deletes from a table that
    // the open transaction did not declare: such a write would take its lock out of the
    // one order every declared transaction keeps. Statements outside a transaction that
    // declared its tables pass.
    void checkDeclaredWrite(const QString &sql) const;
    // True when the last open failed because the SQLite file is damaged or not a database.
    bool lastOpenDamaged() const { return m_damaged; }

    // Reopens the connection after the server dropped it (true when it is open again).
    // Without a function the connection reopens with its own parameters.
    std::function<bool()> reconnect;
    // A connection that was opened and is found closed (the server ended the session, the
    // network went down) is reopened before the next statement. Outside a transaction a
    // statement that lost the connection runs once more on the new one; inside one the work
    // is lost and DbError tells the operator so. DbError too when it cannot be reopened.
    void restoreIfLost();
    // After a statement failed: true when the connection had been lost and is open again,
    // so that the statement may run once more (only outside a transaction).
    bool recoveredAfterFailure();

    // Reads every result still waiting on the connection to its end.
    void finishPendingReads() const;
    // Statements prepared and kept for reuse on this connection.
    int preparedStatementCount() const;

    // The engine's own state of the connection (handle, kept statements); data layer only.
    struct Native;

private:
    friend class TTransaction;
    friend class TDataSet;
    friend class TPreparedStatement;
    // Opens the lost connection again; DbError when it stays closed.
    void reopenAfterLoss();
    QString m_name;
    QString m_qtName;
    ConnectionParams m_params;
    QString m_lastError;
    int m_txDepth = 0;
    QStringList m_locked;
    bool m_wanted = false;    // opened by its owner and not closed since
    bool m_damaged = false;
    std::unique_ptr<Native> m_native;
};

// The cause of a failed open as the operator is told it, from the engine's text: see
// TConnection::lastOpenCause().
QString connectionFailureCause(const ConnectionParams &params, const QString &engineText);

// All-or-nothing work on one connection: rolls back in its destructor unless committed.
// SQLite write transactions begin immediately so that the busy timeout applies.
//
// A save or delete that writes several tables declares them here, and this is the one
// place that knows how they are locked: on PostgreSQL every declared table is locked at
// the start, by one statement, in name order and in share row exclusive mode (other
// writers of those tables wait until the transaction ends; readers do not); since every
// declaring transaction takes its locks in that same order, two of them never wait for
// each other in a circle. On SQLite the immediate transaction already holds the
// database's one write lock from its start. Inside a declaring transaction a write to a
// table it did not declare is refused (TConnection::checkDeclaredWrite).
//
//     TTransaction tx(conn, {"s_yclrkb", "s_sjgzb", "s_yclkcb"});
class TTransaction {
public:
    explicit TTransaction(TConnection &conn);
    TTransaction(TConnection &conn, const QStringList &tables);
    ~TTransaction();
    TTransaction(const TTransaction &) = delete;
    TTransaction &operator=(const TTransaction &) = delete;
    void commit();

    // The tables in the order they are locked: each once, by name.
    static QStringList lockOrder(QStringList tables);

private:
    static void end(TConnection &conn, bool commit);
    TConnection &m_conn;
    bool m_done = false;
};

// The tries a contended save or delete gets before its failure is told (the first one
// included), and the message it is told with (the engine's text follows as a detail).
constexpr int ContentionTries = 6;
extern const char *const ContentionMessage;

// After a try of a write ended in ContentionError: pauses before the next try (a little
// longer after each), or throws the ContentionError that tells the operator when this
// was the last one.
void afterContention(int attempt, const ContentionError &e);
// Tries of saves and deletes that the engine ended in ContentionError since the program
// started (the last try of one that failed included).
int contentionCount();

// Runs the whole work of a save or delete, its transaction from the start to the commit,
// and runs it once more from its start when the engine ended it over a conflict with
// another workstation (ContentionError), a few times with a short pause; when every try
// failed the operator is told in the program's own words. Work called while a transaction
// is open on the connection runs once: the enclosing work is the one that is run again.
// The work must hold everything it writes in the transaction it opens, so that a try that
// failed left nothing behind.
template <typename Work>
auto retryOnContention(TConnection &conn, Work &&work) -> decltype(work())
{
    if (conn.inTransaction())
        return work();
    for (int attempt = 1;; ++attempt) {
        try {
            return work();
        } catch (const ContentionError &e) {
            afterContention(attempt, e);
        }
    }
}

// Runs one statement without values (transaction control, locks); throws DbError.
void execUnprepared(TConnection &conn, const QString &sql);

// True when the connection's database (on PostgreSQL its current schema) holds the table
// (a lower-case name, as the schema creates them); throws DbError when it cannot tell.
bool tableExists(TConnection &conn, const QString &table);

// Test hook, unset in the program: called before every statement sent on a connection
// (queries, executes, line-buffer writes, transaction control but the rollback). A hook
// that throws DbError makes that statement fail there; the fault-injection tests count
// statements and fail each one in turn with it.
using StatementHook = std::function<void(TConnection &conn, const QString &sql)>;
void setStatementHook(StatementHook hook);
void runStatementHook(TConnection &conn, const QString &sql);

// Runs work whose failure must not spoil an enclosing transaction (PostgreSQL aborts a
// transaction on any failed statement). Returns false when the work threw.
bool runIgnoringErrors(TConnection &conn, const std::function<void()> &work);

class TDataSet;
class TRowView;
struct TSession;
struct sqlite3_stmt;
struct pg_result;

// A field of the current record (or of the record being edited).
class TField {
public:
    TField(const TDataSet *ds, int column) : m_ds(ds), m_col(column) {}
    QString name() const;
    QVariant value() const;
    bool isNull() const;
    QString asString() const;
    double asFloat() const;     // null or empty text reads 0; other non-numbers throw ConvertError
    qint64 asInteger() const;   // likewise
private:
    const TDataSet *m_ds;
    int m_col;
};

// A query over one connection. Protocol: close, clear, add text, set parameters by name,
// open or execute, read fields by name, close.
//
// Rows are kept compactly (numbers as numbers, each distinct text once per column) and
// are read from the engine as they are needed: open() reads the first rows, the rest
// follow in idle time, when a row further on is asked for, or at once when something
// needs them all (recordCount(), sorting, locate, last()). recordCount() and totals()
// of a result that is not read to its end come from one aggregate statement over the
// same query (SQLite), so a list over years shows its first rows and its footer
// without waiting for every row; a footer's sums come beside the query (see
// setTotalsWanted). Grids, exports and locates see every row.
class TDataSet : public QObject {
    Q_OBJECT
public:
    enum State { Inactive, Browse, Edit, Insert };

    TDataSet(const QString &name, TConnection *conn, QObject *parent = nullptr);
    ~TDataSet() override;

    QString name() const { return objectName(); }
    TConnection *connection() const { return m_conn; }

    // SQL text
    void clearSql();
    void addSql(const QString &line);
    void setSql(const QString &text);
    QString sql() const { return m_sql; }

    // Parameters by name. A null text is bound as the empty text ''; dates and
    // date-times as canonical text. Only setParamNull binds SQL NULL.
    void setParam(const QString &name, const QVariant &value);
    void setParamNull(const QString &name);
    void clearParams() { m_params.clear(); }

    void open();
    int execSql();
    void close();
    bool active() const { return m_state != Inactive; }
    State state() const { return m_state; }

    // Navigation
    int recordCount() const;                 // every row of the result (counted when not all read)
    bool isEmpty() const { return m_order.isEmpty(); }
    int currentRow() const { return m_cur; }
    int recNo() const { return m_cur + 1; }
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    void first();
    void last();
    void next();
    void prior();
    void setCurrentRow(int row);
    bool locate(const QString &field, const QVariant &value);

    // Reading the result
    int fetchedCount() const { return int(m_order.size()); }   // rows read so far
    bool fetchPending() const;               // rows still wait on the connection
    bool fetchMore(int rows) const;          // reads up to rows more; false when none are left
    void fetchAll() const;
    // The record count when it is known without reading further rows, else -1.
    int knownRecordCount() const;
    // Count of the rows and sums of the given columns over the whole result.
    struct Totals {
        int count = 0;
        QVector<double> sums;
    };
    Totals totals(const QList<int> &columns) const;
    // Fields whose sums a view of the dataset shows (a grid's footer). open() then takes
    // their sums and the count by one aggregate beside the query (outside transactions):
    // on PostgreSQL, where nothing else can run beside a result still being read, on the
    // connection's other session, sent before the query and taken when it is there; on
    // SQLite on a second connection to the file, in the same state of it, while the rows
    // are read (totalsPending()). A later declaration by another owner replaces it; an
    // owner that goes away takes its declaration along.
    void setTotalsWanted(QObject *owner, const QStringList &fields);
    // Time spent on the totals of the present result (its aggregate, or the sums over the
    // rows), in milliseconds: what a footer cost beside the rows.
    double totalsMilliseconds() const { return m_totalsMs; }
    // The aggregate for the declared fields runs beside the query while its rows are read
    // (SQLite: on a second connection; PostgreSQL: on the connection's other session), so
    // that the first rows do not wait for it: true while its figures are on their way
    // (totalsArrived() follows). totals(), recordCount() and waitForTotals() wait for them.
    bool totalsPending() const { return m_totalsJob != nullptr; }
    void waitForTotals() const;

    // Fields
    int fieldCount() const { return m_fields.size(); }
    QStringList fieldNames() const { return m_fields; }
    int fieldIndex(const QString &name) const;
    QMetaType::Type fieldType(int column) const { return m_types.value(column, QMetaType::UnknownType); }
    TField fieldByName(const QString &name) const;
    TField field(int column) const { return TField(this, column); }
    QVariant value(int row, int column) const;
    QVariant currentValue(int column) const;
    // A value as it is kept, without a QVariant, for readers of many cells (the export of
    // a grid): a number, or a view of a text that stays valid while the dataset keeps its
    // rows (until it is closed or opened again). Other: a truth value, bytes or the row
    // being edited, read through value().
    struct Cell {
        enum Kind { Empty, Integer, Real, Text, Other } kind = Empty;
        qint64 integer = 0;
        double real = 0;
        QStringView text;
    };
    Cell cell(int row, int column) const;

    // Editing of a table's rows through this dataset (the line buffers).
    void setUpdateTable(const QString &table, const QString &keyField = QStringLiteral("iid"));
    QString updateTable() const { return m_updateTable; }
    void append();
    void edit();
    void setFieldValue(const QString &name, const QVariant &value);
    // Writes the row being edited or inserted. Throws LostRowError when the update of an
    // edited row changes no row of the table; the row then stays in edit state.
    void post();
    void cancel();
    void deleteRecord();

    std::function<void(TDataSet &)> beforePost;
    std::function<void(TDataSet &)> afterPost;

    // Runs the query once and hands each row to the function as the engine gives it, first
    // to last, keeping none: for reads of many rows that the caller sums or files away
    // itself. The dataset is closed before and stays closed; its text and values are used
    // as open() uses them, and the fields read as TField reads them. On PostgreSQL the
    // whole result comes at once before the first row is handed on (so the function
    // may run statements of its own); keep such a read to the rows needed. Returns the
    // number of rows.
    int forEachRow(const std::function<void(const TRowView &)> &row);
    // The same, with other reads of the caller run first (`meanwhile`) and this statement's
    // rows handed on after them. On PostgreSQL outside a transaction the statement is sent
    // to the connection's second session before `meanwhile` runs, so that the server works
    // on it while the caller's other statements run on the first; elsewhere (SQLite, in a
    // transaction, the second session taken or refused) it runs after `meanwhile`. An empty
    // `meanwhile`: as the form above.
    int forEachRow(const std::function<void(const TRowView &)> &row, const std::function<void()> &meanwhile);

    // Reorders the rows in memory by typed values (numbers as numbers, texts as texts,
    // empty values first); the current row stays on the same record.
    void sortBy(const QList<QPair<int, Qt::SortOrder>> &keys);

    // Canonical text of a date or date-time value (yyyy-MM-dd, with the time when not midnight).
    static QVariant canonical(const QVariant &v);

    // Rows of the first read and of each further read (idle time included).
    static constexpr int FirstRows = 1000;
    static constexpr int IdleRows = 20000;

    // Told the text of an error that ended a read in idle time (nobody waits for that read
    // to throw to); the window layer shows it in the error box once the program's start has
    // installed that (Msg::showIdleReadFailures). Unset: the text is logged.
    using IdleFailureHandler = std::function<void(const QString &message)>;
    static void setIdleFailureHandler(IdleFailureHandler handler);

    // The datasets known by name, as report templates name them: the database module that
    // is current installs its lookup; without one, no name is known.
    using NameLookup = std::function<TDataSet *(const QString &name)>;
    static void setNameLookup(NameLookup lookup);
    static TDataSet *byName(const QString &name);

signals:
    void aboutToReset();
    void reset();
    void rowChanged(int row);
    void currentRowChanged(int row);
    // Rows first..last were read from the engine and appended.
    void rowsFetched(int first, int last);
    // The figures of the aggregate that ran beside the query are here (or it failed, and
    // totals() computes them itself).
    void totalsArrived();

private:
    friend class TField;
    friend class TConnection;
    class Store;
    class Cursor;
    class SqliteCursor;
    class PgCursor;
    struct Opening;
    struct TotalsJob;
    void openOnce();
    void beginTotalsBeside(Opening &o);
    void startPgCursor(Opening &o);
    void startSqliteCursor(Opening &o);
    void takeTotalsBeside(Opening &o);
    void endTotalsBeside(Opening &o);
    void installResult(Opening &o);
    void takeOpeningTotals(const Opening &o);
    void readFirstRows(Opening &o);
    QString totalsBesideOf() const;
    static void takePgTotals(Opening &o, TSession &on);
    void takeTotals(const QStringList &fields, const QVector<double> &sums) const;
    void totalsJobArrived();
    void dropTotalsJob() const;
    void pendPgTotals(Opening &o);
    void pgTotalsReadable();
    void totalsSessionEnded();
    static void settleTotalsOn(TSession &session);
    TSession *readSession() const;
    int execOnce();
    static int handOnRows(const pg_result *result, const std::function<void(const TRowView &)> &row);
    bool fetchRows(int rows) const;          // reads and signals; false when the result ended
    void ensureRow(int row) const;           // reads until row exists (or the result ends)
    void endCursor() const;
    void idleFetch();
    static IdleFailureHandler &idleFailureHandler();
    static NameLookup &nameLookup();
    void setCur(int row);
    void checkBrowse(const char *what) const;
    QVector<QVariant> rowValues(int row) const;
    void storeRow(int row, const QVector<QVariant> &values);

    TConnection *m_conn;
    QString m_sql;
    QHash<QString, QVariant> m_params;   // lower-case name -> value
    QStringList m_fields;
    QStringList m_engineNames;           // the names as the engine gave them
    QVector<QMetaType::Type> m_types;
    mutable std::unique_ptr<Store> m_store;
    // Drops the rows (a large result is freed in idle time).
    void releaseStore();
    mutable std::unique_ptr<Cursor> m_cursor;
    mutable TSession *m_session = nullptr;   // where the cursor's rows wait
    mutable QVector<int> m_order;        // row -> stored row
    mutable int m_count = -1;            // counted rows of a result not read to its end
    mutable int m_aggregateCount = -1;   // the count of the aggregate beside the query (PostgreSQL)
    mutable QHash<int, double> m_sums;   // column -> sum over the whole result
    mutable double m_totalsMs = 0;
    mutable std::shared_ptr<TotalsJob> m_totalsJob;   // the aggregate on its way
    class QTimer *m_idle = nullptr;
    QPointer<QObject> m_totalsOwner;
    QStringList m_totalsFields;
    QVector<QVariant> m_editBuf;
    State m_state = Inactive;
    int m_cur = -1;
    bool m_eof = true;
    bool m_bof = true;
    QString m_updateTable;
    QString m_keyField;
};

// A row of TDataSet::forEachRow: its values read as a dataset's fields read them. Numbers
// and nulls are read straight from the engine's row, without a QVariant.
class TRowView {
public:
    int fieldCount() const { return int(m_names->size()); }
    int fieldIndex(const QString &name) const { return int(m_names->indexOf(name.toLower())); }
    QVariant value(int column) const;
    bool isNull(int column) const;
    QString asString(int column) const;    // as TField::asString
    double asFloat(int column) const;      // as TField::asFloat
    qint64 asInteger(int column) const;    // as TField::asInteger
    // asString() as UTF-8, for reads that hand texts on to the engine (TPreparedStatement::
    // setUtf8) without making a QString of each: the engine's own bytes where they are that
    // text, else asString() converted. Valid while the row is handed on and until the next
    // call for the same column. With asStored, told whether they are the engine's own bytes
    // of a text (which then compare in byte order as the engine's texts do).
    QByteArrayView utf8(int column, bool *asStored = nullptr) const;

private:
    friend class TDataSet;
    TRowView(const QStringList *names) : m_names(names) {}
    void checkColumn(int column) const;
    // A number or null as the engine holds it; Other for anything else.
    struct Number {
        enum Kind { Other, Null, Integer, Float } kind = Other;
        qint64 integer = 0;
        double real = 0;
    };
    Number number(int column) const;
    bool engineText(int column, QByteArrayView *bytes) const;
    const QStringList *m_names;
    sqlite3_stmt *m_sqlite = nullptr;
    const pg_result *m_pg = nullptr;
    int m_row = 0;
    mutable QList<QByteArray> m_converted;   // utf8() of the values that asString() converts
};

// One statement run many times with new values, such as the insert of a run that writes
// thousands of rows of the same shape into a working table:
//
//     TPreparedStatement ins(dbhouse->bdado, "insert into x_t(a,b,c) values(:a,:b,:c)");
//     const int a = ins.position("a"), b = ins.position("b"), c = ins.position("c");
//     for (const Row &r : rows) {
//         ins.setText(a, r.name);
//         ins.setNumber(b, r.amount);
//         ins.setNull(c);
//         ins.exec();
//     }
//
// The text is written with :name placeholders as for a dataset and turned into the
// engine's form once; each distinct name is one position (0, 1, ... in the order the names
// first appear), bound wherever the name stands. Values are kept in the engine's form as
// they are set and stay set for the next exec() until set again; exec() hands them to
// the engine's library as they are, without looking up names or converting again. The
// statement is prepared once per connection and reused (the connection's cache of
// statements), and runs as a dataset's execSql() does: the statement hook first, a lost
// connection opened again, reads still open on the connection finished.
class TPreparedStatement {
public:
    TPreparedStatement(TConnection &conn, const QString &sql);
    TPreparedStatement(const TPreparedStatement &) = delete;
    TPreparedStatement &operator=(const TPreparedStatement &) = delete;

    QString sql() const { return m_sql; }
    int parameterCount() const { return int(m_values.size()); }
    // The position of a name (":name" in the text, "name" here, any letter case); DbError
    // when the text has no such placeholder.
    int position(const QString &name) const;

    // A null text binds as '' (as a dataset's setParam does); a text holding NUL throws
    // ConvertError.
    void setText(int position, const QString &value);
    // A text given as UTF-8 (as TRowView::utf8 gives it), copied into the buffer the
    // position holds; a text holding NUL throws ConvertError as setText does.
    void setUtf8(int position, QByteArrayView value);
    void setNumber(int position, double value);
    void setInteger(int position, qint64 value);
    void setNull(int position);
    // The value set at a position of another statement of the same engine, set here as well.
    void setValueOf(int position, const TPreparedStatement &other, int otherPosition);
    // Runs the statement with the values set; the number of rows it changed. A position
    // never set binds NULL.
    int exec();

private:
    struct Value {
        enum Kind : char { Null, Text, Number, Integer } kind = Null;
        double number = 0;
        qint64 integer = 0;
        QByteArray text;   // the text; for PostgreSQL also a number's text
    };
    Value &at(int position);
    int execOnce();
    int execSqlite();
    int execPostgresql();

    TConnection &m_conn;
    QString m_sql;
    QByteArray m_text;          // the engine's text: positional placeholders
    QStringList m_names;        // position -> lower-case name
    QVector<int> m_occurrences; // placeholder of the engine's text -> position
    QVector<Value> m_values;    // by position
    bool m_postgresql = false;
};

// Every row of an open dataset as its fields' texts (TField::asString), first to last.
QList<QStringList> rowTexts(TDataSet &q);
