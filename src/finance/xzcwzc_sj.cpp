/*
 * Configures the shared money entry dialog with the driver payments party.
 */
#include "finance/xzcwzc_sj.h"

#include "finance/moneyparties.h"

TFormxzcwzc_sj *Formxzcwzc_sj = nullptr;

TFormxzcwzc_sj::TFormxzcwzc_sj(QWidget *parent) : TWindowVariable(MoneyParty::driverPayments(), parent) {}

