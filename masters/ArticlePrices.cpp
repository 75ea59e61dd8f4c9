/*
 * Derives an article's two other price values from the one typed, over a cost price that never
 * changes.
 */
#include "ArticlePrices.h"

namespace velmora::masters {

namespace {
double marginOver(double cost, double pvp)
{
    // Example: cost 80 and pvp 100 give 100 × 100 / 80 − 100 = 25; a cost of 0 gives 0.
    return cost == 0 ? 0 : pvp * 100 / cost - 100;
}
}  // namespace

ArticlePrices fromMargin(double cost, double margen)
{
    const double pvp = cost * (margen / 100 + 1);
    return {pvp, margen, pvp - cost};
}

ArticlePrices fromSalePrice(double cost, double pvp)
{
    return {pvp, marginOver(cost, pvp), pvp - cost};
}

ArticlePrices fromProfit(double cost, double beneficio)
{
    const double pvp = beneficio + cost;
    return {pvp, marginOver(cost, pvp), beneficio};
}

}  // namespace velmora::masters
