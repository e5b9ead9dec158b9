/*
 * Drives the quotation page of a running application the way a user would, by finding widgets by
 * object name, typing and clicking. The fixture opens the page with a print recorder in place,
 * then builds drafts and closes them on top of one another: a closed quotation starts from a typed
 * draft, which expects a product with barcode 5990001 to exist already. Dialog answers have to be
 * set before the click that asks for them.
 */
#pragma once

#include "tests/documents/editor/documentpagetesting.h"
#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "salesdocs/quotations/ui/tquotationframe.h"
#include "foundation/db/connection.h"
#include "shell/tmainform.h"
#include "webshop/wsdataform.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <stdexcept>

#include <gtest/gtest.h>

// The print of stored quotations, recorded instead of printed.
class RecordedQuotationPrints : public QuotationPrinting
{
public:
    // Returning true reports the print as done, so the close goes on as with a working printer.
    bool PrintQuotation(int quotationId, bool secondLanguage) override
    {
        printed.append({quotationId, secondLanguage});
        return true;
    }
    QList<std::pair<int, bool>> printed;
};

// The real main window with its quotation page, a product to choose and parties to type.
class QuotationPageTest : public ShellTest
{
protected:
    TQuotationFrame &quotationPage(LedgoraApplication &app)
    {
        // The tab is opened first, so that the page exists when it is looked up by name.
        app.MainForm()->tabSheetHandler(true, QStringLiteral("MTsQuotation"), true);
        auto *page = app.MainForm()->findChild<TQuotationFrame *>(QStringLiteral("QuotationFrame"));
        EXPECT_NE(page, nullptr);
        page->Editor().setPrinting(&m_prints);
        return *page;
    }
    // A wrong name or widget type fails the test here, with the name in the message.
    template <typename T>
    T *control(TQuotationFrame &page, const QString &name)
    {
        T *found = page.findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    void click(TQuotationFrame &page, const QString &button)
    {
        control<QPushButton>(page, button)->click();
    }
    int addProduct(LedgoraApplication &app, const QString &name, double price,
                   const QString &barcode)
    {
        return DocumentPageTesting::addProduct(app, name, price, barcode);
    }
    void type(TQuotationFrame &page, const QString &name, const QString &text)
    {
        DocumentPageTesting::type(page, name, text);
    }
    int scalar(const QString &sql, const QVariantList &params = {})
    {
        // A NULL or missing value reads as 0, so 0 alone does not prove that a row exists.
        return db().scalar(sql, params).toInt();
    }
    // A new draft with the parties and `scans` of the product with barcode 5990001.
    void typedDraft(TQuotationFrame &page, int scans = 1)
    {
        click(page, QStringLiteral("BuNewQuotation"));
        DocumentPageTesting::typeParties(page);
        auto *barcode = control<QLineEdit>(page, QStringLiteral("EdBarcodeInput"));
        for (int scan = 0; scan < scans; ++scan) {
            QTest::keyClicks(barcode, QStringLiteral("5990001"));
            QTest::keyClick(barcode, Qt::Key_Return);
        }
        // Repeated scans raise the quantity of one line, so the count is 1 for two scans as well.
        ASSERT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AJANLT_TMP")), 1);
    }
    // A draft typed and closed; the stored quotation's id.
    int closedQuotation(TQuotationFrame &page, int scans = 1)
    {
        typedDraft(page, scans);
        m_dialogs.confirmationAnswers = {crYes};
        click(page, QStringLiteral("BuCloseQuotation"));
        // The newest id is the largest one. After closing a modification it need not be the
        // quotation just closed.
        return scalar(QStringLiteral("SELECT MAX(ID) FROM AJANLF"));
    }
    // The close confirmed, failing on its way when it comes to write the user log.
    void closeFailingAtLog(TQuotationFrame &page)
    {
        // The observer is told the name of each step of the close; throwing from it breaks the
        // close off at that point.
        page.Editor().setStepObserver([](const QString &step) {
            if (step == QStringLiteral("log"))
                throw std::runtime_error("disk full");
        });
        m_dialogs.confirmationAnswers = {crYes};
        click(page, QStringLiteral("BuCloseQuotation"));
        // Removed again so that the next close can succeed.
        page.Editor().setStepObserver({});
    }
    RecordedQuotationPrints m_prints;
};
