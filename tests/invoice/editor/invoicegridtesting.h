/*
 * Fills the webshop tables with plain SQL and drives the invoice editor over the same database, so
 * a test can set up its own data and then enter lines as a user would. The helpers that insert a
 * product, customer or fee code return the new ID, and a fee is put on a product by passing two
 * such IDs. A draft has to be opened before lines are taken. The reading helpers query the
 * database directly, so they show what was stored rather than what the editor displays.
 */
#pragma once

#include "webshopeditortesting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/settings/tconfig.h"
#include "tests/webshop/webshoptesting.h"
#include "webshop/wsdataform.h"

#include <QString>
#include <QVariant>

#include <memory>

// The invoice editor with the webshop data module started over the same database: products,
// customers and fee codes written straight into their tables.
class WebshopInvoiceEditorTest : public WebshopEditorTest
{
protected:
    void SetUp() override
    {
        WebshopEditorTest::SetUp();
        // A fatal assertion in the base fixture only returns from the base function, so without
        // this check the set-up would go on with a half-built editor.
        if (HasFatalFailure())
            return;
        // Appended to the texts already loaded, and done before the webshop editor starts so that
        // it starts with them in place.
        m_language.setItems(m_language.Items() + QStringList{
                                                     QStringLiteral("MissingDataInformation=Hiányzó adat"),
                                                     QStringLiteral("InvoiceItemCaption=Tétel"),
                                                     QStringLiteral("EnvironmentalFeeCaption=Termékdíj"),
                                                     QStringLiteral("WrongNumberError=Hibás szám!"),
                                                 });
        startWebshopEditor();
    }

    int newProduct(const QString &name, double price, const QString &barcode = {})
    {
        const int id = form().GetNewID();
        form().DataBase.execute(
            QStringLiteral("INSERT INTO PRODUCT (ID, LISTPRICE, CURRENCYID, STATUS, WSPRODUCT, "
                           "ACTIVEITEM, QUANTITY, TAX, TAXID, QU, BARCODE) VALUES (?, ?, 0, 0, 0, "
                           "1, 0, 27, 0, 'db', ?)"),
            {id, price, barcode});
        // The name is kept per locale in its own table, so a product takes two inserts under one
        // ID.
        form().DataBase.execute(QStringLiteral("INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, "
                                               "NAME) VALUES (?, 'hu', ?)"),
                                {id, name});
        // An open data set does not see a row inserted past it, so it is reread before the ID is
        // handed out.
        if (m_ws->ProductT().isActive())
            m_ws->ProductT().refresh();
        return id;
    }
    // The address parts are filled in either way; addressInParts only switches the SEPADDR flag,
    // so both settings can be tested on the same address.
    int newCustomer(const QString &name, int reliability = 10, bool addressInParts = true)
    {
        const int id = form().GetNewID();
        form().DataBase.execute(
            QStringLiteral("INSERT INTO CUSTOMER (ID, NAME, ACTIVEITEM, RELIABILITY, SEPADDR, ZIP, "
                           "CITY, ADDRESS, ADDRESSTYPE) VALUES (?, ?, 1, ?, ?, '1111', 'Budapest', "
                           "'Fő', 'utca')"),
            {id, name, reliability, addressInParts ? 1 : 0});
        for (DataSet *set : {&m_ws->CustomerT(), &m_ws->CustomerListQ})
            if (set->isActive())
                set->refresh();
        return id;
    }
    // A fee code with its charge per unit, put on the product with its quantity per product.
    int newFeeCode(const QString &code, double charge)
    {
        // The code is stored unchanged in FULLCODE and with a prefix in NAME: "101" gives the name
        // "Díj 101".
        const int id = form().GetNewID();
        form().DataBase.execute(QStringLiteral("INSERT INTO ENVFEECODES (ID, NAME, FULLCODE, "
                                               "CHARGES, CUSTOMERDEBIT) VALUES (?, ?, ?, ?, 0)"),
                                {id, QStringLiteral("Díj ") + code, code, charge});
        return id;
    }
    // Needs the IDs of an existing product and fee code. Unlike newProduct, it refreshes no data
    // set after the insert.
    void putFee(int productId, int feeId, double quantity)
    {
        form().DataBase.execute(QStringLiteral("INSERT INTO PRODUCT_ENVFEE (PRODUCTID, ENVFEEID, "
                                               "QUANTITY) VALUES (?, ?, ?)"),
                                {productId, feeId, quantity});
    }
    void openDraft()
    {
        // A failed assertion leaves only this helper; the calling test runs on unless it checks
        // HasFatalFailure itself.
        ASSERT_TRUE(editor().lifecycle().newInvoice());
        if (m_ws->ProductListQ.isActive())
            m_ws->ProductListQ.close();
    }
    // A product line taken through the input panel.
    void takeLine(const QString &name)
    {
        // The first product goes in without asking for a new line; once the draft has a line, each
        // further call starts another one first.
        if (form().SzlakitT_TMP.isActive() && !form().SzlakitT_TMP.isEmpty()) {
            ASSERT_TRUE(editor().lines().newLine());
        }
        // What is taken is the text the search proposes for Enter, not the name passed in, so
        // search and taking are tested together.
        const InvoiceLines::Selection shown = editor().lines().searchProduct(name);
        ASSERT_EQ(editor().lines().takeProduct(shown.enterText), InvoiceLines::Taken::Product)
            << name.toStdString();
    }
    QVariant draftValue(const QString &sql, const QVariantList &params = {})
    {
        return form().DataBase.scalar(sql, params);
    }
    // Every draft row as text, for "nothing changed" checks.
    QString draftFootprint()
    {
        QStringList rows;
        // The fixed sort order makes two footprints comparable as plain text. The two counts catch
        // a customer or product added on the side; a change in a column not listed here goes
        // unnoticed.
        for (const QString &sql :
             {QStringLiteral("SELECT ID, ROWNR, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, AFA, "
                             "AFAAZO, ENVFEEADDED, ENVFEEPRICE FROM SZLAKIT_TMP ORDER BY ID"),
              QStringLiteral("SELECT ID, VEVOAZO, VEVONEV, VEVOIRSZ, VEVOVAROS, "
                             "CUSTOMER_ADDRESSTYPE FROM SZLAKIF_TMP ORDER BY ID"),
              QStringLiteral("SELECT SZLAKITID, ENVFEEID, QUANTITY, CHARGES FROM "
                             "SZLAKIT_TMP_ENVFEE ORDER BY SZLAKITID, ENVFEEID"),
              QStringLiteral("SELECT COUNT(*) FROM CUSTOMER"),
              QStringLiteral("SELECT COUNT(*) FROM PRODUCT")}) {
            Cursor cursor = form().DataBase.openCursor(sql);
            while (cursor.next()) {
                QStringList cells;
                for (int i = 0; i < cursor.columnCount(); ++i)
                    cells << cursor.toString(i);
                rows << cells.join(QLatin1Char('|'));
            }
        }
        // Without draft rows the counts still remain: 3 customers and 2 products give "3" and "2"
        // on two lines.
        return rows.join(QLatin1Char('\n'));
    }
};
