#pragma once

#include "data/datamodule/currencydata.h"
#include "data/datamodule/datamodulecomponents.h"
#include "data/datamodule/depositremainder.h"
#include "data/datamodule/masterdataneighbours.h"
#include "data/datamodule/mnbexchangerates.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/shared/mainparams.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class DialogService;
class DisplayLabelLink;
class InstallationKey;
class ShellServices;
class TConfig;
class TKorvProvider;
class TSetup;
class TSymEncoder;

// The central data module: the one database connection of the program, the datasets of every
// table that more than one window uses, the users' document drafts, the list datasets and the
// small database services everything else builds on. Exactly one exists while the program runs;
// windows reach it through the application object, tests make their own.
//
// It talks to the user only through the dialog service and to the main window only through
// the shell services. The settings facade of user 0 that it makes at start-up stays owned by
// it; the shell only points at it until the login replaces it.
class TDataForm : public DataModuleComponents
{
public:
    TDataForm(ShellServices &shell, DialogService &dialogs, TKorvProvider &provider,
              const InstallationKey &installationKey);
    ~TDataForm() override;
    TDataForm(const TDataForm &) = delete;
    TDataForm &operator=(const TDataForm &) = delete;

    // Start-up and shutdown.

    // Opens the database named by the connection file, refuses to start while an upgrade runs
    // or when the schema version does not fit, rebuilds this workstation's product view and
    // opens the start-up datasets. A refusal throws DataModuleHalt (exit code 1) after closing
    // the database; a database that cannot be opened throws DbError.
    void DataModuleCreate();
    void OpenTables();
    void CloseTables();
    // Opens the stored documents of one kind (each inside a progress window) unless open.
    void OpenEventualTables(TMainCertificateType CertType);
    // Drops pending changes and reloads every open dataset of the module that has a table or
    // query behind it; nothing for a null module.
    void RefreshAllDataset(DataModuleComponents *DataForm);
    // The display labels of the shared datasets in the current language; datasets opened later
    // take them at open.
    void RefreshDatasetLanguage();
    // False, after telling the user, while there is no active VAT rate, currency or payment
    // mode to start a document with.
    bool CheckRequestTables();
    // True when invoices exist: the database belongs to an existing installation.
    bool ThisProgramUpgrade();
    void CloseQuery();
    // Closes the database and ends the program with exit code 1 by throwing DataModuleHalt.
    [[noreturn]] void DBHalt();
    bool haltRequested() const { return m_haltRequested; }
    void DataModuleDestroy();

    // The goods-receipt datasets live in the stock data module; until it is set they are skipped.
    void setStockDataModule(StockDataModule *stock) { m_stock = stock; }

    // "PW_" + computer name + "_" + user name with every character other than A-Z, a-z, 0-9, "_"
    // and "$" made "_" (the engine takes no other name unquoted, and dialect 1 cannot quote),
    // cut to the engine's 31 characters.
    static QString productViewNameFor(const QString &computerName, const QString &userName);
    const QString &productViewName() const { return ProductViewName; }

    // Core database services.

    // Runs one statement, committed at once (or with the open transaction scope). Database errors
    // are swallowed; with logOnError they go to the system log as an error entry: the statement,
    // a carriage return and the engine's message.
    void ExecuteSQL(const QString &sql, bool logOnError);
    // The next value of the generator IDGEN, shared by every table and workstation. Throws
    // DbError when the generator has run past the largest integer.
    int GetNewID();
    // One above the highest line number of an invoice (drafts or stored); 1 without lines.
    // Only ctInvoice has line numbers: other kinds throw std::invalid_argument.
    int GetNewRowNr(TMainCertificateType CertificateType, int CertificateID, bool FromTmp);
    // The number of rows the statement yields; 0 on any error.
    int GetSQLNumRows(const QString &sql);
    // True for a user table of that name (any case); views and system tables do not count.
    bool TableIsExists(const QString &TableName);
    // Takes the three values as the connection's parameters and tries them; false on any error.
    // A database already open stays open: the values are tried on a connection of their own.
    bool CheckDatabaseConnect(const QString &DatabasePath, const QString &Username,
                              const QString &Password);
    // Whether a row of the table holds the value in the field. Table and field must be plain
    // names (std::invalid_argument otherwise); the value is written in as a literal.
    bool ValueExistsInTable(const QString &TableName, const QString &FieldName,
                            const QString &Value);
    bool ValueExistsInTable(const QString &TableName, const QString &FieldName, int Value);
    // Whether another row (ID 0: any row) holds the search text in the field; the text is
    // compared without carriage returns and surrounding blanks.
    bool SearchIdentical(const QString &TableName, const QString &FieldName,
                         const QString &IDFieldName, const QString &SearchString, int ID);
    void ForceRefreshTable(DataSet &Table);
    // "<program folder>/GDBDatabase", or "<program folder>/Database" of the old layout.
    QString GetDatabaseDir(bool GetOldDir) const;
    // Adds the unit to the unit list unless it is there with exactly that spelling.
    void MESaveTofile(const QString &ME);
    // The usable amount left on a deposit invoice (0 without a line) and whether settling the
    // amount against it uses it up: within 1 when the user's setting
    // DepositRemainderRoundToZero is on, else within the sensitivity of the main window's
    // invoice rounding.
    DepositRemainder depositRemainder(int DepositInvoiceID, double Amount);

    // Look-ups.

    // The locale of the default webshop language; "hu" when none is marked default.
    QString GetDefaultLanguageLocale();

    // VAT keys, units, payment modes and rounding methods (tdataformmasterdata.cpp).

    void GetVatDataByID(int VatID, TVatData &VatData);
    // Fills ID, Title, Value, IsActive and IsDefault; the other fields keep their values.
    void GetVatDataByCode(const QString &VatCode, TVatData &VatData);
    void GetDefaultTaxData(TTaxData &TaxData);
    void GetTaxDataByECRID(int ECRID, TTaxData &TaxData);
    int GetECRIDByTaxID(int TaxID);
    QString GetAfaNevByAzo(int AfaAzo); // "0" when unknown
    double GetAfaByAzo(int AfaAzo);
    // The key named so (or so followed by "%") and its rate; -1 and a rate of 0 when unknown.
    int GetAfaazoByAfanev(const QString &Afanev, double &Afa);
    double GetUsedTaxByInvoiceID(int InvoiceID);
    int GetExportVatKeyID(TMainCertificateType CertificateType, bool FromTmp, int CertificateID);
    bool GetUseAfa(int AfaAzo, bool Torleshez);
    bool IsWSTax(int TaxID);
    void CheckInvalidVatCodes();
    void SetTaxMask();
    void GetDefaultQU(TQUData &QUData);
    QString GetMEbyCikkazo(int CikkAzo);
    int GetMEIDByName(const QString &MEName);
    int GetUnassignedQUCount();
    bool CheckUsedME(int MEID);
    QString GetDefaultPaymode();
    // The payment mode of the newest document of the table.
    QString GetLastFizmod(const QString &TableName);
    void GetPaymentDataByID(int PaymentID, TPaymentData &PaymentData);
    void CreateFizModList(QStringList &List);
    bool PaymodeInCash(const QString &PayMode);
    QString GetFirstInCashPaymode();
    int GetUnassignedPaymentMethodCount();
    bool CheckUsedPaymentMethod(int FizmodID);
    void GetCustomerPaymentDataByID(int CustomerID, TCustomerPaymentData &PaymentData);
    static void GetRoundingMethodDataBase(TRoundingMethodData &Data);
    void GetRoundingMethodDataByDefault(TRoundingMethodData &Data);
    void GetRoundingMethodDataByID(int RoundingMethodID, TRoundingMethodData &Data);
    int GetRoundingMethodIDByBookID(int BookID, TMainCertificateType CertType);
    bool GetUseRoundingMethod(int RoundingMethodID);
    static double RoundCurrency(const QString &CurrencyCode, double Value);
    bool GetNeedRoundToFive(int CurrencyID, const QString &PayMode,
                            const TRoundDataStorage &RoundData);

    // Master-data dataset rules and data-erasing codes (tdataformmasterdatarules.cpp).

    int GetDataErasingCodeID();
    QString GetDataErasingCodeByID(int ID);
    void SetAttachedDataErasingCode(int ID, bool Attached);
    bool DataErasingCodeExists(const QString &Code);
    void SetDataErsingCodeMask();

    // Customer services (tdataformcustomers.cpp).

    bool CheckCustomerExists(const QString &CustomerName, const QString &CustomerZip, int SelfID,
                             const QString &CustomerAddress, const QString &CustomerCity);
    QString GetEmailByCustomerID(int CustomerID);
    QString GetCustomerEmail(int CustomerID, bool OnlyFirst);
    bool CheckCustomerMoreEmailAddress(int CustomerID);
    QString GetContactByCustomerID(int CustomerID);
    QString GetAddressByCustomerID(int CustomerID);
    int GetCustomerPrintPreference(int CustomerID);
    int GetCustomerReliability(int CustomerID);
    void DivCustomerReliability(int CustomerID);
    int GetCustomerTaxPayerType(int CustomerID);
    QString GetCustomerTaxPayerTypeStr(int CustomerID);
    static QString GetCustomerTaxPayerTypeName(int TaxPayerTypeID);
    static int GetCustomerTaxPayerTypeByStr(const QString &TaxPayerTypeStr);
    bool GetEnvFeeEnabledForCustomer(int CustomerID);
    QString GetCityByZip(const QString &Zip);
    TExplodedCity GetExplodedCityByZip(const QString &Zip);
    bool RefreshCustomerDataInTable(DataSet &DestTable, bool InvertData);
    double GetSumCreditInDefaultCurrency();
    void SeparateAddress();
    static void GetCityFromAddress(const QString &FullAddress, QString &City, QString &Address);
    static bool IsValidCityChar(QChar Ch);

    // Environmental fee, deposit and product look-ups (tdataformfees.cpp).

    void GetEnvFeeDataByID(int EnvFeeID, TEnvFeeData &EnvFeeData);
    void GetEnvFeeCodeDataByID(int EnvFeeID, TEnvFeeCodeData &EnvFeeCodeData);
    double GetEnvFeeQuantity(int ProductID, int EnvFeeID);
    bool GetEnvFeeUsed(int EnvFeeID);
    bool CheckUsedEnvFee(int EnvFeeID);
    bool CheckUsedEnvFeeForProduct(int ProductID, int EnvFeeID);
    QString GetEnvFeeListForProduct(int ProductID, int &MaxWidth);
    QString GetEnvironmentalFeDataInformationFromInvoiceList();
    void GetDRSDataFromProduct(int ProductID, TDRSData &DRSData);
    QString GetDRSKindTextByID(int DRSKind, bool Bilingual);
    int GetProductTypeByID(int ProductID);
    int GetProductCurrencyID(int ProductID);
    int GetProductIdByName(const QString &ProductName);
    double GetUtbeszarById(int ProductID);
    bool CheckMultipleProduct(int ProductID, const QString &HeadTable, int ExceptID,
                              const QString &ItemTable);
    bool CheckInventoryByInterval(const QDateTime &BeginDate, const QDateTime &EndDate);
    int GetCikkSyncCount(int ProductID);
    bool CategoryAssignExists(int ProductID, int CategoryID);
    void AddProductCategory(int ProductID, int CategoryID);
    double GetSumWeight(TMainCertificateType CertificateType, int CertificateID, bool FromTmp);
    QString GetAllProductNoteInOneStringFromCertificate(TMainCertificateType CertificateType,
                                                        int CertificateID, bool WithProductName);
    void GetProviderBankData(TBankData &BankData);
    void GetBankDataByID(int BankDataID, TBankData &BankData);
    QString GetTemplateNameById(int TemplateId);
    QString GetTemplateById(int TemplateId);
    static QString GetClassNumberNameByType(int ClassnumberType);

    // The webshop data module and the windows these services reach; unset in a program without
    // them (then their datasets and pages are skipped).
    void setWebshopDataModule(WebshopDataModule *webshop) { m_webshop = webshop; }
    void setMasterDataNeighbours(MasterDataNeighbours *neighbours) { m_neighbours = neighbours; }

    // Document books and numbering (tdataformbooks.cpp). Kinds are ctDelivery, ctQuotation,
    // ctIncomingCert, ctChestIn and ctChestOut; invoice books have operations of their own.
    // Other kinds give 0, false or empty records, and setting their counter does nothing.

    // The highest serial in use in the book under its prefix and year, leaving out the document
    // OwnID; the book's counter less 1 while it holds none. The next serial is this plus 1.
    int GetMajorInvoiceNumber(int OwnID, const TInvoiceBookData &InvoiceBookData);
    int GetMajorDeliveryNumber(int OwnID, const TCertificateBookData &BookData);
    int GetMajorQuotationNumber(int OwnID, const TCertificateBookData &BookData);
    int GetMajorIncomingCertNumber(int OwnID, const TCertificateBookData &BookData);
    void SetInvoiceBookNumber(int InvoiceBookID, int InvoiceBookNumber);
    void SetCertificateBookNumber(TMainCertificateType CertificateType, int CertificateBookID,
                                  int CertificateBookNumber);
    // "SZ000042/2024" for prefix SZ, serial 42 and year 2024; empty when no such document.
    // CertName is the document header table and must be a plain name.
    QString GetCertNumberByID(const QString &CertName, int CertID);
    TInvoiceBookData GetInvoiceBookDataByID(int InvoiceBookID);
    TCertificateBookData GetCertificateBookDataByID(TMainCertificateType CertificateType,
                                                    int CertificateBookID);
    int GetTemplateIDByBook(TMainCertificateType CertificateType, int CertificateBookID);
    bool IsOSSInvoiceBook(int InvoiceBookID);
    // The latest entry date of the book's ordinary invoices; 0 when none.
    TDateTime GetMaxInvoiceDate(int InvoiceBookID);
    // The first ID (by the field) whose field falls within the two days; 0 when none.
    int GetFirstIDBetweenDate(const QString &TableName, const QString &FieldName,
                              TDateTime FromDate, TDateTime ToDate);
    // Active and of the current year.
    bool IsValidInvoiceBookID(int InvoiceBookID);
    bool IsUsableInvoiceBook(int InvoiceBookID);
    bool IsValidCertificateBookID(TMainCertificateType CertificateType, int CertificateBookID);
    bool IsUsableCertificateBook(TMainCertificateType CertificateType, int CertificateBookID);
    bool UsedInvoiceBook(int InvoiceBookID);
    bool UsedCertificateBook(TMainCertificateType CertificateType, int CertificateBookID);
    int GetDefaultInvoiceBookID();
    int GetDefaultCertificateBookID(TMainCertificateType CertificateType);
    int GetInvoiceBookIDFromCurrentYear();
    int GetInvoiceBookIDFromLastYear();
    int GetCertificateBookIDFromCurrentYear(TMainCertificateType CertificateType);
    int GetCertificateBookIDFromLastYear(TMainCertificateType CertificateType);
    int GetInvoiceBookIDByCurrency(int CurrencyID, bool IncludingOSS);
    int GetCertificateBookIDByCurrency(TMainCertificateType CertificateType, int CurrencyID);
    int GetActiveInvoiceBookRecordCount();
    int GetActiveCertificateBookRecordCount(TMainCertificateType CertificateType);
    int GetInvoiceBookCountInYear(int DestYear);
    int GetCertificateBookCountInYear(TMainCertificateType CertificateType, int DestYear);
    // 0: the document is open for modification by this user, -1: by nobody, else the id of
    // the user who has it open. ConfigKeyName is "ModSzlev_ID", "ModAjanlat_ID" or
    // "ModBebiz_ID".
    int CertificateUnderModifyCheck(const QString &ConfigKeyName, int CertID);

    // Currencies and exchange rates (tdataformcurrencies.cpp).

    void GetDefaultCurrencyData(TCurrencyData &CurrencyData);
    bool CheckDefaultCurrency();
    void GetCurrencyDataByID(int CurrencyID, TCurrencyData &CurrencyData);
    void GetCurrencyDataByCode(const QString &Code, TCurrencyData &CurrencyData);
    // The row whose left or right symbol or code it is; else the default currency's id.
    int GetCurrencyIDBySymbol(const QString &CurrencySymbol);
    QString GetCurrencyNameByID(int CurrencyID);
    int GetValutaIdByName(const QString &ValutaName);
    double GetCurrencyFactorByID(int CurrencyID); // 1 when unknown
    double GetFactorByCurrencyID(int CurrencyID); // 0 when unknown
    double GetHUFFactor(QString &CurrencyName);
    double GetHUFFactor();
    static QString GetHUFName();
    bool IsWSCurrency(int CurrencyID);
    int GetDefaultCurrencyWebID();
    int GetCurrencyIDFromCertificate(TMainCertificateType CertificateType, int CertificateID);
    double GetCurrencyFactorByCertificate(TMainCertificateType CertificateType,
                                          int CertificateID);
    int GetCurrencyIDByBookBankData(TMainCertificateType CertificateType, int CertificateBookID);
    int GetCurrencyIDByBankAccountNumber(const QString &BankAccountNumber);
    // Warns about currencies without symbols, opens the settings page for them and ends the
    // caller's operation silently; nothing when every currency has a symbol.
    void CheckCurrencySymbols();
    static bool CurrencyCodeSupportedByMNB(const QString &CurrencyCode);
    void FillCurrencyList(QStringList &List);
    void RefreshAllCurrencyList();
    // Downloads the national bank's current rates and writes the factors; false, after telling
    // the user, when the service cannot be reached or its answer cannot be read.
    bool RefreshExchangeRateFromMNB();
    // Rate: forints for ValueUnit units of the currency.
    void ChangeCurrencyRate(const QString &CurrencyCode, int ValueUnit, double Value);
    void ChangeHUFRate(const QString &CurrencyCode, int ValueUnit, double Value);
    void setCurrencyListPages(CurrencyListPages *pages) { m_currencyPages = pages; }
    // The client of the national bank's exchange-rate service; its address is the setting
    // MNBExchangeRateServiceURL.
    MNBExchangeRateService MNB_WSDL;

    QList<DataSet *> dataSets() const override;

    // The one connection of the program.
    Connection DataBase;

    // Working state of the draft rules, set at start-up.
    QDate LastPayedDatum;
    int fEnvFeeFunction = 0;
    bool fUnitPriceInBrutto = false; // chooses the "Br." or "Ne." unit price labels
    qint16 fMinZeroStockCheckMode = 0;
    bool KitoltSemafor = false;
    bool TetelExitSemafor = false;
    bool InvoiceDiscountSemafor = false;
    bool SzamlaImportSemafor = false;

    // A general-purpose query on DataBase, made at the end of start-up.
    std::unique_ptr<DataSet> TmpSqlQuery;

    // Document drafts, one row set per user.
    DataSet SzlakifT_TMP, SzlakitT_TMP, SzlakitT_TMP_EnvFee;
    DataSet Elo_SzlakifT_TMP, Elo_SzlakitT_TMP; // the same tables as the invoice draft
    DataSet SzlevfT_TMP, SzlevtT_TMP;
    DataSet AjanlfT_TMP, AjanltT_TMP;

    // Stored documents, opened on demand.
    DataSet SzlakifT, SzlakitT, SzlakitT_EnvFee;
    DataSet SzlevfT, SzlevtT;
    DataSet AjanlfT, AjanltT;
    DataSet ReceiptT, ReceiptItemT;

    // Master data opened at start.
    DataSet InvoiceBooksT, DeliveryBooksT, QuotationBooksT, IncomingCertBooksT, ChestInBooksT,
        ChestOutBooksT;
    DataSet FizmodT, TaxT, NAVQuT, NAVPaymentMethodT, MeT, ProviderBankT, CurrencyT, SzolgsablonT,
        UserListT, Instalment_InvoiceT;
    DataSet ImperativeEmailTemplateT, ImperativePmailTemplateT, ProformaEmailTemplateT,
        ChequeTemplatesT;
    DataSet EnvFeeCodesT, RoundingMethodT, DataErasingCodeT;

    // Other tables, opened by their windows.
    DataSet BepenztarbizT, KipenztarbizT, EnvelopeTemplatesT, EtiquetteTemplatesT, ZipHunT,
        Instalment_QuotationT, SetupT;

    // Lists: read-only rows of a statement that their pages set.
    DataSet SzlalistQ, SzlevlistaQ, AjanlatlistaQ, BepenztarbizlistaQ, KipenztarbizlistaQ, InvProdQ,
        IncomingListQ, OutgoingListQ, OutgoingSumQ, ImperativeListQ, SzlaOsszQ, ReceiptListQ,
        RemotePrintListQ, EnvFeeCodeListQ, QuotationCreditListQ, QUILMOListQ;
    DataSet ConverseVatPayListQ, ConverseVatPayListQ__; // two cursors on one statement
    DataSet TmpQ;                                       // statement set per use

    // Print queries.
    DataSet Qprintszamla_fej, Qprintszamla_tetel, Qprintszamla_afa, Qprintszamla_afa_dep,
        Qprintszamla_afa_norm, Qprintszamla_EnvFee, Qprintszamla_afa_EnvFee, Qprintszamla_DRS,
        Qprintszamla_DRS_Sum, Qprintszlev_fej, Qprintszlev_tetel, Qprintajanlat_fej,
        Qprintajanlat_tetel, Qprintajanlat_afa, Qosszegzes_summa, bepenztarbiz_printQ,
        Kipenztarbiz_printQ;

    // Memory tables.
    DataSet SzlevStockTmpT, IncomingListT, OutgoingListT, IncomingSumByCurrencyT;

private:
    void defineDataSets();
    void attachLabelLinks();
    QList<DataSet *> startUpDataSets();

    void renameOldDatabaseFile();
    void readConnectionFile();
    void openAdminForm(bool needConnectionFile, bool needDatabaseUpgrade, const QString &database,
                       const QString &password);
    void refuseWhileUpgrading();
    void checkSchemaVersion();
    void createProductView();
    ConnectionParams resolvedParams() const;

    // Master-data rules and look-ups.
    void attachMasterDataRules();
    TConfig &currentConfig() const;
    MasterDataNeighbours &neighbours() const;
    int defaultCurrencyId();
    void fillBankDataFromSettings(TBankData &BankData);
    WebshopDataModule *m_webshop = nullptr;
    MasterDataNeighbours *m_neighbours = nullptr;
    // Declared after the datasets: each unhooks itself from its dataset as it goes.
    std::vector<std::unique_ptr<DataLink>> m_masterDataLinks;

    // Book and currency dataset rules.
    void attachBookRules();
    void attachCurrencyRules();
    void newBookRecord(DataSet &books, TMainCertificateType CertificateType);
    void guardBookDelete(DataSet &books);
    CurrencyListPages *m_currencyPages = nullptr;

    QList<std::pair<QString, QString>> displayLabels(const DataSet &dataSet) const;
    void applyDisplayLabels(DataSet &dataSet);
    QString text(const QString &key) const;

    ShellServices &m_shell;
    DialogService &m_dialogs;
    TKorvProvider &m_provider;
    const InstallationKey &m_installationKey;
    StockDataModule *m_stock = nullptr;

    std::unique_ptr<TSetup> Setup;
    std::unique_ptr<TSymEncoder> Encoder;
    std::unique_ptr<TConfig> m_userZeroConfig;
    QString ProductViewName;
    ConnectionParams m_connectionParams;
    bool m_haltRequested = false;
    QList<DataSet *> m_dataSets; // client datasets and memory tables, for walks over all
    // Declared after the datasets: each unhooks itself from its dataset as it goes.
    std::vector<std::unique_ptr<DisplayLabelLink>> m_labelLinks;
};
