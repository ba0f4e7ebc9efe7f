// What the purchase and issue dialogs share: the dialog base over their document's description, the material pick and how they show what their store did.
#pragma once
#include "common/singlerowdialog.h"
#include "data/dbware.h"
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

// The setup of a material dialog: the one-row print buffer of purchases and issues and the
// list query the material lists open.
inline TSingleRowSetup MaterialDialogSetup(const QString &objectName, const QString &caption,
                                           const QString &templateFile, const QString &takenMessage)
{
    TSingleRowSetup s;
    s.objectName = objectName;
    s.caption = caption;
    s.templateFile = templateFile;
    s.printTable = QStringLiteral("s_yclrkbdy");
    s.printDataSet = dbhouse->qkdstycl;
    s.list = dbhouse->qsty;
    s.takenMessage = takenMessage;
    return s;
}

// A material dialog's document: its description (texts H, converted R), its save and its
// print row.
template <class H, class R>
struct TMaterialSetup {
    TSingleRowSetup dialog;
    const RowFields<H, R> &(*fields)();
    MaterialDocs::SaveOutcome (*save)(const R &, bool holdsLoaded, const QString &operatorName);
    SavePattern::Values (*printRow)(const R &, const QString &operatorName);
};

// The purchase and issue dialogs: the store, the print row and the load of a list row, made
// from the document's description; a dialog gives its fields, picks, number and required
// fields.
template <class H, class R>
class TMaterialDialog : public TSingleRowDialog {
public:
    TMaterialDialog(const TMaterialSetup<H, R> &setup, QWidget *owner) : TSingleRowDialog(setup.dialog, owner), m_doc(setup)
    {
    }

protected:
    TSingleRowResult store(bool holdsLoaded) override
    {
        R r = record();
        r.iid = loadedIdentity();
        return MaterialSaveResult(m_doc.save(r, holdsLoaded, dbhouse->CurrentOperatorName), r.yclbh, materialName());
    }
    TRowFields printRow() override { return m_doc.printRow(record(), dbhouse->CurrentOperatorName) + companyFields(); }
    void fillFrom(TDataSet *row) override
    {
        Describe::toWindow(m_doc.fields(), Describe::fromRow(m_doc.fields(), row), this);
    }

private:
    // The fields as typed, converted (ConvertError before anything is written).
    R record() const { return Describe::convert(m_doc.fields(), Describe::fromWindow(m_doc.fields(), this)); }
    // Where the focus goes when the material is refused: its name.
    QWidget *materialName() const
    {
        const RowField<H, R> *f = Describe::field(m_doc.fields(), QStringLiteral("yclmc"));
        return f ? findChild<QWidget *>(f->objectName) : nullptr;
    }

    TMaterialSetup<H, R> m_doc;
};
using TMaterialPurchaseDialog = TMaterialDialog<MaterialPurchase::Fields, MaterialPurchase::Purchase>;
using TMaterialIssueDialog = TMaterialDialog<MaterialIssue::Fields, MaterialIssue::Issue>;
