/*
 * Starts pdftotext anew for each query and takes its text from standard output, which the "-"
 * argument selects. A run that fails or exceeds 30 seconds gives an empty string, which callers
 * see as no pages, no text or no words.
 */
#include "pdftext.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>

namespace PdfText {

namespace {
// An inch is 72 points or 25.4 mm, so 10 mm is 28.35 points, which area() rounds to 28.
constexpr double kPointsPerMM = 72.0 / 25.4;

QString run(const QStringList &args)
{
    QProcess p;
    p.start("pdftotext", args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

bool available() { return !QStandardPaths::findExecutable("pdftotext").isEmpty(); }

QStringList pages(const QString &pdf)
{
    QStringList out = run({"-layout", pdf, "-"}).split(QChar('\f'));
    // The form feed that ends the last page leaves an empty piece after it; dropping it also turns
    // a failed run into an empty list.
    if (!out.isEmpty() && out.last().trimmed().isEmpty())
        out.removeLast();
    return out;
}

QString area(const QString &pdf, int page, const QRectF &mm)
{
    // at 72 pixels an inch the crop box is in points
    auto pt = [](double v) { return QString::number(qRound(v * kPointsPerMM)); };
    return run({"-f", QString::number(page), "-l", QString::number(page), "-r", "72", "-x", pt(mm.x()), "-y",
                pt(mm.y()), "-W", pt(mm.width()), "-H", pt(mm.height()), pdf, "-"});
}

QList<Word> words(const QString &pdf, int page)
{
    QList<Word> out;
    QXmlStreamReader xml(run({"-bbox", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"}));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("word"))
            continue;
        const auto a = xml.attributes();
        // The boxes come in points, so dividing undoes the factor area() multiplies by.
        auto mm = [&](const char *name) { return a.value(QLatin1String(name)).toDouble() / kPointsPerMM; };
        const QRectF box(QPointF(mm("xMin"), mm("yMin")), QPointF(mm("xMax"), mm("yMax")));
        out << Word{xml.readElementText(), box};
    }
    return out;
}

QString dense(QString text) { return text.remove(QRegularExpression("\\s+")); }

} // namespace PdfText
