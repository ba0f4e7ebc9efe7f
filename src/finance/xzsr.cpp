/*
 * Configures the shared money entry dialog with the customer receipts party.
 */
#include "finance/xzsr.h"

#include "finance/moneyparties.h"

TFormxzsr *Formxzsr = nullptr;

TFormxzsr::TFormxzsr(QWidget *parent) : TWindowVariable(MoneyParty::receipts(), parent) {}

