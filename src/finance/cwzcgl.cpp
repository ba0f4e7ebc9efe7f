/*
 * Opens the money journal with the supplier payments setup and keeps Formcwzcgl pointing at it.
 */
#include "finance/cwzcgl.h"

#include "finance/partyspecs.h"

#include <QCloseEvent>

TFormcwzcgl *Formcwzcgl = nullptr;

TFormcwzcgl::TFormcwzcgl(QWidget *parent) : TMoneyJournal(MoneyParty::supplierPayments(), parent) { Formcwzcgl = this; }

TFormcwzcgl::~TFormcwzcgl()
{
    if (Formcwzcgl == this)
        Formcwzcgl = nullptr;
}

void TFormcwzcgl::closeEvent(QCloseEvent *e)
{
    TMoneyJournal::closeEvent(e);
    // A refused close leaves the window open, so the variable stays set.
    if (e->isAccepted() && Formcwzcgl == this)
        Formcwzcgl = nullptr;
}
