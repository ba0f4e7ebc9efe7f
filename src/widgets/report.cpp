#include "report_internal.h"

std::function<bool(QPrinter *)> TReport::printDialogHook;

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


namespace {
QString g_templateFolder;
} // namespace

TReport::TReport(QObject *parent) : QObject(parent), m_layouts(std::make_unique<TextLayouts>()) {}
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
    setDocument(ReportPages::Document());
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
    setDocument(ReportPages::Document());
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
    setDocument(ReportPages::Document());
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
