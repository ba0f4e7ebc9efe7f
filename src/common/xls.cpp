/*
 * Writes a grid's rows to an .xls file as a stream of small binary records. ExportGridToXls asks
 * for a file name, opens a handle with XlsCreate, turns every value into an XlsCell and hands it
 * to XlsWriter, which encodes records into the buffer of TByteSink. The sink passes full chunks to
 * the file inside TExportFile, whose commit puts the finished file in place. A failed write is
 * remembered in the sink and surfaces at commit, so the record writers return no status. A handle
 * ends with XlsClose or XlsDiscard, and both free it.
 */
#include "xls.h"
#include "platform/dataset.h"
#include "widgets/dbgrid.h"
#include "widgets/msgbox.h"
#include "platform/numformat.h"
#include "widgets/shell.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QtEndian>
#include <cstring>

// ---------------------------------------------------------------- output

TByteSink::TByteSink(QIODevice *out)
    : m_out(out), m_data(std::make_unique<char[]>(size_t(kChunk))), m_at(m_data.get()), m_end(m_data.get() + kChunk)
{
}

// Takes data the buffer has no room left for. What is already buffered goes out first, otherwise
// the bytes would reach the device out of order; after that the data either fits the emptied
// buffer or bypasses it.
void TByteSink::putLarge(const char *data, qsizetype size)
{
    flush();
    if (size <= m_end - m_at) {
        put(data, size);
        return;
    }
    if (m_ok)
        write(data, size);
}

void TByteSink::putUtf8(QStringView text)
{
    // One encoder per thread serves all sinks. Stateless keeps an unfinished surrogate at the end
    // of one text from leaking into the next.
    static thread_local QStringEncoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    putEncoded(utf8, text);
}

void TByteSink::putEncoded(QStringEncoder &encoder, QStringView text)
{
    // requiredSpace is an upper bound, so the encoder can write straight into the buffer, and
    // done() then receives the real end of the bytes.
    const qsizetype need = encoder.requiredSpace(text.size());
    if (need <= MaxRoom) {
        done(encoder.appendToBuffer(room(need), text));
        return;
    }
    const QByteArray bytes = encoder.encode(text);   // a long text in one piece of its own
    put(bytes);
}

bool TByteSink::write(const char *data, qsizetype size)
{
    // a short write is not a failure by itself: write the rest until the device refuses
    qsizetype written = 0;
    while (written < size) {
        const qint64 n = m_out->write(data + written, size - written);
        if (n <= 0) {
            m_ok = false;
            m_error = m_out->errorString();
            break;
        }
        written += n;
    }
    return m_ok;
}

// The buffer is rewound even when the write fails, so callers can go on putting data after an
// error without overrunning it. Once m_ok is false nothing more reaches the device and every later
// flush returns false.
bool TByteSink::flush()
{
    const qsizetype size = m_at - m_data.get();
    m_at = m_data.get();
    return m_ok && (size == 0 || write(m_data.get(), size));
}

TExportFile::TExportFile(const QString &path) : m_file(path), m_sink(&m_file) {}

// Must succeed before anything is written through the sink. The error pointer may be null.
bool TExportFile::open(QString *error)
{
    // The file system ends a name at a NUL: the file written would be another one.
    if (m_file.fileName().contains(QChar(0))) {
        if (error)
            *error = QStringLiteral("文件名中含有无效的字符！");
        return false;
    }
    // unbuffered: the sink is the buffer, and a refused write reaches it with its reason
    if (m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return true;
    if (error)
        *error = m_file.errorString();
    return false;
}

bool TExportFile::commit(QString *error)
{
    // QSaveFile forgets the reason of a failed write when it closes: take it before
    if (!m_sink.flush() || !m_file.flush()) {
        // The sink's own message comes first, because it was taken when the device refused the
        // write; the file's message applies only when the sink had no failure.
        if (error)
            *error = m_sink.ok() ? m_file.errorString() : m_sink.errorString();
        discard();
        return false;
    }
    if (!m_file.commit()) {
        if (error)
            *error = m_file.errorString();
        return false;
    }
    return true;
}

void TExportFile::discard()
{
    // Does nothing for a file that never opened or is already committed, since both are closed.
    if (m_file.isOpen()) {
        m_file.cancelWriting();
        m_file.commit(); // removes the temporary file
    }
}

// ---------------------------------------------------------------- texts

namespace {
bool isAscii(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}
} // namespace

QByteArray ToAnsiBytes(const QString &text)
{
    // ASCII has the same bytes in GBK, so the common case needs no encoder. Where the system
    // offers no GBK converter, the local 8-bit encoding stands in.
    if (isAscii(text))
        return text.toLatin1();
    QStringEncoder enc("GBK");
    if (!enc.isValid())
        return text.toLocal8Bit();
    return enc.encode(text);
}

// Returns the longest run of whole characters from the start that fits maxBytes. For 128 Chinese
// characters of two bytes each and a limit of 255, the 256 bytes do not fit, so 127 characters
// (254 bytes) come back and wasCut is true. wasCut may be null.
QByteArray ToAnsiBytesCut(const QString &text, int maxBytes, bool *wasCut)
{
    QByteArray all = ToAnsiBytes(text);
    if (wasCut)
        *wasCut = false;
    if (all.size() <= maxBytes)
        return all;
    if (wasCut)
        *wasCut = true;
    // cut at a character boundary: add characters while they fit
    QByteArray out;
    for (int i = 0; i < text.size();) {
        // A surrogate pair is encoded as one unit; half a pair is no character and would be
        // encoded as a replacement.
        const int len = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QByteArray ch = ToAnsiBytes(text.mid(i, len));
        if (out.size() + ch.size() > maxBytes)
            break;
        out += ch;
        i += len;
    }
    return out;
}

// ---------------------------------------------------------------- records

namespace {
// The same 21 is written by writeBeginning just before it loops over this table, so adding or
// removing a format changes both places.
const char *const kBuiltinFormats[21] = {
    "General", "0", "0.00", "#,##0", "#,##0.00",
    "/\"$/\"#,##0_);//(/\"$/\"#,##0//)",
    "/\"$/\"#,##0_);[Red]//(/\"$/\"#,##0//)",
    "/\"$/\"#,##0.00_);//(/\"$/\"#,##0.00//)",
    "/\"$/\"#,##0.00_);[Red]//(/\"$/\"#,##0.00//)",
    "0%", "0.00%", "0.00E+00", "m/d/yy", "d//-mmm//-yy", "d//-mmm", "mmm//-yy",
    "h:mm// AM/PM", "h:mm:ss// AM/PM", "h:mm", "h:mm:ss", "m/d/yy// h:mm",
};

// The Chinese (simplified) Windows code page: the texts are its bytes.
constexpr quint16 kCodePageGbk = 936;

// Stores the low byte first and returns the position after it, so nested calls write from the
// innermost outwards: le16(le16(p, a), b) puts a before b.
char *le16(char *p, quint16 v)
{
    qToLittleEndian(v, p);
    return p + 2;
}
} // namespace

XlsWriter::XlsWriter(TByteSink &out) : m_out(out), m_gbk("GBK", QStringConverter::Flag::Stateless) {}

// m_out refers to the sink that m_ownSink holds, so the class has to declare m_ownSink before
// m_out: members are initialised in declaration order.
XlsWriter::XlsWriter(QIODevice *out)
    : m_ownSink(std::make_unique<TByteSink>(out)), m_out(*m_ownSink), m_gbk("GBK", QStringConverter::Flag::Stateless)
{
}

// The length counts only the data after these four bytes, and the caller must write exactly that
// many.
void XlsWriter::writeRecordHeader(quint16 identifier, quint16 length)
{
    m_out.done(le16(le16(m_out.room(4), identifier), length));
}

// Has to run once before any cell; XlsCreate does so as soon as the file is open.
void XlsWriter::writeBeginning()
{
    writeRecordHeader(0x0009, 4);
    m_out.done(le16(le16(m_out.room(4), 5), 0x0010));
    writeRecordHeader(0x0042, 2);
    m_out.done(le16(m_out.room(2), kCodePageGbk));
    writeRecordHeader(0x001F, 2);
    m_out.done(le16(m_out.room(2), 21));
    for (const char *f : kBuiltinFormats)
        writeFormat(QString::fromLatin1(f));
}

// A format record has no cell part, so the fixed length is 0 and the row and column are ignored.
// "0.00" gives a length of 5: the length byte and four characters.
void XlsWriter::writeFormat(const QString &text) { putShortText(0x001E, 0, 0, 0, text, false); }

// Writes the 11 bytes a cell with a fixed-size value starts with: the four-byte header, row,
// column and three zero bytes. The length passed in therefore includes 7 for row, column and
// zeros, plus the size of the value the caller writes next.
void XlsWriter::cellStart(quint16 id, quint16 length, quint16 row, quint16 column)
{
    char *p = le16(le16(le16(le16(m_out.room(11), id), length), row), column);
    std::memset(p, 0, 3);
    m_out.done(p + 3);
}

void XlsWriter::putShortText(quint16 id, quint16 fixedLength, quint16 row, quint16 column, QStringView text, bool cell)
{
    // The header and the text go straight into the buffer; the lengths are filled in
    // once the text is encoded. A text of more than 255 units has more than 255 bytes.
    constexpr qsizetype kMostBytes = 255;
    // One unit beyond the limit is enough to recognise a text that is too long, and it keeps the
    // requested room small for a text of any size.
    const QStringView head = text.first(qMin(text.size(), kMostBytes + 1));
    // The 12 covers the header (4), the cell part (7) and the length byte (1). All of it is
    // reserved at once because the lengths are patched in later through pointers into this room.
    char *const start = m_out.room(12 + m_gbk.requiredSpace(head.size()));
    char *p = le16(le16(start, id), 0);
    if (cell) {
        p = le16(le16(p, row), column);
        std::memset(p, 0, 3);
        p += 3;
    }
    char *const lengthAt = p++;
    qsizetype textBytes = 0;
    if (isAscii(head)) {
        textBytes = text.size();
        for (QChar c : head)
            *p++ = char(c.unicode());
    } else {
        char *end = m_gbk.appendToBuffer(p, head);
        // When only the head was encoded, the full text size stands in for the byte count. It is
        // above 255 then, which is all the test below needs to choose the cut.
        textBytes = head.size() < text.size() ? text.size() : end - p;
        p = end;
    }
    if (textBytes > kMostBytes) { // rare: cut at a character boundary
        bool cut = false;
        const QByteArray shortText = ToAnsiBytesCut(text.toString(), int(kMostBytes), &cut);
        // Counts the shortened texts, so the export can tell the operator how many there were.
        m_cut += cut ? 1 : 0;
        std::memcpy(lengthAt + 1, shortText.constData(), size_t(shortText.size()));
        textBytes = shortText.size();
        p = lengthAt + 1 + textBytes;
    }
    *lengthAt = char(quint8(textBytes));
    // A label of 300 ASCII characters is cut to 255 bytes, so its length byte is 255 and the
    // record length 7 + 1 + 255 = 263. An empty label has a length byte of 0 and a record length
    // of 8.
    qToLittleEndian(quint16(fixedLength + 1 + textBytes), start + 2);
    m_out.done(p);
}

void XlsWriter::writeLabel(quint16 row, quint16 column, QStringView text)
{
    putShortText(0x0004, 7, row, column, text, true);
}

void XlsWriter::writeNumber(quint16 row, quint16 column, double value)
{
    // 15 is the 7 bytes of the cell part plus the 8 of the double, whose bits are copied unchanged
    // and stored low byte first.
    cellStart(0x0003, 15, row, column);
    quint64 bits;
    std::memcpy(&bits, &value, 8);
    char *p = m_out.room(8);
    qToLittleEndian(bits, p);
    m_out.done(p + 8);
}

void XlsWriter::writeInteger(quint16 row, quint16 column, qint64 value)
{
    // The integer record holds an unsigned 16-bit value, so -1 or 70000 is written as a double
    // while 65535 still fits.
    if (value < 0 || value > 0xFFFF) {
        writeNumber(row, column, double(value));
        return;
    }
    cellStart(0x0002, 9, row, column);
    m_out.done(le16(m_out.room(2), quint16(value)));
}

void XlsWriter::writeEnd()
{
    writeRecordHeader(0x000A, 0);
    // The result is not needed here: a failure stays recorded in the sink, and the flush in
    // TExportFile::commit reports it.
    m_out.flush();
}

// ---------------------------------------------------------------- file routines

struct XlsFile {
    // The writer keeps a reference to the file's sink, so file must stay declared before writer:
    // it is built first and destroyed last.
    explicit XlsFile(const QString &path) : file(path), writer(file.sink()) {}
    TExportFile file;
    XlsWriter writer;
};

// Returns null, with the reason in error, when the file cannot be opened; there is no handle to
// close then.
XlsHandle XlsCreate(const QString &path, QString *error)
{
    auto *h = new XlsFile(path);
    if (!h->file.open(error)) {
        delete h;
        return nullptr;
    }
    h->writer.writeBeginning();
    return h;
}

void XlsWriteFormat(XlsHandle h, const QString &text) { h->writer.writeFormat(text); }
void XlsWriteLabel(XlsHandle h, quint16 row, quint16 column, const QString &text) { h->writer.writeLabel(row, column, text); }
void XlsWriteNumber(XlsHandle h, quint16 row, quint16 column, double value) { h->writer.writeNumber(row, column, value); }
void XlsWriteInteger(XlsHandle h, quint16 row, quint16 column, qint64 value) { h->writer.writeInteger(row, column, value); }
void XlsWriteRecordHeader(XlsHandle h, quint16 identifier, quint16 length) { h->writer.writeRecordHeader(identifier, length); }
XlsWriter *XlsWriterOf(XlsHandle h) { return &h->writer; }

// Frees the handle whether or not the commit succeeds, so neither it nor the writer obtained from
// it may be used afterwards.
bool XlsClose(XlsHandle h, QString *error)
{
    h->writer.writeEnd();
    const bool ok = h->file.commit(error);
    delete h;
    return ok;
}

void XlsDiscard(XlsHandle h)
{
    h->file.discard();
    delete h;
}

// ---------------------------------------------------------------- cells

bool XlsIntegerType(int t)
{
    return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt || t == QMetaType::ULongLong
        || t == QMetaType::Short || t == QMetaType::UShort;
}
bool XlsFloatType(int t) { return t == QMetaType::Double || t == QMetaType::Float; }

// Chooses the cell kind from the field type, corrected by the value itself, and falls back to text
// rather than lose a value that does not convert. A null keeps the kind of its column and the
// cell's initial value.
XlsCell XlsCellOf(const QVariant &value, int fieldType)
{
    XlsCell c;
    const bool null = !value.isValid() || value.isNull();
    // In a column declared as text, a value that arrives as the integer 12 becomes an integer
    // cell, not the text "12". A field already typed as integer or float keeps its type here.
    int t = fieldType;
    // SQLite types each value on its own: the value decides when the field type is loose
    if (!null && !XlsIntegerType(t) && !XlsFloatType(t) && (XlsIntegerType(value.typeId()) || XlsFloatType(value.typeId())))
        t = value.typeId();
    if (XlsIntegerType(t)) {
        c.kind = XlsCell::Integer;
        // 2.5 in an integer column is written as a number, because toLongLong would lose the
        // fraction.
        if (!null && XlsFloatType(value.typeId())) { // a real stored in an integer column
            c.kind = XlsCell::Number;
            c.number = value.toDouble();
        } else if (!null) {
            bool ok = false;
            c.integer = value.toLongLong(&ok);
            // A text such as "abc" in an integer column is exported as it stands.
            if (!ok) {
                c.kind = XlsCell::Text;
                c.text = value.toString();
            }
        }
        return c;
    }
    if (XlsFloatType(t)) {
        c.kind = XlsCell::Number;
        if (!null) {
            double d = 0;
            if (XlsFloatType(value.typeId()) || XlsIntegerType(value.typeId()))
                c.number = value.toDouble();
            else if (ParseDecimal(value.toString(), &d)) // a numeric read as text
                c.number = d;
            else {
                c.kind = XlsCell::Text;
                c.text = value.toString();
            }
        }
        return c;
    }
    c.kind = XlsCell::Text;
    c.text = null ? QString() : value.toString();
    return c;
}

void XlsWriteCell(XlsWriter &w, quint16 row, quint16 column, const XlsCell &cell)
{
    switch (cell.kind) {
    case XlsCell::Text:
        w.writeLabel(row, column, cell.text);
        break;
    case XlsCell::Integer:
        w.writeInteger(row, column, cell.integer);
        break;
    case XlsCell::Number:
        w.writeNumber(row, column, cell.number);
        break;
    }
}

// ---------------------------------------------------------------- save dialog

namespace {
SaveDialogHook g_saveHook;
}

// While a hook is set, ChooseSaveFile asks it instead of opening the dialog; an empty function
// brings the dialog back.
void SetSaveDialogHook(SaveDialogHook hook) { g_saveHook = std::move(hook); }

// The filter index is 1-based, both in the argument and in the result. Cancelling gives an empty
// file name, which callers must test for.
SaveChoice ChooseSaveFile(QWidget *owner, const QString &filter, int filterIndex, const QString &defaultExt)
{
    SaveChoice choice;
    if (g_saveHook) {
        choice = g_saveHook(filter, filterIndex, defaultExt);
    } else {
        // "Text|*.EXT|Text|*.ext" -> Qt's name filters
        const QStringList parts = filter.split('|');
        QStringList names;
        for (int i = 0; i + 1 < parts.size(); i += 2) {
            const QString text = parts[i].trimmed();
            const QString pattern = parts[i + 1].trimmed().toLower();
            // "Text|*.TXT" becomes "Text (*.txt)". A text that already has a parenthesis, such as
            // "Excel files (*.xls)", is taken to contain its pattern and stays unchanged.
            names << (text.contains('(') ? text : QStringLiteral("%1 (%2)").arg(text, pattern));
        }
        QFileDialog dlg(owner);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
        dlg.setNameFilters(names);
        if (filterIndex >= 1 && filterIndex <= names.size())
            dlg.selectNameFilter(names[filterIndex - 1]);
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return {};
        choice.fileName = dlg.selectedFiles().first();
        // indexOf gives -1 for an unknown filter, which becomes 0 here and is then raised to 1.
        choice.filterIndex = int(names.indexOf(dlg.selectedNameFilter())) + 1;
        if (choice.filterIndex < 1)
            choice.filterIndex = 1;
    }
    // Applies to the hook's answer as well: "stock" becomes "stock.xls", while "stock.old" keeps
    // its own suffix.
    if (!choice.fileName.isEmpty() && !defaultExt.isEmpty() && QFileInfo(choice.fileName).suffix().isEmpty())
        choice.fileName += '.' + defaultExt;
    return choice;
}

// ---------------------------------------------------------------- export of a grid

TWaitCursor::TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
// Qt stacks override cursors, so this must undo exactly the one set by the constructor, on every
// way out of the scope.
TWaitCursor::~TWaitCursor() { QApplication::restoreOverrideCursor(); }

QString XlsText::tooManyRows(int sheetRows)
{
    return QStringLiteral("要导出的数据在表格中共需%1行，超过了.xls文件最多能容纳的%2行，请缩小查询范围后再导出！")
        .arg(sheetRows)
        .arg(XlsMaxRows);
}

// Meant for at least one count above zero; with both, the two parts are joined by a comma.
QString XlsText::incomplete(int skippedCells, int cutTexts)
{
    QStringList parts;
    if (skippedCells > 0)
        parts << QStringLiteral("%1个单元格未能导出").arg(skippedCells);
    if (cutTexts > 0)
        parts << QStringLiteral("%1个单元格的文字超过255字节已被截断").arg(cutTexts);
    return QStringLiteral("数据已导出，但有%1！").arg(parts.join(QStringLiteral("，")));
}

QString XlsText::cannotWrite(const QString &path, const QString &reason)
{
    return QStringLiteral("文件“%1”无法写入，数据没有导出！\n%2").arg(QDir::toNativeSeparators(path), reason);
}

namespace {
// Lets the window repaint while an export runs, at its first row and then every 40 ms;
// input waits until it ends.
class ExportProgress {
public:
    void step()
    {
        // The timer is not valid until its first start, which is what makes the first call repaint
        // at once.
        if (!m_t.isValid() || m_t.elapsed() >= 40) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            m_t.start();
        }
    }

private:
    QElapsedTimer m_t;
};
} // namespace

void ExportGridToXls(TDataSet *ds, TDBGrid *grid)
{
    // With nothing to export, or while the grid is busy, the call ends without a message.
    if (!ds || !grid || !ds->active() || ds->recordCount() <= 0 || grid->isBusy())
        return;
    // the title row takes one sheet row
    const int sheetRows = ds->recordCount() + 1;
    if (sheetRows > XlsMaxRows) {
        Msg::hint(XlsText::tooManyRows(sheetRows));
        return;
    }
    const SaveChoice choice =
        ChooseSaveFile(grid->window(), QStringLiteral("Excel files (*.xls) | *.xls"), 1, QStringLiteral("xls"));
    if (choice.fileName.trimmed().isEmpty())
        return;
    const QString path = choice.fileName;

    // Held until the function returns, so it also covers the messages at the end.
    TGridBusy busy(grid);
    int skipped = 0;
    int cut = 0;
    QString error;
    bool written = false;
    {
        // The inner block ends the wait cursor before any message box is shown.
        TWaitCursor wait;
        XlsHandle h = XlsCreate(path, &error);
        if (h) {
            XlsWriter &w = *XlsWriterOf(h);
            w.writeFormat(QStringLiteral("yyyy-mm-dd hh:mm:ss"));
            const int cols = grid->columnCount();
            // Sheet columns are 16-bit, so grid columns from 65536 on are left out, each counted
            // once and not once per row.
            if (cols > 0x10000)
                skipped += cols - 0x10000;
            // the visible columns with their sheet column and field, looked up once
            struct Column {
                quint16 sheetColumn;
                int field;
            };
            QVector<Column> columns;
            for (int c = 0; c < cols && c < 0x10000; ++c) {
                const TGridColumn &col = grid->column(c);
                if (!col.visible)
                    continue;
                // The sheet column is the grid's own index, so hidden columns leave a gap: with
                // column 1 hidden, columns 0 and 2 stay in sheet columns 0 and 2.
                w.writeLabel(0, quint16(c), col.title);
                columns.append({quint16(c), ds->fieldIndex(col.fieldName)});
            }
            ExportProgress progress;
            const int count = ds->recordCount();
            for (int r = 0; r < count; ++r) {
                // progress.step() processes events, and one of them may close or shorten the
                // dataset during the loop. Each row is therefore checked again; the cells of a row
                // that is gone count as skipped and the export goes on.
                const bool readable = ds->active() && r < ds->recordCount();
                for (const Column &col : columns) {
                    // A column whose field is not in the dataset has a negative index; its title
                    // is written but each of its cells counts as skipped.
                    if (!readable || col.field < 0)
                        ++skipped;
                    else
                        XlsWriteCell(w, quint16(r + 1), col.sheetColumn, XlsCellOf(ds->value(r, col.field), ds->fieldType(col.field)));
                }
                progress.step();
            }
            // Has to be read before XlsClose, which frees the writer.
            cut = w.cutTexts();
            if (ds->active())
                ds->first();
            written = XlsClose(h, &error);
        }
    }
    // Covers both a file that could not be opened and one that failed while being written; error
    // holds the reason from whichever step failed.
    if (!written) {
        Msg::error(XlsText::cannotWrite(path, error));
        return;
    }
    if (skipped > 0 || cut > 0)
        Msg::show(XlsText::incomplete(skipped, cut));
    else
        Msg::show(XlsText::done());
    Shell::openFolder(QFileInfo(path).absolutePath());
}
