#pragma once

#include "exchange/import/importfiles.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class Connection;
struct TLoginedUserData;

// The kinds of imported master data paired with local records, and their bit in a staged row's
// CHECKOK (set while the row's key of that kind has no pairing; 0: fully paired, below 0 or
// empty: not yet checked).
enum class PairingKind { Customer = 0, Product = 1, PayMode = 2, Currency = 3 };
int pairingBit(PairingKind kind);
// The user right that adding or changing a local record of the kind needs: customers,
// products, pay modes or currencies.
int pairingRight(PairingKind kind);

// A staged invoice as the import window lists it: one row per INVOICEID, its header taken from
// its first staged line, its state from all of its lines.
struct StagedInvoice
{
    qint64 invoiceId = 0;
    qint64 customerId = 0;
    QString customerName;
    QString customerZip, customerCity, customerAddress;
    qint64 payModeId = 0;
    QString payModeName;
    qint64 currencyId = 0;
    QString currencyName;
    double exchangeRate = 0;
    QDate performDate;
    QString orderNumber;
    QString customerComment;
    int checkBits = -1; // the bits of all lines joined; -1: a line is not yet checked
    bool imported = false;
    bool toQuotation = false;
    // Every pairing made and no invoice closed from it yet: it may be converted.
    bool ready() const { return checkBits == 0 && !imported; }
};

struct StagedLine
{
    int id = 0;
    qint64 articleId = 0;
    QString articleName, articleSzj, articleNr, articleUnit, articleVatCode;
    double quantity = 0;
    double unitPrice = 0;
    double discount = 0;
    double vat = 0;
    QString comment;
    int checkBits = -1;
};

// The import's work on the staging table SZLAIMPORT and the four pairing tables (VEVOSYNC,
// CIKKSYNC, FIZMODSYNC, VALUTASYNC): staging the rows of a file, the pairing check, the
// pairings, the list of staged invoices, their marks and removal. Every value reaches SQL as a
// parameter; the check bits are set and cleared as bits.
class ImportData
{
public:
    explicit ImportData(Connection &db);

    Connection &db() { return m_db; }

    // The logged-in user whose rights every add and update of local master data is checked
    // against (the shell sets it; the user record outlives this object).
    void setUser(const TLoginedUserData &user) { m_user = &user; }
    // Whether the user holds the right (a supervisor holds every right). No user set: refused,
    // as nobody may change master data unseen.
    bool allows(int right) const;
    bool mayChange(PairingKind kind) const { return allows(pairingRight(kind)); }

    // Stages the rows in one transaction: the lines of invoices already staged are skipped (the
    // set is taken before the first row, so all lines of a new invoice are staged even when the
    // file lists them apart), each new row gets a new id, IMPORTED 0, TOQUOTATION 0, today's
    // date when the file gives none, and its check bits. A row the database refuses rolls the
    // whole file back and throws StagingError naming its line; nothing of the file stays.
    struct StagingResult
    {
        int stagedRows = 0;
        int skippedRows = 0;          // lines of invoices already staged
        QList<qint64> stagedInvoices; // the new invoices, in file order
    };
    StagingResult stage(const QList<InvoiceImportFiles::Row> &rows);

    // The pairing check of every row not yet checked (CHECKOK empty or below 0).
    void checkAllNewInvoice();
    // The check of every row of one foreign key of a kind (after its pairing changed).
    void updateCheckOkField(PairingKind kind, qint64 foreignKey);

    // The local id paired with the sender's key; -1 when there is none.
    int getForeignKey(PairingKind kind, qint64 foreignKey);
    // A new pairing, written only when the key has none yet (true when written). A new one
    // clears the kind's bit in the key's rows (rows not yet checked are checked); a key paired
    // already has its rows checked again.
    bool createPairing(PairingKind kind, qint64 foreignKey, const QString &foreignName,
                       int localId);
    // Points the key's pairing at another local record; the rows are checked again.
    void changePairing(PairingKind kind, qint64 foreignKey, int localId);
    // Removes a pairing row (by its ID); once the key has no pairing left, the staged rows of its
    // key get the kind's bit set (rows not yet checked stay so) and cannot be converted until
    // paired again. Pairings removed elsewhere (a product's deletion) set the bit alike.
    void removePairing(PairingKind kind, int pairingId);
    struct Pairing
    {
        int id = 0;
        int localId = 0;
        qint64 foreignKey = 0;
        QString foreignName;
    };
    QList<Pairing> pairings(PairingKind kind);
    // The local records of a kind a key may be paired with, by name (products through the
    // workstation's product view).
    struct LocalRecord
    {
        int id = 0;
        QString name;
        QString info; // customer: zip, city and address; product: SZJ and article number
    };
    QList<LocalRecord> localRecords(PairingKind kind, const QString &productView);

    // The staged invoices, the not yet convertible first; the done ones only when asked.
    QList<StagedInvoice> invoices(bool showDone);
    // One staged invoice (invoiceId 0 when there is none).
    StagedInvoice invoice(qint64 invoiceId);
    QList<StagedLine> lines(qint64 invoiceId);

    // The marks the closes of documents made from an import set.
    void setImportedField(qint64 invoiceId, bool imported);
    void setToQuotationField(qint64 invoiceId, bool toQuotation);

    // The removals of the import window; the number of rows removed.
    enum class Removal { Invoice, Unpaired, PairedNotDone, Done, All };
    int remove(Removal removal, qint64 invoiceId = 0);

    // The exchange factor (CVALUE) of the local currency paired with the staged invoice's
    // currency; -1 when it is not paired or the currency no longer exists.
    double exchangeFactor(qint64 invoiceId);

private:
    // Sets the check bits of the rows of the condition (:KEY in it is the key given); a kind
    // given is paired for each of them.
    void checkRows(const QString &condition, const QVariant &key,
                   std::optional<PairingKind> paired);

    Connection &m_db;
    const TLoginedUserData *m_user = nullptr;
};

// A file's row the database refused while staging.
class StagingError : public std::runtime_error
{
public:
    StagingError(int line, const QString &message);
    int line() const { return m_line; }

private:
    int m_line;
};
