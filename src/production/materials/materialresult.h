// What the purchase and issue dialogs share: the material pick and how they show what their store did.
#pragma once
#include "common/singlerowdialog.h"
#include "masterdata/picklists/picklists.h"
#include "production/materials/materialstore.h"

#include <QLineEdit>

// The material fields of a dialog: name (the search text), size, code and unit.
struct TMaterialFields {
    QLineEdit *name, *gg, *code, *unit;
};

// The raw-material pick-list over the name field's text (withStock: with each material's
// balance); a chosen row fills the four fields and the focus moves to `next`.
inline void PickMaterialInto(QWidget *owner, const TMaterialFields &f, bool withStock, QWidget *next)
{
    if (auto row = PickList::pickMaterial(owner, f.name->text(), withStock)) {
        f.name->setText(row->value(QStringLiteral("yclmc")));
        f.gg->setText(row->value(QStringLiteral("yclgg")));
        f.code->setText(row->value(QStringLiteral("yclbh")));
        f.unit->setText(row->value(QStringLiteral("dw")));
        next->setFocus();
    }
}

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
    r.iid = out.iid;
    r.takenNumber = out.takenNo;
    return r;
}
