#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class Connection;
class TConfig;

// The parts of a product code the business makes from its GS1 company prefix: the 3-digit
// country prefix, the company number filling the prefix up to its length, and the item number
// filling the rest up to 12 digits; the 13th digit is the check digit.
struct Ean13Parts
{
    int PrefixLength = 10;
    int CountryId = 599;
    int CompanyId = 0;
    int ProductId = 0;

    // The prefix of the settings, item 0.
    static Ean13Parts fromSettings(const TConfig &config);
};

namespace Ean13Codes {

inline constexpr int MinPrefixLength = 6;
inline constexpr int MaxPrefixLength = 10;

// The number of item numbers a prefix length leaves: 10 to the power 12 - length for 6..10,
// 0 for any other length (such a prefix makes no codes).
int itemLimit(int prefixLength);
// The 13 digits: country, company and item number each padded with zeros on the left (or cut to
// their first digits when longer), then the check digit. Empty for a prefix length outside
// 6..10.
QString compose(const Ean13Parts &parts);

} // namespace Ean13Codes

// Gives products codes of the business's prefix and finds products by code. Codes in use are
// compared without regard to case both when a new code is checked and when a product is looked
// up, so the two never disagree.
class Ean13Generator
{
public:
    // draw(n): a uniformly drawn integer in [0, n); the default draws from the system's generator.
    using Draw = std::function<int(int)>;
    Ean13Generator(Connection &db, const Ean13Parts &prefix, Draw draw = {});

    bool prefixUsable() const { return Ean13Codes::itemLimit(m_prefix.PrefixLength) > 0; }
    bool barcodeExists(const QString &barcode);
    // The product with the code; 0 when there is none.
    int productIdByBarcode(const QString &barcode);
    // A code of the prefix no product has yet, drawn among the free item numbers; empty when
    // every item number is taken or the prefix length is not usable.
    QString randomFreeCode();
    // Up to count different codes no product has yet, read in one pass; fewer when the free
    // item numbers run out (none when the prefix length is not usable).
    QStringList freeCodes(int count);

    struct BulkResult
    {
        int written = 0; // products given a code
        int left = 0;    // products still without one
        bool ranOut = false;
        bool badPrefix = false; // the prefix length is not usable: nothing was written
    };
    // Gives every product of type 1 without a code a free one, in one transaction. When the item
    // numbers run out (or the prefix length makes none) the run stops: the products left keep
    // no code and are not marked.
    // step() is called after each product served.
    BulkResult generateForAllProducts(const std::function<void()> &step = {});
    // What the user is told after a run: the prefix length that makes no codes, or the item
    // numbers run out with products left without a code; empty when every product got one.
    static QString bulkMessage(const BulkResult &result,
                               const std::function<QString(const QString &key)> &text);

private:
    // The item numbers of the prefix that no product's code uses.
    std::vector<int> freeItems();
    QString takeFree(std::vector<int> &free);

    Connection &m_db;
    Ean13Parts m_prefix;
    Draw m_draw;
};
