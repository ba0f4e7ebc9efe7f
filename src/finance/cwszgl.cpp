/*
 * Opens the money journal with the receipts setup and keeps Formcwszgl pointing at it.
 */
#include "finance/cwszgl.h"

#include "finance/partyspecs.h"

#include <QCloseEvent>

TFormcwszgl *Formcwszgl = nullptr;

TFormcwszgl::TFormcwszgl(QWidget *parent) : TMoneyJournal(MoneyParty::receipts(), parent) { Formcwszgl = this; }

TFormcwszgl::~TFormcwszgl()
{
    // A newer journal may already hold the variable, which must then stay.
    if (Formcwszgl == this)
        Formcwszgl = nullptr;
}

void TFormcwszgl::closeEvent(QCloseEvent *e)
{
    TMoneyJournal::closeEvent(e);
    if (e->isAccepted() && Formcwszgl == this)
        Formcwszgl = nullptr;
}
