/*
 * Sets up the shared money entry dialog for driver payments; Formxzcwzc_sj points to the newest
 * instance.
 */
#include "finance/xzcwzc_sj.h"

#include "finance/partyspecs.h"

TFormxzcwzc_sj *Formxzcwzc_sj = nullptr;

TFormxzcwzc_sj::TFormxzcwzc_sj(QWidget *parent) : TMoneyEntryDialog(MoneyParty::driverPayments(), parent) { Formxzcwzc_sj = this; }

TFormxzcwzc_sj::~TFormxzcwzc_sj()
{
    if (Formxzcwzc_sj == this)
        Formxzcwzc_sj = nullptr;
}
