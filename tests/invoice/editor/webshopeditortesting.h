#pragma once

#include "tests/invoice/editor/invoiceeditortesting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/settings/tconfig.h"
#include "tests/webshop/webshoptesting.h"
#include "webshop/wsdataform.h"

#include <QString>

#include <functional>
#include <memory>

// An invoice editor over a real webshop module, as the invoice page has it.
class WebshopEditorTest : public InvoiceEditorTest
{
protected:
    // Starts the webshop module over the data module, linked in as the shell links it, and
    // replaces the editor by one over both: with the main window's rounding unless another is
    // given, and the main window's tab change when one is given.
    void startWebshopEditor(DocumentRounding *rounding = nullptr,
                            std::function<void(const QString &)> showMainTab = {})
    {
        m_ws = std::make_unique<TWSDataForm>(form(), m_shell, m_dialogs, m_provider);
        m_ws->setNeighbours(&m_wsNeighbours);
        form().setWebshopDataModule(m_ws.get());
        form().setProductEnvFeeRows(m_ws.get());
        m_ws->DataModuleCreate();
        m_editor.reset();
        InvoiceEditorEnvironment env{form(),
                                     m_ws.get(),
                                     m_dialogs,
                                     m_provider,
                                     m_user,
                                     [this]() -> TConfig & { return config(); },
                                     rounding ? *rounding : m_mainWindow,
                                     m_view,
                                     std::move(showMainTab),
                                     {}};
        m_editor = std::make_unique<InvoiceEditor>(std::move(env), [] { return pgInvoice; });
        form().setDocumentPageState(m_editor.get());
    }
    // The same, with the invoice book numbered from SZ 40 and the products' data not refreshed
    // on a copy unless a test asks for it.
    void makeWebshopAndEditor()
    {
        using namespace Qt::StringLiterals;
        startWebshopEditor();
        form().DataBase.execute(u"UPDATE INVOICEBOOKS SET PREFIX='SZ', NUMBER=40, COPIES=2"_s);
        config().SetProductDataRefreshOnCopy(false);
    }
    void TearDown() override
    {
        form().setDocumentPageState(nullptr);
        form().setWebshopDataModule(nullptr);
        form().setProductEnvFeeRows(nullptr);
        m_editor.reset();
        m_ws.reset();
        InvoiceEditorTest::TearDown();
    }

    FakeWebshopNeighbours m_wsNeighbours;
    std::unique_ptr<TWSDataForm> m_ws;
};
