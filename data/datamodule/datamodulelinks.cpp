// The required up-links of the data module, each read through requireLink, so that a link the
// shell did not set fails where it is used, naming the link.

#include "datamodulelinks.h"

#include "requirelink.h"

WebshopDataModule &DataModuleLinks::webshopModule() const
{
    return requireLink(m_webshop, "WebshopDataModule (setWebshopDataModule)");
}

MasterDataNeighbours &DataModuleLinks::neighbours() const
{
    return requireLink(m_neighbours, "MasterDataNeighbours (setMasterDataNeighbours)");
}

DocumentRounding &DataModuleLinks::rounding() const
{
    return requireLink(m_rounding, "DocumentRounding (setDocumentRounding)");
}

DocumentPageState &DataModuleLinks::pageState() const
{
    return requireLink(m_pageState, "DocumentPageState (setDocumentPageState)");
}
