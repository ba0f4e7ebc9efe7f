/*
 * Sets up the shared money entry dialog for receipts; Formxzsr points to the newest instance.
 */
#include "finance/xzsr.h"

#include "finance/partyspecs.h"

TFormxzsr *Formxzsr = nullptr;

TFormxzsr::TFormxzsr(QWidget *parent) : TMoneyEntryDialog(MoneyParty::receipts(), parent) { Formxzsr = this; }

TFormxzsr::~TFormxzsr()
{
    if (Formxzsr == this)
        Formxzsr = nullptr;
}
