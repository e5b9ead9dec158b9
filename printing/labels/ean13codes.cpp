/*
 * Builds 13-digit product codes from a country, company and item number, and finds the item
 * numbers that no stored product uses yet. freeItems() reads the codes in use once, then
 * takeFree() draws from that list and removes what it draws, so one list never gives the same item
 * twice. A drawn code counts as used only once it is stored in PRODUCT: the bulk run stores its
 * codes itself, in one transaction, while the other methods only return them.
 */
#include "printing/labels/ean13codes.h"

#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/text/ean13.h"

#include <QRandomGenerator>

#include <unordered_set>

using namespace Qt::StringLiterals;

namespace {

// The number's decimal digits padded with zeros on the left to width, or its first width digits.
QString fixedDigits(int number, int width)
{
    // The sign is dropped, so no minus gets into a code. 42 at width 5 gives 00042, and 123456 at
    // width 4 is cut to 1234.
    const QString digits = QString::number(qAbs(number));
    return digits.size() >= width ? digits.left(width) : digits.rightJustified(width, u'0');
}

bool allDigits(const QString &text)
{
    // Only ASCII 0 to 9 pass. An empty text passes too, so the caller tests the length first.
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

Ean13Parts Ean13Parts::fromSettings(const TConfig &config)
{
    Ean13Parts parts;
    parts.PrefixLength = config.GetEAN13_PrefixLength();
    parts.CountryId = config.GetEAN13_CountryId();
    parts.CompanyId = config.GetEAN13_CompanyID();
    return parts;
}

int Ean13Codes::itemLimit(int prefixLength)
{
    if (prefixLength < MinPrefixLength || prefixLength > MaxPrefixLength)
        return 0;
    // Length 10 leaves two positions, so 100 item numbers; length 6 leaves six, so 1,000,000.
    int limit = 1;
    for (int i = prefixLength; i < 12; ++i)
        limit *= 10;
    return limit;
}

QString Ean13Codes::compose(const Ean13Parts &parts)
{
    const int length = parts.PrefixLength;
    if (itemLimit(length) == 0)
        return {};
    // The three widths add up to 12 for each usable length: 3 + 7 + 2 at length 10, 3 + 3 + 6 at
    // length 6. Item numbers must stay below itemLimit(), or the cut makes them another item's
    // code: at length 10, 123 becomes 12.
    const QString twelve = fixedDigits(parts.CountryId, 3) +
                           fixedDigits(parts.CompanyId, length - 3) +
                           fixedDigits(parts.ProductId, 12 - length);
    return twelve + QString::number(Ean13::checkDigit(twelve));
}

Ean13Generator::Ean13Generator(Connection &db, const Ean13Parts &prefix, Draw draw)
    : m_db(db), m_prefix(prefix), m_draw(std::move(draw))
{
    if (!m_draw)
        m_draw = [](int n) { return int(QRandomGenerator::global()->bounded(n)); };
}

bool Ean13Generator::barcodeExists(const QString &barcode)
{
    return productIdByBarcode(barcode) != 0;
}

int Ean13Generator::productIdByBarcode(const QString &barcode)
{
    // When several products share a code, the lowest ID is returned.
    return m_db
        .scalar(u"SELECT FIRST 1 ID FROM PRODUCT WHERE UPPER(BARCODE)=? ORDER BY ID"_s,
                {barcode.toUpper()})
        .toInt();
}

std::vector<int> Ean13Generator::freeItems()
{
    const int limit = Ean13Codes::itemLimit(m_prefix.PrefixLength);
    if (limit == 0)
        return {};
    Ean13Parts parts = m_prefix;
    parts.ProductId = 0;
    const QString prefix = Ean13Codes::compose(parts).left(m_prefix.PrefixLength);
    std::unordered_set<int> used;
    Cursor rows = m_db.openCursor(
        u"SELECT BARCODE FROM PRODUCT WHERE BARCODE STARTING WITH ?"_s, {prefix});
    while (rows.next()) {
        const QString code = rows.toString(0).trimmed();
        if (code.size() != 13 || !allDigits(code))
            continue;
        parts.ProductId = code.mid(m_prefix.PrefixLength, 12 - m_prefix.PrefixLength).toInt();
        // Only a code with its right check digit is one this prefix would make.
        if (Ean13Codes::compose(parts) == code)
            used.insert(parts.ProductId);
    }
    std::vector<int> free;
    // Each used value comes from exactly 12 - length digits and the set holds no duplicates, so
    // the subtraction can't go below zero.
    free.reserve(size_t(limit) - used.size());
    for (int item = 0; item < limit; ++item) {
        if (!used.contains(item))
            free.push_back(item);
    }
    return free;
}

QString Ean13Generator::takeFree(std::vector<int> &free)
{
    if (free.empty())
        return {};
    const size_t index = size_t(m_draw(int(free.size())));
    Ean13Parts parts = m_prefix;
    parts.ProductId = free[index];
    // The last entry fills the gap, which keeps removal cheap in a long list but loses the order:
    // drawing index 0 of 3, 5, 8 leaves 8, 5.
    free[index] = free.back();
    free.pop_back();
    return Ean13Codes::compose(parts);
}

QString Ean13Generator::randomFreeCode()
{
    std::vector<int> free = freeItems();
    return takeFree(free);
}

QStringList Ean13Generator::freeCodes(int count)
{
    QStringList codes;
    std::vector<int> free = freeItems();
    while (codes.size() < count && !free.empty())
        codes.append(takeFree(free));
    return codes;
}

Ean13Generator::BulkResult Ean13Generator::generateForAllProducts(const std::function<void()> &step)
{
    BulkResult result;
    TransactionScope transaction(m_db);
    QList<int> products;
    {
        // The IDs are collected first, so the cursor is out of scope before the updates of the
        // same table begin.
        Cursor rows = m_db.openCursor(u"SELECT ID FROM PRODUCT WHERE (BARCODE='' OR BARCODE IS "
                                      "NULL) AND PRODUCTTYPE=1 ORDER BY ID"_s);
        while (rows.next())
            products.append(int(rows.toInt(0)));
    }
    result.badPrefix = !prefixUsable();
    std::vector<int> free = freeItems();
    for (const int productId : products) {
        const QString code = takeFree(free);
        if (code.isEmpty()) {
            result.ranOut = true;
            // Leaving the loop still reaches the commit, so the codes already given are kept: with
            // 10 products and 7 free numbers, 7 are written and 3 are left.
            result.left = int(products.size()) - result.written;
            break;
        }
        m_db.execute(u"UPDATE PRODUCT SET BARCODE=?, GENERATEDBARCODE=1 WHERE ID=?"_s,
                     {code, productId});
        ++result.written;
        if (step)
            step();
    }
    transaction.commit();
    return result;
}

QString Ean13Generator::bulkMessage(const BulkResult &result,
                                    const std::function<QString(const QString &key)> &text)
{
    // Tested first, because a run with an unusable prefix finds no free items and so sets ranOut
    // too when there are products to serve.
    if (result.badPrefix)
        return text(u"Ean13PrefixLengthWarning"_s);
    return result.ranOut ? text(u"Ean13RanOutWarning"_s) : QString();
}
