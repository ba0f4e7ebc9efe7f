// Production orders: the edit buffer, the print buffers, saving, deleting and the list queries.
//
// Plain functions over the database module (dbhouse). The production order window, its
// list and the detail query call them; nothing here shows a box.
//
// Writes to the business database run in one transaction each (all or nothing). Every
// field is converted before the first statement, so that a text that is not a date or a
// number leaves the stored order, its lines and the stock totals untouched. Stock totals
// of s_yhpkcb move only by signed additions. Saves and deletes are stock postings
// (documents/stockposting.h), serialised on the business database, so that a number
// cannot be taken between the check and the insert and a missing stock row is created once.
#pragma once
#include "common/linebuffer.h"
#include "documents/description.h"
#include "documents/documentsave.h"
#include "documents/printcompany.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class TDataSet;

namespace ProductionOrder {

constexpr int BlankLines = 50;          // a new or a loaded order gets this many blank lines
constexpr int PreviewBlankLines = 15;   // appended after a preview so that entry can go on
constexpr int LinesPerPage = 13;        // lines of one printed page

inline const QString TemplateFile = QStringLiteral("report\\sdg_yhpr.rmf");

// ---- the edit buffer (local database, s_yhprkmxb, edited through qrkbdyhp)

// The buffer as the window and the stores use it: its number columns, its blank line.
TLineBufferSetup bufferSetup();

// Deletes every line of the buffer.
void clearBuffer();
// Appends blank lines carrying the order number.
void appendBlankLines(const QString &djh, int count);

using Totals = TLineTotals;
// Sums of sl and je over the whole buffer (0 when there is nothing to add).
Totals bufferTotals();
// Drops the blank lines (quantity empty or 0).
void dropBlankLines();
int bufferLineCount();

// One line of an order, converted.
struct Line {
    int iid = 0;
    QString yhpmc, yhpgg, yhpbh, dw, bzsm;
    double sl = 0, dj = 0, je = 0;
    QString zdjh;
};
// Every buffer line in iid order, with its numbers converted (an empty number reads 0).
// Throws ConvertError naming the line when a quantity, price or amount is not a number
// the program accepts (NumberText: finite, at most twelve integer digits).
QList<Line> readBufferLines();

// ---- the order as the window holds it

struct Header {
    QString djh;    // Edit2
    QString drq;    // Edit1, date text
    QString khbh;   // Edit21
    QString khmc;   // Edit3
    QString bzsm;   // Edit20
    QString cgfs;   // ComboBox4
    // The stored header row loaded for change (loadOrderIntoBuffer; LoadedDocument::NothingStored when
    // none was stored); 0: not loaded, a save replaces what is stored under the number.
    qint64 iid = 0;
};

// The header's fields: column, caption, conversion and the window's widget.
const DocumentFields<Header> &headerFields();
// The stored columns of a line, as the buffer holds them.
const QList<LineColumn> &lineColumns();

// ---- printing

// The value map of the print buffers: tb_khb (one row per page) and tb_mxb (one row per
// line). totals are the window's totals (panels 1 and 3). Converts the date first.
TPrintMap printMap(const Header &h, const Totals &totals, const QString &operatorName, const PrintCompany &company);
// Fills the print buffers from the edit buffer through printMap, LinesPerPage lines a
// page (TLineBuffer::fillPrintBuffers). Returns the page keys in page order.
QStringList fillPrintBuffers(const Header &h, const Totals &totals, const QString &operatorName,
                             const PrintCompany &company);

// ---- saving and deleting (business database)

using SaveOutcome = TDocumentSaveOutcome;

// Saves the order in the edit buffer. isNew: the window holds a new order (drawn by its
// reset), not a stored one it loaded; a new order whose number is stored meanwhile is
// stored under a fresh number instead of replacing the other order; a loaded one (h.iid)
// replaces the stored order only while it is the one loaded (StaleDocumentError). Every line, the date
// and the total are converted before the first statement (NumberText for the numbers).
// Throws ConvertError (before anything is written) or DbError (everything rolled back);
// then the edit buffer is untouched. Once the order is stored, the blank lines leave the
// buffer.
SaveOutcome save(const Header &h, bool isNew, const QString &operatorName);

// Deletes a stored order: takes its quantities, rounded to two decimals, back off the
// stock totals and deletes its lines and header, in one transaction. From a list row that
// showed the order as `listedIid`: only while that row is the one stored (StaleDocumentError
// otherwise, nothing deleted). False when no order is stored under the number.
bool deleteOrder(const QString &djh, qint64 listedIid = 0);

// ---- the order list and the detail query

struct ListFilter {
    QString customer;   // customer code or name contains it
    QString from, to;   // date texts; empty: no bound; the last day counts whole
};
// Opens the headers (ordered by number) and returns the sum of their amounts.
double openOrderList(TDataSet *headers, const ListFilter &f);
// Opens the lines of one order in iid order.
void openOrderLines(TDataSet *lines, const QString &djh);
// Loads a stored order for change: empties the edit buffer, copies the stored lines into
// it and reads the stored header. The window (TFormxzrkyhp::loadDocument) then resets
// itself, fills its header and appends the blank lines.
Header loadOrderIntoBuffer(const QString &djh);
// The detail query: stored lines of all orders in the date range (both days whole),
// ordered by number.
void openDetailQuery(TDataSet *q, const QString &from, const QString &to);

} // namespace ProductionOrder
