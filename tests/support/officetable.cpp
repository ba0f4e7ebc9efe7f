/*
 * Runs soffice in a temporary directory and walks the flat XML it writes with a single forward
 * reader. read() starts the process and finds its output, firstTable() collects rows, and
 * cellText() consumes one cell from the same reader. Since nothing is read twice, each step has to
 * leave the reader where the next one continues.
 */
#include "officetable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>

namespace OfficeTable {

bool available() { return !QStandardPaths::findExecutable("soffice").isEmpty(); }

namespace {
// The text of a cell: its paragraphs joined by line breaks, text:s as its blanks (the
// file is indented: only what stands inside a paragraph counts).
QString cellText(QXmlStreamReader &xml)
{
    QString text;
    int paragraphs = 0;
    // Starts at 1 because the reader already stands on the cell's start tag; the loop ends once
    // the cell's own end tag is consumed.
    int depth = 1;
    int paragraphDepth = 0; // depth of the open paragraph, 0 outside one
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            const QStringView name = xml.qualifiedName();
            // A paragraph nested in an open one adds no line break of its own.
            if (!paragraphDepth && (name == u"text:p" || name == u"text:h")) {
                if (paragraphs++ > 0)
                    text += '\n';
                paragraphDepth = depth;
            } else if (name == u"text:s") {
                // A missing text:c reads as 0 and means one blank; "3" gives three.
                const int n = xml.attributes().value("text:c").toInt();
                text += QString(qMax(1, n), ' ');
            } else if (name == u"text:tab") {
                text += '\t';
            } else if (name == u"text:line-break") {
                text += '\n';
            }
        } else if (xml.isEndElement()) {
            // Compared before the decrement, as the depth was noted after the increment: a
            // paragraph directly in the cell opens and closes at 2.
            if (depth == paragraphDepth)
                paragraphDepth = 0;
            --depth;
        } else if (xml.isCharacters() && paragraphDepth) {
            text += xml.text();
        }
    }
    return text;
}

QVector<QStringList> firstTable(const QByteArray &flatOdf, QString *error)
{
    QVector<QStringList> rows;
    QXmlStreamReader xml(flatOdf);
    bool inTable = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.qualifiedName() == u"table:table" && inTable)
            break;
        if (!xml.isStartElement())
            continue;
        const QStringView name = xml.qualifiedName();
        if (name == u"table:table") {
            inTable = true;
        } else if (inTable && name == u"table:table-row") {
            rows.append(QStringList());
        } else if (inTable && (name == u"table:table-cell" || name == u"table:covered-table-cell") && !rows.isEmpty()) {
            // Taken as a copy before cellText() moves the reader past the cell.
            const QXmlStreamAttributes a = xml.attributes();
            const int repeat = qMax(1, a.value("table:number-columns-repeated").toInt());
            const QStringView type = a.value("office:value-type");
            const QString text = cellText(xml);
            QString cell;
            // Numbers use the stored value, not the shown text: a cell displayed as "1,234.50"
            // yields "n:1234.5". Other types, dates included, fall back to their text.
            if (type == u"float" || type == u"currency" || type == u"percentage")
                cell = "n:" + a.value("office:value").toString();
            else if (!text.isEmpty())
                cell = "s:" + text;
            // One empty cell may be repeated up to the sheet's edge, so the copies stop at 256;
            // the trimming below removes trailing ones.
            for (int i = 0; i < repeat && i < 256; ++i)
                rows.last() << cell;
        }
    }
    if (xml.hasError() && error)
        *error = xml.errorString();
    // Only the ends are trimmed: empty cells between filled ones stay, so column positions hold.
    for (QStringList &row : rows)
        while (!row.isEmpty() && row.last().isEmpty())
            row.removeLast();
    while (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    return rows;
}
} // namespace

QVector<QStringList> read(const QString &file, const QString &inFilter, bool asText, QString *error)
{
    QTemporaryDir work;
    // A profile of its own keeps this run from being handed to a soffice already open under the
    // user's profile.
    const QString profile = QUrl::fromLocalFile(work.filePath("profile")).toString();
    QStringList args{"-env:UserInstallation=" + profile, "--headless", "--norestore"};
    if (!inFilter.isEmpty())
        args << "--infilter=" + inFilter;
    args << "--convert-to" << (asText ? "fodt" : "fods") << "--outdir" << work.filePath("out") << file;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("soffice", args);
    if (!p.waitForFinished(180000)) {
        // Waits after the kill so that the process is gone before the temporary directory is
        // removed.
        p.kill();
        p.waitForFinished();
        if (error)
            *error = "soffice did not finish";
        return {};
    }
    // soffice names the output after the input with only the last suffix replaced: "a.b.xls"
    // becomes "a.b.fods". Whether this file opens decides success; the exit code is not looked at.
    const QString out = work.filePath("out/" + QFileInfo(file).completeBaseName() + (asText ? ".fodt" : ".fods"));
    QFile f(out);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = "soffice wrote nothing: " + QString::fromLocal8Bit(p.readAll());
        return {};
    }
    return firstTable(f.readAll(), error);
}

} // namespace OfficeTable
