/*
 * Builds the fixture on which conversion tests run: SetUp prepares the warning texts, the editor
 * and a DocumentConversions, and a test then stores its source rows with addCustomer, addDocument
 * and addLine. Those helpers write straight to the tables, so no editor logic runs on the rows.
 * After a conversion the draft is read back from SZLAKIF_TMP and SZLAKIT_TMP, and closeInvoice
 * turns it into an invoice. What the user would have seen gathers in m_balloons and m_dialogs. The
 * draft readers do not filter by id, so they suit a test with one draft at a time.
 */
#pragma once

// A new installation's database with an invoice editor and the conversions between documents:
// customers, stored delivery notes and quotations with their lines, and the invoice draft read
// back as the tests compare it.

#include "conversiontesting.h"

#include "salesdocs/conversions/documentconversions.h"
#include "data/datamodule/tdataform.h"
#include "tests/support/testrows.h"

#include <QDate>
#include <QStringList>
#include <QVariantMap>

#include <memory>

using namespace Qt::StringLiterals;

class DocumentConversionsTest : public ConversionEditorTest
{
protected:
    void SetUp() override
    {
        // The qualified name runs this version of SetUp, passing over any override in
        // ConversionEditorTest.
        InvoiceEditorTest::SetUp();
        // A fatal assertion leaves only the function it stands in, so without this check the
        // set-up would go on after a failed base.
        if (HasFatalFailure())
            return;
        // Appends to the items already loaded, so the texts set earlier stay available.
        m_language.setItems(m_language.Items() + QStringList{
            u"Warn_OpenSzamla=Lezáratlan számla!"_s,
            u"CreateszlaComfirmSzlev=Számlát készít ebből a szállítólevélből?"_s,
            u"CreateszlaComfirmAjanlat=Számlát készít ebből az árajánlatból?"_s,
            u"CreatePaidInvoiceConfirmation=Kifizetett számlát készít?"_s,
            u"WarnInvoiceFromThis=Már készült számla!"_s,
            u"DeliveryByThisInvoiceCaption=A számlához tartozó szállítólevél száma:"_s,
            u"InvoiceByThisQuotationCaption=A számlához tartozó árajánlat száma"_s,
            u"CreateInvoiceFromGroupDeliveryConfirm=Egy számla?"_s,
            u"DifferentCustomersSelectedInformation=Különböző vevők!"_s,
            u"SelectMasterDeliveryToInvoiceInformation=Az aktuális sor!"_s,
            u"ConversionDocumentStateWarning=Törölt bizonylat!"_s,
            u"ConversionCurrenciesDifferWarning=Különböző pénznem!"_s,
            u"ItemsNotSelectedInformation=Nincs kijelölt tétel!"_s,
            u"WarningCaption=Figyelem"_s,
            u"SzamlaCaption=Számla"_s,
            u"Warn_OpenLeltar=A leltár nincs lezárva!"_s,
        });
        makeWebshopAndEditor();
        ConversionPages pages;
        // Keeps the control's name and the text as "control: text"; the title and the information
        // type are dropped.
        pages.balloon = [this](const QString &control, const QString &, const QString &text,
                               TInformationType) { m_balloons.append(control + u": "_s + text); };
        m_conversions = std::make_unique<DocumentConversions>(editor(), pages);
    }
    Connection &db() { return form().DataBase; }
    int currency() { return scalar(u"SELECT MIN(ID) FROM CURRENCY"_s); }
    int otherCurrency()
    {
        // With two rows present, MIN and MAX of ID name different currencies, so the result
        // differs from currency(). A second call finds two rows and inserts nothing.
        if (scalar(u"SELECT COUNT(*) FROM CURRENCY"_s) < 2)
            db().execute(u"INSERT INTO CURRENCY (ID, TITLE, CVALUE, CODE, RIGHTSYMBOL) VALUES "
                         "(?, 'EUR', 0.0025, 'EUR', 'EUR')"_s,
                         {form().GetNewID()});
        return scalar(u"SELECT MAX(ID) FROM CURRENCY"_s);
    }

    void insertRow(const QString &table, const QVariantMap &values)
    {
        TestRows::insert(db(), table, values);
    }
    int addCustomer(const QString &name)
    {
        const int id = form().GetNewID();
        insertRow(u"CUSTOMER"_s, {{u"ID"_s, id}, {u"NAME"_s, name}, {u"ACTIVEITEM"_s, 1},
                                  {u"CITY"_s, u"Szeged"_s}, {u"PAYMENTID"_s, 0},
                                  {u"PAYMENTDEADLINE"_s, 0}});
        return id;
    }
    // A stored delivery note (SZLEVF) or quotation (AJANLF) of the customer.
    int addDocument(const QString &head, int customerId, int serial, const QVariantMap &more = {})
    {
        const int id = form().GetNewID();
        // A plain closed document in the base currency, hence the rate of 1. The customer's name
        // is fixed, whatever name addCustomer was given.
        QVariantMap values{
            {u"ID"_s, id}, {u"USERID"_s, 0}, {u"ELOTAG"_s, head == u"SZLEVF"_s ? u"SL"_s : u"AJ"_s},
            {u"SORSZAM"_s, serial}, {u"UTOTAG"_s, thisYear()}, {u"LEZARVA"_s, 1},
            {u"SZAMLATIP"_s, 0}, {u"VEVOAZO"_s, customerId}, {u"VEVONEV"_s, u"Vevő Kft."_s},
            {u"FIZMOD"_s, u"Átutalás"_s}, {u"FIZETVE"_s, 0}, {u"INVOICEFROMTHIS"_s, 0},
            {u"ROGZDAT"_s, QDate(thisYear(), 1, 2)}, {u"TELJDAT"_s, QDate(thisYear(), 1, 2)},
            {u"VALUTAID"_s, currency()}, {u"ALAPVALUTAID"_s, currency()}, {u"EUROSZORZO"_s, 1},
            {u"MEGJEGYZES"_s, u"Raktárból\r\n\r\n"_s}};
        // Inserting an existing key replaces its value: {INVOICEFROMTHIS: 2} overrides the 0
        // above. ID should stay out of the map, since the generated one is returned.
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            values.insert(it.key(), it.value());
        insertRow(head, values);
        return id;
    }
    void addLine(const QString &table, int documentId, int productId, const QString &name,
                 double quantity, double price, double vat = 27, const QString &note = {})
    {
        // AFAAZO 0 ties the line to no TAX row, only to a percentage; a test that needs a real key
        // inserts its own row through insertRow.
        insertRow(table, {{u"ID"_s, form().GetNewID()}, {u"SZAMLAAZO"_s, documentId},
                          {u"CIKKAZO"_s, productId}, {u"CIKKNEV"_s, name},
                          {u"MENNYISEG"_s, quantity}, {u"EGYSEGAR"_s, price}, {u"AFA"_s, vat},
                          {u"AFAAZO"_s, 0}, {u"ME"_s, u"db"_s}, {u"MEGJEGYZES"_s, note}});
    }
    // The invoice draft's lines as "name|quantity|price|vat".
    QStringList draftLines()
    {
        QStringList rows;
        Cursor lines = db().openCursor(
            u"SELECT CIKKNEV, MENNYISEG, EGYSEGAR, AFA FROM SZLAKIT_TMP ORDER BY ID"_s);
        // Numbers take arg's default format of six significant digits: a line of 1 at 200000 with
        // 27 reads "Tervezés|1|200000|27", while 1234567 would read 1.23457e+06.
        while (lines.next())
            rows.append(u"%1|%2|%3|%4"_s.arg(lines.toString(0)).arg(lines.toDouble(1))
                            .arg(lines.toDouble(2)).arg(lines.toDouble(3)));
        return rows;
    }
    QVariant draftValue(const QString &column)
    {
        // A column name cannot be a bound parameter, so it is placed in the statement's text.
        return db().scalar(u"SELECT %1 FROM SZLAKIF_TMP"_s.arg(column));
    }
    int draftId() { return draftValue(u"ID"_s).toInt(); }
    void releaseDrafts()
    {
        form().SzlakitT_TMP_EnvFee.close();
        form().SzlakitT_TMP.close();
        form().SzlakifT_TMP.close();
    }
    bool closeInvoice()
    {
        const int draft = draftId();
        releaseDrafts();
        // Replaces any answers left over from the conversion with a single yes.
        m_dialogs.confirmationAnswers = {crYes};
        return editor().close().CloseInvoice(draft, {}).closed;
    }
    QString lastMessage() { return m_dialogs.shown.isEmpty() ? QString() : m_dialogs.shown.last().text; }

    // Filled by the balloon callback from SetUp; a derived fixture that replaces m_conversions
    // with pages lacking that callback leaves it empty.
    QStringList m_balloons;
};
