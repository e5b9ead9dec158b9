/*
 * Fixture for the delivery-note tests: it opens the delivery page in the real main window, finds
 * its controls by object name and works them as a user would, with results read back from the
 * database. A test starts the application, adds its products, opens the page, and only then types
 * a draft.
 */
#pragma once

#include "tests/documents/editor/documentpagetesting.h"
#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "salesdocs/delivery/ui/tdeliveryframe.h"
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
        // The hook outlives a single test and may hold references to a test's locals, so it is
        // emptied before anything else is torn down.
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
        return DocumentPageTesting::addProduct(app, name, price, barcode);
    }
    void type(TDeliveryFrame &page, const QString &name, const QString &text)
    {
        auto *edit = control<QLineEdit>(page, name);
        edit->setText(text);
        // In Qt setText does not emit textEdited, which only a user's typing does, so handlers of
        // that signal need it sent by hand.
        Q_EMIT edit->textEdited(text);
    }
    void typeParties(TDeliveryFrame &page) { DocumentPageTesting::typeParties(page); }
    int scalar(const QString &sql, const QVariantList &params = {})
    {
        // A NULL becomes 0 here, and a fraction is lost.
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
        // Counts all draft lines, so the draft must have none before this call.
        ASSERT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SZLEVT_TMP")), 1);
        (void)app;
    }
};
