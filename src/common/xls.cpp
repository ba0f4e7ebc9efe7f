#include "xls.h"
#include "platform/dataset.h"
#include "platform/dbgrid.h"
#include "platform/msgbox.h"
#include "platform/numformat.h"
#include "platform/shell.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringEncoder>
#include <QtEndian>
#include <cstring>

// ---------------------------------------------------------------- texts

QByteArray ToAnsiBytes(const QString &text)
{
    QStringEncoder enc("GBK");
    if (!enc.isValid())
        return text.toLocal8Bit();
    return enc.encode(text);
}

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
const char *const kBuiltinFormats[21] = {
    "General", "0", "0.00", "#,##0", "#,##0.00",
    "/\"$/\"#,##0_);//(/\"$/\"#,##0//)",
    "/\"$/\"#,##0_);[Red]//(/\"$/\"#,##0//)",
    "/\"$/\"#,##0.00_);//(/\"$/\"#,##0.00//)",
    "/\"$/\"#,##0.00_);[Red]//(/\"$/\"#,##0.00//)",
    "0%", "0.00%", "0.00E+00", "m/d/yy", "d//-mmm//-yy", "d//-mmm", "mmm//-yy",
    "h:mm// AM/PM", "h:mm:ss// AM/PM", "h:mm", "h:mm:ss", "m/d/yy// h:mm",
};

QByteArray le16(quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    return QByteArray(b, 2);
}
} // namespace

void XlsWriter::put(const QByteArray &bytes)
{
    if (!m_ok)
        return;
    if (m_out->write(bytes) != bytes.size())
        m_ok = false;
}

void XlsWriter::writeRecordHeader(quint16 identifier, quint16 length)
{
    put(le16(identifier) + le16(length));
}

void XlsWriter::writeBeginning()
{
    writeRecordHeader(0x0009, 4);
    put(le16(5) + le16(0x0010));
    writeRecordHeader(0x001F, 2);
    put(le16(21));
    for (const char *f : kBuiltinFormats)
        writeFormat(QString::fromLatin1(f));
}

void XlsWriter::writeFormat(const QString &text)
{
    bool cut = false;
    const QByteArray b = ToAnsiBytesCut(text, 255, &cut);
    m_cut += cut ? 1 : 0;
    writeRecordHeader(0x001E, quint16(1 + b.size()));
    put(QByteArray(1, char(b.size())) + b);
}

void XlsWriter::cellStart(quint16 id, quint16 length, quint16 row, quint16 column)
{
    writeRecordHeader(id, length);
    put(le16(row) + le16(column) + QByteArray(3, '\0'));
}

void XlsWriter::writeLabel(quint16 row, quint16 column, const QString &text)
{
    bool cut = false;
    const QByteArray b = ToAnsiBytesCut(text, 255, &cut);
    m_cut += cut ? 1 : 0;
    cellStart(0x0004, quint16(8 + b.size()), row, column);
    put(QByteArray(1, char(b.size())) + b);
}

void XlsWriter::writeNumber(quint16 row, quint16 column, double value)
{
    cellStart(0x0003, 15, row, column);
    quint64 bits;
    std::memcpy(&bits, &value, 8);
    char b[8];
    qToLittleEndian(bits, b);
    put(QByteArray(b, 8));
}

void XlsWriter::writeInteger(quint16 row, quint16 column, qint64 value)
{
    if (value < 0 || value > 0xFFFF) {
        writeNumber(row, column, double(value));
        return;
    }
    cellStart(0x0002, 9, row, column);
    put(le16(quint16(value)));
}

void XlsWriter::writeEnd() { writeRecordHeader(0x000A, 0); }

// ---------------------------------------------------------------- file routines

struct XlsFile {
    explicit XlsFile(const QString &path) : file(path), writer(&file) {}
    QSaveFile file;
    XlsWriter writer;
};

XlsHandle XlsCreate(const QString &path, QString *error)
{
    auto *h = new XlsFile(path);
    if (!h->file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = h->file.errorString();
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

bool XlsClose(XlsHandle h, QString *error)
{
    h->writer.writeEnd();
    bool ok = h->writer.ok();
    if (!ok) {
        if (error)
            *error = h->file.errorString();
        h->file.cancelWriting();
    }
    if (!h->file.commit() && ok) {
        ok = false;
        if (error)
            *error = h->file.errorString();
    }
    delete h;
    return ok;
}

void XlsDiscard(XlsHandle h)
{
    h->file.cancelWriting();
    delete h;
}

// ---------------------------------------------------------------- cells

namespace {
bool isIntegerType(int t)
{
    return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt || t == QMetaType::ULongLong
        || t == QMetaType::Short || t == QMetaType::UShort;
}
bool isFloatType(int t) { return t == QMetaType::Double || t == QMetaType::Float; }
} // namespace

XlsCell XlsCellOf(const QVariant &value, int fieldType)
{
    XlsCell c;
    const bool null = !value.isValid() || value.isNull();
    int t = fieldType;
    // SQLite types each value on its own: the value decides when the field type is loose
    if (!null && !isIntegerType(t) && !isFloatType(t) && (isIntegerType(value.typeId()) || isFloatType(value.typeId())))
        t = value.typeId();
    if (isIntegerType(t)) {
        c.kind = XlsCell::Integer;
        if (!null && isFloatType(value.typeId())) { // a real stored in an integer column
            c.kind = XlsCell::Number;
            c.number = value.toDouble();
        } else if (!null) {
            bool ok = false;
            c.integer = value.toLongLong(&ok);
            if (!ok) {
                c.kind = XlsCell::Text;
                c.text = value.toString();
            }
        }
        return c;
    }
    if (isFloatType(t)) {
        c.kind = XlsCell::Number;
        if (!null) {
            double d = 0;
            if (isFloatType(value.typeId()) || isIntegerType(value.typeId()))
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

void SetSaveDialogHook(SaveDialogHook hook) { g_saveHook = std::move(hook); }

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
        choice.filterIndex = int(names.indexOf(dlg.selectedNameFilter())) + 1;
        if (choice.filterIndex < 1)
            choice.filterIndex = 1;
    }
    if (!choice.fileName.isEmpty() && !defaultExt.isEmpty() && QFileInfo(choice.fileName).suffix().isEmpty())
        choice.fileName += '.' + defaultExt;
    return choice;
}

// ---------------------------------------------------------------- export of a grid

TWaitCursor::TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
TWaitCursor::~TWaitCursor() { QApplication::restoreOverrideCursor(); }

QString XlsText::tooManyRows(int rows)
{
    return QStringLiteral("要导出的数据共%1行，超过了.xls文件最多能容纳的%2行，请缩小查询范围后再导出！")
        .arg(rows)
        .arg(XlsMaxRows);
}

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
// Lets the window repaint while an export runs; input waits until it ends.
class ExportProgress {
public:
    ExportProgress() { m_t.start(); }
    void step()
    {
        if (m_t.elapsed() >= 40) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            m_t.restart();
        }
    }

private:
    QElapsedTimer m_t;
};
} // namespace

void ExportGridToXls(TDataSet *ds, TDBGrid *grid)
{
    if (!ds || !grid || !ds->active() || ds->recordCount() <= 0 || grid->isBusy())
        return;
    // the title row takes one sheet row
    if (ds->recordCount() + 1 > XlsMaxRows) {
        Msg::hint(XlsText::tooManyRows(ds->recordCount()));
        return;
    }
    const SaveChoice choice =
        ChooseSaveFile(grid->window(), QStringLiteral("Excel files (*.xls) | *.xls"), 1, QStringLiteral("xls"));
    if (choice.fileName.trimmed().isEmpty())
        return;
    const QString path = choice.fileName;

    TGridBusy busy(grid);
    int skipped = 0;
    int cut = 0;
    QString error;
    bool written = false;
    {
        TWaitCursor wait;
        XlsHandle h = XlsCreate(path, &error);
        if (h) {
            XlsWriteFormat(h, QStringLiteral("yyyy-mm-dd hh:mm:ss"));
            const int cols = grid->columnCount();
            if (cols > 0x10000)
                skipped += cols - 0x10000;
            for (int c = 0; c < cols && c < 0x10000; ++c)
                if (grid->column(c).visible)
                    XlsWriteLabel(h, 0, quint16(c), grid->column(c).title);
            ExportProgress progress;
            const int count = ds->recordCount();
            for (int r = 0; r < count; ++r) {
                for (int c = 0; c < cols && c < 0x10000; ++c) {
                    const TGridColumn &col = grid->column(c);
                    if (col.visible) {
                        const int f = ds->active() && r < ds->recordCount() ? ds->fieldIndex(col.fieldName) : -1;
                        if (f < 0)
                            ++skipped;
                        else
                            XlsWriteCell(*XlsWriterOf(h), quint16(r + 1), quint16(c),
                                         XlsCellOf(ds->value(r, f), ds->fieldType(f)));
                    }
                    progress.step();
                }
            }
            cut = XlsWriterOf(h)->cutTexts();
            if (ds->active())
                ds->first();
            written = XlsClose(h, &error);
        }
    }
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
