/*
 * Keeps the lines of one document in a local table by running SQL on the shared datasets of
 * dbhouse, while the grid edits the same table through the setup's own dataset. TRowValues gathers
 * columns and turns them into an insert; read() goes the other way and builds TBufferLine objects.
 * Clearing, adding or dropping lines does not touch the grid's dataset, so a caller must reopen()
 * it for the grid to show the change. Printing chains the steps: blank lines out, numbers checked,
 * page keys written, lines read again, print tables filled.
 */
#include "common/linebuffer.h"

#include "common/numbertext.h"
#include "platform/dataset.h"
#include "platform/query.h"
#include "widgets/report.h"

namespace {
TDataSet *statement(TDataSet *q, const QString &sql) { return Query::prepare(q, sql); }
} // namespace

// ---------------------------------------------------------------- row values

TRowValues &TRowValues::set(const QString &column, const QVariant &value)
{
    // Replacing in place keeps a column from being named twice in the insert. This lets a print
    // map set "dj" over the empty default that PrintLineDefaults gave it.
    for (auto &v : m_values) {
        if (v.first == column) {
            v.second = value;
            return *this;
        }
    }
    m_values.append({column, value});
    return *this;
}

TRowValues &TRowValues::empty(const QStringList &columns)
{
    for (const QString &c : columns)
        set(c, QStringLiteral(""));
    return *this;
}

TRowValues &TRowValues::null(const QStringList &columns)
{
    for (const QString &c : columns)
        set(c, QVariant());
    return *this;
}

QStringList TRowValues::columns() const
{
    QStringList out;
    for (const auto &v : m_values)
        out << v.first;
    return out;
}

QVariant TRowValues::value(const QString &column) const
{
    for (const auto &v : m_values)
        if (v.first == column)
            return v.second;
    return QVariant();
}

void TRowValues::insertInto(TDataSet *q, const QString &table) const
{
    const QStringList cols = columns();
    // The column list and the parameter list come from the same cols, so they cannot get out of
    // step. With djh and sl the text is "(djh,sl) " and " values(:djh,:sl) "; the first colon
    // stands in the literal, the others come from the separator.
    statement(q, QStringLiteral("insert into %1(%2) ").arg(table, cols.join(QLatin1Char(','))));
    q->addSql(QStringLiteral(" values(:%1) ").arg(cols.join(QStringLiteral(",:"))));
    for (const auto &v : m_values) {
        // The test is isValid(), not isNull(): a null QString or QDate inside a QVariant is still
        // valid and goes through setParam. A column that must be NULL has to be given as
        // QVariant().
        if (v.second.isValid())
            q->setParam(v.first, v.second);
        else
            q->setParamNull(v.first);
    }
    q->execSql();
}

// ---------------------------------------------------------------- lines

QVariant TBufferLine::value(const QString &field) const
{
    // The name asked for is lowered but the stored names are compared as they are, so they must be
    // in lower case to be found. An unknown field gives an invalid QVariant, which text() turns
    // into the empty text.
    const int i = m_fields.indexOf(field.toLower());
    return i < 0 ? QVariant() : m_values.value(i);
}

QString TBufferLine::text(const QString &field) const
{
    const QVariant v = value(field);
    return v.isNull() ? QStringLiteral("") : v.toString();
}

// Holds just the columns listed in the setup's numberFields; another column gives 0 here whatever
// the table holds.
double TBufferLine::number(const QString &field) const { return m_numbers.value(field.toLower(), 0.0); }

// ---------------------------------------------------------------- buffer

TLineBuffer::TLineBuffer(const TLineBufferSetup &setup, QObject *parent) : QObject(parent), m_setup(setup)
{
    // The signal comes from the shared module and names the dataset it is about, so totals of
    // other buffers are filtered out by comparing the pointer. Without dbhouse nothing is
    // connected.
    if (dbhouse)
        connect(dbhouse, &Tdbhouse::lineTotalsChanged, this, [this](TDataSet *buffer, const TLineTotals &t) {
            if (buffer == m_setup.dataSet)
                emit totalsChanged(t);
        });
}

bool TLineBuffer::holdsLines() const { return dataSet() && dataSet()->active() && !dataSet()->isEmpty(); }

void TLineBuffer::clear() { statement(dbhouse->qupbd, QStringLiteral("delete from %1 ").arg(m_setup.table))->execSql(); }

void TLineBuffer::appendBlankLines(const QString &djh, int count)
{
    // The commit comes after the last insert, so an insert that throws leaves the function with
    // the transaction uncommitted.
    TTransaction tx(dbhouse->bdado);
    for (int i = 0; i < count; ++i)
        m_setup.blankLine(djh).insertInto(dbhouse->qinsbd, m_setup.table);
    tx.commit();
}

void TLineBuffer::replaceLines(const QList<TRowValues> &lines)
{
    TTransaction tx(dbhouse->bdado);
    clear();
    for (const TRowValues &l : lines)
        l.insertInto(dbhouse->qinsbd, m_setup.table);
    tx.commit();
}

void TLineBuffer::dropBlankLines()
{
    // Both places of %2 take the quantity field: with "sl" the condition reads "sl= :sl". A second
    // delete is needed because in SQL a comparison of NULL with 0 is not true, so the first one
    // leaves the NULL lines standing.
    TDataSet *q = statement(dbhouse->qupbd, QStringLiteral("delete from %1 where %2= :%2 ").arg(m_setup.table, m_setup.quantityField));
    q->setParam(m_setup.quantityField, 0);
    q->execSql();
    statement(dbhouse->qupbd, QStringLiteral("delete from %1 where  %2 is null ").arg(m_setup.table, m_setup.quantityField))->execSql();
}

QString TLineBuffer::dropBlankLinesAfterCommit()
{
    try {
        dropBlankLines();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

int TLineBuffer::lineCount() const
{
    // Counts rows of the table, blank ones included; a line still being edited in the dataset
    // counts as the table holds it.
    TDataSet *q = statement(dbhouse->qcxbd, QStringLiteral("select count(*) as expr1001 from %1 ").arg(m_setup.table));
    q->open();
    const int n = int(q->fieldByName(QStringLiteral("expr1001")).asInteger());
    q->close();
    return n;
}

void TLineBuffer::reopen() { statement(dataSet(), QStringLiteral("select * from %1 order by iid ").arg(m_setup.table))->open(); }

void TLineBuffer::reopenAtSameLine()
{
    // The row must be taken before reopen() moves to the first line. The place is kept by
    // position, not by iid: when the current line itself has gone, the line after it takes its
    // place.
    const int row = dataSet()->active() ? dataSet()->currentRow() : 0;
    reopen();
    dataSet()->setCurrentRow(row);
}

TLineTotals TLineBuffer::totals() const { return dbhouse->lineTotals(dataSet()); }

void TLineBuffer::refreshTotals() { emit totalsChanged(totals()); }

bool TLineBuffer::isBlank(const QVariant &quantity) const
{
    double v = 0;
    // Text that is not a number gives a fault and so is not blank. Such a line stays among the
    // filled lines and its conversion reports it, instead of the line being left out silently.
    return NumberText::read(quantity, &v) == NumberText::Fault::None && v == 0;
}

QList<TBufferLine> TLineBuffer::read(bool filledOnly) const
{
    TDataSet *q = statement(dbhouse->qcxbd, QStringLiteral("select * from %1  order by iid ").arg(m_setup.table));
    q->open();
    QList<TBufferLine> out;
    int no = 0;
    for (q->first(); !q->eof(); q->next()) {
        ++no;
        if (filledOnly && isBlank(q->fieldByName(m_setup.quantityField).value()))
            continue;
        TBufferLine l;
        l.lineNo = no;
        // m_fields and m_values run in parallel; value() finds the index in the one and reads the
        // other at it.
        l.m_fields = q->fieldNames();
        for (int c = 0; c < q->fieldCount(); ++c)
            l.m_values << q->currentValue(c);
        l.iid = int(q->fieldByName(QStringLiteral("iid")).asInteger());
        l.zdjh = l.text(QStringLiteral("zdjh"));
        out << l;
    }
    q->close();
    for (TBufferLine &l : out)
        for (const TNumberField &f : m_setup.numberFields)
            l.m_numbers.insert(f.field.toLower(),
                               NumberText::convert(l.value(f.field), QStringLiteral("第 %1 行的%2").arg(l.lineNo).arg(f.title)));
    return out;
}

QList<TBufferLine> TLineBuffer::readLines() const { return read(false); }

// Blank lines may hold anything in their other number columns: they are left out before
// the lines are converted, as dropping them would.
QList<TBufferLine> TLineBuffer::filledLines() const { return read(true); }

QStringList TLineBuffer::writePageKeys(const QString &stem, int linesPerPage)
{
    TTransaction tx(dbhouse->bdado);
    // Keys of an earlier print are wiped first, in the same transaction that writes the new ones.
    TDataSet *q = statement(dbhouse->qupbd, QStringLiteral("update %1 set zdjh= :zdjh ").arg(m_setup.table));
    q->setParam(QStringLiteral("zdjh"), QStringLiteral(""));
    q->execSql();
    TDataSet *r = statement(dbhouse->qcxbd, QStringLiteral("select iid from %1 order by iid ").arg(m_setup.table));
    r->open();
    // The iids are collected and the query closed before the updates start, so the table is not
    // changed under an open read.
    QList<qint64> iids;
    for (r->first(); !r->eof(); r->next())
        iids << r->fieldByName(QStringLiteral("iid")).asInteger();
    r->close();

    QStringList keys;
    int page = 1, count = 0;
    for (qint64 iid : iids) {
        // With stem "A", 2 lines a page and 5 lines the keys are A_1, A_1, A_2, A_2, A_3. The page
        // goes up after a full page but its key joins the list when a line uses it, so 4 lines
        // give two keys and no empty third page.
        const QString key = stem + QLatin1Char('_') + QString::number(page);
        if (keys.isEmpty() || keys.last() != key)
            keys << key;
        q = statement(dbhouse->qupbd, QStringLiteral("update %1 set zdjh= :zdjh where iid= :iid ").arg(m_setup.table));
        q->setParam(QStringLiteral("zdjh"), key);
        q->setParam(QStringLiteral("iid"), iid);
        q->execSql();
        if (++count >= qMax(1, linesPerPage)) {
            ++page;
            count = 0;
        }
    }
    tx.commit();
    return keys;
}

QStringList TLineBuffer::fillPrintBuffers(const QString &stem, int linesPerPage, const TPrintMap &map)
{
    dropBlankLines();
    readLines();   // every number converts before the print buffers are touched
    QStringList keys = writePageKeys(stem, linesPerPage);
    // A second read is needed because the lines read before still carry their old zdjh, and the
    // map is given the key from the table.
    const QList<TBufferLine> lines = readLines();
    SortPageKeys(keys);

    // This transaction covers the print tables alone. If it fails, the dropped blank lines and the
    // new page keys in the buffer remain.
    TTransaction tx(dbhouse->bdado);
    statement(dbhouse->qupbd, QStringLiteral("delete from tb_khb "))->execSql();
    statement(dbhouse->qupbd, QStringLiteral("delete from tb_mxb "))->execSql();
    int ixh = 0;
    for (const TBufferLine &l : lines)
        map.line(l, l.zdjh, ++ixh).insertInto(dbhouse->qinsbd, QStringLiteral("tb_mxb"));
    for (const QString &key : keys)
        map.page(key).insertInto(dbhouse->qinsbd, QStringLiteral("tb_khb"));
    tx.commit();
    dbhouse->qkh->close();
    dbhouse->qdd->close();
    return keys;
}

void TLineBuffer::postCurrent() { post(false); }

void TLineBuffer::postCurrentOrThrow() { post(true); }

void TLineBuffer::post(bool throwEveryError)
{
    TDataSet *q = dataSet();
    if (!holdsLines())
        return;
    try {
        // No value changes here; the edit and post are made so that the dataset's post handlers
        // run.
        q->edit();
        q->post();
    } catch (const LostRowError &) {
        // This handler stands ahead of the general one, so a lost line is thrown on in both modes.
        // The edit is cancelled before the dataset is reopened.
        q->cancel();
        reopenAtSameLine();   // other lines may be gone from the table as well
        throw;
    } catch (const std::exception &) {
        if (throwEveryError)
            throw;     // the line keeps what was typed, in edit state
        q->cancel();   // the line stays as it was
    }
}

void TLineBuffer::writeCurrentField(const QString &field, const QVariant &value)
{
    TDataSet *q = dataSet();
    try {
        q->edit();
        q->setFieldValue(field, value);
        q->post();
    } catch (...) {
        // A lost line is cancelled here but the dataset is not reopened; the grid does that itself
        // once its editor has closed.
        q->cancel();
        throw;
    }
}

void TLineBuffer::setCurrentFields(const QList<QPair<QString, QVariant>> &values)
{
    // Does not check holdsLines(): the caller must make sure there is a current line.
    TDataSet *q = dataSet();
    q->edit();
    for (const auto &v : values)
        q->setFieldValue(v.first, v.second);
}

void TLineBuffer::deleteCurrentLine()
{
    if (!holdsLines())
        return;
    dataSet()->deleteRecord();
    refreshTotals();
}

TRowValues PrintLineDefaults(const QString &ddbh, const QDate &drq, const QString &czy, const QString &zdjh, int ixh)
{
    // The columns ddsl, dj and ddje start as empty text, while yjsl, wjsl and jhdj start as 0. A
    // map should set existing names: set() with a new name adds a column to the insert.
    return TRowValues()
        .set(QStringLiteral("ddbh"), ddbh)
        .empty({QStringLiteral("khbh"), QStringLiteral("khmc"), QStringLiteral("khdz"), QStringLiteral("khpyzjh"),
                QStringLiteral("lxr"), QStringLiteral("lxdh"), QStringLiteral("ywy"), QStringLiteral("spbh"),
                QStringLiteral("spmc"), QStringLiteral("xhgg"), QStringLiteral("sppyzjh"), QStringLiteral("dw"),
                QStringLiteral("ddsl"), QStringLiteral("dj"), QStringLiteral("ddje")})
        .set(QStringLiteral("czy"), czy)
        .null({QStringLiteral("yjrq")})
        .set(QStringLiteral("drq"), drq)
        .empty({QStringLiteral("bzsm")})
        .set(QStringLiteral("yjsl"), 0)
        .set(QStringLiteral("wjsl"), 0)
        .empty({QStringLiteral("ddzt")})
        .set(QStringLiteral("jhdj"), 0)
        .set(QStringLiteral("zdjh"), zdjh)
        .set(QStringLiteral("ixh"), ixh)
        .null({QStringLiteral("scrq")})
        .set(QStringLiteral("qx"), QStringLiteral("0"))
        .empty({QStringLiteral("qxdw")})
        .null({QStringLiteral("yxrq")})
        .empty({QStringLiteral("ph"), QStringLiteral("pzwh")});
}

TRowValues PrintPageDefaults(const QString &ddbh, const QDate &drq, const QString &czy, const QString &zdjh)
{
    // The names differ in places from the line row: this one has pyzjh where that one has khpyzjh,
    // and it has no ixh.
    return TRowValues()
        .set(QStringLiteral("ddbh"), ddbh)
        .empty({QStringLiteral("khbh"), QStringLiteral("khmc"), QStringLiteral("khdz"), QStringLiteral("pyzjh"),
                QStringLiteral("lxr"), QStringLiteral("lxdh"), QStringLiteral("ywy"), QStringLiteral("ddsl"),
                QStringLiteral("ddje")})
        .set(QStringLiteral("drq"), drq)
        .set(QStringLiteral("czy"), czy)
        .empty({QStringLiteral("bzsm"), QStringLiteral("htbh"), QStringLiteral("ddzt")})
        .set(QStringLiteral("zdjh"), zdjh)
        .empty({QStringLiteral("jedx"), QStringLiteral("gsmc"), QStringLiteral("gsdh"), QStringLiteral("gsdz")});
}
