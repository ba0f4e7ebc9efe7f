// Money party configurations: what the receipts, supplier payments and driver payments windows show and write.
#pragma once
#include "finance/moneywindows.h"

namespace MoneyParty {
const TMoneyPartySetup &receipts();
const TMoneyPartySetup &supplierPayments();
const TMoneyPartySetup &driverPayments();
} // namespace MoneyParty
