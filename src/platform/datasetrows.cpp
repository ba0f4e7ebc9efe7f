/*
 * Presents query results as a list of visible rows, with navigation, editing, sorting and totals,
 * and can also stream rows to a callback without storing them. m_order maps each visible row to a
 * row number in m_store, so sorting and removing rows rearrange m_order and leave stored cells in
 * place. While m_cursor is set, more rows may still arrive, and methods that need the whole list
 * call fetchAll first. In Edit and Insert the current row lives in m_editBuf until post sends it
 * to the database and storeRow copies it back. The forEachRow functions close the dataset and read
 * straight from the engine through TRowView.
 */
#include "cursors.h"

// ---------------------------------------------------------------- reading the rest

namespace {
// A statement of the line buffers' edits that Qt's driver refused, in the program's words.
[[noreturn]] void failedQuery(const TConnection &conn, const QSqlQuery &q)
{
    throw DbError(dataset_internal::qtErrorText(q.lastError(), conn.engine() == DbEngine::SQLite));
}
} // namespace

bool TDataSet::fetchPending() const { return m_cursor != nullptr; }

// Appends the next batch from the cursor to m_order and returns whether more may follow. It is
// const so that plain reads such as value() can trigger fetching, hence the const_cast for the
// signal.
bool TDataSet::fetchRows(int rows) const
{
    if (!m_cursor)
        return false;
    auto *self = const_cast<TDataSet *>(this);
    const int before = int(m_order.size());
    bool more = false;
    try {
        more = m_cursor->fetch(*m_store, m_order, rows);
    } catch (...) {
        // The batch may have delivered some rows before it failed. They are already in m_order, so
        // they are announced before the exception goes on.
        endCursor();
        if (m_order.size() > before)
            emit self->rowsFetched(before, int(m_order.size()) - 1);
        throw;
    }
    if (!more)
        endCursor();
    if (m_order.size() > before)
        emit self->rowsFetched(before, int(m_order.size()) - 1);
    return more;
}

bool TDataSet::fetchMore(int rows) const { return fetchRows(rows); }

void TDataSet::fetchAll() const
{
    while (fetchRows(IdleRows)) {
    }
}

void TDataSet::ensureRow(int row) const
{
    // Asks for at least a normal batch, or the whole gap when that is larger. For row 1000 with
    // 300 rows present it requests 701 rows, unless IdleRows is greater. The loop ends without the
    // row if the cursor runs out first, so callers check the size again.
    while (row >= m_order.size() && m_cursor)
        fetchRows(qMax(IdleRows, int(row - m_order.size() + 1)));
}

TDataSet::IdleFailureHandler &TDataSet::idleFailureHandler()
{
    static IdleFailureHandler handler;
    return handler;
}

void TDataSet::setIdleFailureHandler(IdleFailureHandler handler) { idleFailureHandler() = std::move(handler); }

TDataSet::NameLookup &TDataSet::nameLookup()
{
    static NameLookup lookup;
    return lookup;
}

void TDataSet::setNameLookup(NameLookup lookup) { nameLookup() = std::move(lookup); }

// The lookup is one function shared by all datasets; until setNameLookup has supplied one, every
// name gives null.
TDataSet *TDataSet::byName(const QString &name)
{
    const NameLookup &lookup = nameLookup();
    return lookup ? lookup(name) : nullptr;
}

// Answers without reading any rows. While the cursor is open the result may be negative, which
// means that no count is known yet.
int TDataSet::knownRecordCount() const
{
    if (!m_cursor)
        return int(m_order.size());
    return m_count >= 0 ? m_count : m_aggregateCount;
}

void TDataSet::setTotalsWanted(QObject *owner, const QStringList &fields)
{
    if (fields.isEmpty()) {
        // An empty list withdraws the request, but just for the owner that holds it. If B has
        // replaced A, a late withdrawal by A leaves B's fields in place.
        if (m_totalsOwner == owner) {
            m_totalsOwner = nullptr;
            m_totalsFields.clear();
        }
        return;
    }
    m_totalsOwner = owner;
    m_totalsFields = fields;
}

int TDataSet::recordCount() const
{
    waitForTotals();
    if (!m_cursor)
        return int(m_order.size());
    // Only a count of the same snapshot as the open query (SQLite) stands for the rows.
    if (m_count < 0 && m_conn && m_conn->m_native->sqlite && !withoutOuterOrder(m_sql).isEmpty())
        totals({});
    if (m_cursor && m_count >= 0)
        return m_count;
    fetchAll();
    return int(m_order.size());
}

namespace {
// A value as a footer adds it: numbers as they are, decimal texts read, anything else 0.
double numberOfCell(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    if (IsNumberValue(v))
        return v.toDouble();
    double d = 0;
    return ParseDecimal(v.toString(), &d) ? d : 0;
}
} // namespace

// Returns the row count and one sum per requested column. Sums are cached in m_sums by column, so
// every change to the stored rows has to clear that cache, as storeRow, append and deleteRecord
// do.
TDataSet::Totals TDataSet::totals(const QList<int> &columns) const
{
    Totals t;
    if (m_state == Inactive || !m_store)
        return t;
    waitForTotals();
    QList<int> wanted;
    for (int c : columns)
        if (c >= 0 && c < m_fields.size() && !m_sums.contains(c))
            wanted << c;
    QElapsedTimer time;
    time.start();
    // Stays empty when the rows are all read, the engine is not SQLite or the query cannot be
    // wrapped; an open cursor is then read to its end instead.
    const QString aggregateOf = m_cursor && m_conn && m_conn->m_native->sqlite ? withoutOuterOrder(m_sql) : QString();
    const bool needCount = m_count < 0 && m_aggregateCount < 0;
    if (m_cursor && (!wanted.isEmpty() || needCount) && !aggregateOf.isEmpty()) {
        // One aggregate over the same query, beside the rows still being read: SQLite
        // reads it in the same snapshot as the open query.
        QStringList names;
        for (int c : wanted)
            names << m_engineNames[c];
        const QString sql = totalsAggregate(aggregateOf, names);
        TConnection::Native &n = *m_conn->m_native;
        const EngineStatement st = engineStatement(sql, m_params, false);
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(n.sqlite, st.text.constData(), int(st.text.size()), &s, nullptr) != SQLITE_OK)
            throw DbError(sqliteErrorText(n.sqlite) + "\n" + sql);
        try {
            // SQLite numbers its parameters from 1, while the value list starts at 0.
            for (int i = 0; i < st.values.size(); ++i)
                bindSqlite(n.sqlite, s, i + 1, st.values[i]);
            if (sqlite3_step(s) != SQLITE_ROW)
                throw DbError(sqliteErrorText(n.sqlite) + "\n" + sql);
        } catch (...) {
            // The statement is a raw handle, so it must be finalized here before the exception
            // leaves.
            sqlite3_finalize(s);
            throw;
        }
        m_count = sqlite3_column_int(s, 0);
        // Result column 0 holds the count, so the sum of wanted[i] is in column i + 1.
        for (int i = 0; i < wanted.size(); ++i)
            m_sums[wanted[i]] = sqlite3_column_double(s, i + 1);
        sqlite3_finalize(s);
    } else if (m_cursor && (!wanted.isEmpty() || needCount)) {
        fetchAll();
    }
    // This is a separate test and not an else, because the fetchAll above may just have ended the
    // cursor.
    if (!m_cursor) {
        // Every row is here: the sums from memory, in the rows' order.
        for (int c : wanted) {
            double sum = 0;
            for (int r : m_order)
                sum += numberOfCell(m_store->get(r, c));
            m_sums[c] = sum;
        }
        t.count = int(m_order.size());
    } else {
        t.count = m_count >= 0 ? m_count : m_aggregateCount;
    }
    if (!wanted.isEmpty())
        m_totalsMs += time.nsecsElapsed() / 1e6;
    // Follows the caller's list and not wanted, so sums line up with columns by position. A column
    // number outside the fields contributes 0.
    for (int c : columns)
        t.sums << m_sums.value(c, 0.0);
    return t;
}

// ---------------------------------------------------------------- navigation

void TDataSet::setCur(int row)
{
    if (row != m_cur) {
        m_cur = row;
        emit currentRowChanged(row);
    }
}

void TDataSet::checkBrowse(const char *what) const
{
    if (m_state == Edit || m_state == Insert)
        throw DbError(QStringLiteral("%1: the dataset %2 is being edited.").arg(QLatin1String(what), name()));
}

void TDataSet::first()
{
    // Moving away saves a pending edit. If post throws, the position and the flags have not been
    // touched yet.
    if (m_state == Edit || m_state == Insert)
        post();
    m_bof = true;
    m_eof = m_order.isEmpty();
    setCur(m_order.isEmpty() ? -1 : 0);
}

void TDataSet::last()
{
    if (m_state == Edit || m_state == Insert)
        post();
    fetchAll();
    m_eof = true;
    m_bof = m_order.isEmpty();
    // With no rows this passes -1, the value that stands for no current row.
    setCur(int(m_order.size()) - 1);
}

void TDataSet::next()
{
    if (m_state == Edit || m_state == Insert)
        post();
    m_bof = false;
    // Reads on if the next row has not arrived. On the last of three rows m_cur is 2, row 3 does
    // not exist, so m_eof becomes true and m_cur stays 2.
    ensureRow(m_cur + 1);
    if (m_cur + 1 >= m_order.size()) {
        m_eof = true;
        return;
    }
    setCur(m_cur + 1);
    m_eof = false;
}

void TDataSet::prior()
{
    if (m_state == Edit || m_state == Insert)
        post();
    m_eof = false;
    // Covers both the first row and the -1 of an empty list; the position stays and m_bof reports
    // the failed step.
    if (m_cur <= 0) {
        m_bof = true;
        return;
    }
    setCur(m_cur - 1);
}

void TDataSet::setCurrentRow(int row)
{
    if (row >= 0)
        ensureRow(row);
    if (row < 0 || row >= m_order.size())
        return;
    // Selecting the row that is already being edited keeps the edit open; going to another row
    // posts it first. A row that does not exist was refused above, so it causes no post.
    if ((m_state == Edit || m_state == Insert) && row != m_cur)
        post();
    m_bof = m_eof = false;
    setCur(row);
}

bool TDataSet::locate(const QString &fieldName, const QVariant &value)
{
    const int c = fieldIndex(fieldName);
    if (c < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(fieldName));
    const QVariant want = canonical(value);
    for (int r = 0; r < m_order.size() || (m_cursor && fetchRows(IdleRows)); ++r) {
        if (r >= m_order.size())
            continue;
        const QVariant v = this->value(r, c);
        // A stored null matches a null value alone. Everything else is compared by its text, so
        // the number 5 matches the text 5.
        if (v.isNull() ? want.isNull() : v.toString() == want.toString()) {
            setCurrentRow(r);
            return true;
        }
    }
    return false;
}

// Expects m_fields in lower case, since just the searched name is lowered. Returns -1 for an
// unknown name, which callers test before using the index.
int TDataSet::fieldIndex(const QString &name) const { return m_fields.indexOf(name.toLower()); }

TField TDataSet::fieldByName(const QString &name) const
{
    const int c = fieldIndex(name);
    if (c < 0)
        throw DbError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
    return TField(this, c);
}

// Reads a cell by visible row, fetching up to it if needed. A position outside the data gives an
// invalid QVariant and no error.
QVariant TDataSet::value(int row, int column) const
{
    if (row < 0 || column < 0 || column >= m_fields.size())
        return QVariant();
    if (row >= m_order.size())
        ensureRow(row);
    if (row >= m_order.size())
        return QVariant();
    // The row being edited is read from the buffer, so unsaved input shows up here while m_store
    // still holds the old values.
    if (row == m_cur && (m_state == Edit || m_state == Insert))
        return m_editBuf.value(column);
    return m_store->get(m_order[row], column);
}

QVariant TDataSet::currentValue(int column) const { return value(m_cur, column); }

// Gives numbers and texts in typed form, without building a QVariant. Nulls and positions outside
// the data leave the default Cell.
TDataSet::Cell TDataSet::cell(int row, int column) const
{
    Cell c;
    if (row < 0 || column < 0 || column >= m_fields.size())
        return c;
    if (row >= m_order.size())
        ensureRow(row);
    if (row >= m_order.size())
        return c;
    if (row == m_cur && (m_state == Edit || m_state == Insert)) {
        // The buffer holds QVariants, which have no typed form here, so the edited row reports
        // Other, as booleans and blobs do. value() reads its content.
        c.kind = Cell::Other;
        return c;
    }
    const int stored = m_order[row];
    switch (m_store->tag(stored, column)) {
    case Store::Invalid:
    case Store::Null:
        break;
    case Store::Int32:
    case Store::Int64Small:
    case Store::Int64:
        c.kind = Cell::Integer;
        c.integer = m_store->integerAt(stored, column);
        break;
    case Store::Cents:
    case Store::Double:
        c.kind = Cell::Real;
        c.real = m_store->doubleAt(stored, column);
        break;
    case Store::Text:
        c.kind = Cell::Text;
        c.text = m_store->textView(m_store->cell(stored, column));
        break;
    case Store::Bool:
    case Store::Blob:
        c.kind = Cell::Other;
        break;
    }
    return c;
}

// Copies a row from m_store, ignoring m_editBuf. The row must already be in m_order, since nothing
// is fetched or checked here.
QVector<QVariant> TDataSet::rowValues(int row) const
{
    QVector<QVariant> out(m_fields.size());
    for (int c = 0; c < m_fields.size(); ++c)
        out[c] = m_store->get(m_order[row], c);
    return out;
}

void TDataSet::storeRow(int row, const QVector<QVariant> &values)
{
    for (int c = 0; c < m_fields.size(); ++c)
        m_store->put(m_order[row], c, values.value(c));
    // Totals computed from the old values no longer hold, whether they are cached or still being
    // worked out.
    dropTotalsJob();
    m_sums.clear();
}

// ---------------------------------------------------------------- editing

void TDataSet::setUpdateTable(const QString &table, const QString &keyField)
{
    // An empty table name makes the dataset read-only: post and deleteRecord refuse to run without
    // one.
    m_updateTable = table;
    m_keyField = keyField.toLower();
}

void TDataSet::append()
{
    if (m_state == Inactive)
        throw DbError(QStringLiteral("%1: the dataset is closed.").arg(name()));
    if (m_state == Edit || m_state == Insert)
        post();
    // All rows must be present first; otherwise rows fetched later would land behind the new one,
    // and it would no longer be last.
    fetchAll();
    emit aboutToReset();
    // The empty stored row gives the new record a place in the list. Its values go to m_editBuf
    // and reach the store when post succeeds.
    m_order.append(m_store->addRow());
    m_editBuf = QVector<QVariant>(m_fields.size());
    dropTotalsJob();
    m_sums.clear();
    m_state = Insert;
    m_cur = int(m_order.size()) - 1;
    m_eof = m_bof = false;
    emit reset();
    emit currentRowChanged(m_cur);
}

void TDataSet::edit()
{
    if (m_state == Edit || m_state == Insert)
        return;
    if (m_state == Inactive || m_cur < 0)
        throw DbError(QStringLiteral("%1: no record to edit.").arg(name()));
    // Works on a copy, so cancel can return to the stored values by merely changing the state.
    m_editBuf = rowValues(m_cur);
    m_state = Edit;
}

void TDataSet::setFieldValue(const QString &fieldName, const QVariant &value)
{
    const int c = fieldIndex(fieldName);
    if (c < 0)
        throw DbError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), fieldName));
    // Setting a field while browsing opens the edit by itself; a closed dataset falls through to
    // the error below.
    if (m_state == Browse)
        edit();
    if (m_state != Edit && m_state != Insert)
        throw DbError(QStringLiteral("%1: the dataset is not in edit mode.").arg(name()));
    m_editBuf[c] = canonical(checkedText(value));
    emit rowChanged(m_cur);
}

// Writes the edit buffer to the database and then to the store. If a statement fails, the
// exception leaves the state and m_editBuf as they were, so the user's input is kept and can be
// posted again or cancelled.
void TDataSet::post()
{
    if (m_state != Edit && m_state != Insert)
        return;
    if (m_updateTable.isEmpty())
        throw DbError(QStringLiteral("%1: the dataset cannot be edited.").arg(name()));
    // Runs before the column lists are built and while the row is still in edit mode, so fields
    // that the hook sets are saved too.
    if (beforePost)
        beforePost(*this);
    const int key = fieldIndex(m_keyField);
    runStatementHook(*m_conn, QStringLiteral("post to ") + m_updateTable);
    QSqlQuery q(m_conn->database());
    QStringList cols;
    QVector<QVariant> vals;
    if (m_state == Insert) {
        for (int i = 0; i < m_fields.size(); ++i) {
            // The key and null fields are left out, so the database fills in its own defaults.
            // With fields id, name, qty, key id and qty null, the statement is insert into t
            // (name) values (?).
            if (i == key || m_editBuf[i].isNull())
                continue;
            cols << m_fields[i];
            vals << m_editBuf[i];
        }
        QString sql;
        if (cols.isEmpty())
            sql = QStringLiteral("insert into %1 default values").arg(m_updateTable);
        else
            sql = QStringLiteral("insert into %1 (%2) values (%3)")
                      .arg(m_updateTable, cols.join(','), QStringList(cols.size(), QStringLiteral("?")).join(','));
        if (!q.prepare(sql))
            failedQuery(*m_conn, q);
        for (int i = 0; i < vals.size(); ++i)
            q.bindValue(i, vals[i]);
        if (!q.exec())
            failedQuery(*m_conn, q);
        // The database assigned the key, and the buffer takes it over before storeRow, so that a
        // later update or delete can find the record.
        if (key >= 0)
            m_editBuf[key] = q.lastInsertId();
    } else {
        if (key < 0)
            throw DbError(QStringLiteral("%1: no key field %2.").arg(name(), m_keyField));
        // Unlike the insert, nulls are sent as well, since clearing a field has to reach the
        // database.
        for (int i = 0; i < m_fields.size(); ++i) {
            if (i == key)
                continue;
            cols << m_fields[i] + "=?";
            vals << m_editBuf[i];
        }
        if (!q.prepare(QStringLiteral("update %1 set %2 where %3=?").arg(m_updateTable, cols.join(','), m_keyField)))
            failedQuery(*m_conn, q);
        for (int i = 0; i < vals.size(); ++i)
            q.bindValue(i, vals[i]);
        // Positions count from 0 and the key's placeholder comes last. With three fields, one of
        // them the key, the values take 0 and 1 and the key takes 2.
        q.bindValue(vals.size(), m_editBuf[key]);
        if (!q.exec())
            failedQuery(*m_conn, q);
        // No affected row means that the key matched nothing. Throwing before storeRow keeps the
        // list from showing a change that was not saved.
        if (q.numRowsAffected() == 0)
            throw LostRowError(QStringLiteral("这一行已不在%1中，所做的修改没有保存！").arg(m_updateTable));
    }
    storeRow(m_cur, m_editBuf);
    // The state changes before the signal and afterPost, so both see a browsing dataset whose
    // values come from the store.
    m_state = Browse;
    emit rowChanged(m_cur);
    if (afterPost)
        afterPost(*this);
}

void TDataSet::cancel()
{
    if (m_state == Insert) {
        emit aboutToReset();
        // Drops just the entry in m_order. The stored row remains unused, which is why m_store can
        // hold more rows than the list.
        m_order.removeAt(m_cur);
        m_state = Browse;
        m_cur = m_order.isEmpty() ? -1 : qMin(m_cur, int(m_order.size()) - 1);
        emit reset();
        emit currentRowChanged(m_cur);
    } else if (m_state == Edit) {
        m_state = Browse;
        emit rowChanged(m_cur);
    }
}

void TDataSet::deleteRecord()
{
    // A row that is still being inserted was not saved yet, so cancelling it is enough and no
    // statement is sent.
    if (m_state == Insert) {
        cancel();
        return;
    }
    if (m_state == Inactive || m_cur < 0)
        throw DbError(QStringLiteral("%1: no record to delete.").arg(name()));
    if (m_updateTable.isEmpty())
        throw DbError(QStringLiteral("%1: the dataset cannot be edited.").arg(name()));
    const int key = fieldIndex(m_keyField);
    if (key < 0)
        throw DbError(QStringLiteral("%1: no key field %2.").arg(name(), m_keyField));
    m_state = Browse;
    // With the cursor read out, the row count comes from m_order and stays right after the
    // removal.
    fetchAll();
    runStatementHook(*m_conn, QStringLiteral("delete from ") + m_updateTable);
    QSqlQuery q(m_conn->database());
    if (!q.prepare(QStringLiteral("delete from %1 where %2=?").arg(m_updateTable, m_keyField)))
        failedQuery(*m_conn, q);
    // The key comes from the store and not from m_editBuf, so an unsaved change to the key field
    // cannot direct the delete to another record.
    q.bindValue(0, m_store->get(m_order[m_cur], key));
    if (!q.exec())
        failedQuery(*m_conn, q);
    emit aboutToReset();
    m_order.removeAt(m_cur);
    dropTotalsJob();
    m_sums.clear();
    // The number stays, so the following record becomes current. After deleting the last of three
    // rows, 2 is lowered to 1; an empty list gives -1.
    m_cur = m_order.isEmpty() ? -1 : qMin(m_cur, int(m_order.size()) - 1);
    m_eof = m_order.isEmpty();
    emit reset();
    emit currentRowChanged(m_cur);
}

// ---------------------------------------------------------------- sorting

namespace {
// The old rule for values of mixed kinds in one column: empty first, numbers by value,
// anything else by its text.
int compareValues(const QVariant &a, const QVariant &b)
{
    const bool an = !a.isValid() || a.isNull(), bn = !b.isValid() || b.isNull();
    // Two empty values are equal, which lets the next sort key decide between them.
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    const auto isNum = [](const QVariant &v) {
        const int t = v.typeId();
        return t == QMetaType::Double || t == QMetaType::Float || t == QMetaType::Int || t == QMetaType::LongLong
            || t == QMetaType::UInt || t == QMetaType::ULongLong;
    };
    if (isNum(a) && isNum(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::compare(a.toString(), b.toString());
}
} // namespace

// Sorts the visible rows by several keys, the first being the most significant. All rows are
// fetched beforehand, because later arrivals would be appended unsorted.
void TDataSet::sortBy(const QList<QPair<int, Qt::SortOrder>> &keys)
{
    if (m_state == Edit || m_state == Insert)
        post();
    fetchAll();
    if (keys.isEmpty() || m_order.size() < 2)
        return;
    const Store &s = *m_store;
    // Each key column becomes one number per stored row: the value of a number, the rank
    // of a text among the column's texts; an empty value comes before every other.
    // A column that mixes numbers and texts is compared value by value.
    struct Key {
        // Indexed by stored row number, not by visible position, so it stays valid while the sort
        // moves the entries of m_order.
        std::vector<double> rank;   // by stored row
        bool mixed = false;
        int column;
        bool ascending;
    };
    std::vector<Key> ks;
    // Minus infinity puts empty values first in ascending order and last in descending order.
    const double empty = -std::numeric_limits<double>::infinity();
    const int stored = s.rowCount();
    for (const auto &k : keys) {
        if (k.first < 0 || k.first >= s.cols)
            continue;
        Key key;
        key.column = k.first;
        key.ascending = k.second == Qt::AscendingOrder;
        key.rank.assign(size_t(stored), empty);
        bool numbers = false, texts = false;
        for (int r : m_order) {
            switch (s.tag(r, k.first)) {
            case Store::Int32:
            case Store::Int64Small:
            case Store::Int64: key.rank[size_t(r)] = double(s.integerAt(r, k.first)); numbers = true; break;
            case Store::Cents:
            case Store::Double: key.rank[size_t(r)] = s.doubleAt(r, k.first); numbers = true; break;
            case Store::Text: texts = true; break;
            case Store::Invalid:
            case Store::Null: break;
            // Booleans and blobs have no rank here, so their column is compared through
            // compareValues.
            default: key.mixed = true; break;
            }
        }
        if (numbers && texts)
            key.mixed = true;
        if (texts && !key.mixed) {
            std::vector<quint32> ids;
            ids.reserve(m_order.size());
            for (int r : m_order)
                if (s.tag(r, k.first) == Store::Text)
                    ids.push_back(s.cell(r, k.first));
            // Sorting by id first lets unique drop repeated ids, so each text is compared as one
            // entry however many rows use it.
            std::sort(ids.begin(), ids.end());
            ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
            std::sort(ids.begin(), ids.end(), [&](quint32 a, quint32 b) { return s.textView(a) < s.textView(b); });
            std::vector<double> rankOf(s.textCount(), 0);
            double rank = 0;
            for (size_t i = 0; i < ids.size(); ++i) {
                // Different ids with the same text must share a rank, or later keys would not get
                // to break the tie. Ids for a, b, b, c get the ranks 0, 1, 1 and 2.
                if (i > 0 && s.textView(ids[i]) != s.textView(ids[i - 1]))
                    ++rank;
                rankOf[ids[i]] = rank;
            }
            for (int r : m_order)
                if (s.tag(r, k.first) == Store::Text)
                    key.rank[size_t(r)] = rankOf[size_t(s.cell(r, k.first))];
        }
        ks.push_back(std::move(key));
    }
    if (ks.empty())
        return;
    // Remembers the record by its stored number, since its visible position is about to change.
    const int curStored = m_cur >= 0 && m_cur < m_order.size() ? m_order[m_cur] : -1;
    emit aboutToReset();
    // The first key that differs decides. Rows equal in every key keep their previous order, so
    // sorting by one column and then another retains the earlier order within ties.
    std::stable_sort(m_order.begin(), m_order.end(), [&](int x, int y) {
        for (const Key &k : ks) {
            int c;
            if (k.mixed) {
                c = compareValues(s.get(x, k.column), s.get(y, k.column));
            } else {
                const double a = k.rank[size_t(x)], b = k.rank[size_t(y)];
                c = a < b ? -1 : (a > b ? 1 : 0);
            }
            if (c != 0)
                return k.ascending ? c < 0 : c > 0;
        }
        return false;
    });
    // The current row follows its record.
    if (curStored >= 0)
        m_cur = int(m_order.indexOf(curStored));
    emit reset();
    emit currentRowChanged(m_cur);
}

// ---------------------------------------------------------------- rows handed on as they come

void TRowView::checkColumn(int column) const
{
    if (column < 0 || column >= fieldCount())
        throw DbError(QStringLiteral("Field %1 is not in the row.").arg(column));
}

QVariant TRowView::value(int column) const
{
    checkColumn(column);
    if (m_sqlite) {
        // SQLite types belong to the value and not to the column, so the type is asked for on each
        // row.
        switch (sqlite3_column_type(m_sqlite, column)) {
        case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(m_sqlite, column)));
        case SQLITE_FLOAT: return QVariant(sqlite3_column_double(m_sqlite, column));
        case SQLITE_TEXT:
            return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_sqlite, column)),
                                              sqlite3_column_bytes(m_sqlite, column)));
        case SQLITE_BLOB:
            return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(m_sqlite, column)),
                                       sqlite3_column_bytes(m_sqlite, column)));
        default: return QVariant();
        }
    }
    // decodePg reports the value by calling a method of this receiver. For a null, v stays an
    // invalid QVariant, just as in the SQLite branch.
    struct Cell {
        QVariant v;
        void null() {}
        void integer(qint64 x, bool) { v = QVariant(qlonglong(x)); }
        void number(double x) { v = QVariant(x); }
        void boolean(bool b) { v = QVariant(b); }
        void text(const char *t, int n) { v = QVariant(QString::fromUtf8(t, n)); }
        void blob(const QByteArray &b) { v = QVariant(b); }
    } cell;
    decodePg(m_pg, m_row, column, cell);
    return cell.v;
}

bool TRowView::isNull(int column) const
{
    checkColumn(column);
    return m_sqlite ? sqlite3_column_type(m_sqlite, column) == SQLITE_NULL : PQgetisnull(m_pg, m_row, column) != 0;
}

// Reads a number without a QVariant. A value that is neither number nor null, such as a text,
// leaves kind at its default, even if the text looks like a number.
TRowView::Number TRowView::number(int column) const
{
    checkColumn(column);
    Number n;
    if (m_sqlite) {
        switch (sqlite3_column_type(m_sqlite, column)) {
        case SQLITE_NULL: n.kind = Number::Null; break;
        case SQLITE_INTEGER: n.kind = Number::Integer, n.integer = sqlite3_column_int64(m_sqlite, column); break;
        case SQLITE_FLOAT: n.kind = Number::Float, n.real = sqlite3_column_double(m_sqlite, column); break;
        default: break;
        }
        return n;
    }
    switch (PQftype(m_pg, column)) {
    case PgInt2: case PgInt4: case PgOid: case PgInt8: case PgFloat4: case PgFloat8: case PgNumeric: break;
    default:
        // Columns of other types are not decoded at all; the one thing reported about them is a
        // null.
        if (PQgetisnull(m_pg, m_row, column))
            n.kind = Number::Null;
        return n;
    }
    struct Sink {
        Number &n;
        void null() { n.kind = Number::Null; }
        void integer(qint64 x, bool) { n.kind = Number::Integer, n.integer = x; }
        void number(double x) { n.kind = Number::Float, n.real = x; }
        void boolean(bool) {}
        void text(const char *, int) {}
        void blob(const QByteArray &) {}
    } sink{n};
    decodePg(m_pg, m_row, column, sink);
    return n;
}

// The bytes of a value that the engine holds as the text value() reads: an SQLite text, or
// a PostgreSQL value decoded as text (a timestamp in its canonical form, the start of the
// engine's text). Numbers, booleans, blobs and nulls are not.
bool TRowView::engineText(int column, QByteArrayView *bytes) const
{
    checkColumn(column);
    if (m_sqlite) {
        if (sqlite3_column_type(m_sqlite, column) != SQLITE_TEXT)
            return false;
        const char *t = reinterpret_cast<const char *>(sqlite3_column_text(m_sqlite, column));
        *bytes = QByteArrayView(t, sqlite3_column_bytes(m_sqlite, column));
        return true;
    }
    if (PQgetisnull(m_pg, m_row, column))
        return false;
    const char *v = PQgetvalue(m_pg, m_row, column);
    const int len = PQgetlength(m_pg, m_row, column);
    switch (PQftype(m_pg, column)) {
    case PgInt2: case PgInt4: case PgOid: case PgInt8: case PgFloat4: case PgFloat8: case PgNumeric: case PgBool: case PgBytea:
        return false;
    case PgTimestamp:
    case PgTimestampTz:
        *bytes = QByteArrayView(v, canonicalTimestampLength(v, len));
        return true;
    default:
        *bytes = QByteArrayView(v, len);
        return true;
    }
}

// Returns the text as UTF-8, pointing at the engine's own bytes when a conversion through QString
// would not change them. Such a view ends with the engine's row or result.
QByteArrayView TRowView::utf8(int column, bool *asStored) const
{
    // QString::fromUtf8 keeps valid UTF-8 as it is, but for a byte order mark at the start.
    QByteArrayView t;
    const bool kept = engineText(column, &t) && t.isValidUtf8() && !t.startsWith("\xEF\xBB\xBF");
    // True when the bytes are the column's own text. A PostgreSQL timestamp can be returned
    // unconverted as well, but it is the engine's rendering and not a stored text.
    if (asStored)
        *asStored = kept && (m_sqlite || PQftype(m_pg, column) == PgText || PQftype(m_pg, column) == PgVarchar);
    if (kept)
        return t;
    // Converted bytes are kept in a slot per column, so the returned view outlives this call.
    // Converting the same column again replaces them.
    if (m_converted.size() < fieldCount())
        m_converted.resize(fieldCount());
    m_converted[column] = asString(column).toUtf8();
    return m_converted[column];
}

namespace {
// The result of the statement sent to the session (null for none), every result after it
// read and dropped; the text of the first error in *error.
PGresult *pgResultOf(TSession &session, QString *error)
{
    PGresult *result = nullptr;
    // libpq takes no new command on the session until PQgetResult has returned null, so the loop
    // goes on even after an error.
    while (PGresult *r = PQgetResult(session.pg)) {
        const ExecStatusType s = PQresultStatus(r);
        if ((s == PGRES_TUPLES_OK || s == PGRES_COMMAND_OK) && !result && error->isEmpty()) {
            result = r;
            continue;
        }
        if (s != PGRES_TUPLES_OK && s != PGRES_COMMAND_OK && error->isEmpty())
            *error = pgError(session.pg, r);
        PQclear(r);
    }
    // An error in a later result makes the whole statement fail, so a good result kept earlier is
    // released too.
    if (!error->isEmpty() && result) {
        PQclear(result);
        result = nullptr;
    }
    return result;
}
} // namespace

int TDataSet::handOnRows(const pg_result *result, const std::function<void(const TRowView &)> &row)
{
    if (!result)
        return 0;
    QStringList names;
    for (int i = 0; i < PQnfields(result); ++i)
        names << QString::fromUtf8(PQfname(result, i)).toLower();
    TRowView view(&names);
    view.m_pg = result;
    const int count = PQntuples(result);
    for (int r = 0; r < count; ++r) {
        // One view is moved from row to row, so the callback must copy what it wants to keep. The
        // result itself still belongs to the caller.
        view.m_row = r;
        row(view);
    }
    return count;
}

// Runs meanwhile while PostgreSQL works on the query in a second session, then hands the rows on.
// Without a usable second session the two simply run one after the other. In either case meanwhile
// runs once and before the first row.
int TDataSet::forEachRow(const std::function<void(const TRowView &)> &row, const std::function<void()> &meanwhile)
{
    if (!meanwhile)
        return forEachRow(row);   // nothing to run beside it
    close();
    if (!m_conn)
        throw DbError(QStringLiteral("The dataset %1 has no connection.").arg(name()));
    TConnection::Native &n = *m_conn->m_native;
    TSession *aside = nullptr;
    // Within a transaction the second session would not see its uncommitted changes, so the query
    // then stays on the first.
    if (m_conn->connected() && n.main.pg && !m_conn->inTransaction()) {
        settleTotalsOn(n.reader);
        aside = n.readerSession(m_conn->params());
        if (aside && (aside->busy || !aside->pending.isEmpty()))
            aside = nullptr;
    }
    if (aside) {
        runStatementHook(*m_conn, m_sql);
        try {
            pgSend(*aside, engineStatement(m_sql, m_params, true), false);
            aside->busy = true;
        } catch (const DbError &) {
            aside = nullptr;   // the second session failed: the statement runs on the first
        }
    }
    if (!aside) {
        meanwhile();
        return forEachRow(row);
    }
    // The session forgets the statement when the connection is opened again meanwhile.
    QString error;
    PGresult *result = nullptr;
    auto take = [&] {
        // A busy session without a totals job still holds this statement's unread result. If the
        // flag is gone, the session was reset during meanwhile and there is nothing to collect.
        if (aside->busy && !aside->totalsFor) {
            aside->busy = false;
            result = pgResultOf(*aside, &error);
            return true;
        }
        return false;
    };
    try {
        meanwhile();
    } catch (...) {
        // The result is read even though it is thrown away, since otherwise the session would stay
        // busy for the next statement. PQclear accepts null.
        take();
        PQclear(result);
        throw;
    }
    const bool taken = take();
    // Owning the result here frees it on each way out, including an exception from the row
    // callback.
    std::unique_ptr<PGresult, void (*)(PGresult *)> owned(result, PQclear);
    // A session that the server ended (or one opened again meanwhile): the statement runs
    // once more as forEachRow runs it, since none of its rows was handed on.
    if (!taken)
        return forEachRow(row);
    if (!error.isEmpty()) {
        if (m_conn->recoveredAfterFailure())
            return forEachRow(row);
        throw DbError(error + "\n" + m_sql);
    }
    return handOnRows(result, row);
}

// Runs the query and passes each row to the callback, returning their number. SQLite rows are
// handed on while the statement steps; a PostgreSQL result is read completely first.
int TDataSet::forEachRow(const std::function<void(const TRowView &)> &row)
{
    close();
    if (!m_conn)
        throw DbError(QStringLiteral("The dataset %1 has no connection.").arg(name()));
    // Called outside once, so a repeated attempt does not trigger the hook a second time.
    runStatementHook(*m_conn, m_sql);
    m_conn->restoreIfLost();
    bool handed = false;   // a statement whose rows were handed on does not run again
    auto once = [&]() -> int {
        TSession *session = readSession();
        TConnection::Native &n = *m_conn->m_native;
        const bool pg = n.main.pg != nullptr;
        const EngineStatement st = engineStatement(m_sql, m_params, pg);
        QStringList names;
        TRowView view(&names);
        int count = 0;
        if (pg) {
            pgSend(*session, st, false);
            QString error;
            std::unique_ptr<PGresult, void (*)(PGresult *)> result(pgResultOf(*session, &error), PQclear);
            if (!error.isEmpty())
                throw DbError(error + "\n" + m_sql);
            // Set before the callbacks run, so that a DbError thrown by one of them cannot lead to
            // a second run.
            handed = true;
            return handOnRows(result.get(), row);
        }
        sqlite3_stmt *raw = nullptr;
        if (sqlite3_prepare_v2(n.sqlite, st.text.constData(), int(st.text.size()), &raw, nullptr) != SQLITE_OK)
            throw DbError(sqliteErrorText(n.sqlite) + "\n" + m_sql);
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> owned(raw, sqlite3_finalize);
        try {
            for (int i = 0; i < st.values.size(); ++i)
                bindSqlite(n.sqlite, raw, i + 1, st.values[i]);
        } catch (const DbError &e) {
            throw DbError(QString::fromUtf8(e.what()) + "\n" + m_sql);
        }
        for (int i = 0; i < sqlite3_column_count(raw); ++i)
            names << QString::fromUtf8(sqlite3_column_name(raw, i)).toLower();
        view.m_sqlite = raw;
        int rc;
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
            handed = true;
            row(view);
            ++count;
        }
        // Stepping also stops on errors, so anything but SQLITE_DONE means that the rows are
        // incomplete.
        if (rc != SQLITE_DONE)
            throw DbError(sqliteErrorText(n.sqlite) + "\n" + m_sql);
        return count;
    };
    try {
        return once();
    } catch (const DbError &) {
        // A session that the server ended is opened again and the query runs once more;
        // rows already handed on are not handed again: the operator is told to try again.
        if (!m_conn->recoveredAfterFailure())
            throw;
        if (handed)
            throw DbError(QString::fromUtf8(LostWorkText));
        return once();
    }
}
