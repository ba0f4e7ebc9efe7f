// Brick receipts: the edit buffer, the print buffers, saving, deleting and the list queries.
//
// Plain functions over the database module (dbhouse). The brick receipt window, its list
// and the detail query call them; nothing here shows a box.
//
// A save or a delete is one StockPosting::Posting (one transaction, the receipt tables and
// the brick stock rows held against other writers). The date and every number are
// converted before the first statement, so a text that is not a date or a number leaves
// the stored receipt, its lines and the stock totals untouched.
#pragma once
#include "common/linebuffer.h"
#include "documents/description.h"
#include "documents/documentsave.h"

#include <QDate>
#include <QString>
#include <QStringList>

class TDataSet;

namespace BrickReceipt {

constexpr int BlankLines = 50;
constexpr int PreviewBlankLines = 15;
constexpr int DefaultLinesPerPage = 6;

inline const QString TemplateFile = QStringLiteral("report\\sdgrk1w.rmf");

// The buffer s_yprkmxb of the local database, edited through qrkbd.
TLineBufferSetup bufferSetup();

// Lines per printed page from the setting ss_dyhs: a whole number is taken (1 or less: one
// line a page); anything else gives DefaultLinesPerPage.
int linesPerPage(const QString &setting);
// The same from the settings of the program.
int linesPerPageSetting();

// The receipt as the window holds it: the texts of its fields (headerFields() names, for
// each, its column, caption, conversion and widget).
struct Header {
    QString djh, drq, bzmc, bzsm;
    // The stored header row loaded for change (loadReceiptIntoBuffer; LoadedDocument::NothingStored when
    // none was stored); 0: not loaded, a save replaces what is stored under the number.
    qint64 iid = 0;
};

// The header's fields: column, caption, conversion and the window's widget.
const DocumentFields<Header> &headerFields();
// The stored columns of a line, as the buffer holds them (beside them the buffer carries
// the operator czy and the stored line's year nf and month yf; a stored line also the team
// bzmc).
const QList<LineColumn> &lineColumns();

// The team names of the lookup list (s_fzbz, bz "班组名称"), in ascending order.
QStringList teamNames();

// The value map of tb_khb (one row per page) and tb_mxb (one row per line). quantity is the
// total shown in the window. Converts the date first.
TPrintMap printMap(const Header &h, double quantity, const QString &operatorName);

using SaveOutcome = TDocumentSaveOutcome;

// Saves the receipt in the edit buffer. isNew: the window holds a new receipt; one whose
// number is stored meanwhile is stored under a fresh number. A loaded one (h.iid) replaces
// the stored receipt only while it is the one loaded (StaleDocumentError). Nothing but blank lines:
// NoLines and nothing written. Throws ConvertError (before anything is written) or
// DbError (everything rolled back); the edit buffer is then untouched. Once stored, the
// blank lines leave the buffer.
SaveOutcome save(const Header &h, bool isNew, const QString &operatorName);

// Deletes a stored receipt: its quantities rounded to two decimals come off rksl, its
// lines and header are deleted, in one transaction; from a list row only while it is the
// one stored, as ProductionOrder::deleteOrder. False when none is stored under the number.
bool deleteReceipt(const QString &djh, qint64 listedIid = 0);

struct ListFilter {
    QString team;       // bzmc contains it
    QString from, to;   // date texts; empty: no bound
};
// Opens the headers (ordered by number) and returns the sum of their quantities.
double openReceiptList(TDataSet *headers, const ListFilter &f);
// Opens the lines of one receipt in iid order.
void openReceiptLines(TDataSet *lines, const QString &djh);
// Loads a stored receipt for change: the stored lines in iid order into the edit buffer,
// the stored header returned.
Header loadReceiptIntoBuffer(const QString &djh, const QString &operatorName);
// The detail query: stored lines whose product name or size contains the text,
// in the date range, ordered by number.
void openDetailQuery(TDataSet *q, const QString &text, const QString &from, const QString &to);

} // namespace BrickReceipt
