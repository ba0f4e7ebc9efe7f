// Daily income and expense entry dialog: one entry with date, number, fee name, kind, summary, amount, handler and remark.
#pragma once
#include "common/singlerowdialog.h"
#include "common/windowvariable.h"
#include "finance/incomeexpense.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class TFormxzrczc;
extern TFormxzrczc *Formxzrczc;

class TFormxzrczc : public TWindowVariable<TFormxzrczc, &Formxzrczc, TSingleRowDialog, TWindowHeld::UntilFreed> {
    Q_OBJECT
public:
    explicit TFormxzrczc(QWidget *owner = nullptr);

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5;
    QComboBox *cbfymc, *cblx, *cbjbr;
    QPushButton *BitBtn3;   // the date button
    QPushButton *ini;       // hidden: the reset

protected:
    QString nextNumber() override;
    QList<TRequiredField> required(bool forPrint) const override;
    TSingleRowResult store(bool holdsLoaded) override;
    TRowFields printRow() override { return {}; }
    void fillFrom(TDataSet *row) override;
    void afterReset() override;
};
