// The product commands against the stand-in webshop service: downloads, uploads with their row
// states, images and stock quantities, and replies that cannot be used.

#include "wscommandtesting.h"

#include "webshop/commands/wsproductcommand.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;
using Fault = WebshopTestService::Fault;
using Table = WebshopTestService::Table;

namespace {

// Adds to the base fixture what a product refers to: a VAT key, a currency and a category, each
// linked to its webshop id. Tests put products in a chosen state with published() and find
// downloaded ones with localOf().
class ProductCommandTest : public WebshopCommandTest
{
protected:
    void SetUp() override
    {
        WebshopCommandTest::SetUp();
        // Without the database and service of the base, the linking below would only add
        // misleading failures.
        if (HasFailure())
            return;
        linkTaxAndCurrency();
        m_category = addCategory(u"Csavarok"_s, 0);
        // The category link is made by hand, as no categories are downloaded here. A product's
        // link to webshop category 52 then resolves to m_category.
        data().DataBase.execute(u"UPDATE CATEGORY SET WEBID=52 WHERE ID=?"_s, {m_category});
    }

    // Turns a webshop id into the local product id. It gives 0 when no product has that id, which
    // the tests use to show that a record was not stored.
    int localOf(int webId)
    {
        return value(u"SELECT ID FROM PRODUCT WHERE WEBID=?"_s, {webId}).toInt();
    }
    // A published product in the given state, with the linked VAT key and currency.
    int published(const QString &name, int status, int webId)
    {
        // The states used in these tests are 0 for nothing to send, 1 for changed, 2 for new and 4
        // for to be taken out of the webshop.
        const int id = addProduct(name, 500, currencyId(), status, 1);
        // A product the webshop does not know yet carries its own negated id as WEBID: local id 7
        // gets -7. That keeps it unique and apart from the positive ids the webshop gives.
        data().DataBase.execute(u"UPDATE PRODUCT SET TAXID=?, WEBID=? WHERE ID=?"_s,
                                {taxId(), webId == 0 ? -id : webId, id});
        return id;
    }

    // Local id of the category linked to webshop category 52, set in SetUp.
    int m_category = 0;
};

TEST_F(ProductCommandTest, DownloadStoresTheCatalogueWithItsDetails)
{
    auto products = command<TProductCommand>();
    // The same command object is used again further down, so this also covers a second download
    // through one connection object.
    ASSERT_EQ(products->GetProduct(account(), u"1970.01.01"_s, true), 0);

    const int screw = localOf(101);
    ASSERT_NE(screw, 0);
    // The reply carries webshop ids, 11 for the VAT key and 21 for the currency. They are stored
    // as the local ids that linkTaxAndCurrency() tied to them.
    EXPECT_EQ(value(u"SELECT TAXID FROM PRODUCT WHERE ID=?"_s, {screw}).toInt(), taxId());
    EXPECT_EQ(value(u"SELECT CURRENCYID FROM PRODUCT WHERE ID=?"_s, {screw}).toInt(), currencyId());
    EXPECT_DOUBLE_EQ(value(u"SELECT TAX FROM PRODUCT WHERE ID=?"_s, {screw}).toDouble(), 27.0);
    EXPECT_DOUBLE_EQ(value(u"SELECT DISCOUNT FROM PRODUCT WHERE ID=?"_s, {screw}).toDouble(), 20.0);
    // A downloaded row must count as already in step with the webshop, or the next upload would
    // send it straight back.
    EXPECT_EQ(value(u"SELECT STATUS FROM PRODUCT WHERE ID=?"_s, {screw}).toInt(), 0);
    EXPECT_EQ(value(u"SELECT NAME FROM PRODUCTDESCRIPTION WHERE PRODUCTID=?"_s, {screw}).toString(),
              u"Csavar M6"_s);
    // Here too the webshop's category id has been translated into the local one.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PRODUCT_CATEGORY WHERE PRODUCTID=? AND CATEGORYID=?"_s,
                    {screw, m_category}),
              1);
    EXPECT_EQ(
        value(u"SELECT OPERATOR FROM PRODUCTPARAMETER WHERE PRODUCTID=?"_s, {screw}).toString(),
        u"+"_s);
    // A special price on a price of 0 gives no discount rather than a division by zero; an
    // unknown VAT id no key.
    const int nut = localOf(102);
    EXPECT_DOUBLE_EQ(value(u"SELECT DISCOUNT FROM PRODUCT WHERE ID=?"_s, {nut}).toDouble(), 0.0);
    EXPECT_EQ(value(u"SELECT TAXID FROM PRODUCT WHERE ID=?"_s, {nut}).toInt(), 0);
    // The apostrophes in the name have to arrive unchanged.
    EXPECT_EQ(value(u"SELECT NAME FROM PRODUCTDESCRIPTION WHERE PRODUCTID=?"_s, {localOf(103)})
                  .toString(),
              u"Alátét 'A'"_s);

    // The same catalogue again changes nothing in number.
    ASSERT_EQ(products->GetProduct(account(), u"1970.01.01"_s, true), 0);
    // Rows are matched by WEBID, so a second download updates the three products instead of adding
    // three more. The description is not doubled either.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PRODUCT WHERE WEBID IN (101, 102, 103)"_s), 3);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PRODUCTDESCRIPTION WHERE PRODUCTID=?"_s, {screw}), 1);
}

TEST_F(ProductCommandTest, DownloadKeepsLocalChangesNotYetSent)
{
    // This product has the WEBID of one in the sample shop, so the download does find it. State 1
    // is what protects its price and name, since overwriting them would lose an edit that was
    // never uploaded.
    const int changed = published(u"Csavar helyi"_s, 1, 101);
    // A new product has a negative WEBID that no downloaded record can match.
    const int fresh = published(u"Új termék"_s, 2, 0);
    ASSERT_EQ(command<TProductCommand>()->GetProduct(account(), {}, false), 0);

    EXPECT_EQ(value(u"SELECT STATUS FROM PRODUCT WHERE ID=?"_s, {changed}).toInt(), 1);
    EXPECT_DOUBLE_EQ(value(u"SELECT LISTPRICE FROM PRODUCT WHERE ID=?"_s, {changed}).toDouble(),
                     500);
    EXPECT_EQ(
        value(u"SELECT NAME FROM PRODUCTDESCRIPTION WHERE PRODUCTID=?"_s, {changed}).toString(),
        u"Csavar helyi"_s);
    EXPECT_EQ(value(u"SELECT STATUS FROM PRODUCT WHERE ID=?"_s, {fresh}).toInt(), 2);
}

TEST_F(ProductCommandTest, FullDownloadUnpublishesWhatTheWebshopLacks)
{
    // Webshop id 555 is not in the sample shop, and the state is 0, so nothing local speaks for
    // keeping it published.
    const int gone = published(u"Régi"_s, 0, 555);
    const int unsent = published(u"Még nem küldött"_s, 2, 0);
    // With false, a product missing from the reply proves nothing, so 555 keeps its link.
    ASSERT_EQ(command<TProductCommand>()->GetProduct(account(), {}, false), 0);
    EXPECT_EQ(value(u"SELECT WEBID FROM PRODUCT WHERE ID=?"_s, {gone}).toInt(), 555);

    // With true, the reply stands for the whole catalogue. A product missing from it is no longer
    // in the webshop: it loses its published flag and its WEBID, but the local row stays.
    ASSERT_EQ(command<TProductCommand>()->GetProduct(account(), {}, true), 0);
    EXPECT_EQ(value(u"SELECT WSPRODUCT FROM PRODUCT WHERE ID=?"_s, {gone}).toInt(), 0);
    EXPECT_EQ(value(u"SELECT WEBID FROM PRODUCT WHERE ID=?"_s, {gone}).toInt(), 0);
    // The webshop lacks this product too, but only because it has not been sent. It has to stay
    // published for the next upload.
    EXPECT_EQ(value(u"SELECT WSPRODUCT FROM PRODUCT WHERE ID=?"_s, {unsent}).toInt(), 1);
}

TEST_F(ProductCommandTest, UnusableRepliesChangeNothing)
{
    // Both rows are bait. A download that got through would rename the first after the sample's
    // product 101 and unpublish the second, so either would betray a reply that was partly
    // applied.
    const int kept = published(u"Megmarad"_s, 0, 101);
    const int gone = published(u"Régi"_s, 0, 555);
    struct Case
    {
        const char *name;
        Fault fault;
        QString file;
        int result;
    };
    // Result 5 stands for a container that opens but whose files cannot be used, 19 for a reply
    // that is no complete container, and 7 is the service's own code passed on. An empty file
    // counts as broken, not as a table without rows.
    const Case cases[] = {
        {"garbage product file", Fault::GarbageXml, u"product.xml"_s, 5},
        {"missing descriptions", Fault::MissingFile, u"productdescription.xml"_s, 5},
        {"empty category links", Fault::EmptyFile, u"productcategory.xml"_s, 5},
        {"truncated container", Fault::TruncatedContainer, {}, 19},
        {"no container", Fault::NoContainer, {}, 19},
        {"service error", Fault::ErrorCode, {}, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service().setFault(c.fault, c.file);
        EXPECT_EQ(command<TProductCommand>()->GetProduct(account(), {}, true), c.result);
        // Product 102 is in the sample shop but not in the local database, so 0 shows that no
        // record was inserted. The three checks cover insert, unpublish and update.
        EXPECT_EQ(localOf(102), 0);
        EXPECT_EQ(value(u"SELECT WEBID FROM PRODUCT WHERE ID=?"_s, {gone}).toInt(), 555);
        EXPECT_EQ(
            value(u"SELECT NAME FROM PRODUCTDESCRIPTION WHERE PRODUCTID=?"_s, {kept}).toString(),
            u"Megmarad"_s);
    }
}

TEST_F(ProductCommandTest, ServerTextReachesTheDatabaseOnlyAsValues)
{
    // Five columns are enough for a product. VAT 11 and currency 21 are the linked ids, so neither
    // can be the reason for a refusal below.
    Table products({u"ID"_s, u"MODEL"_s, u"PRICE"_s, u"VAT"_s, u"CURRENCYID"_s});
    products.add({u"201"_s, u"x', ISDELETE=1 --"_s, u"10"_s, u"11"_s, u"21"_s});
    service().setFile(u"GET_PRODUCT"_s, u"product.xml"_s, products);
    ASSERT_EQ(command<TProductCommand>()->GetProduct(account(), {}, false), 0);
    // The quote and the comment mark are stored as part of the model, so the text was never read
    // as SQL.
    EXPECT_EQ(value(u"SELECT MODEL FROM PRODUCT WHERE WEBID=201"_s).toString(),
              u"x', ISDELETE=1 --"_s);

    // A number field holding a statement is refused as a whole.
    products.rows = {{u"202"_s, u"M"_s, u"0; DELETE FROM PRODUCT"_s, u"11"_s, u"21"_s}};
    service().setFile(u"GET_PRODUCT"_s, u"product.xml"_s, products);
    // Taken after product 201 was stored; each refused reply from here on must leave this number
    // as it is.
    const int before = count(u"SELECT COUNT(*) FROM PRODUCT"_s);
    EXPECT_EQ(command<TProductCommand>()->GetProduct(account(), {}, false), 5);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PRODUCT"_s), before);

    // Numbers no price or id can be are a broken reply too, not a value to store.
    for (const QString &number : {u"inf"_s, u"nan"_s, u"1e300"_s, u"-1e16"_s}) {
        SCOPED_TRACE(number.toStdString());
        products.rows = {{u"203"_s, u"M"_s, number, u"11"_s, u"21"_s}};
        service().setFile(u"GET_PRODUCT"_s, u"product.xml"_s, products);
        EXPECT_EQ(command<TProductCommand>()->GetProduct(account(), {}, false), 5);
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM PRODUCT"_s), before);
    }
}

TEST_F(ProductCommandTest, ARecordTheDatabaseRefusesUndoesTheWholeDownload)
{
    Table products({u"ID"_s, u"MODEL"_s, u"PRICE"_s, u"VAT"_s, u"CURRENCYID"_s});
    // The good record comes first on purpose: it can already be written when 302 fails, so its
    // absence afterwards shows that the work was rolled back.
    products.add({u"301"_s, u"JO"_s, u"10"_s, u"11"_s, u"21"_s});
    // The 60 characters pass as text when the reply is read, and it is the database that refuses
    // them.
    products.add({u"302"_s, QString(60, u'X'), u"10"_s, u"11"_s, u"21"_s}); // MODEL holds 32
    service().setFile(u"GET_PRODUCT"_s, u"product.xml"_s, products);
    EXPECT_EQ(command<TProductCommand>()->GetProduct(account(), {}, false), 5);
    EXPECT_EQ(localOf(301), 0);
    // Local products not yet sent have a negative WEBID, so the condition picks only rows that
    // came from the webshop.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PRODUCTDESCRIPTION D JOIN PRODUCT P ON "
                    "(P.ID=D.PRODUCTID) WHERE P.WEBID>0"_s),
              0);
}

TEST_F(ProductCommandTest, UploadMovesOnlyTheRowsItSent)
{
    // The five products cover the ways a row can go: inserted, updated, deleted on both sides,
    // withdrawn from the webshop only, and held back.
    const int fresh = published(u"Új"_s, 2, 0);
    const int changed = published(u"Változott"_s, 1, 101);
    const int withdrawn = published(u"Törölt"_s, 4, 102);
    // State 4 alone takes a product out of the webshop. ISDELETE is what makes the local row
    // disappear as well once the upload has succeeded.
    data().DataBase.execute(u"UPDATE PRODUCT SET ISDELETE=1 WHERE ID=?"_s, {withdrawn});
    const int unpublished = published(u"Levett"_s, 4, 103);
    const int noCurrency = published(u"Pénznem nélkül"_s, 2, 0);
    // Without a currency the product cannot be described to the webshop, so it is left out
    // although its state is 2.
    data().DataBase.execute(u"UPDATE PRODUCT SET CURRENCYID=NULL WHERE ID=?"_s, {noCurrency});

    ASSERT_EQ(command<TProductCommand>()->SetProduct(account()), 0);

    const auto sent = service().last(u"SET_PRODUCT"_s);
    ASSERT_TRUE(sent);
    const auto added = sent->records(u"i.product.xml"_s);
    // Two products are in state 2, but only the one with a currency is sent.
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added[0].value(u"ID"_s).toInt(), fresh);
    // value(0) on an empty list yields an empty record, so a missing update fails the comparison
    // instead of stopping the test run.
    EXPECT_EQ(sent->records(u"u.product.xml"_s).value(0).value(u"WEBID"_s), u"101"_s);
    EXPECT_EQ(sent->records(u"d.product.xml"_s).size(), 2);
    // Descriptions go with the inserted and the updated product, not with the two being removed.
    EXPECT_EQ(sent->records(u"productdescription.xml"_s).size(), 2);

    // The placeholder -id has been replaced by the id the service gave, which its reply reports
    // back.
    EXPECT_EQ(value(u"SELECT WEBID FROM PRODUCT WHERE ID=?"_s, {fresh}).toInt(),
              service().webIdOf(u"product"_s, fresh));
    EXPECT_EQ(value(u"SELECT STATUS FROM PRODUCT WHERE ID=?"_s, {fresh}).toInt(), 0);
    EXPECT_EQ(value(u"SELECT STATUS FROM PRODUCT WHERE ID=?"_s, {changed}).toInt(), 0);
    // The deleted product goes together with its description, while the withdrawn one keeps its
    // row and only loses the published flag.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PRODUCT WHERE ID=?"_s, {withdrawn}), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PRODUCTDESCRIPTION WHERE PRODUCTID=?"_s, {withdrawn}),
              0);
    EXPECT_EQ(value(u"SELECT WSPRODUCT FROM PRODUCT WHERE ID=?"_s, {unpublished}).toInt(), 0);
    // Not sent, so still to be sent.
    EXPECT_EQ(value(u"SELECT STATUS FROM PRODUCT WHERE ID=?"_s, {noCurrency}).toInt(), 2);
}

TEST_F(ProductCommandTest, UploadWithAnUnreadableReplyKeepsTheStates)
{
    const int fresh = published(u"Új"_s, 2, 0);
    // The upload itself reaches the service, and only the answer with the new ids is spoilt. The
    // client cannot know what was stored, so it must change neither state nor WEBID.
    service().setFault(Fault::GarbageXml, u"data.xml"_s);
    EXPECT_EQ(command<TProductCommand>()->SetProduct(account()), 5);
    EXPECT_EQ(value(u"SELECT STATUS FROM PRODUCT WHERE ID=?"_s, {fresh}).toInt(), 2);
    // The placeholder has to survive, because the next upload identifies the row by it.
    EXPECT_EQ(value(u"SELECT WEBID FROM PRODUCT WHERE ID=?"_s, {fresh}).toInt(), -fresh);

    // Sent again, the row keys the webshop's first id: no second product appears there.
    service().setFault(Fault::None);
    ASSERT_EQ(command<TProductCommand>()->SetProduct(account()), 0);
    EXPECT_EQ(value(u"SELECT WEBID FROM PRODUCT WHERE ID=?"_s, {fresh}).toInt(),
              service().webIdOf(u"product"_s, fresh));
}

TEST_F(ProductCommandTest, UploadSendsOnlyImagesOfTheImageFolder)
{
    // Of the image names set in this test, only this one is both inside the image folder and free
    // to use as an entry name.
    QFile image(QDir(imageFolder()).filePath(u"uj.jpg"_s));
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    image.write("JPEG");
    image.close();
    // This file lies one level above the image folder, exactly where '../secret.txt' leads.
    QFile secret(m_folder.filePath(u"secret.txt"_s));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("do not send");
    secret.close();
    const int fresh = published(u"Képes"_s, 2, 0);
    // IMAGESTATUS and BIGIMAGESTATUS 1 mark the two images as still to be sent.
    data().DataBase.execute(u"UPDATE PRODUCT SET IMAGE='uj.jpg', IMAGESTATUS=1, "
                            "BIGIMAGE='../secret.txt', BIGIMAGESTATUS=1 WHERE ID=?"_s,
                            {fresh});

    // An image named like a file of the request does not go as a second entry of that name.
    QFile clash(QDir(imageFolder()).filePath(u"productimage.xml"_s));
    ASSERT_TRUE(clash.open(QIODevice::WriteOnly));
    clash.write("do not send");
    clash.close();
    const int other = published(u"Másik"_s, 1, 101);
    data().DataBase.execute(
        u"UPDATE PRODUCT SET IMAGE='productimage.xml', IMAGESTATUS=1 WHERE ID=?"_s, {other});

    ASSERT_EQ(command<TProductCommand>()->SetProduct(account()), 0);
    const auto sent = service().last(u"SET_PRODUCT"_s);
    ASSERT_TRUE(sent);
    // The one entry of that name must be the request's own table. Two entries with the same name
    // would leave it open which one the service reads.
    EXPECT_EQ(std::count_if(sent->entries.cbegin(), sent->entries.cend(),
                            [](const auto &entry) { return entry.name == u"productimage.xml"_s; }),
              1);
    ASSERT_NE(sent->entry(u"uj.jpg"_s), nullptr);
    EXPECT_EQ(sent->entry(u"uj.jpg"_s)->bytes, "JPEG");
    // The check goes by content and not by name, so it would also notice either file travelling
    // under another name.
    for (const auto &entry : sent->entries)
        EXPECT_NE(entry.bytes, "do not send") << entry.name.toStdString();
    // The image that was sent no longer counts as pending.
    EXPECT_EQ(value(u"SELECT IMAGESTATUS FROM PRODUCT WHERE ID=?"_s, {fresh}).toInt(), 0);
}

TEST_F(ProductCommandTest, ImagePassesRepeatAndStayInTheImageFolder)
{
    // Image replies refer to products by webshop id, so the products have to be stored before any
    // image can be attached.
    ASSERT_EQ(command<TProductCommand>()->GetProduct(account(), {}, false), 0);
    const int pending = localOf(102);
    // An image of the user's own that is still waiting for upload. The reply below offers
    // 'masik.jpg' for the same product and must not replace it.
    data().DataBase.execute(u"UPDATE PRODUCT SET IMAGE='sajat.jpg', IMAGESTATUS=1 WHERE ID=?"_s,
                            {pending});
    // The suffixes #0 and #1 give the first and the second request their own replies. This row
    // pairs a usable image name with one that leads out of the folder.
    service().setFile(u"GET_PRODUCTIMAGE#0"_s, u"data.xml"_s,
                      Table({u"ID"_s, u"IMAGE"_s, u"BIGIMAGE"_s})
                          .add({u"101"_s, u"cs1.jpg"_s, u"../../kint.jpg"_s})
                          .add({u"102"_s, u"masik.jpg"_s, u""_s}));
    // Only the first entry has a plain file name. The other two point to the parent folder and to
    // a subfolder, and neither may be unpacked.
    service().setRawFile(
        u"GET_PRODUCTIMAGE#0"_s, u"kepek.tar"_s,
        WebshopTestService::tarArchive(
            {{"cs1.jpg", "kep1"}, {"../kint.jpg", "rossz"}, {"al/belso.jpg", "rossz"}}));
    // The reply names its archive in IMAGESFILE, and DOREPEAT 1 tells the command to ask again.
    service().setReplyParam(u"GET_PRODUCTIMAGE#0"_s, u"IMAGESFILE"_s, u"kepek.tar"_s);
    service().setReplyParam(u"GET_PRODUCTIMAGE#0"_s, u"DOREPEAT"_s, u"1"_s);
    service().setFile(u"GET_PRODUCTIMAGE#1"_s, u"data.xml"_s,
                      Table({u"ID"_s, u"IMAGE"_s}).add({u"103"_s, u"eu3.jpg"_s}));

    ASSERT_EQ(command<TProductCommand>()->GetProductImage(account(), {}), 0);
    // The second reply does not ask for another pass, so the loop ends after two requests.
    EXPECT_EQ(service().count(u"GET_PRODUCTIMAGE"_s), 2);
    EXPECT_EQ(value(u"SELECT IMAGE FROM PRODUCT WHERE WEBID=101"_s).toString(), u"cs1.jpg"_s);
    // Only the name with a path is dropped; the plain name in the same row is still stored. Qt
    // compares a null and an empty string as equal, so either passes here.
    EXPECT_EQ(value(u"SELECT BIGIMAGE FROM PRODUCT WHERE WEBID=101"_s).toString(), QString());
    EXPECT_EQ(value(u"SELECT IMAGE FROM PRODUCT WHERE WEBID=103"_s).toString(), u"eu3.jpg"_s);
    EXPECT_EQ(value(u"SELECT IMAGE FROM PRODUCT WHERE ID=?"_s, {pending}).toString(),
              u"sajat.jpg"_s);
    QFile written(QDir(imageFolder()).filePath(u"cs1.jpg"_s));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "kep1");
    // The image folder is m_folder/Pictures, so '../kint.jpg' would have landed here.
    EXPECT_FALSE(QFileInfo::exists(m_folder.filePath(u"kint.jpg"_s)));
    EXPECT_FALSE(QFileInfo::exists(QDir(imageFolder()).filePath(u"al/belso.jpg"_s)));
}

TEST_F(ProductCommandTest, ImagePassWithABrokenArchiveStoresNothing)
{
    ASSERT_EQ(command<TProductCommand>()->GetProduct(account(), {}, false), 0);
    QByteArray archive = WebshopTestService::tarArchive({{"cs1.jpg", QByteArray(2000, 'x')}});
    // A tar entry starts with a 512-byte header, so the cut leaves 388 of the 2000 content bytes:
    // the entry can be recognised but not read to its end.
    archive.truncate(900);
    service().setFile(u"GET_PRODUCTIMAGE"_s, u"data.xml"_s,
                      Table({u"ID"_s, u"IMAGE"_s}).add({u"101"_s, u"uj.jpg"_s}));
    service().setRawFile(u"GET_PRODUCTIMAGE"_s, u"kepek.tar"_s, archive);
    service().setReplyParam(u"GET_PRODUCTIMAGE"_s, u"IMAGESFILE"_s, u"kepek.tar"_s);
    EXPECT_EQ(command<TProductCommand>()->GetProductImage(account(), {}), 5);
    // The value is the one from the product download, not the 'uj.jpg' of this reply, so names are
    // not stored when their archive fails.
    EXPECT_EQ(value(u"SELECT IMAGE FROM PRODUCT WHERE WEBID=101"_s).toString(), u"cs1.jpg"_s);
    // The archive's entry is called cs1.jpg, and no partly written file of that name may stay
    // behind.
    EXPECT_FALSE(QFileInfo::exists(QDir(imageFolder()).filePath(u"cs1.jpg"_s)));

    // An archive the reply names but does not hold is a reply cut short as well.
    service().setFault(Fault::MissingFile, u"kepek.tar"_s);
    EXPECT_EQ(command<TProductCommand>()->GetProductImage(account(), {}), 5);
    EXPECT_EQ(value(u"SELECT IMAGE FROM PRODUCT WHERE WEBID=101"_s).toString(), u"cs1.jpg"_s);
}

TEST_F(ProductCommandTest, DeliveryDeadlinesAreReplacedWhole)
{
    // Deadline 5 is not in the sample shop, so it shows whether old rows are cleared: afterwards
    // only 71 is left.
    data().DataBase.execute(
        u"INSERT INTO DELIVERYDEADLINE (ID, LOCALE, NAME) VALUES (5, 'hu', 'Régi')"_s);
    ASSERT_EQ(command<TProductCommand>()->GetDeliveryDeadline(account()), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM DELIVERYDEADLINE"_s), 1);
    EXPECT_EQ(value(u"SELECT NAME FROM DELIVERYDEADLINE WHERE ID=71"_s).toString(), u"3 nap"_s);

    service().setFault(Fault::MissingFile, u"deliverydeadline.xml"_s);
    // The held list must not be cleared before the new one has been read, otherwise this failure
    // would leave the table empty.
    EXPECT_EQ(command<TProductCommand>()->GetDeliveryDeadline(account()), 5);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM DELIVERYDEADLINE"_s), 1);
}

TEST_F(ProductCommandTest, InvoiceQuantitiesGoUpNegatedWhenTheyDecrease)
{
    // The product needs a webshop id, because the quantity line is sent under that id and not the
    // local one.
    const int product = published(u"Csavar"_s, 0, 101);
    addInvoice(0, product);
    // The invoice just added has the highest id, which is how the test finds it.
    const int invoice = value(u"SELECT MAX(ID) FROM SZLAKIF"_s).toInt();
    data().DataBase.execute(u"UPDATE SZLAKIT SET MENNYISEG=3 WHERE SZAMLAAZO=?"_s, {invoice});

    // The last argument, true, makes the invoice reduce the stock: a quantity of 3 goes up as
    // ADDED -3.
    ASSERT_EQ(command<TProductCommand>()->SetInventoryByInvoice(account(), invoice, true), 0);
    const auto sent = service().last(u"SET_PRODUCTQUANTITY"_s);
    ASSERT_TRUE(sent);
    const auto lines = sent->records(u"productinventory.xml"_s);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].value(u"WSPRODUCTID"_s), u"101"_s);
    EXPECT_DOUBLE_EQ(lines[0].value(u"ADDED"_s).toDouble(), -3.0);
}

TEST_F(ProductCommandTest, OnlyHttpsCarriesTheAccount)
{
    WebshopAccount plain = account();
    // Only the scheme changes, so host, port and account are those that work in the other tests.
    plain.url.replace(u"https://"_s, u"http://"_s);
    EXPECT_EQ(command<TProductCommand>()->GetProduct(plain, {}, false), 19);
    // Nothing has arrived at the service, so the command gives up before sending a request and not
    // after a failed one.
    EXPECT_EQ(service().received().size(), 0);
}

} // namespace

namespace {

TEST_F(ProductCommandTest, OpenDatasetsShowWhatADownloadStored)
{
    // The tables are opened before the download on purpose. The command writes to the database,
    // and an open dataset shows the new rows only if it is refreshed afterwards.
    ws().OpenTables();
    DataSet &products = ws().ProductT();
    const int before = products.recordCount();
    ASSERT_EQ(command<TProductCommand>()->GetProduct(account(), {}, false), 0);
    // The sample shop's three products, 101 to 103, are all new to this database.
    EXPECT_EQ(products.recordCount(), before + 3);
    EXPECT_TRUE(products.locate(u"WEBID"_s, 101));
}

} // namespace
