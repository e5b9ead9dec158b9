#pragma once

#include "data/datamodule/masterdatarecords.h"
#include "foundation/shared/mainparams.h"

#include <QHash>

#include <functional>
#include <memory>

class Connection;

// The rounding the main window keeps for each kind of document and for the base method
// (fRDS_Invoice … fRDS_ChestOut and fRDS_BASE): the data module reads their sensitivity and
// formats, and hands it the rounding method of a document's book when it fills a document's print
// or voucher data (TMainForm.SetRounding). The main window implements it; tests fake it.
class DocumentRounding
{
public:
    virtual ~DocumentRounding();

    // The rounding of a kind of document.
    virtual TRoundDataStorage RoundData(TMainCertificateType kind) const = 0;
    // The rounding of the base method.
    virtual TRoundDataStorage BaseRoundData() const = 0;
    // The rounding method becomes the rounding of the kind; ctReceipt has none and ignores it.
    virtual void SetRounding(TMainCertificateType kind, const TRoundingMethodData &method) = 0;
    // What RoundData(kind) gives once SetRounding(kind, method) has run.
    virtual TRoundDataStorage RoundDataWith(TMainCertificateType kind,
                                            const TRoundingMethodData &method) const;
};

// The rounding a method gives: each precision with its display pattern, the round-to-five flags
// and the sensitivity.
TRoundDataStorage roundDataOf(const TRoundingMethodData &method);

// The decimals an amount in a currency is never rounded below, by the currency's code: none for
// the forint and for the currencies without a minor unit (yen, won, Icelandic króna) or without
// a code, two for any other currency.
quint8 currencyDecimals(const QString &code);

// A book's rounding method as a document in a currency whose amounts keep `decimals` applies it:
// unit prices, subtotals, totals and the payable amount each keep the method's decimals or the
// currency's, whichever are more. A euro invoice in a book of whole forints is so written in
// cents, a forint invoice as its book says.
TRoundingMethodData methodInCurrency(TRoundingMethodData method, quint8 decimals);
// The same rule for a rounding already made (a kind's rounding of the main window): each of its
// formats keeps its decimals or the currency's, whichever are more.
TRoundDataStorage roundDataInCurrency(TRoundDataStorage rounding, quint8 decimals);

// The rounding of documents in several currencies (the rows of a list, a printed list): the
// kind's rounding, never below the decimals of a document's currency (roundDataInCurrency), so
// that a euro document among whole forints keeps its cents. A currency's decimals are read once;
// copies share what was read.
class RoundingByCurrency
{
public:
    RoundingByCurrency(Connection &db, std::function<TRoundDataStorage()> kindRounding);
    TRoundDataStorage operator()(int currencyId) const;

private:
    Connection *m_db;
    std::function<TRoundDataStorage()> m_kindRounding;
    std::shared_ptr<QHash<int, quint8>> m_decimals;
};
