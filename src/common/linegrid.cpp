/*
 * Drives line entry in the grid: Enter walks between cells by the steps in m_walk, and typed
 * values reach the table through the TLineBuffer. An edit runs through commitData first and
 * closeEditor after it; m_refused and m_lost carry the outcome across, deciding whether Enter
 * walks on and whether the dataset is reopened. Clicking a cell, changing column or leaving the
 * grid with no editor open posts the current line. Without a buffer, Enter and posting do nothing.
 */
#include "common/linegrid.h"
#include "common/textlimits.h"

#include "common/linebuffer.h"
#include "common/numbertext.h"
#include "platform/dataset.h"
#include "widgets/msgbox.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

TDocumentLineGrid::TDocumentLineGrid(QWidget *parent) : TDBGrid(parent)
{
    // Enter belongs to enter() and its steps. Sorting by title stays off because commitData uses
    // the cell's row as the row of the dataset.
    setEnterAsTab(false);
    setShowSerialNo(true);
    setSortingEnabledByTitle(false);
    connect(this, &TDBGrid::cellClicked, this, [this](int) { postCurrent(); });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &cur, const QModelIndex &prev) {
                // A move up or down within one column does not post here, and the first selection
                // has no valid previous cell.
                if (prev.isValid() && cur.column() != prev.column())
                    postCurrent();   // leaving a column
            });
}

void TDocumentLineGrid::setBuffer(TLineBuffer *buffer)
{
    m_buffer = buffer;
    setDataSet(buffer->dataSet());
    limitCells();
}

void TDocumentLineGrid::limitCells()
{
    // Called from both setBuffer and setLineColumns, so the limits are set whichever comes first;
    // until there is a buffer the table name is empty.
    const QString table = m_buffer && m_buffer->dataSet() ? m_buffer->dataSet()->updateTable() : QString();
    for (int i = 0; i < columnCount(); ++i)
        column(i).setMaxLength(TextLimits::columnLength(table, column(i).fieldName));
}

void TDocumentLineGrid::setLineColumns(const QList<TLineColumn> &columns)
{
    clearColumns();
    QList<int> picks;
    for (const TLineColumn &c : columns) {
        addColumn(c.field, c.title, c.width).setEditButton(c.pick).setReadOnly(c.readOnly);
        // The index is taken right after the column is added, so it is the last one. The style
        // handler keeps its own copy of the list.
        if (c.pick)
            picks << columnCount() - 1;
    }
    limitCells();
    onCellStyle = [picks](const TDataSet &, int, int col, TCellStyle &s) {
        if (picks.contains(col))
            s.background = QColor(Qt::cyan);
    };
}

void TDocumentLineGrid::selectCell(int row, int column)
{
    setCurrentCell(row, column);
    setFocus();
}

void TDocumentLineGrid::postCurrent()
{
    if (m_buffer)
        guarded([this] { m_buffer->postCurrent(); });
}

QString TDocumentLineGrid::numberTitle(int column) const
{
    if (!m_buffer || column < 0 || column >= columnCount())
        return QString();
    const QString field = this->column(column).fieldName;
    for (const TNumberField &f : m_buffer->setup().numberFields)
        if (f.field.compare(field, Qt::CaseInsensitive) == 0)
            return f.title;
    // The empty text tells commitData that the column is not a number and its text is written as
    // typed.
    return QString();
}

void TDocumentLineGrid::enter()
{
    if (!m_buffer || !m_buffer->holdsLines())
        return;
    TDataSet *q = m_buffer->dataSet();
    const int row = qMax(0, currentRecord());
    const TEnterStep step = m_walk.value(currentColumn());
    switch (step.kind) {
    case TEnterStep::Nothing:
        return;
    case TEnterStep::ToColumn:
        selectCell(row, step.column);
        return;
    case TEnterStep::NextLine:
        // With 3 records and row 2, 3 < 3 fails: the last line either appends a new one or stays
        // on its own row.
        if (row + 1 < q->recordCount()) {
            selectCell(row + 1, step.column);
        } else if (step.appendAtEnd) {
            guarded([&] {
                // The line is posted before the append. If the post throws, as it does for a lost
                // line, neither the append nor the move happens.
                m_buffer->postCurrent();
                q->append();
                selectCell(q->currentRow(), step.column);
            });
        } else {
            selectCell(row, step.column);
        }
        return;
    case TEnterStep::Run:
        guarded(step.action);
        return;
    }
}

void TDocumentLineGrid::deleteCurrentLine()
{
    if (!m_buffer || !m_buffer->holdsLines())
        return;
    if (!Msg::ask(QStringLiteral("您确定要删除当前这一行吗？")))
        return;
    guarded([this] { m_buffer->deleteCurrentLine(); });
}

void TDocumentLineGrid::keyPressEvent(QKeyEvent *e)
{
    // While an editor is open its Enter is not handled here; it arrives through closeEditor.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && state() != QAbstractItemView::EditingState) {
        e->accept();
        enter();
        return;
    }
    // The modifiers must equal Ctrl exactly, so Ctrl+Shift+Delete goes on to TDBGrid.
    if (e->key() == Qt::Key_Delete && e->modifiers() == Qt::ControlModifier) {
        e->accept();
        deleteCurrentLine();
        return;
    }
    TDBGrid::keyPressEvent(e);
}

void TDocumentLineGrid::commitData(QWidget *editor)
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    const QModelIndex cell = currentIndex();
    if (!m_buffer || !line || !cell.isValid()) {
        TDBGrid::commitData(editor);
        return;
    }
    // The cell is written through the buffer, so that a typed number is converted as
    // every save converts it and a line gone from the table is told once, the grid
    // showing again what the table holds when the editor has closed. Messages come once
    // the editor has closed, so that the box taking the focus does not commit it again.
    auto tell = [this](const QString &text, bool error) {
        // The text is captured by value, because the caught exception it came from is gone when
        // the queued call runs.
        QMetaObject::invokeMethod(this, [text, error] { error ? Msg::error(text) : Msg::show(text); }, Qt::QueuedConnection);
    };
    QVariant value = line->text();
    const QString title = numberTitle(cell.column());
    if (!title.isEmpty()) {
        double d = 0;
        const NumberText::Fault f = NumberText::read(line->text(), &d);
        if (f != NumberText::Fault::None) {
            m_refused = true;   // the cell keeps what it held
            tell(NumberText::refusal(f, title, line->text().trimmed()), false);
            return;
        }
        // An emptied number cell is stored as NULL, not 0; "12.5" is stored as the number 12.5.
        value = line->text().trimmed().isEmpty() ? QVariant() : QVariant(d);
    }
    TDataSet *q = m_buffer->dataSet();
    try {
        // writeCurrentField writes to the dataset's current line, which must first be the line of
        // the edited cell.
        if (q->currentRow() != cell.row())
            q->setCurrentRow(cell.row());
        m_buffer->writeCurrentField(column(cell.column()).fieldName, value);
    } catch (const LostRowError &e) {
        m_refused = true;
        // The reopening is left to closeEditor, since the editor is still open at this point.
        m_lost = true;
        tell(QString::fromUtf8(e.what()), true);
    } catch (const std::exception &e) {
        m_refused = true;
        tell(QString::fromUtf8(e.what()), true);
    }
}

void TDocumentLineGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The flags are copied and cleared before anything else runs, so the outcome of this edit
    // cannot leak into the next one.
    const bool refused = m_refused, lost = m_lost;
    m_refused = m_lost = false;
    if (hint == QAbstractItemDelegate::SubmitModelCache) {
        // Enter in the editor: the cell is committed, then Enter walks on from it.
        TDBGrid::closeEditor(editor, QAbstractItemDelegate::NoHint);
        if (!refused)
            enter();
    } else {
        TDBGrid::closeEditor(editor, hint);
    }
    if (lost)
        guarded([this] { m_buffer->reopenAtSameLine(); });
}

void TDocumentLineGrid::focusOutEvent(QFocusEvent *e)
{
    TDBGrid::focusOutEvent(e);
    // Opening a cell editor also takes the focus from the grid; the test keeps that from posting
    // the line in the middle of an edit.
    if (state() != QAbstractItemView::EditingState)
        postCurrent();   // leaving the grid
}
