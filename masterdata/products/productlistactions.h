#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

class DialogService;
class TDataForm;
class TWSDataForm;

// Where the products page's new barcodes come from: the business's EAN-13 codes of its GS1
// prefix, which the printing work area makes (the shell sets it).
struct ProductBarcodeSource
{
    // Up to count different codes no product has yet; fewer when the free codes run out.
    std::function<QStringList(int count)> freshCodes;
    // What the user is told when fewer codes came than asked (the prefix makes none, or its
    // free codes ran out).
    std::function<QString()> shortageMessage;
    // Gives every product without a code one, in one transaction: the number written and what
    // the user is told (empty when every product got one).
    std::function<std::pair<int, QString>()> codesForAll;
};

// The products page's actions on the database: deleting a product (or deactivating one that a
// document names), barcodes, the sold quantity of a period, the webshop marks
// (productlistwebshop.cpp).
class ProductListActions
{
public:
    // text: the interface language's text of a key.
    ProductListActions(TDataForm &data, TWSDataForm &ws, DialogService &dialogs,
                       std::function<bool()> webshopEnabled,
                       std::function<QString(const QString &key)> text);

    enum class DeleteResult {
        Deleted,          // the product and every row of it are gone
        Deactivated,      // a document names it: made inactive instead
        AlreadyInactive,  // a document names it and it was inactive already
        MarkedForRemoval, // a webshop product: removed at the next upload
        MarkTakenBack,    // a webshop product's removal mark taken back
        Kept,             // the user said no
    };
    // Deletes one product by the page's rules; batch mode asks no delete question (the page
    // asked once for all), but still the deactivation question.
    DeleteResult deleteProduct(int productId, bool batch);
    // A document (closed or draft) has a line with the product.
    bool productOnDocument(int productId);
    // Removes the product with its names, category links, parameters, fee items and sync rows
    // in one transaction.
    void removeProduct(int productId);

    void setBarcodeSource(ProductBarcodeSource source) { m_barcodes = std::move(source); }
    bool barcodeSourceSet() const { return bool(m_barcodes.freshCodes); }
    // A new barcode for the product; one it has already is replaced only when the user says so.
    // True when a code was written; when no free code is left the user is told.
    bool generateBarcode(int productId);
    // New codes for those of the products that have none, in one transaction; the number
    // written. When the free codes run out, the rest keep none and the user is told.
    int generateMissingBarcodes(const QList<int> &productIds);
    // Every product without a barcode gets one; the number written (the user is told when the
    // codes ran out).
    int generateBarcodesForAll();
    void clearBarcodes(const QList<int> &productIds);

    // The quantity sold on invoices recorded in the period (both days whole).
    double soldQuantity(int productId, const QDate &from, const QDate &to);

    QString productName(int productId);

    // The webshop row states of a product (kept until the next upload).
    enum WebshopRowState { StatusInStep = 0, StatusChanged = 1, StatusNew = 2, StatusRemove = 4 };
    // What keeps a product out of the webshop (no category, no webshop VAT rate or currency),
    // the reasons joined with " ... "; empty when it is ready.
    QString webshopReadiness(int productId);
    // Makes the ready ones of the products that are not in the webshop webshop products (new,
    // both pictures to upload); the lines "[name]  ->  reasons" of those that are not ready.
    QStringList assignToWebshop(const QList<int> &productIds);
    // Marks the webshop products among them for removal at the next upload (kept locally);
    // the number marked.
    int removeFromWebshop(const QList<int> &productIds);

private:
    QString text(const QString &key) const;
    void tellCodeShortage();

    TDataForm &m_data;
    TWSDataForm &m_ws;
    DialogService &m_dialogs;
    std::function<bool()> m_webshopEnabled;
    std::function<QString(const QString &key)> m_text;
    ProductBarcodeSource m_barcodes;
};
