// What an invoice draft made from a quotation or a delivery note holds, column by column: the
// head, every stored column of the lines in their order, the lines' fee rows, the prices the
// lines' rules keep in memory and the last VAT key setting, for documents that run the lines'
// rules each way (discounts up to 100 %, a product whose VAT key differs from the line's, a unit
// other than the default, a free-text line, a foreign currency, reverse charge, export, gross
// price entry with fee handling on). The expected values are those the copy gave line by line,
// reading every look-up at each line.

#include "conversiontesting.h"

#include "conversionresults_expected.h"

#include "salesdocs/conversions/conversionsources.h"
#include "salesdocs/conversions/documentconversions.h"
#include "data/datamodule/tdataform.h"
#include "foundation/settings/tconfig.h"
#include "foundation/settings/tdbconfig.h"
#include "tests/webshop/webshoptesting.h"
#include "webshop/wsdataform.h"
#include "tests/support/testrows.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

class ConversionResultsTest : public ConversionEditorTest
{
protected:
    void SetUp() override
    {
        InvoiceEditorTest::SetUp();
        if (HasFatalFailure())
            return;
        m_language.setItems(m_language.Items() + QStringList{
            u"CreateszlaComfirmSzlev=Számlát készít ebből a szállítólevélből?"_s,
            u"CreateszlaComfirmAjanlat=Számlát készít ebből az árajánlatból?"_s,
            u"DeliveryByThisInvoiceCaption=A számlához tartozó szállítólevél száma:"_s,
            u"InvoiceByThisQuotationCaption=A számlához tartozó árajánlat száma"_s,
            u"InvoiceItemDiscountText=Kedvezmény: %s, eredeti ár: %s"_s,
        });
        makeWebshopAndEditor();
        m_conversions = std::make_unique<DocumentConversions>(editor(), ConversionPages{});

        db().execute(u"INSERT INTO TAX (ID, NAME, TAXVALUE) VALUES (911, 'Áfa 27', 27)"_s);
        db().execute(u"INSERT INTO TAX (ID, NAME, TAXVALUE) VALUES (912, 'Áfa 5', 5)"_s);
        db().execute(u"INSERT INTO ME (ID, ISDEFAULT, ME) VALUES (921, 0, 'kg')"_s);
        m_currency = scalar(u"SELECT MIN(ID) FROM CURRENCY"_s);
        m_euro = form().GetNewID();
        db().execute(u"INSERT INTO CURRENCY (ID, TITLE, CVALUE, CODE, RIGHTSYMBOL) VALUES "
                     "(?, 'EUR', 0.0025, 'EUR', 'EUR')"_s,
                     {m_euro});
        m_customer = form().GetNewID();
        db().execute(u"INSERT INTO CUSTOMER (ID, NAME, ACTIVEITEM, CITY, PAYMENTID, "
                     "PAYMENTDEADLINE, ENVFEE_ENABLED) VALUES (?, 'Vevő Kft.', 1, 'Szeged', 0, "
                     "0, 1)"_s,
                     {m_customer});
        m_labels.insert(m_currency, u"HUF"_s);
        m_labels.insert(m_euro, u"EUR"_s);
        m_labels.insert(m_customer, u"customer"_s);
        // Screws (27 %), material sold by the kilogram (5 %), a reverse-charge product.
        addProduct(u"screw"_s, 911, 27, u"db"_s, 0);
        addProduct(u"material"_s, 912, 5, u"kg"_s, 0);
        addProduct(u"steel"_s, 911, 27, u"db"_s, 1);
    }
    void TearDown() override
    {
        form().fUnitPriceInBrutto = false;
        ConversionEditorTest::TearDown();
    }

    Connection &db() { return form().DataBase; }

    void addProduct(const QString &label, int taxId, double tax, const QString &unit, int reverse)
    {
        const int id = form().GetNewID();
        db().execute(u"INSERT INTO PRODUCT (ID, QUANTITY, PRODUCTTYPE, ACTIVEITEM, TAX, TAXID, QU, "
                     "CONVERSEVATPAY, ARTICLENR, BARCODE, UNITWEIGHT) VALUES (?, 1000, 1, 1, ?, ?, ?, ?, "
                     "?, ?, 0.25)"_s,
                     {id, tax, taxId, unit, reverse, u"A-"_s + label, u"599"_s + label});
        db().execute(u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) VALUES "
                     "(?, 'hu', ?)"_s,
                     {id, label});
        m_products.insert(label, id);
        m_labels.insert(id, label);
    }

    struct Line
    {
        QString product; // empty: a free-text line
        QString name;
        double quantity;
        double price;
        int vatKey;
        double vat;
        double discount;
        QString unit;
        QString note;
    };

    int addDocument(const QString &head, const QString &linesTable, int serial,
                    const QVariantMap &more, const QList<Line> &lines)
    {
        const int id = form().GetNewID();
        QVariantMap values{{u"ID"_s, id}, {u"USERID"_s, 0}, {u"ELOTAG"_s, u"AJ"_s},
                           {u"SORSZAM"_s, serial}, {u"UTOTAG"_s, thisYear()},
                           {u"LEZARVA"_s, 1}, {u"SZAMLATIP"_s, 0}, {u"VEVOAZO"_s, m_customer},
                           {u"VEVONEV"_s, u"Vevő Kft."_s}, {u"VEVOVAROS"_s, u"Szeged"_s},
                           {u"FIZMOD"_s, u"Átutalás"_s}, {u"FIZETVE"_s, 0},
                           {u"INVOICEFROMTHIS"_s, 0}, {u"ROGZDAT"_s, QDate(thisYear(), 1, 2)},
                           {u"TELJDAT"_s, QDate(thisYear(), 1, 2)}, {u"VALUTAID"_s, m_currency},
                           {u"ALAPVALUTAID"_s, m_currency}, {u"EUROSZORZO"_s, 1},
                           {u"MEGJEGYZES"_s, u"Raktárból"_s}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            values.insert(it.key(), it.value());
        insert(head, values);
        for (const Line &line : lines)
            insert(linesTable,
                   {{u"ID"_s, form().GetNewID()}, {u"SZAMLAAZO"_s, id},
                    {u"CIKKAZO"_s, line.product.isEmpty() ? 0 : m_products.value(line.product)},
                    {u"CIKKNEV"_s, line.name}, {u"MENNYISEG"_s, line.quantity},
                    {u"EGYSEGAR"_s, line.price}, {u"AFAAZO"_s, line.vatKey}, {u"AFA"_s, line.vat},
                    {u"KEDVEZMENY"_s, line.discount}, {u"ME"_s, line.unit},
                    {u"MEGJEGYZES"_s, line.note}});
        return id;
    }
    void insert(const QString &table, const QVariantMap &values)
    {
        TestRows::insert(db(), table, values);
    }

    // A value as the comparison shows it: ids by their labels, today as TODAY and a day of the
    // coming month as TODAY+days (a due date).
    QString shown(const QString &column, const QVariant &value)
    {
        if (!value.isValid() || value.isNull())
            return u"null"_s;
        if (value.typeId() == QMetaType::QDateTime) {
            const QDateTime at = value.toDateTime();
            const qint64 days = QDate::currentDate().daysTo(at.date());
            const QString day = days == 0                 ? u"TODAY"_s
                                : days > 0 && days <= 31 ? u"TODAY+%1"_s.arg(days)
                                                         : at.date().toString(Qt::ISODate);
            return day + u' ' + at.time().toString(u"HH:mm"_s);
        }
        if (value.typeId() == QMetaType::Double)
            return QString::number(value.toDouble(), 'g', 12);
        if (column == u"ID"_s || column == u"SZAMLAAZO"_s || column == u"SZLAKITID"_s)
            return m_drafted.value(value.toLongLong(), u"other"_s);
        QString text = value.toString();
        static const QStringList namedIds{u"CIKKAZO"_s, u"VEVOAZO"_s, u"VALUTAID"_s,
                                          u"ALAPVALUTAID"_s};
        if (namedIds.contains(column) && m_labels.contains(value.toLongLong()))
            return m_labels.value(value.toLongLong());
        return text.replace(QString::number(thisYear()), u"YEAR"_s)
            .replace(u"\r"_s, u"\\r"_s)
            .replace(u"\n"_s, u"\\n"_s);
    }
    void dumpRows(QStringList &out, const QString &title, const QString &sql)
    {
        Cursor rows = db().openCursor(sql);
        while (rows.next()) {
            QStringList cells;
            for (int c = 0; c < rows.columnCount(); ++c) {
                const QString name = rows.column(c).name.toUpper();
                if (name == u"ROGZTIME"_s)
                    continue; // the moment of the conversion
                cells.append(name + u'=' + shown(name, rows.value(c)));
            }
            out.append(title + u": "_s + cells.join(u"; "_s));
        }
    }
    // The draft in text: its head, lines, fee rows and the lines' prices held in memory.
    QStringList draft()
    {
        m_drafted.clear();
        m_drafted.insert(scalar(u"SELECT ID FROM SZLAKIF_TMP"_s), u"draft"_s);
        Cursor ids = db().openCursor(u"SELECT ID FROM SZLAKIT_TMP ORDER BY ROWNR, ID"_s);
        while (ids.next())
            m_drafted.insert(ids.toInt(0), u"line%1"_s.arg(m_drafted.size()));
        ids.close();
        QStringList out;
        dumpRows(out, u"head"_s, u"SELECT * FROM SZLAKIF_TMP"_s);
        dumpRows(out, u"line"_s, u"SELECT * FROM SZLAKIT_TMP ORDER BY ROWNR, ID"_s);
        dumpRows(out, u"fee"_s,
                 u"SELECT F.* FROM SZLAKIT_TMP_ENVFEE F JOIN SZLAKIT_TMP L ON L.ID=F.SZLAKITID "
                 "ORDER BY L.ROWNR, F.ENVFEEID"_s);
        DataSet &lines = form().SzlakitT_TMP;
        for (lines.first(); !lines.eof(); lines.next()) {
            QStringList cells{shown(u"ID"_s, lines.fieldByName(u"ID"_s).value())};
            for (const QString &name : {u"Egysegar_Origin"_s, u"Egysegar_Kedv"_s,
                                        u"Egysegar_Calc"_s, u"EnvFeePrice_Brutto"_s})
                cells.append(name + u'=' + shown(name, lines.fieldByName(name).value()));
            out.append(u"held: "_s + cells.join(u"; "_s));
        }
        out.append(u"last VAT key: %1"_s.arg(config().GetLastAfaID()));
        return out;
    }
    void dropDraft()
    {
        form().SzlakitT_TMP_EnvFee.close();
        form().SzlakitT_TMP.close();
        form().SzlakifT_TMP.close();
        db().execute(u"DELETE FROM SZLAKIT_TMP_ENVFEE"_s);
        db().execute(u"DELETE FROM SZLAKIT_TMP"_s);
        db().execute(u"DELETE FROM SZLAKIF_TMP"_s);
    }

    // A conversion of the two-line quotation that the trigger refuses: the error reaches the
    // caller and no draft, line or source link stays, in the tables or in the draft's datasets.
    // Once the trigger is dropped the conversion is whole.
    void expectARefusedConversionLeavesNoDraft(int quotation, const QString &trigger)
    {
        m_dialogs.confirmationAnswers = {crYes};

        EXPECT_ANY_THROW(m_conversions->toInvoice(ConversionSource::Quotation, quotation));

        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s), 0);
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP"_s), 0);
        EXPECT_TRUE(config().GetInvoiceDraftSources().isEmpty());
        config().Config().ClearCache();
        EXPECT_TRUE(config().GetInvoiceDraftSources().isEmpty());
        EXPECT_TRUE(form().SzlakifT_TMP.isEmpty());
        EXPECT_TRUE(form().SzlakitT_TMP.isEmpty());
        // The editor shows the (empty) draft: its lines and their fee rows are open.
        EXPECT_TRUE(form().SzlakitT_TMP.isActive());
        EXPECT_TRUE(form().SzlakitT_TMP_EnvFee.isActive());

        db().execute(u"DROP TRIGGER "_s + trigger);
        m_dialogs.confirmationAnswers = {crYes};
        ASSERT_TRUE(m_conversions->toInvoice(ConversionSource::Quotation, quotation));
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP"_s), 2);
        EXPECT_EQ(form().SzlakitT_TMP.recordCount(), 2);
        EXPECT_FALSE(config().GetInvoiceDraftSources().isEmpty());
    }

    int m_currency = 0;
    int m_euro = 0;
    int m_customer = 0;
    QHash<QString, int> m_products;
    QHash<qint64, QString> m_labels;
    QHash<qint64, QString> m_drafted;
};

TEST_F(ConversionResultsTest, EveryColumnOfTheDraftIsWhatTheLineByLineCopyGave)
{
    const QList<Line> mixed{
        {u"screw"_s, u"Csavar"_s, 3, 100, 911, 27, 10, u"db"_s, u""_s},
        // The product's key (5 %) replaces the line's; the unit is not the default one.
        {u"material"_s, u"Anyag"_s, 2.5, 80, 911, 27, 0, u"kg"_s, u"Szálban"_s},
        // A whole discount writes its text into the note.
        {u"screw"_s, u"Csavar ajándék"_s, 1, 50, 911, 27, 100, u"db"_s, u"Megjegyzés"_s},
        {u""_s, u"Szerelés"_s, 1, 5000, 911, 27, 0, u"óra"_s, u""_s},
        {u"steel"_s, u"Acél"_s, 4, 1250.5, 911, 27, 2.5, u"db"_s, u""_s},
    };
    struct Case
    {
        const char *name;
        ConversionSource source;
        QVariantMap head;
        std::function<void()> settings;
    };
    const QList<Case> cases{
        {"quotation in forints", ConversionSource::Quotation, {}, {}},
        {"quotation in euros", ConversionSource::Quotation,
         {{u"VALUTAID"_s, m_euro}, {u"EUROSZORZO"_s, 0.0025}}, {}},
        {"reverse-charge quotation", ConversionSource::Quotation, {{u"CONVERSEVATPAY"_s, 1}}, {}},
        {"export quotation", ConversionSource::Quotation, {{u"EXPORTSZAMLA"_s, 1}}, {}},
        {"gross prices, fees handled", ConversionSource::Quotation, {},
         [this] {
             form().fUnitPriceInBrutto = true;
             config().SetEnvFeeHandleEnabled(true);
         }},
        {"delivery note, fees handled", ConversionSource::DeliveryNote, {},
         [this] { config().SetEnvFeeHandleEnabled(true); }},
    };
    QStringList all;
    int serial = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        form().fUnitPriceInBrutto = false;
        config().SetEnvFeeHandleEnabled(false);
        config().SetLastAfaID(0);
        if (c.settings)
            c.settings();
        const bool quotation = c.source == ConversionSource::Quotation;
        const int id = addDocument(quotation ? u"AJANLF"_s : u"SZLEVF"_s,
                                   quotation ? u"AJANLT"_s : u"SZLEVT"_s, ++serial, c.head, mixed);
        m_dialogs.confirmationAnswers = {crYes};
        ASSERT_TRUE(m_conversions->toInvoice(c.source, id));
        all.append(u"== "_s + QString::fromUtf8(c.name));
        all.append(draft());
        dropDraft();
    }
    if (qEnvironmentVariableIsSet("LEDGORA_PRINT_CONVERSION_RESULTS"))
        std::printf("%s\n", qPrintable(all.join(u'\n')));
    const QStringList expected = QString::fromUtf8(ExpectedDrafts).split(u'\n');
    ASSERT_EQ(all.size(), expected.size());
    for (qsizetype i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i], expected[i]) << "row " << i;
}

// The same for the other shapes a copy takes: notes merged (the merge's columns come in another
// order and without line ids, which bring no fee rows), gross prices with reverse charge or export, and lines whose
// values the lines' rules refuse or that ask the stock check (the messages shown are compared
// too).
TEST_F(ConversionResultsTest, EveryColumnOfAMergedOrRefusedDraftIsWhatTheLineByLineCopyGave)
{
    const QList<Line> first{
        {u"screw"_s, u"Csavar"_s, 3, 100, 911, 27, 10, u"db"_s, u"Első"_s},
        {u"material"_s, u"Anyag"_s, 2.5, 80, 911, 27, 0, u"kg"_s, u"Szálban"_s},
        {u"screw"_s, u"Csavar ajándék"_s, 1, 50, 911, 27, 100, u"db"_s, u"Megjegyzés"_s},
        {u""_s, u"Szerelés"_s, 1, 5000, 911, 27, 0, u"óra"_s, u"Hétfőn"_s},
    };
    const QList<Line> second{
        {u"screw"_s, u"Csavar"_s, 2, 95, 911, 27, 10, u"db"_s, u"Második"_s},
        {u"material"_s, u"Anyag"_s, 1, 90, 912, 5, 0, u"kg"_s, u""_s},
        {u""_s, u"Kiszállás"_s, 1, 3000, 911, 27, 0, u"db"_s, u"Kedden"_s},
    };
    const QList<Line> refused{
        {u"screw"_s, u"Csavar"_s, 3, 100, 911, 27, 10, u"db"_s, u""_s},
        {u"material"_s, u"Anyag"_s, 2, 80, 912, 5, 150, u"kg"_s, u""_s},
        {u""_s, u"Jóváírás"_s, 1, -20, 911, 27, 0, u"db"_s, u""_s},
        {u"steel"_s, u"Acél"_s, 4, 1250.5, 911, 27, 2.5, u"db"_s, u""_s},
    };
    struct Case
    {
        const char *name;
        ConversionSource source;
        bool merged;
        QVariantMap head;
        QList<Line> lines;
        std::function<void()> settings;
    };
    const QList<Case> cases{
        {"two notes merged, one line per product", ConversionSource::DeliveryNote, true, {}, first,
         [this] {
             config().SetDeliveryToInvoiceContraction(true);
             config().SetDeliveryToInvoiceContractionPriceGroup(false);
         }},
        {"two notes merged line by line", ConversionSource::DeliveryNote, true, {}, first,
         [this] { config().SetDeliveryToInvoiceContraction(false); }},
        {"two notes merged, fees handled", ConversionSource::DeliveryNote, true, {}, first,
         [this] {
             config().SetDeliveryToInvoiceContraction(true);
             config().SetDeliveryToInvoiceContractionPriceGroup(false);
             config().SetEnvFeeHandleEnabled(true);
         }},
        {"gross prices, reverse charge", ConversionSource::Quotation, false,
         {{u"CONVERSEVATPAY"_s, 1}}, first, [this] { form().fUnitPriceInBrutto = true; }},
        {"gross prices, export in euros, fees handled", ConversionSource::DeliveryNote, false,
         {{u"EXPORTSZAMLA"_s, 1}, {u"VALUTAID"_s, m_euro}, {u"EUROSZORZO"_s, 0.0025}}, first,
         [this] {
             form().fUnitPriceInBrutto = true;
             config().SetEnvFeeHandleEnabled(true);
         }},
        {"a discount above 100 % and a negative price", ConversionSource::Quotation, false, {},
         refused, {}},
        {"quantities checked against the stock", ConversionSource::Quotation, false, {}, first,
         [this] {
             form().fMinZeroStockCheckMode = 1;
             config().SetSzamla_ModifyKeszlet(true);
         }},
    };
    m_language.setItems(m_language.Items() + QStringList{
        u"CreateInvoiceFromGroupDeliveryConfirm=Egy számlát készít a szállítólevelekből?"_s,
        u"WrongNumberError=Hibás szám!"_s,
        u"ValueNegativeError=Az érték nem lehet negatív!"_s,
    });
    QStringList all;
    int serial = 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        form().fUnitPriceInBrutto = false;
        form().fMinZeroStockCheckMode = 0;
        config().SetSzamla_ModifyKeszlet(false);
        config().SetEnvFeeHandleEnabled(false);
        config().SetLastAfaID(0);
        if (c.settings)
            c.settings();
        const bool quotation = c.source == ConversionSource::Quotation;
        const QString head = quotation ? u"AJANLF"_s : u"SZLEVF"_s;
        const QString lines = quotation ? u"AJANLT"_s : u"SZLEVT"_s;
        const int id = addDocument(head, lines, ++serial, c.head, c.lines);
        m_dialogs.shown.clear();
        m_dialogs.confirmationAnswers = {crYes};
        if (c.merged) {
            const int other = addDocument(head, lines, ++serial, c.head, second);
            ASSERT_TRUE(m_conversions->groupToInvoice(c.source, id, u"%1,%2"_s.arg(id).arg(other)));
        } else {
            ASSERT_TRUE(m_conversions->toInvoice(c.source, id));
        }
        all.append(u"== "_s + QString::fromUtf8(c.name));
        all.append(draft());
        for (const ScriptedDialogs::Shown &shown : std::as_const(m_dialogs.shown)) {
            if (shown.kind == u"Information"_s)
                all.append(u"message: "_s + shown.text);
        }
        dropDraft();
    }
    form().fMinZeroStockCheckMode = 0;
    if (qEnvironmentVariableIsSet("LEDGORA_PRINT_CONVERSION_RESULTS"))
        std::printf("%s\n", qPrintable(all.join(u'\n')));
    const QStringList expected = QString::fromUtf8(ExpectedMergedAndRefusedDrafts).split(u'\n');
    ASSERT_EQ(all.size(), expected.size());
    for (qsizetype i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i], expected[i]) << "row " << i;
}

// The lines take their products' article numbers in one transaction: when one line's write fails
// none stays, and the draft's lines show what is stored. (A conversion gives the lines the
// numbers as it writes them; the products' numbers change afterwards, so that the refresh has
// lines to write.)
// A converted line holds its list price (before the discount) in the rounding of the invoice
// book it is numbered in, whatever rounding the invoice page had before: a method that snaps
// prices within half a forint to the whole forint, and the book's usual one that does not.
TEST_F(ConversionResultsTest, TheLinesHoldTheirListPricesInTheRoundingOfTheInvoiceBook)
{
    const int usual = scalar(u"SELECT ROUNDINGMETHODID FROM INVOICEBOOKS WHERE ISDEFAULT=1"_s);
    const int coarse = form().GetNewID();
    db().execute(u"INSERT INTO ROUNDINGMETHOD (ID, NAME, ISDEFAULT, SUBTOTALROUND, TOTALROUND, "
                 "PAYABLEROUND, SENSITIVITY, ROUNDTO5ENABLED, ROUNDTO5ONLYCASH, UNITPRICEROUND) "
                 "VALUES (?, 'Durva', 0, 0, 0, 0, 0.5, 0, 0, 0)"_s,
                 {coarse});
    struct Case
    {
        int method;
        double origin;
    };
    const QList<Case> cases{{usual, 33.33 / 0.9}, {coarse, 37}, {usual, 33.33 / 0.9}};
    m_mainWindow.appliesRoundings = true;
    int serial = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method == coarse ? "coarse" : "usual");
        db().execute(u"UPDATE INVOICEBOOKS SET ROUNDINGMETHODID=?"_s, {c.method});
        const int id = addDocument(u"AJANLF"_s, u"AJANLT"_s, ++serial, {},
                                   {{u"screw"_s, u"Csavar"_s, 3, 33.33, 911, 27, 10, u"db"_s,
                                     u""_s},
                                    {u""_s, u"Szerelés"_s, 1, 5000, 911, 27, 0, u"óra"_s, u""_s}});
        m_dialogs.confirmationAnswers = {crYes};
        ASSERT_TRUE(m_conversions->toInvoice(ConversionSource::Quotation, id));
        DataSet &lines = form().SzlakitT_TMP;
        ASSERT_TRUE(lines.locate(u"CIKKNEV"_s, u"Csavar"_s));
        EXPECT_NEAR(lines.fieldByName(u"Egysegar_Origin"_s).asFloat(), c.origin, 1e-9);
        EXPECT_NEAR(lines.fieldByName(u"Egysegar_Kedv"_s).asFloat(), 33.33, 1e-9);
        ASSERT_TRUE(lines.locate(u"CIKKNEV"_s, u"Szerelés"_s));
        EXPECT_NEAR(lines.fieldByName(u"Egysegar_Origin"_s).asFloat(), 5000, 1e-9);
        dropDraft();
    }
}

TEST_F(ConversionResultsTest, AFailedArticleNumberRefreshWritesNoLineAndShowsWhatIsStored)
{
    config().SetCikkszam_To_Megj(true);
    const int quotation =
        addDocument(u"AJANLF"_s, u"AJANLT"_s, 5, {},
                    {{u"screw"_s, u"Csavar"_s, 2, 100, 911, 27, 0, u"db"_s, QString()},
                     {u"material"_s, u"Anyag"_s, 1, 50, 912, 5, 0, u"kg"_s, QString()}});
    m_dialogs.confirmationAnswers = {crYes};
    ASSERT_TRUE(m_conversions->toInvoice(ConversionSource::Quotation, quotation));
    db().execute(u"UPDATE PRODUCT SET ARTICLENR='B-' || ARTICLENR"_s);
    m_ws->ProductT().refresh();
    db().execute(u"CREATE EXCEPTION ARTICLE_REFUSED 'refused'"_s);
    db().execute(u"CREATE TRIGGER ARTICLE_REFUSED FOR SZLAKIT_TMP BEFORE UPDATE AS BEGIN "
                 "IF (NEW.CIKKSZAM = 'B-A-material') THEN EXCEPTION ARTICLE_REFUSED; END"_s);

    EXPECT_ANY_THROW(m_ws->RefreshArticleNrAndBarcode(form().SzlakitT_TMP, true, false));

    QStringList stored;
    Cursor rows = db().openCursor(u"SELECT CIKKSZAM FROM SZLAKIT_TMP ORDER BY ID"_s);
    while (rows.next())
        stored.append(rows.toString(0));
    rows.close();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_FALSE(stored.contains(u"B-A-screw"_s));
    EXPECT_EQ(stored, (QStringList{u"A-screw"_s, u"A-material"_s}));
    DataSet &lines = form().SzlakitT_TMP;
    QStringList shown;
    for (lines.first(); !lines.eof(); lines.next())
        shown.append(lines.fieldByName(u"CIKKSZAM"_s).asString());
    EXPECT_EQ(shown, stored);
}

// The copy, the draft's sources and the header's steps are one transaction: when a step fails
// (here the header's post) no draft, line or source link stays, the error reaches the caller and
// the draft's datasets show what is stored, which is nothing. A conversion after it is whole.
TEST_F(ConversionResultsTest, AFailedHeaderStepLeavesNoDraftLinesOrSources)
{
    const int quotation =
        addDocument(u"AJANLF"_s, u"AJANLT"_s, 6, {},
                    {{u"screw"_s, u"Csavar"_s, 2, 100, 911, 27, 0, u"db"_s, QString()},
                     {u"material"_s, u"Anyag"_s, 1, 50, 912, 5, 0, u"kg"_s, QString()}});
    db().execute(u"CREATE EXCEPTION HEADER_REFUSED 'refused'"_s);
    // The table refuses a header given its number, whether the number comes with the header's
    // first write or a later one.
    db().execute(u"CREATE TRIGGER HEADER_REFUSED FOR SZLAKIF_TMP BEFORE INSERT OR UPDATE AS "
                 "BEGIN IF (COALESCE(NEW.SORSZAM, 0) <> 0 AND (INSERTING OR NEW.SORSZAM IS "
                 "DISTINCT FROM OLD.SORSZAM)) THEN EXCEPTION HEADER_REFUSED; END"_s);
    expectARefusedConversionLeavesNoDraft(quotation, u"HEADER_REFUSED"_s);
}

// A line the table refuses as the copy writes it: the error reaches the caller and nothing of
// the draft stays, in the tables or in the draft's datasets.
TEST_F(ConversionResultsTest, ALineRefusedByTheTableLeavesNoDraft)
{
    const int quotation =
        addDocument(u"AJANLF"_s, u"AJANLT"_s, 7, {},
                    {{u"screw"_s, u"Csavar"_s, 2, 100, 911, 27, 0, u"db"_s, QString()},
                     {u"material"_s, u"Anyag"_s, 1, 50, 912, 5, 0, u"kg"_s, QString()}});
    db().execute(u"CREATE EXCEPTION LINE_REFUSED 'refused'"_s);
    db().execute(u"CREATE TRIGGER LINE_REFUSED FOR SZLAKIT_TMP BEFORE INSERT AS BEGIN "
                 "IF (NEW.CIKKNEV = 'Anyag') THEN EXCEPTION LINE_REFUSED; END"_s);
    expectARefusedConversionLeavesNoDraft(quotation, u"LINE_REFUSED"_s);
}

// The draft's head refused as the conversion writes it: the same, and the next conversion shows
// its lines.
TEST_F(ConversionResultsTest, AHeadRefusedByTheTableLeavesNoDraft)
{
    const int quotation =
        addDocument(u"AJANLF"_s, u"AJANLT"_s, 8, {},
                    {{u"screw"_s, u"Csavar"_s, 2, 100, 911, 27, 0, u"db"_s, QString()},
                     {u"material"_s, u"Anyag"_s, 1, 50, 912, 5, 0, u"kg"_s, QString()}});
    // The lines are opened once the head is in: a head refused leaves them to be opened.
    form().SzlakitT_TMP.close();
    form().SzlakitT_TMP_EnvFee.close();
    db().execute(u"CREATE EXCEPTION HEAD_REFUSED 'refused'"_s);
    db().execute(u"CREATE TRIGGER HEAD_REFUSED FOR SZLAKIF_TMP BEFORE INSERT AS BEGIN "
                 "EXCEPTION HEAD_REFUSED; END"_s);
    expectARefusedConversionLeavesNoDraft(quotation, u"HEAD_REFUSED"_s);
}

} // namespace
