// Money party configurations: what the receipts, supplier payments and driver payments windows show and write.
#pragma once
#include "finance/moneywindows.h"

namespace MoneyParty {
const TMoneyPartySpec &receipts();
const TMoneyPartySpec &supplierPayments();
const TMoneyPartySpec &driverPayments();
} // namespace MoneyParty
