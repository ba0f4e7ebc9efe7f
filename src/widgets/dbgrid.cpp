/*
 * Shows a TDataSet as a table with a footer for sums and counts, serial numbers, title sorting,
 * text search and keyboard entry. Dataset signals drive it: a reset passes through the model, then
 * column widths, footer and indicator are laid out again. The current row is synchronised both
 * ways, and m_syncing stops one direction from triggering the other. Footer sums may arrive after
 * the rows; until then m_footerPending keeps them blank, and the public getters wait for them
 * while the layout code does not. Further flags mark the grid's own sort and postpone geometry
 * work during a reset.
 */
#include "dbgridpaint.h"

// ---------------------------------------------------------------- number pictures

QString FormatNumberPicture(double value, const QString &picture)
{
    // Only the dot and the comma of a picture count: the characters after the dot give the
    // decimals, and a comma anywhere asks for thousands. With "#,##0.00", 1234567.891 becomes
    // "1234567.89" and then "1,234,567.89".
    if (picture.isEmpty())
        return FormatGeneral(value);
    const int dot = picture.indexOf('.');
    const int decimals = dot < 0 ? 0 : int(picture.size()) - dot - 1;
    const bool thousands = picture.contains(',');
    QString text = QString::number(value, 'f', decimals);
    if (text.startsWith('-') && std::all_of(text.begin() + 1, text.end(), [](QChar c) { return c == '0' || c == '.'; }))
        text.remove(0, 1); // no "-0.00"
    if (!thousands)
        return text;
    const bool neg = text.startsWith('-');
    // The sign is set aside so that it is not counted as a digit; "-123456" would otherwise be
    // grouped as "-,123,456".
    if (neg)
        text.remove(0, 1);
    const int point = text.indexOf('.');
    QString intPart = point < 0 ? text : text.left(point);
    const QString frac = point < 0 ? QString() : text.mid(point);
    // Works from the right, so an insertion never moves the positions still to come. For "1234567"
    // the commas go in at 4 and then at 1.
    for (int i = int(intPart.size()) - 3; i > 0; i -= 3)
        intPart.insert(i, ',');
    return (neg ? QStringLiteral("-") : QString()) + intPart + frac;
}

// ---------------------------------------------------------------- grid

TDBGrid::TDBGrid(QWidget *parent) : QTableView(parent)
{
    m_model = new TDBGridModel(this);
    m_footer = new TGridFooter(this);
    m_footer->hide();
    m_indicator = new TGridIndicator(this);
    setVerticalHeader(m_indicator);
    setHorizontalHeader(new TGridHeader(this));
    setModel(m_model);
    setItemDelegate(new TGridDelegate(this));

    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->setDefaultSectionSize(rowHeight());
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);

    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TDBGrid::onTitleClicked);
    connect(horizontalHeader(), &QHeaderView::sectionResized, m_footer, qOverload<>(&QWidget::update));
    // Remembers a width the user drags, so that the next applyColumns keeps it. Widths that
    // applyColumns sets itself are not recorded, because it blocks the header's signals.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (section >= 0 && section < m_columns.size())
            m_columns[section].width = size;
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));
    // Has to follow setModel, which gives the view a new selection model; a connection made
    // earlier would hang on the old one.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &TDBGrid::onViewCurrentChanged);
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) { emit cellClicked(i.column()); });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &i) { emit cellDoubleClicked(i.column()); });
    layoutIndicator();
}

TDBGrid::~TDBGrid()
{
    // a dataset outliving the grid must not reach a dead model
    if (m_ds) {
        disconnect(m_ds, nullptr, this, nullptr);
        m_ds->setTotalsWanted(this, {});
    }
}

void TDBGrid::declareTotals()
{
    // Names the fields to be summed to the dataset. It has to run again whenever the dataset or a
    // footer kind changes, as setDataSet and setFooter do; a count needs no field.
    if (!m_ds)
        return;
    QStringList fields;
    for (const TGridColumn &c : m_columns)
        if (c.footerKind == TFooterKind::Sum)
            fields << c.fieldName;
    m_ds->setTotalsWanted(this, fields);
}

int TDBGrid::rowHeight() const { return fontMetrics().height() + 6; }

void TDBGrid::setDataSet(TDataSet *ds)
{
    // Setting the same dataset again must not connect its signals a second time.
    if (m_ds == ds)
        return;
    // The swap happens between beginReset and endReset, so the view never reads rows of one
    // dataset through indexes of the other.
    m_model->beginReset();
    if (m_ds) {
        disconnect(m_ds, nullptr, this, nullptr);
        m_ds->setTotalsWanted(this, {});
    }
    m_ds = ds;
    declareTotals();
    if (ds) {
        // The two signals bracket one model reset. Widths, footer and indicator follow only after
        // endReset, when the new rows can be read.
        connect(ds, &TDataSet::aboutToReset, this, [this] { m_model->beginReset(); });
        connect(ds, &TDataSet::reset, this, [this] {
            m_model->endReset();
            onDataSetReset();
        });
        connect(ds, &TDataSet::rowChanged, this, [this](int row) {
            m_model->rowChanged(row);
            recalcFooter();
        });
        connect(ds, &TDataSet::currentRowChanged, this, &TDBGrid::onDataSetCurrentRowChanged);
        connect(ds, &TDataSet::totalsArrived, this, [this] {
            recalcFooter();
            layoutIndicator();   // the count may widen the serial numbers
        });
        connect(ds, &TDataSet::rowsFetched, this, [this](int, int last) {
            m_model->rowsFetched(last);
            layoutIndicator();
        });
        connect(ds, &QObject::destroyed, this, [this] {
            m_model->beginReset();
            m_model->endReset();
        });
    }
    m_model->endReset();
    onDataSetReset();
    // A model reset clears the view's current index, so the dataset's row is put back after it.
    if (ds)
        onDataSetCurrentRowChanged(ds->currentRow());
}

TDataSet *TDBGrid::dataSet() const { return m_ds; }

TGridColumn &TDBGrid::addColumn(const QString &fieldName, const QString &title, int width)
{
    // The first column added by hand replaces the automatic ones; later calls append.
    if (m_autoColumns) {
        m_autoColumns = false;
        m_model->beginReset();
        m_columns.clear();
        m_model->endReset();
    }
    const int n = m_columns.size();
    TGridColumn c;
    // Field names are kept in lower case because columnIndex lowers only the name it is asked for.
    c.fieldName = fieldName.toLower();
    c.title = title;
    c.width = width;
    m_model->insertColumn(n, c);
    applyColumns();
    // The reference points into the list, so use it before adding or clearing columns. The layout
    // has already run at this point: settings made through the reference show after
    // columnsChanged().
    return m_columns.last();
}

int TDBGrid::columnCount() const { return m_columns.size(); }
const TGridColumn &TDBGrid::column(int index) const { return m_columns.at(index); }
TGridColumn &TDBGrid::column(int index) { return m_columns[index]; }
QList<TGridColumn> TDBGrid::columns() const { return m_columns; }

int TDBGrid::columnIndex(const QString &fieldName) const
{
    const QString f = fieldName.toLower();
    // When two columns show the same field, the first one is found, and the footer and visibility
    // setters act on that one.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].fieldName == f)
            return i;
    return -1;
}

void TDBGrid::setColumnVisible(const QString &fieldName, bool visible)
{
    const int c = columnIndex(fieldName);
    if (c < 0)
        return;
    m_columns[c].visible = visible;
    columnsChanged();
}

void TDBGrid::clearColumns()
{
    m_model->beginReset();
    m_columns.clear();
    m_autoColumns = true;
    // Sort keys hold column positions, which mean nothing once the columns are gone.
    m_sortKeys.clear();
    m_model->endReset();
    applyColumns();
}

void TDBGrid::columnsChanged()
{
    // The field mapping comes first, because applyColumns recalculates the footer, and that asks
    // the model for each column's field.
    m_model->mapFields();
    applyColumns();
    m_model->headerChanged();
    viewport()->update();
}

namespace {
// Typical texts of the columns of a known kind, by field name; dates are the fields
// whose name ends in "rq" (日期).
QStringList typicalTexts(const QString &field)
{
    static const QStringList phone{QStringLiteral("13800000000"), QStringLiteral("0571-88886666")};
    static const QStringList document = [] {
        QStringList out;
        // Every prefix is listed because letters differ in width in a proportional font; the
        // widest text decides.
        for (const char *prefix : {"RK", "CK", "YR", "YC", "ZC", "FH"})
            out << QLatin1String(prefix) + QStringLiteral("261231010001");
        return out;
    }();
    // money movements: a five-digit sequence
    static const QStringList movement{QStringLiteral("CW2612310100001")};
    static const QHash<QString, QStringList> byField{
        {QStringLiteral("lxdh"), phone},    {QStringLiteral("gsdh"), phone},    {QStringLiteral("sjdh"), phone},
        {QStringLiteral("djh"), document},  {QStringLiteral("ddbh"), document}, {QStringLiteral("qkdh"), document},
        {QStringLiteral("zddh"), movement}, {QStringLiteral("sgdh"), document},
    };
    // An exact name wins over the "rq" ending. The names here are lower case, so the caller lowers
    // the field name first.
    if (byField.contains(field))
        return byField.value(field);
    if (field.endsWith(QLatin1String("rq")))
        return {QStringLiteral("2026-12-31")};
    return {};
}
} // namespace

int TDBGrid::typicalContentWidth(const QString &fieldName) const
{
    const QStringList texts = typicalTexts(fieldName.toLower());
    // 0 means no typical text; the maximum in widthNow then falls back on the column's own width.
    if (texts.isEmpty())
        return 0;
    const QFontMetrics fm(font());
    int widest = 0;
    for (const QString &t : texts)
        widest = qMax(widest, fm.horizontalAdvance(t));
    // the item view's text margins on both sides and the grid line
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    // With a widest text of 100 pixels and a focus margin of 2, margin is 3 and the result is 100
    // + 6 + 2 = 108.
    return widest + 2 * margin + 2;
}

int TDBGrid::shownWidth(int column) const
{
    // Waits for sums still on their way, so the caller gets the final width. Layout code calls
    // widthNow instead and is not held up.
    settleFooter();
    return widthNow(column);
}

int TDBGrid::footerContentWidth(int column) const
{
    settleFooter();
    return footerWidthNow(column);
}

// The widths as the footer stands now (sums on their way take no room yet).
int TDBGrid::widthNow(int column) const
{
    const TGridColumn &c = m_columns.at(column);
    // The largest of three wins: a set width of 80, typical content of 108 and a footer of 95 give
    // 108. A set width is therefore a minimum.
    return qMax(qMax(c.width, typicalContentWidth(c.fieldName)), footerWidthNow(column));
}

int TDBGrid::footerWidthNow(int column) const
{
    if (!hasFooter())
        return 0;
    const QString text = footerShown(column);
    if (text.isEmpty())
        return 0;
    // the footer cell's margins (3 pixels on each side) and its line
    return QFontMetrics(m_footer->font()).horizontalAdvance(text) + 7;
}

void TDBGrid::applyColumns()
{
    // Without the blocker, sectionResized would store these computed widths as if the user had
    // chosen them. The view misses the signals too, hence the explicit updateGeometries() at the
    // end.
    QSignalBlocker block(horizontalHeader());
    for (int i = 0; i < m_columns.size(); ++i) {
        setColumnHidden(i, !m_columns[i].visible);
        horizontalHeader()->resizeSection(i, widthNow(i));
    }
    recalcFooter();
    updateGeometries();
}

void TDBGrid::changeEvent(QEvent *e)
{
    QTableView::changeEvent(e);
    // Typical and footer widths are measured in the current font, so they go stale when it
    // changes.
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
        applyColumns();
}

// ---- serial numbers

void TDBGrid::setShowSerialNo(bool on)
{
    m_showSerialNo = on;
    layoutIndicator();
}

int TDBGrid::indicatorWidth() const { return m_indicatorWidth; }

void TDBGrid::layoutIndicator()
{
    if (!m_showSerialNo)
        m_indicatorWidth = 11;
    else if (m_ds && m_ds->active()) {
        // the count when it is known, else the rows read so far (the column widens as they come)
        const int known = m_ds->knownRecordCount();
        // A known count of 250 gives the width of "250" plus 11 pixels; a negative known count
        // means it is not known yet. Without serial numbers only the 11 pixels remain.
        m_indicatorWidth = QFontMetrics(m_indicator->font()).horizontalAdvance(
                               QString::number(known >= 0 ? known : m_ds->fetchedCount())) + 11;
    }
    // a closed dataset keeps the last width
    m_indicator->setFixedWidth(m_indicatorWidth);
    updateGeometries();
}

// ---- footer

void TDBGrid::setFooterVisible(bool on)
{
    m_footerVisible = on;
    recalcFooter();
    layoutIndicator();   // the count of the totals may widen the serial numbers
}

bool TDBGrid::hasFooter() const
{
    if (!m_footerVisible)
        return false;
    // One column with a footer kind is enough, even a hidden one.
    for (const TGridColumn &c : m_columns)
        if (c.footerKind != TFooterKind::None)
            return true;
    return false;
}

void TDBGrid::setFooter(const QString &fieldName, TFooterKind kind, const QString &text, const QString &format)
{
    const int c = columnIndex(fieldName);
    if (c < 0)
        return;
    m_columns[c].footerKind = kind;
    m_columns[c].footerText = text;
    m_columns[c].footerFormat = format;
    // Declared before recalculating, so that the dataset already knows of a new sum field when
    // recalcFooter asks for its totals.
    declareTotals();
    recalcFooter();
    updateGeometries();
}

void TDBGrid::setFooterText(const QString &fieldName, const QString &text)
{
    setFooter(fieldName, TFooterKind::Text, text, QString());
}

void TDBGrid::setFooterSum(const QString &fieldName, const QString &format)
{
    setFooter(fieldName, TFooterKind::Sum, QString(), format);
}

void TDBGrid::setFooterCount(const QString &fieldName) { setFooter(fieldName, TFooterKind::Count, QString(), QString()); }

void TDBGrid::recalcFooter()
{
    // Sums are indexed by grid column, not by dataset field, so the vector is resized with the
    // columns. Columns without a sum, or whose field is missing, stay at 0.
    m_sums = QVector<double>(m_columns.size(), 0.0);
    m_footerCount = 0;
    m_footerPending = false;
    if (m_ds && m_ds->active() && hasFooter()) {
        // Parallel lists: cols[i] is the grid column that receives the sum of fields[i].
        QList<int> cols, fields;
        for (int c = 0; c < m_columns.size(); ++c) {
            const int f = m_model->fieldOf(c);
            if (m_columns[c].footerKind == TFooterKind::Sum && f >= 0) {
                cols << c;
                fields << f;
            }
        }
        if (m_ds->state() == TDataSet::Edit || m_ds->state() == TDataSet::Insert) {
            // a line being edited counts with the values it shows
            const int n = m_ds->recordCount();
            for (int i = 0; i < cols.size(); ++i) {
                double s = 0;
                for (int r = 0; r < n; ++r)
                    s += numberOf(m_ds->value(r, fields[i]));
                m_sums[cols[i]] = s;
            }
            m_footerCount = n;
        } else if (m_ds->totalsPending()) {
            // the figures come while the rows are read: the footer fills in then
            m_footerPending = true;
        } else {
            const TDataSet::Totals t = m_ds->totals(fields);
            for (int i = 0; i < cols.size(); ++i)
                m_sums[cols[i]] = t.sums.value(i);
            m_footerCount = t.count;
        }
        // a footer wider than its column widens the column, so that no sum is cut
        for (int c = 0; c < m_columns.size(); ++c) {
            const int need = footerWidthNow(c);
            // Columns only grow here. Outside applyColumns the header's signal is not blocked, so
            // the wider size is also stored as the column's width.
            if (!isColumnHidden(c) && need > horizontalHeader()->sectionSize(c))
                horizontalHeader()->resizeSection(c, need);
        }
    }
    m_footer->update();
}

// Sums on their way are waited for; the dataset's totalsArrived() fills the footer in.
void TDBGrid::settleFooter() const
{
    if (!m_footerPending)
        return;
    if (m_ds)
        m_ds->waitForTotals();
    // If totalsArrived came during the wait, its handler has already recalculated and cleared the
    // flag. This covers the case where it is still set.
    if (m_footerPending)
        const_cast<TDBGrid *>(this)->recalcFooter();
}

double TDBGrid::footerSum(int column) const
{
    settleFooter();
    // A column outside the range gives 0.
    return m_sums.value(column, 0.0);
}

QString TDBGrid::footerValue(int column) const
{
    settleFooter();
    return footerShown(column);
}

QString TDBGrid::footerShown(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return {};
    const TGridColumn &c = m_columns[column];
    // Must return before the switch: a pending sum would reach footerSum, which waits and
    // recalculates, and recalcFooter itself comes back here through footerWidthNow.
    if (m_footerPending && (c.footerKind == TFooterKind::Sum || c.footerKind == TFooterKind::Count))
        return {};
    switch (c.footerKind) {
    case TFooterKind::Text:
        return c.footerText;
    case TFooterKind::Sum:
        // The column's own picture serves when the footer has none, so the sum looks like the
        // cells above it.
        return FormatNumberPicture(footerSum(column), c.footerFormat.isEmpty() ? c.format : c.footerFormat);
    case TFooterKind::Count:
        return QString::number(m_ds && m_ds->active() ? m_footerCount : 0);
    case TFooterKind::None:
        break;
    }
    return {};
}

void TDBGrid::updateGeometries()
{
    // Changing the viewport margins can bring Qt back into this method, and m_inGeometry ends that
    // recursion. m_geometryLater is set by onDataSetReset while no query is open.
    if (m_inGeometry || m_geometryLater)
        return;
    m_inGeometry = true;
    QTableView::updateGeometries();
    const bool footer = hasFooter();
    const int fh = footer ? rowHeight() : 0;
    const QMargins m = viewportMargins();
    if (m.bottom() != fh)
        setViewportMargins(m.left(), m.top(), m.right(), fh);
    if (footer) {
        const QRect vg = viewport()->geometry();
        // The footer lies just below the viewport, in the strip the bottom margin frees. It starts
        // further left by the indicator's width so that it runs under the serial numbers as well.
        m_footer->setGeometry(vg.left() - m_indicatorWidth, vg.bottom() + 1, vg.width() + m_indicatorWidth, fh);
        m_footer->show();
        m_footer->raise();
        m_footer->update();
    } else {
        m_footer->hide();
    }
    m_inGeometry = false;
}

void TDBGrid::resizeEvent(QResizeEvent *e)
{
    QTableView::resizeEvent(e);
    updateGeometries();
}

void TDBGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // The footer follows its columns sideways; scrolling rows leaves it as it is.
    if (dx)
        m_footer->update();
}

// ---- sorting

void TDBGrid::onTitleClicked(int section)
{
    if (!m_titleSort || !m_ds || !m_ds->active() || section < 0 || section >= m_columns.size())
        return;
    // Works on a copy; m_sortKeys changes only in sortByColumns once the sort has succeeded.
    QList<QPair<int, Qt::SortOrder>> keys = m_sortKeys;
    const bool add = QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
    int at = -1;
    for (int i = 0; i < keys.size(); ++i)
        if (keys[i].first == section)
            at = i;
    // Ctrl adds a title as a further key, or flips its direction if it is one already, keeping its
    // rank.
    if (add) {
        if (at >= 0)
            keys[at].second = keys[at].second == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        else
            keys << qMakePair(section, Qt::AscendingOrder);
    } else {
        // A plain click sorts by this column alone. It descends only when the column was already
        // the single ascending key; with two keys in force, clicking either starts again
        // ascending.
        const Qt::SortOrder o = (at >= 0 && keys.size() == 1 && keys[0].second == Qt::AscendingOrder)
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
        keys = {qMakePair(section, o)};
    }
    guarded([&] { sortByColumns(keys); });
}

void TDBGrid::sortByColumns(const QList<QPair<int, Qt::SortOrder>> &keys)
{
    if (!m_ds || !m_ds->active())
        return;
    QList<QPair<int, Qt::SortOrder>> fieldKeys;
    QList<QPair<int, Qt::SortOrder>> gridKeys;
    for (const auto &k : keys) {
        // A column without a dataset field cannot be sorted. It is left out of both lists, so the
        // marks match the keys used.
        const int f = m_model->fieldOf(k.first);
        if (f < 0)
            continue;
        fieldKeys << qMakePair(f, k.second);
        gridKeys << k;
    }
    if (fieldKeys.isEmpty())
        return;
    // Tells onDataSetReset that the coming reset is this sort and not a new query. The flag must
    // also fall when sortBy throws, or later queries would keep outdated sort marks.
    m_sorting = true;
    try {
        m_ds->sortBy(fieldKeys);
    } catch (...) {
        m_sorting = false;
        throw;
    }
    m_sorting = false;
    m_sortKeys = gridKeys;
    m_model->headerChanged();
}

void TDBGrid::onDataSetReset()
{
    // A new query (not our own sort, not a row being appended) drops the sort marks; the
    // titles change only with them (the model's reset shows the titles anew).
    if (!m_sorting && (!m_ds || m_ds->state() != TDataSet::Insert) && !m_sortKeys.isEmpty()) {
        m_sortKeys.clear();
        m_model->headerChanged();
    }
    // A dataset closed on its way to the next query lays out nothing now: the view lays
    // itself out after the reset when no query follows, and the query that follows lays
    // out its rows once (the scroll bars and the footer do not go to empty and back).
    m_geometryLater = !m_ds || !m_ds->active();
    applyColumns();
    layoutIndicator();
    m_geometryLater = false;
}

// ---- current row

int TDBGrid::currentRecord() const
{
    return m_ds && m_ds->active() ? m_ds->currentRow() : -1;
}

int TDBGrid::currentColumn() const { return currentIndex().isValid() ? currentIndex().column() : -1; }

void TDBGrid::setCurrentCell(int row, int column)
{
    // A position outside the model gives an invalid index and is ignored. A valid one also moves
    // the dataset, through onViewCurrentChanged.
    const QModelIndex i = m_model->index(row, column);
    if (i.isValid()) {
        setCurrentIndex(i);
        scrollTo(i);
    }
}

void TDBGrid::onDataSetCurrentRowChanged(int row)
{
    m_indicator->viewport()->update();
    if (m_syncing)
        return;
    m_syncing = true;
    // A row the model does not have yet cannot be selected, but currentRecordChanged is still
    // emitted below.
    if (row >= 0 && row < m_model->rowCount()) {
        int col = currentIndex().isValid() ? currentIndex().column() : -1;
        // The user's column is kept when the row changes; if there is none, or it is hidden, the
        // first visible one is taken. With every column hidden the index is invalid and nothing is
        // selected.
        if (col < 0 || isColumnHidden(col)) {
            col = 0;
            while (col < m_columns.size() && isColumnHidden(col))
                ++col;
        }
        const QModelIndex i = m_model->index(row, col);
        if (i.isValid()) {
            selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            scrollTo(i);
        }
    }
    m_syncing = false;
    emit currentRecordChanged(row);
}

void TDBGrid::onViewCurrentChanged(const QModelIndex &cur, const QModelIndex &prev)
{
    m_indicator->viewport()->update();
    // Moving sideways within a row does not concern the dataset, so only a change of row goes on.
    if (m_syncing || !cur.isValid() || !m_ds || (prev.isValid() && prev.row() == cur.row()))
        return;
    if (m_ds->currentRow() == cur.row())
        return;
    m_syncing = true;
    guarded([&] { m_ds->setCurrentRow(cur.row()); });
    m_syncing = false;
    // Reports the row the dataset is really on, which can differ from the clicked one if the move
    // failed. onDataSetCurrentRowChanged returned early under m_syncing, so the signal has not
    // been sent yet.
    emit currentRecordChanged(m_ds->currentRow());
}

// ---- cells

QVariant TDBGrid::cellValue(int row, int column) const
{
    if (!m_ds)
        return {};
    const int f = m_model->fieldOf(column);
    if (f < 0)
        return {};
    return m_ds->value(row, f);
}

QString TDBGrid::cellText(int row, int column) const
{
    const QVariant v = cellValue(row, column);
    // A null value shows as blank, not as 0.
    if (!v.isValid() || v.isNull())
        return QString();
    const int t = v.typeId();
    if (t == QMetaType::Double || t == QMetaType::Float)
        return FormatNumberPicture(v.toDouble(), m_columns[column].format);
    // Whole numbers go through the picture only when the column has one; otherwise toString below
    // shows them.
    if (isNumericType(t) && !m_columns[column].format.isEmpty())
        return FormatNumberPicture(v.toDouble(), m_columns[column].format);
    // a decimal column read as text (exact numerics) is still shown as a number
    double d = 0;
    const int ft = m_ds->fieldType(m_model->fieldOf(column));
    if (t == QMetaType::QString && (ft == QMetaType::Double || ft == QMetaType::Float) && ParseDecimal(v.toString(), &d))
        return FormatNumberPicture(d, m_columns[column].format);
    return v.toString();
}

// ---- find

bool TDBGrid::find(const QString &text, int column, bool wholeCell)
{
    if (!m_ds || !m_ds->active() || m_ds->isEmpty() || text.isEmpty())
        return false;
    const int n = m_ds->recordCount();
    const int start = qMax(0, m_ds->currentRow());
    for (int k = 1; k <= n; ++k) {
        // Begins after the current row and wraps, so repeating a search moves on. With 5 rows and
        // row 3 current the order is 4, 0, 1, 2, 3; the current row comes last.
        const int r = (start + k) % n;
        for (int c = 0; c < m_columns.size(); ++c) {
            // A negative column searches the visible columns; a column asked for by number is
            // searched even if hidden.
            if ((column >= 0 && c != column) || (column < 0 && !m_columns[c].visible))
                continue;
            // Compares the text as shown, so with a thousands picture "1,234" is found and "1234"
            // is not.
            const QString cell = cellText(r, c);
            if (wholeCell ? cell.compare(text, Qt::CaseInsensitive) == 0 : cell.contains(text, Qt::CaseInsensitive)) {
                setCurrentCell(r, c);
                return true;
            }
        }
    }
    return false;
}

void TDBGrid::showFindDialog()
{
    bool ok = false;
    // Static, so the last search text is offered again in every grid until the program ends.
    static QString last;
    const QString t = QInputDialog::getText(this, QStringLiteral("查找"), QStringLiteral("查找内容："),
                                            QLineEdit::Normal, last, &ok);
    if (!ok || t.isEmpty())
        return;
    last = t;
    if (!find(t))
        QApplication::beep();
}

// ---- keys and mouse

void TDBGrid::moveToNextCell()
{
    QModelIndex cur = currentIndex();
    if (!cur.isValid())
        return;
    int row = cur.row(), col = cur.column() + 1;
    while (col < m_columns.size() && isColumnHidden(col))
        ++col;
    // Past the last visible column it goes on to the first visible one of the next row. On the
    // last row the cell stays where it is, and no row is added.
    if (col >= m_columns.size()) {
        if (row + 1 >= m_model->rowCount())
            return;
        ++row;
        col = 0;
        while (col < m_columns.size() && isColumnHidden(col))
            ++col;
    }
    setCurrentCell(row, col);
}

void TDBGrid::keyPressEvent(QKeyEvent *e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && m_enterAsTab) {
        // While a cell is being edited the move is left to closeEditor, so one Enter does not
        // advance twice. The key is accepted either way and goes no further.
        if (state() != QAbstractItemView::EditingState)
            moveToNextCell();
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_F && e->modifiers() == Qt::ControlModifier) {
        showFindDialog();
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

void TDBGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Enter in an editor commits the cell and, as Tab, goes on to the next one.
    if (hint == QAbstractItemDelegate::SubmitModelCache && m_enterAsTab) {
        // The hint is replaced by NoHint so that the base class only closes the editor, and the
        // step to the next visible cell is made here.
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        moveToNextCell();
        return;
    }
    QTableView::closeEditor(editor, hint);
}

QRect TDBGrid::editButtonRect(const QModelIndex &index) const
{
    const QRect r = visualRect(index);
    // QRect::right() is the last pixel inside the cell, so 17 pixels from right - 16 end on the
    // edge: a cell from 0 to 99 has its button at 83 to 99.
    return QRect(r.right() - 16, r.top(), 17, r.height());
}

void TDBGrid::mousePressEvent(QMouseEvent *e)
{
    const QModelIndex i = indexAt(e->position().toPoint());
    if (i.isValid() && m_columns.value(i.column()).editButton && editButtonRect(i).contains(e->position().toPoint())) {
        // The cell becomes current before the signal, because a receiver such as the sales
        // window's pickProduct reads currentRecord() to know its line. The base class does not see
        // this press.
        setCurrentIndex(i);
        emit editButtonClicked(i.column());
        e->accept();
        return;
    }
    QTableView::mousePressEvent(e);
}

// ---- busy

void TDBGrid::setBusy(bool on)
{
    // Counts nested calls: only the first true and the last false install or remove the filters
    // and emit busyChanged. Each true needs its false, which TGridBusy takes care of.
    m_busy += on ? 1 : -1;
    if (on && m_busy == 1) {
        // the window that holds the grid refuses to close while the grid is busy
        for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
            w->installEventFilter(this);
            if (w->isWindow() || qobject_cast<QMdiSubWindow *>(w))
                break;
        }
        emit busyChanged(true);
    } else if (!on && m_busy == 0) {
        // Walks the same parents as the installation did, so the grid must not get another parent
        // while it is busy.
        for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
            w->removeEventFilter(this);
            if (w->isWindow() || qobject_cast<QMdiSubWindow *>(w))
                break;
        }
        emit busyChanged(false);
    }
}

bool TDBGrid::eventFilter(QObject *o, QEvent *e)
{
    // Swallows the close event of the watched parents, so the window stays open until the count is
    // back at 0.
    if (e->type() == QEvent::Close && m_busy > 0) {
        e->ignore();
        return true;
    }
    return QTableView::eventFilter(o, e);
}

// Holds the grid busy for the length of a scope. The destructor also runs when an exception leaves
// the scope, so the count stays balanced; a null grid is accepted and does nothing.
TGridBusy::TGridBusy(TDBGrid *grid) : m_grid(grid)
{
    if (m_grid)
        m_grid->setBusy(true);
}

TGridBusy::~TGridBusy()
{
    if (m_grid)
        m_grid->setBusy(false);
}

// ---------------------------------------------------------------- plain grid

TPlainDBGrid::TPlainDBGrid(QWidget *parent) : TDBGrid(parent)
{
    // Turning the serial numbers off still leaves the narrow indicator of 11 pixels at the left.
    setShowSerialNo(false);
    setFooterVisible(false);
    setSortingEnabledByTitle(false);
}
