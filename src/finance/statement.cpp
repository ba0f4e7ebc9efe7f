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
#include <functional>
#include <iterator>
#include <memory>
#include <numeric>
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

// Texts go from the business database to the working tables as UTF-8, the form in which
// both engines give and take them, without a QString of each value (TRowView::utf8,
// TPreparedStatement::setUtf8).
using Utf8 = QByteArray;

Utf8 bytesOf(QByteArrayView v) { return v.isEmpty() ? Utf8() : Utf8(v.data(), v.size()); }

// Whether UTF-8 text a sorts before b as QString's operator< sorts them (by UTF-16 code
// units): in byte order, but for a character beyond the BMP (four bytes here, a surrogate
// pair there), which sorts before the characters U+E000 to U+FFFF.
bool utf16Less(QByteArrayView a, QByteArrayView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    qsizetype i = 0;
    while (i < n && a[i] == b[i])
        ++i;
    if (i == n)
        return a.size() < b.size();
    qsizetype lead = i;   // where the character that differs starts, the same in both
    while (lead > 0 && (uchar(a[lead]) & 0xC0) == 0x80)
        --lead;
    const bool beyondA = uchar(a[lead]) >= 0xF0, beyondB = uchar(b[lead]) >= 0xF0;
    if (beyondA != beyondB) {
        const uchar bmpLead = uchar(beyondA ? b[lead] : a[lead]);
        const bool highBmp = bmpLead >= 0xEE && bmpLead < 0xF0;   // U+E000 to U+FFFF
        return beyondA == highBmp;
    }
    return uchar(a[i]) < uchar(b[i]);
}

// A stored date as the data layer reads it back: yyyy-MM-dd, with " HH:mm:ss" when the
// row carries a time of day.
struct Stamp {
    QDate day;
    int month = 0;       // year * 12 + month - 1 (-1 when the day is not a date)
    qint64 key = 0;      // seconds from a fixed day, for sorting
    Utf8 text;           // as stored, without a time of midnight (x_cwmxb.drq)
    Utf8 shownText;      // strdrq when the row has a time of day (else the text itself)
    qsizetype dayLength = 0;   // bytes of the text's first ten characters: the date alone

    // The positions of the date and the time count characters: a text of other than
    // ASCII (no date of the program's) is read as a QString.
    static Stamp of(QByteArrayView stored)
    {
        for (char c : stored)
            if (uchar(c) >= 0x80)
                return ofText(QString::fromUtf8(stored));
        Stamp s;
        const int seconds = secondsOf(stored, &s.day, &s.month);
        const QByteArrayView kept = seconds == 0 && stored.size() > 10 ? stored.first(10) : stored;
        s.text = bytesOf(kept);
        s.key = s.day.toJulianDay() * 86400 + seconds;
        s.dayLength = std::min<qsizetype>(10, kept.size());
        if (kept.size() > 10) {
            const int from = kept[11] == '0' ? 12 : 11;
            s.shownText = s.text.left(10) + ' ' + s.text.mid(from, 19 - from);
        }
        return s;
    }
    bool hasTime() const { return !shownText.isNull(); }
    QByteArrayView dayText() const { return QByteArrayView(text).first(dayLength); }
    // strdrq: the date in the program's short format, the time (H:mm:ss) only when there is one.
    QByteArrayView shown() const { return hasTime() ? QByteArrayView(shownText) : QByteArrayView(text); }

private:
    static Stamp ofText(QString text)
    {
        Stamp s;
        const int seconds = secondsOf(text, &s.day, &s.month);
        if (seconds == 0)
            text.truncate(10);
        s.key = s.day.toJulianDay() * 86400 + seconds;
        s.text = text.toUtf8();
        s.dayLength = text.left(10).toUtf8().size();
        if (text.size() > 10) {
            const int from = text.at(11) == QLatin1Char('0') ? 12 : 11;
            s.shownText = (text.left(10) + QLatin1Char(' ') + text.mid(from, 19 - from)).toUtf8();
        }
        return s;
    }
    static uint code(const QString &t, int i) { return t.at(i).unicode(); }
    static uint code(QByteArrayView t, int i) { return uchar(t[i]); }
    static QString firstTen(const QString &t) { return t.left(10); }
    static QString firstTen(QByteArrayView t) { return QString::fromLatin1(t.first(std::min<qsizetype>(10, t.size()))); }
    // The day and its month, and the time of day in seconds (0 without one).
    template <typename Text> static int secondsOf(const Text &t, QDate *day, int *month)
    {
        const int y = number(t, 0, 4), m = number(t, 5, 2), d = number(t, 8, 2);
        if (y < 0 || m < 0 || d < 0) {
            *day = QDate::fromString(firstTen(t), QStringLiteral("yyyy-MM-dd"));
            *month = day->year() * 12 + day->month() - 1;   // -1 for no date
        } else {
            *day = QDate(y, m, d);
            *month = day->isValid() ? y * 12 + m - 1 : -1;
        }
        if (t.size() >= 19) {
            const int hh = number(t, 11, 2), mm = number(t, 14, 2), ss = number(t, 17, 2);
            if (hh >= 0 && mm >= 0 && ss >= 0)
                return hh * 3600 + mm * 60 + ss;
        }
        return 0;
    }
    // The decimal number written by n digits at a position; -1 when they are not digits.
    template <typename Text> static int number(const Text &t, int at, int n)
    {
        if (t.size() < at + n)
            return -1;
        int v = 0;
        for (int i = at; i < at + n; ++i) {
            const int c = int(code(t, i)) - '0';
            if (c < 0 || c > 9)
                return -1;
            v = v * 10 + c;
        }
        return v;
    }
};

struct Document {
    int party = 0;
    int lines = -1;      // customers: the document number's entry among the line names
    qint64 iid = 0;
    Utf8 djh;
    Stamp drq;
    double amount = 0;
    Utf8 item, gg, unit, remarks;
    double sl = 0, dj = 0;
};

struct Movement {
    int party = 0;
    qint64 iid = 0;
    Utf8 zddh;
    Stamp djrq;
    double amount = 0;
    Utf8 summary;
};

struct Party {
    QString code, name, category;
};

// What the statements of the parties bring, by party (its place in the list of parties).
struct Ledger {
    QVector<double> debitsBefore, movementsBefore;
    QVector<Document> documents;   // as read
    QVector<Movement> movements;   // of the period, as read
    // The places of the documents by party, each party's in the order drq, djh, iid, and of
    // the movements by party, each party's in the order zddh, iid; party p's in
    // [first[p], first[p + 1]).
    QVector<int> documentOrder, movementOrder;
    QVector<int> firstDocument, firstMovement;
};

// The parties by the UTF-8 text of their codes.
class PartyIndex {
public:
    explicit PartyIndex(const QList<Party> &parties)
    {
        m_index.reserve(parties.size());
        for (int i = 0; i < parties.size(); ++i)
            m_index.insert(parties[i].code.toUtf8(), i);
    }
    int of(QByteArrayView code) const
    {
        const auto it = m_index.constFind(QByteArray::fromRawData(code.data(), code.size()));
        return it == m_index.cend() ? -1 : it.value();
    }

private:
    QHash<Utf8, int> m_index;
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
// With `meanwhile`, the other reads run while the server sums (TDataSet::forEachRow).
void readSumsBefore(TDataSet *on, QVector<double> &into, const PartyIndex &parties, const QString &table,
                    const QString &partyColumn, const QString &amountColumn, const QString &dateColumn, const QDate &start,
                    const std::optional<QString> &code, const QString &movementKind,
                    const std::function<void()> &meanwhile = {})
{
    TDataSet *q = Query::prepare(on, QStringLiteral("select %1 as party, sum(%2) as expr1001 from %3 where %4< :rq0 ")
                                         .arg(partyColumn, amountColumn, table, dateColumn),
                                 {{QStringLiteral("rq0"), start}});
    if (!movementKind.isEmpty()) {
        q->addSql(QStringLiteral(" and bz= :bz "));
        q->setParam(QStringLiteral("bz"), movementKind);
    }
    bindCode(q, partyColumn, code);
    q->addSql(QStringLiteral(" group by %1 ").arg(partyColumn));
    const auto sum = [&](const TRowView &row) {
        const int p = parties.of(row.utf8(0));
        if (p >= 0)
            into[p] = r2(row.asFloat(1));
    };
    q->forEachRow(sum, meanwhile);
}

// The item text of each customer document: the distinct names of its lines in name order,
// each followed by ";" (a null name first, as an empty one: engines differ in where they put
// a null). The lines come as they are; the names are made distinct and sorted here, each
// distinct name once, and the documents take the text of their numbers. With numbersAsStored
// (every number a text as the engine holds it), the lines are read within the range of the
// documents' numbers too, which adds nothing to the condition on the documents but lets the
// engines read a range of the lines' index (djh, yhpmc) alone, instead of every line. The
// other reads run meanwhile, while the server finds the lines (TDataSet::forEachRow).
void readLineNames(TDataSet *on, QVector<Document> &docs, const PartyKind &kind, const TPeriod &period,
                   const std::optional<QString> &code, bool numbersAsStored, const std::function<void()> &meanwhile)
{
    // Each number once, and the range of the numbers in byte order, the order in which both
    // engines compare document numbers.
    QHash<Utf8, int> entryOf;
    entryOf.reserve(docs.size());
    Utf8 lowest, highest;
    for (Document &d : docs) {
        auto it = entryOf.constFind(d.djh);
        if (it == entryOf.cend())
            it = entryOf.insert(d.djh, int(entryOf.size()));
        d.lines = it.value();
        if (&d == docs.data() || d.djh < lowest)
            lowest = d.djh;
        if (&d == docs.data() || highest < d.djh)
            highest = d.djh;
    }
    TDataSet *q = Query::prepare(on, QStringLiteral("select djh, %1 as item from %2 where djh in "
                                                    "(select djh from %3 where 1=1 ")
                                         .arg(kind.itemLinesColumn, kind.itemLinesTable, kind.debitTable));
    bindCode(q, kind.debitPartyColumn, code);
    AddPeriodCondition(q, period);
    q->addSql(QStringLiteral(") "));
    if (numbersAsStored && !docs.isEmpty() && !lowest.contains('\0') && !highest.contains('\0')) {
        q->addSql(QStringLiteral(" and djh>= :djh0 and djh<= :djh1 "));
        q->setParam(QStringLiteral("djh0"), QString::fromUtf8(lowest));
        q->setParam(QStringLiteral("djh1"), QString::fromUtf8(highest));
    }

    // The lines as (entry, name): a name by its place among the distinct names, 0 for null.
    QHash<Utf8, int> nameOf;
    QVector<Utf8> names{Utf8()};
    QVector<quint64> lines;
    lines.reserve(docs.size() * 2);
    const Utf8 *previous = nullptr;   // the number of the row before, and its entry
    int entry = -1;
    const auto line = [&](const TRowView &row) {
        const QByteArrayView djh = row.utf8(0);
        if (!previous || *previous != djh) {
            const auto it = entryOf.constFind(QByteArray::fromRawData(djh.data(), djh.size()));
            previous = it == entryOf.cend() ? nullptr : &it.key();
            entry = it == entryOf.cend() ? -1 : it.value();
        }
        if (entry < 0)
            return;
        int name = 0;
        if (!row.isNull(1)) {
            const QByteArrayView text = row.utf8(1);
            auto it = nameOf.constFind(QByteArray::fromRawData(text.data(), text.size()));
            if (it == nameOf.cend()) {
                const Utf8 distinct = bytesOf(text);
                it = nameOf.insert(distinct, int(names.size()));
                names.append(distinct);
            }
            name = it.value();
        }
        lines.append(quint64(entry) << 32 | quint32(name));
    };
    q->forEachRow(line, meanwhile);
    // Each name's rank in name order (a null first), then the lines by entry and rank.
    QVector<int> byName(names.size() - 1);
    std::iota(byName.begin(), byName.end(), 1);
    std::sort(byName.begin(), byName.end(), [&](int a, int b) { return utf16Less(names[a], names[b]); });
    QVector<quint32> rank(names.size(), 0);
    for (int i = 0; i < byName.size(); ++i)
        rank[byName[i]] = quint32(i + 1);
    for (quint64 &l : lines)
        l = (l & ~quint64(0xffffffff)) | rank[int(l & 0xffffffff)];
    std::sort(lines.begin(), lines.end());
    QVector<int> nameOfRank(names.size(), 0);
    for (int i = 0; i < byName.size(); ++i)
        nameOfRank[i + 1] = byName[i];
    QVector<Utf8> items(entryOf.size());
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0 && lines[i] == lines[i - 1])
            continue;
        Utf8 &item = items[int(lines[i] >> 32)];
        item += names[nameOfRank[int(lines[i] & 0xffffffff)]];
        item += ';';
    }
    for (Document &d : docs)
        d.item = items[d.lines];
}

// The places of the rows in the order of their parties, each party's in the given order;
// first[p] is where party p's places start, first[parties] where the last party's end.
template <typename Row, typename Less>
QVector<int> orderByParty(const QVector<Row> &rows, int parties, QVector<int> &first, Less less)
{
    first.fill(0, parties + 1);
    for (const Row &r : rows)
        ++first[r.party + 1];
    for (int p = 0; p < parties; ++p)
        first[p + 1] += first[p];
    QVector<int> next(first.begin(), first.end() - 1);
    QVector<int> order(rows.size());
    for (int i = 0; i < rows.size(); ++i)
        order[next[rows[i].party]++] = i;
    for (int p = 0; p < parties; ++p)
        std::sort(order.begin() + first[p], order.begin() + first[p + 1], [&](int a, int b) { return less(rows[a], rows[b]); });
    return order;
}

// The documents of the period, as they come; whether every number is a text as stored.
bool readDocuments(Ledger &ledger, const PartyIndex &parties, const PartyKind &kind, const TPeriod &period,
                   const std::optional<QString> &code, bool batch)
{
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
    const Utf8 fixedGg = (batch ? kind.batchGgText : kind.ggText).toUtf8();
    QVector<Document> &docs = ledger.documents;
    bool numbersAsStored = true;
    q->forEachRow([&](const TRowView &row) {
        const int p = parties.of(row.utf8(cParty));
        if (p < 0)
            return;
        Document d;
        d.party = p;
        d.iid = row.asInteger(0);
        bool asStored = false;
        d.djh = bytesOf(row.utf8(1, &asStored));
        numbersAsStored = numbersAsStored && asStored;
        d.drq = Stamp::of(row.utf8(2));
        d.amount = row.asFloat(cAmount);
        if (cItem >= 0)
            d.item = bytesOf(row.utf8(cItem));
        d.gg = cGg >= 0 ? bytesOf(row.utf8(cGg)) : fixedGg;
        if (cUnit >= 0)
            d.unit = bytesOf(row.utf8(cUnit));
        d.sl = cSl >= 0 ? row.asFloat(cSl) : 0;
        d.dj = cDj >= 0 ? row.asFloat(cDj) : 0;
        if (remarks)
            d.remarks = bytesOf(row.utf8(cRemarks));
        docs.append(std::move(d));
    });
    return numbersAsStored;
}

void readMovements(Ledger &ledger, const PartyIndex &parties, int partyCount, const PartyKind &kind, const TPeriod &period,
                   const std::optional<QString> &code)
{
    TDataSet *q = Query::prepare(dbhouse->qcx, QStringLiteral("select iid, zddh, djrq, khbh, hkje, zy from dd_hkb where bz= :bz "),
                                 {{QStringLiteral("bz"), kind.movementKind}});
    bindCode(q, QStringLiteral("khbh"), code);
    AddPeriodCondition(q, period, QStringLiteral("djrq"));
    QVector<Movement> &moves = ledger.movements;
    q->forEachRow([&](const TRowView &row) {
        const int p = parties.of(row.utf8(3));
        if (p < 0)
            return;
        Movement m;
        m.party = p;
        m.iid = row.asInteger(0);
        m.zddh = bytesOf(row.utf8(1));
        m.djrq = Stamp::of(row.utf8(2));
        m.amount = row.asFloat(4);
        m.summary = bytesOf(row.utf8(5));
        moves.append(std::move(m));
    });
    ledger.movementOrder = orderByParty(moves, partyCount, ledger.firstMovement, [](const Movement &a, const Movement &b) {
        if (a.zddh != b.zddh)
            return utf16Less(a.zddh, b.zddh);
        return a.iid < b.iid;
    });
}

// Everything the statements of the given parties need from the business database. On
// PostgreSQL two statements run at a time, one on each session of the connection (TDataSet::
// forEachRow with reads meanwhile): the sums of the movements beside the sums of the debits
// and the documents, the line names beside the movements.
Ledger readParties(const PartyKind &kind, const QList<Party> &parties, const TPeriod &period,
                   const std::optional<QString> &code, bool batch)
{
    const PartyIndex index(parties);
    const int n = int(parties.size());
    Ledger ledger;
    ledger.debitsBefore.fill(0, n);
    ledger.movementsBefore.fill(0, n);
    TDataSet aside(QStringLiteral("statementAside"), &dbhouse->adoacccon);
    bool numbersAsStored = false;
    readSumsBefore(&aside, ledger.movementsBefore, index, QStringLiteral("dd_hkb"), QStringLiteral("khbh"),
                   QStringLiteral("hkje"), QStringLiteral("djrq"), period.from, code, kind.movementKind, [&] {
                       readSumsBefore(dbhouse->qsum, ledger.debitsBefore, index, kind.debitTable, kind.debitPartyColumn,
                                      kind.debitAmountColumn, QStringLiteral("drq"), period.from, code, QString());
                       numbersAsStored = readDocuments(ledger, index, kind, period, code, batch);
                   });
    const auto movements = [&] { readMovements(ledger, index, n, kind, period, code); };
    if (kind.itemLinesTable.isEmpty())
        movements();
    else
        readLineNames(&aside, ledger.documents, kind, period, code, numbersAsStored && !code, movements);
    ledger.documentOrder = orderByParty(ledger.documents, n, ledger.firstDocument, [](const Document &a, const Document &b) {
        if (a.drq.key != b.drq.key)
            return a.drq.key < b.drq.key;
        if (a.djh != b.djh)
            return utf16Less(a.djh, b.djh);
        return a.iid < b.iid;
    });
    return ledger;
}

// ---- the rows of one statement

// One row of x_cwmxb as the statement writes it: its texts as UTF-8, valid until the
// writer took the row; a text without a value (nullopt) writes NULL.
struct Row {
    QByteArrayView khbh, khmc;
    std::optional<QByteArrayView> khbhxs;   // written by the batch build only
    QByteArrayView drq;                      // empty: null (the marker rows)
    QByteArrayView strdrq, djh, spmc, xhgg, dw, bzsm, pxdrq;
    std::optional<double> sl, dj, je, yfkje, qkje, ye;
};

QString dayText(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
QDate firstOfMonth(const QDate &d) { return QDate(d.year(), d.month(), 1); }
QDate lastOfMonth(const QDate &d) { return QDate(d.year(), d.month(), d.daysInMonth()); }

// yyyy-MM-dd into a buffer of 10 characters (years 1000 to 9999), else as QDate writes it.
QByteArrayView dayBytes(const QDate &d, char (&buffer)[10], Utf8 &other)
{
    const int y = d.year();
    if (!d.isValid() || y < 1000 || y > 9999) {
        other = dayText(d).toUtf8();
        return other;
    }
    const int m = d.month(), day = d.day();
    const char digits[10] = {char('0' + y / 1000), char('0' + y / 100 % 10), char('0' + y / 10 % 10), char('0' + y % 10), '-',
                             char('0' + m / 10), char('0' + m % 10), '-', char('0' + day / 10), char('0' + day % 10)};
    std::copy(std::begin(digits), std::end(digits), buffer);
    return QByteArrayView(buffer, 10);
}

// The texts of a run, as UTF-8 once.
struct RunTexts {
    Utf8 openingMark, subtotalMark, totalMark, paymentLabel, lateLabel, lateNote;
    Utf8 endKey, openingKey, lateKey, afterKey, totalKey;
    RunTexts(const PartyKind &kind, const QDate &end, const QDate &today)
        : openingMark(WorkingTables::OpeningMark.toUtf8()), subtotalMark(WorkingTables::SubtotalMark.toUtf8()),
          totalMark(WorkingTables::TotalMark.toUtf8()), paymentLabel(kind.paymentLabel.toUtf8()),
          lateLabel(kind.lateLabel.toUtf8()), lateNote((QStringLiteral("(") + kind.lateNote + QStringLiteral(")")).toUtf8()),
          endKey(dayText(end).toUtf8()), openingKey(dayText(today.addDays(OpeningSortDays)).toUtf8()),
          lateKey(dayText(today.addDays(LateSortDays)).toUtf8()), afterKey(dayText(today.addDays(AfterFinalSortDays)).toUtf8()),
          totalKey(dayText(today.addDays(TotalSortDays)).toUtf8())
    {
    }
};

// Writes the rows of the statements: the statement rows RowsPerInsert at a time through
// one multi-row insert, prepared once and run again with the values bound by position as
// each row comes; a summary row each through an insert of its own.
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
        for (const char *empty : {"lxr", "lxdh", "czhm", "zdjh", "bzsm"})
            m_summary.setText(m_summary.position(QLatin1String(empty)), QStringLiteral(""));
        m_summary.setText(m_summary.position(QStringLiteral("ksrq")), m_start);
        m_summary.setText(m_summary.position(QStringLiteral("jsrq")), m_end);
        m_summary.setText(m_summary.position(QStringLiteral("dzrq")), dayText(context.today));
        m_summary.setText(m_summary.position(QStringLiteral("zdr")), context.operatorName);
    }

    // Binds the row in the next place of the multi-row insert, which runs when its places are full.
    void write(const Row &r)
    {
        if (!m_full.q)
            m_full = insertOf(RowsPerInsert, m_start, m_end);
        TPreparedStatement &q = *m_full.q;
        const int *at = m_full.at.constData() + m_pending * ColumnCount;
        q.setUtf8(at[0], r.khbh);
        q.setUtf8(at[1], r.khmc);
        if (r.drq.isEmpty())
            q.setNull(at[2]);
        else
            q.setUtf8(at[2], r.drq);
        q.setUtf8(at[3], r.strdrq);
        q.setUtf8(at[4], r.djh);
        q.setUtf8(at[5], r.spmc);
        q.setUtf8(at[6], r.xhgg);
        q.setUtf8(at[7], r.dw);
        number(q, at[8], r.sl);
        number(q, at[9], r.dj);
        number(q, at[10], r.je);
        number(q, at[11], r.yfkje);
        number(q, at[12], r.qkje);
        number(q, at[13], r.ye);
        q.setUtf8(at[14], r.bzsm);
        q.setUtf8(at[15], r.pxdrq);
        if (r.khbhxs)
            q.setUtf8(at[16], *r.khbhxs);
        else
            q.setNull(at[16]);
        if (++m_pending == RowsPerInsert) {
            q.exec();
            m_pending = 0;
        }
    }

    // Writes the rows still waiting, one by one, with the values their places were given.
    void finish()
    {
        if (m_pending == 0)
            return;
        if (!m_one.q)
            m_one = insertOf(1, m_start, m_end);
        for (int i = 0; i < m_pending; ++i) {
            for (int c = 0; c < ColumnCount; ++c)
                m_one.q->setValueOf(m_one.at[c], *m_full.q, m_full.at[i * ColumnCount + c]);
            m_one.q->exec();
        }
        m_pending = 0;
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

    const PartyKind &m_kind;
    const QString m_start, m_end;
    Insert m_full;   // RowsPerInsert rows, bound as they come
    int m_pending = 0;   // rows bound in m_full and not yet written
    Insert m_one;    // one row
    TPreparedStatement m_summary;
};

// A party's documents or movements in their order: rows[i] the i-th.
template <typename Row> struct InOrder {
    const Row *rows;
    const int *order;
    const Row &operator[](int i) const { return rows[order[i]]; }
};

// Scratch of the statements of a run, kept from one party to the next.
struct Scratch {
    struct Month {
        int month = 0;
        int first = 0, end = 0;   // its movements in `byMonth`
        double moved = 0;
    };
    QVector<int> byMonth;      // the party's movements by month, each month's in movement order
    QVector<Month> months;
    QVector<char> placed;
    QVector<int> late;
};

// Writes the rows of one party's statement in writing order and gives its figures. The
// documents and the movements are those of the period (whole days); a month window is the
// calendar month clipped to the period, so the movements of a month window are the
// period's movements of that month.
Figures buildStatement(Writer &writer, Scratch &scratch, const RunTexts &texts, const Party &party, const Ledger &ledger,
                       int p, const QDate &start, const QDate &end, bool batch)
{
    Figures figures;
    const InOrder<Document> docs{ledger.documents.constData(), ledger.documentOrder.constData() + ledger.firstDocument[p]};
    const int docCount = ledger.firstDocument[p + 1] - ledger.firstDocument[p];
    const InOrder<Movement> moves{ledger.movements.constData(), ledger.movementOrder.constData() + ledger.firstMovement[p]};
    const int moveCount = ledger.firstMovement[p + 1] - ledger.firstMovement[p];
    const Utf8 code = party.code.toUtf8(), name = party.name.toUtf8();
    const QByteArrayView empty("");

    auto row = [&]() {
        Row r;
        r.khbh = code;
        if (batch)
            r.khbhxs = QByteArrayView(code);
        r.khmc = name;
        return r;
    };
    // Marker rows show neither the name nor the code (a batch keeps the code in khbh).
    auto marker = [&](const Utf8 &mark, QByteArrayView sortKey) {
        Row r = row();
        r.strdrq = mark;
        r.khmc = empty;
        if (batch)
            r.khbhxs = empty;
        else
            r.khbh = empty;
        r.pxdrq = sortKey;
        return r;
    };

    // The movements of each month in movement-number order, and their sums.
    QVector<int> &byMonth = scratch.byMonth;
    QVector<Scratch::Month> &months = scratch.months;
    byMonth.resize(moveCount);
    std::iota(byMonth.begin(), byMonth.end(), 0);
    std::stable_sort(byMonth.begin(), byMonth.end(),
                     [&](int a, int b) { return moves[a].djrq.month < moves[b].djrq.month; });
    months.clear();
    for (int k = 0; k < moveCount; ++k) {
        const int m = moves[byMonth[k]].djrq.month;
        if (months.isEmpty() || months.last().month != m)
            months.append({m, k, k, 0.0});
        months.last().end = k + 1;
        months.last().moved += moves[byMonth[k]].amount;
    }
    auto monthEntry = [&](int month) -> const Scratch::Month * {
        for (const Scratch::Month &m : months)
            if (m.month == month)
                return &m;
        return nullptr;
    };
    auto movedInMonth = [&](int month) {
        const Scratch::Month *m = monthEntry(month);
        return m ? m->moved : 0.0;
    };
    QVector<char> &placed = scratch.placed;
    placed.fill(0, moveCount);
    double placedSum = 0;   // of the rounded amounts the rows show
    auto place = [&](int i, const Utf8 &label, QByteArrayView summary, QByteArrayView sortKey) {
        const Movement &m = moves[i];
        Row r = row();
        r.drq = m.djrq.text;
        r.strdrq = m.djrq.shown();
        r.spmc = label;
        r.yfkje = r2(m.amount);
        r.bzsm = summary;
        r.pxdrq = sortKey;
        writer.write(r);
        placed[i] = 1;
        placedSum += *r.yfkje;
        ++figures.payments;
    };
    auto placeMonth = [&](int month) {
        if (const Scratch::Month *m = monthEntry(month))
            for (int k = m->first; k < m->end; ++k)
                if (const int i = byMonth[k]; !placed[i])
                    place(i, texts.paymentLabel, moves[i].summary, moves[i].djrq.dayText());
    };
    double subtotalSum = 0;
    auto subtotal = [&](double debits, double moved, QByteArrayView sortKey) {
        Row r = marker(texts.subtotalMark, sortKey);
        r.je = r2(debits);
        r.yfkje = r2(moved);
        writer.write(r);
        subtotalSum += *r.je;
    };

    // Opening row: the balance before the period; a credit goes to ye.
    const double A = ledger.debitsBefore[p], B = ledger.movementsBefore[p], O = A - B;
    double Oq, Yo;
    {
        Row r = marker(texts.openingMark, texts.openingKey);
        r.je = A;
        r.yfkje = B;
        r.qkje = O;
        if (O < 0) {
            r.qkje = 0.0;
            r.ye = -O;
        }
        writer.write(r);
        Oq = r2(*r.qkje);
        Yo = r.ye.value_or(0.0);
    }

    // Documents; a change of month closes the month of the document before: its
    // movements, then its subtotal.
    double monthDebits = 0;
    char keyBuffer[10];
    Utf8 otherKey;
    for (int i = 0; i < docCount; ++i) {
        const Document &d = docs[i];
        if (i > 0 && docs[i - 1].drq.month != d.drq.month) {
            const QDate previous = docs[i - 1].drq.day;
            placeMonth(docs[i - 1].drq.month);
            subtotal(monthDebits, movedInMonth(docs[i - 1].drq.month),
                     batch ? QByteArrayView(texts.endKey) : dayBytes(std::min(lastOfMonth(previous), end), keyBuffer, otherKey));
            monthDebits = 0;
        }
        Row r = row();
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
        r.pxdrq = batch ? QByteArrayView(texts.endKey) : d.drq.dayText();
        writer.write(r);
        monthDebits += d.amount;
    }
    figures.documents = docCount;

    // The final document month: the month of the last document (greatest date, then
    // writing order). Without documents the late rows would start at the period start
    // and the final month has no window.
    const bool anyDocument = docCount > 0;
    const int finalMonth = anyDocument ? docs[docCount - 1].drq.month : -1;
    const QDate finalStart = anyDocument ? std::max(firstOfMonth(docs[docCount - 1].drq.day), start) : start;

    // Late payment rows: movements before the final document month that no month with
    // documents placed, in date order.
    QVector<int> &late = scratch.late;
    late.clear();
    for (int i = 0; i < moveCount; ++i)
        if (!placed[i] && moves[i].djrq.day < finalStart)
            late.append(i);
    std::stable_sort(late.begin(), late.end(), [&](int x, int y) { return moves[x].djrq.day < moves[y].djrq.day; });
    Utf8 lateSummary;
    for (int i : late) {
        lateSummary = moves[i].summary + texts.lateNote;
        place(i, texts.lateLabel, lateSummary, texts.lateKey);
    }
    // The final document month's movements, then those after it up to the period end.
    if (anyDocument)
        placeMonth(finalMonth);
    for (int i = 0; i < moveCount; ++i)
        if (!placed[i])
            place(i, texts.paymentLabel, moves[i].summary, texts.afterKey);
    subtotal(anyDocument ? monthDebits : 0.0, anyDocument ? movedInMonth(finalMonth) : 0.0, texts.endKey);

    // Total row: the debits of the month subtotals and every placed movement.
    const double T = r2(subtotalSum);
    const double P = r2(placedSum);
    {
        Row r = marker(texts.totalMark, texts.totalKey);
        r.je = T;
        r.yfkje = P;
        const double balance = Oq + T - P - Yo;
        r.qkje = balance;
        if (balance < 0) {
            r.qkje = 0.0;
            r.ye = -balance;
        }
        writer.write(r);
    }

    figures.code = party.code;
    figures.name = party.name;
    figures.category = party.category;
    figures.debitsBefore = A;
    figures.movementsBefore = B;
    figures.opening = O;
    figures.debits = T;
    figures.movements = P;
    figures.closing = O + T - P;
    writer.writeSummary(figures);
    return figures;
}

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

    const Ledger ledger = readParties(kind, {party}, {start, end}, input.code, false);
    progress(context, 70, 100);

    const RunTexts texts(kind, end, context.today);
    Scratch scratch;
    TTransaction tx(dbhouse->bdado);
    WorkingTables::Clear();
    Writer writer(kind, start, end, context);
    const Figures figures = buildStatement(writer, scratch, texts, party, ledger, 0, start, end, false);
    writer.finish();
    tx.commit();
    progress(context, 0, 100);
    return figures;
}

QList<Figures> BuildBatchStatements(const PartyKind &kind, const QString &startText, const QString &endText,
                                    const RunContext &context)
{
    checkPeriod(startText, endText);
    const QDate start = ParseDateText(startText);
    const QDate end = ParseDateText(endText);
    progress(context, 0, 100);

    const QList<Party> parties = readRegister(kind);
    const Ledger ledger = readParties(kind, parties, {start, end}, std::nullopt, true);

    QList<Figures> figures;
    figures.reserve(parties.size());
    const RunTexts texts(kind, end, context.today);
    Scratch scratch;
    TTransaction tx(dbhouse->bdado);
    WorkingTables::Clear();
    Writer writer(kind, start, end, context);
    for (int i = 0; i < parties.size(); ++i) {
        figures.append(buildStatement(writer, scratch, texts, parties[i], ledger, i, start, end, true));
        progress(context, i + 1, parties.size());
    }
    writer.finish();
    tx.commit();
    progress(context, 0, 100);
    return figures;
}

} // namespace Statement
