#include "platform/xlsreader.h"

#include "platform/numformat.h"

#include <QFile>
#include <QFileInfo>

#ifdef TARVEX_HAVE_FREEXL
#include <freexl.h>
#endif

QString TXlsSheet::cell(int row, int col) const {
    if (row < 0 || row >= m_rows.size()) return QString();
    const QStringList &r = m_rows.at(row);
    return col >= 0 && col < r.size() ? r.at(col) : QString();
}

QString XlsReader::columnLetter(int col) {
    QString s;
    for (int c = col + 1; c > 0; c = (c - 1) / 26) s.prepend(QChar('A' + (c - 1) % 26));
    return s;
}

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
    case FREEXL_INSUFFICIENT_MEMORY: return QStringLiteral("内存不足");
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
    Handle wb;
    int rc = freexl_open(QFile::encodeName(path).constData(), &wb.h);
    if (rc != FREEXL_OK) throw fail(rc);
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

    QVector<QStringList> cells(static_cast<int>(rows));
    for (unsigned int r = 0; r < rows; ++r) {
        QStringList line;
        line.reserve(cols);
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v;
            if ((rc = freexl_get_cell_value(wb.h, r, c, &v)) != FREEXL_OK) throw fail(rc);
            line << cellText(v);
        }
        cells[int(r)] = line;
    }
    // Trailing rows without any text do not count.
    while (!cells.isEmpty() && cells.last().join(QString()).trimmed().isEmpty()) cells.removeLast();
    return TXlsSheet(name ? QString::fromUtf8(name) : QString(), cells, cols);
}
#else
TXlsSheet XlsReader::readFirstSheet(const QString &) {
    throw XlsReadError(QStringLiteral("本程序未带Excel文件读取功能（FreeXL），无法导入！"));
}
#endif
