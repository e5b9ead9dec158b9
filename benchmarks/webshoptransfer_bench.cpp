// The catalogue's transfer with the webshop service: 10,000 products with descriptions uploaded
// (SET_PRODUCT) and downloaded (GET_PRODUCT) by the product command against the stand-in service
// on 127.0.0.1, each beside its direct form, in one run, interleaved:
//   upload:   the same request container (the files the command sent, byte for byte) built and
//             sent with TCommand directly, its reply read;
//   download: the same request sent with TCommand directly and the four reply files read through
//             the same XML reader, without the database.
// What the command adds is reading the rows, writing the dataset XML, and storing the reply's ids
// and states (upload) or the catalogue (download) in one transaction.
// Prints the median of each and the ratio. docs/PERFORMANCE.md has the figures.
//   webshoptransfer_bench [runs]   (default 5)

#include "benchmarks/webshopcatalogue.h"
#include "tests/webshop/commands/wscommandtesting.h"

#include "foundation/db/connection.h"
#include "foundation/formats/txmlparser.h"
#include "foundation/net/tcommand.h"
#include "webshop/commands/wsproductcommand.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int Products = 10000;
int s_runs = 5;

// The values are taken by copy, so sorting leaves the caller's run order alone. At least one value
// is needed; for an even count the upper of the two middle ones is returned, so four runs give the
// third smallest.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The ratio is command over direct, so 1200 ms beside 800 ms prints 1.50x.
void report(const char *what, const std::vector<double> &command, const std::vector<double> &direct)
{
    const double c = median(command);
    const double d = median(direct);
    std::printf("%-40s command %8.1f ms   direct %8.1f ms   ratio %.2fx   (%zu runs)\n", what, c,
                d, c / d, command.size());
    std::fflush(stdout);
}

class WebshopTransferBench : public WebshopCommandTest
{
protected:
    void SetUp() override
    {
        // A fatal assertion in the base set-up returns only from that function, so the failure has
        // to be asked for before the fixture is used further.
        WebshopCommandTest::SetUp();
        if (HasFailure())
            return;
        linkTaxAndCurrency();
    }

    // A fresh TCommand trusting the stand-in's CA.
    std::unique_ptr<TCommand> directCommand()
    {
        auto command = std::make_unique<TCommand>();
        command->transport().SetCAFile(m_folder.filePath(u"ca.pem"_s));
        return command;
    }

    // The catalogue of the stand-in: Products products with a description each.
    void loadLargeCatalogue() { setLargeWebshopCatalogue(service(), Products); }

    // Puts the database back to having no products with a positive WEBID, so that both forms of
    // the download insert new rows instead of meeting those of the run before.
    void removeDownloadedProducts()
    {
        Connection &db = data().DataBase;
        TransactionScope scope(db);
        // The dependent rows go first: they are found through PRODUCT, and once its rows were
        // deleted the subselect would match nothing.
        for (const QString &table :
             {u"PRODUCTDESCRIPTION"_s, u"PRODUCT_CATEGORY"_s, u"PRODUCTPARAMETER"_s}) {
            db.execute(u"DELETE FROM "_s + table +
                       u" WHERE PRODUCTID IN (SELECT ID FROM PRODUCT WHERE WEBID>0)"_s);
        }
        db.execute(u"DELETE FROM PRODUCT WHERE WEBID>0"_s);
        scope.commit();
    }

    // Products new to the webshop, with their descriptions.
    void addProductsToSend()
    {
        Connection &db = data().DataBase;
        TransactionScope scope(db);
        for (int i = 1; i <= Products; ++i) {
            const int id = addProduct(u"Termék %1"_s.arg(i), 1000 + i % 500, currencyId(), 2, 1);
            // The negated row id is a distinct placeholder for a product that has no webshop id
            // yet. The upload has to replace it with a positive one, which the test counts.
            db.execute(u"UPDATE PRODUCT SET TAXID=?, WEBID=? WHERE ID=?"_s, {taxId(), -id, id});
        }
        scope.commit();
    }

    // The rows of the product and description files inserted with statements prepared once, in
    // one transaction, their ids from one block of the generator: the least a download must
    // store. The text of a field by its name in a record.
    void storeDirectly(const QList<XmlRecord> &products, const QList<XmlRecord> &descriptions)
    {
        // Searches the record from its start for each name. A missing field gives an empty string,
        // which the conversions below turn into 0.
        const auto field = [](const XmlRecord &record, const QString &name) {
            for (const TXMLField &f : record) {
                if (f.FieldName == name)
                    return f.FieldValue;
            }
            return QString();
        };
        Connection &db = data().DataBase;
        TransactionScope scope(db);
        // GEN_ID raises the generator by the whole block and returns its new value, the last id of
        // the block. From 500, with 10,000 products, it returns 10500 and the first id is 501. One
        // call thus replaces a round trip per row.
        const qint64 last =
            db.scalar(u"SELECT GEN_ID(IDGEN, %1) FROM RDB$DATABASE"_s.arg(products.size()))
                .toLongLong();
        qint64 next = last - products.size() + 1;
        Statement product = db.prepare(
            u"INSERT INTO PRODUCT (MANUFACTURERID, TAXID, CURRENCYID, ISACTIVE, SHOWONFIRSTPAGE, "
            "WSQUANTITY, DELIVERYDEADLINEID, WEIGHT, LISTPRICE, MODEL, IMAGE, BIGIMAGE, "
            "SPECIALPRICE, SPECIALEXPIRE, TAX, DISCOUNT, ID, WEBID, QUANTITYSTATUS, WSPRODUCT, "
            "ACTIVEITEM, STATUS, QU) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, 0, 1, 1, 0, 'db')"_s);
        Statement description = db.prepare(
            u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME, DESCRIPTION) VALUES "
            "(?, ?, ?, ?)"_s);
        // Maps the webshop's product id to the new row id. The products must therefore be stored
        // before the descriptions, which know only the webshop's id.
        QHash<qint64, qint64> ids;
        for (const XmlRecord &record : products) {
            const qint64 webId = field(record, u"ID"_s).toLongLong();
            const qint64 id = next++;
            ids.insert(webId, id);
            // The order of the values must follow the column list above. Tax and currency come
            // from the fixture's linked rows and not from the file, and QUANTITY and PRICE go to
            // WSQUANTITY and LISTPRICE.
            product.execute({field(record, u"MANUFACTURERID"_s).toInt(), taxId(), currencyId(),
                             field(record, u"ISACTIVE"_s).toInt(),
                             field(record, u"SHOWONFIRSTPAGE"_s).toInt(),
                             field(record, u"QUANTITY"_s).toDouble(),
                             field(record, u"DELIVERYDEADLINEID"_s).toInt(),
                             field(record, u"WEIGHT"_s).toDouble(),
                             field(record, u"PRICE"_s).toDouble(), field(record, u"MODEL"_s),
                             field(record, u"IMAGE"_s), field(record, u"BIGIMAGE"_s),
                             field(record, u"SPECIALPRICE"_s).toDouble(),
                             field(record, u"SPECIALEXPIRE"_s).toInt(), 27.0, 0.0, id, webId});
        }
        for (const XmlRecord &record : descriptions) {
            description.execute({ids.value(field(record, u"PRODUCTID"_s).toLongLong()),
                                 field(record, u"LOCALE"_s), field(record, u"NAME"_s),
                                 field(record, u"DESCRIPTION"_s)});
        }
        scope.commit();
    }

    // An upload leaves STATUS 0 and a positive WEBID behind. Both are set back before each run, or
    // the later runs would not have the full set to send.
    void markAllToSendAgain()
    {
        data().DataBase.execute(u"UPDATE PRODUCT SET STATUS=2, WEBID=-ID WHERE WSPRODUCT=1"_s);
    }
};

// The command has to run first in each round, as the direct form sends again the files that the
// service recorded from it. Database checks stand after each time is taken, so they are not
// measured.
TEST_F(WebshopTransferBench, UploadOfTenThousandProducts)
{
    addProductsToSend();
    std::vector<double> command;
    std::vector<double> direct;
    for (int run = 0; run < s_runs; ++run) {
        markAllToSendAgain();
        QElapsedTimer timer;
        timer.start();
        // The local vector named command hides the fixture's member template, hence this->.
        ASSERT_EQ(this->command<TProductCommand>()->SetProduct(account()), 0);
        command.push_back(timer.nsecsElapsed() / 1e6);
        ASSERT_EQ(count(u"SELECT COUNT(*) FROM PRODUCT WHERE STATUS=0 AND WEBID>0"_s), Products);

        const auto sent = service().last(u"SET_PRODUCT"_s);
        ASSERT_TRUE(sent);
        // Makes sure that the recorded request carries the whole catalogue before it serves as the
        // model for the direct form.
        ASSERT_EQ(sent->records(u"i.product.xml"_s).size(), Products);
        timer.restart();
        auto request = directCommand();
        request->BuildCommand(u"1.0"_s, account().userName, account().password,
                              u"SET_PRODUCT"_s);
        request->BuildKTP();
        for (const auto &entry : sent->entries) {
            // These two are not copied, as the direct request is set up by its own BuildCommand
            // and BuildKTP calls.
            if (entry.name == u"command.txt"_s || entry.name == u"data.xml"_s)
                continue;
            // QBuffer works on the array it is pointed to without owning it, so the copy has to
            // live as long as source.
            QByteArray bytes = entry.bytes;
            QBuffer source(&bytes);
            source.open(QIODevice::ReadOnly);
            request->AddFileToKTP(source, entry.name, entry.flags, entry.dateTime);
        }
        ASSERT_TRUE(request->SendCommand(account().url, {}, 0, false));
        QBuffer reply;
        reply.open(QIODevice::WriteOnly);
        request->GetSpecialFile(u"data.xml"_s, reply);
        direct.push_back(timer.nsecsElapsed() / 1e6);
        ASSERT_GT(reply.data().size(), 0);
    }
    report("upload of 10,000 products", command, direct);
}

// Takes three times per run: the command, the direct transfer with parsing, and the same direct
// form with storing added. The first two rows of figures differ only in whether the direct side
// includes the inserts.
TEST_F(WebshopTransferBench, DownloadOfTenThousandProducts)
{
    loadLargeCatalogue();
    std::vector<double> command;
    std::vector<double> direct;
    std::vector<double> transfer;
    for (int run = 0; run < s_runs; ++run) {
        removeDownloadedProducts();
        QElapsedTimer timer;
        timer.start();
        ASSERT_EQ(this->command<TProductCommand>()->GetProduct(account(), u"1970.01.01"_s, true),
                  0);
        command.push_back(timer.nsecsElapsed() / 1e6);
        ASSERT_EQ(count(u"SELECT COUNT(*) FROM PRODUCT WHERE WEBID>0"_s), Products);

        // Done before the timer restarts, so that the clean-up counts for neither form.
        removeDownloadedProducts();
        timer.restart();
        auto request = directCommand();
        request->AddParam("DATE", "1970.01.01");
        request->BuildCommand(u"1.0"_s, account().userName, account().password,
                              u"GET_PRODUCT"_s);
        request->BuildKTP();
        ASSERT_TRUE(request->SendCommand(account().url, {}, 0, false));
        QList<XmlRecord> products;
        QList<XmlRecord> descriptions;
        TXMLParser parser;
        for (const QString &file : {u"product.xml"_s, u"productdescription.xml"_s,
                                    u"productcategory.xml"_s, u"productparameter.xml"_s}) {
            // The category and parameter files are parsed as well, so that their reading is
            // measured, but their records are dropped because no list is given.
            QList<XmlRecord> *into = file == u"product.xml"_s              ? &products
                                     : file == u"productdescription.xml"_s ? &descriptions
                                                                           : nullptr;
            // The handler captures into by value, so it has to be set again for each file.
            parser.SetHandlers(
                [into](const XmlRecord &record) {
                    if (into)
                        into->append(record);
                },
                {});
            QBuffer content;
            content.open(QIODevice::WriteOnly);
            request->GetSpecialFile(file, content);
            QByteArray bytes = content.data();
            QBuffer source(&bytes);
            source.open(QIODevice::ReadOnly);
            parser.ParseStream(source);
        }
        // The timer is not restarted here: the direct time below includes this part, and their
        // difference is the cost of storeDirectly.
        transfer.push_back(timer.nsecsElapsed() / 1e6);
        storeDirectly(products, descriptions);
        direct.push_back(timer.nsecsElapsed() / 1e6);
        ASSERT_EQ(count(u"SELECT COUNT(*) FROM PRODUCT WHERE WEBID>0"_s), Products);
    }
    report("download of 10,000 products", command, direct);
    // In this row the direct column holds the times without storing.
    report("  the same, transfer and reading only", command, transfer);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest has already taken its own flags out of argv, so the first argument left is
    // the number of runs. Text that is no number reads as 0 and is raised to 1, which keeps median
    // from getting an empty list.
    if (argc > 1)
        s_runs = std::max(1, std::atoi(argv[1]));
    return RUN_ALL_TESTS();
}
