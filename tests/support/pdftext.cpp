#include "pdftext.h"

#include <QFont>
#include <QHash>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QStandardPaths>

namespace PdfText {

bool available() { return !QStandardPaths::findExecutable("pdftotext").isEmpty(); }

QString ideographs(const QString &text)
{
    static const QHash<QChar, QChar> radicals = [] {
        QHash<QChar, QChar> map;
        const QRawFont font = QRawFont::fromFont(QFont("Noto Sans CJK SC"));
        QHash<quint32, QChar> byGlyph;
        for (char16_t c = 0x4E00; c <= 0x9FFF; ++c) {
            const QList<quint32> g = font.glyphIndexesForString(QString(QChar(c)));
            if (!g.isEmpty() && g[0] && !byGlyph.contains(g[0]))
                byGlyph.insert(g[0], QChar(c));
        }
        for (char16_t c = 0x2E80; c <= 0x2FDF; ++c) {
            const QList<quint32> g = font.glyphIndexesForString(QString(QChar(c)));
            if (!g.isEmpty() && byGlyph.contains(g[0]))
                map.insert(QChar(c), byGlyph.value(g[0]));
        }
        return map;
    }();
    QString out = text;
    for (QChar &c : out)
        c = radicals.value(c, c);
    return out;
}

QStringList pages(const QString &pdf)
{
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    QStringList out = ideographs(QString::fromUtf8(p.readAllStandardOutput())).split(QChar('\f'));
    if (!out.isEmpty() && out.last().trimmed().isEmpty())
        out.removeLast();
    return out;
}

QString dense(QString text) { return text.remove(QRegularExpression("\\s+")); }

} // namespace PdfText
