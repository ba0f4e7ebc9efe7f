// Raw-material issue dialog: one quantity of one material handed out to a receiver, its save, print and report design.
#pragma once
#include "common/windowvariable.h"
#include "production/materials/materialresult.h"

class QLineEdit;
class QPushButton;

class TFormxzyclck;
extern TFormxzyclck *Formxzyclck;

class TFormxzyclck : public TWindowVariable<TFormxzyclck, &Formxzyclck, TMaterialIssueDialog, TWindowHeld::UntilFreed> {
    Q_OBJECT
public:
    explicit TFormxzyclck(QWidget *owner = nullptr);

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit6, *Edit7, *Edit8, *Edit9, *Edit17, *Edit16;
    QPushButton *BitBtn6, *BitBtn7, *BitBtn8;   // ">>>" of the date, the receiver and the material

public slots:
    void pickReceiver();
    void pickMaterial();

protected:
    QString nextNumber() override;
    QList<TRequiredField> required(bool forPrint) const override;
};
