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

struct Header {
    QString djh;      // Edit2 销售单号
    QString drq;      // Edit1 日期, a date text (a time of day may follow)
    QString khbh;     // Edit21 客户编号
    QString khmc;     // Edit3 客户名称
    QString lxdh;     // Edit19 客户联系电话
    QString khdz;     // Edit22 客户联系地址
    QString cphm;     // Edit23 车牌号码
    QString sjxm;     // Edit24 司机姓名
    QString sjdh;     // Edit25 司机电话
    QString sjlxdz;   // Edit26 司机地址
    QString dzsjxm;   // Edit29 吊车司机
    QString jsfs;     // cbfkfs 付款方式
    QString sjdjh;    // Edit35 收据编号
    QString bzsm;     // Edit20 备注说明
    QString lyr;      // Edit17, never shown
    // The amount fields as typed.
    QString sjyfje;   // Edit27 司机运费
    QString khyfje;   // Edit28 客户运费
    QString dzje;     // Edit37 吊装费用
    QString qtje;     // Edit30 其他费用
    QString zxsje;    // Edit31 销售金额
    QString hjje;     // Edit32 合计金额
    QString yhje;     // Edit33 优惠金额
    QString ysje;     // Edit34 应收金额
    QString ssje;     // Edit36 实收金额
    // The stored header row loaded for change (loadIntoBuffer; LoadedDocument::NothingStored when
    // none was stored); 0: not loaded, a save replaces what is stored under the number.
    qint64 iid = 0;
};

// An amount field of the header: its column, its caption and its text in a Header.
struct AmountField {
    QString column;
    QString caption;
    QString Header::*text;
};
// The amount fields in the order the save sets empty ones to "0".
const QList<AmountField> &amountFields();

// The amounts converted (NumberText: finite, at most twelve integer digits; empty is 0).
struct Amounts {
    double sjyfje = 0, khyfje = 0, dzje = 0, qtje = 0, zxsje = 0, hjje = 0, yhje = 0, ysje = 0, ssje = 0;
};
// Throws ConvertError naming the field ("司机运费“abc”不是有效的数字！").
Amounts convertAmounts(const Header &h);
// The refusal of the first amount field that does not convert, and its column; nothing
// when all convert.
std::optional<std::pair<QString, QString>> amountRefusal(const Header &h);

// 日期 as the business tables store it: the day, or the day and its time when one was
// typed. Throws ConvertError "'<text>' is not a valid date and time".
QVariant documentDate(const QString &text);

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

struct SaveOutcome {
    enum Kind {
        Stored,     // stored as a new document
        Replaced,   // a stored document of the number was taken back and written anew
    } kind = Stored;
    QString djh;             // the number the document was stored under
    qint64 iid = 0;          // the identity of its stored header row
    QString takenNo;         // when renumbered: the number another save had taken
    bool renumbered = false;
    // The blank lines could not be dropped after the commit: the error (the document is
    // stored all the same).
    QString afterCommitError;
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
