// Brick receipt list: receipt headers of a period and team, their lines, new, change, delete, export.
#pragma once
#include "documents/documentlist.h"
#include "common/windowvariable.h"

class TFormrkgl;
extern TFormrkgl *Formrkgl;

class TFormrkgl : public TWindowVariable<TFormrkgl, &Formrkgl, TDocumentList> {
    Q_OBJECT
public:
    explicit TFormrkgl(QWidget *parent = nullptr);

    QLineEdit *Edit4;   // team name

protected:
    void requery() override;     // the hidden BitBtn1
};
