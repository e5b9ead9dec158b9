#pragma once

// The direct form of a conversion into an invoice draft: the same reads and writes as the
// program's (the checks, the source read again, the book by the document's currency, the
// customer's and the issuer's data, the pay mode, the draft's head and lines with their
// products' values, the settings the conversion writes, the totals), each done by prepared
// statements of the Firebird client in one transaction, every value the draft ends with worked
// out by SQL or plain C++ from what was read.

#include "foundation/db/connection.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <map>
#include <optional>

class TConfig;

class DirectInvoiceDraft
{
public:
    // What the program holds in memory while it converts: the settings and the captions.
    struct Settings
    {
        int userId = 0;
        bool exportDefault = false;
        bool reverseChargeDefault = false;
        bool roundToFive = false;
        bool feeHandling = false;
        bool deliveryDateAsFulfilment = false;
        bool productDataRefresh = false;
        bool articleNrToNote = false;
        bool barcodeToNote = false;
        bool inventoryWarning = false;
        int defaultTemplate = 0;
        int dueDateFrom = 0;
        int lastPayMode = 0;
        QString quotationCaption;
        QString deliveryCaption;
        // The issuer's data as the header takes it.
        QString name, country, zip, city, address, countryCode, taxNumber, groupMemberTaxNumber,
            communityTaxNumber, registration, addressType, houseNr, lotNumber, district, building,
            stairway, floor, door;
        int registrationKind = 0;
        QString bankName, iban, account, swift;

        static Settings of(const TConfig &config, int userId);
    };

    // The totals the editor shows, by VAT key.
    struct VatTotal
    {
        int vatKey = 0;
        double rate = 0;
        double net = 0;
        double vat = 0;
    };

    DirectInvoiceDraft(Connection &db, Settings settings);

    // A quotation (or one delivery note) into the user's invoice draft; answers the draft's id,
    // 0 when a check refuses it.
    int ofQuotation(int quotationId);
    // Delivery notes of one customer merged into one draft by the given lines' statement.
    int ofNotes(int masterId, const QList<int> &ids, const QString &mergedLines);

    const QList<VatTotal> &totals() const { return m_totals; }
    // The open inventories the program warns of when the draft opens.
    int openInventories() const { return m_openInventories; }

private:
    struct SourceKind
    {
        QString head, lines;
        bool quotation = false;
    };
    int directDraft(const SourceKind &kind, int masterId, const QList<int> &ids,
                    const QString &mergedLines);
    void writeSettings(int lastVatKey, const QString &sources);
    Statement &statement(const QString &sql);
    QHash<QString, QVariant> newHeaderValues(const QStringList &copied) const;

    Connection &m_db;
    Settings m_settings;
    std::map<QString, Statement> m_statements;
    QStringList m_draftColumns;
    QHash<QString, QStringList> m_sharedHeadColumns;
    QHash<QString, QStringList> m_sharedLineColumns;
    QList<VatTotal> m_totals;
    int m_openInventories = 0;
};
