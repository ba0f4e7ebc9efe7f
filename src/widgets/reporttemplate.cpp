#include "report_internal.h"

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
