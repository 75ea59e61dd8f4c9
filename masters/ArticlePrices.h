#pragma once

namespace velmora::masters {

// Sale price, margin and profit of an article kept consistent over its cost price, which is the
// fixed base: pvp = cost × (1 + margin / 100), profit = pvp − cost. Each function answers the two
// values that follow from the one typed.
//
// A cost of 0 gives no margin over it: the margin is then 0 (never a division by zero, whose
// infinity no column can store), and the profit is the whole sale price.
struct ArticlePrices {
    double pvp = 0;
    double margen = 0;
    double beneficio = 0;
};

ArticlePrices fromMargin(double cost, double margen);
ArticlePrices fromSalePrice(double cost, double pvp);
ArticlePrices fromProfit(double cost, double beneficio);

}  // namespace velmora::masters
