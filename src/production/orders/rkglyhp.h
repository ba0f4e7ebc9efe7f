// Production order list: order headers of a period and customer, their lines, new, change, delete, export.
#pragma once
#include "documents/documentlist.h"
#include "common/windowvariable.h"

class TFormrkglyhp;
extern TFormrkglyhp *Formrkglyhp;

class TFormrkglyhp : public TWindowVariable<TFormrkglyhp, &Formrkglyhp, TDocumentList> {
    Q_OBJECT
public:
    explicit TFormrkglyhp(QWidget *parent = nullptr);

    QLineEdit *Edit1;   // customer code or name

protected:
    void requery() override;     // the hidden BitBtn1
};
