// Statement printing: a statement of the working tables copied into the print buffers tb_khb and tb_mxb.
//
// The statement windows print the statement the last single-party run left in the working
// tables, or one party's statement of the last batch run. Both fill the print buffers in
// one transaction of the local database, every value converted first, so that a failed
// print leaves no half-written document behind; the window then loads its template and
// shows the preview.
//
// The printed header (party code, name, period, contact) is the one of the statement that
// was built: its summary row in x_cwhzb. What the window's edit fields hold at the time of
// printing never reaches the paper, so a statement sent to a party cannot carry another
// party's name or period.
//
// Print group key: every row of x_cwmxb gets the first document number of the working
// tables in statement order (pxdrq, iid), "_" and 1; without any document row "_1".
#pragma once
#include <QDate>
#include <QString>

struct PartyKind;

namespace StatementPrint {

// What the print writes besides the statement: the day of printing and who prints.
struct PrintContext {
    QDate today;
    QString operatorName;
};

// Writes the print group key into every row of x_cwmxb and returns it.
QString AssignGroupKey();

// The single statement: every row of x_cwmxb in writing order (iid), the header from the
// run's summary row. False when the working tables hold no summary row (nothing written).
bool FillPartyPrint(const PartyKind &kind, const PrintContext &context);

// One party of a batch: that party's rows in writing order (its code khbhxs printed as the
// code of a line), the header from its summary row. False when no summary row has the code.
bool FillBatchPrint(const PartyKind &kind, const QString &code, const PrintContext &context);

} // namespace StatementPrint
