/*
 * Sets up the shared journal window with the description from MoneyParty::receipts().
 */
#include "finance/cwszgl.h"

#include "finance/moneyparties.h"

TFormcwszgl *Formcwszgl = nullptr;

TFormcwszgl::TFormcwszgl(QWidget *parent) : TWindowVariable(MoneyParty::receipts(), parent) {}

