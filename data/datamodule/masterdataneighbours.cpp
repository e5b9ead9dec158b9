/*
 * Holds the default bodies of two interfaces: the price look-ups share one throwing helper, and
 * the city split forwards to a free function.
 */
#include "masterdataneighbours.h"

#include <stdexcept>

WebshopDataModule::~WebshopDataModule() = default;

namespace {
[[noreturn]] void notPriced()
{
    throw std::logic_error("The webshop data module does not price document lines");
}
} // namespace

double WebshopDataModule::GetProductDiscount(int, int)
{
    notPriced();
}

double WebshopDataModule::GetCustomerDiscount(int)
{
    notPriced();
}

double WebshopDataModule::GetListpriceByCurrency(int, int)
{
    notPriced();
}

double WebshopDataModule::GetLastInitPriceByCurrency(int, int)
{
    notPriced();
}

double WebshopDataModule::GetProductListPriceByID(int)
{
    notPriced();
}

MasterDataNeighbours::~MasterDataNeighbours() = default;

TExplodedCity MasterDataNeighbours::ExplodeCity(const QString &City) const
{
    // The leading :: picks the free function; without it the name finds this method.
    return ::ExplodeCity(City);
}
