#pragma once

#include "data/datamodule/currencydata.h"
#include "data/datamodule/datamodulecomponents.h"
#include "data/datamodule/datamoduledatasets.h"
#include "data/datamodule/datamodulelinks.h"
#include "data/datamodule/depositremainder.h"
#include "data/datamodule/documentrounding.h"
#include "data/datamodule/documentsums.h"
#include "data/datamodule/documentpagestate.h"
#include "data/datamodule/draftrulestate.h"
#include "data/datamodule/invoicesums.h"
#include "data/datamodule/masterdataneighbours.h"
#include "data/datamodule/mnbexchangerates.h"
#include "data/datamodule/paymentrecords.h"
#include "data/datamodule/printdata.h"
#include "data/datamodule/reportingdata.h"
#include "data/datamodule/storeddocumentpages.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/shared/mainparams.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class DialogService;
struct InvoiceDraftChecks;
class DocumentCopies;
class DraftLines;
class OnOpenLink;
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
class TDataForm : public DataModuleComponents,
                  public DataModuleDataSets,
                  public DataModuleLinks,
                  public DraftRuleState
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

    // "PW_" + computer name + "_" + user name with every character other than A-Z, a-z, 0-9, "_"
    // and "$" made "_" (the engine takes no other name unquoted, and dialect 1 cannot quote),
    // cut to the engine's 31 characters.
    static QString productViewNameFor(const QString &computerName, const QString &userName);
    const QString &productViewName() const { return ProductViewName; }
    // The view's rows as a derived table (alias PW) that reads the default language's names
    // first, so that in NAME, PRODUCTID order its first rows come from the name index without a
    // sort of every product.
    const QString &productsByNameSource() const { return ProductsByNameSource; }
    // The same rows (the same columns, alias PW) read product first, so that a condition on
    // the product marks the few it holds by the product's indexes before their names are read.
    const QString &productsFirstSource() const { return ProductsFirstSource; }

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
    // amount against it uses it up: within 1 when the user's setting DepositRemainderRoundToZero is
    // on, else within the sensitivity of the main window's invoice rounding.
    DepositRemainder depositRemainder(int DepositInvoiceID, double Amount);

    // VAT keys, units, payment modes and rounding methods (tdataformmasterdata.cpp).

    void GetVatDataByID(int VatID, TVatData &VatData);
    // Fills ID, Title, Value, IsActive and IsDefault; the other fields keep their values.
    void GetVatDataByCode(const QString &VatCode, TVatData &VatData);
    void GetDefaultTaxData(TTaxData &TaxData);
    // Held by a copy of many draft lines: the look-ups each new line makes (masterdataheld.h).
    class MasterDataHeld;
    // Held by a conversion's fill: the books and currencies its steps read again (booksheld.h).
    class BooksHeld;
    BooksHeld *booksHeld() const { return m_booksHeld; } // book facts: GetInvoiceBookDataByID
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
    // The edit mask of the customers' tax numbers by the settings (empty: none).
    QString customerTaxMask() const;
    // Unpaid invoices without their printed gross get it (run after the login window).
    void storeMissingInvoiceGross();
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
    // Without post the row is left being edited, for the caller's own post.
    bool RefreshCustomerDataInTable(DataSet &DestTable, bool InvertData, bool post = true);
    double GetSumCreditInDefaultCurrency();
    void SeparateAddress();
    static void GetCityFromAddress(const QString &FullAddress, QString &City, QString &Address);
    static bool IsValidCityChar(QChar Ch);

    // Invoice data for the online invoice reporting and remote delivery (tdataformreporting.cpp).
    // Look-ups give 0, empty texts or empty records for missing rows.

    // The reporting handler's view of this module.
    IManageQuilmoHandlerData &quilmoHandlerData() { return m_quilmoHandlerData; }
    // UserID below 0: the firm's technical user (SETUP), else the user's own. The password comes
    // as the digest it is kept as, the keys opened with the installation key; TaxNumber is kept.
    void GetQuilmoAuthData(int UserID, TQuilmoAuthData &AuthData);
    int GetInvoiceCast(int InvoiceID, bool FromTMP); // 1 and up
    int GetInvoiceType(int InvoiceID, bool FromTMP); // 0 and up
    int GetReferenceID(int CertificateID, int CertificateType);
    QString GetProviderSecondaryData();
    void GetInvoiceBaseData(int InvoiceID, TInvoiceBaseData &BaseData);
    void GetInvoiceNumberData(int InvoiceID, bool FromTMP, TSzlaSorszam &NumberData);
    void GetInvoiceStoredVersionData(int InvoiceID, TStoredVersionData &VersionData);
    QString GetInvoiceEInvoiceHash(int InvoiceID); // empty unless an e-invoice
    // E-invoices with their full hash not yet uploaded; ExceptStorno keeps kinds 0 and 4 only.
    TInvoiceIDs GetNotUploadedEInvoiceIDs(bool ExceptStorno);
    // Lines on the VAT key "AAM" of invoices entered within the days, in forints; 0 without key.
    double GetInvoiceAAMSumPriceInHUFByInterval(TDateTime FromDate, TDateTime ToDate);
    TDateTime GetFirstInvoiceDate(); // 0 without invoices
    int GetInvoiceCount();
    int GetIncomingCertCount();
    bool MediatedServiceOnInvoice(int InvoiceID, bool FromTmp);
    // The highest id of a document (1 invoice, 2 quotation, 3 delivery note, 4 goods receipt)
    // whose remark holds the text as it stands; 0 when none or for another kind.
    int GetCertIDByNoteText(int Kind, const QString &FindText);
    // The oldest open (not printed or received) remote delivery after FromDate (any when 0);
    // today less 14 days when none.
    TDateTime GetOldestRemotePrintDate(TDateTime FromDate);
    void SetRemotePrintCopies(int InvoiceID, int Copies);
    int GetRemotePrintCountByStatus(int RPStatus);
    QString GetRemotePrintStatusText(int RPStatus); // "-/-" for an unknown status
    // The remote delivery of SzlalistQ's current row, one line an item, each ending "\r".
    QString GetRemotePrintBalloonInformationFromInvoiceList();
    // The days a remote delivery stays valid, as the invoice page last heard from the service;
    // unset, 0.
    std::function<int()> remotePrintExpireDays;
    // Called once the database is open, before its schema is checked or upgraded (anything that
    // seals settings): the program checks there that its installation key belongs to the database.
    std::function<void()> connected;

private:
    QuilmoHandlerData m_quilmoHandlerData{*this};

public:
    // Matching a closing document with the master data (tdataformmatching.cpp). Database errors
    // pass to the caller; a customer or unit that failed to be written is dropped again.

    // The document's customer (VEVOAZO) into the webshop module's customers: a new one when
    // missing or DirectAsNew (true; its id into the document's VevoAzo and NewCustomerID), the
    // stored one updated when the document's values differ.
    bool SearchNewVevo(DataSet &SourceTable, bool DirectAsNew, int &NewCustomerID);
    // The goods receipt's supplier, found by name in any letter case; true when one was created.
    bool SearchNewSzallito(DataSet &SourceTable);
    // A draft line of the document has no product.
    bool NeedSearchNewArticle(TMainCertificateType CertificateType, int CertificateID);
    // Adds every unit of the lines (deposit lines aside) missing from MeT in any letter case.
    void SearchNewME(DataSet &SourceTable);
    // Ties every line with a quantity above 0 (deposit lines and CIKKAZO -1 aside) to the product
    // of its trimmed name, creating the product (with its default-language name, in the
    // document's currency) when none has it; with UpdateProductPriceOnCertClose the list prices
    // of found products follow the lines (never for goods receipts). CertName is not used.
    void SearchNewCikk(TMainCertificateType CertificateType, DataSet &SourceTable,
                       const QString &CertName, int CertCurrencyID);

private:
    void giveNewCustomerId(DataSet &customers);
    // SearchNewCikk's parts: the net unit price of a line, a new product made from a line, and
    // the list price of a found product brought in line; true when a price was written.
    double lineNetUnitPrice(const DataSet &line, bool originFallback) const;
    double priceFactorOf(int CurrencyID);
    int newProductFromLine(TMainCertificateType CertificateType, DataSet &line, const QString &name,
                           int CertCurrencyID);
    int appendProductFromLine(TMainCertificateType CertificateType, DataSet &line,
                              const QString &name, int CertCurrencyID, bool taxAndSzj, bool szj);
    bool updateListPriceFromLine(const DataSet &line, int ProductID, int CertCurrencyID);

public:
    // Environmental fee and deposit look-ups of products (tdataformfees.cpp).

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

    // Product look-ups and categories (tdataformproducts.cpp).

    // The locale of the default webshop language; "hu" when none is marked default.
    QString GetDefaultLanguageLocale();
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
    static QString GetClassNumberNameByType(int ClassnumberType);

    // The firm's bank accounts and the service templates (tdataformmasterdata.cpp).

    void GetProviderBankData(TBankData &BankData);
    void GetBankDataByID(int BankDataID, TBankData &BankData);
    int GetCurrencyIDOfAccount(const QString &AccountNumber); // of its first row; 0 when none
    QString GetTemplateNameById(int TemplateId);
    QString GetTemplateById(int TemplateId);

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
    // The number as above from its stored prefix, serial and suffix.
    static QString CertNumberText(const QString &Prefix, qint64 Serial, qint64 Suffix);
    // The number (as above) and ROGZDAT of each stored document among CertIDs, read by blocks.
    struct CertNumberAndDate
    {
        QString number;
        QDateTime date;
    };
    QHash<int, CertNumberAndDate> GetCertNumbersAndDates(const QString &CertName,
                                                         const QList<int> &CertIDs);
    TInvoiceBookData GetInvoiceBookDataByID(int InvoiceBookID);
    TCertificateBookData GetCertificateBookDataByID(TMainCertificateType CertificateType,
                                                    int CertificateBookID);
    int GetTemplateIDByBook(TMainCertificateType CertificateType, int CertificateBookID);
    bool IsOSSInvoiceBook(int InvoiceBookID);
    // The latest entry date of the book's ordinary invoices; 0 when none.
    TDateTime GetMaxInvoiceDate(int InvoiceBookID);
    // GetMaxInvoiceDate and GetMajorInvoiceNumber by one read; IssuerAccount: the book's account.
    TInvoiceBookUse GetInvoiceBookUse(int OwnID, const TInvoiceBookData &InvoiceBookData,
                                      TBankData *IssuerAccount = nullptr);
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
    InvoiceDraftChecks ReadInvoiceDraftChecks(int UserID); // by one read: invoicedraftchecks.h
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
    // 0: the document is open for modification by this user, -1: by nobody, else the id of the user
    // who has it open. ConfigKeyName is "ModSzlev_ID", "ModAjanlat_ID" or "ModBebiz_ID".
    int CertificateUnderModifyCheck(const QString &ConfigKeyName, int CertID);

    // Cash vouchers (tdataformcashvouchers.cpp).

    // The next number of a cash-in (Incoming) or cash-out book: the book's prefix and year and
    // one above the highest serial stored under them for that kind of voucher (1 when none).
    // Read from the database at each call, so a workstation that holds the voucher table's lock
    // while it draws and stores gets a number no other workstation holds.
    Tpenztarbizsorszam GetNewPenztarBizSorszam(bool Incoming, const TCertificateBookData &BookData);
    // Open the print query on the voucher and hand its book's rounding method to the main window
    // (DocumentRounding::SetRounding).
    void GetBePenztarBizData(int VoucherID);
    void GetKiPenztarBizData(int VoucherID);

    // Payments, instalments and reminders (tdataformpayments.cpp). Table names must be plain
    // names; texts such as voucher references are stored as typed, quotes included (a reference
    // is cut to the 32 characters its column holds).

    // Marks the document paid on the day, or not paid (the date cleared).
    void SetFizetve(const QString &TableName, int CertID, const QDate &PayedDate, bool Fizetve);
    void SetFizetveDatum(const QString &TableName, int CertID, const QDate &Datum);
    // The amount is stored with two decimals.
    void AddNewInvoiceInstalmentRecord(int InvoiceID, const QString &VoucherData, double PayValue,
                                       const QDateTime &PayDate);
    void AddNewQuotationInstalmentRecord(int QuotationID, int CurrencyID,
                                         const QString &VoucherData, double PayValue);
    // QuotationIDs: a comma-separated list; one row with the full amount for each.
    void AddNewQuotationInstalmentRecordByIDs(const QString &QuotationIDs, int CurrencyID,
                                              const QString &VoucherData, double PayValue);
    int GetInstalmentCountOfQuotation(int QuotationID);
    double GetPayedSumForInvoice(int InvoiceID); // 0 when none
    double GetSumPaidForQuotation(int QuotationID);
    QString GetVoucherDataForInvoice(int InvoiceID);
    QString GetNewestPayVoucherDataByInvoiceID(int InvoiceID);
    // The number of the latest cash-in voucher paying the invoice, e.g. "PB000042/2024"; "-".
    QString GetLastIncomingCertNumberForInvoice(int InvoiceID);
    // One line a reminder sent: date and channel (and for a customer the note), each ending "\r".
    QString GetSentImperativeDataForInvoice(int InvoiceID);
    QString GetImperativeDataForCustomer(int CustomerID);
    void SetImperativeCountToInvoice(int InvoiceID, int Change);
    void SetImperativeCountToProforma(int QuotationID, int Change);
    // A line with the reverse-charge VAT key; kinds ctInvoice to ctIncomingCert, FromTmp: drafts.
    bool IsConverseVatPaidCertificate(TMainCertificateType CertificateType, int CertificateID,
                                      bool FromTmp);
    // The entry date of a delivery note or quotation; 0 for other kinds or when missing.
    TDateTime GetCertificateDateById(TMainCertificateType CertificateType, int CertificateID);
    // One line an instalment of the invoice: date, the reference cut or filled with dots to 25
    // characters, and the amount in the invoice total format with the symbols, each ending "\r".
    QString GetPayDataForInvoice(int InvoiceID, const QString &LeftSymbol,
                                 const QString &RightSymbol);
    // One line a payment of the quotation: date, the reference filled with blanks or cut to 30
    // characters, and "Összeg: " with the amount in the quotation total format and the symbols of
    // the payment's own currency, right-aligned in 15, each ending "\r". The symbol arguments
    // are not used.
    QString GetPayDataForQuotation(int QuotationID, const QString &LeftSymbol,
                                   const QString &RightSymbol);
    // The invoice's number and customer, the amount rounded to 0 or 5 when the invoice is so
    // rounded (else to a whole number) and the layout of ChequeTemplatesT's current row.
    TChequeData GetChequeDataFromInvoice(int InvoiceID, double ChequeValue);
    // The two retentions of the invoice and what is left to pay: DisplayedValue when Displayed,
    // else from the invoice list's current row (gross sum + good-performance retention - paid).
    QString GetRetentionDataForInvoice(int InvoiceID, const QString &LeftSymbol,
                                       const QString &RightSymbol, double DisplayedValue,
                                       bool Displayed);
    // The reminder letter of the receivables list's current row (IncomingListT); the sample letter
    // with placeholders when the row has no customer.
    TImperativeData GetImperativeDataFromCurrentCreditRecord();
    // The pro-forma letter of the quotation receivables list's current row (QuotationCreditListQ):
    // Debit is the gross total less the payments in the quotation total format, TotalPrice the
    // total as the list shows it; the sample letter when the row has no customer.
    TProformaData GetProformaDataFromCurrentCreditRecord();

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
    double GetCurrencyFactorByCertificate(TMainCertificateType CertificateType, int CertificateID);
    int GetCurrencyIDByBookBankData(TMainCertificateType CertificateType, int CertificateBookID);
    int GetCurrencyIDByBankAccountNumber(const QString &BankAccountNumber);
    // Warns about currencies without symbols, opens the settings page for them and ends the
    // caller's operation silently; nothing when every currency has a symbol.
    void CheckCurrencySymbols();
    void CheckCurrencySymbols(const QStringList &TitlesWithoutSymbol); // as read already
    static bool CurrencyCodeSupportedByMNB(const QString &CurrencyCode);
    void FillCurrencyList(QStringList &List);
    void RefreshAllCurrencyList();
    // Downloads the national bank's current rates and writes the factors; false, after telling
    // the user, when the service cannot be reached or its answer cannot be read.
    bool RefreshExchangeRateFromMNB();
    // Rate: forints for ValueUnit units of the currency.
    void ChangeCurrencyRate(const QString &CurrencyCode, int ValueUnit, double Value);
    void ChangeHUFRate(const QString &CurrencyCode, int ValueUnit, double Value);
    // The client of the national bank's exchange-rate service; its address is the setting
    // MNBExchangeRateServiceURL.
    MNBExchangeRateService MNB_WSDL;

    // Document sums (tdataformsums.cpp). Kinds of GetItemPriceSum: 1 invoice, 2 quotation,
    // 3 delivery note, 4 goods receipt, 5 deposit invoice (others give 0); the fee sums know
    // only 1, invoices. The line being edited counts with its unposted values; nothing is
    // rounded. Query errors raise to the caller.
    TItemPriceSum GetItemPriceSum(int CertID, int KivetelID, bool WithoutEnvFee);
    // The same lines by VAT key and rate, unrounded (the invoice page rounds them with
    // invoiceSums, invoicesums.h).
    QList<InvoiceVatGroup> GetItemVatGroups(int CertID, int KivetelID, bool WithoutEnvFee);
    TItemPriceSum GetItemEnvFeeSum(int CertID, int InvoiceID, bool FromTmp);
    TItemPriceSum GetItemEnvFeeSum(int CertID, int InvoiceID, bool FromTmp, double &EnvFeeWeight);
    TItemPriceSum GetItemEnvFeeSumInHUF(int CertID, int InvoiceID, double CurrencyFactor,
                                        double HUFFactor);
    // What the stored invoice holds (of the product, within the category when CategoryID > 0);
    // 0 when nothing. Runs on TmpSqlQuery.
    double SumTetelBySzamla(TStatType StatType, const TStatParams &PParams, int SzlaID,
                            int CategoryID, bool DivCurrencyFactor);

    // Environmental fee rows of invoice lines (tdataformfeerows.cpp); kind 1, invoices, only
    // (other kinds give 0, false or zeros). A line without fee rows has a fee price and weight
    // of 0 and an empty fee text. Statements swallow errors, queries raise.

    // The new-record rules of both fee datasets and the draft rows' QuantityCalc (fee material
    // of the whole line); the calculated field is added while the dataset is closed.
    void attachEnvFeeRowRules();
    // Appends the current product's fee rows to the current draft line, each charge converted
    // from forints into the currency (HUFFactor: the forint's factor).
    void ProductEnvFeeDataToInvoice(int ResultFactorID, double HUFFactor);
    void ClearTmpInvoiceEnvFeeData(int SzlakitID);
    // Net fee per unit of the line, its VAT at TaxPercent and their sum.
    TItemPriceSum GetEnvFeePriceFromItem(int CertID, int SzlakitID, double TaxPercent,
                                         bool FromTmp);
    double GetEnvFeeWeightForItem(int CertID, int SzlakitID); // draft line, kg per unit
    bool EnvFeeInProductPrice(int CertID, int InvoiceID);     // stored invoice
    int GetEnvFeeCodeType(const QString &EnvFeeCode);         // 0 for an unknown code
    // One line per fee row (code, material × QuantityFactor, name), each after "\r\n"; MaxWidth
    // is the width of the widest row's hint.
    QString GetInvoiceItemEnvFeeData(int SzlakitID, bool FromTmp, double QuantityFactor,
                                     int &MaxWidth);
    void SynchroniseEnvFeeTaxForSzlakit(int SzlakitID, int TaxID, double Tax);
    // The charges of the fee rows of the current invoice draft's lines, from the old currency
    // factor to the new; nothing when the old factor is 0 (an unknown currency).
    void SynchroniseEnvFeeByCurrency(double OldCurrencyFactor, double NewCurrencyFactor);

public:
    // Deposit invoices and their settlement (tdataformdeposits.cpp). A deposit invoice is a
    // stored invoice with INVOICECAST 2; the net amount still usable stands in FELHASZNALHATO of
    // its one line, and ACTIVE_INVOICE is 1 while something is left. A settling line of another
    // invoice holds the deposit's id in DEPOSITID. Look-ups on invoices without deposit lines
    // give false, 0 or "0".

    // Appends the deposit service line (the product view's row -1) to the deposit draft's lines;
    // false, adding nothing, when the view has no such row.
    bool NewDepositItem(DataSet &DestTable);
    // The customer has a usable deposit invoice that is neither cancelled nor a cancellation.
    bool GetCustomerDeposit(int CustomerID);
    // The gross sum of the invoice draft's lines (the most deposits may settle on it); NettoSum
    // takes the net sum.
    double GetMaxDepositThisInvoice(int InvoiceID, double &NettoSum);
    // The deposit ids that the invoice draft's lines settle, joined by ","; "0" when none, so
    // that the text can stand in an SQL IN list.
    QString GetUsedDepositIDs(int InvoiceID);
    // A line of the invoice (draft or stored) settles a deposit.
    bool IsDepositedInvoice(bool FromTmp, int InvoiceID);
    // Every deposit the invoice draft settles belongs to exactly this customer.
    bool CheckCustomerAndDeposit(int CustomerID, int InvoiceID);
    // A deposit the invoice (draft or stored) settles is in a currency other than CurrencyID.
    bool CheckDepositByCurrency(bool FromTmp, int CurrencyID, int InvoiceID);
    // The VAT key of the deposit invoice's line; 0 when there is none.
    int GetDepositTaxId(int DepositInvoiceID);
    // ID and Value of the deposit line's VAT; the other fields keep their values.
    void GetTaxDataByDepositID(int DepositInvoiceID, TTaxData &TaxData);
    // Books the stored invoice's deposit lines against their deposits: ModifyDirection 0 uses
    // them up (the invoice was issued), 1 gives the amounts back (it was cancelled or removed).
    // Amounts in another currency than the deposit's are converted by the factors, and an
    // amount settled at another VAT rate than the deposit's (an export or reverse-charge
    // invoice) by its gross value. A deposit used up or over-used becomes inactive; one given
    // back becomes usable again. Deposits deleted meanwhile are skipped. One transaction, or the
    // caller's: a failing write throws DbError and nothing of it stays. Answers the deposits
    // whose remainder did not cover what the invoice used of them (beyond the tolerance).
    QList<int> SetDepositByInvoice(int InvoiceID, int ModifyDirection, int CurrencyID,
                                   double CurrencyFactor);

private:
    void attachDepositRules();
    void newDepositDraftLine(DataSet &lines);
    void attachDepositLineFieldRules(DataSet &lines);
    void depositLineBeforePost(DataSet &lines);

public:
    // Document drafts (tdataformdrafts.cpp): the defaults of new draft and stored headers and
    // lines (attached to their datasets), the emptying of the logged-in user's drafts and the
    // small services used around drafts. Statements swallow and log their errors.

    // Deletes the logged-in user's drafts of one kind: 1 invoice and deposit invoice,
    // 2 quotation, 3 delivery note, 4 goods receipt; any other kind does nothing. Open datasets
    // are not reloaded.
    void EmptyTmpTables(int Kind);
    // The user's invoice draft only (kind 1 without a deposit invoice draft waiting beside it).
    void EmptyInvoiceDraftTables();
    // Marks a document as turned into an invoice (FieldValue: 1 invoice, 2 deposit invoice,
    // 0 no mark). TableName must be a plain name; IDs a comma-separated list of whole numbers,
    // anything else marks nothing.
    void SetInvoiceFromThis(const QString &TableName, int ID);
    void SetInvoiceFromThis(const QString &TableName, int ID, int FieldValue);
    void SetInvoiceFromThisByIDs(const QString &TableName, const QString &IDs);
    // True when the product exists; NeedNewKey, NewAfaAzo and NewAfaValue tell whether its VAT
    // key differs from AfaAzo (the outputs keep their values when it does not).
    bool CheckAfaKeyByCikkazo(int CikkAzo, int AfaAzo, bool &NeedNewKey, int &NewAfaAzo,
                              double &NewAfaValue);
    // Every line of the line dataset takes its product's VAT key; lines without a product keep
    // theirs.
    void UpdateAfaKeyInTetelTable(DataSet &TetelTable);
    // The same with the products' VAT read beside the lines copied from (ReadWith holds the
    // columns of productVatColumns); a product it does not hold is looked up alone.
    void UpdateAfaKeyInTetelTable(DataSet &TetelTable, const DataSet &ReadWith);
    // Those columns for a statement of lines joining PRODUCT as the alias given (outer join on
    // CIKKAZO): the product's id (null when it is not stored), VAT key and rate.
    static QString productVatColumns(const QString &productAlias);
    QString GetEgyebszovegFromSzamla(int SzamlaID); // empty for an unknown invoice
    // The stored document's MODKESZLET is 1; false for unknown documents or a failing read.
    bool IsCertificateModifyStock(TMainCertificateType CertificateType, int CertificateID);
    // The VAT key on most lines of the stored document; 0 without lines.
    int GetMostCommonTaxIDInCert(TMainCertificateType CertificateType, int CertificateID);
    // Moves to the first row whose field starts with the typed text in any letter case; false
    // for a closed dataset (OneRecordFound untouched). OneRecordFound: the dataset has one row.
    bool LocateInputValue(const QString &LocateString, DataSet &SourceTable,
                          const QString &FieldName, bool &OneRecordFound);

private:
    MasterDataHeld *m_masterDataHeld = nullptr;
    BooksHeld *m_booksHeld = nullptr;
    TInvoiceBookData readInvoiceBookData(int InvoiceBookID);
    int readDefaultInvoiceBookID();
    int defaultInvoiceBookFrom(int Flagged); // the flagged one, else the fall-backs
    double readHUFFactor();
    bool readDefaultCurrencyData(TCurrencyData &CurrencyData); // true: the one marked default
    void readHeldCurrencies();
    void reserveHeldIds(MasterDataHeld &held, int count, std::optional<int> vatKey);
    struct ProductVat
    {
        int taxId = 0;
        double tax = 0;
    };
    QHash<int, ProductVat> productVatOfLines(const DataSet &lines, const DataSet *readWith);
    void updateVatKeysOfLines(DataSet &lines, const DataSet *readWith);
    // A deposit invoice's draft header is an invoice draft header with its own differences.
    enum class DraftRow { Draft, Stored, DepositDraft };
    void attachDraftRules();
    void newHeader(DataSet &header, TMainCertificateType kind, DraftRow row);
    void setNewHeaderCurrency(DataSet &header);
    void newLine(DataSet &line, DataSet &header, TMainCertificateType kind, DraftRow row);
    // A new line's defaults, each given to set (field name, value) in the order a new row of
    // the lines' dataset takes them.
    using LineValueSetter = std::function<void(const QString &name, const QVariant &value)>;
    void newLineValues(DataSet &header, TMainCertificateType kind, DraftRow row,
                       const LineValueSetter &set);
    void setNewLineVat(const LineValueSetter &set, DataSet &header, bool invoice);
    void setRetentionText(Field &field, const QString &text);
    void stampProgramVersion(DataSet &header);

public:
    // Print datasets (tdataformprinting.cpp). Each fills the print queries of one document from
    // the stored tables or the drafts, hands the main window its book's rounding and the report
    // window its two currencies; a failing statement raises to the caller. Table names of the
    // status updates must be plain names; the updates swallow database errors.
    void GetSzlaPrintData(int InvoiceID);
    void GetSzlaPrintDataTMP(int InvoiceID);
    void GetSzlePrintData(int SzleId, bool NewDelivery);
    void GetQuotationPrintData(int AjanlatId, bool NewQuotation);
    void SetNyomtatva(const QString &CertificateName, int CertificateID, bool Nyomtatva);
    void SetPrintingStatus(const QString &CertificateName, int CertificateID, int PrintingStatus);
    void SetRemotePrintingData(const QString &CertificateName, int CertificateID,
                               const TRemotePrintStoreData &RemotePrintStoreData);

private:
    // The book's rounding, never below the currency's decimals (CurrencyID 0: the book's).
    void setPrintingRounding(TMainCertificateType CertType, int BookID, int CurrencyID = 0);
    void setPrintingCurrencies(TMainCertificateType CertType, const DataSet &Header);

public:
    // Line items and customer entry: the rules of the draft lines and the entry of products and
    // customers are DraftLines' (draftlines.h); these forward to it under the names the pages call.
    // The draft lines' rules and services.
    DraftLines &draftLines() { return *m_draftLines; }
    void CikkBeir();
    void KapcsoltCikkBeir();
    void CikkTorol(int CertID, const QString &CikkNev);
    void VevoBeir(DataSet &DestTable);
    void VevoTorol(int CertID, const QString &VevoNev);
    bool TetelKitoltve(DataSet &Table);

private:
    friend class DraftLines;
    // The program-wide number format (the default one until the windows are set).
    NumberFormat programNumberFormat() const;
    // A number typed into the field (readTypedNumber); text that is none, or could be two, is
    // refused in words (TypedNumberRefused) and the field keeps its value.
    void setTypedNumber(Field &field, const QString &typed) const;
    // The warning balloon of an incomplete line of the kind the caption key names; the post stops.
    [[noreturn]] void refuseIncompleteLine(const QString &captionKey);
    // Asks before a draft line is deleted, with the completeness check off; refused: it stays.
    void confirmLineDelete();

public:
    // Closing copies and the removal of stored documents: DocumentCopies (documentcopies.h).
    DocumentCopies &documentCopies() { return *m_documentCopies; }

private:
    friend class DocumentCopies;
    std::unique_ptr<DocumentCopies> m_documentCopies;

public:
    QList<DataSet *> dataSets() const override;

    // A general-purpose query on DataBase, made at the end of start-up.
    std::unique_ptr<DataSet> TmpSqlQuery;

private:
    void defineDataSets();
    void attachLabelLinks();
    void attachAuthorityCodeTexts(); // unit and payment names of the tax authority
    QList<DataSet *> startUpDataSets();

    void renameOldDatabaseFile();
    void readConnectionFile();
    void openAdminForm(bool needConnectionFile, bool needDatabaseUpgrade, const QString &database,
                       const QString &password);
    void refuseWhileUpgrading();
    void checkSchemaVersion();
    // A database of this version made before some of its later objects gets them.
    void completeSchema();
    void createProductView();
    bool productViewIsCurrent(const QString &select);
    ConnectionParams resolvedParams() const;

    // Master-data rules and look-ups.
    void attachMasterDataRules();
    TConfig &currentConfig() const;
    int defaultCurrencyId();
    void fillBankDataFromSettings(TBankData &BankData);
    // Declared after the datasets: each unhooks itself from its dataset as it goes.
    std::vector<std::unique_ptr<DataLink>> m_masterDataLinks;

    // Book (tdataformbookrules.cpp) and currency dataset rules.
    void attachBookRules();
    void attachCurrencyRules();
    void attachCashVoucherRules();
    void openVoucherPrintQuery(DataSet &printQuery, const QString &table, const QString &bookColumn,
                               TMainCertificateType kind, int VoucherID);
    QString sentImperativeLines(const QString &sql, bool withNote);
    void newBookRecord(DataSet &books, TMainCertificateType CertificateType);
    void guardBookDelete(DataSet &books);

    QList<std::pair<QString, QString>> displayLabels(const DataSet &dataSet) const;
    bool labelsShowReduction() const; // the UseReduction setting the line labels follow
    void applyDisplayLabels(DataSet &dataSet);
    // The language's text of the key; the fallback while the language has none.
    QString text(const QString &key, const QString &fallback = {}) const;

    ShellServices &m_shell;
    DialogService &m_dialogs;
    TKorvProvider &m_provider;
    const InstallationKey &m_installationKey;

    std::unique_ptr<TSetup> Setup;
    std::unique_ptr<TSymEncoder> Encoder;
    std::unique_ptr<TConfig> m_userZeroConfig;
    QString ProductViewName;
    QString ProductsByNameSource;
    QString ProductsFirstSource;
    ConnectionParams m_connectionParams;
    bool m_haltRequested = false;
    QList<DataSet *> m_dataSets; // client datasets and memory tables, for walks over all
    // Declared after the datasets: each unhooks itself from its dataset as it goes.
    std::vector<std::unique_ptr<OnOpenLink>> m_labelLinks;
    quint64 m_labelsLanguage = 0; // counts RefreshDatasetLanguage: labels are set again after it
    // The draft lines' rules, hooked on the draft line datasets, likewise.
    std::unique_ptr<DraftLines> m_draftLines;
};
