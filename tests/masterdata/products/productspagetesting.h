#pragma once

#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "masterdata/products/ui/tproductlistframe.h"
#include "shell/tmainform.h"
#include "webshop/wsdataform.h"

#include <gtest/gtest.h>

// The products page of the real main window, started as the administrator, with the database
// and the webshop data module behind it.
class ProductsPageFixture : public ShellTest
{
protected:
    TProductListFrame &page()
    {
        LedgoraApplication &app = startedAsAdministrator();
        auto *frame = qobject_cast<TProductListFrame *>(
            app.MainForm()->PageOf(QStringLiteral("MTsProducts")));
        EXPECT_NE(frame, nullptr);
        return *frame;
    }
    Connection &db() { return m_application->DataForm()->DataBase; }
    TWSDataForm &ws() { return *m_application->WSDataForm(); }
};
