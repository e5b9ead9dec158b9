#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class Connection;
class TConfig;
class UpgradeHost;
struct UpgradeStep;

// Runs the statements of the upgrade steps: SQL through the statement runner, which skips what
// the database rejects, and the "@" actions, the step parts that need the program: data
// migrations, default rows, settings and the progress display. An action that fails throws and
// so ends its step.
class UpgradeRun
{
public:
    UpgradeRun(Connection &db, TConfig &config, UpgradeHost &host, const QDate &today);

    void runStep(const UpgradeStep &step);

    // The statement runner: one statement, committed at once; false when the database rejected
    // it. A rejected schema statement can leave the attachment with the change it refused, so
    // the connection is opened anew after one.
    bool ExecuteSQL(const QString &sql);
    int GetNewID();

    void recordVersion(const QString &version);
    // A step that fails while its upgrade splash is up leaves it closed.
    void closeSplashIfOpen();

private:
    using Action = std::function<void(UpgradeRun &, const QString &arguments)>;
    static const QHash<QString, Action> &actions();
    void runAction(const QString &statement);

    // Statement patterns.
    void retype(const QString &arguments);
    void fillNull(const QString &arguments);
    void ifEmpty(const QString &arguments);
    void ifOldLanguageTable(const QString &arguments);
    bool existsRow(const QString &sql, const QVariantList &params = {});

    // Data migrations (upgradeactions.cpp).
    void moveOpenDocumentsToDrafts();
    void reformatBankAccounts();
    void setSecondLanguageDefault();
    void setProductCurrencyToLegacyDefault();
    void copyLegacyCurrencies();
    void saveAllPagesToIni();
    void markDefaultUnit();
    void dropLegacyTables();
    void setAdvanceProductCurrency();
    void setAdvanceProductTax();
    void replaceAcuteAccents();
    void setBankDataCurrency();
    void setStrictDeliveryBooks();
    void fillEnvFeeFromSettings();
    void setEnvFeeTaxId();
    void dropProductViews();
    void setConverseVatPayText();
    void setInvoiceBookDefaultTemplate();
    void writeCustomerSortKeys();

    // Secrets kept before sealing (upgradesecrets.cpp).
    void sealStoredSecrets();
    void recomputeIndexStatistics();

    // Default rows and settings (upgradedefaults.cpp).
    void insertBarcodeTemplates();
    void insertProviderBankData();
    void insertEnvelopeTemplates();
    void insertLabelTemplates();
    void insertWebshopRows();
    void insertReminderTemplates();
    void insertChequeTemplate();
    void insertPostEnvelopes();
    void insertProformaTemplate();
    void SetPaymodeToInspecie();
    void BuildBooks(int kind);
    void SetDefaultBook(int kind);
    void CheckAndSetCurrencySymbols();
    void SetDBConfigIsGlobal();
    void FixSavedTabList();
    void FillCurrencyIDBySymbol(int kind);
    void FillNAVQUTable();
    void FillNAVPaymentMethodTable();
    void TryAssignNAVPaymentMethod();
    void AddMostCommonVatExemptionCodes();
    int SetRoundingMethodBase();

public:
    // Look-ups of the default data.
    int GetDefaCurrID();
    int GetDefaQUID();
    std::pair<QString, QString> GetDefaultBankData(); // bank name, account number
    int GetTaxIDFor27Percent();
    int defaultCurrencyId(); // the currency marked default, 0 when none
    bool KeszpenzesSzamla(const QString &name);
    static QString FormatBankszamlaszam(const QString &account);

private:
    Connection &m_db;
    TConfig &m_config;
    UpgradeHost &m_host;
    QDate m_today;
    bool m_splashOpen = false;
    QStringList m_filledEmptyTables; // by the empty-table inserts of the running step
};
