/*
 * Builds the ground the invoice print tests stand on: a report environment with default texts and
 * fixed rounding, and a fixture that joins the form, the environment and the report over a test
 * database. A test inserts an invoice and its lines, then calls prepare, which loads the rows into
 * the report through the form and lays out the pages. textOf reads single texts back from a page.
 * Stored and draft documents live in separate tables, so the draft argument must be the same in
 * the insert calls and in prepare.
 */
#include "invoicetesting.h"

#include "foundation/text/addressjoin.h"
#include "foundation/translation/defaulttexts.h"
#include "tests/support/testrows.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TestReportEnvironment::TestReportEnvironment(TConfig &config)
    : m_config(config)
{
    // The provider is given the address of m_texts, so texts loaded later by useLanguageFile go
    // into the same object and the provider need not be set again.
    m_provider.setKorvLanguage(&m_texts);
    UStringConst::SetStringDefaults(m_provider);
    UStringConst2::SetStringDefaults(m_provider);
    secondTexts = {{u"ProviderCaption"_s, u"Lieferant"_s}, {u"VevoCaption"_s, u"Kunde"_s},
                   {u"SzamlaCaption"_s, u"Rechnung"_s},    {u"OldalCaption"_s, u"Seite"_s},
                   {u"AzazCaption"_s, u"in Worten"_s},     {u"EredetiCaption"_s, u"Original"_s}};
    // Each pair holds a number format and its count of decimals, and the two must agree: unit
    // prices show two decimals, the sums none.
    rounding.UnitPriceData = {u"#,##0.00"_s, 2};
    rounding.SubtotalData = {u"#,##0"_s, 0};
    rounding.TotalData = {u"#,##0"_s, 0};
    rounding.PayableData = {u"#,##0"_s, 0};
}

QString TestReportEnvironment::concateAddress(const QString &street, const QString &streetType,
                                              const QString &houseNumber, const QString &lotNumber,
                                              const QString &district, const QString &building,
                                              const QString &stairway, const QString &floor,
                                              const QString &door, bool hungarianStyle) const
{
    // The leading :: picks the free function; without it the method would call itself without end.
    return ::concateAddress(street, streetType, houseNumber, lotNumber, district, building,
                            stairway, floor, door, hungarianStyle);
}

void TestReportEnvironment::useLanguageFile(const QString &path)
{
    TKorvLanguage language;
    language.setFilename(path);
    language.loadlanguage();
    m_texts.setItems(language.Items());
}

QString TestReportEnvironment::shortDate(const QDate &date) const
{
    // An invalid date prints as empty text; 5 March 2024 gives "2024.03.05.".
    return date.isValid() ? date.toString(u"yyyy.MM.dd."_s) : QString();
}

void InvoicePrintTest::SetUp()
{
    BooksDataModuleTest::SetUp();
    // A fatal assertion in the base SetUp leaves that function alone, so without this check the
    // code below would run on a half-built fixture.
    if (HasFatalFailure())
        return;
    m_neighbours.db = &form().DataBase;
    form().setMasterDataNeighbours(&m_neighbours);
    form().setDocumentRounding(&m_neighbours);
    // The order matters: the report takes the environment by reference, and the form can be
    // pointed at the report once it exists.
    m_environment = std::make_unique<TestReportEnvironment>(config());
    m_report = std::make_unique<TReportForm>(form(), *m_environment);
    form().setPrintDataTargets(m_report.get());
    // insertLine refers to tax row 901 and insertInvoice to book 501, so these ids must change
    // together.
    insertRow(u"TAX"_s, {{u"ID"_s, 901}, {u"NAME"_s, u"27"_s}, {u"TAXVALUE"_s, 0.27}});
    insertRow(u"TAX"_s, {{u"ID"_s, 902}, {u"NAME"_s, u"AAM"_s}, {u"TAXVALUE"_s, 0}});
    insertBook(u"INVOICEBOOKS"_s, 501, u"Számlák"_s, u"SZ"_s, 1, 2024);
}

void InvoicePrintTest::insertRow(const QString &table, const QVariantMap &values)
{
    TestRows::insert(db(), table, values);
}

void InvoicePrintTest::insertInvoice(int id, int serial, const QVariantMap &more, bool draft)
{
    QVariantMap values{{u"SZALLITONEV"_s, u"Stored Supplier Kft."_s},
                       {u"SZALLITOIRSZ"_s, u"1111"_s},
                       {u"SZALLITOVAROS"_s, u"Budapest"_s},
                       {u"SZALLITOCIM"_s, u"Fő"_s},
                       {u"SZALLITOADOSZAM"_s, u"12345678242"_s},
                       {u"VEVONEV"_s, u"Vevő Bt."_s},
                       {u"VEVOIRSZ"_s, u"6720"_s},
                       {u"VEVOVAROS"_s, u"Szeged"_s},
                       {u"VEVOCIM"_s, u"Kárász"_s},
                       {u"VEVOADOSZAM"_s, u"87654321"_s},
                       {u"ROGZDAT"_s, QDate(2024, 3, 5)},
                       {u"TELJDAT"_s, QDate(2024, 3, 4)},
                       {u"FIZHATIDO"_s, QDate(2024, 3, 20)},
                       {u"FIZMOD"_s, u"Átutalás"_s},
                       {u"NYOMTATVA"_s, 0},
                       {u"RIGHTSYMBOL"_s, u"Ft"_s},
                       {u"EUROSZORZO"_s, 1},
                       {u"HUFMULTIPLIER"_s, 1}};
    // Inserted after the defaults, so a caller's value replaces the one above: NYOMTATVA 1 in the
    // map overrides the 0.
    values.insert(more);
    insertDocument(draft ? u"SZLAKIF_TMP"_s : u"SZLAKIF"_s, u"INVOICEBOOKID"_s, id, 501, u"SZ"_s,
                   serial, 2024, values);
}

void InvoicePrintTest::insertLine(int id, int invoiceId, const QString &name, double quantity,
                                  double price, const QVariantMap &more, bool draft)
{
    // ROWNR repeats the id, so lines inserted with growing ids also get growing row numbers.
    QVariantMap values{{u"ID"_s, id},          {u"SZAMLAAZO"_s, invoiceId},
                       {u"CIKKNEV"_s, name},   {u"MENNYISEG"_s, quantity},
                       {u"EGYSEGAR"_s, price}, {u"AFA"_s, 27},
                       {u"AFAAZO"_s, 901},     {u"ME"_s, u"db"_s},
                       {u"ROWNR"_s, id}};
    // The extra draft column is set before the caller's values are merged, so a test can still
    // override it.
    if (draft)
        values.insert(u"ENVFEEPRICE"_s, 0);
    values.insert(more);
    insertRow(draft ? u"SZLAKIT_TMP"_s : u"SZLAKIT"_s, values);
}

PreparedReport InvoicePrintTest::prepare(int invoiceId, const QString &templateName, bool draft)
{
    // The flags of m_report are left alone here, so a test sets them before the call.
    if (draft)
        form().GetSzlaPrintDataTMP(invoiceId);
    else
        form().GetSzlaPrintData(invoiceId);
    return m_report->PrepareInvoice(templateName);
}

QString textOf(const PreparedPage &page, const QString &name)
{
    const ReportObject *object = page.find(name);
    // A missing object yields a text with its name, so a comparison fails readably instead of
    // following a null pointer.
    return object ? object->text : u"<no %1>"_s.arg(name);
}
