// Sales-out documents: the edit buffer, the document's arithmetic, saving, loading and the print buffers.
//
// Plain functions over the database module (dbhouse). The sales-out window calls them and
// shows what they return; nothing here shows a box.
//
// A save converts every field first (the date, each amount, every line and the totals),
// so that a text that is not a date or a number leaves everything stored untouched; then
// it runs in one transaction on the business database: the stored version taken back off
// the stock and deleted, the lines with their stock moves, the header, the freight rows of
// the transport and the crane driver in s_sjgzb and the receipt of the amount received in
// dd_hkb. A failing statement rolls all of it back. Saves are serialised on the business
// database (SQLite: the write transaction begins immediately; PostgreSQL: the sales
// headers, the product stock rows and the money movements are locked against other
// writers first), so that neither a document number nor a movement number can be taken
// between the check and the insert, and a missing stock row is created once.
#pragma once
#include "common/linebuffer.h"
#include "documents/description.h"
#include "documents/documentsave.h"
#include "documents/printcompany.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace SalesOut {

constexpr int BlankLines = 50;          // a new document, and after a loaded one's lines
constexpr int PreviewBlankLines = 15;   // appended after a preview so that entry can go on
constexpr int LinesPerPage = 245;       // lines of one print group key

inline const QString TemplateFile = QStringLiteral("report\\sdg_yhpc.rmf");
inline const QString TransportDriver = QStringLiteral("运输司机");
inline const QString CraneDriver = QStringLiteral("吊车司机");
inline const QString ReceiptKind = QStringLiteral("应收款");

// ---- the edit buffer (local database, s_yhpckmxb, edited through qckbdyhp)

TLineBufferSetup bufferSetup();

// ---- the document as the window holds it: the texts of its fields

// headerFields() names, for each, its column, caption, conversion and widget.
struct Header {
    QString djh, drq, khbh, khmc, lxdh, khdz, cphm, sjxm, sjdh, sjlxdz, dzsjxm, jsfs, sjdjh, bzsm;
    QString lyr;   // the hidden 领用人: stored, never loaded
    // The amounts as typed.
    QString sjyfje, khyfje, dzje, qtje, zxsje, hjje, yhje, ysje, ssje;
    // The stored header row loaded for change (loadIntoBuffer; LoadedDocument::NothingStored when
    // none was stored); 0: not loaded, a save replaces what is stored under the number.
    qint64 iid = 0;
};

// The header's fields in the order the window shows a loaded document (the amounts'
// handlers run as the fields change): column, caption, conversion and widget. 日期 is
// stored as the day, or the day and its time when one was typed; the amounts are numbers
// (NumberText: finite, at most twelve integer digits; empty is 0).
const DocumentFields<Header> &headerFields();
// The stored columns of a line, as the buffer holds them (a code as typed).
const QList<LineColumn> &lineColumns();

// An amount field of the header: its column, its caption and its text in a Header.
struct AmountField {
    QString column;
    QString caption;
    QString Header::*text;
};
// The amount fields (the Number fields of headerFields), in the order the save sets empty
// ones to "0" and converts them.
const QList<AmountField> &amountFields();

// The refusal of the first amount field that does not convert ("司机运费“abc”不是有效的数字！"),
// and its column; nothing when all convert.
std::optional<std::pair<QString, QString>> amountRefusal(const Header &h);

// The settlement methods offered in 付款方式: the entries of the list "结算方式" by name.
QStringList settlementMethods();
// The number carried by the blank lines this window writes: that of the current row of
// the sales list's header query qrkhzcx, the empty text when it has none.
QString listDocumentNo();

// ---- the document's arithmetic

// 合计金额 = 客户运费 + 其他费用 + 销售金额 + 吊装费用, added in this order; nothing when
// one of the texts is not a number (the total then keeps its value).
std::optional<double> documentTotal(const QString &khyfje, const QString &qtje, const QString &zxsje,
                                    const QString &dzje);
// 应收金额 = 合计金额 − 优惠金额; nothing when one of the texts is not a number.
std::optional<double> receivable(const QString &hjje, const QString &yhje);
// The product names of the lines, each followed by ";" (the freight rows' yclmc).
QString productNames(const QStringList &names);

// ---- printing

// The value map of the print buffers: a tb_mxb row per line, a tb_khb row per page.
// totalQuantity is the window's total beside "总数量". Converts the date and the amounts
// first, so that nothing is written when one of them does not convert.
TPrintMap printMap(const Header &h, double totalQuantity, const QString &operatorName, const PrintCompany &company);

// ---- saving (business database)

// How the save of a sale ended: as a buffered document's (kind Stored or Replaced, the
// number, the identity of its header row, a renumbering, a failure after the commit), and
// its receipt.
struct SaveOutcome : TDocumentSaveOutcome {
    enum Receipt {
        NoReceipt,        // no amount received and no receipt of the document
        ReceiptInserted,  // a new receipt row
        ReceiptUpdated,   // the document's receipt got the amount received
    } receipt = NoReceipt;
    QString receiptNo;       // zddh of the receipt inserted or updated
    int lines = 0;           // lines stored
    double quantity = 0;     // the header's total quantity
};

// Saves the document in the edit buffer under h.djh. isNew: the window holds a new
// document (drawn by its reset), not a stored one it loaded; a new document whose number
// is stored meanwhile is stored under a fresh number instead of replacing the other one. A
// loaded one (h.iid) replaces the stored document only while it is the one loaded: one
// deleted or saved again elsewhere since is refused with StaleDocumentError.
// Lines whose quantity is empty or 0 are not stored; a document without lines is stored
// as a header with the quantity 0. The receipt is the document's row of dd_hkb with
// qkdh = number, xh = 1 and bz "应收款" (the first by zddh): it gets the amount received,
// also 0; without one a receipt is inserted when the amount received is not 0, its number
// drawn inside the transaction. Throws ConvertError (before anything is written) or
// DbError (everything rolled back); then the edit buffer is untouched. Once stored, the
// blank lines leave the buffer.
SaveOutcome save(const Header &h, bool isNew, const QString &operatorName);

// ---- loading a stored document for change

// Empties the edit buffer, copies the stored lines of the document into it in their
// stored order and appends BlankLines blank lines carrying the number; returns the stored
// header with its amounts as general decimal text ("0" for none) and its date as
// yyyy-mm-dd, and the identity of the header row. A number that is not stored gives a header with only the number and an
// empty buffer of blank lines.
Header loadIntoBuffer(const QString &djh);

} // namespace SalesOut
