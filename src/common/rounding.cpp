#include "rounding.h"

#include <cfenv>
#include <cmath>
#include <cstdlib>

double RoundToDigits(int n, double x)
{
    if (!std::isfinite(x))
        return x;
    // 10^n is exact in long double up to n = 27; beyond that no double has digits left to round.
    if (n > 27)
        return x;
    long double factor = 1;
    for (int i = 0; i < n; ++i)
        factor *= 10;
    const long double product = static_cast<long double>(x) * factor;
    // Outside the 64-bit range the product has no fraction left: x is already exact at n decimals.
    if (std::fabs(product) >= 9.2e18L)
        return x;
    const long double rounded = std::nearbyintl(product);   // default mode: halves to even
    const long long whole = static_cast<long long>(rounded);
    // Both operands exact in double: one correctly rounded division gives the written decimal.
    if (n <= 22 && std::llabs(whole) < (1LL << 53))
        return static_cast<double>(whole) / static_cast<double>(factor);
    return static_cast<double>(static_cast<long double>(whole) / factor);
}
