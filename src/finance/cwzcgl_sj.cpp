/*
 * Opens the money journal with the driver payments setup and keeps Formcwzcgl_sj pointing at it.
 */
#include "finance/cwzcgl_sj.h"

#include "finance/partyspecs.h"

#include <QCloseEvent>

TFormcwzcgl_sj *Formcwzcgl_sj = nullptr;

TFormcwzcgl_sj::TFormcwzcgl_sj(QWidget *parent) : TMoneyJournal(MoneyParty::driverPayments(), parent) { Formcwzcgl_sj = this; }

TFormcwzcgl_sj::~TFormcwzcgl_sj()
{
    if (Formcwzcgl_sj == this)
        Formcwzcgl_sj = nullptr;
}

void TFormcwzcgl_sj::closeEvent(QCloseEvent *e)
{
    // The base handler runs first because it may refuse the close, which isAccepted() then
    // reports.
    TMoneyJournal::closeEvent(e);
    if (e->isAccepted() && Formcwzcgl_sj == this)
        Formcwzcgl_sj = nullptr;
}
