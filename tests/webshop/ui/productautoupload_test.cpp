// The products page in the real main window (offscreen) against the stand-in webshop service:
// a product written in the product editor goes up to the webshop at once when the automatic
// upload is set, without the success message.

#include "webshopshelltesting.h"

#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "masterdata/products/ui/tproducteditform.h"
#include "masterdata/products/ui/tproductlistframe.h"
#include "shell/ledgoraapplication.h"
#include "shell/tmainform.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ProductAutoUploadTest : public WebshopShellTest
{
protected:
    // Renames the product in the editor and writes it.
    void renameInEditor(TProductListFrame &products, int productId, const QString &name)
    {
        DataSet &rows = *products.ui.DbgProductList->dataSet();
        ASSERT_TRUE(rows.locate(u"ID"_s, productId));
        QTimer::singleShot(0, [name] {
            for (QWidget *window : QApplication::topLevelWidgets())
                if (auto *editor = qobject_cast<TProductEditForm *>(window);
                    editor && editor->isVisible()) {
                    editor->ui.EdName->setText(name);
                    QTest::mouseClick(editor->ui.BuOk, Qt::LeftButton);
                }
        });
        m_dialogs.confirmationAnswers.push_back(crYes); // save it
        EXPECT_EQ(products.ModifyProduct(), mrOk);
    }
};

} // namespace

TEST_F(ProductAutoUploadTest, AProductWrittenInTheEditorGoesUpOnlyWithTheAutomaticUpload)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &main = *app.MainForm();
    useStandIn(*main.config());
    app.WebshopEnabled = true;
    // The shop's 27 % key and forint are the program's; every category is uploaded.
    const int tax = db().scalar(u"SELECT FIRST 1 ID FROM TAX WHERE TAXVALUE=27 AND ISACTIVE=1"_s)
                        .toInt();
    db().execute(u"UPDATE TAX SET INWEBSHOP=1, WEBID=11 WHERE ID=?"_s, {tax});
    db().execute(u"UPDATE CURRENCY SET INWEBSHOP=1, WEBID=21 WHERE CODE='HUF'"_s);
    db().execute(u"UPDATE CATEGORY SET STATUS=0"_s);
    const int product = db().scalar(u"SELECT GEN_ID(IDGEN, 1) FROM RDB$DATABASE"_s).toInt();
    db().execute(u"INSERT INTO PRODUCT (ID, LISTPRICE, CURRENCYID, STATUS, WSPRODUCT, ACTIVEITEM, "
                 "QUANTITY, TAX, TAXID, QU, WEBID) VALUES (?, 500, (SELECT ID FROM CURRENCY "
                 "WHERE CODE='HUF'), 0, 1, 1, 0, 27, ?, 'db', 77)"_s,
                 {product, tax});
    db().execute(u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) VALUES (?, 'hu', "
                 "'Kalapács')"_s,
                 {product});
    auto *products = qobject_cast<TProductListFrame *>(main.PageOf(u"MTsProducts"_s));
    ASSERT_NE(products, nullptr);
    products->RefreshList();
    const auto status = [this, product] {
        return db().scalar(u"SELECT STATUS FROM PRODUCT WHERE ID=?"_s, {product}).toInt();
    };

    // Off (the default): the change waits for the upload.
    main.config()->SetAutoUpload(false);
    renameInEditor(*products, product, u"Kalapács 2"_s);
    EXPECT_EQ(m_service->count(u"SET_PRODUCT"_s), 0);
    EXPECT_NE(status(), 0);

    // On: the marked product goes up at once, and no success message is shown.
    main.config()->SetAutoUpload(true);
    const qsizetype told = m_dialogs.shown.size();
    renameInEditor(*products, product, u"Kalapács 3"_s);
    EXPECT_EQ(m_service->count(u"SET_PRODUCT"_s), 1);
    EXPECT_EQ(status(), 0);
    for (qsizetype i = told; i < m_dialogs.shown.size(); ++i)
        EXPECT_NE(m_dialogs.shown.at(i).text,
                  main.Provider()->GetValue(u"DataSentSuccessMessage"_s));
}
