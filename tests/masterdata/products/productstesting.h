/*
 * Lets the product editor session run without a window: one fake stands in for the main window,
 * the other for the questions asked on closing. Both are plain members of the fixture, so a test
 * sets their answers before it acts on the session and reads their counters and shown results
 * afterwards. The session exists only between the fixture's set-up and tear-down.
 */
#pragma once

#include "masterdata/products/producteditsession.h"
#include "tests/webshop/webshoptesting.h"

#include <deque>

// The main window as the product editor sees it: the page, the webshop right, the table lock.
class FakeProductHost : public ProductEditorHost
{
public:
    TPageType page = pgInvoice;
    bool webshop = false;
    bool lockGranted = true;
    int locks = 0;
    int unlocks = 0;

    TPageType actualPage() const override { return page; }
    bool webshopEnabled() const override { return webshop; }
    bool lockProductTables() override
    {
        // Adds 1 when granted and 0 when refused, so a refused lock never counts as held.
        locks += lockGranted;
        return lockGranted;
    }
    void unlockProductTables() override { ++unlocks; }
    // One granted lock and no unlock gives 1 > 0, held; after the unlock 1 > 1 is false.
    bool lockHeld() const { return locks > unlocks; }
};

// Answers the editor's questions from a script and keeps what it was shown.
class ScriptedCloseDialogs : public ProductCloseDialogs
{
public:
    QList<ProductCheckResult> shown;
    bool priceAnswer = true;
    bool assignmentsAnswer = true;
    int priceQuestions = 0;
    int assignmentQuestions = 0;

    void tell(const ProductCheckResult &result) override { shown.append(result); }
    bool askPriceTooSmall() override
    {
        ++priceQuestions;
        return priceAnswer;
    }
    bool askDeleteImportAssignments() override
    {
        ++assignmentQuestions;
        return assignmentsAnswer;
    }
};

// A started webshop data module with a product editor session over it.
class ProductSessionTest : public WebshopTest
{
protected:
    void SetUp() override
    {
        WebshopTest::SetUp();
        // A fatal assertion leaves only the function it stands in, so without this check the lines
        // below would run on a failed start.
        if (HasFatalFailure())
            return;
        ws().ProductT().open();
        ws().ProductDescriptionT().open();
        ws().ProductCategoryT().open();
        ws().ProductEnvFeeT().open();
        ws().CategoryT.open();
        ws().LanguageT.open();
        m_session = std::make_unique<ProductEditSession>(data(), ws(), m_host);
    }
    void TearDown() override
    {
        // Destroyed before the base tear-down, as it was built over the data modules.
        m_session.reset();
        WebshopTest::TearDown();
    }

    ProductEditSession &session() { return *m_session; }
    ProductEditSession::CloseResult ok(const QString &name)
    {
        ProductEditSession::CloseOptions options;
        options.name = name;
        return session().closeWithOk(options, m_closeDialogs);
    }
    int count(const QString &sql, const QVariantList &params = {})
    {
        return value(sql, params).toInt();
    }

    FakeProductHost m_host;
    ScriptedCloseDialogs m_closeDialogs;
    std::unique_ptr<ProductEditSession> m_session;
};
