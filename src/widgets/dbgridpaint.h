// The painted parts of the grid: the indicator column, the title row, the footer and the
// cells. Internal to src/widgets.
#pragma once

#include "dbgridmodel.h"

namespace dbgrid_internal {
// Texts laid out once for a font: a repaint draws what it laid out before instead of
// shaping every cell's text again (a screen holds a thousand cells and more).
class TShapedTexts {
public:
    const QStaticText &get(const QString &text, const QFont &font)
    {
        if (!(font == m_font) || m_texts.size() >= MostTexts) {
            m_texts.clear();
            m_font = font;
        }
        auto it = m_texts.find(text);
        if (it == m_texts.end()) {
            QStaticText t(text);
            t.setTextFormat(Qt::PlainText);
            t.prepare(QTransform(), m_font);
            it = m_texts.insert(text, t);
        }
        return it.value();
    }
    // Draws the text in the rectangle, aligned as drawText aligns a single line.
    void draw(QPainter *p, const QRect &r, Qt::Alignment a, const QStaticText &t) const
    {
        const QSizeF size = t.size();
        qreal x = r.left();
        if (a & Qt::AlignRight)
            x = r.left() + r.width() - size.width();
        else if (a & Qt::AlignHCenter)
            x = r.left() + (r.width() - size.width()) / 2;
        qreal y = r.top();
        if (a & Qt::AlignBottom)
            y = r.top() + r.height() - size.height();
        else if (a & Qt::AlignVCenter)
            y = r.top() + (r.height() - size.height()) / 2;
        p->drawStaticText(QPointF(x, y), t);
    }

private:
    static constexpr int MostTexts = 4000;   // a few screens of cells
    QFont m_font;
    QHash<QString, QStaticText> m_texts;
};
} // namespace dbgrid_internal

// ---------------------------------------------------------------- indicator column

// The indicator column at the left: the row marker and, with ShowSerialNo, the record number.
class TGridIndicator : public QHeaderView {
public:
    explicit TGridIndicator(TDBGrid *grid) : QHeaderView(Qt::Vertical, grid), g(grid)
    {
        setSectionResizeMode(QHeaderView::Fixed);
        setSectionsClickable(false);
        setHighlightSections(false);
    }
    // The width is the grid's own; the header's own hint would measure every row's number.
    QSize sizeHint() const override { return QSize(g->m_indicatorWidth, g->rowHeight()); }

protected:
    void paintSection(QPainter *p, const QRect &rect, int logicalIndex) const override
    {
        // Every section looks alike but for its number and marker: the style draws one
        // section once, and each is a copy of it.
        const qreal ratio = devicePixelRatio();
        if (m_section.isNull() || m_section.deviceIndependentSize() != QSizeF(rect.size())
            || m_section.devicePixelRatio() != ratio || m_sectionPalette != palette().cacheKey()
            || m_sectionStyle != style()) {
            m_section = QPixmap(rect.size() * ratio);
            m_section.setDevicePixelRatio(ratio);
            m_section.fill(Qt::transparent);
            QPainter sp(&m_section);
            QStyleOptionHeader opt;
            initStyleOption(&opt);
            opt.rect = QRect(QPoint(0, 0), rect.size());
            opt.section = logicalIndex;
            opt.text.clear();
            style()->drawControl(QStyle::CE_Header, &opt, &sp, this);
            m_sectionPalette = palette().cacheKey();
            m_sectionStyle = style();
        }
        p->drawPixmap(rect.topLeft(), m_section);
        const int marker = 11;
        if (g->currentRecord() == logicalIndex) {
            // the row marker in the rightmost 11 pixels
            const int cx = rect.right() - marker + 3, cy = rect.center().y();
            QPolygon tri;
            tri << QPoint(cx, cy - 4) << QPoint(cx + 4, cy) << QPoint(cx, cy + 4);
            p->save();
            p->setRenderHint(QPainter::Antialiasing);
            p->setBrush(palette().color(QPalette::WindowText));
            p->setPen(Qt::NoPen);
            p->drawPolygon(tri);
            p->restore();
        }
        if (!g->m_showSerialNo || !g->m_ds || g->m_ds->isEmpty())
            return;
        const QStaticText &text = m_numbers.get(QString::number(logicalIndex + 1), font());
        const int x = rect.left() + (g->m_indicatorWidth - qRound(text.size().width()) - marker) / 2;
        p->save();
        p->setFont(font());
        p->setPen(palette().color(QPalette::WindowText));
        m_numbers.draw(p, QRect(qMax(rect.left(), x), rect.top(), rect.width(), rect.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, text);
        p->restore();
    }

private:
    TDBGrid *g;
    mutable TShapedTexts m_numbers;
    mutable QPixmap m_section;
    mutable qint64 m_sectionPalette = 0;
    mutable const QStyle *m_sectionStyle = nullptr;
};

// The column titles. Their height is measured once for each set of titles (and font and
// style), not at every reset of the rows.
class TGridHeader : public QHeaderView {
public:
    explicit TGridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}
    QSize sizeHint() const override
    {
        QString key;
        if (QAbstractItemModel *m = model())
            for (int i = 0; i < m->columnCount(); ++i) {
                key += m->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
                key += QChar(0x1f);
            }
        if (!m_hint.isValid() || key != m_key || !(font() == m_font) || style() != m_style) {
            m_hint = QHeaderView::sizeHint();
            m_key = key;
            m_font = font();
            m_style = style();
        }
        return m_hint;
    }

private:
    mutable QSize m_hint;
    mutable QString m_key;
    mutable QFont m_font;
    mutable const QStyle *m_style = nullptr;
};

// ---------------------------------------------------------------- footer

class TGridFooter : public QWidget {
public:
    explicit TGridFooter(TDBGrid *grid) : QWidget(grid), g(grid) { setAutoFillBackground(true); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QColor line = palette().color(QPalette::Mid);
        p.fillRect(rect(), palette().color(QPalette::Button));
        QHeaderView *h = g->horizontalHeader();
        const int left = g->m_indicatorWidth;
        p.setPen(line);
        p.drawLine(0, 0, width(), 0);
        p.setClipRect(QRect(left, 0, width() - left, height()));
        for (int c = 0; c < g->m_columns.size(); ++c) {
            if (h->isSectionHidden(c))
                continue;
            const int x = left + h->sectionViewportPosition(c);
            const int w = h->sectionSize(c);
            if (x + w < left || x > width())
                continue;
            const QRect cell(x, 1, w, height() - 1);
            p.setPen(line);
            p.drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
            const QString text = g->footerShown(c);
            if (text.isEmpty())
                continue;
            const TGridColumn &col = g->m_columns[c];
            Qt::Alignment a = Qt::AlignVCenter
                | (col.footerKind == TFooterKind::Text ? Qt::AlignLeft : Qt::AlignRight);
            p.setPen(palette().color(QPalette::ButtonText));
            p.drawText(cell.adjusted(3, 0, -3, 0), int(a), text);
        }
    }

private:
    TDBGrid *g;
};

// ---------------------------------------------------------------- cells

class TGridDelegate : public QStyledItemDelegate {
public:
    explicit TGridDelegate(TDBGrid *grid) : QStyledItemDelegate(grid), g(grid) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *e = qobject_cast<QLineEdit *>(w))
            if (index.column() < g->columnCount() && g->column(index.column()).maxLength > 0)
                e->setMaxLength(g->column(index.column()).maxLength);
        return w;
    }
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (index.model() == g->m_model)
            paintCell(p, option, index);
        else
            QStyledItemDelegate::paint(p, option, index);
        if (!g->column(index.column()).editButton)
            return;
        QStyleOptionButton b;
        b.rect = QRect(option.rect.right() - 16, option.rect.top() + 1, 16, option.rect.height() - 2);
        b.text = QStringLiteral("…");
        b.state = QStyle::State_Enabled | QStyle::State_Raised;
        g->style()->drawControl(QStyle::CE_PushButton, &b, p, g);
    }

private:
    // A text cell drawn directly: background, the elided text and the focus frame, from
    // the cell's text, alignment and one call of the cell-style hook. The style's own item
    // drawing (through the style sheet) asks the model for every role, lays out every
    // cell's text anew and takes several times as long for a screen of cells.
    static QColor paleHighlight(const QColor &highlight, const QColor &base)
    {
        const auto mix = [](int h, int b) { return (h * 35 + b * 65) / 100; };
        return QColor(mix(highlight.red(), base.red()), mix(highlight.green(), base.green()),
                      mix(highlight.blue(), base.blue()));
    }

    void paintCell(QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &index) const
    {
        const int row = index.row(), col = index.column();
        TCellStyle style;
        if (g->onCellStyle && g->m_ds)
            g->onCellStyle(*g->m_ds, row, col, style);
        const bool ownForeground = style.foreground.isValid() && style.foregroundWhenSelected;
        const bool selected = opt.state & QStyle::State_Selected;
        const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
            : (opt.state & QStyle::State_Active) ? QPalette::Normal : QPalette::Inactive;
        // a pale highlight, on which the cell's own colour reads
        const QColor pale = selected && ownForeground
            ? paleHighlight(opt.palette.color(group, QPalette::Highlight), opt.palette.color(group, QPalette::Base))
            : QColor();
        if (pale.isValid())
            p->fillRect(opt.rect, pale);
        else if (selected)
            p->fillRect(opt.rect, opt.palette.brush(group, QPalette::Highlight));
        else if (style.background.isValid())
            p->fillRect(opt.rect, style.background);
        const QString text = g->cellText(row, col);
        if (!text.isEmpty()) {
            const int margin = g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1;
            const QRect r = opt.rect.adjusted(margin, 0, -margin, 0);
            QFont font = opt.font;
            if (style.bold)
                font.setBold(true);
            TShapedTexts &shaped = style.bold ? m_bold : m_plain;
            const QStaticText *t = &shaped.get(text, font);
            if (t->size().width() > r.width())
                t = &shaped.get(QFontMetrics(font).elidedText(text, opt.textElideMode, r.width()), font);
            QColor pen;
            if (selected && !ownForeground)
                pen = opt.palette.color(group, QPalette::HighlightedText);
            else if (style.foreground.isValid())
                pen = style.foreground;
            else
                pen = opt.palette.color(group, QPalette::Text);
            p->save();
            p->setFont(font);
            p->setPen(pen);
            shaped.draw(p, r, Qt::Alignment(g->m_model->alignment(col)), *t);
            p->restore();
        }
        if (opt.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect f;
            f.QStyleOption::operator=(opt);
            f.rect = opt.rect;
            f.state |= QStyle::State_KeyboardFocusChange;
            f.backgroundColor = pale.isValid() ? pale : opt.palette.color(group, selected ? QPalette::Highlight : QPalette::Window);
            g->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &f, p, g);
        }
    }

    TDBGrid *g;
    mutable TShapedTexts m_plain, m_bold;
};
