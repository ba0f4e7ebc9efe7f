// Line grid of a document window: the buffer's lines, Enter walking by a table, posting on leaving a cell, Ctrl+Del.
//
// The grid shows the dataset of a TLineBuffer. What Enter does in a column is a table
// that the window gives:
//
//     grid->setEnterWalk({{0, TEnterStep::run([this] { pickProduct(); })},
//                         {1, TEnterStep::to(2)}, {2, TEnterStep::to(3)}, {3, TEnterStep::to(4)},
//                         {4, TEnterStep::to(5)}, {5, TEnterStep::nextLine(0)}});
//
// A column the table does not name does nothing on Enter. Enter in a cell being edited
// commits the cell first, then walks. The current line is posted when a cell is clicked,
// when the selection leaves a column and when the grid loses the focus; a typed number
// is converted as every save converts it (NumberText) and refused with its message;
// Ctrl+Del deletes the current line after a question, and the totals follow.
#pragma once
#include "widgets/dbgrid.h"

#include <QMap>
#include <functional>

class TLineBuffer;

// A column of the line grid.
struct TLineColumn {
    QString field;
    QString title;
    int width = 80;
    bool pick = false;       // aqua, with an ellipsis button (editButtonClicked)
    bool readOnly = false;
};

// What Enter does in one column.
struct TEnterStep {
    enum Kind { Nothing, ToColumn, NextLine, Run } kind = Nothing;
    int column = 0;
    bool appendAtEnd = false;            // NextLine on the last line appends a line
    std::function<void()> action;        // Run

    static TEnterStep to(int column) { return {ToColumn, column, false, {}}; }
    static TEnterStep nextLine(int column, bool appendAtEnd = false) { return {NextLine, column, appendAtEnd, {}}; }
    static TEnterStep run(std::function<void()> action) { return {Run, 0, false, std::move(action)}; }
};

class TDocumentLineGrid : public TDBGrid {
    Q_OBJECT
public:
    explicit TDocumentLineGrid(QWidget *parent = nullptr);

    void setBuffer(TLineBuffer *buffer);
    TLineBuffer *buffer() const { return m_buffer; }
    void setLineColumns(const QList<TLineColumn> &columns);
    void setEnterWalk(const QMap<int, TEnterStep> &walk) { m_walk = walk; }

    // Selects the cell and gives the grid the focus ("to select a column").
    void selectCell(int row, int column);
    // Selects a column of the current line.
    void selectColumn(int column) { selectCell(qMax(0, currentRecord()), column); }

public slots:
    // What Enter does in the current column.
    void enter();
    // Asks, then deletes the current line.
    void deleteCurrentLine();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void commitData(QWidget *editor) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void postCurrent();
    // Each cell's editor takes at most its column's length.
    void limitCells();
    QString numberTitle(int column) const;   // empty: not a number column

    TLineBuffer *m_buffer = nullptr;
    QMap<int, TEnterStep> m_walk;
    bool m_refused = false;   // the last commit was refused: Enter does not walk on
    bool m_lost = false;      // its line was gone from the table
};
