#include "report.h"

#include "platform/biff8writer.h"
#include "platform/dataset.h"
#include "widgets/msgbox.h"
#include "platform/numformat.h"
#include "widgets/printfont.h"
#include "widgets/printpreview.h"
#include "widgets/reportdesigner.h"
#include "widgets/shell.h"

#include <QAction>
#include <QColor>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QImage>
#include <QKeySequence>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QTextLayout>
#include <QToolBar>
#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

using namespace ReportTemplate;

std::function<bool(QPrinter *)> TReport::printDialogHook;

// ---------------------------------------------------------------------------------------
// Page keys

namespace {
// Splits "<document>_<page>" into its parts; false when the key does not end in a number.
bool splitPageKey(const QString &key, QString *stem, qint64 *page)
{
    const int at = key.lastIndexOf(QLatin1Char('_'));
    if (at < 0 || at == key.size() - 1)
        return false;
    bool ok = false;
    const QString tail = key.mid(at + 1);
    for (QChar c : tail)
        if (!c.isDigit())
            return false;
    *page = tail.toLongLong(&ok);
    *stem = key.left(at);
    return ok;
}
} // namespace

bool PageKeyLess(const QString &a, const QString &b)
{
    QString sa, sb;
    qint64 pa = 0, pb = 0;
    if (splitPageKey(a, &sa, &pa) && splitPageKey(b, &sb, &pb)) {
        if (sa != sb)
            return sa < sb;
        return pa < pb;
    }
    return a < b;
}

void SortPageKeys(QStringList &keys)
{
    std::stable_sort(keys.begin(), keys.end(), PageKeyLess);
}

// ---------------------------------------------------------------------------------------
// Template text

const Band *Template::band(BandKind kind) const
{
    for (const Band &b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

QSizeF Template::pageSizeMM() const
{
    QSizeF s = pageSize.size(QPageSize::Millimeter);
    if (orientation == QPageLayout::Landscape)
        s.transpose();
    return s;
}

namespace {

const QHash<QString, BandKind> &bandNames()
{
    static const QHash<QString, BandKind> names{
        {QStringLiteral("pageheader"), BandKind::PageHeader},
        {QStringLiteral("master"), BandKind::Master},
        {QStringLiteral("detailheader"), BandKind::DetailHeader},
        {QStringLiteral("detail"), BandKind::Detail},
        {QStringLiteral("detailfooter"), BandKind::DetailFooter},
        {QStringLiteral("masterfooter"), BandKind::MasterFooter},
        {QStringLiteral("pagefooter"), BandKind::PageFooter},
    };
    return names;
}

// Whitespace-separated words; double quotes keep blanks inside a word.
QStringList words(const QString &s)
{
    QStringList out;
    QString cur;
    bool quoted = false, any = false;
    for (QChar c : s) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            any = true;
        } else if (c.isSpace() && !quoted) {
            if (any || !cur.isEmpty())
                out << cur;
            cur.clear();
            any = false;
        } else {
            cur += c;
        }
    }
    if (any || !cur.isEmpty())
        out << cur;
    return out;
}

bool toNumber(const QString &s, double *out)
{
    return ParseDecimal(s, out);
}

bool yes(const QString &v)
{
    const QString t = v.trimmed().toLower();
    return t == QLatin1String("yes") || t == QLatin1String("true") || t == QLatin1String("1")
        || t == QLatin1String("是");
}

bool parsePage(const QString &v, QPageSize *out)
{
    const QString t = v.trimmed().toLower();
    static const QHash<QString, QPageSize::PageSizeId> ids{
        {QStringLiteral("a3"), QPageSize::A3}, {QStringLiteral("a4"), QPageSize::A4},
        {QStringLiteral("a5"), QPageSize::A5}, {QStringLiteral("b5"), QPageSize::B5},
        {QStringLiteral("letter"), QPageSize::Letter},
    };
    if (ids.contains(t)) {
        *out = QPageSize(ids.value(t));
        return true;
    }
    const QStringList wh = t.split(QLatin1Char('x'));
    double w = 0, h = 0;
    if (wh.size() == 2 && toNumber(wh[0], &w) && toNumber(wh[1], &h) && w > 0 && h > 0) {
        *out = QPageSize(QSizeF(w, h), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
        return true;
    }
    return false;
}

bool parseItem(const QString &line, int lineNo, Item *item, QString *error)
{
    const int bar = line.indexOf(QLatin1Char('|'));
    const QString head = bar < 0 ? line : line.left(bar);
    QStringList w = words(head);
    const QString kind = w.value(0).toLower();
    if (kind == QLatin1String("text"))
        item->kind = ItemKind::Text;
    else if (kind == QLatin1String("line"))
        item->kind = ItemKind::Line;
    else if (kind == QLatin1String("box"))
        item->kind = ItemKind::Box;
    else {
        *error = QStringLiteral("未知的项目“%1”").arg(w.value(0));
        return false;
    }
    double n[4];
    for (int i = 0; i < 4; ++i) {
        if (!toNumber(w.value(i + 1), &n[i])) {
            *error = QStringLiteral("“%1”需要四个数字（毫米）").arg(kind);
            return false;
        }
    }
    item->x = n[0];
    item->y = n[1];
    item->w = n[2];
    item->h = n[3];
    item->lineNo = lineNo;
    if (item->kind == ItemKind::Text) {
        if (bar < 0) {
            *error = QStringLiteral("文本项目缺少“|”及其文字");
            return false;
        }
        item->text = line.mid(bar + 1).trimmed();
    }
    Qt::Alignment h = Qt::AlignLeft, v = Qt::AlignVCenter;
    for (int i = 5; i < w.size(); ++i) {
        const QString opt = w[i];
        const int eq = opt.indexOf(QLatin1Char('='));
        const QString key = (eq < 0 ? opt : opt.left(eq)).toLower();
        const QString val = eq < 0 ? QString() : opt.mid(eq + 1);
        double num = 0;
        if (key == QLatin1String("left")) h = Qt::AlignLeft;
        else if (key == QLatin1String("center")) h = Qt::AlignHCenter;
        else if (key == QLatin1String("right")) h = Qt::AlignRight;
        else if (key == QLatin1String("top")) v = Qt::AlignTop;
        else if (key == QLatin1String("middle")) v = Qt::AlignVCenter;
        else if (key == QLatin1String("bottom")) v = Qt::AlignBottom;
        else if (key == QLatin1String("bold")) item->bold = true;
        else if (key == QLatin1String("italic")) item->italic = true;
        else if (key == QLatin1String("underline")) item->underline = true;
        else if (key == QLatin1String("border")) item->border = true;
        else if (key == QLatin1String("wrap")) item->wrap = true;
        else if (key == QLatin1String("font") && !val.isEmpty()) item->fontFamily = val;
        else if (key == QLatin1String("size") && toNumber(val, &num) && num > 0) item->fontSize = num;
        else if (key == QLatin1String("width") && toNumber(val, &num) && num >= 0) item->penWidth = num;
        else if (key == QLatin1String("fill") && QColor::isValidColorName(val)) item->fill = val;
        else if (key == QLatin1String("ifnotempty") && !val.isEmpty()) item->ifNotEmpty = val;
        else {
            *error = QStringLiteral("无法识别的选项“%1”").arg(opt);
            return false;
        }
    }
    item->align = h | v;
    return true;
}

} // namespace

bool ReportTemplate::parse(const QString &text, Template *out, QString *error)
{
    Template t;
    QString section;
    Band *band = nullptr;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')) || trimmed.startsWith(QLatin1Char(';')))
            continue;
        auto fail = [&](const QString &why) {
            if (error)
                *error = QStringLiteral("第 %1 行：%2").arg(lineNo).arg(why);
            return false;
        };
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            section = trimmed.mid(1, trimmed.size() - 2).trimmed().toLower();
            band = nullptr;
            if (section == QLatin1String("report"))
                continue;
            if (!bandNames().contains(section))
                return fail(QStringLiteral("未知的段“%1”").arg(section));
            if (t.band(bandNames().value(section)))
                return fail(QStringLiteral("段“%1”重复").arg(section));
            Band b;
            b.kind = bandNames().value(section);
            t.bands << b;
            band = &t.bands.last();
            continue;
        }
        if (section.isEmpty())
            return fail(QStringLiteral("第一段之前不能有内容"));

        // key = value lines (a blank and ';' start a comment after the value)
        static const QRegularExpression kv(QStringLiteral("^([A-Za-z]+)\\s*=\\s*(.*)$"));
        const QRegularExpressionMatch m = kv.match(trimmed);
        const bool isItem = band && !m.hasMatch();
        if (isItem) {
            Item item;
            QString why;
            if (!parseItem(trimmed, lineNo, &item, &why))
                return fail(why);
            band->items << item;
            continue;
        }
        if (!m.hasMatch())
            return fail(QStringLiteral("应为“名称 = 值”"));
        const QString key = m.captured(1).toLower();
        QString val = m.captured(2);
        static const QRegularExpression comment(QStringLiteral("\\s;.*$"));
        val.remove(comment);
        val = val.trimmed();
        double num = 0;
        if (band) {
            if (key == QLatin1String("height") && toNumber(val, &num) && num >= 0)
                band->height = num;
            else if (key == QLatin1String("repeat"))
                band->repeat = yes(val);
            else if (key == QLatin1String("fillrows") && toNumber(val, &num) && num >= 0)
                band->fillRows = int(num);
            else
                return fail(QStringLiteral("无法识别的设置“%1”").arg(trimmed));
            continue;
        }
        if (key == QLatin1String("page")) {
            if (!parsePage(val, &t.pageSize))
                return fail(QStringLiteral("无法识别的纸张“%1”").arg(val));
        } else if (key == QLatin1String("orientation")) {
            const QString o = val.toLower();
            if (o == QLatin1String("portrait"))
                t.orientation = QPageLayout::Portrait;
            else if (o == QLatin1String("landscape"))
                t.orientation = QPageLayout::Landscape;
            else
                return fail(QStringLiteral("方向应为 portrait 或 landscape"));
        } else if (key == QLatin1String("margins")) {
            const QStringList n = words(val);
            double v[4];
            bool ok = n.size() == 4 || n.size() == 1;
            for (int k = 0; ok && k < n.size(); ++k)
                ok = toNumber(n[k], &v[k]) && v[k] >= 0;
            if (!ok)
                return fail(QStringLiteral("边距应为一个或四个数字（左 上 右 下，毫米）"));
            t.margins = n.size() == 1 ? QMarginsF(v[0], v[0], v[0], v[0]) : QMarginsF(v[0], v[1], v[2], v[3]);
        } else if (key == QLatin1String("font")) {
            t.fontFamily = val;
        } else if (key == QLatin1String("fontsize") && toNumber(val, &num) && num > 0) {
            t.fontSize = num;
        } else if (key == QLatin1String("master")) {
            t.master = val;
        } else if (key == QLatin1String("detail")) {
            t.detail = val;
        } else if (key == QLatin1String("link")) {
            t.link = val;
        } else if (key == QLatin1String("pagekey")) {
            t.pageKey = val;
        } else {
            return fail(QStringLiteral("无法识别的设置“%1”").arg(trimmed));
        }
    }
    if (t.master.isEmpty()) {
        if (error)
            *error = QStringLiteral("[report] 段缺少 master（主数据集）");
        return false;
    }
    *out = t;
    return true;
}

// ---------------------------------------------------------------------------------------
// Values and formats

namespace {

// Text of a number by a format such as "0.00", "#,##0.00", "0.##" or "0".
QString formatNumber(double v, const QString &fmt)
{
    const int dot = fmt.indexOf(QLatin1Char('.'));
    int minDec = 0, maxDec = 0;
    if (dot >= 0) {
        for (int i = dot + 1; i < fmt.size(); ++i) {
            if (fmt[i] == QLatin1Char('0')) { ++minDec; ++maxDec; }
            else if (fmt[i] == QLatin1Char('#')) ++maxDec;
        }
    }
    const bool group = fmt.left(dot < 0 ? fmt.size() : dot).contains(QLatin1Char(','));
    QString s = QString::number(std::fabs(v), 'f', maxDec);
    if (maxDec > minDec) {
        while (s.endsWith(QLatin1Char('0')) && s.size() - s.indexOf(QLatin1Char('.')) - 1 > minDec)
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    if (group) {
        int intEnd = s.indexOf(QLatin1Char('.'));
        if (intEnd < 0)
            intEnd = s.size();
        for (int i = intEnd - 3; i > 0; i -= 3)
            s.insert(i, QLatin1Char(','));
    }
    const bool zero = s.count(QRegularExpression(QStringLiteral("[1-9]"))) == 0;
    return (v < 0 && !zero ? QStringLiteral("-") : QString()) + s;
}

bool isDateFormat(const QString &fmt)
{
    return fmt.contains(QLatin1Char('y')) || fmt.contains(QLatin1Char('M')) || fmt.contains(QLatin1Char('d'));
}

} // namespace

QString FormatReportValue(const QString &raw, const QString &fmt)
{
    if (fmt.isEmpty())
        return raw;
    if (isDateFormat(fmt)) {
        const QDate d = QDate::fromString(raw.left(10), QStringLiteral("yyyy-MM-dd"));
        return d.isValid() ? d.toString(fmt) : raw;
    }
    double v = 0;
    if (!ParseDecimal(raw, &v))
        return raw;
    if (fmt.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0)
        return FormatGeneral(v);
    return formatNumber(v, fmt);
}

namespace {

QString valueText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return FormatGeneral(v.toDouble());
    return v.toString();
}

// The expressions of a text: "[...]" parts; "[[" writes a bracket.
QStringList expressionsOf(const QString &text)
{
    QStringList out;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('['))
            continue;
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('[')) {
            ++i;
            continue;
        }
        const int end = text.indexOf(QLatin1Char(']'), i + 1);
        if (end < 0)
            break;
        out << text.mid(i + 1, end - i - 1).trimmed();
        i = end;
    }
    return out;
}

struct Expr {
    QString func;    // "", "sum", "pagesum", "count", "page", "pages", "line", "date"
    QString ref;     // field reference
    QString format;
};

Expr splitExpr(const QString &e)
{
    Expr x;
    QString body = e;
    const int colon = e.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        body = e.left(colon).trimmed();
        x.format = e.mid(colon + 1).trimmed();
    }
    static const QRegularExpression call(QStringLiteral("^(sum|pagesum)\\s*\\(\\s*([^)]*?)\\s*\\)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = call.match(body);
    if (m.hasMatch()) {
        x.func = m.captured(1).toLower();
        x.ref = m.captured(2);
        return x;
    }
    const QString low = body.toLower();
    if (low == QLatin1String("page") || low == QLatin1String("pages") || low == QLatin1String("line")
        || low == QLatin1String("date") || low == QLatin1String("count")) {
        x.func = low;
        return x;
    }
    x.ref = body;
    return x;
}

} // namespace

// ---------------------------------------------------------------------------------------
// The report

struct TReport::Context {
    const Band *band = nullptr;
    int master = -1;
    int detail = -1;
    int lineNo = 0;
    int page = 0;                 // 0-based
    QVector<int> pageDetails;     // detail rows printed on this page
};

namespace {
QString g_templateFolder;
} // namespace

TReport::TReport(QObject *parent) : QObject(parent) {}
TReport::~TReport() = default;

void TReport::setTemplateFolder(const QString &folder) { g_templateFolder = folder; }

QString TReport::templateFolder()
{
    if (!g_templateFolder.isEmpty())
        return g_templateFolder;
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

QString TReport::templatePath(const QString &relative)
{
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QDir::isAbsolutePath(rel))
        return rel;
    return QDir(templateFolder()).filePath(rel);
}

bool TReport::loadFromFile(const QString &path)
{
    m_loaded = false;
    m_prepared = false;
    m_pages.clear();
    m_doc = ReportPages::Document();
    m_fileName = path;
    m_text.clear();
    if (!QFileInfo::exists(path)) {
        Msg::show(QStringLiteral("报表模板文件不存在：%1").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        Msg::show(QStringLiteral("报表模板文件无法读取：%1").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    const QString text = QString::fromUtf8(f.readAll());
    QString why;
    if (!loadFromText(text, &why)) {
        Msg::show(QStringLiteral("报表模板格式错误：%1\n%2").arg(QDir::toNativeSeparators(path), why));
        return false;
    }
    return true;
}

bool TReport::loadFromText(const QString &text, QString *error)
{
    m_prepared = false;
    m_pages.clear();
    m_doc = ReportPages::Document();
    Template t;
    QString why;
    if (!parse(text, &t, &why)) {
        m_loaded = false;
        if (error)
            *error = why;
        return false;
    }
    m_tpl = t;
    m_text = text;
    m_loaded = true;
    return true;
}

void TReport::setDataSet(const QString &name, TDataSet *ds)
{
    m_explicit.insert(name.toLower(), ds);
}

TDataSet *TReport::resolve(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    const QString key = name.toLower();
    if (m_explicit.contains(key) && m_explicit.value(key))
        return m_explicit.value(key);
    QStringList candidates{name};
    if (key.endsWith(QLatin1String("db_s")))
        candidates << name.left(name.size() - 4);
    if (key.endsWith(QLatin1String("_s")))
        candidates << name.left(name.size() - 2);
    for (const QString &c : candidates) {
        if (m_explicit.contains(c.toLower()) && m_explicit.value(c.toLower()))
            return m_explicit.value(c.toLower());
        if (TDataSet *ds = TDataSet::byName(c))
            return ds;
    }
    return nullptr;
}

// The dataset a qualified reference names, by its template name or its own name.
static bool namesDataSet(const QString &qualifier, const QString &templateName, const TDataSet *ds)
{
    return ds && (qualifier.compare(templateName, Qt::CaseInsensitive) == 0
                  || qualifier.compare(ds->name(), Qt::CaseInsensitive) == 0);
}

QString TReport::fieldText(const QString &ref, const Context &ctx, bool *found) const
{
    if (found)
        *found = false;
    QString qualifier, field = ref;
    const int dot = ref.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        qualifier = ref.left(dot);
        field = ref.mid(dot + 1);
    }
    const bool inDetail = ctx.band && ctx.band->kind == BandKind::Detail;
    QList<QPair<TDataSet *, int>> order;   // dataset and its row in this context
    if (!qualifier.isEmpty()) {
        if (namesDataSet(qualifier, m_tpl.detail, m_detail))
            order << qMakePair(m_detail, ctx.detail);
        else if (namesDataSet(qualifier, m_tpl.master, m_master))
            order << qMakePair(m_master, ctx.master);
    } else if (inDetail) {
        order << qMakePair(m_detail, ctx.detail) << qMakePair(m_master, ctx.master);
    } else {
        order << qMakePair(m_master, ctx.master) << qMakePair(m_detail, -1);
    }
    for (const auto &[ds, row] : order) {
        if (!ds)
            continue;
        const int col = ds->fieldIndex(field);
        if (col < 0)
            continue;
        if (found)
            *found = true;
        if (row < 0)
            return QString();
        return valueText(ds->value(row, col));
    }
    return QString();
}

double TReport::fieldNumber(TDataSet *ds, int row, int col) const
{
    double v = 0;
    const QVariant raw = ds->value(row, col);
    if (raw.typeId() == QMetaType::Double || raw.typeId() == QMetaType::Int || raw.typeId() == QMetaType::LongLong)
        return raw.toDouble();
    return ParseDecimal(raw.toString(), &v) ? v : 0;
}

QString TReport::expression(const QString &e, const Context &ctx) const
{
    if (m_placeholders && ctx.master < 0)
        return QLatin1Char('[') + e + QLatin1Char(']');
    const Expr x = splitExpr(e);
    if (x.func == QLatin1String("page"))
        return QString::number(ctx.page + 1);
    if (x.func == QLatin1String("pages"))
        return QString::number(m_pages.size());
    if (x.func == QLatin1String("line"))
        return ctx.lineNo > 0 ? QString::number(ctx.lineNo) : QString();
    if (x.func == QLatin1String("date"))
        return QDate::currentDate().toString(x.format.isEmpty() ? QStringLiteral("yyyy-MM-dd") : x.format);
    if (x.func == QLatin1String("count"))
        return QString::number(m_groups.value(ctx.master).size());
    if (x.func == QLatin1String("sum") || x.func == QLatin1String("pagesum")) {
        QString field = x.ref;
        const int dot = field.indexOf(QLatin1Char('.'));
        if (dot >= 0)
            field = field.mid(dot + 1);
        double total = 0;
        if (m_detail) {
            const int col = m_detail->fieldIndex(field);
            const QVector<int> rows = x.func == QLatin1String("sum") ? m_groups.value(ctx.master) : ctx.pageDetails;
            for (int r : rows)
                total += fieldNumber(m_detail, r, col);
        }
        return x.format.isEmpty() ? FormatGeneral(total) : FormatReportValue(FormatGeneral(total), x.format);
    }
    return FormatReportValue(fieldText(x.ref, ctx), x.format);
}

QString TReport::evaluate(const QString &text, const Context &ctx) const
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('[')) {
            out += c;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('[')) {
            out += c;
            ++i;
            continue;
        }
        const int end = text.indexOf(QLatin1Char(']'), i + 1);
        if (end < 0) {
            out += text.mid(i);
            break;
        }
        out += expression(text.mid(i + 1, end - i - 1).trimmed(), ctx);
        i = end;
    }
    return out;
}

bool TReport::checkFields(QString *error) const
{
    for (const Band &b : m_tpl.bands) {
        Context ctx;
        ctx.band = &b;
        for (const Item &it : b.items) {
            QStringList refs;
            for (const QString &e : expressionsOf(it.text)) {
                const Expr x = splitExpr(e);
                if (x.func.isEmpty() || x.func == QLatin1String("sum") || x.func == QLatin1String("pagesum"))
                    refs << x.ref;
                if ((x.func == QLatin1String("sum") || x.func == QLatin1String("pagesum")) && !m_detail) {
                    *error = QStringLiteral("第 %1 行：合计需要 detail 数据集").arg(it.lineNo);
                    return false;
                }
            }
            if (!it.ifNotEmpty.isEmpty())
                refs << it.ifNotEmpty;
            for (const QString &ref : refs) {
                bool found = false;
                Context c = ctx;
                if (ref.isEmpty()) {
                    *error = QStringLiteral("第 %1 行：空的字段名").arg(it.lineNo);
                    return false;
                }
                fieldText(ref, c, &found);
                if (!found) {
                    *error = QStringLiteral("第 %1 行：报表字段不存在：%2").arg(it.lineNo).arg(ref);
                    return false;
                }
            }
        }
    }
    return true;
}

bool TReport::prepare()
{
    if (!m_loaded) {
        Msg::show(m_fileName.isEmpty() ? QStringLiteral("没有装入报表模板！")
                                       : QStringLiteral("报表模板没有装入：%1").arg(QDir::toNativeSeparators(m_fileName)));
        return false;
    }
    QString why;
    if (!prepareQuiet(&why)) {
        Msg::show(QStringLiteral("报表无法生成：%1\n%2").arg(QDir::toNativeSeparators(m_fileName), why));
        return false;
    }
    return true;
}

bool TReport::prepareQuiet(QString *error, bool placeholders)
{
    m_prepared = false;
    m_pages.clear();
    m_doc = ReportPages::Document();
    m_groups.clear();
    m_masterOrder.clear();
    m_placeholders = placeholders;
    QString dummy;
    QString &why = error ? *error : dummy;
    if (!m_loaded) {
        why = QStringLiteral("没有装入报表模板");
        return false;
    }
    m_master = resolve(m_tpl.master);
    if (!m_master) {
        why = QStringLiteral("报表数据集不存在：%1").arg(m_tpl.master);
        return false;
    }
    m_detail = nullptr;
    if (!m_tpl.detail.isEmpty()) {
        m_detail = resolve(m_tpl.detail);
        if (!m_detail) {
            why = QStringLiteral("报表数据集不存在：%1").arg(m_tpl.detail);
            return false;
        }
    }
    try {
        m_master->open();
        if (m_detail)
            m_detail->open();
    } catch (const std::exception &e) {
        why = QString::fromUtf8(e.what());
        return false;
    }
    auto column = [&](TDataSet *ds, const QString &f, int *col) {
        *col = ds->fieldIndex(f);
        if (*col < 0)
            why = QStringLiteral("报表字段不存在：%1.%2").arg(ds->name(), f);
        return *col >= 0;
    };
    for (int r = 0; r < m_master->recordCount(); ++r)
        m_masterOrder << r;
    if (!m_tpl.pageKey.isEmpty()) {
        int col = -1;
        if (!column(m_master, m_tpl.pageKey, &col))
            return false;
        std::stable_sort(m_masterOrder.begin(), m_masterOrder.end(), [&](int a, int b) {
            return PageKeyLess(valueText(m_master->value(a, col)), valueText(m_master->value(b, col)));
        });
    }
    if (m_detail) {
        int mcol = -1, dcol = -1;
        if (!m_tpl.link.isEmpty() && (!column(m_master, m_tpl.link, &mcol) || !column(m_detail, m_tpl.link, &dcol)))
            return false;
        QHash<QString, QVector<int>> byKey;
        for (int r = 0; r < m_detail->recordCount(); ++r)
            byKey[dcol < 0 ? QString() : valueText(m_detail->value(r, dcol))] << r;
        for (int m : std::as_const(m_masterOrder))
            m_groups.insert(m, byKey.value(mcol < 0 ? QString() : valueText(m_master->value(m, mcol))));
    }
    if (!checkFields(&why))
        return false;
    layout();
    resolvePages();
    m_prepared = true;
    return true;
}

// ---------------------------------------------------------------------------------------
// Fitting text into its item

namespace {

constexpr double kPadX = 0.8;            // millimetres between a text and its item's sides
constexpr double kPadY = 0.3;            // above and below wrapped lines
constexpr double kShrinkFloor = 0.8;     // a line is set at most this much smaller
constexpr double kEps = 1e-6;

// Pages are laid out against a device of the printer's resolution, so that the lines a
// text is broken into are the lines it prints in.
const QPaintDevice *layoutDevice()
{
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        img.setDotsPerMeterX(qRound(1200 / 0.0254));
        img.setDotsPerMeterY(qRound(1200 / 0.0254));
        return img;
    }();
    return &device;
}

double deviceDpmm(const QPaintDevice *device) { return device->logicalDpiY() / 25.4; }

// The lines of a text broken at word boundaries (between any two ideographs), or
// anywhere when one word is wider than the width.
QStringList breakLines(const QString &text, const QFont &font, double width, const QPaintDevice *device)
{
    QStringList out;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString &para : text.split(QLatin1Char('\n'))) {
        QTextLayout tl(para, font, const_cast<QPaintDevice *>(device));
        tl.setTextOption(option);
        tl.beginLayout();
        int lines = 0;
        for (QTextLine line = tl.createLine(); line.isValid(); line = tl.createLine()) {
            line.setLineWidth(width);
            QString piece = para.mid(line.textStart(), line.textLength());
            while (!piece.isEmpty() && piece.back().isSpace())
                piece.chop(1);
            out << piece;
            ++lines;
        }
        tl.endLayout();
        if (lines == 0)
            out << QString();
    }
    return out;
}

struct FittedText {
    QFont font;
    QStringList lines;
    double lineHeight = 0;   // device pixels
    bool single() const { return lines.size() == 1; }
};

// How a text goes into a box of the given width and height (device pixels; a height of
// 0 or less has no limit): on one line at its size, on one line a little smaller, on
// several lines at its size, and only when the height is too small for those lines on
// several smaller lines, never below the readable size; what still does not fit ends
// in an ellipsis. A text that wraps by its template (mayShrink false) is never set
// smaller to stay on one line.
FittedText fitText(const QString &text, const QFont &base, double width, double height, const QPaintDevice *device,
                   bool mayShrink)
{
    FittedText out;
    out.font = base;
    const double size = base.pointSizeF();
    const double minSize = std::min(size, TReport::MinReadablePoints);
    const bool oneLine = !text.contains(QLatin1Char('\n'));
    const QFontMetricsF fm(base, const_cast<QPaintDevice *>(device));
    const double advance = fm.horizontalAdvance(text);
    if (oneLine && (advance <= width || width <= 0)) {
        out.lines << text;
        out.lineHeight = fm.height();
        return out;
    }
    const double floor = std::max(minSize, size * kShrinkFloor);
    if (mayShrink && oneLine && size * width / advance >= floor) {
        for (double s = size * width / advance; s >= floor - kEps; s -= 0.1) {
            QFont f = base;
            f.setPointSizeF(s);
            const QFontMetricsF sm(f, const_cast<QPaintDevice *>(device));
            if (sm.horizontalAdvance(text) <= width) {
                out.font = f;
                out.lines << text;
                out.lineHeight = sm.height();
                return out;
            }
        }
    }
    for (double s = size;; s = std::max(minSize, s - 0.5)) {
        QFont f = base;
        f.setPointSizeF(s);
        const QFontMetricsF sm(f, const_cast<QPaintDevice *>(device));
        out.font = f;
        out.lines = breakLines(text, f, width, device);
        out.lineHeight = sm.lineSpacing();
        if (height <= 0 || out.lines.size() * out.lineHeight <= height + kEps)
            return out;
        if (s <= minSize + kEps)
            break;
    }
    // Even the readable size needs more lines than the box holds.
    const int keep = std::max(1, int(height / out.lineHeight));
    if (keep < out.lines.size()) {
        const QString rest = out.lines.mid(keep - 1).join(QString());
        out.lines = out.lines.mid(0, keep - 1);
        out.lines << QFontMetricsF(out.font, const_cast<QPaintDevice *>(device)).elidedText(rest, Qt::ElideRight, width);
    }
    return out;
}

// Millimetres a fitted text needs in height.
double neededHeight(const FittedText &f, double dpmm)
{
    if (f.single())
        return f.lineHeight / dpmm;
    return f.lines.size() * f.lineHeight / dpmm + 2 * kPadY;
}

QFont itemFont(const Item &it, const Template &tpl)
{
    QFont font = PrintFont::font(it.fontFamily.isEmpty() ? tpl.fontFamily : it.fontFamily);
    font.setPointSizeF(it.fontSize > 0 ? it.fontSize : tpl.fontSize);
    font.setBold(it.bold);
    font.setItalic(it.italic);
    font.setUnderline(it.underline);
    return font;
}

// The box of an item as the template gives it (a line's box runs between its points).
QRectF templateBox(const Item &it)
{
    if (it.kind == ItemKind::Line)
        return QRectF(QPointF(it.x, it.y), QPointF(it.w, it.h));
    return QRectF(it.x, it.y, it.w, it.h);
}

} // namespace

bool TReport::itemShown(const Item &it, const Context &ctx) const
{
    if (it.ifNotEmpty.isEmpty() || (m_placeholders && ctx.master < 0))
        return true;
    return !fieldText(it.ifNotEmpty, ctx).trimmed().isEmpty();
}

TReport::Arranged TReport::arrange(const Band *band, const Context &ctx, double maxHeight) const
{
    Arranged out;
    out.height = band->height;
    const int n = band->items.size();
    out.boxes.reserve(n);
    QVector<bool> occupies(n, false);
    QVector<QString> texts(n);
    for (int i = 0; i < n; ++i) {
        const Item &it = band->items[i];
        out.boxes << templateBox(it);
        if (!itemShown(it, ctx))
            continue;
        if (it.kind == ItemKind::Text)
            texts[i] = evaluate(it.text, ctx);
        occupies[i] = it.kind != ItemKind::Text || it.border || !it.fill.isEmpty() || !texts[i].isEmpty();
    }
    const QPaintDevice *dev = layoutDevice();
    const double dpmm = deviceDpmm(dev);
    const double rightEdge = m_tpl.pageSizeMM().width() - m_tpl.margins.left() - m_tpl.margins.right();
    auto span = [](const QRectF &r) { return r.normalized(); };
    auto overlapsVertically = [&](const QRectF &a, const QRectF &b) {
        return b.top() < a.bottom() - kEps && b.bottom() > a.top() + kEps;
    };
    auto overlapsHorizontally = [&](const QRectF &a, const QRectF &b) {
        return b.left() < a.right() - kEps && b.right() > a.left() + kEps;
    };

    // What each text needs: a wider box beside it, then more height.
    QVector<double> grow(n, 0.0);
    for (int i = 0; i < n; ++i) {
        const Item &it = band->items[i];
        if (it.kind != ItemKind::Text || texts[i].isEmpty())
            continue;
        QRectF &box = out.boxes[i];
        const QFont font = itemFont(it, m_tpl);
        auto fitsIn = [&](double widthMM) {
            return QFontMetricsF(font, const_cast<QPaintDevice *>(dev)).horizontalAdvance(texts[i])
                <= (widthMM - 2 * kPadX) * dpmm && !texts[i].contains(QLatin1Char('\n'));
        };
        if (fitsIn(box.width()))
            continue;
        if (!it.border && it.fill.isEmpty()) {
            double limit = rightEdge;
            for (int j = 0; j < n; ++j) {
                const QRectF other = span(out.boxes[j]);
                if (j != i && occupies[j] && other.left() >= box.right() - kEps && overlapsVertically(box, other))
                    limit = std::min(limit, other.left());
            }
            if (limit > box.right())
                box.setRight(limit);
        }
        const FittedText f = fitText(texts[i], font, (box.width() - 2 * kPadX) * dpmm, 0, dev, !it.wrap);
        const double need = neededHeight(f, dpmm);
        if (need <= box.height() + kEps)
            continue;
        // the free space below the item in its band
        double room = band->height;
        for (int j = 0; j < n; ++j) {
            const QRectF other = span(out.boxes[j]);
            if (j != i && occupies[j] && other.top() >= box.bottom() - kEps && overlapsHorizontally(box, other))
                room = std::min(room, other.top());
        }
        const double below = std::max(box.height(), room - box.top());
        box.setHeight(std::min(need, below));
        grow[i] = std::max(0.0, need - below);
    }

    // Items below a grown one (as the template places them) move down by its growth; the
    // band grows by the most.
    QVector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return span(templateBox(band->items[a])).top() < span(templateBox(band->items[b])).top();
    });
    QVector<double> shift(n, 0.0);
    double growth = 0;
    for (int a = 0; a < n; ++a) {
        const int j = order[a];
        const double topJ = span(templateBox(band->items[j])).top();
        for (int b = 0; b < a; ++b) {
            const int i = order[b];
            if ((grow[i] > 0 || shift[i] > 0) && span(templateBox(band->items[i])).bottom() <= topJ + kEps)
                shift[j] = std::max(shift[j], shift[i] + grow[i]);
        }
        growth = std::max(growth, shift[j] + grow[j]);
    }
    // A band that may not grow as much gives each item its share of what it may.
    const double allowed = std::min(growth, std::max(0.0, maxHeight - band->height));
    const double share = growth > kEps ? allowed / growth : 0.0;
    out.height = band->height + allowed;
    for (int j = 0; j < n; ++j) {
        out.boxes[j].setHeight(out.boxes[j].height() + grow[j] * share);
        shift[j] *= share;
    }
    for (int j = 0; j < n; ++j) {
        QRectF &box = out.boxes[j];
        const Item &it = band->items[j];
        const bool line = it.kind == ItemKind::Line;
        // cells, boxes and lines that reached the band's bottom reach it still; a plain
        // text beside a wrapped one stays on its first line
        const bool stretches = it.kind == ItemKind::Box || it.border || !it.fill.isEmpty();
        const bool atBottom = span(templateBox(it)).bottom() >= band->height - kEps;
        if (line) {
            QPointF p1 = box.topLeft(), p2 = box.bottomRight();
            for (QPointF *p : {&p1, &p2})
                p->setY(p->y() >= band->height - kEps ? out.height : p->y() + shift[j]);
            box = QRectF(p1, p2);
            continue;
        }
        box.translate(0, shift[j]);
        if ((atBottom && stretches) || box.bottom() > out.height)
            box.setBottom(out.height);
    }
    return out;
}

void TReport::layout()
{
    m_pages.clear();
    const QSizeF size = m_tpl.pageSizeMM();
    const Band *pageHeader = m_tpl.band(BandKind::PageHeader);
    const Band *masterBand = m_tpl.band(BandKind::Master);
    const Band *detailHeader = m_tpl.band(BandKind::DetailHeader);
    const Band *detailBand = m_detail ? m_tpl.band(BandKind::Detail) : nullptr;
    const Band *detailFooter = m_tpl.band(BandKind::DetailFooter);
    const Band *masterFooter = m_tpl.band(BandKind::MasterFooter);
    const Band *pageFooter = m_tpl.band(BandKind::PageFooter);
    const double top = m_tpl.margins.top();
    const double bottom = size.height() - m_tpl.margins.bottom() - (pageFooter ? pageFooter->height : 0);
    auto base = [](const Band *b) { return b ? b->height : 0.0; };

    QVector<int> masters = m_masterOrder;
    if (masters.isEmpty() && m_placeholders)
        masters << -1;
    for (int m : std::as_const(masters)) {
        Page page;
        double y = top;
        bool fresh = true;   // nothing but headers on the page yet
        auto context = [&](const Band *b, int detail, int lineNo) {
            Context ctx;
            ctx.band = b;
            ctx.master = m;
            ctx.detail = detail;
            ctx.lineNo = lineNo;
            ctx.page = m_pages.size();
            for (const Placed &pl : std::as_const(page.placed))
                if (pl.band->kind == BandKind::Detail && pl.detail >= 0)
                    ctx.pageDetails << pl.detail;
            return ctx;
        };
        // A band grows at most to what a fresh page holds besides its headers; the
        // design page shows the template's own heights.
        auto arranged = [&](const Band *b, int detail, int lineNo) {
            double room = bottom - top - base(pageHeader);
            if (b->kind == BandKind::Detail || b->kind == BandKind::DetailFooter)
                room -= base(detailHeader) + (masterBand && masterBand->repeat ? base(masterBand) : 0);
            if (b->kind == BandKind::Master)
                room -= base(detailHeader) + base(detailBand);
            if (m < 0 && m_placeholders)
                room = 0;
            return arrange(b, context(b, detail, lineNo), std::max(room, b->height));
        };
        auto put = [&](const Band *b, const Arranged &a, int detail, int lineNo) {
            page.placed << Placed{b, y, m, detail, lineNo, a};
            y += a.height;
        };
        Arranged masterArranged;
        if (masterBand)
            masterArranged = arranged(masterBand, -1, 0);
        auto start = [&](bool first) {
            if (!first)
                m_pages << page;
            page = Page();
            page.master = m;
            y = top;
            fresh = true;
            if (pageHeader)
                put(pageHeader, arranged(pageHeader, -1, 0), -1, 0);
            if (masterBand && (first || masterBand->repeat))
                put(masterBand, masterArranged, -1, 0);
            if (detailBand && detailHeader)
                put(detailHeader, arranged(detailHeader, -1, 0), -1, 0);
        };
        // Starts a further page when the band does not fit below what the page holds.
        auto ensure = [&](double height) {
            if (!fresh && y + height > bottom + kEps)
                start(false);
            fresh = false;
        };
        start(true);
        int lines = 0;
        if (detailBand) {
            const QVector<int> rows = m_groups.value(m);
            for (int r : rows) {
                Arranged a = arranged(detailBand, r, lines + 1);
                if (!fresh && y + a.height > bottom + kEps) {
                    start(false);
                    a = arranged(detailBand, r, lines + 1);
                }
                fresh = false;
                put(detailBand, a, r, ++lines);
            }
            const Arranged blank = arranged(detailBand, -1, 0);
            if (m < 0) {   // the design page shows one line of expressions
                put(detailBand, blank, -1, 0);
                ++lines;
            }
            while (lines < detailBand->fillRows && y + blank.height <= bottom + kEps) {
                put(detailBand, blank, -1, 0);
                ++lines;
            }
            if (detailFooter) {
                ensure(arranged(detailFooter, -1, 0).height);
                put(detailFooter, arranged(detailFooter, -1, 0), -1, 0);
            }
        }
        if (masterFooter) {
            ensure(arranged(masterFooter, -1, 0).height);
            put(masterFooter, arranged(masterFooter, -1, 0), -1, 0);
        }
        m_pages << page;
    }
}

// ---------------------------------------------------------------------------------------
// Painting

QString TReport::title() const
{
    if (!m_doc.title.isEmpty())
        return m_doc.title;
    const QString base = QFileInfo(m_fileName).completeBaseName();
    return base.isEmpty() ? QStringLiteral("报表") : base;
}

void TReport::setupPrinter(QPrinter *printer) const
{
    printer->setFullPage(true);
    // the prepared pages' paper (a loaded file brings its own), else the template's
    const bool prepared = m_prepared && !m_doc.pages.isEmpty();
    QPageLayout pl(prepared ? m_doc.pageSize : m_tpl.pageSize, prepared ? m_doc.orientation : m_tpl.orientation,
                   QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer->setPageLayout(pl);
    printer->setDocName(title());
}

void TReport::render(QPrinter *printer) const
{
    if (!m_prepared || m_doc.pages.isEmpty())
        return;
    QPainter p;
    if (!p.begin(printer))
        return;
    const double dpmm = printer->resolution() / 25.4;
    const int count = int(m_doc.pages.size());
    int from = 1, to = count;
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        from = std::max(1, printer->fromPage());
        to = std::min(count, printer->toPage() > 0 ? printer->toPage() : to);
    }
    for (int i = from - 1; i < to; ++i) {
        if (i > from - 1)
            printer->newPage();
        paintPage(p, i, dpmm);
    }
    p.end();
}

void TReport::resolvePages()
{
    m_doc = ReportPages::Document();
    m_doc.pageSize = m_tpl.pageSize;
    m_doc.orientation = m_tpl.orientation;
    m_doc.title = QFileInfo(m_fileName).completeBaseName();
    for (int pageIndex = 0; pageIndex < m_pages.size(); ++pageIndex) {
        const Page &page = m_pages[pageIndex];
        QVector<int> pageDetails;
        for (const Placed &pl : page.placed)
            if (pl.band->kind == BandKind::Detail && pl.detail >= 0)
                pageDetails << pl.detail;
        auto contextOf = [&](const Placed &pl) {
            Context ctx;
            ctx.band = pl.band;
            ctx.master = pl.master;
            ctx.detail = pl.detail;
            ctx.lineNo = pl.lineNo;
            ctx.page = pageIndex;
            ctx.pageDetails = pageDetails;
            return ctx;
        };
        QList<Placed> placed = page.placed;
        if (const Band *pf = m_tpl.band(BandKind::PageFooter)) {
            const double y = m_tpl.pageSizeMM().height() - m_tpl.margins.bottom() - pf->height;
            Placed footer{pf, y, page.master, -1, 0, {}};
            footer.arranged = arrange(pf, contextOf(footer), pf->height);
            placed << footer;
        }
        const double left = m_tpl.margins.left();
        ReportPages::Page out;
        for (const Placed &pl : std::as_const(placed)) {
            const Context ctx = contextOf(pl);
            for (int i = 0; i < pl.band->items.size(); ++i) {
                const Item &it = pl.band->items[i];
                if (!itemShown(it, ctx))
                    continue;
                const QRectF box = pl.arranged.boxes.value(i, templateBox(it));
                ReportPages::Element e;
                e.penWidth = it.penWidth;
                if (it.kind == ItemKind::Line) {
                    e.kind = ReportPages::Kind::Line;
                    e.box = QRectF(QPointF(left + box.left(), pl.y + box.top()),
                                   QPointF(left + box.right(), pl.y + box.bottom()));
                    out.elements << e;
                    continue;
                }
                e.box = QRectF(left + box.x(), pl.y + box.y(), box.width(), box.height());
                e.fill = it.fill;
                e.border = it.border;
                if (it.kind == ItemKind::Box) {
                    e.kind = ReportPages::Kind::Box;
                    out.elements << e;
                    continue;
                }
                e.kind = ReportPages::Kind::Text;
                e.text = evaluate(it.text, ctx);
                if (e.text.isEmpty() && !e.border && e.fill.isEmpty())
                    continue;
                const QFont font = itemFont(it, m_tpl);
                e.fontFamily = it.fontFamily.isEmpty() ? m_tpl.fontFamily : it.fontFamily;
                e.fontSize = font.pointSizeF();
                e.bold = it.bold;
                e.italic = it.italic;
                e.underline = it.underline;
                e.wrap = it.wrap;
                e.align = int(it.align);
                out.elements << e;
            }
        }
        m_doc.pages << out;
    }
}

namespace {
QFont elementFont(const ReportPages::Element &e)
{
    QFont font = PrintFont::font(e.fontFamily);
    font.setPointSizeF(e.fontSize);
    font.setBold(e.bold);
    font.setItalic(e.italic);
    font.setUnderline(e.underline);
    return font;
}
} // namespace

void TReport::paintPage(QPainter &p, int pageIndex, double dpmm) const
{
    using ReportPages::Kind;
    auto mm = [dpmm](double v) { return v * dpmm; };
    for (const ReportPages::Element &e : m_doc.pages[pageIndex].elements) {
        QPen pen(Qt::black);
        pen.setWidthF(std::max(0.5, mm(e.penWidth)));
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        if (e.kind == Kind::Line) {
            p.drawLine(QPointF(mm(e.box.left()), mm(e.box.top())), QPointF(mm(e.box.right()), mm(e.box.bottom())));
            continue;
        }
        const QRectF r(mm(e.box.x()), mm(e.box.y()), mm(e.box.width()), mm(e.box.height()));
        if (!e.fill.isEmpty())
            p.fillRect(r, QColor(e.fill));
        if (e.kind == Kind::Box || e.border)
            p.drawRect(r);
        if (e.kind != Kind::Text || e.text.isEmpty())
            continue;
        const QRectF tr = r.adjusted(mm(kPadX), 0, -mm(kPadX), 0);
        const FittedText f = fitText(e.text, elementFont(e), tr.width(), tr.height(), p.device(), !e.wrap);
        p.setFont(f.font);
        p.setPen(Qt::black);
        const int halign = e.align & Qt::AlignHorizontal_Mask;
        if (f.single()) {
            p.drawText(tr, e.align, f.lines.first());
            continue;
        }
        // several lines: the block of lines placed in the box as the item aligns
        const double block = f.lines.size() * f.lineHeight;
        const QRectF inner = tr.adjusted(0, mm(kPadY), 0, -mm(kPadY));
        double y0 = inner.top();
        if (e.align & Qt::AlignVCenter)
            y0 = tr.center().y() - block / 2;
        else if (e.align & Qt::AlignBottom)
            y0 = inner.bottom() - block;
        for (int k = 0; k < f.lines.size(); ++k)
            p.drawText(QRectF(tr.left(), y0 + k * f.lineHeight, tr.width(), f.lineHeight), halign | Qt::AlignVCenter,
                       f.lines[k]);
    }
}

QString TReport::pageText(int page) const
{
    return page >= 0 && page < m_doc.pages.size() ? m_doc.pages[page].text() : QString();
}

QImage TReport::pageImage(int page, double dpi) const
{
    if (page < 0 || page >= m_doc.pages.size())
        return QImage();
    const QSizeF mm = m_doc.pageSizeMM();
    const double dpmm = dpi / 25.4;
    QImage img(qRound(mm.width() * dpmm), qRound(mm.height() * dpmm), QImage::Format_RGB32);
    img.setDotsPerMeterX(qRound(dpmm * 1000));
    img.setDotsPerMeterY(qRound(dpmm * 1000));
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paintPage(p, page, dpmm);
    p.end();
    return img;
}

// ---------------------------------------------------------------------------------------
// Preview, print, PDF, design

bool TReport::showPreview(QWidget *parent)
{
    if (!m_prepared && !prepare())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    setupPrinter(&printer);
    QPrintPreviewDialog dlg(&printer, parent);
    dlg.setObjectName(QStringLiteral("ReportPreview"));
    dlg.setWindowTitle(QStringLiteral("打印预览"));
    connect(&dlg, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *pr) { render(pr); });
    QToolBar *bar = PrintPreview::setUp(&dlg, parent, PrintPreview::Zoom::FitPage, title(),
                                        [this](const QString &name) { return exportPdf(name); });
    QPrintPreviewWidget *view = PrintPreview::pageView(&dlg);
    if (!bar || !view) {
        dlg.exec();
        return true;
    }
    using PrintPreview::addButton;
    auto at = std::make_shared<std::pair<int, int>>(-1, -1);   // the last text found
    // The file to write, named after the report; a name typed without a suffix gets the format's.
    auto target = [this, &dlg](const QString &caption, const QString &suffix, const QString &filter) {
        QString name = PrintPreview::saveFileName(&dlg, caption, title() + QLatin1Char('.') + suffix, filter);
        if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty())
            name += QLatin1Char('.') + suffix;
        return name;
    };
    addButton(bar, QStringLiteral("actExportBmp"), QStringLiteral("导出BMP"), &dlg, [this, target] {
        const QString name = target(QStringLiteral("导出BMP"), QStringLiteral("bmp"), QStringLiteral("位图文件 (*.bmp)"));
        if (!name.isEmpty())
            exportImages(name);
    });
    addButton(bar, QStringLiteral("actExportJpg"), QStringLiteral("导出JPG"), &dlg, [this, target] {
        const QString name =
            target(QStringLiteral("导出JPG"), QStringLiteral("jpg"), QStringLiteral("JPEG 文件 (*.jpg *.jpeg)"));
        if (!name.isEmpty())
            exportImages(name);
    });
    addButton(bar, QStringLiteral("actExportXls"), QStringLiteral("导出Excel"), &dlg, [this, target] {
        const QString name = target(QStringLiteral("导出Excel"), QStringLiteral("xls"), QStringLiteral("Excel文件 (*.xls)"));
        if (!name.isEmpty() && exportXls(name))
            Shell::openDocument(name);
    });
    bar->addSeparator();
    addButton(bar, QStringLiteral("actSaveReport"), QStringLiteral("保存报表"), &dlg, [this, target] {
        const QString name = target(QStringLiteral("保存报表"), ReportPages::fileSuffix(),
                                    QStringLiteral("报表文件 (*.%1)").arg(ReportPages::fileSuffix()));
        if (!name.isEmpty())
            savePrepared(name);
    });
    addButton(bar, QStringLiteral("actLoadReport"), QStringLiteral("打开报表"), &dlg, [this, &dlg, &printer, view, at] {
        const QString name = PrintPreview::openFileName(&dlg, QStringLiteral("打开报表"), QString(),
                                                        QStringLiteral("报表文件 (*.%1)").arg(ReportPages::fileSuffix()));
        if (name.isEmpty() || !loadPrepared(name))
            return;
        *at = {-1, -1};   // a find starts again on the first page
        setupPrinter(&printer);
        view->updatePreview();
        PrintPreview::showPage(&dlg, 1);
    });
    // Find: the preview moves to the page of the next text that holds what is typed.
    bar->addSeparator();
    auto *find = new QLineEdit(bar);
    find->setObjectName(QStringLiteral("edFind"));
    find->setPlaceholderText(QStringLiteral("查找内容"));
    find->setClearButtonEnabled(true);
    find->setMaximumWidth(find->fontMetrics().horizontalAdvance(QStringLiteral("查找内容")) * 3);
    bar->addWidget(find);
    connect(find, &QLineEdit::textChanged, &dlg, [at] { *at = {-1, -1}; });
    auto findNextText = [this, &dlg, find, at] {
        const QString text = find->text().trimmed();
        if (text.isEmpty())
            return;
        int page = at->first, element = at->second;
        if (!findNext(text, &page, &element)) {
            Msg::show(QStringLiteral("没有找到“%1”。").arg(text));
            return;
        }
        *at = {page, element};
        PrintPreview::showPage(&dlg, page + 1);
    };
    QAction *findAction = addButton(bar, QStringLiteral("actFind"), QStringLiteral("查找"), &dlg, findNextText);
    findAction->setShortcut(QKeySequence(Qt::Key_F3));
    connect(find, &QLineEdit::returnPressed, &dlg, findNextText);
    dlg.exec();
    return true;
}

bool TReport::print(QWidget *parent)
{
    if (!m_prepared && !prepare())
        return false;
    if (m_doc.pages.isEmpty())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    setupPrinter(&printer);
    printer.setFromTo(1, int(m_doc.pages.size()));
    bool go = false;
    if (printDialogHook) {
        go = printDialogHook(&printer);
    } else {
        QPrintDialog dlg(&printer, parent);
        dlg.setWindowTitle(QStringLiteral("打印"));
        dlg.setMinMax(1, int(m_doc.pages.size()));
        go = dlg.exec() == QDialog::Accepted;
    }
    if (!go)
        return false;
    render(&printer);
    return true;
}

bool TReport::readyToExport(const QString &kind)
{
    if (!m_prepared && !prepare())
        return false;
    if (m_doc.pages.isEmpty()) {
        Msg::show(QStringLiteral("报表没有内容，没有生成%1文件。").arg(kind));
        return false;
    }
    return true;
}

bool TReport::exportPdf(const QString &fileName)
{
    if (!readyToExport(QStringLiteral(" PDF ")))
        return false;
    return PrintPreview::writePdf(
        fileName, [this](QPrinter *pr) { setupPrinter(pr); }, [this](QPrinter *pr) { render(pr); });
}

// ---------------------------------------------------------------------------------------
// Exports, prepared report files, find

QStringList TReport::imageFileNames(const QString &fileName, int pages)
{
    if (pages <= 1)
        return {fileName};
    const QFileInfo fi(fileName);
    const QString suffix = fi.suffix();
    const QString stem = suffix.isEmpty() ? fileName : fileName.left(fileName.size() - suffix.size() - 1);
    QStringList out;
    for (int i = 1; i <= pages; ++i)
        out << stem + QStringLiteral("-%1").arg(i) + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    return out;
}

QStringList TReport::exportImages(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    const char *format = suffix == QLatin1String("bmp") ? "BMP"
        : (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) ? "JPEG"
                                                                                : nullptr;
    if (!format) {
        Msg::show(QStringLiteral("图片文件的扩展名应为 .bmp 或 .jpg：%1").arg(QDir::toNativeSeparators(fileName)));
        return {};
    }
    if (!readyToExport(QStringLiteral("图片")))
        return {};
    const QStringList names = imageFileNames(fileName, int(m_doc.pages.size()));
    for (int i = 0; i < names.size(); ++i) {
        const QImage img = pageImage(i, ImageDpi).convertToFormat(QImage::Format_RGB888);
        QSaveFile f(names[i]);
        if (!f.open(QIODevice::WriteOnly) || !img.save(&f, format, 90) || !f.commit()) {
            Msg::show(QStringLiteral("图片文件无法写入：%1\n%2").arg(QDir::toNativeSeparators(names[i]), f.errorString()));
            return {};
        }
    }
    if (names.size() > 1)
        Msg::show(QStringLiteral("报表共 %1 页，已导出为 %1 个文件：\n%2\n……\n%3")
                      .arg(names.size())
                      .arg(QDir::toNativeSeparators(names.first()), QDir::toNativeSeparators(names.last())));
    return names;
}

bool TReport::exportXls(const QString &fileName)
{
    if (!readyToExport(QStringLiteral(" Excel ")))
        return false;
    TBiff8Workbook book(QStringLiteral("Sheet1"));
    QString why;
    if (!ReportPages::toWorkbook(m_doc, &book, &why)) {
        Msg::show(QStringLiteral("报表无法导出为 Excel 文件：%1").arg(why));
        return false;
    }
    if (!book.save(fileName)) {
        Msg::show(QStringLiteral("Excel 文件无法写入：%1").arg(QDir::toNativeSeparators(fileName)));
        return false;
    }
    return true;
}

bool TReport::savePrepared(const QString &fileName)
{
    if (!m_prepared && !prepare())
        return false;
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(ReportPages::toJson(m_doc)) < 0 || !f.commit()) {
        Msg::show(QStringLiteral("报表文件无法保存：%1\n%2").arg(QDir::toNativeSeparators(fileName), f.errorString()));
        return false;
    }
    return true;
}

bool TReport::loadPrepared(const QString &fileName)
{
    constexpr qint64 kMaxFile = 256 << 20;   // far more than any report's pages
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        Msg::show(QStringLiteral("报表文件无法读取：%1\n%2").arg(QDir::toNativeSeparators(fileName), f.errorString()));
        return false;
    }
    QString why;
    ReportPages::Document doc;
    const bool ok = f.size() <= kMaxFile ? ReportPages::fromJson(f.readAll(), &doc, &why)
                                         : (why = QStringLiteral("文件太大，不是报表文件"), false);
    if (!ok) {
        Msg::show(QStringLiteral("报表文件无法打开：%1\n%2").arg(QDir::toNativeSeparators(fileName), why));
        return false;
    }
    if (doc.title.isEmpty())
        doc.title = QFileInfo(fileName).completeBaseName();
    m_doc = doc;
    m_pages.clear();
    m_prepared = true;
    return true;
}

bool TReport::findNext(const QString &text, int *page, int *element) const
{
    if (text.isEmpty())
        return false;
    // the elements in page order, starting after the last one found
    QList<std::pair<int, int>> order;
    for (int p = 0; p < m_doc.pages.size(); ++p)
        for (int e = 0; e < m_doc.pages[p].elements.size(); ++e)
            order << std::pair{p, e};
    if (order.isEmpty())
        return false;
    qsizetype start = 0;
    if (*page >= 0) {
        const qsizetype at = order.indexOf(std::pair{*page, *element});
        start = at < 0 ? 0 : at + 1;
    }
    for (qsizetype k = 0; k < order.size(); ++k) {
        const auto [p, e] = order[(start + k) % order.size()];
        const ReportPages::Element &el = m_doc.pages[p].elements[e];
        if (el.kind == ReportPages::Kind::Text && el.text.contains(text, Qt::CaseInsensitive)) {
            *page = p;
            *element = e;
            return true;
        }
    }
    return false;
}

void TReport::design(QWidget *parent)
{
    TReportDesigner designer(m_fileName, parent);
    for (auto it = m_explicit.cbegin(); it != m_explicit.cend(); ++it)
        if (it.value())
            designer.report()->setDataSet(it.key(), it.value());
    designer.reload();
    designer.exec();
    // Whatever was saved is what this report prints from now on.
    if (!m_fileName.isEmpty() && QFileInfo::exists(m_fileName)) {
        QFile f(m_fileName);
        if (f.open(QIODevice::ReadOnly))
            loadFromText(QString::fromUtf8(f.readAll()));
    }
}
