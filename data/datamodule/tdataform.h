#pragma once

#include "data/datamodule/datamodulecomponents.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/shared/mainparams.h"

#include <QDate>
#include <QString>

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

    // Look-ups.

    // The locale of the default webshop language; "hu" when none is marked default.
    QString GetDefaultLanguageLocale();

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
