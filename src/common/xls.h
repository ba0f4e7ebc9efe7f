// The .xls writer (BIFF2 worksheet record stream) and the export of a grid to an .xls file.
//
// A file is BOF, CODEPAGE (936, so that every reader takes the texts for GBK), FORMATCOUNT,
// the 21 built-in FORMAT records, any further FORMAT records, the cell records and EOF;
// numbers little-endian, texts as GBK bytes (the Chinese Windows code page). The writer
// keeps every record inside what the format holds: a text longer than 255 bytes is cut
// at a character boundary, an integer outside 0..65535 is written as a NUMBER (double)
// record. Files are written under a temporary name and put in place only when complete.
#pragma once
#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <QStringEncoder>
#include <QVariant>
#include <cstring>
#include <functional>
#include <memory>

class QIODevice;
class QWidget;
class TDataSet;
class TDBGrid;

// Bytes bound for a device, collected and written in large chunks. After the first
// failed write it keeps the device's reason and drops everything after it.
class TByteSink {
public:
    // The most a writer asks room() for at once.
    static constexpr qsizetype MaxRoom = 4096;

    explicit TByteSink(QIODevice *out);
    TByteSink(const TByteSink &) = delete;
    TByteSink &operator=(const TByteSink &) = delete;

    void put(const char *data, qsizetype size)
    {
        if (size > m_end - m_at) {
            putLarge(data, size);
            return;
        }
        std::memcpy(m_at, data, size_t(size));
        m_at += size;
    }
    void put(const QByteArray &bytes) { put(bytes.constData(), bytes.size()); }
    template <qsizetype N>
    void put(const char (&literal)[N])
    {
        put(literal, N - 1);
    }
    void put(char c)
    {
        if (m_at == m_end)
            flush();
        *m_at++ = c;
    }
    // The UTF-8 bytes of a text.
    void putUtf8(QStringView text);
    // The bytes the encoder gives for a text.
    void putEncoded(QStringEncoder &encoder, QStringView text);
    // Room for `size` bytes (at most MaxRoom) after what is collected, for writers that
    // build a record in place; done() takes the bytes written there, up to `end`.
    char *room(qsizetype size)
    {
        Q_ASSERT(size <= MaxRoom);
        if (size > m_end - m_at)
            flush();
        return m_at;
    }
    void done(char *end) { m_at = end; }
    // Writes what is collected; false once any write failed.
    bool flush();
    bool ok() const { return m_ok; }
    // Why the first failed write failed.
    QString errorString() const { return m_error; }

private:
    static constexpr qsizetype kChunk = 1 << 18;
    void putLarge(const char *data, qsizetype size);
    bool write(const char *data, qsizetype size);
    QIODevice *m_out;
    std::unique_ptr<char[]> m_data;
    char *m_at;
    char *m_end;
    bool m_ok = true;
    QString m_error;
};

// A file that is written under a temporary name and put in place by commit() only when
// every write succeeded; an earlier file of that name stays untouched otherwise. Every
// failure is reported with its reason (the operating system's text). A name with a NUL
// character is refused (the file system would cut it there).
class TExportFile {
public:
    explicit TExportFile(const QString &path);
    bool open(QString *error);
    TByteSink &sink() { return m_sink; }
    // Writes the rest and puts the file in place; false with the reason when it failed.
    bool commit(QString *error);
    // Drops the temporary file.
    void discard();

private:
    QSaveFile m_file;
    TByteSink m_sink;
};

// GBK bytes of a text.
QByteArray ToAnsiBytes(const QString &text);
// The longest leading part of a text whose GBK bytes fit maxBytes, as bytes.
QByteArray ToAnsiBytesCut(const QString &text, int maxBytes, bool *wasCut = nullptr);

// Rows a worksheet holds (row numbers are 16-bit).
constexpr int XlsMaxRows = 65536;

// The record writer over a byte sink (or a device, through a sink of its own; what it
// collects reaches the device with writeEnd() or flush()). Counts the texts it had to
// cut; ok() is false once a write failed.
class XlsWriter {
public:
    explicit XlsWriter(TByteSink &out);
    explicit XlsWriter(QIODevice *out);

    void writeRecordHeader(quint16 identifier, quint16 length);
    // BOF, CODEPAGE, FORMATCOUNT and the 21 built-in FORMAT records.
    void writeBeginning();
    void writeFormat(const QString &text);
    void writeLabel(quint16 row, quint16 column, QStringView text);
    void writeNumber(quint16 row, quint16 column, double value);
    // An INTEGER record for 0..65535, a NUMBER record for any other value.
    void writeInteger(quint16 row, quint16 column, qint64 value);
    // EOF, then everything collected goes to the device.
    void writeEnd();
    bool flush() { return m_out.flush(); }

    bool ok() const { return m_out.ok(); }
    int cutTexts() const { return m_cut; }

private:
    // A one-byte length and the GBK bytes of a text, cut to 255 bytes.
    void putShortText(quint16 id, quint16 fixedLength, quint16 row, quint16 column, QStringView text, bool cell);
    void cellStart(quint16 id, quint16 length, quint16 row, quint16 column);
    std::unique_ptr<TByteSink> m_ownSink;
    TByteSink &m_out;
    QStringEncoder m_gbk;
    int m_cut = 0;
};

// The writer's routines over a file. XlsCreate returns nullptr when the file cannot be
// created (*error says why). XlsClose writes EOF and puts the file in place; it returns
// false (and leaves any earlier file of that name untouched) when a write failed.
struct XlsFile;
using XlsHandle = XlsFile *;
XlsHandle XlsCreate(const QString &path, QString *error = nullptr);
void XlsWriteFormat(XlsHandle h, const QString &text);
void XlsWriteLabel(XlsHandle h, quint16 row, quint16 column, const QString &text);
void XlsWriteNumber(XlsHandle h, quint16 row, quint16 column, double value);
void XlsWriteInteger(XlsHandle h, quint16 row, quint16 column, qint64 value);
void XlsWriteRecordHeader(XlsHandle h, quint16 identifier, quint16 length);
bool XlsClose(XlsHandle h, QString *error = nullptr);
// Drops a file begun with XlsCreate; nothing is put in place.
void XlsDiscard(XlsHandle h);
XlsWriter *XlsWriterOf(XlsHandle h);

// What one value becomes in a sheet: texts stay labels (codes with leading zeros stay
// text), integer fields integer cells, floating-point fields (amounts) number cells,
// anything else its text. A null text field is an empty label, a null number 0.
struct XlsCell {
    enum Kind { Text, Integer, Number } kind = Text;
    QString text;
    qint64 integer = 0;
    double number = 0;
};
XlsCell XlsCellOf(const QVariant &value, int fieldType);
// Field types (QMetaType ids) whose values are integer cells, and number cells.
bool XlsIntegerType(int fieldType);
bool XlsFloatType(int fieldType);
void XlsWriteCell(XlsWriter &w, quint16 row, quint16 column, const XlsCell &cell);

// ---- save dialogs, replaceable in tests

struct SaveChoice {
    QString fileName;     // empty when the operator cancelled
    int filterIndex = 1;  // 1-based entry of the filter list
};
// filter in the form "Text (*.ext)|*.EXT|Text|*.ext"; defaultExt appended ("." + ext)
// to a name without an extension, when given.
using SaveDialogHook = std::function<SaveChoice(const QString &filter, int filterIndex, const QString &defaultExt)>;
void SetSaveDialogHook(SaveDialogHook hook);
SaveChoice ChooseSaveFile(QWidget *owner, const QString &filter, int filterIndex, const QString &defaultExt);

// ---- export of a grid

// The hourglass for the lifetime of the object.
class TWaitCursor {
public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

// Texts of the export's messages.
namespace XlsText {
inline QString done() { return QStringLiteral("数据导出完毕！"); }
// sheetRows: the rows the sheet would need, titles and footers included.
QString tooManyRows(int sheetRows);
QString incomplete(int skippedCells, int cutTexts);
QString cannotWrite(const QString &path, const QString &reason);
}

// The visible columns and all rows of the grid to an .xls file the operator names,
// then the file's folder is opened. Hidden columns keep their sheet column empty.
// Does nothing for a closed or empty dataset or a cancelled dialog.
void ExportGridToXls(TDataSet *dataSet, TDBGrid *grid);
