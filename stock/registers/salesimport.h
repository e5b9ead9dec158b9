#pragma once

#include "stock/registers/openplukit.h"
#include "stock/registers/registerformats.h"
#include "stock/stockcounters.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TDataForm;
class TWSDataForm;

// The gross price in whole forints, as the register counts: the net list price with the VAT
// rate, through the default currency into forints when the product has another currency,
// rounded once.
double forintGrossPrice(TDataForm &data, double listPrice, int currencyId, double rate);

// The sales a cash register reports become till receipts: one RECEIPT row per register receipt
// (known by the register's DEVICEID, report and receipt number) and one RECEIPTITEM row per
// sold item, each new item taking its quantity off the program stock. One answer is imported in
// one transaction, so an import that breaks off leaves nothing of that answer, and a second
// import of the same answer adds nothing.
//
// An item naming a register tax id that no VAT key carries stops the answer: the items before
// it are kept, its receipt is marked incomplete (RECEIPTOK 0) and the whole answer waits in a
// buffer file "micra_<seconds>[_n].buf" of the program folder until a later refresh, once the
// VAT key is set, imports it again.
class SalesImport
{
public:
    SalesImport(TDataForm &data, TWSDataForm &webshop, std::function<StockCounters()> counters,
                QString programFolder);

    static inline const QString SaleBufferName = QStringLiteral("BUFFER.TXT");

    // True when the VAT keys carry exactly five distinct register tax ids.
    bool registerTaxesAssigned();
    // The receipt of the register; 0 when none.
    int receiptId(int deviceId, int report, int receipt);

    // Imports one answer; when a record is refused the answer is kept as a buffer file and
    // false is returned. A broken answer throws and imports nothing.
    bool importAnswer(const QStringList &answer);
    // Imports every buffer file of the program folder, oldest first; a file whose import
    // succeeds is deleted. False when any stays.
    bool importBufferFiles();
    // The open-PLU register's finished sale: "BUFFER.TXT" is imported and deleted. A file that
    // does not import whole is kept as a buffer file instead of being lost.
    void importSaleBuffer();

    // The open-PLU register's article question: the product of the barcode (any case) with a
    // register tax id; false, the article untouched, when there is none.
    bool articleByBarcode(const QString &barcode, ArticleData &article);

    // The buffer files of the program folder, oldest first.
    QStringList bufferFiles() const;

    // Called before each sale record is written (for tests that break an import off midway).
    void setRecordObserver(std::function<void(const SaleRecord &)> observer)
    {
        m_observer = std::move(observer);
    }

private:
    // False when a record was refused; the receipts refused are listed.
    bool importRecords(const QStringList &answer);
    bool importRecord(const SaleRecord &sale, QSet<int> &completed);
    void keepAsBufferFile(const QByteArray &contents);
    // The product of a barcode (leading zeros gone, any case), the lowest id when several
    // share it; 0 when none. The barcodes are read once per answer (a look-up per item read
    // every product, as no index serves the trimmed barcode).
    int productByBarcode(const QString &barcode);

    TDataForm &m_data;
    TWSDataForm &m_webshop;
    // The counters with the rounding set now.
    std::function<StockCounters()> m_counters;
    QString m_folder;
    QString m_locale;
    std::function<void(const SaleRecord &)> m_observer;
    // Of the answer being imported: the products by barcode (read on first use) and the names
    // found so far.
    std::optional<QHash<QString, int>> m_barcodes;
    QHash<int, QString> m_names;
    // The VAT key (id, rate) of each register tax id met, and the receipts of the answer found
    // or written, by device, report and receipt number.
    QHash<int, std::pair<int, double>> m_taxes;
    QHash<QString, int> m_receipts;
    std::pair<int, double> taxOf(int registerTaxId);
};
