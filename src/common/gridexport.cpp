#include "gridexport.h"
#include "xls.h"
#include "platform/dataset.h"
#include "platform/dbgrid.h"
#include "platform/msgbox.h"
#include "platform/shell.h"

#include <QApplication>
#include <QFileInfo>
#include <QSaveFile>
#include <cmath>

// ---------------------------------------------------------------- the grid as a table

namespace {
GridTableCell numberCell(double v, bool integer, const QString &format)
{
    GridTableCell c;
    c.number = true;
    c.integer = integer;
    c.value = v;
    QString picture = format;
    picture.remove(','); // no thousands separators in files that other programs read back
    c.text = FormatNumberPicture(v, picture);
    return c;
}

GridTableCell textCell(const QString &t)
{
    GridTableCell c;
    c.text = t;
    return c;
}
} // namespace

GridTable GridTableOf(TDBGrid *grid)
{
    GridTable t;
    TDataSet *ds = grid->dataSet();
    QVector<int> cols;
    for (int c = 0; c < grid->columnCount(); ++c) {
        if (!grid->column(c).visible)
            continue;
        cols << c;
        t.titles << grid->column(c).title;
        t.widths << grid->column(c).width;
    }
    if (!ds || !ds->active())
        return t;
    QVector<int> fields;
    for (int c : cols)
        fields << ds->fieldIndex(grid->column(c).fieldName);
    const int n = ds->recordCount();
    t.rows.reserve(n);
    for (int r = 0; r < n; ++r) {
        QVector<GridTableCell> row;
        row.reserve(cols.size());
        for (int i = 0; i < cols.size(); ++i) {
            const int f = fields[i];
            const QVariant v = f < 0 ? QVariant() : ds->value(r, f);
            if (!v.isValid() || v.isNull()) { // an empty cell, as the grid shows it
                row << GridTableCell();
                continue;
            }
            const XlsCell x = XlsCellOf(v, ds->fieldType(f));
            const QString &format = grid->column(cols[i]).format;
            if (x.kind == XlsCell::Integer)
                row << numberCell(double(x.integer), true, format);
            else if (x.kind == XlsCell::Number)
                row << numberCell(x.number, false, format);
            else
                row << textCell(x.text);
        }
        t.rows << row;
    }
    if (grid->hasFooter()) {
        QVector<GridTableCell> footer;
        for (int c : cols) {
            const TGridColumn &col = grid->column(c);
            switch (col.footerKind) {
            case TFooterKind::Text:
                footer << textCell(col.footerText);
                break;
            case TFooterKind::Sum:
                footer << numberCell(grid->footerSum(c), false, col.footerFormat.isEmpty() ? col.format : col.footerFormat);
                break;
            case TFooterKind::Count:
                footer << numberCell(n, true, QString());
                break;
            case TFooterKind::None:
                footer << GridTableCell();
                break;
            }
        }
        t.footers << footer;
    }
    return t;
}

// ---------------------------------------------------------------- writers

namespace {
template <typename F>
void eachLine(const GridTable &t, F &&line)
{
    QVector<GridTableCell> titles;
    for (const QString &s : t.titles)
        titles << textCell(s);
    line(titles, 0);
    for (const auto &r : t.rows)
        line(r, 1);
    for (const auto &r : t.footers)
        line(r, 2);
}

bool putAll(QIODevice *out, const QByteArray &b) { return out->write(b) == b.size(); }
} // namespace

bool WriteGridXls(const GridTable &t, QIODevice *out)
{
    if (1 + t.rows.size() + t.footers.size() > XlsMaxRows)
        return false;
    XlsWriter w(out);
    w.writeBeginning();
    int row = 0;
    eachLine(t, [&](const QVector<GridTableCell> &cells, int) {
        for (int c = 0; c < cells.size() && c < 0x10000; ++c) {
            const GridTableCell &cell = cells[c];
            if (cell.number && cell.integer)
                w.writeInteger(quint16(row), quint16(c), qint64(cell.value));
            else if (cell.number)
                w.writeNumber(quint16(row), quint16(c), cell.value);
            else if (!cell.text.isEmpty())
                w.writeLabel(quint16(row), quint16(c), cell.text);
        }
        ++row;
    });
    w.writeEnd();
    return w.ok();
}

bool WriteGridTxt(const GridTable &t, QIODevice *out)
{
    QString s;
    eachLine(t, [&](const QVector<GridTableCell> &cells, int) {
        QStringList parts;
        for (const GridTableCell &c : cells) {
            QString v = c.text;
            v.replace('\t', ' ').replace('\r', ' ').replace('\n', ' ');
            parts << v;
        }
        s += parts.join('\t') + QStringLiteral("\r\n");
    });
    return putAll(out, ToAnsiBytes(s));
}

bool WriteGridCsv(const GridTable &t, QIODevice *out)
{
    // texts quoted (so codes with leading zeros read back as text), numbers bare
    QString s;
    eachLine(t, [&](const QVector<GridTableCell> &cells, int) {
        QStringList parts;
        for (const GridTableCell &c : cells) {
            if (c.number) {
                parts << c.text;
            } else if (c.text.isEmpty()) {
                parts << QString();
            } else {
                QString v = c.text;
                v.replace('"', QStringLiteral("\"\""));
                parts << '"' + v + '"';
            }
        }
        s += parts.join(',') + QStringLiteral("\r\n");
    });
    return putAll(out, ToAnsiBytes(s));
}

bool WriteGridHtm(const GridTable &t, QIODevice *out)
{
    QString s = QStringLiteral(
        "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"
        "<style>td.t{mso-number-format:\"\\@\";}td.n{text-align:right;}</style>\r\n</head>\r\n<body>\r\n"
        "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\r\n");
    eachLine(t, [&](const QVector<GridTableCell> &cells, int kind) {
        s += QStringLiteral("<tr>");
        for (const GridTableCell &c : cells) {
            const QString text = c.text.isEmpty() ? QStringLiteral("&nbsp;") : c.text.toHtmlEscaped();
            if (kind == 0)
                s += QStringLiteral("<th>") + text + QStringLiteral("</th>");
            else if (c.number)
                s += QStringLiteral("<td class=\"n\">") + text + QStringLiteral("</td>");
            else
                s += QStringLiteral("<td class=\"t\">") + text + QStringLiteral("</td>");
        }
        s += QStringLiteral("</tr>\r\n");
    });
    s += QStringLiteral("</table>\r\n</body>\r\n</html>\r\n");
    return putAll(out, s.toUtf8());
}

namespace {
QString rtfText(const QString &text)
{
    QString out;
    for (QChar ch : text) {
        const ushort u = ch.unicode();
        if (ch == '\\' || ch == '{' || ch == '}')
            out += '\\' + QString(ch);
        else if (u == '\t' || u == '\r' || u == '\n')
            out += ' ';
        else if (u < 0x80)
            out += ch;
        else
            out += QStringLiteral("\\u%1?").arg(qint16(u));
    }
    return out;
}
} // namespace

bool WriteGridRtf(const GridTable &t, QIODevice *out)
{
    QString s = QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 ") + rtfText(QStringLiteral("宋体"))
        + QStringLiteral(";}}\r\n\\viewkind4\\uc1\\pard\\f0\\fs20\r\n");
    QString cellx;
    int right = 0;
    for (int w : t.widths) {
        right += w * 15; // screen pixels to twips
        cellx += QStringLiteral("\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx%1").arg(right);
    }
    eachLine(t, [&](const QVector<GridTableCell> &cells, int kind) {
        s += QStringLiteral("\\trowd\\trgaph60") + cellx + QStringLiteral("\r\n");
        for (const GridTableCell &c : cells) {
            s += QStringLiteral("\\pard\\intbl");
            s += kind == 0 ? QStringLiteral("\\qc\\b ") : (c.number ? QStringLiteral("\\qr ") : QStringLiteral("\\ql "));
            s += rtfText(c.text);
            s += kind == 0 ? QStringLiteral("\\b0\\cell") : QStringLiteral("\\cell");
            s += QStringLiteral("\r\n");
        }
        s += QStringLiteral("\\row\r\n");
    });
    s += QStringLiteral("\\pard\\par\r\n}\r\n");
    return putAll(out, s.toLatin1());
}

bool WriteGridFile(const GridTable &t, GridFileFormat f, const QString &path, QString *error)
{
    // The file system ends a name at a NUL: the file written would be another one.
    if (path.contains(QChar(0))) {
        if (error)
            *error = QStringLiteral("文件名中含有无效的字符！");
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    bool ok = false;
    switch (f) {
    case GridFileFormat::Xls: ok = WriteGridXls(t, &file); break;
    case GridFileFormat::Txt: ok = WriteGridTxt(t, &file); break;
    case GridFileFormat::Csv: ok = WriteGridCsv(t, &file); break;
    case GridFileFormat::Htm: ok = WriteGridHtm(t, &file); break;
    case GridFileFormat::Rtf: ok = WriteGridRtf(t, &file); break;
    }
    if (!ok) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        file.commit();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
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
        if (QFileInfo::exists(path) && !Msg::confirm(QStringLiteral("文件名已存在，是否覆盖   "), QStringLiteral("提示")))
            return;
        const auto format = GridFileFormat(index);
        if (format == GridFileFormat::Xls && 1 + ds->recordCount() + grid->footerRowCount() > XlsMaxRows) {
            Msg::hint(XlsText::tooManyRows(ds->recordCount()));
            return;
        }
        TGridBusy busy(grid);
        QString error;
        bool ok = false;
        {
            TWaitCursor wait;
            ok = WriteGridFile(GridTableOf(grid), format, path, &error);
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
        GridTable table = GridTableOf(grid);
        table.footers.clear();
        if (table.rows.size() > XlsMaxRows - 1) // the title row takes the first sheet row
            table.rows.resize(XlsMaxRows - 1);
        ok = WriteGridFile(table, GridFileFormat::Xls, path, &error);
    }
    if (!ok) {
        Msg::error(XlsText::cannotWrite(path, error));
        return;
    }
    Shell::openDocument(path);
}
