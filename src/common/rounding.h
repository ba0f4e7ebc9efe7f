// Rounding of amounts and quantities to a count of decimals.
#pragma once

// x rounded to n decimals (n <= 0: whole numbers); a product exactly halfway goes to the
// even neighbour. The scaling is done in extended precision, so that a decimal stored
// slightly below its written value (2.675) rounds down, as the stored value says.
double RoundToDigits(int n, double x);
