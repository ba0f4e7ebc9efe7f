// The grid's model over its dataset, and the helpers on numbers it shares with the grid.
// Internal to src/widgets: callers include dbgrid.h alone.
#pragma once

#include "dbgrid.h"
#include "platform/dataset.h"
#include "msgbox.h"
#include "platform/numformat.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QFontMetrics>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyle>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <algorithm>

namespace dbgrid_internal {
// Decides alignment, conversion and parsing together: a field whose type is not listed here, even
// a text field holding digits, is aligned left by default and keeps edited input as text.
inline bool isNumericType(int t)
{
    return t == QMetaType::Double || t == QMetaType::Float || t == QMetaType::Int || t == QMetaType::LongLong
        || t == QMetaType::UInt || t == QMetaType::ULongLong || t == QMetaType::Short || t == QMetaType::UShort;
}

// Yields 0 for an invalid or null value and for text that ParseDecimal refuses, so the caller
// cannot tell these from a real zero.
inline double numberOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    if (isNumericType(v.typeId()))
        return v.toDouble();
    double d = 0;
    return ParseDecimal(v.toString(), &d) ? d : 0;
}
} // namespace dbgrid_internal

using namespace dbgrid_internal;

// ---------------------------------------------------------------- model

// Whether the cell's own foreground holds on the selected row (TCellStyle::foregroundWhenSelected).
constexpr int ForegroundWhenSelectedRole = Qt::UserRole + 1;

// Holds no cell data of its own: columns, sort keys and dataset are read from the grid g at each
// call. What it keeps is the column-to-field map and the number of rows announced to the view, and
// both must be brought up to date inside the begin/end calls that tell the view of a change.
class TDBGridModel : public QAbstractTableModel {
public:
    explicit TDBGridModel(TDBGrid *grid) : QAbstractTableModel(grid), g(grid) {}

    // The rows read so far; rows read later come in as inserted rows.
    int rowCount(const QModelIndex &parent = {}) const override
    {
        if (parent.isValid() || !g->m_ds || !g->m_ds->active())
            return 0;
        // The announced count, not the dataset's own: Qt requires the row count to change only
        // between the begin and end calls, and the dataset may already hold more rows.
        return shownRows;
    }
    bool canFetchMore(const QModelIndex &parent) const override
    {
        return !parent.isValid() && g->m_ds && g->m_ds->active() && g->m_ds->fetchPending();
    }
    void fetchMore(const QModelIndex &parent) override
    {
        // Inserts nothing into the model itself; shownRows grows in rowsFetched.
        if (canFetchMore(parent))
            guarded([this] { g->m_ds->fetchMore(TDataSet::IdleRows); });
    }
    // Takes the index of the last row read, inclusive. With 100 rows shown, last = 149 inserts
    // rows 100 to 149 and makes shownRows 150; a second call with 149 is then ignored, so repeated
    // notices do no harm.
    void rowsFetched(int last)
    {
        if (!g->m_ds || !g->m_ds->active() || last < shownRows)
            return;
        beginInsertRows({}, shownRows, last);
        shownRows = last + 1;
        endInsertRows();
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(g->m_columns.size());
    }

    // -1 stands for a column whose field the dataset lacks, and for a column index out of range.
    int fieldOf(int column) const { return fieldIdx.value(column, -1); }

    // The alignment of a column's cells: its own, else numbers right and texts left.
    int alignment(int col) const
    {
        const TGridColumn &c = g->m_columns[col];
        if (c.alignmentSet)
            return int(c.alignment);
        const int f = fieldOf(col);
        const bool num = f >= 0 && g->m_ds && isNumericType(g->m_ds->fieldType(f));
        return int(Qt::AlignVCenter | (num ? Qt::AlignRight : Qt::AlignLeft));
    }

    // Must run after every change of the columns or the dataset. Without a dataset it still adds
    // -1 per column, so that positions keep matching m_columns.
    void mapFields()
    {
        fieldIdx.clear();
        for (const TGridColumn &c : g->m_columns)
            fieldIdx << (g->m_ds ? g->m_ds->fieldIndex(c.fieldName) : -1);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || !g->m_ds)
            return {};
        const int row = index.row(), col = index.column();
        switch (role) {
        case Qt::DisplayRole:
            return g->cellText(row, col);
        // The editor starts from the raw value rather than the displayed text, so a column format
        // such as "0.00" does not alter the number being edited. Null becomes an empty text.
        case Qt::EditRole: {
            const QVariant v = g->cellValue(row, col);
            if (!v.isValid() || v.isNull())
                return QString();
            if (v.typeId() == QMetaType::Double)
                return FormatGeneral(v.toDouble());
            return v.toString();
        }
        case Qt::TextAlignmentRole:
            return alignment(col);
        case Qt::BackgroundRole:
        case Qt::ForegroundRole:
        case Qt::FontRole:
        case ForegroundWhenSelectedRole: {
            if (!g->onCellStyle)
                return {};
            TCellStyle s;
            // Views ask for each role separately, so the hook runs several times for one painted
            // cell; it should be quick and give the same answer each time.
            g->onCellStyle(*g->m_ds, row, col, s);
            if (role == ForegroundWhenSelectedRole)
                return s.foreground.isValid() && s.foregroundWhenSelected;
            if (role == Qt::BackgroundRole)
                return s.background.isValid() ? QVariant(s.background) : QVariant();
            if (role == Qt::ForegroundRole)
                return s.foreground.isValid() ? QVariant(s.foreground) : QVariant();
            if (!s.bold)
                return {};
            // Starting from the grid's font keeps family and size, so that only the weight
            // differs.
            QFont f = g->font();
            f.setBold(true);
            return f;
        }
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Vertical) {
            if (role == Qt::DisplayRole && g->m_showSerialNo)
                return section + 1;
            return {};
        }
        if (section < 0 || section >= g->m_columns.size())
            return {};
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        if (role != Qt::DisplayRole)
            return {};
        QString t = g->m_columns[section].title;
        // The number after the arrow is the key's rank, shown only with several keys: sorted by
        // column 2 ascending, then column 0 descending, column 2 gets " ▲1" and column 0 " ▼2".
        for (int i = 0; i < g->m_sortKeys.size(); ++i) {
            if (g->m_sortKeys[i].first != section)
                continue;
            t += g->m_sortKeys[i].second == Qt::AscendingOrder ? QStringLiteral(" ▲") : QStringLiteral(" ▼");
            if (g->m_sortKeys.size() > 1)
                t += QString::number(i + 1);
        }
        return t;
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (editable(index.column()))
            f |= Qt::ItemIsEditable;
        return f;
    }

    // Asked by both flags and setData, so a write that did not come through an editor meets the
    // same conditions.
    bool editable(int col) const
    {
        return !g->m_readOnly && g->m_ds && !g->m_ds->updateTable().isEmpty() && col >= 0
            && col < g->m_columns.size() && !g->m_columns[col].readOnly && fieldOf(col) >= 0;
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::EditRole || !editable(index.column()))
            return false;
        TDataSet *ds = g->m_ds;
        const int f = fieldOf(index.column());
        QVariant v = value;
        const QString text = value.toString();
        if (isNumericType(ds->fieldType(f))) {
            double d = 0;
            // Emptying a numeric cell stores null, not 0.
            if (text.trimmed().isEmpty())
                v = QVariant();
            else if (ParseDecimal(text, &d))
                v = d;
            // a text that is not a number stays text: the post reports the conversion error
        }
        const bool ok = guarded([&] {
            try {
                // setFieldValue names a field but no row, so the edited row has to be made current
                // first.
                if (ds->currentRow() != index.row())
                    ds->setCurrentRow(index.row());
                ds->setFieldValue(g->m_columns[index.column()].fieldName, v);
                ds->post();
            } catch (...) {
                // Drops the pending change before the exception goes on to guarded, whose result
                // tells the view whether the edit was taken.
                ds->cancel();
                throw;
            }
        });
        return ok;
    }

    void insertColumn(int at, const TGridColumn &c)
    {
        beginInsertColumns({}, at, at);
        g->m_columns.insert(at, c);
        // The map has to be rebuilt before endInsertColumns, because views may ask for data at
        // once; with a column inserted at 1, the old map would give it the field of the column now
        // at 2.
        mapFields();
        endInsertColumns();
    }
    // Call before the dataset or columns are changed, and always follow with endReset.
    void beginReset() { beginResetModel(); }
    void endReset()
    {
        // Automatic columns are rebuilt from the field names at each reset, so changes made to
        // them are lost; without a dataset the previous ones stay.
        if (g->m_autoColumns && g->m_ds) {
            g->m_columns.clear();
            for (const QString &f : g->m_ds->fieldNames()) {
                TGridColumn c;
                c.fieldName = f;
                c.title = f;
                g->m_columns << c;
            }
        }
        mapFields();
        // Counts only the rows fetched so far; it is set before endResetModel because the view
        // then asks for the new row count.
        shownRows = g->m_ds && g->m_ds->active() ? g->m_ds->fetchedCount() : 0;
        endResetModel();
    }
    // Ignores -1 and rows not yet announced to the view, for which no valid index exists.
    void rowChanged(int row)
    {
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
    // Makes the header ask for its titles again, as the sort marks are composed in headerData;
    // qMax keeps the last section from becoming -1 when there are no columns.
    void headerChanged() { emit headerDataChanged(Qt::Horizontal, 0, qMax(0, columnCount() - 1)); }

    TDBGrid *g;
    QVector<int> fieldIdx;
    int shownRows = 0;
};
