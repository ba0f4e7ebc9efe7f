#include "finance/statement.h"

#include "common/period.h"
#include "common/rounding.h"
#include "data/dbware.h"
#include "finance/partykinds.h"
#include "finance/workingtables.h"
#include "platform/dataset.h"
#include "platform/datetext.h"
#include "platform/query.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QVector>
#include <algorithm>
#include <memory>
#include <optional>

namespace Statement {

InputError::InputError(Field field, const QString &message)
    : std::runtime_error(message.toStdString()), m_field(field), m_message(message)
{
}

namespace {

using WorkingTables::AfterFinalSortDays;
using WorkingTables::LateSortDays;
using WorkingTables::OpeningSortDays;
using WorkingTables::TotalSortDays;

double r2(double x) { return RoundToDigits(2, x); }

// A stored date as the data layer reads it back: yyyy-MM-dd, with " HH:mm:ss" when the
// row carries a time of day.
struct Stamp {
    QDate day;
    QString text;        // as stored, without a time of midnight (x_cwmxb.drq)
    qint64 key = 0;      // seconds from a fixed day, for sorting

    static Stamp of(const QVariant &v)
    {
        Stamp s;
        s.text = v.toString();
        const int y = number(s.text, 0, 4), m = number(s.text, 5, 2), d = number(s.text, 8, 2);
        s.day = y < 0 || m < 0 || d < 0 ? QDate::fromString(s.text.left(10), QStringLiteral("yyyy-MM-dd")) : QDate(y, m, d);
        int seconds = 0;
        if (s.text.size() >= 19) {
            const int hh = number(s.text, 11, 2), mm = number(s.text, 14, 2), ss = number(s.text, 17, 2);
            if (hh >= 0 && mm >= 0 && ss >= 0)
                seconds = hh * 3600 + mm * 60 + ss;
        }
        if (seconds == 0)
            s.text.truncate(10);
        s.key = s.day.toJulianDay() * 86400 + seconds;
        return s;
    }
    bool hasTime() const { return text.size() > 10; }
    QString dayText() const { return text.left(10); }
    // strdrq: the date in the program's short format, the time (H:mm:ss) only when there is one.
    QString shown() const
    {
        if (!hasTime())
            return text;
        const int from = text.at(11) == QLatin1Char('0') ? 12 : 11;
        return text.left(10) + QLatin1Char(' ') + text.mid(from, 19 - from);
    }

private:
    // The decimal number written by n digits at a position; -1 when they are not digits.
    static int number(const QString &t, int at, int n)
    {
        if (t.size() < at + n)
            return -1;
        int v = 0;
        for (int i = at; i < at + n; ++i) {
            const int c = t.at(i).unicode() - '0';
            if (c < 0 || c > 9)
                return -1;
            v = v * 10 + c;
        }
        return v;
    }
};

struct Document {
    qint64 iid = 0;
    QString djh;
    Stamp drq;
    double amount = 0;
    QString item, gg, unit, remarks;
    double sl = 0, dj = 0;
};

struct Movement {
    qint64 iid = 0;
    QString zddh;
    Stamp djrq;
    double amount = 0;
    QString summary;
};

// What one party brings to its statement.
struct PartyData {
    double debitsBefore = 0;
    double movementsBefore = 0;
    QVector<Document> documents;   // in the order drq, djh, iid
    QVector<Movement> movements;   // of the period, in the order zddh, iid
};

struct Party {
    QString code, name, category;
};

// ---- reading the business database: a few statements for one party or for all of them

void bindCode(TDataSet *q, const QString &column, const std::optional<QString> &code)
{
    if (code) {
        q->addSql(QStringLiteral(" and %1= :code ").arg(column));
        q->setParam(QStringLiteral("code"), *code);
    }
}

// Sums of one column per party code before the period start: the debits or the movements.
// The party's index carries the date and the amount (the movements' index also the kind),
// so both engines read the sums from the index alone, in the order of the codes.
void readSumsBefore(QHash<QString, PartyData> &data, const QString &table, const QString &partyColumn,
                    const QString &amountColumn, const QString &dateColumn, const QDate &start,
                    const std::optional<QString> &code, const QString &movementKind, double PartyData::*into)
{
    TDataSet *q = Query::prepare(dbhouse->qsum, QStringLiteral("select %1 as party, sum(%2) as expr1001 from %3 where %4< :rq0 ")
                                                    .arg(partyColumn, amountColumn, table, dateColumn),
                                 {{QStringLiteral("rq0"), start}});
    if (!movementKind.isEmpty()) {
        q->addSql(QStringLiteral(" and bz= :bz "));
        q->setParam(QStringLiteral("bz"), movementKind);
    }
    bindCode(q, partyColumn, code);
    q->addSql(QStringLiteral(" group by %1 ").arg(partyColumn));
    q->forEachRow([&](const TRowView &row) {
        auto it = data.find(row.asString(0));
        if (it != data.end())
            it.value().*into = r2(row.asFloat(1));
    });
}

// The distinct names of each sales-out document's lines in name order, each followed by ";".
// The lines come as they are and the names are made distinct here, beside their sorting.
QHash<QString, QString> readLineNames(const PartyKind &kind, const TPeriod &period, const std::optional<QString> &code)
{
    TDataSet *q = Query::prepare(dbhouse->qmx, QStringLiteral("select djh, %1 as item from %2 where djh in "
                                                              "(select djh from %3 where 1=1 ")
                                                   .arg(kind.itemLinesColumn, kind.itemLinesTable, kind.debitTable));
    bindCode(q, kind.debitPartyColumn, code);
    AddPeriodCondition(q, period);
    q->addSql(QStringLiteral(") "));
    struct Name {
        bool null;
        QString text;
    };
    QHash<QString, QVector<Name>> names;
    q->forEachRow([&](const TRowView &row) {
        const QVariant item = row.value(1);
        const bool null = !item.isValid() || item.isNull();
        names[row.asString(0)].append({null, null ? QStringLiteral("") : row.asString(1)});
    });
    QHash<QString, QString> items;
    for (auto it = names.begin(); it != names.end(); ++it) {
        QVector<Name> &v = it.value();
        // Engines differ in where they put a null; it comes first here, as an empty name.
        std::sort(v.begin(), v.end(), [](const Name &a, const Name &b) {
            if (a.null != b.null)
                return a.null;
            return a.text < b.text;
        });
        QString item;
        for (int i = 0; i < v.size(); ++i)
            if (i == 0 || v[i].null != v[i - 1].null || v[i].text != v[i - 1].text)
                item += v[i].text + QLatin1Char(';');
        items.insert(it.key(), item);
    }
    return items;
}

void readDocuments(QHash<QString, PartyData> &data, const PartyKind &kind, const TPeriod &period,
                   const std::optional<QString> &code, bool batch)
{
    QHash<QString, QString> items;
    if (!kind.itemLinesTable.isEmpty())
        items = readLineNames(kind, period, code);

    QStringList columns{QStringLiteral("iid"), QStringLiteral("djh"), QStringLiteral("drq"),
                        kind.debitPartyColumn + QStringLiteral(" as party"),
                        kind.debitAmountColumn + QStringLiteral(" as amount"), QStringLiteral("bzsm")};
    for (const QString &c : {kind.itemColumn, kind.ggColumn, kind.unitColumn, kind.quantityColumn, kind.priceColumn})
        if (!c.isEmpty())
            columns << c;
    TDataSet *q = Query::prepare(dbhouse->qcx, QStringLiteral("select %1 from %2 where 1=1 ")
                                                   .arg(columns.join(QLatin1Char(',')), kind.debitTable));
    bindCode(q, kind.debitPartyColumn, code);
    AddPeriodCondition(q, period);
    // Columns by their place in the select list.
    auto col = [&columns](const QString &name) { return name.isEmpty() ? -1 : int(columns.indexOf(name)); };
    const int cItem = col(kind.itemColumn), cGg = col(kind.ggColumn), cUnit = col(kind.unitColumn);
    const int cSl = col(kind.quantityColumn), cDj = col(kind.priceColumn);
    const int cParty = 3, cAmount = 4, cRemarks = 5;
    const bool remarks = !batch || kind.batchKeepsRemarks;
    q->forEachRow([&](const TRowView &row) {
        auto it = data.find(row.asString(cParty));
        if (it == data.end())
            return;
        Document d;
        d.iid = row.asInteger(0);
        d.djh = row.asString(1);
        d.drq = Stamp::of(row.value(2));
        d.amount = row.asFloat(cAmount);
        d.item = cItem >= 0 ? row.asString(cItem) : items.value(d.djh, QStringLiteral(""));
        d.gg = cGg >= 0 ? row.asString(cGg) : (batch ? kind.batchGgText : kind.ggText);
        d.unit = cUnit >= 0 ? row.asString(cUnit) : QStringLiteral("");
        d.sl = cSl >= 0 ? row.asFloat(cSl) : 0;
        d.dj = cDj >= 0 ? row.asFloat(cDj) : 0;
        d.remarks = remarks ? row.asString(cRemarks) : QStringLiteral("");
        it->documents.append(std::move(d));
    });
    for (PartyData &p : data)
        std::sort(p.documents.begin(), p.documents.end(), [](const Document &a, const Document &b) {
            if (a.drq.key != b.drq.key)
                return a.drq.key < b.drq.key;
            if (a.djh != b.djh)
                return a.djh < b.djh;
            return a.iid < b.iid;
        });
}

void readMovements(QHash<QString, PartyData> &data, const PartyKind &kind, const TPeriod &period,
                   const std::optional<QString> &code)
{
    TDataSet *q = Query::prepare(dbhouse->qsum, QStringLiteral("select iid, zddh, djrq, khbh, hkje, zy from dd_hkb where bz= :bz "),
                                 {{QStringLiteral("bz"), kind.movementKind}});
    bindCode(q, QStringLiteral("khbh"), code);
    AddPeriodCondition(q, period, QStringLiteral("djrq"));
    q->forEachRow([&](const TRowView &row) {
        auto it = data.find(row.asString(3));
        if (it == data.end())
            return;
        Movement m;
        m.iid = row.asInteger(0);
        m.zddh = row.asString(1);
        m.djrq = Stamp::of(row.value(2));
        m.amount = row.asFloat(4);
        m.summary = row.asString(5);
        it->movements.append(std::move(m));
    });
    for (PartyData &p : data)
        std::sort(p.movements.begin(), p.movements.end(), [](const Movement &a, const Movement &b) {
            if (a.zddh != b.zddh)
                return a.zddh < b.zddh;
            return a.iid < b.iid;
        });
}

// Everything the statements of the given parties need from the business database.
QHash<QString, PartyData> readParties(const PartyKind &kind, const QList<Party> &parties, const TPeriod &period,
                                      const std::optional<QString> &code, bool batch)
{
    QHash<QString, PartyData> data;
    data.reserve(parties.size());
    for (const Party &p : parties)
        data.insert(p.code, PartyData());
    readSumsBefore(data, kind.debitTable, kind.debitPartyColumn, kind.debitAmountColumn, QStringLiteral("drq"),
                   period.from, code, QString(), &PartyData::debitsBefore);
    readSumsBefore(data, QStringLiteral("dd_hkb"), QStringLiteral("khbh"), QStringLiteral("hkje"), QStringLiteral("djrq"),
                   period.from, code, kind.movementKind, &PartyData::movementsBefore);
    readDocuments(data, kind, period, code, batch);
    readMovements(data, kind, period, code);
    return data;
}

// ---- the rows of one statement

struct Row {
    QString khbh, khmc;
    std::optional<QString> khbhxs;   // written by the batch build only: NULL otherwise
    QString drq;                  // empty: null (the marker rows)
    QString strdrq, djh, spmc, xhgg, dw, bzsm;
    std::optional<double> sl, dj, je, yfkje, qkje, ye;
    QString pxdrq;
};

struct Built {
    QVector<Row> rows;
    Figures figures;
};

QString dayText(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
int monthOf(const QDate &d) { return d.year() * 12 + d.month() - 1; }
QDate firstOfMonth(const QDate &d) { return QDate(d.year(), d.month(), 1); }
QDate lastOfMonth(const QDate &d) { return QDate(d.year(), d.month(), d.daysInMonth()); }

// The rows of one party's statement in writing order, and its figures. The documents and
// the movements are those of the period (whole days); a month window is the calendar month
// clipped to the period, so the movements of a month window are the period's movements of
// that month.
Built buildStatement(const PartyKind &kind, const Party &party, const PartyData &data, const QDate &start,
                     const QDate &end, const QDate &today, bool batch)
{
    Built b;
    QVector<Row> &rows = b.rows;
    const QString endKey = dayText(end);
    const QVector<Document> &docs = data.documents;
    const QVector<Movement> &moves = data.movements;
    rows.reserve(docs.size() + moves.size() + 16);

    auto row = [&]() -> Row & {
        rows.append(Row());
        Row &r = rows.last();
        r.khbh = party.code;
        if (batch)
            r.khbhxs = party.code;
        r.khmc = party.name;
        return r;
    };
    // Marker rows show neither the name nor the code (a batch keeps the code in khbh).
    auto marker = [&](const QString &mark, const QString &sortKey) -> Row & {
        Row &r = row();
        r.strdrq = mark;
        r.khmc = QStringLiteral("");
        if (batch)
            r.khbhxs = QStringLiteral("");
        else
            r.khbh = QStringLiteral("");
        r.pxdrq = sortKey;
        return r;
    };

    // The movements of each month in movement-number order, and their sums.
    QHash<int, QVector<int>> movesOfMonth;
    QHash<int, double> movedInMonth;
    for (int i = 0; i < moves.size(); ++i) {
        const int m = monthOf(moves[i].djrq.day);
        movesOfMonth[m].append(i);
        movedInMonth[m] += moves[i].amount;
    }
    QVector<bool> placed(moves.size(), false);
    double placedSum = 0;   // of the rounded amounts the rows show
    auto place = [&](int i, const QString &label, const QString &summary, const QString &sortKey) {
        const Movement &m = moves[i];
        Row &r = row();
        r.drq = m.djrq.text;
        r.strdrq = m.djrq.shown();
        r.spmc = label;
        r.yfkje = r2(m.amount);
        r.bzsm = summary;
        r.pxdrq = sortKey;
        placed[i] = true;
        placedSum += *r.yfkje;
        ++b.figures.payments;
    };
    auto placeMonth = [&](int month) {
        for (int i : movesOfMonth.value(month))
            if (!placed[i])
                place(i, kind.paymentLabel, moves[i].summary, moves[i].djrq.dayText());
    };
    double subtotalSum = 0;
    auto subtotal = [&](double debits, double moved, const QString &sortKey) {
        Row &r = marker(WorkingTables::SubtotalMark, sortKey);
        r.je = r2(debits);
        r.yfkje = r2(moved);
        subtotalSum += *r.je;
    };

    // Opening row: the balance before the period; a credit goes to ye.
    const double A = data.debitsBefore, B = data.movementsBefore, O = A - B;
    {
        Row &r = marker(WorkingTables::OpeningMark, dayText(today.addDays(OpeningSortDays)));
        r.je = A;
        r.yfkje = B;
        r.qkje = O;
        if (O < 0) {
            r.qkje = 0.0;
            r.ye = -O;
        }
    }
    const double Oq = r2(*rows.last().qkje);
    const double Yo = rows.last().ye.value_or(0.0);

    // Documents; a change of month closes the month of the document before: its
    // movements, then its subtotal.
    double monthDebits = 0;
    for (int i = 0; i < docs.size(); ++i) {
        const Document &d = docs[i];
        if (i > 0 && monthOf(docs[i - 1].drq.day) != monthOf(d.drq.day)) {
            const QDate previous = docs[i - 1].drq.day;
            placeMonth(monthOf(previous));
            subtotal(monthDebits, movedInMonth.value(monthOf(previous)), batch ? endKey : dayText(std::min(lastOfMonth(previous), end)));
            monthDebits = 0;
        }
        Row &r = row();
        r.drq = d.drq.text;
        r.strdrq = d.drq.shown();
        r.djh = d.djh;
        r.spmc = d.item;
        r.xhgg = d.gg;
        r.dw = d.unit;
        r.sl = d.sl;
        r.dj = d.dj;
        r.je = d.amount;
        r.bzsm = d.remarks;
        r.pxdrq = batch ? endKey : d.drq.dayText();
        monthDebits += d.amount;
    }
    b.figures.documents = docs.size();

    // The final document month: the month of the last document (greatest date, then
    // writing order). Without documents the late rows would start at the period start
    // and the final month has no window.
    const bool anyDocument = !docs.isEmpty();
    const int finalMonth = anyDocument ? monthOf(docs.last().drq.day) : -1;
    const QDate finalStart = anyDocument ? std::max(firstOfMonth(docs.last().drq.day), start) : start;

    // Late payment rows: movements before the final document month that no month with
    // documents placed, in date order.
    QVector<int> late;
    for (int i = 0; i < moves.size(); ++i)
        if (!placed[i] && moves[i].djrq.day < finalStart)
            late.append(i);
    std::stable_sort(late.begin(), late.end(), [&](int x, int y) { return moves[x].djrq.day < moves[y].djrq.day; });
    const QString lateKey = dayText(today.addDays(LateSortDays));
    for (int i : late)
        place(i, kind.lateLabel, moves[i].summary + QStringLiteral("(") + kind.lateNote + QStringLiteral(")"),
              lateKey);
    // The final document month's movements, then those after it up to the period end.
    if (anyDocument)
        placeMonth(finalMonth);
    const QString afterKey = dayText(today.addDays(AfterFinalSortDays));
    for (int i = 0; i < moves.size(); ++i)
        if (!placed[i])
            place(i, kind.paymentLabel, moves[i].summary, afterKey);
    subtotal(anyDocument ? monthDebits : 0.0, anyDocument ? movedInMonth.value(finalMonth) : 0.0, endKey);

    // Total row: the debits of the month subtotals and every placed movement.
    const double T = r2(subtotalSum);
    const double P = r2(placedSum);
    {
        Row &r = marker(WorkingTables::TotalMark, dayText(today.addDays(TotalSortDays)));
        r.je = T;
        r.yfkje = P;
        const double balance = Oq + T - P - Yo;
        r.qkje = balance;
        if (balance < 0) {
            r.qkje = 0.0;
            r.ye = -balance;
        }
    }

    Figures &f = b.figures;
    f.code = party.code;
    f.name = party.name;
    f.category = party.category;
    f.debitsBefore = A;
    f.movementsBefore = B;
    f.opening = O;
    f.debits = T;
    f.movements = P;
    f.closing = O + T - P;
    return b;
}

// ---- writing the working tables

// Writes the rows of the statements: the statement rows RowsPerInsert at a time through
// one multi-row insert, prepared once and run again with the values bound by position;
// a summary row each through an insert of its own.
class Writer {
public:
    static constexpr int RowsPerInsert = 64;

    Writer(const PartyKind &kind, const QDate &start, const QDate &end, const RunContext &context)
        : m_kind(kind), m_start(dayText(start)), m_end(dayText(end)),
          m_summary(dbhouse->bdado,
                    QStringLiteral("insert into x_cwhzb(khbh,khmc,lxr,lxdh,czhm,ksrq,jsrq,sqje,sqye,bqxsje,bqfkje,bqjyje,"
                                   "ye,dzrq,zdr,zdjh,bzsm,lx) values(:khbh,:khmc,:lxr,:lxdh,:czhm,:ksrq,:jsrq,:sqje,:sqye,"
                                   ":bqxsje,:bqfkje,:bqjyje,:ye,:dzrq,:zdr,:zdjh,:bzsm,:lx)"))
    {
        m_pending.reserve(RowsPerInsert);
        for (const char *empty : {"lxr", "lxdh", "czhm", "zdjh", "bzsm"})
            m_summary.setText(m_summary.position(QLatin1String(empty)), QStringLiteral(""));
        m_summary.setText(m_summary.position(QStringLiteral("ksrq")), m_start);
        m_summary.setText(m_summary.position(QStringLiteral("jsrq")), m_end);
        m_summary.setText(m_summary.position(QStringLiteral("dzrq")), dayText(context.today));
        m_summary.setText(m_summary.position(QStringLiteral("zdr")), context.operatorName);
    }

    void write(const Built &b)
    {
        for (const Row &r : b.rows) {
            m_pending.append(r);
            if (m_pending.size() == RowsPerInsert)
                flush();
        }
        writeSummary(b.figures);
    }

    // Writes the rows still waiting.
    void finish() { flush(); }

private:
    static constexpr int ColumnCount = 17;   // and the period, shared by every row

    // The insert of n rows with the period shared by them, and the position of column c of
    // row r at r * ColumnCount + c.
    struct Insert {
        std::unique_ptr<TPreparedStatement> q;
        QVector<int> at;
    };
    static Insert insertOf(int n, const QString &start, const QString &end)
    {
        Insert ins;
        ins.q = std::make_unique<TPreparedStatement>(dbhouse->bdado, insertText(n));
        ins.q->setText(ins.q->position(QStringLiteral("ksrq")), start);
        ins.q->setText(ins.q->position(QStringLiteral("jsrq")), end);
        ins.at.reserve(n * ColumnCount);
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < ColumnCount; ++c)
                ins.at << ins.q->position(placeholder(r, c));
        return ins;
    }

    static QString placeholder(int r, int c)
    {
        return QStringLiteral("r") + QString::number(r) + QLatin1Char('c') + QString::number(c);
    }

    // The text of the insert of n rows, made once for each n.
    static const QString &insertText(int n)
    {
        static QHash<int, QString> texts;
        auto it = texts.find(n);
        if (it == texts.end())
            it = texts.insert(n, makeInsertText(n));
        return it.value();
    }

    static QString makeInsertText(int n)
    {
        QString sql = QStringLiteral("insert into x_cwmxb(khbh,khmc,drq,strdrq,djh,spmc,xhgg,dw,sl,dj,je,yfkje,qkje,ye,"
                                     "bzsm,pxdrq,khbhxs,ksrq,jsrq) values");
        sql.reserve(sql.size() + n * (ColumnCount * 10 + 16));
        for (int r = 0; r < n; ++r) {
            sql += r ? QStringLiteral(",(") : QStringLiteral("(");
            for (int c = 0; c < ColumnCount; ++c)
                sql += QLatin1Char(':') + placeholder(r, c) + QLatin1Char(',');
            sql += QStringLiteral(":ksrq,:jsrq)");
        }
        return sql;
    }

    static void number(TPreparedStatement &q, int at, const std::optional<double> &v)
    {
        if (v)
            q.setNumber(at, *v);
        else
            q.setNull(at);
    }

    // The rows waiting: RowsPerInsert of them by one insert, at the end those left one by one.
    void flush()
    {
        const int n = m_pending.size();
        if (n == 0)
            return;
        Insert &slot = n == RowsPerInsert ? m_full : m_one;
        const int perInsert = n == RowsPerInsert ? RowsPerInsert : 1;
        if (!slot.q)
            slot = insertOf(perInsert, m_start, m_end);
        TPreparedStatement &q = *slot.q;
        for (int i = 0; i < n; ++i) {
            const Row &r = m_pending[i];
            const int *at = slot.at.constData() + (i % perInsert) * ColumnCount;
            q.setText(at[0], r.khbh);
            q.setText(at[1], r.khmc);
            if (r.drq.isEmpty())
                q.setNull(at[2]);
            else
                q.setText(at[2], r.drq);
            q.setText(at[3], r.strdrq);
            q.setText(at[4], r.djh);
            q.setText(at[5], r.spmc);
            q.setText(at[6], r.xhgg);
            q.setText(at[7], r.dw);
            number(q, at[8], r.sl);
            number(q, at[9], r.dj);
            number(q, at[10], r.je);
            number(q, at[11], r.yfkje);
            number(q, at[12], r.qkje);
            number(q, at[13], r.ye);
            q.setText(at[14], r.bzsm);
            q.setText(at[15], r.pxdrq);
            if (r.khbhxs)
                q.setText(at[16], *r.khbhxs);
            else
                q.setNull(at[16]);
            if ((i + 1) % perInsert == 0)
                q.exec();
        }
        m_pending.clear();
    }

    // The summary row: what was owed and what is owed, a credit moved to sqye and ye.
    void writeSummary(const Figures &f)
    {
        TPreparedStatement &q = m_summary;
        auto at = [&q](const char *name) { return q.position(QLatin1String(name)); };
        q.setText(at("khbh"), f.code);
        q.setText(at("khmc"), f.name);
        number(q, at("sqje"), std::max(f.opening, 0.0));
        number(q, at("sqye"), f.opening < 0 ? std::optional<double>(-f.opening) : std::nullopt);
        number(q, at("bqxsje"), f.debits);
        number(q, at("bqfkje"), f.movements);
        number(q, at("bqjyje"), std::max(f.closing, 0.0));
        number(q, at("ye"), f.closing < 0 ? std::optional<double>(-f.closing) : std::nullopt);
        if (m_kind.hasCategory())
            q.setText(at("lx"), f.category);
        else
            q.setNull(at("lx"));
        q.exec();
    }

    const PartyKind &m_kind;
    const QString m_start, m_end;
    QVector<Row> m_pending;
    Insert m_full;   // RowsPerInsert rows
    Insert m_one;    // one row
    TPreparedStatement m_summary;
};

void progress(const RunContext &c, int position, int maximum)
{
    if (c.progress)
        c.progress(position, maximum);
}

void checkPeriod(const QString &start, const QString &end)
{
    if (start.isEmpty())
        throw InputError(InputError::Start, EmptyStartMessage);
    if (end.isEmpty())
        throw InputError(InputError::End, EmptyEndMessage);
}

// The kind's register in list order, each code once (its first row).
QList<Party> readRegister(const PartyKind &kind)
{
    TDataSet *q = dbhouse->qkhdxun;
    q->close();
    QString sql = QStringLiteral("select iid, %1, %2%3 from %4 ")
                      .arg(kind.codeColumn, kind.nameColumn,
                           kind.hasCategory() ? QStringLiteral(", ") + kind.categoryColumn : QString(), kind.registerTable);
    if (!kind.registerCondition.isEmpty())
        sql += QStringLiteral("where ") + kind.registerCondition + QLatin1Char(' ');
    q->setSql(sql);
    if (!kind.registerCondition.isEmpty())
        q->setParam(QStringLiteral("lx"), kind.registerKind);
    q->open();
    struct Entry {
        qint64 iid;
        Party party;
    };
    QVector<Entry> entries;
    entries.reserve(q->recordCount());
    for (q->first(); !q->eof(); q->next())
        entries.append({q->field(0).asInteger(),
                        {q->field(1).asString(), q->field(2).asString(),
                         kind.hasCategory() ? q->field(3).asString() : QString()}});
    q->close();
    const bool byName = kind.listByName;
    std::stable_sort(entries.begin(), entries.end(), [byName](const Entry &a, const Entry &b) {
        if (a.party.code != b.party.code)
            return a.party.code < b.party.code;
        if (byName && a.party.name != b.party.name)
            return a.party.name < b.party.name;
        return a.iid < b.iid;
    });
    QList<Party> parties;
    QSet<QString> seen;
    for (const Entry &e : entries)
        if (!seen.contains(e.party.code)) {
            seen.insert(e.party.code);
            parties.append(e.party);
        }
    return parties;
}

// A driver's category: lx of the first register row with the code ("" when there is none).
QString driverCategory(const QString &code)
{
    const QStringList lx = Query::column(dbhouse->qcx, QStringLiteral("select lx from w_gysmcb where gysbh= :gysbh order by iid "),
                                         QStringLiteral("lx"), {{QStringLiteral("gysbh"), code}});
    return lx.isEmpty() ? QStringLiteral("") : lx.first();
}

} // namespace

Figures BuildPartyStatement(const PartyKind &kind, const PartyInput &input, const RunContext &context)
{
    dbhouse->adoacccon.restoreIfLost();
    if (input.code.isEmpty())
        throw InputError(InputError::Code, kind.emptyCodeMessage);
    checkPeriod(input.start, input.end);
    progress(context, 10, 100);

    Party party{input.code, input.name, QStringLiteral("")};
    if (kind.hasCategory())
        party.category = driverCategory(input.code);
    const QDate start = ParseDateText(input.start);
    const QDate end = ParseDateText(input.end);

    const QHash<QString, PartyData> data = readParties(kind, {party}, {start, end}, input.code, false);
    progress(context, 70, 100);
    const Built built = buildStatement(kind, party, data.value(party.code), start, end, context.today, false);

    TTransaction tx(dbhouse->bdado);
    WorkingTables::Clear();
    Writer writer(kind, start, end, context);
    writer.write(built);
    writer.finish();
    tx.commit();
    progress(context, 0, 100);
    return built.figures;
}

QList<Figures> BuildBatchStatements(const PartyKind &kind, const QString &startText, const QString &endText,
                                    const RunContext &context)
{
    checkPeriod(startText, endText);
    const QDate start = ParseDateText(startText);
    const QDate end = ParseDateText(endText);
    progress(context, 0, 100);

    const QList<Party> parties = readRegister(kind);
    const QHash<QString, PartyData> data = readParties(kind, parties, {start, end}, std::nullopt, true);

    QList<Figures> figures;
    figures.reserve(parties.size());
    TTransaction tx(dbhouse->bdado);
    WorkingTables::Clear();
    Writer writer(kind, start, end, context);
    for (int i = 0; i < parties.size(); ++i) {
        const Party &p = parties[i];
        const Built built = buildStatement(kind, p, data.value(p.code), start, end, context.today, true);
        writer.write(built);
        figures.append(built.figures);
        progress(context, i + 1, parties.size());
    }
    writer.finish();
    tx.commit();
    progress(context, 0, 100);
    return figures;
}

} // namespace Statement
