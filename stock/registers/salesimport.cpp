/*
 * Books the register's sales answers as receipts and receipt items, lowers the stock, and looks up
 * an article by its barcode. Each import goes through importRecords, which runs one transaction
 * over the answer and gives each sale to importRecord. The barcode, name, tax and receipt caches
 * belong to one run and are emptied at its start. When a sale is refused, the records before it
 * stay booked and the whole answer is kept as a .buf file; importBufferFiles tries it again later,
 * and items already stored are recognised by receipt and item number.
 */
#include "stock/registers/salesimport.h"

#include "data/datamodule/currencydata.h"
#include "data/datamodule/masterdatarecords.h"
#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/numbers/rounding.h"
#include "foundation/text/codepage.h"
#include "webshop/wsdataform.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

double forintGrossPrice(TDataForm &data, double listPrice, int currencyId, double rate)
{
    // A list price of 10 at 27 percent gives 12.7; with currency value 1 and forint value 400 that
    // becomes 5080. When either value is 0 the amount is not converted. Rounding comes last, so
    // that the conversion works on the exact gross.
    double gross = listPrice / 100 * (rate + 100);
    TCurrencyData currency, forint;
    data.GetCurrencyDataByID(currencyId, currency);
    data.GetCurrencyDataByCode(u"HUF"_s, forint);
    if (currency.Code.compare(u"HUF"_s, Qt::CaseInsensitive) != 0 && currency.Value != 0 &&
        forint.Value != 0)
        gross = gross / currency.Value * forint.Value;
    return double(KvRound((long double)gross));
}

SalesImport::SalesImport(TDataForm &data, TWSDataForm &webshop,
                         std::function<StockCounters()> counters,
                         QString programFolder)
    : m_data(data)
    , m_webshop(webshop)
    , m_counters(std::move(counters))
    , m_folder(std::move(programFolder))
{}

bool SalesImport::registerTaxesAssigned()
{
    // Grouping counts a tax group once even when several VAT keys share it. More than five
    // different groups also give false.
    Cursor rows =
        m_data.DataBase.openCursor(u"SELECT ECRID FROM TAX WHERE ECRID>0 GROUP BY ECRID"_s);
    int count = 0;
    while (rows.next())
        ++count;
    return count == 5;
}

int SalesImport::receiptId(int deviceId, int report, int receipt)
{
    // A receipt stored without a device matches device 0. The result is 0 when there is none,
    // which importRecord takes as the sign to create it.
    return m_data.DataBase
        .scalar(u"SELECT FIRST 1 ID FROM RECEIPT WHERE COALESCE(DEVICEID,0)=? AND "
                "REPORTNUMBER=? AND RECEIPTNUMBER=? ORDER BY ID"_s,
                {deviceId, report, receipt})
        .toInt();
}

bool SalesImport::importAnswer(const QStringList &answer)
{
    return importRecords(answer);
}

bool SalesImport::importRecords(const QStringList &answer)
{
    Connection &db = m_data.DataBase;
    m_locale = m_data.GetDefaultLanguageLocale();
    bool whole = false;
    retryStockWrite([&] {
        TransactionScope scope(db);
        // Emptied inside the repeatable body: after a rollback m_receipts would still hold ids of
        // receipts that were never stored.
        m_barcodes.reset();
        m_names.clear();
        m_taxes.clear();
        m_receipts.clear();
        QSet<int> completed;
        int refused = 0;
        whole = parseSales(answer, [&](const SaleRecord &sale) {
            if (m_observer)
                m_observer(sale);
            if (importRecord(sale, completed))
                return true;
            // An earlier item of this receipt may already have put it in completed, so its id is
            // fetched to be taken out again below; otherwise the receipt would be marked complete
            // with an item missing.
            refused = receiptId(sale.deviceId, sale.report, sale.receipt);
            return false;
        });
        // A receipt whose every record of the answer went in is complete again, unless reversed.
        completed.remove(refused);
        for (const int id : std::as_const(completed))
            db.execute(u"UPDATE RECEIPT SET RECEIPTOK=1 WHERE ID=? AND RECEIPTOK=0"_s, {id});
        // The answer is kept before the transaction ends: a stop in between leaves the file,
        // whose import adds nothing that went in already.
        if (!whole)
            keepAsBufferFile(CodePage::toWin1250(answer.join(u"\r\n"_s) + u"\r\n"_s));
        scope.commit();
    });
    return whole;
}

bool SalesImport::importRecord(const SaleRecord &sale, QSet<int> &completed)
{
    Connection &db = m_data.DataBase;
    const QString receiptKey = u"%1/%2/%3"_s.arg(sale.deviceId).arg(sale.report).arg(sale.receipt);
    int receipt = m_receipts.value(receiptKey);
    if (receipt == 0)
        receipt = receiptId(sale.deviceId, sale.report, sale.receipt);
    if (receipt == 0) {
        receipt = m_data.GetNewID();
        db.execute(u"INSERT INTO RECEIPT (ID, REPORTNUMBER, RECEIPTNUMBER, DATETIME, CLERKID, "
                   "INVOICEID, STOCKHANDLED, INVOICENAME, DEVICEID, RECEIPTOK) VALUES "
                   "(?, ?, ?, ?, ?, 0, 1, '', ?, 1)"_s,
                   {receipt, sale.report, sale.receipt,
                    sale.receiptDate.isValid() ? QVariant(sale.receiptDate) : QVariant(),
                    sale.clerk, sale.deviceId});
    }
    // The receipt is stored before the tax is checked, so that a refused sale has a row on which
    // RECEIPTOK can be set to 0.
    m_receipts.insert(receiptKey, receipt);
    const auto [taxId, rate] = taxOf(sale.taxId);
    if (taxId == 0 || sale.taxId <= 0) {
        db.execute(u"UPDATE RECEIPT SET RECEIPTOK=0 WHERE ID=? AND RECEIPTOK=1"_s, {receipt});
        return false;
    }
    // Noted before the test for a stored item: when a kept answer is imported again, a receipt
    // with its items already in must still be marked complete.
    completed.insert(receipt);
    // Makes a repeated import harmless: an item already stored is neither inserted nor taken from
    // stock a second time.
    if (db.scalar(u"SELECT COUNT(*) FROM RECEIPTITEM WHERE RECEIPTID=? AND ITEMNUMBER=?"_s,
                  {receipt, sale.itemNumber})
            .toInt() > 0)
        return true;

    // Zeros go before the cut, so "0005991234567890" keeps all 13 digits of "5991234567890".
    // productByBarcode strips the product barcodes likewise. A sale with an unknown barcode is
    // still stored, with product 0 and an empty name.
    const QString barcode = trimLeadingZeros(sale.barcode).left(13);
    int product = 0;
    QString name;
    if (!barcode.isEmpty()) {
        product = productByBarcode(barcode);
        if (product > 0) {
            auto known = m_names.constFind(product);
            if (known == m_names.cend())
                known = m_names.insert(product,
                                       m_webshop.GetProductNameByID(product, m_locale).left(160));
            name = *known;
        }
    }
    // The register reports gross line totals; a line without a quantity keeps its total as
    // the unit price rather than dividing by nothing.
    const double perUnit = sale.quantity != 0 ? sale.quantity : 1;
    // A line total of 1270 at 27 percent for quantity 2 gives 1270 * 100 / 127 / 2 = 500 net per
    // unit.
    const double net = sale.price * 100 / (rate + 100) / perUnit;
    const double originalNet = sale.originalPrice * 100 / (rate + 100) / perUnit;
    db.execute(u"INSERT INTO RECEIPTITEM (ID, RECEIPTID, ITEMNUMBER, ARTICLENUMBER, PRODUCTID, "
               "PRODUCTNAME, BARCODE, QUANTITY, NETPRICE, ORIGINALNETPRICE, TAXID, TAXRATE) "
               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
               {m_data.GetNewID(), receipt, sale.itemNumber, sale.plu, product, name, barcode,
                sale.quantity, net, originalNet, taxId, rate});
    // The sign is turned, so a sale lowers the stock and a line with a negative quantity raises
    // it.
    if (product > 0 && sale.quantity != 0)
        m_counters().add(product, StockCounter::Program, -sale.quantity);
    return true;
}

std::pair<int, double> SalesImport::taxOf(int registerTaxId)
{
    // The result is kept whether or not a tax was found, so each register tax number is looked up
    // once per run.
    auto known = m_taxes.constFind(registerTaxId);
    if (known == m_taxes.cend()) {
        TTaxData tax;
        m_data.GetTaxDataByECRID(registerTaxId, tax);
        known = m_taxes.insert(registerTaxId, {tax.ID, tax.Value});
    }
    return *known;
}

namespace {

QString withoutTrailingBlanks(QString text)
{
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

} // namespace

int SalesImport::productByBarcode(const QString &barcode)
{
    // Loaded at the first barcode of a run and then used for the rest, which replaces a query per
    // sale line. An unknown barcode gives 0.
    if (!m_barcodes) {
        m_barcodes.emplace();
        // Highest id first, so that the lowest id of a shared barcode is the one kept.
        Cursor rows = m_data.DataBase.openCursor(
            u"SELECT ID, UPPER(TRIM(LEADING '0' FROM BARCODE)) FROM PRODUCT WHERE BARCODE IS "
            "NOT NULL ORDER BY ID DESC"_s);
        while (rows.next())
            m_barcodes->insert(withoutTrailingBlanks(rows.toString(1)), int(rows.toInt(0)));
    }
    // The engine compared the texts as equal when they differed only in trailing blanks.
    return m_barcodes->value(withoutTrailingBlanks(barcode.toUpper()));
}

void SalesImport::keepAsBufferFile(const QByteArray &contents)
{
    const QDir folder(m_folder);
    // The same answer refused again stays in its one file.
    for (const QString &name : bufferFiles()) {
        QFile kept(folder.filePath(name));
        if (kept.open(QIODevice::ReadOnly) && kept.readAll() == contents)
            return;
    }
    // Two answers kept within the same second would share a name, so the second gets "_1" before
    // the extension, the third "_2".
    const QString stem = u"micra_%1"_s.arg(QDateTime::currentSecsSinceEpoch());
    QString name = stem + u".buf"_s;
    for (int n = 1; folder.exists(name); ++n)
        name = u"%1_%2.buf"_s.arg(stem).arg(n);
    QSaveFile file(folder.filePath(name));
    // Throwing here keeps importRecords from reaching its commit, so a partly booked answer is not
    // stored without its file.
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size() ||
        !file.commit())
        throw std::runtime_error(u"The register's sales cannot be kept in %1."_s
                                     .arg(folder.filePath(name))
                                     .toStdString());
}

QStringList SalesImport::bufferFiles() const
{
    QFileInfoList files = QDir(m_folder).entryInfoList({u"*.buf"_s}, QDir::Files);
    // Oldest first, so that answers are imported in the order they were kept; equal times fall
    // back to the name for a fixed order.
    std::sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) {
        const QDateTime at = a.lastModified(), bt = b.lastModified();
        return at != bt ? at < bt : a.fileName() < b.fileName();
    });
    QStringList names;
    for (const QFileInfo &info : files)
        names.append(info.fileName());
    return names;
}

bool SalesImport::importBufferFiles()
{
    bool all = true;
    // The names are collected once, so a file kept during the loop waits for the next call. If an
    // import throws, its file and the ones after it stay in place.
    for (const QString &name : bufferFiles()) {
        const QString path = QDir(m_folder).filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            all = false;
            continue;
        }
        const QStringList answer = readAnswerLines(file.readAll());
        file.close();
        if (importRecords(answer))
            QFile::remove(path);
        else
            all = false;
    }
    return all;
}

void SalesImport::importSaleBuffer()
{
    const QString path = QDir(m_folder).filePath(SaleBufferName);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray contents = file.readAll();
    file.close();
    try {
        // A false result needs no handling: importRecords has then already kept the answer as a
        // buffer file, and the original can go.
        importAnswer(readAnswerLines(contents));
    } catch (...) {
        // The kit writes the file again with the next sale: what did not go in waits aside.
        keepAsBufferFile(contents);
        // Not reached when the copy could not be kept, so the sales remain in the original file.
        QFile::remove(path);
        throw;
    }
    QFile::remove(path);
}

bool SalesImport::articleByBarcode(const QString &barcode, ArticleData &article)
{
    Connection &db = m_data.DataBase;
    // The barcode is compared with its leading zeros, unlike in the sales import. A product
    // without a name in the default language or without a register tax group is not found.
    Cursor row = db.openCursor(
        u"SELECT P.LISTPRICE, P.CURRENCYID, PD.NAME, T.ECRID, T.TAXVALUE FROM PRODUCT P "
        "JOIN PRODUCTDESCRIPTION PD ON (P.ID=PD.PRODUCTID) JOIN TAX T ON (P.TAXID=T.ID) "
        "WHERE PD.LOCALE=? AND UPPER(P.BARCODE)=? AND T.ECRID>0"_s,
        {m_data.GetDefaultLanguageLocale(), barcode.toUpper()});
    if (!row.next())
        return false;
    const double listPrice = row.toDouble(0);
    const int currencyId = int(row.toInt(1));
    const QString name = row.toString(2);
    const int ecrId = int(row.toInt(3));
    const double rate = row.toDouble(4);
    row.close();

    const double price = forintGrossPrice(m_data, listPrice, currencyId, rate);

    const QByteArray shownName = toRegisterCharset(name.left(18));
    std::memset(article.name, 0, sizeof article.name);
    // The length is limited again after the conversion, as the field takes 18 bytes and the cut
    // before counted characters. Clearing first leaves zeros behind a shorter name.
    std::memcpy(article.name, shownName.constData(), std::min<size_t>(shownName.size(), 18));
    const QByteArray code = CodePage::toWin1250(barcode).left(16);
    std::memset(article.barcode, 0, sizeof article.barcode);
    std::memcpy(article.barcode, code.constData(), size_t(code.size()));
    // A negative price becomes 0, because converting a negative double to an unsigned type is
    // undefined; the fraction is cut off.
    article.price = std::uint32_t(std::max(0.0, price));
    article.taxRate = std::uint32_t(ecrId);
    article.department = std::uint32_t(ecrId);
    article.qac = 0;
    article.tariff = 0;
    return true;
}
