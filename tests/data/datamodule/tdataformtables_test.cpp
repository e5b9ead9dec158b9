/*
 * Checks how the data form opens, closes, refreshes and labels its datasets. The tests start from
 * a form that has already been started, change rows by SQL or through the datasets, and then look
 * at dataset state, field values and the progress windows and messages recorded by the dialogs
 * object. Start-up tables are opened by their first use, so asking for a field can itself change
 * the state under test. Labels depend on the loaded language, on a refresh call and, for draft
 * lines, on the gross or net price setting at the time of opening.
 */
#include "data/datamodule/tdataform.h"

#include "foundation/db/dberror.h"
#include "tests/data/datamodule/datamoduletesting.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The stock data module's goods-receipt datasets, as far as the data module uses them.
class StockDataStub : public StockDataModule
{
public:
    DataSet headers;
    DataSet lines;

    // The interface is const but hands out mutable pointers, hence the casts. Both members belong
    // to the stub, so the pointers are valid only as long as it lives.
    QList<DataSet *> dataSets() const override
    {
        return {const_cast<DataSet *>(&headers), const_cast<DataSet *>(&lines)};
    }
    DataSet &incomingCertHeaders() override { return headers; }
    DataSet &incomingCertLines() override { return lines; }
};

class DataModuleTables : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // After a fatal failure in the base set-up m_form stays null. GoogleTest then skips the
        // test body, so form() is not reached.
        if (!HasFatalFailure())
            m_form = &startedDataForm();
    }

    TDataForm &form() { return *m_form; }

private:
    TDataForm *m_form = nullptr;
};

TEST_F(DataModuleTables, OpensTheStoredDocumentsOfOneKindOnDemand)
{
    StockDataStub stock;
    // Must come before the goods-receipt kind is opened, since the form takes those two datasets
    // from this module.
    form().setStockDataModule(&stock);
    struct Row
    {
        TMainCertificateType kind;
        QList<DataSet *> opened;
        QString caption;
    };
    // Each row lists the datasets that must be open afterwards and the caption shown meanwhile.
    // The two chest kinds open nothing here and so expect no progress window either.
    const Row rows[] = {
        {ctInvoice,
         {&form().SzlakifT, &form().SzlakitT, &form().SzlakitT_EnvFee},
         u"Adatok megnyitása (Számla)"_s},
        {ctDelivery, {&form().SzlevfT, &form().SzlevtT}, u"Adatok megnyitása (Szállítólevél)"_s},
        {ctQuotation, {&form().AjanlfT, &form().AjanltT}, u"Adatok megnyitása (Árajánlat)"_s},
        {ctIncomingCert, {&stock.headers, &stock.lines}, u"Adatok megnyitása (Bevételezés)"_s},
        {ctReceipt, {&form().ReceiptT, &form().ReceiptItemT}, u"Adatok megnyitása (Nyugta)"_s},
        {ctChestIn, {}, {}},
        {ctChestOut, {}, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(int(row.kind));
        m_dialogs.progressCaptions.clear();

        form().OpenEventualTables(row.kind);

        for (const DataSet *dataSet : row.opened)
            EXPECT_TRUE(dataSet->isActive());
        // One window per dataset opened: an invoice gives its caption three times, a chest kind
        // gives an empty list. A depth of 0 means that every window begun was also ended.
        EXPECT_EQ(m_dialogs.progressCaptions, QStringList(row.opened.size(), row.caption));
        EXPECT_EQ(m_dialogs.progressDepth, 0);

        // Already open: no second progress window.
        m_dialogs.progressCaptions.clear();
        form().OpenEventualTables(row.kind);
        EXPECT_TRUE(m_dialogs.progressCaptions.isEmpty());
    }
}

TEST_F(DataModuleTables, CloseTablesClosesStoredAndStartUpDatasets)
{
    // Opens stored documents of two kinds, so the list below mixes them with tables that belong to
    // the start-up set.
    form().OpenEventualTables(ctInvoice);
    form().OpenEventualTables(ctReceipt);

    form().CloseTables();

    for (const DataSet *dataSet : {&form().SzlakifT, &form().SzlakitT, &form().ReceiptItemT,
                                   &form().InvoiceBooksT, &form().TaxT, &form().DataErasingCodeT})
        EXPECT_FALSE(dataSet->isActive()) << dataSet->objectName.toStdString();
    // Only the datasets are closed; the connection must survive, as the tables can be opened again
    // on it.
    EXPECT_TRUE(form().DataBase.isOpen());
}

TEST_F(DataModuleTables, DraftLinesAndFeesFollowTheirHeaderAndLine)
{
    db().execute(
        u"INSERT INTO SZLAKIF_TMP (ID, USERID, VALUTAID, ALAPVALUTAID) VALUES (1001, 0, 1, 1)"_s);
    db().execute(
        u"INSERT INTO SZLAKIF_TMP (ID, USERID, VALUTAID, ALAPVALUTAID) VALUES (1002, 0, 1, 1)"_s);
    // The line with the lower id gets the higher ROWNR, so ordering by id instead of ROWNR would
    // put the wrong line first.
    db().execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, ROWNR, CIKKNEV) "
                 "VALUES (2001, 1001, 2, 'második')"_s);
    db().execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, ROWNR, CIKKNEV) "
                 "VALUES (2002, 1001, 1, 'első')"_s);
    db().execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, ROWNR, CIKKNEV) "
                 "VALUES (2003, 1002, 1, 'másik')"_s);
    for (int fee : {301, 302})
        db().execute(u"INSERT INTO SZLAKIT_TMP_ENVFEE (SZLAKITID, ENVFEEID, QUANTITY) "
                     "VALUES (2002, ?, 1.5)"_s,
                     {fee});
    TDataForm &f = form();
    f.SzlakifT_TMP.open();
    f.SzlakitT_TMP.open();
    f.SzlakitT_TMP_EnvFee.open();

    // Moving the header narrows the lines to its own two of the three stored.
    ASSERT_TRUE(f.SzlakifT_TMP.locate(u"ID"_s, 1001));
    ASSERT_EQ(f.SzlakitT_TMP.recordCount(), 2);
    f.SzlakitT_TMP.first();
    EXPECT_EQ(f.SzlakitT_TMP.fieldByName(u"CIKKNEV"_s).asString(), u"első"_s); // by ROWNR
    ASSERT_EQ(f.SzlakitT_TMP_EnvFee.recordCount(), 2);

    // One fee row of a line changes alone, though both share the line's id.
    ASSERT_TRUE(f.SzlakitT_TMP_EnvFee.locate(u"ENVFEEID"_s, 302));
    f.SzlakitT_TMP_EnvFee.edit();
    f.SzlakitT_TMP_EnvFee.fieldByName(u"QUANTITY"_s).setAsFloat(4.0);
    f.SzlakitT_TMP_EnvFee.post();
    EXPECT_EQ(
        db().scalar(u"SELECT QUANTITY FROM SZLAKIT_TMP_ENVFEE WHERE ENVFEEID=301"_s).toDouble(),
        1.5);
    EXPECT_EQ(
        db().scalar(u"SELECT QUANTITY FROM SZLAKIT_TMP_ENVFEE WHERE ENVFEEID=302"_s).toDouble(),
        4.0);

    // A line added to the other header is linked to it and stored at once (posted unchecked, as
    // bulk writers post: an incomplete line is otherwise refused).
    ASSERT_TRUE(f.SzlakifT_TMP.locate(u"ID"_s, 1002));
    EXPECT_EQ(f.SzlakitT_TMP.recordCount(), 1);
    // SZAMLAAZO is not set by the test; the new line has to take 1002 from the current header.
    f.SzlakitT_TMP.append();
    f.SzlakitT_TMP.fieldByName(u"ID"_s).setAsInteger(2004);
    // Switches off the check that would refuse this line, which has little more than an id. It has
    // to be cleared before post.
    f.KitoltSemafor = false;
    f.SzlakitT_TMP.post();
    EXPECT_EQ(db().scalar(u"SELECT SZAMLAAZO FROM SZLAKIT_TMP WHERE ID=2004"_s).toInt(), 1002);

    // The deposit draft reads the same table with a cursor of its own.
    f.Elo_SzlakifT_TMP.open();
    // Moves the deposit cursor to 1001 while the invoice draft must stay on 1002, although both
    // read the same table.
    ASSERT_TRUE(f.Elo_SzlakifT_TMP.locate(u"ID"_s, 1001));
    EXPECT_EQ(f.SzlakifT_TMP.fieldByName(u"ID"_s).asInteger(), 1002);
}

// The start-up tables wait for their first use; a book table then stands on the default book.
TEST_F(DataModuleTables, StartUpTablesOpenWhenFirstUsedAndABookTableOnItsDefaultBook)
{
    TDataForm &f = form();
    f.CloseTables();
    // Clears every default first, so that book 9831 is the only one a default lookup can find.
    db().execute(u"UPDATE INVOICEBOOKS SET ISDEFAULT=0"_s);
    // Copies the suffix, currency and rounding method from an existing book, so the references are
    // valid. It inserts nothing if the table is empty.
    db().execute(u"INSERT INTO INVOICEBOOKS (ID, NAME, PREFIX, NUMBER, SUFFIX, ISACTIVE, "
                 "ISDEFAULT, COPIES, CURRENCYID, ROUNDINGMETHODID) SELECT 9831, 'Zárt', 'ZZ', "
                 "1, SUFFIX, 1, 1, 1, CURRENCYID, ROUNDINGMETHODID FROM INVOICEBOOKS "
                 "ROWS 1"_s);
    f.OpenTables();
    for (DataSet *table : {&f.InvoiceBooksT, &f.FizmodT, &f.TaxT, &f.CurrencyT, &f.EnvFeeCodesT,
                           &f.DataErasingCodeT}) {
        SCOPED_TRACE(table->objectName.toStdString());
        // Asking this does not count as a use, so the tables are still waiting after the loop.
        EXPECT_TRUE(table->opensWhenUsed());
    }
    // The filter is already set although the table has not been read yet.
    EXPECT_TRUE(f.TaxT.filtered());

    // Reading the field is the first use: it opens the table and places it on the default book,
    // after which the table no longer waits.
    EXPECT_EQ(f.InvoiceBooksT.fieldByName(u"ID"_s).asInteger(), 9831);
    EXPECT_FALSE(f.InvoiceBooksT.opensWhenUsed());
    EXPECT_TRUE(f.FizmodT.opensWhenUsed()); // one table's use opens no other
    // The check needs the VAT rates, so it counts as the first use of TaxT.
    EXPECT_TRUE(f.CheckRequestTables());
    EXPECT_FALSE(f.TaxT.opensWhenUsed());

    // Closed again before any use: nothing waits, nothing is read.
    f.CloseTables();
    // Closing must also cancel the waiting state. Otherwise a later access would reopen a table
    // that was meant to be closed.
    EXPECT_FALSE(f.EnvFeeCodesT.opensWhenUsed());
    EXPECT_FALSE(f.EnvFeeCodesT.isActive());
}

TEST_F(DataModuleTables, RefreshAllReloadsOpenTablesButLeavesMemoryTables)
{
    TDataForm &f = form();
    const int currencyId = db().scalar(u"SELECT ID FROM CURRENCY WHERE ISDEFAULT=1"_s).toInt();
    // Changed behind the dataset's back, so the new title can show up only if the table is read
    // again.
    db().execute(u"UPDATE CURRENCY SET TITLE='Forint (új)' WHERE ID=?"_s, {currencyId});
    // This table lives in memory and gets its field here. Its record is stored nowhere else, so a
    // reload would lose it.
    f.IncomingListT.addField(u"NEV"_s, FieldType::String, 20);
    f.IncomingListT.open();
    f.IncomingListT.append();
    f.IncomingListT.fieldByName(u"NEV"_s).setAsString(u"vevő"_s);
    f.IncomingListT.post();

    f.RefreshAllDataset(&f);

    ASSERT_TRUE(f.CurrencyT.locate(u"ID"_s, currencyId));
    EXPECT_EQ(f.CurrencyT.fieldByName(u"TITLE"_s).asString(), u"Forint (új)"_s);
    EXPECT_EQ(f.IncomingListT.recordCount(), 1);
    EXPECT_EQ(m_dialogs.progressCaptions, QStringList{u"Frissítés..."_s});
    // The progress range covers all datasets of the form, including those that the refresh leaves
    // alone.
    EXPECT_EQ(m_dialogs.progressMaxima, QList<int>{int(f.dataSets().size())});
    EXPECT_EQ(m_dialogs.progressDepth, 0);

    m_dialogs.progressCaptions.clear();
    // Without a module there is nothing to refresh, so not even the progress window appears.
    f.RefreshAllDataset(nullptr);
    EXPECT_TRUE(m_dialogs.progressCaptions.isEmpty());
}

TEST_F(DataModuleTables, RequestTablesNeedAnActiveVatRate)
{
    EXPECT_TRUE(form().CheckRequestTables());
    EXPECT_TRUE(m_dialogs.shown.isEmpty());

    // The rates are switched off by SQL, which an open dataset does not notice. ForceRefreshTable
    // makes TaxT read them again; without it the check could still see the old active rates.
    db().execute(u"UPDATE TAX SET ISACTIVE=0"_s);
    form().ForceRefreshTable(form().TaxT);

    EXPECT_FALSE(form().CheckRequestTables());
    EXPECT_EQ(m_dialogs.texts(), QStringList{u"Hiányzó alapadatok!"_s});
}

TEST_F(DataModuleTables, AnInstallationWithInvoicesIsAnUpgrade)
{
    EXPECT_FALSE(form().ThisProgramUpgrade());

    // A single stored invoice is enough to turn the answer, and it is asked for again after the
    // insert, so a result kept from the first call would fail.
    db().execute(u"INSERT INTO SZLAKIF (ID, VALUTAID, ALAPVALUTAID) VALUES (5001, 1, 1)"_s);

    EXPECT_TRUE(form().ThisProgramUpgrade());
}

TEST_F(DataModuleTables, DisplayLabelsFollowTheLanguageAndReachDatasetsOpenedLater)
{
    TDataForm &f = form();
    f.RefreshDatasetLanguage();

    EXPECT_EQ(f.FizmodT.fieldByName(u"FIZHAT"_s).displayLabel(), u"Fizetési határidő (nap)"_s);
    EXPECT_EQ(f.FizmodT.fieldByName(u"NAVPAYMENTMETHODDISPLAYLABEL"_s).displayLabel(),
              u"NAV fiz.mód"_s);
    EXPECT_EQ(f.InvoiceBooksT.fieldByName(u"NAME"_s).displayLabel(), u"Számlatömb neve"_s);
    EXPECT_EQ(f.ChestOutBooksT.fieldByName(u"NAME"_s).displayLabel(), u"Tömb neve"_s);
    EXPECT_EQ(f.ChestOutBooksT.fieldByName(u"RoundingMethodDisplay"_s).displayLabel(),
              u"Kerekítés"_s);
    // The mark of a rate for foreign sales has a title too.
    EXPECT_EQ(f.TaxT.fieldByName(u"INFOREIGNSALES"_s).displayLabel(), u"Export"_s);

    // A draft opened after the language was set, with its price fields (the line rules add
    // them) and gross unit prices.
    f.fUnitPriceInBrutto = true;
    f.SzlakifT_TMP.open();
    f.SzlakitT_TMP.open();
    EXPECT_EQ(f.SzlakitT_TMP.fieldByName(u"SZJ"_s).displayLabel(), u"VTSZ/SZJ"_s);
    EXPECT_EQ(f.SzlakitT_TMP.fieldByName(u"KEDVEZMENY"_s).displayLabel(), u"Kedv. (%)"_s);
    EXPECT_EQ(f.SzlakitT_TMP.fieldByName(u"Egysegar_Origin"_s).displayLabel(), u"Br.Egységár"_s);
    EXPECT_EQ(f.SzlakitT_TMP.fieldByName(u"Egysegar_Calc"_s).displayLabel(), u"Egységár+T.Díj"_s);

    // Replaces the loaded texts with one entry in key=value form. The draft is already open here,
    // so the refresh must reach open datasets too.
    m_language.setItems({u"MennyisegCaption=Quantity"_s});
    f.RefreshDatasetLanguage();
    EXPECT_EQ(f.SzlakitT_TMP.fieldByName(u"MENNYISEG"_s).displayLabel(), u"Quantity"_s);
}

// The labels stay with the draft lines across their opens and follow gross or net unit prices
// at the next open.
TEST_F(DataModuleTables, DraftLineLabelsStayAcrossOpensAndFollowGrossOrNetPrices)
{
    TDataForm &f = form();
    // Called once, before the lines are opened by this test. The labels seen in both passes must
    // therefore be applied again by the open itself.
    f.RefreshDatasetLanguage();
    f.fUnitPriceInBrutto = false;
    f.SzlakifT_TMP.open();
    DataSet &lines = f.SzlakitT_TMP;
    const auto label = [&lines](const QString &name) {
        return lines.fieldByName(name).displayLabel();
    };
    for (int open = 1; open <= 2; ++open) {
        // Closing first makes each pass a real open, as opening an already active dataset would
        // prove nothing.
        lines.close();
        lines.open();
        EXPECT_EQ(label(u"Egysegar_Origin"_s), u"Ne.Egységár"_s) << open;
        EXPECT_EQ(label(u"KEDVEZMENY"_s), u"Kedv. (%)"_s) << open;
        EXPECT_EQ(label(u"MENNYISEG"_s), u"Mennyiség"_s) << open;
    }
    // The setting changes while the lines are closed and without another language refresh, so the
    // new title can come only from the open.
    lines.close();
    f.fUnitPriceInBrutto = true;
    lines.open();
    EXPECT_EQ(label(u"Egysegar_Origin"_s), u"Br.Egységár"_s);
    EXPECT_EQ(label(u"KEDVEZMENY"_s), u"Kedv. (%)"_s);
}

// The labels the data module gives its tables' fields come from the language loaded: the shipped
// Hungarian file shows the texts they have always had, the English one none of them.
TEST_F(DataModuleTables, FieldLabelsReadInTheShippedLanguages)
{
    TDataForm &f = form();
    // The expected unit price title is the gross one, so this has to be set before the lines are
    // opened.
    f.fUnitPriceInBrutto = true;
    // The fields must exist before they can be asked for their labels. The draft header comes
    // before its lines in the list because the lines depend on it.
    for (DataSet *table : {&f.FizmodT, &f.TaxT, &f.RoundingMethodT, &f.SzlakifT_TMP,
                           &f.SzlakitT_TMP})
        if (!table->isActive())
            table->open();
    struct Label
    {
        DataSet *table;
        const char16_t *field;
        const char16_t *hungarian;
    };
    const Label labels[] = {
        {&f.FizmodT, u"NAVPAYMENTMETHODDISPLAYLABEL", u"NAV fiz.mód"},
        {&f.TaxT, u"ADDITIONALTEXT", u"Kiegészítő jogi szöveg"},
        {&f.RoundingMethodT, u"SUBTOTALROUND", u"Részösszeg"},
        {&f.RoundingMethodT, u"TOTALROUND", u"Végösszeg"},
        {&f.RoundingMethodT, u"SENSITIVITY", u"Érzékenység"},
        {&f.RoundingMethodT, u"ROUNDTO5ENABLED", u"5Ft-ra"},
        {&f.SzlakitT_TMP, u"EnvFeePrice", u"Termékdíj"},
        {&f.SzlakitT_TMP, u"EnvFeePrice_Brutto", u"Br.Termékdíj"},
        {&f.SzlakitT_TMP, u"Egysegar_Origin", u"Br.Egységár"},
        {&f.SzlakitT_TMP, u"Egysegar_Calc", u"Egységár+T.Díj"},
    };
    const auto labelOf = [](const Label &label) {
        return label.table->fieldByName(QString::fromUtf16(label.field)).displayLabel();
    };
    // Loading a file alone does not touch the fields; the labels change with the refresh that
    // follows.
    const auto load = [this, &f](const QString &fileName) {
        m_language.setFilename(QDir(QStringLiteral(LEDGORA_LANGUAGE_DIR)).filePath(fileName));
        m_language.loadlanguage();
        f.RefreshDatasetLanguage();
    };

    load(u"KVI_hungarian.lng"_s);
    for (const Label &label : labels)
        EXPECT_EQ(labelOf(label), QString::fromUtf16(label.hungarian));

    load(u"KVI_english.lng"_s);
    // Catches a label that differs from the old text but is still Hungarian. The comparison with
    // the old text is needed as well, since one like 5Ft-ra has no accented letter and would pass
    // this test.
    static const QRegularExpression hungarianLetter(u"[áéíóöőúüűÁÉÍÓÖŐÚÜŰ]"_s);
    for (const Label &label : labels) {
        SCOPED_TRACE(QString::fromUtf16(label.field).toStdString());
        EXPECT_NE(labelOf(label), QString::fromUtf16(label.hungarian));
        EXPECT_FALSE(labelOf(label).contains(hungarianLetter)) << labelOf(label).toStdString();
    }
    EXPECT_EQ(f.SzlakitT_TMP.fieldByName(u"EnvFeePrice_Brutto"_s).displayLabel(), u"Gr.Env. fee"_s);
}

// The books' number column is the running number of the book, not an invoice number, in
// every book list and language.
TEST_F(DataModuleTables, BookListsNumberColumnIsTheBooksRunningNumberInEveryLanguage)
{
    TDataForm &f = form();
    DataSet *const books[] = {&f.InvoiceBooksT,      &f.DeliveryBooksT, &f.QuotationBooksT,
                              &f.IncomingCertBooksT, &f.ChestInBooksT,  &f.ChestOutBooksT};
    const struct
    {
        const char16_t *file;
        const char16_t *number;
    } languages[] = {
        {u"KVI_hungarian.lng", u"Sorszám"},
        {u"KVI_english.lng", u"Ordinal number"},
        {u"KVI_germany.lng", u"Laufende Nummer"},
    };
    for (const auto &language : languages) {
        SCOPED_TRACE(QString::fromUtf16(language.file).toStdString());
        m_language.setFilename(
            QDir(QStringLiteral(LEDGORA_LANGUAGE_DIR)).filePath(QString::fromUtf16(language.file)));
        m_language.loadlanguage();
        f.RefreshDatasetLanguage();
        for (DataSet *table : books) {
            // Tables are opened in the first pass and stay open, so the later languages are
            // checked on datasets that are already active.
            if (!table->isActive())
                table->open();
            EXPECT_EQ(table->fieldByName(u"NUMBER"_s).displayLabel(),
                      QString::fromUtf16(language.number));
        }
    }
}

TEST_F(DataModuleTables, PaymentModesShowTheAuthoritysPaymentMethod)
{
    TDataForm &f = form();
    // Uses the cash row as a sample. The shown text must equal the one stored for the payment
    // method that the row refers to, so the test does not depend on its wording.
    ASSERT_TRUE(f.FizmodT.locate(u"INSPECIE"_s, 1));
    EXPECT_EQ(f.FizmodT.fieldByName(u"NAVPAYMENTMETHODDISPLAYLABEL"_s).asString(),
              db().scalar(u"SELECT DISPLAYLABEL FROM NAVPAYMENTMETHOD WHERE ID=?"_s,
                          {f.FizmodT.fieldByName(u"NAVPAYMENTMETHODID"_s).asInteger()})
                  .toString());
}

} // namespace
