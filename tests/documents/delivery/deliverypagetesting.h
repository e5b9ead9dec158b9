#pragma once

#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "documents/delivery/ui/tdeliveryframe.h"
#include "foundation/db/connection.h"
#include "shell/pages/pagewiring.h"
#include "shell/tmainform.h"
#include "webshop/wsdataform.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

// The real main window with its delivery-note page, products to choose and parties to type.
class DeliveryPageTest : public ShellTest
{
protected:
    void TearDown() override
    {
        deliveryPrintHook() = {};
        ShellTest::TearDown();
    }
    TDeliveryFrame &deliveryPage(LedgoraApplication &app)
    {
        app.MainForm()->tabSheetHandler(true, QStringLiteral("MTsDelivery"), true);
        auto *page = app.MainForm()->findChild<TDeliveryFrame *>(QStringLiteral("DeliveryFrame"));
        EXPECT_NE(page, nullptr);
        return *page;
    }
    template <typename T>
    T *control(TDeliveryFrame &page, const QString &name)
    {
        T *found = page.findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    int addProduct(LedgoraApplication &app, const QString &name, double price,
                   const QString &barcode)
    {
        TDataForm &data = *app.DataForm();
        const int id = data.GetNewID();
        data.DataBase.execute(
            u"INSERT INTO PRODUCT (ID, LISTPRICE, CURRENCYID, STATUS, WSPRODUCT, ACTIVEITEM, "
            "QUANTITY, TAX, TAXID, QU, BARCODE) VALUES (?, ?, 0, 0, 0, 1, 10, 27, 0, 'db', ?)"_s,
            {id, price, barcode});
        data.DataBase.execute(
            QStringLiteral(
                "INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) VALUES (?, 'hu', ?)"),
            {id, name});
        if (app.WSDataForm()->ProductT().isActive())
            app.WSDataForm()->ProductT().refresh();
        return id;
    }
    void type(TDeliveryFrame &page, const QString &name, const QString &text)
    {
        // As typed (the key clicks of the test library take no accented letters).
        auto *edit = control<QLineEdit>(page, name);
        edit->setText(text);
        Q_EMIT edit->textEdited(text);
    }
    void typeParties(TDeliveryFrame &page)
    {
        type(page, QStringLiteral("DBESzallitoNev"), QStringLiteral("Kovács Kft."));
        type(page, QStringLiteral("DBESzallitoIrsz"), QStringLiteral("1111"));
        type(page, QStringLiteral("DBESzallitoVaros"), QStringLiteral("Budapest"));
        type(page, QStringLiteral("DBESzallitoCim"), QStringLiteral("Fő utca 1."));
        type(page, QStringLiteral("DBESzallitoAdoszam"), QStringLiteral("12345678-2-41"));
        type(page, QStringLiteral("DBEVevoNev"), QStringLiteral("Szabó Anna"));
        type(page, QStringLiteral("DBEVevoIrsz"), QStringLiteral("6720"));
        type(page, QStringLiteral("DBEVevoVaros"), QStringLiteral("Szeged"));
        type(page, QStringLiteral("DBEVevoCim"), QStringLiteral("Tisza utca 2."));
    }
    int scalar(const QString &sql, const QVariantList &params = {})
    {
        return db().scalar(sql, params).toInt();
    }
    // A new draft with the parties and one line of the product with barcode 5990001.
    void typedDraft(LedgoraApplication &app, TDeliveryFrame &page)
    {
        control<QPushButton>(page, QStringLiteral("BuNewDelivery"))->click();
        typeParties(page);
        auto *barcode = control<QLineEdit>(page, QStringLiteral("EdBarcodeInput"));
        QTest::keyClicks(barcode, QStringLiteral("5990001"));
        QTest::keyClick(barcode, Qt::Key_Return);
        ASSERT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SZLEVT_TMP")), 1);
        (void)app;
    }
};
