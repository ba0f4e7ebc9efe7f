// The rows of a dataset in compact form. Internal to src/platform.
#pragma once

#include "dataset_internal.h"

// ---------------------------------------------------------------- compact rows

namespace dataset_internal {
// A list of values in blocks of a fixed size: it grows without copying what it holds, and
// frees a block at a time.
template <typename T, size_t BlockSize = 65536> class TBlockList {
public:
    size_t size() const { return m_size; }
    void push_back(const T &v)
    {
        if (m_size % BlockSize == 0)
            m_blocks.push_back(std::make_unique<T[]>(BlockSize));
        m_blocks.back()[m_size % BlockSize] = v;
        ++m_size;
    }
    T &operator[](size_t i) { return m_blocks[i / BlockSize][i % BlockSize]; }
    const T &operator[](size_t i) const { return m_blocks[i / BlockSize][i % BlockSize]; }
    size_t blockCount() const { return m_blocks.size(); }
    // Drops the last block (and the values in it).
    void dropBlock()
    {
        if (m_blocks.empty())
            return;
        m_blocks.pop_back();
        m_size = qMin(m_size, m_blocks.size() * BlockSize);
    }

private:
    std::vector<std::unique_ptr<T[]>> m_blocks;
    size_t m_size = 0;
};
} // namespace dataset_internal

// Rows in blocks of a fixed number of rows (a growing result never copies what it holds),
// one 4-byte cell and one tag per value: a small integer, an amount of whole cents or the
// number of a text is the cell itself, any other floating-point or large integer lies
// beside it in a list of 8-byte values. A block keeps its columns apart; once it is full,
// a column of one tag keeps the tag once and a column of one value the value once. Texts are kept once per distinct value and column
// (a small table of recent values catches the repeated codes, names and dates of a
// result), one after the other in large buffers of UTF-16: a text costs its characters,
// its length and its number, not an allocation of its own, and a result of millions of
// texts is freed a buffer at a time. A text handed out is a QString over its place in the
// buffer (the buffer is shared, so the text stays valid after the rows are freed).
class TDataSet::Store {
public:
    // Int64Small: a 64-bit integer of the engine that fits the cell (read back as 64-bit);
    // Cents: a floating-point number that is a whole number of hundredths, read back as the
    // same double.
    enum Tag : quint8 { Invalid, Null, Int32, Int64Small, Int64, Double, Text, Bool, Blob, Cents };

    explicit Store(int columns) : cols(columns), nullTypes(size_t(columns), QMetaType::fromType<QString>()), recent(size_t(columns)) {}

    int cols;
    std::vector<QMetaType> nullTypes;

    int rowCount() const { return m_rows; }
    int addRow()
    {
        if (m_rows % BlockRows == 0) {
            if (!m_blocks.empty())
                compact(m_blocks.back());
            Block b;
            b.columns = std::make_unique<Column[]>(size_t(qMax(cols, 1)));
            for (int c = 0; c < cols; ++c) {
                b.columns[size_t(c)].cells = std::make_unique<quint32[]>(size_t(BlockRows));
                b.columns[size_t(c)].tags = std::make_unique<quint8[]>(size_t(BlockRows));   // all Invalid
            }
            m_blocks.push_back(std::move(b));
        }
        return m_rows++;
    }
    Tag tag(int row, int col) const
    {
        const Column &c = column(row, col);
        return Tag(c.tags ? c.tags[size_t(row % BlockRows)] : c.tag);
    }
    quint32 cell(int row, int col) const
    {
        const Column &c = column(row, col);
        return c.cells ? c.cells[size_t(row % BlockRows)] : c.cell;
    }

    void setNull(int row, int col) { tagRef(row, col) = Null; }
    void setInt(int row, int col, qint64 v, bool wide)
    {
        if (v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max()) {
            setCell(row, col, wide ? Int64Small : Int32, quint32(qint32(v)));
            return;
        }
        setWide(row, col, Int64, quint64(v));
    }
    void setDouble(int row, int col, double v)
    {
        // Amounts and quantities of two decimals at most fit the cell as cents.
        const double scaled = v * 100;
        if (scaled > -2147483648.0 && scaled < 2147483647.0) {
            const qint32 cents = qint32(std::lround(scaled));
            if (double(cents) / 100 == v && !(cents == 0 && std::signbit(v))) {
                setCell(row, col, Cents, quint32(cents));
                return;
            }
        }
        quint64 bits;
        std::memcpy(&bits, &v, sizeof v);
        setWide(row, col, Double, bits);
    }
    void setBool(int row, int col, bool v) { setCell(row, col, Bool, v ? 1 : 0); }
    void setBlob(int row, int col, const QByteArray &b)
    {
        tagRef(row, col) = Blob;
        cellRef(row, col) = quint32(m_blobs.size());
        m_blobs.push_back(b);
    }
    void setText(int row, int col, const QString &s)
    {
        tagRef(row, col) = Text;
        cellRef(row, col) = addText(s);
    }
    // A text read as UTF-8: the stored copy of the same text of this column when it came lately.
    void setTextUtf8(int row, int col, const char *utf8, int len)
    {
        Column &w = writable(row, col);
        const size_t at = size_t(row % BlockRows);
        w.tags[at] = Text;
        Recent &r = recent[size_t(col)];
        // The text of the row before (a document's lines repeat its number, date, party):
        // compared as it came, without a hash or a look at the stored copy.
        if (r.lastId != NoText && r.lastUtf8.size() == size_t(len) && std::memcmp(r.lastUtf8.data(), utf8, size_t(len)) == 0) {
            w.cells[at] = r.lastId;
            return;
        }
        r.lastUtf8.assign(utf8, size_t(len));
        std::vector<Slot> &table = r.table;
        // A small table for a small result; a large one once the result grows.
        if (table.empty())
            table.resize(SmallSlots);
        else if (table.size() == SmallSlots && row >= LargeFrom)
            table = std::vector<Slot>(RecentSlots);
        // Two places for each hash: the text found in either is taken, a new one goes to
        // the first and moves the one there to the second.
        const quint32 hash = quint32(qHashBits(utf8, size_t(len)));
        Slot *pair = &table[(hash & (table.size() - 1)) & ~size_t(1)];
        for (int i = 0; i < 2; ++i) {
            const Slot &slot = pair[i];
            if (slot.id != NoText && slot.hash == hash && sameText(textView(slot.id), utf8, len)) {
                w.cells[at] = r.lastId = slot.id;
                return;
            }
        }
        const quint32 id = addTextUtf8(utf8, len);
        pair[1] = pair[0];
        pair[0] = Slot{id, hash};
        w.cells[at] = r.lastId = id;
    }
    // The recent texts are needed while rows are read only.
    void readingDone() { std::vector<Recent>(size_t(cols)).swap(recent); }

    double doubleAt(int row, int col) const
    {
        if (tag(row, col) == Cents)
            return double(qint32(cell(row, col))) / 100;
        double v;
        const quint64 bits = m_wide[cell(row, col)];
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    qint64 integerAt(int row, int col) const
    {
        return tag(row, col) == Int64 ? qint64(m_wide[cell(row, col)]) : qint64(qint32(cell(row, col)));
    }

    // ---- texts by number
    size_t textCount() const { return m_textAt.size(); }
    QStringView textView(quint32 id) const
    {
        const char16_t *p = textStart(id);
        qsizetype len = p[0];
        if (len & 0x8000)
            len = ((len & 0x7fff) << 16) | p[1];
        return QStringView(p + (p[0] & 0x8000 ? 2 : 1), len);
    }
    // The text as a QString that shares its buffer.
    QString text(quint32 id) const
    {
        const QStringView v = textView(id);
        QString::DataPointer d = m_chunks[m_textAt[id] >> OffsetBits].data_ptr();   // one more user of the buffer
        d.ptr = const_cast<char16_t *>(reinterpret_cast<const char16_t *>(v.utf16()));
        d.size = v.size();
        return QString(std::move(d));
    }

    QVariant get(int row, int col) const
    {
        switch (tag(row, col)) {
        case Invalid: return QVariant();
        case Null: return QVariant(nullTypes[size_t(col)]);
        case Int32: return QVariant(int(qint32(cell(row, col))));
        case Int64Small: return QVariant(qlonglong(qint32(cell(row, col))));
        case Int64: return QVariant(qlonglong(m_wide[cell(row, col)]));
        case Cents:
        case Double: return QVariant(doubleAt(row, col));
        case Text: return QVariant(text(cell(row, col)));
        case Bool: return QVariant(cell(row, col) != 0);
        case Blob: return QVariant(m_blobs[cell(row, col)]);
        }
        return QVariant();
    }

    void put(int row, int col, const QVariant &v)
    {
        if (!v.isValid()) {
            tagRef(row, col) = Invalid;
            return;
        }
        if (v.isNull()) {
            setNull(row, col);
            return;
        }
        switch (v.typeId()) {
        case QMetaType::Bool: setBool(row, col, v.toBool()); break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort: setInt(row, col, v.toLongLong(), false); break;
        case QMetaType::LongLong:
        case QMetaType::ULongLong: setInt(row, col, v.toLongLong(), true); break;
        case QMetaType::Double:
        case QMetaType::Float: setDouble(row, col, v.toDouble()); break;
        case QMetaType::QByteArray: setBlob(row, col, v.toByteArray()); break;
        default: setText(row, col, v.toString()); break;
        }
    }

    // ---- freeing a piece at a time
    // The buffers and blocks the rows take.
    size_t pieces() const { return m_chunks.size() + m_blocks.size() + m_textAt.blockCount() + m_wide.blockCount(); }
    // Frees up to n pieces from the end (the rows are no longer read); the pieces left.
    size_t freePieces(size_t n)
    {
        for (; n > 0 && !m_chunks.empty(); --n)
            m_chunks.pop_back();
        for (; n > 0 && m_blocks.size() > 0; --n)
            m_blocks.pop_back();
        for (; n > 0 && m_textAt.blockCount() > 0; --n)
            m_textAt.dropBlock();
        for (; n > 0 && m_wide.blockCount() > 0; --n)
            m_wide.dropBlock();
        if (n > 0)
            readingDone();
        return pieces();
    }

private:
    static constexpr int BlockRows = 4096;
    static constexpr quint32 NoText = std::numeric_limits<quint32>::max();
    static constexpr size_t SmallSlots = 64;
    static constexpr size_t RecentSlots = 4096;
    static constexpr int LargeFrom = 2000;
    // A text's place: its buffer's number and its offset there.
    static constexpr int OffsetBits = 15;
    static constexpr qsizetype ChunkChars = qsizetype(1) << OffsetBits;
    // One column of a block of rows: its cells and tags, or for a column whose rows all
    // have one tag (all texts, all nulls) the tag once, and for one whose rows all hold one
    // value (an empty remark, the same unit) the value once.
    struct Column {
        std::unique_ptr<quint32[]> cells;   // null: every row holds `cell`
        std::unique_ptr<quint8[]> tags;     // null: every row has `tag`
        quint32 cell = 0;
        quint8 tag = Invalid;
    };
    struct Block {
        std::unique_ptr<Column[]> columns;
    };
    struct Slot {
        quint32 id = NoText;
        quint32 hash = 0;
    };

    // Whether a stored text is the UTF-8 text: ASCII compared unit by unit, the rest decoded.
    static bool sameText(QStringView stored, const char *utf8, int len)
    {
        const qsizetype n = stored.size();
        if (n > len)
            return false;
        const char16_t *p = stored.utf16();
        int i = 0;
        for (; i < n && i < len && uchar(utf8[i]) < 0x80; ++i)
            if (p[i] != char16_t(uchar(utf8[i])))
                return false;
        if (i == n || i == len)
            return i == n && i == len;
        return QtPrivate::compareStrings(stored.mid(i), QUtf8StringView(utf8 + i, len - i)) == 0;
    }

    const Column &column(int row, int col) const { return m_blocks[size_t(row / BlockRows)].columns[size_t(col)]; }
    // The column of the row, with its cells and tags of its own again when a value is written.
    Column &writable(int row, int col)
    {
        Column &c = m_blocks[size_t(row / BlockRows)].columns[size_t(col)];
        if (!c.tags) {
            c.tags = std::make_unique<quint8[]>(size_t(BlockRows));
            std::fill_n(c.tags.get(), BlockRows, c.tag);
        }
        if (!c.cells) {
            c.cells = std::make_unique<quint32[]>(size_t(BlockRows));
            std::fill_n(c.cells.get(), BlockRows, c.cell);
        }
        return c;
    }
    void setCell(int row, int col, Tag t, quint32 v)
    {
        Column &w = writable(row, col);
        const size_t at = size_t(row % BlockRows);
        w.tags[at] = t;
        w.cells[at] = v;
    }
    quint8 &tagRef(int row, int col) { return writable(row, col).tags[size_t(row % BlockRows)]; }
    quint32 &cellRef(int row, int col) { return writable(row, col).cells[size_t(row % BlockRows)]; }
    // A full block: each column of one tag keeps it once, of one value that value once.
    void compact(Block &b)
    {
        for (int i = 0; i < cols; ++i) {
            Column &c = b.columns[size_t(i)];
            if (!c.tags || !c.cells)
                continue;
            const quint8 t = c.tags[0];
            if (!std::all_of(c.tags.get(), c.tags.get() + BlockRows, [t](quint8 x) { return x == t; }))
                continue;
            c.tag = t;
            c.tags.reset();
            const bool valueless = t == Invalid || t == Null;
            const quint32 v = c.cells[0];
            if (valueless || std::all_of(c.cells.get(), c.cells.get() + BlockRows, [v](quint32 x) { return x == v; })) {
                c.cell = valueless ? 0 : v;
                c.cells.reset();
            }
        }
    }
    // An 8-byte value: in place of the cell's earlier one when it had one, else appended.
    void setWide(int row, int col, Tag t, quint64 v)
    {
        quint8 &tg = tagRef(row, col);
        if (tg == Double || tg == Int64) {
            m_wide[cell(row, col)] = v;
        } else {
            cellRef(row, col) = quint32(m_wide.size());
            m_wide.push_back(v);
        }
        tg = t;
    }

    const char16_t *textStart(quint32 id) const
    {
        const quint32 at = m_textAt[id];
        return m_chunks[at >> OffsetBits].data_ptr().data() + (at & (ChunkChars - 1));
    }
    // Room for a text of up to len characters in the last buffer (a new one when it is
    // full); the length is written before the text and its end after it.
    char16_t *room(qsizetype len)
    {
        const qsizetype need = len + 3;
        // (a text's offset stays within the first ChunkChars units of its buffer; a text
        // longer than that has a buffer of its own)
        if (m_chunks.empty() || m_fill + need > qMin(m_chunks.back().size(), ChunkChars)) {
            if (m_chunks.size() >= (size_t(1) << (32 - OffsetBits)))
                throw DbError(QStringLiteral("The result holds more text than can be kept."));
            m_chunks.emplace_back(qMax(ChunkChars, need), Qt::Uninitialized);
            m_fill = 0;
        }
        m_textAt.push_back(quint32(((m_chunks.size() - 1) << OffsetBits) | size_t(m_fill)));
        return m_chunks.back().data_ptr().data() + m_fill;
    }
    // Writes the length before the text at p and its end after it; the text's number.
    quint32 finish(char16_t *p, qsizetype len, bool longPrefix)
    {
        if (longPrefix) {
            p[0] = char16_t(0x8000 | (len >> 16));
            p[1] = char16_t(len & 0xffff);
        } else {
            p[0] = char16_t(len);
        }
        const qsizetype prefix = longPrefix ? 2 : 1;
        p[prefix + len] = u'\0';
        m_fill += prefix + len + 1;
        return quint32(m_textAt.size() - 1);
    }
    quint32 addText(QStringView s)
    {
        const qsizetype len = s.size();
        char16_t *p = room(len);
        const bool longPrefix = len >= 0x8000;
        std::memcpy(p + (longPrefix ? 2 : 1), s.utf16(), size_t(len) * sizeof(char16_t));
        return finish(p, len, longPrefix);
    }
    quint32 addTextUtf8(const char *utf8, int len)
    {
        // UTF-16 takes no more units than UTF-8 takes bytes.
        char16_t *p = room(len);
        const bool longPrefix = len >= 0x8000;
        char16_t *out = p + (longPrefix ? 2 : 1);
        int i = 0;
        while (i < len && uchar(utf8[i]) < 0x80) {
            out[i] = char16_t(uchar(utf8[i]));
            ++i;
        }
        qsizetype n = i;
        if (i < len) {
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
            QChar *end = decoder.appendToBuffer(reinterpret_cast<QChar *>(out + i), QByteArrayView(utf8 + i, len - i));
            n = reinterpret_cast<char16_t *>(end) - out;
        }
        if (longPrefix && n < 0x8000) {   // fewer units than bytes: the short length will do
            std::memmove(p + 1, out, size_t(n) * sizeof(char16_t));
            return finish(p, n, false);
        }
        return finish(p, n, longPrefix);
    }

    int m_rows = 0;
    std::vector<Block> m_blocks;
    TBlockList<quint64> m_wide;
    std::deque<QByteArray> m_blobs;
    // A column's recent texts: a table by hash, and the text of the row before.
    struct Recent {
        std::vector<Slot> table;
        std::string lastUtf8;
        quint32 lastId = NoText;
    };
    std::vector<Recent> recent;
    std::vector<QString> m_chunks;   // the texts' buffers
    qsizetype m_fill = 0;            // units used in the last buffer
    TBlockList<quint32> m_textAt;    // text number -> place
};
