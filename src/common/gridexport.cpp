#include "gridexport.h"
#include "xls.h"
#include "platform/dataset.h"
#include "widgets/dbgrid.h"
#include "widgets/msgbox.h"
#include "platform/numformat.h"
#include "widgets/shell.h"

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

// ---------------------------------------------------------------- the grid as the writers see it

namespace {
// Decimals of a number picture as the grid formats it: "" general (-1), "0" none,
// "0.00" and "#,##0.00" two.
int decimalsOf(const QString &picture)
{
    if (picture.isEmpty())
        return -1;
    const qsizetype dot = picture.indexOf('.');
    return dot < 0 ? 0 : int(picture.size() - dot - 1);
}

GridExportCell numberCell(GridExportCell::Kind kind, double value, int decimals)
{
    GridExportCell c;
    c.kind = kind;
    c.value = value;
    c.decimals = decimals;
    return c;
}
} // namespace

namespace {
constexpr int kNumberRoom = qMax(FormatGeneralRoom, FormatFixedRoom);

// Whether a fixed text is a zero with a minus ("-0.00"), which the grid writes without it.
bool negativeZero(const char *begin, const char *end)
{
    return begin != end && *begin == '-' && std::all_of(begin + 1, end, [](char ch) { return ch == '0' || ch == '.'; });
}

// The number as the grid writes it, without thousands separators, at out (room for
// kNumberRoom characters); the end, or nullptr for a number left to QByteArray::number.
char *numberText(const GridExportCell &c, char *out)
{
    if (c.decimals < 0) {
        // general text: whole numbers below 10^15 as their digits, the rest as the grid does
        if (c.value != std::trunc(c.value) || std::fabs(c.value) >= 1e15)
            return out + FormatGeneralTo(c.value, out);
        return std::to_chars(out, out + kNumberRoom, qint64(c.value)).ptr;
    }
    // Qt's rounding, as the grid shows it (a tie such as 0.125 rounds away from zero)
    const int n = FormatFixedTo(c.value, c.decimals, out);
    if (n < 0)
        return nullptr;
    if (negativeZero(out, out + n)) {
        std::memmove(out, out + 1, size_t(n - 1));
        return out + n - 1;
    }
    return out + n;
}
} // namespace

void GridExportCell::appendNumberText(QByteArray &out) const
{
    char buf[kNumberRoom];
    if (const char *end = numberText(*this, buf)) {
        out.append(buf, end - buf);
        return;
    }
    const QByteArray fixed = QByteArray::number(value, 'f', decimals);
    if (negativeZero(fixed.cbegin(), fixed.cend()))
        out.append(fixed.constData() + 1, fixed.size() - 1);
    else
        out.append(fixed);
}

GridExportSource::GridExportSource(TDBGrid *grid)
{
    m_ds = grid->dataSet();
    const bool open = m_ds && m_ds->active();
    QVector<int> visible;
    for (int c = 0; c < grid->columnCount(); ++c) {
        const TGridColumn &col = grid->column(c);
        if (!col.visible)
            continue;
        visible << c;
        m_titles << col.title;
        // As wide as the column shows: the grid widens a column to its content and its total.
        m_widths << qMax(col.width, grid->horizontalHeader()->sectionSize(c));
        const int field = open ? m_ds->fieldIndex(col.fieldName) : -1;
        const int type = field < 0 ? int(QMetaType::UnknownType) : int(m_ds->fieldType(field));
        m_columns.append({field, type, decimalsOf(col.format), XlsIntegerType(type) || XlsFloatType(type)});
    }
    m_converted.resize(m_columns.size());
    if (!open || !grid->hasFooter())
        return;
    for (int c : visible) {
        const TGridColumn &col = grid->column(c);
        GridExportCell cell;
        switch (col.footerKind) {
        case TFooterKind::Text:
            cell.kind = GridExportCell::Text;
            m_footerTexts << col.footerText;
            cell.text = m_footerTexts.last();
            break;
        case TFooterKind::Sum:
            cell = numberCell(GridExportCell::Number, grid->footerSum(c),
                              decimalsOf(col.footerFormat.isEmpty() ? col.format : col.footerFormat));
            break;
        case TFooterKind::Count:
            cell = numberCell(GridExportCell::Integer, m_ds->recordCount(), -1);
            break;
        case TFooterKind::None:
            break;
        }
        m_footer << cell;
    }
}

int GridExportSource::rowCount() const
{
    const int n = m_ds && m_ds->active() ? m_ds->recordCount() : 0;
    return m_rowLimit >= 0 ? qMin(n, m_rowLimit) : n;
}

void GridExportSource::readRow(int row, QVector<GridExportCell> &cells) const
{
    cells.resize(m_columns.size());
    const bool readable = m_ds && m_ds->active() && row < m_ds->recordCount();
    for (int i = 0; i < m_columns.size(); ++i) {
        const Column &col = m_columns[i];
        GridExportCell &cell = cells[i];
        cell.decimals = col.decimals;
        const TDataSet::Cell v = readable && col.field >= 0 ? m_ds->cell(row, col.field) : TDataSet::Cell();
        // the cell as XlsCellOf takes the value, without the value's QVariant
        switch (v.kind) {
        case TDataSet::Cell::Empty: // an empty cell, as the grid shows it
            cell.kind = GridExportCell::Empty;
            cell.text = QStringView();
            continue;
        case TDataSet::Cell::Integer:
            cell.kind = XlsFloatType(col.fieldType) ? GridExportCell::Number : GridExportCell::Integer;
            cell.value = double(v.integer);
            continue;
        case TDataSet::Cell::Real:
            cell.kind = GridExportCell::Number;
            cell.value = v.real;
            continue;
        case TDataSet::Cell::Text:
            if (!col.numeric) {
                cell.kind = GridExportCell::Text;
                cell.text = v.text;
                continue;
            }
            break;
        case TDataSet::Cell::Other:
            break;
        }
        // a text of a number field, a truth value, bytes, the row being edited
        const QVariant value = m_ds->value(row, col.field);
        if (!value.isValid() || value.isNull()) {
            cell.kind = GridExportCell::Empty;
            cell.text = QStringView();
            continue;
        }
        const XlsCell x = XlsCellOf(value, col.fieldType);
        switch (x.kind) {
        case XlsCell::Text:
            cell.kind = GridExportCell::Text;
            m_converted[i] = x.text;
            cell.text = m_converted[i];
            break;
        case XlsCell::Integer:
            cell.kind = GridExportCell::Integer;
            cell.value = double(x.integer);
            break;
        case XlsCell::Number:
            cell.kind = GridExportCell::Number;
            cell.value = x.number;
            break;
        }
    }
}

// ---------------------------------------------------------------- writers

namespace {
enum class LineKind { Titles, Data, Footer };

// Every line of the file in order, each as one row of cells.
template <typename F>
void eachLine(const GridExportSource &src, F &&line)
{
    QVector<GridExportCell> cells;
    for (const QString &title : src.titles()) {
        GridExportCell c;
        c.kind = GridExportCell::Text;
        c.text = title;
        cells << c;
    }
    line(cells, LineKind::Titles);
    const int n = src.rowCount();
    for (int r = 0; r < n; ++r) {
        src.readRow(r, cells);
        line(cells, LineKind::Data);
    }
    if (src.hasFooter())
        line(src.footer(), LineKind::Footer);
}

const char kUtf8Bom[] = "\xEF\xBB\xBF";

// A text that a spreadsheet program reading a .txt or .csv file would run as a formula.
bool readAsFormula(QStringView text)
{
    if (text.isEmpty())
        return false;
    const char16_t c = text.front().unicode();
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

// A text that a spreadsheet program would take for a number, a date or a time.
bool readAsNumber(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty() || t.size() > 255)
        return false;
    const char16_t first = t.front().unicode();
    if (!((first >= '0' && first <= '9') || first == '.'))
        return false;
    for (QChar ch : t) {
        const char16_t c = ch.unicode();
        if (!((c >= '0' && c <= '9') || c == '.' || c == ',' || c == 'e' || c == 'E' || c == '%' || c == '/' || c == ':'
              || c == '-' || c == ' '))
            return false;
    }
    return true;
}

// The text with every tab and line break replaced by a blank, in `room` when it has any.
QStringView withoutBreaks(QStringView text, QString &room)
{
    const auto isBreak = [](QChar c) { return c == u'\t' || c == u'\r' || c == u'\n'; };
    const auto first = std::find_if(text.begin(), text.end(), isBreak);
    if (first == text.end())
        return text;
    room = text.toString();
    std::replace_if(room.begin() + (first - text.begin()), room.end(), isBreak, u' ');
    return room;
}

void putNumberText(TByteSink &out, const GridExportCell &c)
{
    if (char *end = numberText(c, out.room(kNumberRoom))) {
        out.done(end);
        return;
    }
    QByteArray text;
    c.appendNumberText(text);
    out.put(text);
}

// The shortest text that reads back as the same double.
void putExactNumber(TByteSink &out, double value)
{
    char buf[64];
    const char *end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    out.put(buf, end - buf);
}
} // namespace

bool WriteGridXls(const GridExportSource &src, TByteSink &out)
{
    if (src.lineCount() > XlsMaxRows)
        return false;
    XlsWriter w(out);
    w.writeBeginning();
    int row = 0;
    eachLine(src, [&](const QVector<GridExportCell> &cells, LineKind) {
        for (int c = 0; c < cells.size() && c < 0x10000; ++c) {
            const GridExportCell &cell = cells[c];
            switch (cell.kind) {
            case GridExportCell::Integer:
                w.writeInteger(quint16(row), quint16(c), qint64(cell.value));
                break;
            case GridExportCell::Number:
                w.writeNumber(quint16(row), quint16(c), cell.value);
                break;
            case GridExportCell::Text:
                if (!cell.text.isEmpty())
                    w.writeLabel(quint16(row), quint16(c), cell.text);
                break;
            case GridExportCell::Empty:
                break;
            }
        }
        ++row;
    });
    w.writeEnd();
    return w.ok();
}

namespace {
// The text files: UTF-8 with a byte-order mark, a line per row, the cells separated by
// `separator`; numbers bare, empty cells empty, texts as putText writes them.
template <typename PutText>
bool writeSeparated(const GridExportSource &src, TByteSink &out, char separator, PutText &&putText)
{
    out.put(kUtf8Bom);
    eachLine(src, [&](const QVector<GridExportCell> &cells, LineKind) {
        for (int i = 0; i < cells.size(); ++i) {
            if (i > 0)
                out.put(separator);
            const GridExportCell &c = cells[i];
            if (c.isNumber())
                putNumberText(out, c);
            else if (!c.text.isEmpty())
                putText(c.text);
        }
        out.put("\r\n");
    });
    return out.flush();
}
} // namespace

bool WriteGridTxt(const GridExportSource &src, TByteSink &out)
{
    // tabs and line breaks inside a text become blanks
    QString room;
    return writeSeparated(src, out, '\t', [&](QStringView cellText) {
        const QStringView text = withoutBreaks(cellText, room);
        if (readAsFormula(text))
            out.put('\'');
        out.putUtf8(text);
    });
}

namespace {
// The text as UTF-8, each character that `needs` picks written by `escape` instead.
template <typename Needs, typename Escape>
void putEscaped(TByteSink &out, QStringView text, Needs &&needs, Escape &&escape)
{
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!needs(text[i].unicode()))
            continue;
        out.putUtf8(text.sliced(from, i - from));
        escape(text[i].unicode());
        from = i + 1;
    }
    out.putUtf8(from == 0 ? text : text.sliced(from));
}
} // namespace

bool WriteGridCsv(const GridExportSource &src, TByteSink &out)
{
    // texts quoted
    return writeSeparated(src, out, ',', [&](QStringView text) {
        if (readAsNumber(text)) { // ="0012": the formula's value is the text
            out.put("\"=\"\"");
            out.putUtf8(text);
            out.put("\"\"\"");
            return;
        }
        out.put('"');
        if (readAsFormula(text))
            out.put('\'');
        putEscaped(out, text, [](char16_t c) { return c == u'"'; }, [&](char16_t) { out.put("\"\""); });
        out.put('"');
    });
}

namespace {
// As QString::toHtmlEscaped writes it.
void putHtmlText(TByteSink &out, QStringView text)
{
    putEscaped(
        out, text, [](char16_t c) { return c == u'<' || c == u'>' || c == u'&' || c == u'"'; },
        [&](char16_t c) {
            switch (c) {
            case u'<': out.put("&lt;"); break;
            case u'>': out.put("&gt;"); break;
            case u'&': out.put("&amp;"); break;
            default: out.put("&quot;"); break;
            }
        });
}
} // namespace

bool WriteGridHtm(const GridExportSource &src, TByteSink &out)
{
    // Spreadsheet programs that open the page keep the types: a text cell carries the
    // text format (Excel's mso-number-format, LibreOffice's sdnum), a number cell its
    // value (sdval), which does not depend on the reader's decimal separator, and the
    // grid's decimals.
    out.put(QByteArrayLiteral(
        "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"
        "<style>table{border-collapse:collapse;}td.t{mso-number-format:\"\\@\";}td.n{text-align:right;}</style>\r\n"
        "</head>\r\n<body>\r\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\r\n"));
    eachLine(src, [&](const QVector<GridExportCell> &cells, LineKind kind) {
        out.put("<tr>");
        for (const GridExportCell &c : cells) {
            if (kind == LineKind::Titles) {
                out.put("<th>");
                putHtmlText(out, c.text);
                out.put("</th>");
            } else if (c.isNumber()) {
                out.put("<td class=\"n\" align=\"right\" sdval=\"");
                putExactNumber(out, c.value);
                if (c.decimals >= 0) { // shown with the grid's decimals
                    out.put("\" sdnum=\"1033;0;0");
                    if (c.decimals > 0) {
                        out.put('.');
                        for (int k = 0; k < c.decimals; ++k)
                            out.put('0');
                    }
                }
                out.put("\">");
                putNumberText(out, c);
                out.put("</td>");
            } else if (c.text.isEmpty()) {
                out.put("<td></td>");
            } else {
                out.put("<td class=\"t\" sdnum=\"1033;0;@\">");
                putHtmlText(out, c.text);
                out.put("</td>");
            }
        }
        out.put("</tr>\r\n");
    });
    out.put(QByteArrayLiteral("</table>\r\n</body>\r\n</html>\r\n"));
    return out.flush();
}

namespace {
// RTF text: 7-bit characters as they are (the control characters \ { } escaped, tabs and
// line breaks as blanks), every other UTF-16 unit as \uN? with N signed.
void putRtfText(TByteSink &out, QStringView text)
{
    constexpr qsizetype kLongest = 9;   // \u-32768?
    constexpr qsizetype kPiece = TByteSink::MaxRoom / kLongest;
    for (qsizetype from = 0; from < text.size(); from += kPiece) {
        const QStringView piece = text.sliced(from, qMin(kPiece, text.size() - from));
        char *p = out.room(piece.size() * kLongest);
        for (QChar ch : piece) {
            const char16_t u = ch.unicode();
            if (u == '\\' || u == '{' || u == '}') {
                *p++ = '\\';
                *p++ = char(u);
            } else if (u == '\t' || u == '\r' || u == '\n') {
                *p++ = ' ';
            } else if (u < 0x80) {
                *p++ = char(u);
            } else {
                *p++ = '\\';
                *p++ = 'u';
                p = std::to_chars(p, p + 6, int(qint16(u))).ptr;
                *p++ = '?';
            }
        }
        out.done(p);
    }
}
} // namespace

bool WriteGridRtf(const GridExportSource &src, TByteSink &out)
{
    // The page: A4 with margins of 2 cm, turned to landscape when the table is wider than
    // the portrait page, and the columns narrowed in proportion when it is wider still,
    // so that a word processor shows every column on the page (in twips).
    constexpr int a4Short = 11906, a4Long = 16838, margin = 1134;
    int tableWidth = 0;
    for (int w : src.widths())
        tableWidth += w * 15;   // screen pixels to twips
    const bool landscape = tableWidth > a4Short - 2 * margin;
    const int textWidth = (landscape ? a4Long : a4Short) - 2 * margin;
    const double narrow = tableWidth > textWidth ? double(textWidth) / tableWidth : 1.0;
    out.put(QByteArrayLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 "));
    putRtfText(out, u"宋体");
    out.put(QByteArrayLiteral(";}}\r\n"));
    out.put(QByteArrayLiteral("\\paperw") + QByteArray::number(landscape ? a4Long : a4Short) + "\\paperh"
            + QByteArray::number(landscape ? a4Short : a4Long) + "\\margl" + QByteArray::number(margin) + "\\margr"
            + QByteArray::number(margin) + "\\margt" + QByteArray::number(margin) + "\\margb"
            + QByteArray::number(margin) + (landscape ? "\\landscape" : "") + "\r\n");
    // Narrowed columns take a smaller type, a little more than in proportion so that what
    // fitted its column on the screen still fits (10 points when not narrowed, 6 at least).
    const int halfPoints = narrow < 1.0 ? qMax(12, int(18 * narrow)) : 20;
    out.put(QByteArrayLiteral("\\viewkind4\\uc1\\pard\\f0\\fs") + QByteArray::number(halfPoints) + "\r\n");
    QByteArray rowStart = QByteArrayLiteral("\\trowd\\trgaph") + QByteArray::number(int(60 * narrow));
    int right = 0, pixels = 0;
    for (int w : src.widths()) {
        pixels += w;
        right = int(pixels * 15 * narrow);
        rowStart += "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx" + QByteArray::number(right);
    }
    rowStart += "\r\n";
    eachLine(src, [&](const QVector<GridExportCell> &cells, LineKind kind) {
        out.put(rowStart);
        for (const GridExportCell &c : cells) {
            out.put("\\pard\\intbl");
            if (kind == LineKind::Titles)
                out.put("\\qc\\b ");
            else if (c.isNumber())
                out.put("\\qr ");
            else
                out.put("\\ql ");
            if (c.isNumber())
                putNumberText(out, c);
            else
                putRtfText(out, c.text);
            if (kind == LineKind::Titles)
                out.put("\\b0\\cell\r\n");
            else
                out.put("\\cell\r\n");
        }
        out.put("\\row\r\n");
    });
    out.put(QByteArrayLiteral("\\pard\\par\r\n}\r\n"));
    return out.flush();
}

bool WriteGridFile(const GridExportSource &src, GridFileFormat f, const QString &path, QString *error)
{
    if (f == GridFileFormat::Xls && src.lineCount() > XlsMaxRows) {
        if (error)
            *error = XlsText::tooManyRows(src.lineCount());
        return false;
    }
    TExportFile file(path);
    if (!file.open(error))
        return false;
    TByteSink &out = file.sink();
    switch (f) {
    case GridFileFormat::Xls: WriteGridXls(src, out); break;
    case GridFileFormat::Txt: WriteGridTxt(src, out); break;
    case GridFileFormat::Csv: WriteGridCsv(src, out); break;
    case GridFileFormat::Htm: WriteGridHtm(src, out); break;
    case GridFileFormat::Rtf: WriteGridRtf(src, out); break;
    }
    return file.commit(error);
}

// ---------------------------------------------------------------- the export

QString SaveGridFilter()
{
    return QStringLiteral("Excel 文档 (*.xls)|*.XLS|Text files (*.txt)|*.TXT|Comma separated values (*.csv)|*.CSV|"
                          "HTML file (*.htm)|*.HTM|Word 文档 (*.rtf)|*.RTF");
}

QString SaveGridExtension(int filterIndex)
{
    static const char *const ext[] = {"xls", "txt", "csv", "htm", "rtf"};
    return QString::fromLatin1(ext[qBound(1, filterIndex, 5) - 1]);
}

QString SaveGridFileName(const QString &name, int filterIndex)
{
    const QString ext = SaveGridExtension(filterIndex);
    if (name.right(3).toUpper() != ext.toUpper())
        return name + '.' + ext;
    return name;
}

void SaveGridToFile(TDBGrid *grid, QWidget *owner)
{
    if (!grid || grid->isBusy())
        return;
    if (!owner)
        owner = grid->window();
    TDataSet *ds = grid->dataSet();
    if (!ds || !ds->active() || ds->isEmpty()) {
        Msg::hint(QStringLiteral("没有可导出的数据"));
        return;
    }
    try {
        const SaveChoice choice = ChooseSaveFile(owner, SaveGridFilter(), 1, QString());
        if (choice.fileName.trimmed().isEmpty())
            return;
        const int index = qBound(1, choice.filterIndex, 5);
        const QString path = SaveGridFileName(choice.fileName, index);
        const auto format = GridFileFormat(index);
        // a sheet too small for the lines is refused before anything is asked or written
        if (format == GridFileFormat::Xls) {
            const int lines = GridExportSource(grid).lineCount();
            if (lines > XlsMaxRows) {
                Msg::hint(XlsText::tooManyRows(lines));
                return;
            }
        }
        if (QFileInfo::exists(path) && !Msg::confirm(QStringLiteral("文件名已存在，是否覆盖   "), QStringLiteral("提示")))
            return;
        TGridBusy busy(grid);
        QString error;
        bool ok = false;
        {
            TWaitCursor wait;
            ok = WriteGridFile(GridExportSource(grid), format, path, &error);
        }
        if (!ok) {
            Msg::error(XlsText::cannotWrite(path, error), QStringLiteral("错误"));
            return;
        }
        Msg::hint(QStringLiteral("导出成功  "));
        Shell::openFolder(QFileInfo(path).absolutePath());
    } catch (const std::exception &e) {
        Msg::error(QString::fromUtf8(e.what()), QStringLiteral("错误"));
    }
}

void ExportGridToExcelApp(TDBGrid *grid)
{
    if (!grid || grid->isBusy() || !grid->dataSet() || !grid->dataSet()->active() || grid->dataSet()->isEmpty())
        return;
    TDataSet *ds = grid->dataSet();
    if (ds->recordCount() > XlsMaxRows
        && !Msg::ask(QStringLiteral("需要导出的数据过大，Excel最大只能容纳65536行,是否还要继续？")))
        return;
    const SaveChoice choice = ChooseSaveFile(grid->window(), QStringLiteral("Excel文件(*.xls)|*.xls"), 1, QString());
    if (choice.fileName.trimmed().isEmpty())
        return;
    QString path = choice.fileName;
    // the question looks at the name as chosen, before ".xls" is added
    if (QFileInfo::exists(path) && !Msg::ask(QStringLiteral("该文件已经存在，要覆盖吗？")))
        return;
    if (!path.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive))
        path += QStringLiteral(".xls");
    TGridBusy busy(grid);
    QString error;
    bool ok = false;
    {
        TWaitCursor wait;
        GridExportSource sheet(grid);
        sheet.dropFooter();
        sheet.limitRows(XlsMaxRows - 1); // the title row takes the first sheet row
        ok = WriteGridFile(sheet, GridFileFormat::Xls, path, &error);
    }
    if (!ok) {
        Msg::error(XlsText::cannotWrite(path, error));
        return;
    }
    Shell::openDocument(path);
}
