/*
 * Sets up the shared money entry dialog for supplier payments; Formxzcwzc points to the newest
 * instance.
 */
#include "finance/xzcwzc.h"

#include "finance/partyspecs.h"

TFormxzcwzc *Formxzcwzc = nullptr;

TFormxzcwzc::TFormxzcwzc(QWidget *parent) : TMoneyEntryDialog(MoneyParty::supplierPayments(), parent) { Formxzcwzc = this; }

TFormxzcwzc::~TFormxzcwzc()
{
    if (Formxzcwzc == this)
        Formxzcwzc = nullptr;
}
