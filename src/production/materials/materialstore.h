// Raw-material purchases and issues: converting the dialog's fields, saving, deleting, the list and detail queries, the print row.
//
// Plain functions over the database module; the purchase and issue dialogs and lists call
// them and show what they return. Each document's fields are described once (fields():
// column, caption, conversion, the dialog's widget, the members of the texts and of the
// converted document), and its conversion, stored row, print row and the dialog's
// copying are made from that. A save converts every field first (ConvertError before
// anything is written), then runs as one stock posting (DocumentSave::StoreRow):
// a stored document of the number is taken back exactly and deleted, the row is inserted
// and its quantity added to the material's stock row, and for a purchase its freight row
// written to s_sjgzb, all in one transaction. A material without a stock row is refused
// and nothing is written. A delete from a list takes the quantity back rounded to two
// decimals and deletes the row (a purchase also its freight rows and the money movements
// that name it), in one transaction.
#pragma once
#include "documents/rowfields.h"
#include "masterdata/stores/savepatterns.h"

#include <QDate>
#include <QString>

class TDataSet;

namespace MaterialDocs {

// How a save ended.
struct SaveOutcome {
    enum Kind {
        Stored,       // stored as a new document
        Replaced,     // the stored document of the number was replaced
        NoStockRow,   // the material has no stock row: nothing was written
    } kind = Stored;
    QString djh;      // the number it was stored under
    qint64 iid = 0;   // the identity of the stored row
    QString takenNo;  // not empty: a new document whose number was taken meanwhile
};

// The refusal of a material without a stock row.
QString noStockRowMessage(const QString &code);

// The filters of the lists and detail queries (texts as typed; empty: no condition).
struct ListFilter {
    QString party;      // purchases: supplier name or code contains it; issues: receiver
    QString from, to;   // date texts; a text that is not a date throws ConvertError
    QString material;   // material name or size contains it
};

} // namespace MaterialDocs

namespace MaterialPurchase {

using MaterialDocs::SaveOutcome;

// The dialog's fields as typed.
struct Fields {
    QString djh, drq, cgr, gysbh, gysmc, yclbh, yclmc, yclgg, dw;
    QString sl, dj, je, cphm, sjxm, ysdj, ysje, bzsm;
};

// A purchase, converted.
struct Purchase {
    QString djh;
    QDate drq;
    QString cgr, gysbh, gysmc, yclbh, yclmc, yclgg, dw;
    double sl = 0, dj = 0, je = 0;
    QString cphm, sjxm;
    double ysdj = 0, ysje = 0;
    QString bzsm;
    qint64 iid = 0;   // the stored row loaded for change; 0: not loaded
};

// The purchase's fields, in the order the dialog shows a stored one (price and quantity
// before the amounts computed from them, so that the stored amounts are what stays).
const RowFields<Fields, Purchase> &fields();

// Converts the date and the five numbers; throws ConvertError naming the field.
Purchase convert(const Fields &f);

// Stores the purchase. holdsLoaded: the dialog holds the stored purchase of the number
// (loaded for change, p.iid), which the save replaces while it is the one loaded (else
// StaleDocumentError, nothing written); a new purchase whose number another save
// took meanwhile is stored under a fresh number (outcome.takenNo).
SaveOutcome save(const Purchase &p, bool holdsLoaded, const QString &operatorName);

// Deletes the purchase of the row identity: the money movements naming it (dd_hkb by
// qkdh), its freight rows, its quantity rounded to two decimals off the stock, the row.
// False when no purchase has the identity any more (nothing is written).
bool remove(int iid);

// The purchase list (material filter empty) and the detail query, ordered by number.
void openList(TDataSet *q, const MaterialDocs::ListFilter &f);

// The row of the one-row print buffer s_yclrkbdy (without the company columns).
SavePattern::Values printRow(const Purchase &p, const QString &operatorName);

} // namespace MaterialPurchase

namespace MaterialIssue {

using MaterialDocs::SaveOutcome;

struct Fields {
    QString djh, drq, syr, yclbh, yclmc, yclgg, dw, sl, bzsm;
};

struct Issue {
    QString djh;
    QDate drq;
    QString syr, yclbh, yclmc, yclgg, dw;
    double sl = 0;
    QString bzsm;
    qint64 iid = 0;   // the stored row loaded for change; 0: not loaded
};

const RowFields<Fields, Issue> &fields();

Issue convert(const Fields &f);
// As a purchase, without a freight row; the balance may go below zero.
SaveOutcome save(const Issue &i, bool holdsLoaded, const QString &operatorName);
// The quantity rounded to two decimals off the issued total, then the row.
bool remove(int iid);
// The issue list (material filter empty) and the detail query, ordered by number.
void openList(TDataSet *q, const MaterialDocs::ListFilter &f);
// The print buffer row of an issue: the receiver in cgr, no supplier, zero prices.
SavePattern::Values printRow(const Issue &i, const QString &operatorName);

} // namespace MaterialIssue
