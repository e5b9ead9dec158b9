#pragma once

class CurrencyListPages;
class DocumentPageState;
class DocumentRounding;
class IncomingCertDraft;
class MasterDataNeighbours;
class PrintDataTargets;
class ProductEnvFeeRows;
class StockDataModule;
class StoredDocumentPages;
class WebshopDataModule;

// The up-links of the central data module: what it needs of the main window, the pages and the
// other data modules, each a small interface it owns, set by the shell and faked by tests.
// TDataForm derives from this.
//
// The links the services read answers from are required: read through requireLink
// (datamodulelinks.cpp), a link nobody set is a std::logic_error naming it, raised where it is
// used. The others are optional by nature (a program without the stock data module, or a
// listener not there to be told): unset, what they would show or be told is skipped.
class DataModuleLinks
{
public:
    // Required.
    void setWebshopDataModule(WebshopDataModule *webshop) { m_webshop = webshop; }
    void setMasterDataNeighbours(MasterDataNeighbours *neighbours) { m_neighbours = neighbours; }
    // The main window's rounding of each kind of document.
    void setDocumentRounding(DocumentRounding *rounding) { m_rounding = rounding; }
    // The pages and the main window as the line rules see them.
    void setDocumentPageState(DocumentPageState *pages) { m_pageState = pages; }

    // Optional. The stored goods receipts and the goods-receipt drafts live in the stock data
    // module; until it is set they are skipped.
    void setStockDataModule(StockDataModule *stock) { m_stock = stock; }
    void setIncomingCertDraft(IncomingCertDraft *draft) { m_incomingCertDraft = draft; }
    IncomingCertDraft *incomingCertDraft() const { return m_incomingCertDraft; }
    // Without it a product brings no fee rows onto a line.
    void setProductEnvFeeRows(ProductEnvFeeRows *rows) { m_productEnvFeeRows = rows; }
    // Unset, the pages are not told (currency lists, stored documents) and the report window's
    // currencies go nowhere.
    void setCurrencyListPages(CurrencyListPages *pages) { m_currencyPages = pages; }
    void setStoredDocumentPages(StoredDocumentPages *pages) { m_storedDocumentPages = pages; }
    void setPrintDataTargets(PrintDataTargets *targets) { m_printTargets = targets; }

protected:
    DataModuleLinks() = default;
    ~DataModuleLinks() = default;

    // The required links; each throws std::logic_error naming the link when it is not set.
    WebshopDataModule &webshopModule() const;
    MasterDataNeighbours &neighbours() const;
    DocumentRounding &rounding() const;
    DocumentPageState &pageState() const;

    WebshopDataModule *m_webshop = nullptr;
    MasterDataNeighbours *m_neighbours = nullptr;
    DocumentRounding *m_rounding = nullptr;
    DocumentPageState *m_pageState = nullptr;
    StockDataModule *m_stock = nullptr;
    IncomingCertDraft *m_incomingCertDraft = nullptr;
    ProductEnvFeeRows *m_productEnvFeeRows = nullptr;
    CurrencyListPages *m_currencyPages = nullptr;
    StoredDocumentPages *m_storedDocumentPages = nullptr;
    PrintDataTargets *m_printTargets = nullptr;
};
