// Brick receipt list: receipt headers of a period and team, their lines, new, change, delete, export.
#pragma once
#include "documents/documentlist.h"

class TFormrkgl : public TDocumentList {
    Q_OBJECT
public:
    explicit TFormrkgl(QWidget *parent = nullptr);
    ~TFormrkgl() override;

    QLineEdit *Edit4;   // team name

protected:
    void requery() override;     // the hidden BitBtn1
    void closeEvent(QCloseEvent *e) override;
};

extern TFormrkgl *Formrkgl;
