/*
 * Sets up the shared journal window with the description from MoneyParty::supplierPayments().
 */
#include "finance/cwzcgl.h"

#include "finance/moneyparties.h"

TFormcwzcgl *Formcwzcgl = nullptr;

TFormcwzcgl::TFormcwzcgl(QWidget *parent) : TWindowVariable(MoneyParty::supplierPayments(), parent) {}

