// The dataset chains of the data module: which table or statement each dataset shows, its key,
// filter, order and master, and the opening, closing and refreshing of them.

#include "tdataform.h"
#include "draftlines.h"

#include "foundation/dataset/provider.h"
#include "foundation/shared/dialogservice.h"

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Binds datasets to the connection and keeps the module's list of them in declaration order.
class Chains
{
public:
    // Keeps references to the connection and the list, so both must outlive the object;
    // defineDataSets builds it on the stack and uses it only there.
    Chains(Connection &db, QList<DataSet *> &all)
        : m_db(db)
        , m_all(all)
    {}

    // A table's rows, each post and delete written back at once by the key.
    std::shared_ptr<TableProvider> table(DataSet &dataSet, const QString &name,
                                         const QString &tableName,
                                         const QString &keyFields = u"ID"_s)
    {
        auto provider = std::make_shared<TableProvider>(m_db, tableName, keyFields);
        dataSet.setProvider(provider);
        add(dataSet, name);
        return provider;
    }

    // The rows of a table that belong to the master's current row (its ID), fetched per master
    // row and ordered by the link first.
    void detail(DataSet &dataSet, DataSet &master, const QString &name, const QString &tableName,
                const QString &linkField, const QString &indexFields,
                const QString &keyFields = u"ID"_s)
    {
        table(dataSet, name, tableName, keyFields)->setFetchByMaster(linkField);
        // The master's side of the link is fixed to its ID column; linkField names the column here
        // that holds that value.
        dataSet.setMasterSource(&master, u"ID"_s, linkField);
        // Each caller begins indexFields with linkField, which keeps the rows of one master
        // together.
        dataSet.setIndexFieldNames(indexFields);
    }

    // Read-only rows of a statement that the owning page sets.
    std::shared_ptr<QueryProvider> list(DataSet &dataSet, const QString &name,
                                        const QString &sql = QString())
    {
        // With the default sql the text is empty, and a statement has to be set before the dataset
        // is opened.
        auto provider = std::make_shared<QueryProvider>(m_db, sql);
        dataSet.setProvider(provider);
        add(dataSet, name);
        return provider;
    }

    // Another dataset's table or statement, with rows and cursor of its own.
    void sharing(DataSet &dataSet, const QString &name,
                 const std::shared_ptr<DataSetProvider> &provider)
    {
        // Both datasets point at one provider object, so a statement set through one of them holds
        // for the other too.
        dataSet.setProvider(provider);
        add(dataSet, name);
    }

    // Rows that code fills; nothing is read from or written to the database.
    void memory(DataSet &dataSet, const QString &name) { add(dataSet, name); }

    // A standalone query: not one of the module's client datasets.
    void query(DataSet &dataSet, const QString &name)
    {
        // It does not go through add(), so dataSets() leaves it out and RefreshAllDataset does not
        // touch it.
        dataSet.objectName = name;
        dataSet.setProvider(std::make_shared<QueryProvider>(m_db, QString()));
    }

private:
    // The order of these calls becomes the order of dataSets(), which RefreshAllDataset follows.
    // Only the address is kept, so the dataset has to live as long as the list.
    void add(DataSet &dataSet, const QString &name)
    {
        dataSet.objectName = name;
        m_all.append(&dataSet);
    }

    Connection &m_db;
    QList<DataSet *> &m_all;
};

// The book tables are read by SUFFIX (the year) then NAME; the rounding method shows by name.
void defineBook(Chains &chains, DataSet &book, const QString &name, const QString &tableName,
                DataSet &roundingMethods, bool onlyActive)
{
    chains.table(book, name, tableName);
    book.addIndex(u"SuffixIdx"_s, u"SUFFIX;NAME"_s);
    book.setIndexName(u"SuffixIdx"_s);
    // The condition is set for each book table, and onlyActive just decides whether it applies, so
    // it can be switched later without giving the text again.
    book.setFilter(u"ISACTIVE=1"_s);
    book.setFiltered(onlyActive);
    // Looks up the row of roundingMethods whose ID equals ROUNDINGMETHODID and shows its NAME.
    // Only the address is needed here, so RoundingMethodT may get its provider after the books.
    book.addField(u"RoundingMethodDisplay"_s, FieldType::String, 24, FieldKind::Lookup)
        .setLookup(&roundingMethods, u"ID"_s, u"NAME"_s, u"ROUNDINGMETHODID"_s);
}

// Masters are set up before their details, down three levels for invoices: header, line, fee row.
// As the list keeps this order, a refresh reaches a header before its lines.
void defineDrafts(TDataForm &f, Chains &chains)
{
    const std::shared_ptr<TableProvider> invoiceHeaders =
        chains.table(f.SzlakifT_TMP, u"SzlakifT_TMP"_s, u"SZLAKIF_TMP"_s);
    chains.detail(f.SzlakitT_TMP, f.SzlakifT_TMP, u"SzlakitT_TMP"_s, u"SZLAKIT_TMP"_s,
                  u"SZAMLAAZO"_s, u"SZAMLAAZO;ROWNR"_s);
    // The fee rows have no key column of their own: a line has one row per fee code.
    chains.detail(f.SzlakitT_TMP_EnvFee, f.SzlakitT_TMP, u"SzlakitT_TMP_EnvFee"_s,
                  u"SZLAKIT_TMP_ENVFEE"_s, u"SZLAKITID"_s, u"SZLAKITID"_s, u"SZLAKITID;ENVFEEID"_s);

    // The deposit invoice draft reads the invoice draft's table through the same provider.
    chains.sharing(f.Elo_SzlakifT_TMP, u"Elo_SzlakifT_TMP"_s, invoiceHeaders);
    // The lines get a provider of their own, since their rows are fetched for the current row of
    // another header dataset.
    chains.detail(f.Elo_SzlakitT_TMP, f.Elo_SzlakifT_TMP, u"Elo_SzlakitT_TMP"_s, u"SZLAKIT_TMP"_s,
                  u"SZAMLAAZO"_s, u"SZAMLAAZO;ROWNR"_s);

    chains.table(f.SzlevfT_TMP, u"SzlevfT_TMP"_s, u"SZLEVF_TMP"_s);
    chains.detail(f.SzlevtT_TMP, f.SzlevfT_TMP, u"SzlevtT_TMP"_s, u"SZLEVT_TMP"_s, u"SZAMLAAZO"_s,
                  u"SZAMLAAZO"_s);
    chains.table(f.AjanlfT_TMP, u"AjanlfT_TMP"_s, u"AJANLF_TMP"_s);
    chains.detail(f.AjanltT_TMP, f.AjanlfT_TMP, u"AjanltT_TMP"_s, u"AJANLT_TMP"_s, u"SZAMLAAZO"_s,
                  u"SZAMLAAZO"_s);
}

// The chains mirror those of the drafts, with the same link columns in tables without the _TMP
// ending; receipts are the exception, as defineDrafts has no chain for them.
void defineStoredDocuments(TDataForm &f, Chains &chains)
{
    chains.table(f.SzlakifT, u"SzlakifT"_s, u"SZLAKIF"_s);
    chains.detail(f.SzlakitT, f.SzlakifT, u"SzlakitT"_s, u"SZLAKIT"_s, u"SZAMLAAZO"_s,
                  u"SZAMLAAZO"_s);
    // The master is itself a detail here, so these rows follow the invoice line, not the invoice.
    // The line and the fee code together make the key.
    chains.detail(f.SzlakitT_EnvFee, f.SzlakitT, u"SzlakitT_EnvFee"_s, u"SZLAKIT_ENVFEE"_s,
                  u"SZLAKITID"_s, u"SZLAKITID"_s, u"SZLAKITID;ENVFEEID"_s);
    chains.table(f.SzlevfT, u"SzlevfT"_s, u"SZLEVF"_s);
    chains.detail(f.SzlevtT, f.SzlevfT, u"SzlevtT"_s, u"SZLEVT"_s, u"SZAMLAAZO"_s, u"SZAMLAAZO"_s);
    chains.table(f.AjanlfT, u"AjanlfT"_s, u"AJANLF"_s);
    chains.detail(f.AjanltT, f.AjanlfT, u"AjanltT"_s, u"AJANLT"_s, u"SZAMLAAZO"_s, u"SZAMLAAZO"_s);
    chains.table(f.ReceiptT, u"ReceiptT"_s, u"RECEIPT"_s);
    chains.detail(f.ReceiptItemT, f.ReceiptT, u"ReceiptItemT"_s, u"RECEIPTITEM"_s, u"RECEIPTID"_s,
                  u"RECEIPTID"_s);
}

void defineMasterData(TDataForm &f, Chains &chains)
{
    // This table also shows inactive books, unlike the other five book tables.
    defineBook(chains, f.InvoiceBooksT, u"InvoiceBooksT"_s, u"INVOICEBOOKS"_s, f.RoundingMethodT,
               false);
    defineBook(chains, f.DeliveryBooksT, u"DeliveryBooksT"_s, u"DELIVERYBOOKS"_s, f.RoundingMethodT,
               true);
    defineBook(chains, f.QuotationBooksT, u"QuotationBooksT"_s, u"QUOTATIONBOOKS"_s,
               f.RoundingMethodT, true);
    defineBook(chains, f.IncomingCertBooksT, u"IncomingCertBooksT"_s, u"INCOMINGCERTBOOKS"_s,
               f.RoundingMethodT, true);
    defineBook(chains, f.ChestInBooksT, u"ChestInBooksT"_s, u"CHESTINBOOKS"_s, f.RoundingMethodT,
               true);
    defineBook(chains, f.ChestOutBooksT, u"ChestOutBooksT"_s, u"CHESTOUTBOOKS"_s, f.RoundingMethodT,
               true);

    chains.table(f.FizmodT, u"FizmodT"_s, u"FIZMOD"_s);
    f.FizmodT.setIndexFieldNames(u"ID"_s);
    // Shows the DISPLAYLABEL of the NAVPaymentMethodT row whose ID stands in NAVPAYMENTMETHODID.
    f.FizmodT.addField(u"NAVPAYMENTMETHODDISPLAYLABEL"_s, FieldType::String, 32, FieldKind::Lookup)
        .setLookup(&f.NAVPaymentMethodT, u"ID"_s, u"DISPLAYLABEL"_s, u"NAVPAYMENTMETHODID"_s);

    chains.table(f.TaxT, u"TaxT"_s, u"TAX"_s);
    // Only the text is set; OpenTables switches the filter on before the table is first read.
    f.TaxT.setFilter(u"ISACTIVE=1"_s);

    chains.table(f.NAVQuT, u"NAVQuT"_s, u"NAVQU"_s);
    chains.table(f.NAVPaymentMethodT, u"NAVPaymentMethodT"_s, u"NAVPAYMENTMETHOD"_s);
    chains.table(f.MeT, u"MeT"_s, u"ME"_s);
    f.MeT.setIndexFieldNames(u"ME"_s);
    f.MeT.addField(u"NAVQUDISPLAYLABEL"_s, FieldType::String, 32, FieldKind::Lookup)
        .setLookup(&f.NAVQuT, u"ID"_s, u"DISPLAYLABEL"_s, u"NAVQUID"_s);
    chains.table(f.ProviderBankT, u"ProviderBankT"_s, u"PROVIDERBANKDATA"_s);
    f.ProviderBankT.setIndexFieldNames(u"ID"_s);
    chains.table(f.CurrencyT, u"CurrencyT"_s, u"CURRENCY"_s);
    f.CurrencyT.setIndexFieldNames(u"CODE"_s);
    chains.table(f.SzolgsablonT, u"SzolgsablonT"_s, u"SZOLGSABLON"_s);
    f.SzolgsablonT.setIndexFieldNames(u"SABLONNAME"_s);
    chains.table(f.UserListT, u"UserListT"_s, u"USERLIST"_s);
    chains.table(f.Instalment_InvoiceT, u"Instalment_InvoiceT"_s, u"INSTALMENT_INVOICE"_s);
    f.Instalment_InvoiceT.setIndexFieldNames(u"ID"_s);
    f.Instalment_InvoiceT.setFiltered(true);

    chains.table(f.ImperativeEmailTemplateT, u"ImperativeEmailTemplateT"_s,
                 u"IMPERATIVE_EMAIL_TEMPLATES"_s);
    chains.table(f.ImperativePmailTemplateT, u"ImperativePmailTemplateT"_s,
                 u"IMPERATIVE_PMAIL_TEMPLATES"_s);
    chains.table(f.ProformaEmailTemplateT, u"ProformaEmailTemplateT"_s,
                 u"PROFORMA_EMAIL_TEMPLATES"_s);
    chains.table(f.ChequeTemplatesT, u"ChequeTemplatesT"_s, u"CHEQUETEMPLATES"_s);

    chains.table(f.EnvFeeCodesT, u"EnvFeeCodesT"_s, u"ENVFEECODES"_s);
    f.EnvFeeCodesT.setIndexFieldNames(u"FULLCODE;NAME"_s);
    chains.table(f.RoundingMethodT, u"RoundingMethodT"_s, u"ROUNDINGMETHOD"_s);
    chains.table(f.DataErasingCodeT, u"DataErasingCodeT"_s, u"DATAERASINGCODE"_s);
    // Only the condition is set, and OpenTables does not switch it on as it does for TaxT; whoever
    // needs just the codes that are not attached does that.
    f.DataErasingCodeT.setFilter(u"ATTACHED<>1"_s);
}

// None of these is in startUpDataSets, so OpenTables and CloseTables pass them by and whoever uses
// one opens it.
void defineOtherTables(TDataForm &f, Chains &chains)
{
    chains.table(f.BepenztarbizT, u"BepenztarbizT"_s, u"BEPENZTARBIZ"_s);
    chains.table(f.KipenztarbizT, u"KipenztarbizT"_s, u"KIPENZTARBIZ"_s);
    chains.table(f.EnvelopeTemplatesT, u"EnvelopeTemplatesT"_s, u"ENVELOPETEMPLATES"_s);
    chains.table(f.EtiquetteTemplatesT, u"EtiquetteTemplatesT"_s, u"ETIQUETTETEMPLATES"_s);
    f.EtiquetteTemplatesT.setIndexFieldNames(u"TEMPLATENAME"_s);
    // The postal code list has no id: its rows are told apart by code and city.
    chains.table(f.ZipHunT, u"ZipHunT"_s, u"ZIP_HUN"_s, u"ZIP;CITY"_s);
    f.ZipHunT.setIndexFieldNames(u"ZIP"_s);
    chains.table(f.Instalment_QuotationT, u"Instalment_QuotationT"_s, u"INSTALMENT_QUOTATION"_s);
    chains.table(f.SetupT, u"SetupT"_s, u"SETUP"_s);
}

void defineListsAndQueries(TDataForm &f, Chains &chains)
{
    // SzlalistQ and ImperativeListQ start with a statement; the other lists have none until one is
    // set.
    chains.list(f.SzlalistQ, u"SzlalistQ"_s, u"select * from SZLAKIF"_s);
    chains.list(f.SzlevlistaQ, u"SzlevlistaQ"_s);
    chains.list(f.AjanlatlistaQ, u"AjanlatlistaQ"_s);
    chains.list(f.BepenztarbizlistaQ, u"BepenztarbizlistaQ"_s);
    chains.list(f.KipenztarbizlistaQ, u"KipenztarbizlistaQ"_s);
    chains.list(f.InvProdQ, u"InvProdQ"_s);
    chains.list(f.IncomingListQ, u"IncomingListQ"_s);
    chains.list(f.OutgoingListQ, u"OutgoingListQ"_s);
    chains.list(f.OutgoingSumQ, u"OutgoingSumQ"_s);
    chains.list(f.ImperativeListQ, u"ImperativeListQ"_s, u"SELECT * FROM SENTIMPERATIVES;"_s);
    chains.list(f.SzlaOsszQ, u"SzlaOsszQ"_s);
    chains.list(f.ReceiptListQ, u"ReceiptListQ"_s);
    chains.list(f.RemotePrintListQ, u"RemotePrintListQ"_s);
    chains.list(f.EnvFeeCodeListQ, u"EnvFeeCodeListQ"_s);
    chains.list(f.QuotationCreditListQ, u"QuotationCreditListQ"_s);
    const std::shared_ptr<QueryProvider> converseVatPay =
        chains.list(f.ConverseVatPayListQ, u"ConverseVatPayListQ"_s);
    chains.sharing(f.ConverseVatPayListQ__, u"ConverseVatPayListQ__"_s, converseVatPay);
    chains.list(f.QUILMOListQ, u"QUILMOListQ"_s);
    chains.list(f.TmpQ, u"TmpQ"_s);

    // No provider is set, which is also how RefreshAllDataset tells these apart and leaves their
    // rows alone. ListDataSets::defineMemoryTables gives three of them their fields.
    chains.memory(f.SzlevStockTmpT, u"SzlevStockTmpT"_s);
    chains.memory(f.IncomingListT, u"IncomingListT"_s);
    chains.memory(f.OutgoingListT, u"OutgoingListT"_s);
    chains.memory(f.IncomingSumByCurrencyT, u"IncomingSumByCurrencyT"_s);

    chains.query(f.Qprintszamla_fej, u"Qprintszamla_fej"_s);
    chains.query(f.Qprintszamla_tetel, u"Qprintszamla_tetel"_s);
    chains.query(f.Qprintszamla_afa, u"Qprintszamla_afa"_s);
    chains.query(f.Qprintszamla_afa_dep, u"Qprintszamla_afa_dep"_s);
    chains.query(f.Qprintszamla_afa_norm, u"Qprintszamla_afa_norm"_s);
    chains.query(f.Qprintszamla_EnvFee, u"Qprintszamla_EnvFee"_s);
    chains.query(f.Qprintszamla_afa_EnvFee, u"Qprintszamla_afa_EnvFee"_s);
    chains.query(f.Qprintszamla_DRS, u"Qprintszamla_DRS"_s);
    chains.query(f.Qprintszamla_DRS_Sum, u"Qprintszamla_DRS_Sum"_s);
    chains.query(f.Qprintszlev_fej, u"Qprintszlev_fej"_s);
    chains.query(f.Qprintszlev_tetel, u"Qprintszlev_tetel"_s);
    chains.query(f.Qprintajanlat_fej, u"Qprintajanlat_fej"_s);
    chains.query(f.Qprintajanlat_tetel, u"Qprintajanlat_tetel"_s);
    chains.query(f.Qprintajanlat_afa, u"Qprintajanlat_afa"_s);
    chains.query(f.Qosszegzes_summa, u"Qosszegzes_summa"_s);
    chains.query(f.bepenztarbiz_printQ, u"bepenztarbiz_printQ"_s);
    chains.query(f.Kipenztarbiz_printQ, u"Kipenztarbiz_printQ"_s);
}

} // namespace

// Meant for one call: a second would append each listed dataset to m_dataSets again. The chains
// come first, so that the attach steps find datasets that already have their provider and lookup
// fields.
void TDataForm::defineDataSets()
{
    Chains chains(DataBase, m_dataSets);
    defineDrafts(*this, chains);
    defineStoredDocuments(*this, chains);
    defineMasterData(*this, chains);
    defineOtherTables(*this, chains);
    defineListsAndQueries(*this, chains);
    attachLabelLinks();
    attachAuthorityCodeTexts();
    attachMasterDataRules();
    attachBookRules();
    attachCurrencyRules();
    attachCashVoucherRules();
    attachEnvFeeRowRules();
    // The module owns the DraftLines object, which is built on a reference to the module and so
    // must not outlive it.
    m_draftLines = std::make_unique<DraftLines>(*this);
    m_draftLines->attach();
    attachDepositRules();
    attachDraftRules();
}

QList<DataSet *> TDataForm::dataSets() const
{
    // A copy of the list, but the pointers lead to the module's own datasets: the caller must not
    // delete them.
    return m_dataSets;
}

// Opened in this order, closed in the reverse one.
QList<DataSet *> TDataForm::startUpDataSets()
{
    // OpenTables and CloseTables both read this list, so a table added here is handled by both.
    return {&InvoiceBooksT,
            &DeliveryBooksT,
            &QuotationBooksT,
            &IncomingCertBooksT,
            &ChestInBooksT,
            &ChestOutBooksT,
            &FizmodT,
            &TaxT,
            &NAVQuT,
            &NAVPaymentMethodT,
            &MeT,
            &ProviderBankT,
            &CurrencyT,
            &SzolgsablonT,
            &UserListT,
            &Instalment_InvoiceT,
            &ImperativeEmailTemplateT,
            &ImperativePmailTemplateT,
            &ProformaEmailTemplateT,
            &ChequeTemplatesT,
            &EnvFeeCodesT,
            &RoundingMethodT,
            &DataErasingCodeT};
}

// Each table opens the first time something reads it, so that the start reads only the tables
// the login and the first page use. A book table opened so stands on the default book.
void TDataForm::OpenTables()
{
    for (DataSet *dataSet : startUpDataSets()) {
        // Switched on before the table can open, so that the first reader already sees active rows
        // only.
        if (dataSet == &TaxT)
            TaxT.setFiltered(true);
        dataSet->openWhenUsed();
    }
    // The two chest book tables are left out and get no move to a default book.
    for (DataSet *books :
         {&InvoiceBooksT, &DeliveryBooksT, &QuotationBooksT, &IncomingCertBooksT}) {
        // One flag per table, held by shared_ptr so that copies of the handler use the same one.
        // Only the first opening moves to the default book; a later one leaves the cursor alone. A
        // new call of OpenTables makes a new flag.
        auto first = std::make_shared<bool>(true);
        books->afterOpen = [first](DataSet &opened) {
            if (std::exchange(*first, false))
                opened.locate(u"ISDEFAULT"_s, 1);
        };
    }
}

void TDataForm::CloseTables()
{
    // Document tables are opened on demand, so each is tested first; the start-up tables below are
    // closed without a test.
    for (DataSet *stored :
         {&SzlakitT, &SzlakifT, &SzlevtT, &SzlevfT, &AjanltT, &AjanlfT, &ReceiptT, &ReceiptItemT}) {
        if (stored->isActive())
            stored->close();
    }
    // Kept in a variable because crbegin and crend must come from the same list; two calls of
    // startUpDataSets would give iterators of two different ones.
    const QList<DataSet *> startUp = startUpDataSets();
    for (auto dataSet = startUp.crbegin(); dataSet != startUp.crend(); ++dataSet)
        (*dataSet)->close();
}

// Opens what the chosen kind of document needs and leaves open tables as they are, so a second
// call opens nothing more. A type outside the five cases returns before any text is built.
void TDataForm::OpenEventualTables(TMainCertificateType CertType)
{
    QList<DataSet *> stored;
    QString captionKey;
    switch (CertType) {
    case ctInvoice:
        // The header stands before its lines, so a detail opens when its master is already open.
        stored = {&SzlakifT, &SzlakitT, &SzlakitT_EnvFee};
        captionKey = u"SzamlaCaption"_s;
        break;
    case ctDelivery:
        stored = {&SzlevfT, &SzlevtT};
        captionKey = u"DeliveryCaption"_s;
        break;
    case ctQuotation:
        stored = {&AjanlfT, &AjanltT};
        captionKey = u"QuotationCaption"_s;
        break;
    case ctIncomingCert:
        // The goods receipts' tables belong to the stock data module (setStockDataModule).
        if (m_stock)
            stored = {&m_stock->incomingCertHeaders(), &m_stock->incomingCertLines()};
        // Without a stock module the list stays empty and the loop below has nothing to open.
        captionKey = u"IncomingCertificateCaption"_s;
        break;
    case ctReceipt:
        stored = {&ReceiptT, &ReceiptItemT};
        captionKey = u"ReceiptCaption"_s;
        break;
    default:
        return;
    }
    const QString caption =
        text(u"OpenEventualTablesCaption"_s) + u" ("_s + text(captionKey) + u')';
    for (DataSet *dataSet : stored) {
        if (dataSet->isActive())
            continue;
        // Made inside the loop and after the test, so progress shows only while a table is really
        // being opened.
        StaticProgressScope progress(m_dialogs, caption);
        dataSet->open();
    }
}

void TDataForm::RefreshAllDataset(DataModuleComponents *DataForm)
{
    if (!DataForm)
        return;
    const QList<DataSet *> all = DataForm->dataSets();
    // Sized by all datasets; each one takes a step, reloaded or skipped, so the bar reaches its
    // end.
    ProgressScope progress(m_dialogs, int(all.size()), text(u"Refresh"_s) + u"..."_s);
    for (DataSet *dataSet : all) {
        // Memory tables have nothing to reload; a table not used yet reads its rows when it is.
        if (!dataSet->opensWhenUsed() && dataSet->isActive() && dataSet->provider()) {
            // Pending changes are dropped before the reload, so that the rows shown afterwards are
            // those of the database.
            dataSet->cancelUpdates();
            dataSet->refresh();
        }
        m_dialogs.StepItProgress();
    }
}

bool TDataForm::CheckRequestTables()
{
    // One empty table among the three is enough for the message and false.
    if (TaxT.recordCount() > 0 && CurrencyT.recordCount() > 0 && FizmodT.recordCount() > 0)
        return true;
    m_dialogs.Information(text(u"EmptyTablesWarning"_s));
    return false;
}

bool TDataForm::ThisProgramUpgrade()
{
    // True as soon as one invoice header is stored: a count of 0 gives false, 3 gives true.
    return DataBase.scalar(u"SELECT COUNT(ID) FROM SZLAKIF;"_s).toInt() > 0;
}

void TDataForm::CloseQuery()
{
    Qprintszamla_tetel.close();
    Qprintszamla_fej.close();
    Qprintszamla_afa.close();
}
