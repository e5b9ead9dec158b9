// Print datasets: the column names the report templates read, the values of a small document
// from the stored tables and the drafts, the rounding and currencies handed on, and the printing
// status updates.

#include "tests/data/datamodule/bookstesting.h"

#include "foundation/settings/tconfig.h"
#include "foundation/shared/datetimevalue.h"
#include "tests/support/testrows.h"

#include <QTime>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

class RecordingPrintTargets : public PrintDataTargets, public DocumentRounding
{
public:
    TRoundDataStorage RoundData(TMainCertificateType) const override { return {}; }
    TRoundDataStorage BaseRoundData() const override { return {}; }
    QStringList calls; // "rounding <kind> <id>" and "currencies <kind> <default> <document>"

    void SetRounding(TMainCertificateType CertType, const TRoundingMethodData &Data) override
    {
        calls.append(u"rounding %1 %2"_s.arg(int(CertType)).arg(Data.ID));
    }
    void SetCurrencies(TMainCertificateType CertType, const TCurrencyData &DefaultCurrencyData,
                       const TCurrencyData &CurrencyData) override
    {
        calls.append(u"currencies %1 %2 %3"_s.arg(int(CertType))
                         .arg(DefaultCurrencyData.Code, CurrencyData.Code));
    }
};

QStringList names(const QString &list)
{
    QStringList result;
    for (const QString &name : list.split(u',', Qt::SkipEmptyParts))
        result.append(name.trimmed().toUpper());
    return result;
}

const QString InvoiceHeader =
    u"id, INVOICECAST, EINVOICE, ENVFEE_ENABLED, elotag, sorszam, utotag, SzallitoNev, "
    "SZALLITOORSZAG, SzallitoIrsz, SZALLITOVAROS, SzallitoCim, SzallitoAdoszam, "
    "PROVIDER_GROUPMEMBERTAXNUMBER, SzallitoKozAdoszam, VevoKozAdoszam, CUSTOMER_THIRDSTATETAXID, "
    "BankNev, SzallitoBankElotag, SzallitoBank, SZALLITOSWIFTCODE, VallIgSzam, VallIgSzamAzo, "
    "VevoNev, Vevoazo, VEVOORSZAG, VevoIrsz, VEVOVAROS, VevoCim, VevoAdoszam, TAXGROUPIDNR, "
    "VevoBankElotag, VevoBank, CONVERSEVATPAY, Kedvezmeny, Rendelesszam, Fizmod, Rogzdat, "
    "Fizhatido, ISFOREIGNADDR, CUSTOMER_ADDRESSTYPE, CUSTOMER_HOUSENR, CUSTOMER_LOTNUMBER, "
    "CUSTOMER_DISTRICT, CUSTOMER_BUILDING, CUSTOMER_STAIRWAYNR, CUSTOMER_FLOOR, CUSTOMER_DOORNR, "
    "PROVIDER_ADDRESSTYPE, PROVIDER_HOUSENR, PROVIDER_LOTNUMBER, PROVIDER_DISTRICT, "
    "PROVIDER_BUILDING, PROVIDER_STAIRWAYNR, PROVIDER_FLOOR, PROVIDER_DOORNR, TeljDat, "
    "AlapvalutaId, ValutaId, Euroszorzo, HUFMULTIPLIER, Egyebszoveg, Megjegyzes, SzamlaTip, "
    "ExportSzamla, Fizetve, Nyomtatva, Peldanyszam, Lezarva, ROUNDTOFIVE, DEFAULTLEFTSYMBOL, "
    "DEFAULTRIGHTSYMBOL, LEFTSYMBOL, RIGHTSYMBOL, FROMTMP, EnvFeeCount, RETENTION_W_AMOUNT, "
    "RETENTION_P_AMOUNT, RETENTIONDATE, RP_COPIES, ENVFEEFUNCTION, ENVFEEINPRODUCTPRICE, "
    "INVOICEBOOKID, SumNetto, SumAfa"_s;
const QString InvoiceLines =
    u"id, SzamlaAzo, Cikknev, CikkAzo, SZJ, GyartSzam, ME, UNITWEIGHT, MEDIATEDSERVICE, "
    "CLASSNUMBERTYPE, Mennyiseg, Egysegar, Kedvezmeny, Afa, AfaAzo, Megjegyzes, Cikkszam, "
    "Vonalkod, DATAERASINGCODEID, DRSITEM, DRSKIND, nettoertek, afaertek, bruttoertek"_s;
const QString DraftInvoiceLines =
    u"id, SzamlaAzo, Cikknev, Cikkazo, SZJ, GyartSzam, ME, UNITWEIGHT, MEDIATEDSERVICE, "
    "CLASSNUMBERTYPE, Mennyiseg, Kedvezmeny, Egysegar, Afa, AfaAzo, Megjegyzes, Cikkszam, "
    "Vonalkod, DATAERASINGCODEID, DRSITEM, DRSKIND, nettoertek, afaertek, bruttoertek"_s;
const QString VatSummary = u"afaazo, ossznetto, osszafa, osszbrutto"_s;
const QString FeeSummary = u"afaazo, SUMNETTO, SUMAFA, SUMBRUTTO"_s;
const QString FeeRows = u"SZLAKITID, ENVFEECODE, NAME, TEXT, QUANTITY, MENNYISEG, CIKKNEV, "
                        "CHARGES, CUSTOMERDEBIT, TAX"_s;
const QString DepositReturnSummary =
    u"DRSKIND, MENNYISEG, OSSZNETTO_DRS, OSSZAFA_DRS, OSSZBRUTTO_DRS"_s;
const QString DeliveryHeader =
    u"id, elotag, sorszam, utotag, SzallitoNev, SZALLITOORSZAG, SzallitoIrsz, SZALLITOVAROS, "
    "SzallitoCim, SzallitoAdoszam, SzallitoBankElotag, SzallitoBank, SZALLITOSWIFTCODE, BankNev, "
    "VallIgSzam, VevoNev, VEVOORSZAG, VevoIrsz, VEVOVAROS, VevoCim, VevoAdoszam, VevoBankElotag, "
    "VevoBank, VEVOAZO, Rendelesszam, Fizmod, Rogzdat, Fizhatido, TeljDat, ALAPVALUTAID, "
    "VALUTAID, Megjegyzes, SzamlaTip, EXPORTSZAMLA, Fizetve, Nyomtatva, Peldanyszam, Lezarva, "
    "LEFTSYMBOL, RIGHTSYMBOL, DEFAULTLEFTSYMBOL, DEFAULTRIGHTSYMBOL, Euroszorzo, Egyebszoveg, "
    "FROMTMP, DELIVERYBOOKID, SumNetto, SumAfa, SumBrutto, SumKedvezmeny"_s;
const QString DeliveryLines =
    u"id, SzamlaAzo, Cikknev, SZJ, GyartSzam, ME, Mennyiseg, Egysegar, Afa, AfaAzo, KEDVEZMENY, "
    "UNITWEIGHT, Cikkszam, Vonalkod, Megjegyzes, nettoertek, afaertek, bruttoertek, Sumertek"_s;
QString quotationHeader(const QString &parties)
{
    return u"id, elotag, sorszam, utotag, "_s + parties +
           u", SzallitoIrsz, SZALLITOVAROS, SzallitoCim, SzallitoAdoszam, SZALLITOKOZADOSZAM, "
           "BANKNEV, SzallitoBankElotag, SzallitoBank, SZALLITOSWIFTCODE, SzallitoTel, VallIgszam, "
           "VALLIGSZAMAZO, VevoNev, VEVOORSZAG, VevoIrsz, VEVOVAROS, VevoCim, VevoAdoszam, "
           "VEVOKOZADOSZAM, VevoBankElotag, VevoBank, VEVOAZO, PartnerTel, Rendelesszam, Fizmod, "
           "Rogzdat, Fizhatido, TeljDat, ALAPVALUTAID, VALUTAID, Megjegyzes, Egyebszoveg, "
           "SzamlaTip, EXPORTSZAMLA, CONVERSEVATPAY, CUSTOMER_THIRDSTATETAXID, TAXGROUPIDNR, "
           "Fizetve, Nyomtatva, Peldanyszam, Lezarva, LEFTSYMBOL, RIGHTSYMBOL, DEFAULTLEFTSYMBOL, "
           "DEFAULTRIGHTSYMBOL, Euroszorzo, FROMTMP, QUOTATIONBOOKID, SumNetto, SumAfa, "
           "SumBrutto, SumKedvezmeny"_s;
}
const QString QuotationLines =
    u"id, SzamlaAzo, Cikknev, SZJ, GyartSzam, ME, Mennyiseg, Kedvezmeny, Egysegar, Afa, AfaAzo, "
    "Megjegyzes, Cikkszam, Vonalkod, nettoertek, afaertek, bruttoertek, Sumertek"_s;

class PrintData : public BooksDataModuleTest
{
protected:
    void SetUp() override
    {
        BooksDataModuleTest::SetUp();
        if (HasFatalFailure())
            return;
        form().setPrintDataTargets(&m_targets);
        form().setDocumentRounding(&m_targets);
    }

    void insertLine(const QString &table, int id, int documentId, double quantity, double price,
                    double vat, const QVariantMap &more = {})
    {
        QVariantMap values{{u"ID"_s, id},
                           {u"SZAMLAAZO"_s, documentId},
                           {u"CIKKNEV"_s, u"Alma"_s},
                           {u"MENNYISEG"_s, quantity},
                           {u"EGYSEGAR"_s, price},
                           {u"AFA"_s, vat},
                           {u"AFAAZO"_s, 1}};
        values.insert(more);
        insert(table, values);
    }
    void insertFee(const QString &table, int lineId, double quantity, double charges)
    {
        insert(table, {{u"SZLAKITID"_s, lineId},
                       {u"ENVFEEID"_s, 1},
                       {u"ENVFEECODE"_s, u"1234"_s},
                       {u"QUANTITY"_s, quantity},
                       {u"CHARGES"_s, charges},
                       {u"TAX"_s, 0}});
    }
    void insert(const QString &table, const QVariantMap &values)
    {
        TestRows::insert(db(), table, values);
    }
    int printed(const QString &table, int id)
    {
        return db().scalar(u"SELECT NYOMTATVA FROM %1 WHERE ID=?"_s.arg(table), {id}).toInt();
    }

    RecordingPrintTargets m_targets;
};

TEST_F(PrintData, EveryPrintQueryOpensWithTheColumnsTheTemplatesRead)
{
    m_shell.config()->SetProForma_Quotation(true);
    insertDocument(u"SZLAKIF"_s, u"INVOICEBOOKID"_s, 10, 1, u"SZ"_s, 1, 2024);
    insertDocument(u"SZLAKIF_TMP"_s, u"INVOICEBOOKID"_s, 11, 1, u"SZ"_s, 2, 2024);
    insertDocument(u"SZLEVF"_s, u"DELIVERYBOOKID"_s, 12, 1, u"SL"_s, 1, 2024);
    insertDocument(u"SZLEVF_TMP"_s, u"DELIVERYBOOKID"_s, 13, 1, u"SL"_s, 2, 2024);
    insertDocument(u"AJANLF"_s, u"QUOTATIONBOOKID"_s, 14, 1, u"AJ"_s, 1, 2024);
    insertDocument(u"AJANLF_TMP"_s, u"QUOTATIONBOOKID"_s, 15, 1, u"AJ"_s, 2, 2024);

    struct Case
    {
        const char *call;
        std::function<void(TDataForm &)> print;
        std::vector<std::pair<DataSet TDataForm::*, QString>> queries;
    };
    const std::vector<std::pair<DataSet TDataForm::*, QString>> invoiceSummaries = {
        {&TDataForm::Qprintszamla_afa, VatSummary},
        {&TDataForm::Qprintszamla_afa_EnvFee, FeeSummary},
        {&TDataForm::Qprintszamla_EnvFee, FeeRows},
        {&TDataForm::Qprintszamla_DRS_Sum, DepositReturnSummary},
        {&TDataForm::Qprintszamla_afa_dep, VatSummary},
        {&TDataForm::Qprintszamla_afa_norm, VatSummary},
    };
    auto invoice = [&](const QString &header, const QString &lines) {
        auto queries = invoiceSummaries;
        queries.push_back({&TDataForm::Qprintszamla_fej, header});
        queries.push_back({&TDataForm::Qprintszamla_tetel, lines});
        return queries;
    };
    QString draftHeader = InvoiceHeader;
    draftHeader.remove(u" RP_COPIES,"_s);
    const Case cases[] = {
        {"stored invoice", [](TDataForm &f) { f.GetSzlaPrintData(10); },
         invoice(InvoiceHeader, InvoiceLines)},
        {"draft invoice", [](TDataForm &f) { f.GetSzlaPrintDataTMP(11); },
         invoice(draftHeader, DraftInvoiceLines)},
        {"stored delivery note",
         [](TDataForm &f) { f.GetSzlePrintData(12, false); },
         {{&TDataForm::Qprintszlev_fej, DeliveryHeader},
          {&TDataForm::Qprintszlev_tetel, DeliveryLines}}},
        {"draft delivery note",
         [](TDataForm &f) { f.GetSzlePrintData(13, true); },
         {{&TDataForm::Qprintszlev_fej, DeliveryHeader},
          {&TDataForm::Qprintszlev_tetel, DeliveryLines}}},
        {"stored quotation",
         [](TDataForm &f) { f.GetQuotationPrintData(14, false); },
         {{&TDataForm::Qprintajanlat_fej, quotationHeader(u"SZALLITOORSZAG, SzallitoNev"_s)},
          {&TDataForm::Qprintajanlat_tetel, QuotationLines},
          {&TDataForm::Qprintajanlat_afa, VatSummary}}},
        {"draft quotation",
         [](TDataForm &f) { f.GetQuotationPrintData(15, true); },
         {{&TDataForm::Qprintajanlat_fej, quotationHeader(u"SzallitoNev, SZALLITOORSZAG"_s)},
          {&TDataForm::Qprintajanlat_tetel, QuotationLines},
          {&TDataForm::Qprintajanlat_afa, VatSummary}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.call);
        ASSERT_NO_THROW(c.print(form()));
        for (const auto &[query, expected] : c.queries) {
            DataSet &dataSet = form().*query;
            SCOPED_TRACE(expected.left(40).toStdString());
            ASSERT_TRUE(dataSet.isActive());
            // The templates read by name; a query reopened on another statement keeps the
            // order its fields were first defined in.
            QStringList actual = dataSet.fieldNames();
            QStringList wanted = names(expected);
            actual.sort();
            wanted.sort();
            EXPECT_EQ(actual.join(u", "_s).toStdString(), wanted.join(u", "_s).toStdString());
        }
    }
}

TEST_F(PrintData, StoredInvoiceGivesItsSumsLinesAndSummaries)
{
    insertCurrency(900, u"Euró"_s, u"EUR"_s, 1.0 / 400, u"€"_s, QString());
    insert(u"ROUNDINGMETHOD"_s, {{u"ID"_s, 70}, {u"NAME"_s, u"Kerekítés"_s}});
    insertBook(u"INVOICEBOOKS"_s, 501, u"Számlák"_s, u"SZ"_s, 1, 2024,
               {{u"ROUNDINGMETHODID"_s, 70}});
    insertDocument(u"SZLAKIF"_s, u"INVOICEBOOKID"_s, 10, 501, u"SZ"_s, 1, 2024,
                   {{u"VALUTAID"_s, 900}, {u"VEVOADOSZAM"_s, u"12345678212"_s}});
    insertLine(u"SZLAKIT"_s, 20, 10, 2, 100, 27, {{u"ROWNR"_s, 2}});
    insertLine(u"SZLAKIT"_s, 21, 10, 1, 50, 5, {{u"ROWNR"_s, 1}, {u"AFAAZO"_s, 2}});
    insertLine(u"SZLAKIT"_s, 22, 10, 1, -30, 27, {{u"ROWNR"_s, 3}, {u"DEPOSITID"_s, 7}});
    insertLine(u"SZLAKIT"_s, 29, 99, 5, 1000, 27); // another invoice

    form().GetSzlaPrintData(10);

    DataSet &header = form().Qprintszamla_fej;
    EXPECT_DOUBLE_EQ(header.fieldByName(u"SUMNETTO"_s).asFloat(), 220);
    EXPECT_DOUBLE_EQ(header.fieldByName(u"SUMAFA"_s).asFloat(), 54 - 8.1 + 2.5);
    EXPECT_EQ(header.fieldByName(u"FROMTMP"_s).asInteger(), 0);
    EXPECT_EQ(header.fieldByName(u"VEVOADOSZAM"_s).editMask(), u"99999999-9-99;0;_"_s);
    EXPECT_EQ(header.fieldByName(u"SZALLITOADOSZAM"_s).editMask(), u"99999999-9-99;0;_"_s);

    DataSet &lines = form().Qprintszamla_tetel;
    QList<int> ids;
    for (lines.first(); !lines.eof(); lines.next())
        ids.append(int(lines.fieldByName(u"ID"_s).asInteger()));
    EXPECT_EQ(ids, (QList<int>{21, 20, 22})); // by line number
    lines.locate(u"ID"_s, 20);
    EXPECT_DOUBLE_EQ(lines.fieldByName(u"NETTOERTEK"_s).asFloat(), 200);
    EXPECT_DOUBLE_EQ(lines.fieldByName(u"AFAERTEK"_s).asFloat(), 54);
    EXPECT_DOUBLE_EQ(lines.fieldByName(u"BRUTTOERTEK"_s).asFloat(), 254);

    EXPECT_EQ(form().Qprintszamla_afa.recordCount(), 2);
    EXPECT_EQ(form().Qprintszamla_afa_dep.recordCount(), 1);
    EXPECT_DOUBLE_EQ(form().Qprintszamla_afa_dep.fieldByName(u"OSSZNETTO"_s).asFloat(), -30);
    EXPECT_EQ(form().Qprintszamla_afa_norm.recordCount(), 2);

    EXPECT_EQ(m_targets.calls, (QStringList{u"currencies %1 HUF EUR"_s.arg(int(ctInvoice)),
                                            u"rounding %1 70"_s.arg(int(ctInvoice))}));
}

TEST_F(PrintData, CancellingInvoiceShowsItsFeesNegated)
{
    insertDocument(u"SZLAKIF"_s, u"INVOICEBOOKID"_s, 10, 1, u"SZ"_s, 1, 2024,
                   {{u"SZAMLATIP"_s, 1}});
    insertLine(u"SZLAKIT"_s, 20, 10, 2, 110, 0);
    insertFee(u"SZLAKIT_ENVFEE"_s, 20, 1, 10);
    insertDocument(u"SZLAKIF"_s, u"INVOICEBOOKID"_s, 11, 1, u"SZ"_s, 2, 2024);
    insertLine(u"SZLAKIT"_s, 21, 11, 2, 110, 0);
    insertFee(u"SZLAKIT_ENVFEE"_s, 21, 1, 10);

    form().GetSzlaPrintData(10);
    EXPECT_DOUBLE_EQ(form().Qprintszamla_afa_EnvFee.fieldByName(u"SUMNETTO"_s).asFloat(), -20);
    EXPECT_EQ(form().Qprintszamla_fej.fieldByName(u"ENVFEECOUNT"_s).asInteger(), 1);
    EXPECT_EQ(form().Qprintszamla_EnvFee.recordCount(), 1);

    form().GetSzlaPrintData(11);
    EXPECT_DOUBLE_EQ(form().Qprintszamla_afa_EnvFee.fieldByName(u"SUMNETTO"_s).asFloat(), 20);
}

TEST_F(PrintData, DraftInvoiceAddsTheFeeIntoThePrice)
{
    insertDocument(u"SZLAKIF_TMP"_s, u"INVOICEBOOKID"_s, 10, 1, u"SZ"_s, 1, 2024,
                   {{u"SZAMLATIP"_s, 1}});
    insertLine(u"SZLAKIT_TMP"_s, 20, 10, 3, 100, 0, {{u"ENVFEEPRICE"_s, 5}});
    insertFee(u"SZLAKIT_TMP_ENVFEE"_s, 20, 1, 5);
    form().fEnvFeeFunction = 2;

    form().GetSzlaPrintDataTMP(10);

    DataSet &lines = form().Qprintszamla_tetel;
    EXPECT_DOUBLE_EQ(lines.fieldByName(u"EGYSEGAR"_s).asFloat(), 105);
    EXPECT_DOUBLE_EQ(lines.fieldByName(u"NETTOERTEK"_s).asFloat(), 315);
    DataSet &header = form().Qprintszamla_fej;
    EXPECT_DOUBLE_EQ(header.fieldByName(u"SUMNETTO"_s).asFloat(), 315);
    EXPECT_EQ(header.fieldByName(u"FROMTMP"_s).asInteger(), 1);
    EXPECT_EQ(header.fieldByName(u"EINVOICE"_s).asInteger(), 0);
    EXPECT_EQ(header.fieldByName(u"ENVFEEINPRODUCTPRICE"_s).asInteger(), 1);
    EXPECT_EQ(header.fieldByName(u"ENVFEEFUNCTION"_s).asInteger(), 2);
    // Drafts never negate the fees.
    EXPECT_DOUBLE_EQ(form().Qprintszamla_afa_EnvFee.fieldByName(u"SUMNETTO"_s).asFloat(), 15);
    // The rounding is handed on before the currencies.
    ASSERT_EQ(m_targets.calls.size(), 2);
    EXPECT_TRUE(m_targets.calls[0].startsWith(u"rounding"_s));
}

TEST_F(PrintData, DeliveryNoteDraftSumsCoverOnlyItsOwnLines)
{
    insertDocument(u"SZLEVF_TMP"_s, u"DELIVERYBOOKID"_s, 10, 1, u"SL"_s, 1, 2024,
                   {{u"USERID"_s, 1}});
    insertDocument(u"SZLEVF_TMP"_s, u"DELIVERYBOOKID"_s, 11, 1, u"SL"_s, 1, 2024,
                   {{u"USERID"_s, 2}});
    insertLine(u"SZLEVT_TMP"_s, 20, 10, 2, 100, 27, {{u"KEDVEZMENY"_s, 2.5}});
    insertLine(u"SZLEVT_TMP"_s, 21, 10, 1, 100, 0);
    insertLine(u"SZLEVT_TMP"_s, 22, 11, 9, 1000, 27, {{u"KEDVEZMENY"_s, 40}});

    form().GetSzlePrintData(10, true);

    DataSet &lines = form().Qprintszlev_tetel;
    EXPECT_EQ(lines.recordCount(), 2);
    for (lines.first(); !lines.eof(); lines.next())
        EXPECT_DOUBLE_EQ(lines.fieldByName(u"SUMERTEK"_s).asFloat(), 354);
    DataSet &header = form().Qprintszlev_fej;
    EXPECT_DOUBLE_EQ(header.fieldByName(u"SUMBRUTTO"_s).asFloat(), 354);
    EXPECT_DOUBLE_EQ(header.fieldByName(u"SUMNETTO"_s).asFloat(), 300);
    EXPECT_DOUBLE_EQ(header.fieldByName(u"SUMAFA"_s).asFloat(), 54);
    EXPECT_DOUBLE_EQ(header.fieldByName(u"SUMKEDVEZMENY"_s).asFloat(), 2.5);
    EXPECT_EQ(header.fieldByName(u"FROMTMP"_s).asInteger(), 1);
    EXPECT_TRUE(header.fieldByName(u"VEVOADOSZAM"_s).editMask().isEmpty());

    form().GetSzlePrintData(10, false); // no stored note of that id: empty, masks set
    EXPECT_TRUE(form().Qprintszlev_fej.isEmpty());
    EXPECT_EQ(form().Qprintszlev_fej.fieldByName(u"VEVOADOSZAM"_s).editMask(),
              u"99999999-9-99;0;_"_s);
}

TEST_F(PrintData, QuotationVatSummaryOnlyForProForma)
{
    insertDocument(u"AJANLF"_s, u"QUOTATIONBOOKID"_s, 10, 1, u"AJ"_s, 1, 2024);
    insertLine(u"AJANLT"_s, 20, 10, 2, 100, 27);

    form().GetQuotationPrintData(10, false);
    EXPECT_FALSE(form().Qprintajanlat_afa.isActive());
    EXPECT_DOUBLE_EQ(form().Qprintajanlat_fej.fieldByName(u"SUMBRUTTO"_s).asFloat(), 254);
    EXPECT_DOUBLE_EQ(form().Qprintajanlat_tetel.fieldByName(u"SUMERTEK"_s).asFloat(), 254);

    m_shell.config()->SetProForma_Quotation(true);
    form().GetQuotationPrintData(10, false);
    EXPECT_DOUBLE_EQ(form().Qprintajanlat_afa.fieldByName(u"OSSZAFA"_s).asFloat(), 54);
    EXPECT_EQ(m_targets.calls.last(), u"currencies %1 HUF HUF"_s.arg(int(ctQuotation)));
}

TEST_F(PrintData, PrintingStatusChangesOnlyTheNamedDocument)
{
    for (int id : {10, 11})
        insertDocument(u"SZLEVF"_s, u"DELIVERYBOOKID"_s, id, 1, u"SL"_s, id, 2024,
                       {{u"NYOMTATVA"_s, 1}});
    insertDocument(u"SZLAKIF"_s, u"INVOICEBOOKID"_s, 10, 1, u"SZ"_s, 1, 2024,
                   {{u"NYOMTATVA"_s, 1}});

    form().SetNyomtatva(u"SZLEVF"_s, 10, false);
    EXPECT_EQ(printed(u"SZLEVF"_s, 10), 0);
    EXPECT_EQ(printed(u"SZLEVF"_s, 11), 1);
    EXPECT_EQ(printed(u"SZLAKIF"_s, 10), 1);

    form().SetNyomtatva(u"SZLEVF"_s, 10, true);
    EXPECT_EQ(printed(u"SZLEVF"_s, 10), 1);

    form().SetPrintingStatus(u"SZLAKIF"_s, 10, 3);
    EXPECT_EQ(printed(u"SZLAKIF"_s, 10), 3);
    EXPECT_EQ(printed(u"SZLEVF"_s, 10), 1);

    // A name that is no plain table name never reaches the statement.
    EXPECT_THROW(form().SetPrintingStatus(u"SZLEVF SET NYOMTATVA=9 --"_s, 11, 0),
                 std::invalid_argument);
    EXPECT_THROW(form().SetNyomtatva(u"SZLEVF'"_s, 11, false), std::invalid_argument);
    EXPECT_EQ(printed(u"SZLEVF"_s, 11), 1);
}

TEST_F(PrintData, RemotePrintingDataIsStoredOnTheDocument)
{
    for (int id : {10, 11})
        insertDocument(u"SZLAKIF"_s, u"INVOICEBOOKID"_s, id, 1, u"SZ"_s, id, 2024);

    TRemotePrintStoreData data;
    data.RemoteID = 4711;
    data.CreatedDate = DateTimeValue::fromDateTime(QDate(2024, 3, 5), QTime(14, 30));
    data.Status = 2;
    form().SetRemotePrintingData(u"SZLAKIF"_s, 10, data);

    EXPECT_EQ(db().scalar(u"SELECT RP_ID FROM SZLAKIF WHERE ID=10"_s).toInt(), 4711);
    EXPECT_EQ(db().scalar(u"SELECT RP_DATE FROM SZLAKIF WHERE ID=10"_s).toDate(),
              QDate(2024, 3, 5));
    EXPECT_EQ(db().scalar(u"SELECT RP_STATUS FROM SZLAKIF WHERE ID=10"_s).toInt(), 2);
    EXPECT_TRUE(db().scalar(u"SELECT RP_ID FROM SZLAKIF WHERE ID=11"_s).isNull());
}

} // namespace
