// The up-links of the data module: each read through requireLink, so that a link the shell did
// not set fails where it is used, naming the link.

#include "tdataform.h"

#include "requirelink.h"

DocumentPageState::~DocumentPageState() = default;

WebshopDataModule &TDataForm::webshopModule() const
{
    return requireLink(m_webshop, "WebshopDataModule (setWebshopDataModule)");
}

MasterDataNeighbours &TDataForm::neighbours() const
{
    return requireLink(m_neighbours, "MasterDataNeighbours (setMasterDataNeighbours)");
}

DocumentPageState &TDataForm::pageState() const
{
    return requireLink(m_pageState, "DocumentPageState (setDocumentPageState)");
}

DocumentRounding &TDataForm::rounding() const
{
    return requireLink(m_rounding, "DocumentRounding (setDocumentRounding)");
}
