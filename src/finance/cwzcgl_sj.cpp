/*
 * Sets up the shared journal window with the description from MoneyParty::driverPayments().
 */
#include "finance/cwzcgl_sj.h"

#include "finance/moneyparties.h"

TFormcwzcgl_sj *Formcwzcgl_sj = nullptr;

TFormcwzcgl_sj::TFormcwzcgl_sj(QWidget *parent) : TWindowVariable(MoneyParty::driverPayments(), parent) {}

