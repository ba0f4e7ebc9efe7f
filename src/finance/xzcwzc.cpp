/*
 * Configures the shared money entry dialog with the supplier payments party.
 */
#include "finance/xzcwzc.h"

#include "finance/moneyparties.h"

TFormxzcwzc *Formxzcwzc = nullptr;

TFormxzcwzc::TFormxzcwzc(QWidget *parent) : TWindowVariable(MoneyParty::supplierPayments(), parent) {}

