#pragma once

#include "printing/invoice/reportenvironment.h"
#include "printing/invoice/treportform.h"
#include "tests/data/datamodule/bookstesting.h"
#include "tests/data/datamodule/masterdatatesting.h"

#include "foundation/translation/tkorvlanguage.h"
#include "foundation/translation/tkorvprovider.h"

#include <QHash>

#include <memory>

// The main window as the report window sees it in tests: the program's built-in texts, a few
// German texts as the second language, the test's settings, a fixed issuer and a forint
// rounding (whole forints, unit prices with two decimals).
class TestReportEnvironment : public ReportEnvironment
{
public:
    explicit TestReportEnvironment(TConfig &config);

    QString text(const QString &key) const override { return m_provider.GetValue(key); }
    QString secondText(const QString &key) const override { return secondTexts.value(key); }
    TConfig &config() const override { return m_config; }
    QString issuerName() const override { return issuer; }
    QString issuerTaxNumber() const override { return issuerTax; }
    QString issuerGroupMemberTaxNumber() const override { return issuerMemberTax; }
    QString concateAddress(const QString &street, const QString &streetType,
                           const QString &houseNumber, const QString &lotNumber,
                           const QString &district, const QString &building,
                           const QString &stairway, const QString &floor, const QString &door,
                           bool hungarianStyle) const override;
    QString shortDate(const QDate &date) const override;
    // The language file's texts ("Key=Text" lines) in front of the built-in ones.
    void useLanguageTexts(const QStringList &items) { m_texts.setItems(items); }
    // The texts of the language file at the path, in front of the built-in ones.
    void useLanguageFile(const QString &path);
    NumberFormat numberFormat() const override { return NumberFormat(); }
    TRoundDataStorage invoiceRounding() const override { return rounding; }
    // Every kind of document rounds as the invoice in tests.
    TRoundDataStorage documentRounding(TMainCertificateType) const override { return rounding; }
    int customerTaxNumberType(int) const override { return customerTaxType; }
    int loggedInUserId() const override { return userId; }
    QString loggedInUserFullName() const override { return QStringLiteral("Kiss Anna"); }
    QString programLine() const override { return QStringLiteral("Ledgora 12.2.00"); }

    QHash<QString, QString> secondTexts;
    QString issuer = QStringLiteral("Issuer Now Kft.");
    QString issuerTax = QStringLiteral("99999999299");
    QString issuerMemberTax;
    TRoundDataStorage rounding;
    int customerTaxType = 0;
    int userId = -1;

private:
    TConfig &m_config;
    TKorvLanguage m_texts;
    TKorvProvider m_provider;
};

// A started data module over a new installation with invoices written straight into its
// tables, and the report window over it.
class InvoicePrintTest : public BooksDataModuleTest
{
protected:
    void SetUp() override;

    TConfig &config() { return *m_shell.config(); }
    // A stored (SZLAKIF) or draft (SZLAKIF_TMP) invoice in forints: SZ, serial, year 2024,
    // supplier "Stored Supplier Kft.", customer "Vevő Bt.", issued 2024-03-05.
    void insertInvoice(int id, int serial, const QVariantMap &more = {}, bool draft = false);
    // A line of 27 % VAT (TAX id 901, named "27") unless more says otherwise.
    void insertLine(int id, int invoiceId, const QString &name, double quantity, double price,
                    const QVariantMap &more = {}, bool draft = false);
    void insertRow(const QString &table, const QVariantMap &values);
    // Builds the invoice with the template; the print data are loaded first.
    PreparedReport prepare(int invoiceId, const QString &templateName = TReportForm::FRszamla,
                           bool draft = false);

    FakeNeighbours m_neighbours;
    std::unique_ptr<TestReportEnvironment> m_environment;
    std::unique_ptr<TReportForm> m_report;
};

// The text of the first object of that name on the page; a marker when there is none.
QString textOf(const PreparedPage &page, const QString &name);
