// Production order list: order headers of a period and customer, their lines, new, change, delete, export.
#pragma once
#include "documents/documentlist.h"

class TFormrkglyhp : public TDocumentList {
    Q_OBJECT
public:
    explicit TFormrkglyhp(QWidget *parent = nullptr);
    ~TFormrkglyhp() override;

    QLineEdit *Edit1;   // customer code or name

protected:
    void requery() override;     // the hidden BitBtn1
    void closeEvent(QCloseEvent *e) override;
};

extern TFormrkglyhp *Formrkglyhp;
