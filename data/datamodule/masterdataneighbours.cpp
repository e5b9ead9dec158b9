#include "masterdataneighbours.h"

WebshopDataModule::~WebshopDataModule() = default;

MasterDataNeighbours::~MasterDataNeighbours() = default;
