// Raw-material purchase dialog: one delivery of one material from one supplier, its save, print and report design.
#pragma once
#include "common/windowvariable.h"
#include "production/materials/materialresult.h"

class QLineEdit;
class QPushButton;

class TFormxzyclrk;
extern TFormxzyclrk *Formxzyclrk;

class TFormxzyclrk : public TWindowVariable<TFormxzyclrk, &Formxzyclrk, TMaterialPurchaseDialog, TWindowHeld::UntilFreed> {
    Q_OBJECT
public:
    explicit TFormxzyclrk(QWidget *owner = nullptr);

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *Edit9;
    QLineEdit *Edit10, *Edit17, *Edit11, *Edit12, *Edit13, *Edit14, *Edit15, *Edit16;
    QPushButton *BitBtn6, *BitBtn7, *BitBtn8;   // ">>>" of the date, the supplier and the material

public slots:
    void pickSupplier();
    void pickMaterial();

protected:
    QString nextNumber() override;
    QList<TRequiredField> required(bool forPrint) const override;
};
