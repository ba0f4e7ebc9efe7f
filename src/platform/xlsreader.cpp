#include "platform/xlsreader.h"

#include "platform/numformat.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <new>

#ifdef TARVEX_HAVE_FREEXL
#include <freexl.h>
#endif

TXlsSheet::TXlsSheet(const QString &name, const QVector<QStringList> &rows, int columns)
    : m_name(name), m_columns(columns) {
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].isEmpty()) m_cells.insert(key(r, c), rows[r][c]);
    m_rowCount = int(rows.size());
    // trailing rows without any text do not count
    while (m_rowCount > 0 && rows[m_rowCount - 1].join(QString()).trimmed().isEmpty()) --m_rowCount;
}

QString TXlsSheet::cell(int row, int col) const {
    if (row < 0 || row >= m_rowCount || col < 0) return QString();
    return m_cells.value(key(row, col));
}

// Fills a sheet cell by cell, as the reader goes through the workbook.
struct TXlsSheetBuilder {
    TXlsSheet sheet;
    QVector<bool> rowHasText;
    void set(int row, int col, const QString &text) {
        if (text.isEmpty()) return;
        sheet.m_cells.insert(TXlsSheet::key(row, col), text);
        if (!text.trimmed().isEmpty()) {
            if (rowHasText.size() <= row) rowHasText.resize(row + 1);
            rowHasText[row] = true;
        }
    }
    TXlsSheet finish(const QString &name, int columns) {
        sheet.m_name = name;
        sheet.m_columns = columns;
        sheet.m_rowCount = int(rowHasText.size());   // one past the last row with text
        return std::move(sheet);
    }
};

QString XlsReader::columnLetter(int col) {
    QString s;
    for (int c = col + 1; c > 0; c = (c - 1) / 26) s.prepend(QChar('A' + (c - 1) % 26));
    return s;
}

namespace {

// ---- The sizes a sheet claims, checked before and after the library reads it.
//
// A sheet's size record (DIMENSIONS) tells how many rows and columns the reader makes
// room for. A damaged or crafted file can give any number there, or a record too short
// to hold them, in which case the library takes the numbers from whatever bytes stood
// before. The rows and columns are therefore looked up in the file first and checked
// against the largest sheet an .xls file holds and against what a file of its size can
// hold, and again as the library gives them.

constexpr quint32 kMaxRows = 65536;          // Excel 97-2003 sheets
constexpr quint32 kMaxColumns = 256;
constexpr qint64 kFreeCells = 1 << 20;       // any file may claim this many cells
constexpr qint64 kCellsPerByte = 256;        // and this many more for each byte it has
constexpr qint64 kMaxScannedFile = 64 << 20; // larger files are left to the library
constexpr quint32 kEndOfChain = 0xFFFFFFFA;  // sector numbers from here on are markers

// Little-endian numbers of a byte array; all bits set past its end.
quint32 le(const QByteArray &b, qint64 at, int bytes) {
    if (at < 0 || at + bytes > b.size()) return bytes == 2 ? 0xFFFF : 0xFFFFFFFF;
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | quint8(b[int(at) + i]);
    return v;
}
quint16 u16(const QByteArray &b, qint64 at) { return quint16(le(b, at, 2)); }
quint32 u32(const QByteArray &b, qint64 at) { return le(b, at, 4); }

// The bytes of a sector chain of `unit`-sized pieces of `source`, up to `size` bytes
// (all of the chain when size < 0); empty when the chain leaves the source or loops.
QByteArray followChain(const QByteArray &source, qint64 base, qint64 unit, const QVector<quint32> &table,
                       quint32 start, qint64 size) {
    QByteArray out;
    quint32 id = start;
    for (qint64 steps = 0; id < kEndOfChain && (size < 0 || out.size() < size); ++steps) {
        const qint64 at = base + qint64(id) * unit;
        if (steps > table.size() || at < 0 || at + unit > source.size()) return {};
        out += source.mid(at, unit);
        id = id < quint32(table.size()) ? table[int(id)] : 0xFFFFFFFF;
    }
    if (size >= 0) {
        if (out.size() < size) return {};
        out.truncate(int(size));
    }
    return out;
}

QVector<quint32> words32(const QByteArray &b) {
    QVector<quint32> out(b.size() / 4);
    for (int i = 0; i < out.size(); ++i) out[i] = u32(b, 4 * i);
    return out;
}

// The "Workbook" (or "Book") stream of a compound document; empty when it is not found.
QByteArray workbookStream(const QByteArray &file) {
    const int shift = u16(file, 0x1E);
    if (file.size() < 512 || (shift != 9 && shift != 12)) return {};
    const qint64 ss = qint64(1) << shift;
    const qint64 sectors = file.size() / ss;
    // the sectors of the allocation table: 109 named in the header, more in a chain
    QVector<quint32> fatSectors;
    for (int i = 0; i < 109; ++i)
        if (u32(file, 0x4C + 4 * i) < kEndOfChain) fatSectors << u32(file, 0x4C + 4 * i);
    quint32 more = u32(file, 0x44);
    for (qint64 steps = 0; more < kEndOfChain; ++steps) {
        const qint64 at = (qint64(more) + 1) * ss;
        if (steps > sectors || at + ss > file.size()) return {};
        for (qint64 i = 0; i < ss / 4 - 1; ++i)
            if (u32(file, at + 4 * i) < kEndOfChain) fatSectors << u32(file, at + 4 * i);
        more = u32(file, at + ss - 4);
    }
    if (fatSectors.size() > sectors) return {};
    QByteArray fatBytes;
    for (quint32 id : fatSectors) {
        const qint64 at = (qint64(id) + 1) * ss;
        if (at + ss > file.size()) return {};
        fatBytes += file.mid(at, ss);
    }
    const QVector<quint32> fat = words32(fatBytes);
    const QByteArray dir = followChain(file, ss, ss, fat, u32(file, 0x30), -1);
    quint32 rootStart = 0xFFFFFFFF, start = 0xFFFFFFFF;
    qint64 rootSize = 0, size = -1;
    for (int e = 0; e + 128 <= dir.size(); e += 128) {
        const int nameBytes = qMin<int>(u16(dir, e + 0x40), 64);
        QString name;
        for (int i = 0; i + 2 < nameBytes; i += 2) name += QChar(u16(dir, e + i));
        const char type = dir.at(e + 0x42);
        if (type == 5) {
            rootStart = u32(dir, e + 0x74);
            rootSize = u32(dir, e + 0x78);
        } else if (type == 2 && size < 0 &&
                   (name.compare(QLatin1String("Workbook"), Qt::CaseInsensitive) == 0 ||
                    name.compare(QLatin1String("Book"), Qt::CaseInsensitive) == 0)) {
            start = u32(dir, e + 0x74);
            size = u32(dir, e + 0x78);
        }
    }
    if (size < 0 || size > file.size() || rootSize > file.size()) return {};
    if (size >= qint64(u32(file, 0x38)))
        return followChain(file, ss, ss, fat, start, size);
    // a small stream lives in 64-byte pieces of the mini stream
    const QByteArray mini = followChain(file, ss, ss, fat, rootStart, rootSize);
    const QVector<quint32> miniFat = words32(followChain(file, ss, ss, fat, u32(file, 0x3C), -1));
    return followChain(mini, 0, 64, miniFat, start, size);
}

struct SheetSize {
    bool found = false;      // the first sheet has a size record
    bool complete = false;   // and the record holds the numbers
    quint32 rows = 0, columns = 0;
};

// The size record of the workbook's first sheet, read from its record stream.
SheetSize firstSheetSize(const QByteArray &wb) {
    SheetSize out;
    if (u16(wb, 0) != 0x0809) return out;
    const quint16 version = u16(wb, 4);
    if (version != 0x0600 && version != 0x0500) return out;
    const bool biff8 = version == 0x0600;
    qint64 sheet = -1;
    for (qint64 pos = 0; pos + 4 <= wb.size();) {
        const quint16 type = u16(wb, pos), len = u16(wb, pos + 2);
        if (type == 0x0085 && sheet < 0) sheet = u32(wb, pos + 4);
        if (type == 0x000A) break;
        pos += 4 + len;
    }
    if (sheet < 0 || u16(wb, sheet) != 0x0809) return out;
    for (qint64 pos = sheet; pos + 4 <= wb.size();) {
        const quint16 type = u16(wb, pos), len = u16(wb, pos + 2);
        if (type == 0x000A) break;
        if (type == 0x0200) {
            out.found = true;
            out.complete = len >= (biff8 ? 14 : 10) && pos + 4 + len <= wb.size();
            if (out.complete) {
                out.rows = biff8 ? u32(wb, pos + 8) : u16(wb, pos + 6);
                out.columns = u16(wb, pos + (biff8 ? 14 : 10));
            }
            break;
        }
        pos += 4 + len;
    }
    return out;
}

// Whether the shared strings of the workbook (its SST record and the CONTINUE records after
// it) hold every string they announce: each string's characters, formatting runs and
// extension within the records. The library reads past the records otherwise (a damaged
// or crafted length or flag), so such a file is refused before the library sees it.
bool sharedStringsFit(const QByteArray &wb) {
    QList<QByteArray> pieces;
    for (qint64 pos = 0; pos + 4 <= wb.size();) {
        const quint16 type = u16(wb, pos), len = u16(wb, pos + 2);
        if (type == 0x000A) break;
        if (type == 0x00FC) {
            if (pos + 4 + len > wb.size() || len < 8) return false;
            pieces << wb.mid(pos + 4, len);
            for (pos += 4 + len; pos + 4 <= wb.size() && u16(wb, pos) == 0x003C; pos += 4 + u16(wb, pos + 2)) {
                if (pos + 4 + u16(wb, pos + 2) > wb.size()) return false;
                pieces << wb.mid(pos + 4, u16(wb, pos + 2));
            }
            break;
        }
        pos += 4 + len;
    }
    if (pieces.isEmpty()) return true;
    int p = 0;
    qint64 o = 8;
    // Moves on n bytes that may run over into the next records.
    const auto skip = [&](qint64 n) {
        while (n > 0) {
            if (p >= pieces.size()) return false;
            const qint64 take = qMin(n, qint64(pieces[p].size()) - o);
            o += take;
            n -= take;
            if (o == pieces[p].size()) { ++p; o = 0; }
        }
        return true;
    };
    const quint32 strings = u32(pieces[0], 4);
    for (quint32 i = 0; i < strings; ++i) {
        if (p < pieces.size() && o == pieces[p].size()) { ++p; o = 0; }
        if (p >= pieces.size()) return false;
        const QByteArray &piece = pieces[p];
        if (o + 3 > piece.size()) return false;
        quint32 chars = u16(piece, o);
        quint8 flags = quint8(piece[int(o) + 2]);
        qint64 header = 3;
        const quint32 runs = (flags & 0x08) ? u16(piece, o + header) : 0;
        if (flags & 0x08) header += 2;
        const quint32 extension = (flags & 0x04) ? u32(piece, o + header) : 0;
        if (flags & 0x04) header += 4;
        if (o + header > piece.size()) return false;
        o += header;
        // The characters: one or two bytes each; a string that goes on in the next record
        // starts it with a new flag byte (one or two bytes a character from there on).
        while (chars > 0) {
            if (p < pieces.size() && o == pieces[p].size()) {
                ++p;
                o = 0;
                if (p >= pieces.size() || pieces[p].isEmpty()) return false;
                flags = quint8(pieces[p][0]);
                o = 1;
            }
            if (p >= pieces.size()) return false;
            const qint64 width = (flags & 0x01) ? 2 : 1;
            const qint64 here = (pieces[p].size() - o) / width;
            if (here == 0) return false;   // half a character before the record's end
            const qint64 take = qMin<qint64>(here, chars);
            o += take * width;
            chars -= quint32(take);
        }
        if (!skip(qint64(runs) * 4 + extension)) return false;
    }
    return true;
}

// Why a sheet of that many rows and columns cannot be in a file of that size; empty
// when it can.
QString implausibleSize(quint32 rows, quint32 columns, qint64 fileSize) {
    if (rows > kMaxRows || columns > kMaxColumns)
        return QStringLiteral("工作表记载的大小（%1行×%2列）超出了Excel 97-2003工作表的范围").arg(rows).arg(columns);
    if (qint64(rows) * columns > kFreeCells + kCellsPerByte * fileSize)
        return QStringLiteral("工作表记载的大小（%1行×%2列）与文件的大小不符").arg(rows).arg(columns);
    return QString();
}

} // namespace

#ifdef TARVEX_HAVE_FREEXL
namespace {

constexpr int kEncrypted = -1000;

QString reason(int code) {
    switch (code) {
    case FREEXL_FILE_NOT_FOUND: return QStringLiteral("文件不存在");
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_BIFF_INVALID_BOF:
        return QStringLiteral("不是Excel 97-2003工作簿（.xls）");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND: return QStringLiteral("文件中没有工作簿");
    case FREEXL_BIFF_ILLEGAL_SHEET_INDEX: return QStringLiteral("工作簿中没有工作表");
    case FREEXL_INSUFFICIENT_MEMORY: return QStringLiteral("工作表记载的大小超出了能读取的范围，文件可能已损坏");
    case FREEXL_CRAFTED_FILE: return QStringLiteral("文件已损坏");
    case kEncrypted: return QStringLiteral("工作簿已加密");
    case FREEXL_UNSUPPORTED_CHARSET: return QStringLiteral("工作簿的字符集无法识别");
    default: return QStringLiteral("文件已损坏或格式不受支持（代码%1）").arg(code);
    }
}

struct Handle {
    const void *h = nullptr;
    ~Handle() { if (h) freexl_close(h); }
};

QString cellText(const FreeXL_CellValue &v) {
    switch (v.type) {
    case FREEXL_CELL_INT: return QString::number(v.value.int_value);
    case FREEXL_CELL_DOUBLE: return FormatGeneral(v.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return v.value.text_value ? QString::fromUtf8(v.value.text_value) : QString();
    default: return QString();
    }
}

} // namespace

TXlsSheet XlsReader::readFirstSheet(const QString &path) {
    const QString shown = QFileInfo(path).fileName();
    auto fail = [&](int code) {
        return XlsReadError(QStringLiteral("无法读取Excel文件“%1”：%2！").arg(shown, reason(code)));
    };
    if (!QFileInfo(path).isFile()) throw fail(FREEXL_FILE_NOT_FOUND);
    {   // FreeXL reads compound documents only; say plainly what else the file is.
        QFile f(path);
        const QByteArray head = f.open(QIODevice::ReadOnly) ? f.read(8) : QByteArray();
        if (head.startsWith("PK"))
            throw XlsReadError(QStringLiteral("无法读取Excel文件“%1”：这是Excel 2007或更新版本的工作簿（.xlsx），"
                                              "请另存为Excel 97-2003工作簿（.xls）后再导入！").arg(shown));
        if (head != QByteArray::fromHex("D0CF11E0A1B11AE1")) throw fail(FREEXL_INVALID_CFBF_HEADER);
    }
    const qint64 fileSize = QFileInfo(path).size();
    auto damaged = [&](const QString &why) {
        return XlsReadError(QStringLiteral("无法读取Excel文件“%1”：文件已损坏，%2！").arg(shown, why));
    };
    try {
        if (fileSize <= kMaxScannedFile) {   // the first sheet's size as the file gives it
            QFile f(path);
            const QByteArray stream = workbookStream(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
            if (!stream.isEmpty() && !sharedStringsFit(stream))
                throw damaged(QStringLiteral("工作簿的共享文字记录不完整"));
            const SheetSize size = firstSheetSize(stream);
            if (size.found && !size.complete) throw damaged(QStringLiteral("第一个工作表的大小记录不完整"));
            const QString why = size.complete ? implausibleSize(size.rows, size.columns, fileSize) : QString();
            if (!why.isEmpty()) throw damaged(why);
        }
        Handle wb;
        int rc = freexl_open(QFile::encodeName(path).constData(), &wb.h);
        if (rc != FREEXL_OK) throw fail(rc);
        if (!wb.h) throw fail(FREEXL_CRAFTED_FILE);   // the library gave up without saying why
        unsigned int password = 0;
        if (freexl_get_info(wb.h, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED)
            throw fail(kEncrypted);
        unsigned int sheets = 0;
        if (freexl_get_info(wb.h, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
            throw fail(FREEXL_BIFF_ILLEGAL_SHEET_INDEX);
        if ((rc = freexl_select_active_worksheet(wb.h, 0)) != FREEXL_OK) throw fail(rc);
        const char *name = nullptr;
        freexl_get_worksheet_name(wb.h, 0, &name);
        unsigned int rows = 0;
        unsigned short cols = 0;
        if ((rc = freexl_worksheet_dimensions(wb.h, &rows, &cols)) != FREEXL_OK) throw fail(rc);
        const QString why = implausibleSize(rows, cols, fileSize);
        if (!why.isEmpty()) throw damaged(why);

        // Texts of the shared string table are kept once however many cells show them;
        // all other text a sheet holds stays within a few characters for each byte of
        // the file (a number or date cell takes at least six bytes).
        const qint64 budget = kFreeCells + 8 * fileSize;
        qint64 spent = 0;
        QHash<const char *, QString> shared;
        TXlsSheetBuilder sheet;
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue v;
                if ((rc = freexl_get_cell_value(wb.h, r, c, &v)) != FREEXL_OK) throw fail(rc);
                QString text;
                if (v.type == FREEXL_CELL_SST_TEXT && v.value.text_value) {
                    auto it = shared.find(v.value.text_value);
                    if (it == shared.end()) {
                        it = shared.insert(v.value.text_value, cellText(v));
                        spent += it->size();
                    }
                    text = *it;
                } else {
                    text = cellText(v);
                    spent += text.size();
                }
                if (spent > budget) throw damaged(QStringLiteral("工作表的内容与文件的大小不符"));
                sheet.set(int(r), int(c), text);
            }
        }
        return sheet.finish(name ? QString::fromUtf8(name) : QString(), cols);
    } catch (const std::bad_alloc &) {
        throw XlsReadError(QStringLiteral("无法读取Excel文件“%1”：内存不足！").arg(shown));
    }
}
#else
TXlsSheet XlsReader::readFirstSheet(const QString &) {
    throw XlsReadError(QStringLiteral("本程序未带Excel文件读取功能（FreeXL），无法导入！"));
}
#endif
