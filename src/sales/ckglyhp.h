// Sales list: the sales-out documents of a period and customer, the lines of the chosen one, new, change and export.
#pragma once
#include "common/windowvariable.h"
#include "documents/documentlist.h"

class TFormckglyhp;
extern TFormckglyhp *Formckglyhp;

class TFormckglyhp : public TWindowVariable<TFormckglyhp, &Formckglyhp, TDocumentList> {
    Q_OBJECT
public:
    explicit TFormckglyhp(QWidget *parent = nullptr);

    QLineEdit *Edit1;   // 客户编号或名称

    // What 修改 tells when the chosen document is no longer stored.
    static QString goneMessage();

protected:
    void requery() override;   // the hidden BitBtn1
};
