#pragma once

#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "masterdata/products/ui/tproductlistframe.h"
#include "shell/settings/ui/tsettingsframe.h"
#include "shell/tmainform.h"
#include "webshop/wsdataform.h"

#include <QCheckBox>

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
    // The deposit return scheme switched on or off by its box on the documents settings page.
    void switchDepositReturn(bool on)
    {
        QWidget *documents =
            m_application->MainForm()->SettingsPage()->Page(QStringLiteral("Certificate"));
        ASSERT_NE(documents, nullptr);
        auto *box = documents->findChild<QCheckBox *>(QStringLiteral("ChbDRSEnabled"));
        ASSERT_NE(box, nullptr);
        if (box->isChecked() != on)
            box->click();
        ASSERT_EQ(m_application->MainForm()->config()->GetDRSEnabled(), on);
    }
    Connection &db() { return m_application->DataForm()->DataBase; }
    TWSDataForm &ws() { return *m_application->WSDataForm(); }
};
