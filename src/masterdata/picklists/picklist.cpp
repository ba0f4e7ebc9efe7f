#include "picklist.h"
#include "common/textlimits.h"

#include "masterdata/picklists/picklistsearch.h"
#include "platform/dataset.h"
#include "widgets/dbgrid.h"
#include "widgets/modalresult.h"
#include "widgets/msgbox.h"
#include "platform/query.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {
// Writes the record number of the row into the column that has no field.
class SerialNoDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base call fills the option from the model first, so the number has to be written after
    // it. Rows count from 0, so the first shows 1.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = QString::number(index.row() + 1);
        option->displayAlignment = Qt::AlignLeft | Qt::AlignTop;
    }
};
} // namespace

// The digits give the button numbers in the order search, choose, cancel: 123 means BitBtn1
// searches, BitBtn2 chooses, BitBtn3 cancels.
TPickListButtons TPickListButtons::choose123()
{
    return {"BitBtn1", "BitBtn2", QStringLiteral("选择"), "BitBtn3", QStringLiteral("取消")};
}

// By the same order, 312 means BitBtn3 searches, BitBtn1 confirms and BitBtn2 cancels.
TPickListButtons TPickListButtons::confirm312()
{
    return {"BitBtn3", "BitBtn1", QStringLiteral("确定"), "BitBtn2", QStringLiteral("取消")};
}

TPickListDef pickListDef(const QString &caption, TDataSet *dataSet, const QString &searchLabel,
                           const QList<TListColumn> &columns, const TPickListButtons &buttons,
                           std::function<void(TDataSet *, const QString &)> search)
{
    TPickListDef s;
    s.caption = caption;
    s.dataSet = dataSet;
    s.searchLabel = searchLabel;
    s.columns = columns;
    s.searchButton = buttons.search;
    s.chooseButton = buttons.choose;
    s.chooseText = buttons.chooseText;
    s.cancelButton = buttons.cancel;
    s.cancelText = buttons.cancelText;
    s.search = std::move(search);
    return s;
}

TPickList::TPickList(const TPickListDef &def, QWidget *owner) : QDialog(owner), m_def(def)
{
    setWindowTitle(def.caption);
    setModal(true);
    resize(720, 460);
    auto *v = new QVBoxLayout(this);
    auto *box = new QGroupBox(QStringLiteral("查询条件"), this);
    box->setObjectName("GroupBox1");
    m_buttons = new QHBoxLayout(box);
    auto makeButton = [&](const QString &name, const QString &text) {
        auto *b = new QPushButton(text, box);
        b->setObjectName(name);
        b->setAutoDefault(false);
        b->setDefault(false);
        return b;
    };
    chooseButton = makeButton(def.chooseButton, def.chooseText);
    cancelButton = makeButton(def.cancelButton, def.cancelText);
    m_buttons->addWidget(chooseButton);
    m_buttons->addWidget(cancelButton);
    auto *labels = new QVBoxLayout;
    labels->addWidget(new QLabel(def.searchLabel, box));
    if (!def.searchNote.isEmpty())
        labels->addWidget(new QLabel(def.searchNote, box));
    m_buttons->addLayout(labels);
    Edit1 = new QLineEdit(box);
    Edit1->setObjectName("Edit1");
    TextLimits::limit(Edit1, ColumnLengths::SearchLimit);
    m_buttons->addWidget(Edit1, 1);
    searchButton = makeButton(def.searchButton, QStringLiteral("查询"));
    m_buttons->addWidget(searchButton);
    v->addWidget(box);

    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setShowSerialNo(false);
    DBGrid1->setEnterAsTab(false);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    if (def.serialColumn) {
        DBGrid1->addColumn(QString(), QStringLiteral("序号"), 40).setReadOnly(true);
        DBGrid1->setItemDelegateForColumn(0, new SerialNoDelegate(DBGrid1));
    }
    for (const TListColumn &c : def.columns)
        DBGrid1->addColumn(c.field, c.title, c.width).setReadOnly(!def.editableFields.contains(c.field));
    DBGrid1->setGridReadOnly(def.editableFields.isEmpty());
    if (!def.updateTable.isEmpty())
        def.dataSet->setUpdateTable(def.updateTable);
    DBGrid1->setDataSet(def.dataSet);
    DBGrid1->installEventFilter(this);
    v->addWidget(DBGrid1, 1);

    connect(searchButton, &QPushButton::clicked, this, [this] { guarded([this] { searchClick(); }); });
    connect(chooseButton, &QPushButton::clicked, this, [this] { chooseClick(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { done(mrNo); });
    connect(DBGrid1, &TDBGrid::cellDoubleClicked, this, [this] { chooseClick(); });
    if (def.wheelMovesRow)
        qApp->installEventFilter(this);
}

// Undoes what the constructor set outside the dialog: the dataset's update table and the
// application-wide filter.
TPickList::~TPickList()
{
    if (!m_def.updateTable.isEmpty())
        m_def.dataSet->setUpdateTable(QString());
    if (m_def.wheelMovesRow)
        qApp->removeEventFilter(this);
}

bool TPickList::hasRows() const
{
    return m_def.dataSet && m_def.dataSet->active() && !m_def.dataSet->isEmpty();
}

// The definition's search callback must be set; TFormdcysxx leaves it empty and reconnects the
// button for that reason.
void TPickList::searchClick()
{
    m_def.dataSet->close();
    m_def.search(m_def.dataSet, Edit1->text());
}

// Without a current row nothing happens and the dialog stays open.
void TPickList::chooseClick()
{
    if (!hasRows() || m_def.dataSet->currentRow() < 0)
        return;
    done(mrYes);
}

// Escape and the window's close button end here with mrCancel, while the cancel button gives mrNo.
// Neither is mrYes, so no row is returned.
void TPickList::reject() { done(mrCancel); }

// The search runs before the focus is placed, so the focus ends up in the grid or Edit1 as the
// definition asks.
void TPickList::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (m_def.searchOnShow)
        guarded([this] { searchClick(); });
    if (m_def.focusGrid)
        DBGrid1->setFocus();
    else
        Edit1->setFocus();
}

// Handles Enter in the grid as a choice. Returning true keeps the event from the grid, which would
// otherwise act on it too.
bool TPickList::eventFilter(QObject *o, QEvent *e)
{
    if (o == DBGrid1 && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            chooseClick();
            return true;
        }
    }
    // The wheel moves the focused grid by exactly one row, whatever the size of the turn.
    if (e->type() == QEvent::Wheel && DBGrid1->hasFocus()) {
        // Only the sign counts: a delta of 120 or 360 both send one Up key. The original event is
        // swallowed, so the view does not scroll as well.
        const int dy = static_cast<QWheelEvent *>(e)->angleDelta().y();
        QKeyEvent key(QEvent::KeyPress, dy > 0 ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(DBGrid1, &key);
        return true;
    }
    return QDialog::eventFilter(o, e);
}

namespace PickList {

void setSearch(TDataSet *q, const QString &sql) { Query::prepare(q, sql); }

// Copies all fields of the query, including those without a grid column, so the values outlive the
// dataset's closing. With no current row the result is empty.
PickedRow currentRow(TDataSet *q)
{
    PickedRow r;
    if (!q || !q->active() || q->isEmpty() || q->currentRow() < 0)
        return r;
    for (const QString &f : q->fieldNames())
        r.m_values.insert(f, q->fieldByName(f).asString());
    return r;
}

static std::optional<PickedRow> showAndRead(TPickList *pick, bool keepOpen)
{
    TDataSet *q = pick->dataSet();
    std::optional<PickedRow> result;
    // The row is checked again after the dialog ends, and read before the close below, which would
    // drop it.
    if (pick->exec() == mrYes && pick->hasRows() && q->currentRow() >= 0)
        result = currentRow(q);
    if (!keepOpen)
        q->close();
    return result;
}

// The dataset must already be open. If it is closed or empty, the dialog is not shown, the dataset
// is closed even when keepOpen is true, and an empty emptyMessage suppresses the notice.
std::optional<PickedRow> choose(TPickList *pick, const QString &emptyMessage, bool keepOpen)
{
    TDataSet *q = pick->dataSet();
    if (!q->active() || q->isEmpty()) {
        q->close();
        if (!emptyMessage.isEmpty())
            Msg::show(emptyMessage);
        return std::nullopt;
    }
    return showAndRead(pick, keepOpen);
}

// Skips the check for rows, because a dialog that searches on show has none before it opens.
std::optional<PickedRow> chooseSelfFilled(TPickList *pick, bool keepOpen) { return showAndRead(pick, keepOpen); }

} // namespace PickList
