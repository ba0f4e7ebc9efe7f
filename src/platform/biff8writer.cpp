/*
 * Turns cells held in memory into a one-sheet Excel 97 (.xls) file. The setters only record
 * values, formats and widths; workbookStream then writes them as BIFF8 records, globals first and
 * the sheet after them. toBytes wraps that stream in a compound document with its sector table and
 * directory, and save writes the result to disk. Cells refer to strings, formats and XF records by
 * position, so the order in which these are written must match the indexes computed elsewhere.
 */
#include "platform/biff8writer.h"

#include <QHash>
#include <QSaveFile>
#include <QStringList>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Little-endian record builder.
class Bytes {
public:
    void u8(quint8 v) { b.append(char(v)); }
    void u16(quint16 v) { char c[2]; qToLittleEndian(v, c); b.append(c, 2); }
    void u32(quint32 v) { char c[4]; qToLittleEndian(v, c); b.append(c, 4); }
    // memcpy takes the bit pattern of the double, so its bytes can be ordered like those of an
    // integer.
    void f64(double v) { quint64 x; std::memcpy(&x, &v, 8); char c[8]; qToLittleEndian(x, c); b.append(c, 8); }
    void utf16(const QString &s) {
        for (QChar ch : s) u16(ch.unicode());
    }
    QByteArray b;
};

// The length field counts the body without the 4 header bytes. Nothing is split here: a body that
// may exceed kMaxRecord has to be divided by the caller, as the string table does.
void record(QByteArray &out, quint16 type, const QByteArray &body) {
    Bytes r;
    r.u16(type);
    r.u16(quint16(body.size()));
    out += r.b;
    out += body;
}

constexpr quint16 kMaxRecord = 8224;
// These numbers are positions in the sequence of XF records that workbookStream writes. Inserting
// or moving an XF there means changing them here too.
constexpr quint16 kXfGeneral = 15;
constexpr quint16 kXfDate = 16;
constexpr quint16 kXfText = 17;
constexpr quint16 kFormatDate = 164;
constexpr quint16 kXfFirstNumber = 18;      // then one XF per number format of the cells
constexpr quint16 kFormatFirstNumber = 165;

QByteArray bof(quint16 kind) {
    Bytes r;
    r.u16(0x0600); r.u16(kind); r.u16(0x0DBB); r.u16(0x07CC); r.u32(0); r.u32(0x06);
    return r.b;
}

QByteArray font() {
    Bytes r;
    // The height is in twentieths of a point, so 220 gives 11 pt; 400 is normal weight.
    r.u16(220); r.u16(0); r.u16(0x7FFF); r.u16(400); r.u16(0);
    r.u8(0); r.u8(0); r.u8(134); r.u8(0);
    const QString name = QStringLiteral("宋体");
    // The name length counts characters, not bytes, and the 1 after it marks 16-bit characters.
    r.u8(quint8(name.size())); r.u8(1); r.utf16(name);
    return r.b;
}

QByteArray xf(bool style, quint16 format) {
    Bytes r;
    r.u16(0);                               // font 0
    r.u16(format);
    r.u16(style ? 0xFFF5 : 0x0001);         // locked; style XFs have no parent
    r.u8(0x20);                             // bottom aligned
    r.u8(0); r.u8(0);
    r.u8(style ? 0x00 : (format ? 0x04 : 0x00)); // cell XF: own number format
    r.u32(0); r.u32(0); r.u16(0x20C0);
    return r.b;
}

} // namespace

TBiff8Workbook::TBiff8Workbook(const QString &sheetName) : m_sheetName(sheetName) {}

void TBiff8Workbook::setText(int row, int col, const QString &text) {
    m_cells[{row, col}] = Cell{Kind::Text, text.left(32767), 0};   // what a cell holds
}
void TBiff8Workbook::setNumber(int row, int col, double value) { setNumber(row, col, value, QString()); }
void TBiff8Workbook::setNumber(int row, int col, double value, const QString &format) {
    // Index -1 stands for the general format. Other formats are stored once and shared: the first
    // one gets index 0 and so becomes format 165 and XF 18, the second 166 and 19.
    int index = -1;
    if (!format.isEmpty() && format.compare(QLatin1String("General"), Qt::CaseInsensitive) != 0) {
        index = int(m_formats.indexOf(format));
        if (index < 0) {
            index = int(m_formats.size());
            m_formats << format;
        }
    }
    m_cells[{row, col}] = Cell{Kind::Number, QString(), value, index};
}
void TBiff8Workbook::setColumnWidth(int col, double characters) {
    // The upper bound also keeps the stored width within 16 bits: 255 * 256 = 65280.
    m_widths[col] = qBound(0.5, characters, 255.0);
}
void TBiff8Workbook::setDate(int row, int col, const QDate &date) {
    // Serial day number of the 1900 date system (day 1 = 1900-01-01, with its false 29 February).
    const double serial = double(QDate(1899, 12, 30).daysTo(date));
    // Counting from 1899-12-30 allows for the false leap day from 1 March 1900 on: that day gives
    // 61, and 2000-01-01 gives 36526.
    m_cells[{row, col}] = Cell{Kind::Date, QString(), serial};
}
void TBiff8Workbook::setBlank(int row, int col) {
    m_cells[{row, col}] = Cell{Kind::Blank, QString(), 0};
}

QByteArray TBiff8Workbook::workbookStream() const {
    // Shared strings in order of first use.
    QStringList strings;
    // Maps each text to its place in the string table, which the cells store instead of the text.
    // refs counts the uses: cells with A, B, A give 3 references and 2 strings.
    QHash<QString, quint32> index;
    quint32 refs = 0;
    for (const Cell &c : m_cells) {
        if (c.kind != Kind::Text) continue;
        ++refs;
        if (!index.contains(c.text)) {
            index.insert(c.text, quint32(strings.size()));
            strings << c.text;
        }
    }

    // Workbook globals; the sheet's offset is patched into BOUNDSHEET afterwards.
    QByteArray g;
    record(g, 0x0809, bof(0x0005));
    { Bytes r; r.u16(1200); record(g, 0x0042, r.b); }                   // CODEPAGE: UTF-16
    { Bytes r; r.u16(0); r.u16(0); r.u16(0x4000); r.u16(0x2000); r.u16(0x0038);
      r.u16(0); r.u16(0); r.u16(1); r.u16(0x0258); record(g, 0x003D, r.b); } // WINDOW1
    { Bytes r; r.u16(0); record(g, 0x0022, r.b); }                      // DATEMODE 1900
    for (int i = 0; i < 4; ++i) record(g, 0x0031, font());
    { Bytes r; const QString f = QStringLiteral("yyyy-mm-dd");
      r.u16(kFormatDate); r.u16(quint16(f.size())); r.u8(1); r.utf16(f); record(g, 0x041E, r.b); }
    for (int i = 0; i < m_formats.size(); ++i) {
        Bytes r; r.u16(quint16(kFormatFirstNumber + i)); r.u16(quint16(m_formats[i].size())); r.u8(1);
        r.utf16(m_formats[i]); record(g, 0x041E, r.b);
    }
    // Fifteen style XFs fill positions 0 to 14, so that the first cell XF lands on kXfGeneral.
    for (int i = 0; i < 15; ++i) record(g, 0x00E0, xf(true, 0));
    record(g, 0x00E0, xf(false, 0));             // 15 general
    record(g, 0x00E0, xf(false, kFormatDate));   // 16 date
    record(g, 0x00E0, xf(false, 49));            // 17 text "@"
    for (int i = 0; i < m_formats.size(); ++i)   // 18 on: the cells' number formats
        record(g, 0x00E0, xf(false, quint16(kFormatFirstNumber + i)));
    { Bytes r; r.u16(0x8000); r.u8(0); r.u8(0xFF); record(g, 0x0293, r.b); } // STYLE Normal
    const int boundSheetAt = g.size();
    { Bytes r; r.u32(0); r.u8(0); r.u8(0);
      r.u8(quint8(m_sheetName.size())); r.u8(1); r.utf16(m_sheetName); record(g, 0x0085, r.b); }
    {   // SST, continued in CONTINUE records when it outgrows one record; a string that
        // does not fit goes on in the next record after a repeated flags byte
        Bytes head; head.u32(refs); head.u32(quint32(strings.size()));
        QByteArray body = head.b;
        quint16 type = 0x00FC;
        auto next = [&] {
            record(g, type, body);
            type = 0x003C;
            body.clear();
        };
        for (const QString &s : strings) {
            // The string header takes 3 bytes and one character 2. A body of 8219 bytes still has
            // room for both; at 8220 a new record is started.
            if (body.size() + 5 > kMaxRecord) next();   // the header and one character together
            Bytes e; e.u16(quint16(s.size())); e.u8(1);
            body += e.b;
            for (qsizetype pos = 0; pos < s.size();) {
                // A character is never split between records. With 8223 bytes used, the odd byte
                // stays unused, room is 0, and the next record takes the flags byte and up to 4111
                // characters.
                qsizetype room = (kMaxRecord - body.size()) / 2;
                if (room == 0) {
                    next();
                    body.append(char(1));
                    room = (kMaxRecord - 1) / 2;
                }
                const qsizetype take = std::min(room, s.size() - pos);
                Bytes part; part.utf16(s.mid(pos, take));
                body += part.b;
                pos += take;
            }
        }
        record(g, type, body);
    }
    record(g, 0x000A, QByteArray());
    const quint32 sheetOffset = quint32(g.size());
    // The offset field follows the 4-byte record header of BOUNDSHEET. It counts from the start of
    // the stream, so nothing may be added to g after sheetOffset is taken.
    qToLittleEndian(sheetOffset, g.data() + boundSheetAt + 4);

    // The sheet.
    QByteArray s;
    record(s, 0x0809, bof(0x0010));
    {
        // Both limits are one past the last used index: a last cell at row 9, column 2 gives 10
        // and 3. An empty workbook keeps 0 and 0.
        quint32 lastRow = 0; quint16 lastCol = 0;
        for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
            lastRow = qMax(lastRow, quint32(it.key().first) + 1);
            lastCol = qMax(lastCol, quint16(it.key().second + 1));
        }
        Bytes r; r.u32(0); r.u32(lastRow); r.u16(0); r.u16(lastCol); r.u16(0);
        record(s, 0x0200, r.b);                  // DIMENSIONS
    }
    {
        QList<int> cols = m_widths.keys();
        // Text columns without a width of their own also need a COLINFO, since it carries their
        // text format; they get the default of 16 characters.
        for (int col : m_textColumns)
            if (!cols.contains(col)) cols << col;
        std::sort(cols.begin(), cols.end());
        for (int col : cols) {
            // Widths are stored in 1/256 of a character, so 16 becomes 4096.
            const quint16 width = quint16(m_widths.value(col, 16) * 256);
            const quint16 colXf = m_textColumns.contains(col) ? kXfText : kXfGeneral;
            Bytes r; r.u16(quint16(col)); r.u16(quint16(col)); r.u16(width); r.u16(colXf); r.u16(0); r.u16(0);
            record(s, 0x007D, r.b);              // COLINFO
        }
    }
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        const quint16 row = quint16(it.key().first), col = quint16(it.key().second);
        const Cell &c = it.value();
        // The column's text format applies to texts and blanks only; dates and numbers use their
        // own XF even in a text column.
        const quint16 cellXf = m_textColumns.contains(col) ? kXfText : kXfGeneral;
        Bytes r; r.u16(row); r.u16(col);
        switch (c.kind) {
        case Kind::Text:
            r.u16(cellXf); r.u32(index.value(c.text)); record(s, 0x00FD, r.b); break;   // LABELSST
        case Kind::Blank:
            r.u16(cellXf); record(s, 0x0201, r.b); break;                             // BLANK
        case Kind::Date:
            r.u16(kXfDate); r.f64(c.number); record(s, 0x0203, r.b); break;           // NUMBER
        case Kind::Number: {
            const quint16 numXf = c.format < 0 ? kXfGeneral : quint16(kXfFirstNumber + c.format);
            // An RK value holds a signed 30-bit integer above two flag bits, hence the limit of
            // 2^29. The value 5 is stored as 5 * 4 + 2 = 22, while 1.5 or a larger integer takes
            // the full 8-byte form.
            if (c.number == std::floor(c.number) && std::fabs(c.number) < (1 << 29)) {
                r.u16(numXf); r.u32((quint32(qint32(c.number)) << 2) | 2);            // RK integer
                record(s, 0x027E, r.b);
            } else {
                r.u16(numXf); r.f64(c.number); record(s, 0x0203, r.b);
            }
            break;
        }
        }
    }
    { Bytes r; r.u16(0x06B6); r.u16(0); r.u16(0); r.u16(0x40); r.u16(0); r.u16(0); r.u16(0); r.u32(0);
      record(s, 0x023E, r.b); }                  // WINDOW2
    record(s, 0x000A, QByteArray());
    return g + s;
}

QByteArray TBiff8Workbook::toBytes() const {
    // Compound document, version 3, 512-byte sectors: FAT sectors, one directory
    // sector, then the workbook stream (padded to 4096 bytes so that it lives in
    // ordinary sectors and no mini stream is needed).
    QByteArray stream = workbookStream();
    if (stream.size() < 4096) stream.append(QByteArray(4096 - stream.size(), '\0'));
    // The size is taken after padding to 4096 but before rounding up to whole sectors. A stream of
    // 5000 bytes is recorded as 5000 and occupies 10 sectors, 5120 bytes.
    const quint32 streamSize = quint32(stream.size());
    if (stream.size() % 512) stream.append(QByteArray(512 - stream.size() % 512, '\0'));
    const quint32 streamSectors = quint32(stream.size() / 512);
    // One FAT sector holds 128 entries and must also cover the FAT itself and the directory. With
    // 126 stream sectors one is just enough (1 + 1 + 126 = 128); with 127 a second is needed.
    quint32 fatSectors = 1;
    while (fatSectors * 128 < fatSectors + 1 + streamSectors) ++fatSectors;
    // The header has 109 slots for FAT sector numbers and no further table is written, which
    // limits the file to 13952 sectors, about 7 MB.
    Q_ASSERT(fatSectors <= 109);
    // Sector numbers start after the 512-byte header. They hold only as long as the parts are
    // joined at the end in this order: FAT, directory, stream.
    const quint32 dirSector = fatSectors, firstStream = fatSectors + 1;
    constexpr quint32 kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFat = 0xFFFFFFFD;

    Bytes h;
    h.u32(0xE011CFD0); h.u32(0xE11AB1A1);
    for (int i = 0; i < 4; ++i) h.u32(0);        // CLSID
    h.u16(0x003E); h.u16(0x0003); h.u16(0xFFFE); h.u16(9); h.u16(6);
    h.u16(0); h.u32(0);                          // reserved
    h.u32(0);                                    // directory sectors (0 in version 3)
    h.u32(fatSectors); h.u32(dirSector); h.u32(0);
    h.u32(4096); h.u32(kEnd); h.u32(0); h.u32(kEnd); h.u32(0);
    for (quint32 i = 0; i < 109; ++i) h.u32(i < fatSectors ? i : kFree);

    Bytes fat;
    // Each entry names the sector that follows its own. With one FAT sector and two stream sectors
    // the entries are kFat, kEnd, 3, kEnd, and the other 124 are free.
    for (quint32 i = 0; i < fatSectors; ++i) fat.u32(kFat);
    fat.u32(kEnd);                               // directory
    for (quint32 i = 0; i < streamSectors; ++i)
        fat.u32(i + 1 < streamSectors ? firstStream + i + 1 : kEnd);
    while (fat.b.size() < int(fatSectors * 512)) fat.u32(kFree);

    // Each entry is 128 bytes, so the four below fill the directory sector exactly. The name
    // length is in bytes and includes the terminating zero: "Workbook" gives 18.
    auto dirEntry = [](Bytes &d, const QString &name, quint8 type, quint32 child, quint32 start, quint32 size) {
        Bytes n; n.utf16(name); n.u16(0);
        QByteArray nm = n.b.left(64);
        d.b += nm; d.b.append(QByteArray(64 - nm.size(), '\0'));
        d.u16(quint16(name.isEmpty() ? 0 : (name.size() + 1) * 2));
        d.u8(type); d.u8(1);                     // black
        d.u32(kFree); d.u32(kFree); d.u32(child);
        for (int i = 0; i < 4; ++i) d.u32(0);    // CLSID
        d.u32(0); d.u32(0); d.u32(0); d.u32(0); d.u32(0); // state bits, times
        d.u32(start); d.u32(size); d.u32(0);
    };
    Bytes dir;
    // Child 1 is the position of the Workbook entry that comes next, so these two must stay in
    // this order.
    dirEntry(dir, QStringLiteral("Root Entry"), 5, 1, kEnd, 0);
    dirEntry(dir, QStringLiteral("Workbook"), 2, kFree, firstStream, streamSize);
    dirEntry(dir, QString(), 0, kFree, 0, 0);
    dirEntry(dir, QString(), 0, kFree, 0, 0);

    QByteArray out = h.b;
    out.append(QByteArray(512 - out.size(), '\0'));
    out += fat.b;
    out += dir.b;
    out += stream;
    return out;
}

bool TBiff8Workbook::save(const QString &path) const {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    // The result of write needs no test of its own: after a write error commit() returns false and
    // an existing file at path is left as it was.
    f.write(toBytes());
    return f.commit();
}
