#pragma once

#include "webshop/commands/wscommand.h"

// The product catalogue between the database and the webshop: products with descriptions,
// category links and option prices, their images, the delivery deadlines, and the webshop
// stock quantities.
class TProductCommand : public WebshopCommand
{
public:
    using WebshopCommand::WebshopCommand;

    // Products changed on the webshop since Date (all when Date has 4 characters or fewer).
    // Rows with a local change not yet sent keep it. With AllData, published products the
    // webshop no longer lists are unpublished.
    int GetProduct(const WebshopAccount &account, const QString &Date, bool AllData);
    // Image names, in passes while the service asks for another; the images arrive as a tar
    // archive written into the image folder.
    int GetProductImage(const WebshopAccount &account, const QString &Date);
    int GetDeliveryDeadline(const WebshopAccount &account);
    // New, changed and withdrawn published products up, with their images; the rows sent move
    // to their next state, rows not sent keep theirs.
    int SetProduct(const WebshopAccount &account);

    // Webshop stock: absolute counted quantities (fields VALOSKESZLET_WS and WSPRODUCTID of
    // the rows), quantities to add (WSPRODUCTID and ADDED), and the lines of a goods receipt or
    // an invoice, negated when Decrease is set.
    int SetInventory(const WebshopAccount &account, DataSet &countedLines);
    int SetInventoryByDiff(const WebshopAccount &account, DataSet &addedLines);
    int SetInventoryByInCert(const WebshopAccount &account, int InCertID, bool DecInCert);
    int SetInventoryByInvoice(const WebshopAccount &account, int InvoiceID, bool DecInvoice);
    // The counted webshop quantities of a stored inventory count, as absolute quantities.
    int SetInventoryOfCount(const WebshopAccount &account, int InventoryID);
    // Quantities to add, by local product id; products not on the webshop are left out.
    int SetInventoryByChanges(const WebshopAccount &account,
                              const QList<QPair<int, double>> &productQuantities);

    // The most passes one image download makes, whatever the service says.
    static constexpr int MaxImagePasses = 1000;

private:
    struct ProductReply
    {
        ReplyTable products, descriptions, categories, parameters;
    };
    void storeProducts(Connection &db, const ProductReply &reply, bool allData);
    int imagePass(const WebshopAccount &account, const QString &Date, int pass, bool &repeat);
    // The lines (BEBIZT or SZLAKIT) of a stored document, negated when decrease is set.
    int documentQuantities(const WebshopAccount &account, const QString &lines, int documentId,
                           bool decrease);
    int sendQuantities(const WebshopAccount &account, const QString &word,
                       const std::function<void(TCommand &)> &files);
    void addProductFiles(TCommand &command);
    void rereadProducts();
};
