#pragma once

#include "foundation/shared/mainparams.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class Connection;
class DataSet;
class DocumentRounding;
class Field;
class TDataForm;
class Users;
struct DocumentPageKind;
struct TRoundDataStorage;

// Pieces every document page's editor shares: its footer totals, the cooperative table locks of
// its close, and the claim of a stored document under modification.

struct DocumentTotalsText
{
    QString net, vat, gross;
};
// An amount of a document's footer: the header's left symbol, the amount in the rounding's
// total format, the right symbol, trimmed, then a blank. A header that is not open gives no
// symbols.
class DocumentAmountText
{
public:
    DocumentAmountText(const DataSet &header, const TRoundDataStorage &round);
    QString operator()(long double amount) const;
    // The same from its parts, the amount already written.
    static QString of(const QString &left, const QString &amount, const QString &right);

private:
    const TRoundDataStorage &m_round;
    QString m_left, m_right;
};
// The amount cells of a draft's line grid in the decimals its footer and its print use, while the
// object lives: the unit-price fields in the rounding's unit-price format, the value fields in
// its subtotal format, the rounding being the kind's, never below the decimals of the currency of
// the draft (the header's VALUTAID). Only what is shown changes: the values and what a cell
// offers for editing keep every digit.
class LineAmountTexts
{
public:
    LineAmountTexts(DataSet &lines, const QStringList &unitPriceFields,
                    const QStringList &valueFields, const DataSet &header, Connection &db,
                    std::function<TRoundDataStorage()> kindRounding);
    ~LineAmountTexts();
    LineAmountTexts(const LineAmountTexts &) = delete;
    LineAmountTexts &operator=(const LineAmountTexts &) = delete;

private:
    struct Shown;
    std::shared_ptr<Shown> m_shown;
};

// The draft's totals as the footer shows them (the line being edited counts with its unposted
// values); sumsKind is the data module's kind of GetItemPriceSum. By default net and VAT are the
// sums of all lines, each rounded; perVatRate rounds each rate's net and VAT by themselves and
// adds them, as a VAT breakdown does.
DocumentTotalsText documentTotals(TDataForm &data, DocumentRounding &rounding,
                                  const DocumentPageKind &kind, int sumsKind, DataSet &header,
                                  DataSet &lines, bool perVatRate = false);

// Holds the kind's close locks for the owner from construction to destruction (null users: no
// locks). taken() is false when the lock service gave up (it said why).
class DocumentCloseLock
{
public:
    DocumentCloseLock(Users *users, const QString &tables, const QString &owner);
    ~DocumentCloseLock();
    DocumentCloseLock(const DocumentCloseLock &) = delete;
    DocumentCloseLock &operator=(const DocumentCloseLock &) = delete;
    bool taken() const { return m_taken; }

private:
    Users *m_users;
    QString m_tables, m_owner;
    bool m_taken = false;
};

// Another user (1 or above) whose claim under the key names the document; 0 when none.
int otherModificationClaim(Connection &db, const QString &claimKey, int documentId, int userId);

// The text into a text field, cut to the field's size.
void setFittedText(Field &field, const QString &text);

// Makes the customer the current row of the customer list, reading the list again when the
// customer was written since it was read (another workstation, an import); false when the
// customer is not there.
bool locateCustomer(DataSet &customers, int customerId);

// The VAT a draft line takes when its product gives none.
struct DraftLineVat
{
    double rate = 0;
    int key = 0;
};
// The VAT of every line of a draft (lineTable: the kind's draft line table): with a key, VAT 0
// under that key (a foreign-currency or reverse-charge document); without one, each line its
// product's VAT again. A line without a stored product takes the fallback when one is given,
// else keeps its own VAT.
void rewriteDraftLineVat(Connection &db, const QString &lineTable, int draftId,
                         std::optional<int> noVatKey,
                         std::optional<DraftLineVat> fallback = std::nullopt);

// A new draft header of any document page: appended (the dataset opened when closed), filled
// and posted as one; when filling or the post fails, the header is dropped again (a draft that
// was never posted leaves no row) and the error goes on.
void appendDraftHeader(DataSet &header, const std::function<void(DataSet &header)> &fill);

// The rounding method of the book (of the kind) becomes the main window's rounding of the kind,
// never below the decimals of the document's currency (methodInCurrency); a book without one
// leaves it.
void applyBookRounding(TDataForm &data, DocumentRounding &rounding, TMainCertificateType kind,
                       int bookId, quint8 currencyDecimals = 0);
// The rounding of the kind once applyBookRounding has run for the book.
TRoundDataStorage bookRoundData(TDataForm &data, const DocumentRounding &rounding,
                                TMainCertificateType kind, int bookId, quint8 currencyDecimals = 0);

// The currency a document of a book is written in: that of the book's bank account
// (bookBankDataId), else that of the issuer's account on the document, else the book's own; 0
// when none is set.
int bookCurrencyId(TDataForm &data, int bookBankDataId, int bookCurrency,
                   const QString &issuerAccount);
