// How the purchase and issue dialogs show what their store did.
#pragma once
#include "common/singlerowdialog.h"
#include "production/materials/materialstore.h"

// A material without a stock row is refused with the message naming its code and the focus
// on the material name; otherwise the number stored under (and the one taken meanwhile).
inline TSingleRowResult MaterialSaveResult(const MaterialDocs::SaveOutcome &out, const QString &code, QWidget *materialField)
{
    TSingleRowResult r;
    switch (out.kind) {
    case MaterialDocs::SaveOutcome::NoStockRow:
        r.kind = TSingleRowResult::Refused;
        r.message = MaterialDocs::noStockRowMessage(code);
        r.focus = materialField;
        return r;
    case MaterialDocs::SaveOutcome::Replaced:
        r.kind = TSingleRowResult::Replaced;
        break;
    case MaterialDocs::SaveOutcome::Stored:
        r.kind = TSingleRowResult::Stored;
        break;
    }
    r.number = out.djh;
    r.takenNumber = out.takenNo;
    return r;
}
