// Line buffer of a document window: the lines of the one document being edited, in a table of the local database.
//
// The buffer table has the name and the line columns of the business table the lines
// are saved to (s_yhprkmxb, s_yprkmxb, s_yhpckmxb). The window's grid edits it in place
// through a dataset of the database module (qrkbdyhp, qrkbd, qckbdyhp), whose post
// handlers compute the line's amount and announce the buffer's totals; this component
// passes those totals on to its window by the signal totalsChanged. It also holds what
// every document does with its buffer: clear it, add blank lines, drop them, read the
// lines with their numbers converted, write the page keys and fill the print buffers
// tb_khb and tb_mxb from the window's value map.
//
// A window describes its buffer once:
//
//     TLineBufferSetup s;
//     s.table = "s_yhprkmxb";
//     s.dataSet = dbhouse->qrkbdyhp;
//     s.numberFields = {{"sl", "数量"}, {"dj", "单价"}, {"je", "金额"}};
//     s.blankLine = [](const QString &djh) {
//         return TRowValues().set("djh", djh).null({"drq"}).empty({"yhpmc", "yhpgg", "yhpbh", "dw"})
//                            .null({"dj", "sl", "je"}).empty({"bzsm"}); };
//
// A line is blank when its quantity is NULL or 0; saves and prints drop blank lines.
#pragma once
#include "data/dbware.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class TDataSet;

// Column values of one row that an insert writes, in the order of its statement. A value
// given as QVariant() is written as NULL; a null text is written as the empty text.
class TRowValues {
public:
    // Sets a column; a column set before keeps its place in the statement.
    TRowValues &set(const QString &column, const QVariant &value);
    TRowValues &empty(const QStringList &columns);   // the empty text
    TRowValues &null(const QStringList &columns);    // NULL
    QStringList columns() const;
    QVariant value(const QString &column) const;
    // "insert into <table>(c1,c2,…) " and " values(:c1,:c2,…)" with the values, on q.
    void insertInto(TDataSet *q, const QString &table) const;

private:
    QList<QPair<QString, QVariant>> m_values;
};

// A number column of the buffer and its title in messages ("数量").
struct TNumberField {
    QString field;
    QString title;
};

// One line as read from the buffer, its number columns converted.
class TBufferLine {
public:
    int iid = 0;
    int lineNo = 0;      // 1, 2, 3, … in iid order over the lines read
    QString zdjh;        // page key
    QString text(const QString &field) const;      // the empty text for NULL
    double number(const QString &field) const;     // a number column, converted (0 when empty)
    QVariant value(const QString &field) const;    // as stored

private:
    friend class TLineBuffer;
    QStringList m_fields;
    QList<QVariant> m_values;
    QHash<QString, double> m_numbers;
};

struct TLineBufferSetup {
    QString table;                                   // the buffer table in the local database
    TDataSet *dataSet = nullptr;                     // the module's dataset that edits it
    QString quantityField = QStringLiteral("sl");    // NULL or 0: a blank line
    QList<TNumberField> numberFields;                // converted when lines are read
    std::function<TRowValues(const QString &djh)> blankLine;   // a blank line carrying the number
};

// The window's value map for the print buffers: the tb_mxb row of every line and the
// tb_khb row of every page. zdjh is the page key; ixh the line's number in the document.
struct TPrintMap {
    std::function<TRowValues(const TBufferLine &line, const QString &zdjh, int ixh)> line;
    std::function<TRowValues(const QString &zdjh)> page;
};

// A tb_mxb row with the document's number, date and operator, the line's page key and
// number, and every other column at its default (empty text, 0, NULL); a map sets what
// its document prints over it.
TRowValues PrintLineDefaults(const QString &ddbh, const QDate &drq, const QString &czy, const QString &zdjh, int ixh);
// A tb_khb row likewise for a page.
TRowValues PrintPageDefaults(const QString &ddbh, const QDate &drq, const QString &czy, const QString &zdjh);

class TLineBuffer : public QObject {
    Q_OBJECT
public:
    explicit TLineBuffer(const TLineBufferSetup &setup, QObject *parent = nullptr);

    const TLineBufferSetup &setup() const { return m_setup; }
    TDataSet *dataSet() const { return m_setup.dataSet; }
    // The dataset is open and holds lines (what every action of the window asks first).
    bool holdsLines() const;

    // ---- the table
    void clear();
    // Blank lines carrying the number, one insert each, in one transaction.
    void appendBlankLines(const QString &djh, int count);
    // Empties the buffer and inserts the rows (a stored document loaded for change), in
    // one transaction.
    void replaceLines(const QList<TRowValues> &lines);
    void dropBlankLines();
    // The same after a store's commit: never throws; the error of a failure (empty: none),
    // which the window tells as a step after the save (the document is stored).
    QString dropBlankLinesAfterCommit();
    int lineCount() const;
    // Reopens the dataset over all lines in iid order, at its first line.
    void reopen();
    // Reopens it and goes back to the line it was on (after a failure, so that the grid
    // shows what the table holds and the operator stays where he was).
    void reopenAtSameLine();

    // ---- totals
    TLineTotals totals() const;
    // Reads the totals and announces them by totalsChanged.
    void refreshTotals();

    // ---- reading
    // NULL, the empty text or 0.
    bool isBlank(const QVariant &quantity) const;
    // Every line in iid order. Throws ConvertError naming the line when a number column
    // holds what is not a number (NumberText).
    QList<TBufferLine> readLines() const;
    // The lines that are not blank; blank lines are not converted.
    QList<TBufferLine> filledLines() const;

    // ---- printing
    // Writes the page keys (stem, "_" and the page counted from 1; linesPerPage lines a
    // page in iid order, 1 or less: a page per line) and returns them in page order.
    QStringList writePageKeys(const QString &stem, int linesPerPage);
    // Drops the blank lines, converts every line (before the print buffers are touched),
    // writes the page keys, empties tb_khb and tb_mxb and fills them from the map: a
    // tb_mxb row per line in iid order, then a tb_khb row per page in page order. Closes
    // the report datasets qkh and qdd. Returns the page keys.
    QStringList fillPrintBuffers(const QString &stem, int linesPerPage, const TPrintMap &map);

    // ---- the current line (the grid's)
    // Puts the current line into edit state and posts it, which computes its amount and
    // the totals. Nothing when the buffer holds no line. Errors are ignored and the line
    // stays as it was, but for a line the table no longer holds: then the dataset is
    // reopened over what the table holds and the LostRowError is thrown on.
    void postCurrent();
    // As postCurrent, but a post that fails is thrown on: a lost line as above, any other
    // failure with the line left in edit state as typed (what a save or a print asks first).
    void postCurrentOrThrow();
    // Writes a typed value into the current line and posts it; on an error the line
    // stays as it was and the error is thrown on.
    void writeCurrentField(const QString &field, const QVariant &value);
    // Puts the current line into edit state with the values (a pick); posted later.
    void setCurrentFields(const QList<QPair<QString, QVariant>> &values);
    // Deletes the current line from the table; the totals follow.
    void deleteCurrentLine();

signals:
    void totalsChanged(const TLineTotals &totals);

private:
    QList<TBufferLine> read(bool filledOnly) const;
    void post(bool throwEveryError);
    TLineBufferSetup m_setup;
};

// How the store of a document ended (what a document window's save goes on with).
struct TSaveResult {
    enum Kind {
        NoLines,    // nothing but blank lines: nothing was written
        Stored,     // stored as a new document
        Replaced,   // a stored document of the number was replaced
        Refused,    // a one-row document's check refused it: nothing was written
    } kind = NoLines;
    QString notice;   // shown after storing (e.g. the document got a fresh number)
    // Stored or Replaced: the number and the header row's identity of the stored document,
    // which the window holds from then on (a second save changes it, never stores a copy).
    QString djh;
    qint64 iid = 0;
    // A step of the store after its commit that failed (the blank lines dropped from the
    // buffer): its error. The document is stored all the same.
    QString afterCommitError;
};
