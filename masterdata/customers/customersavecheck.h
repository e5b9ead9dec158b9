#pragma once

#include "masterdata/customers/editorballoon.h"

#include <QStringList>

#include <optional>

class DataSet;
class TKorvProvider;

// The values of a customer row the save checks look at.
struct CustomerEntry
{
    QString name, zip, city, address, addressType, houseNr, lotNumber, taxNr;
    int taxNumberType = 0;           // 0 tax number, 1 tax identification number
    std::optional<int> taxPayerType; // 0 private person, 1 domestic taxpayer, 2 other
    bool simplified = false;         // ISFOREIGNADDR: everything in ADDRESS
    bool reverseCharge = false;      // CONVERSEVATPAY

    // The current row of the customer dataset.
    static CustomerEntry fromRow(const DataSet &customers);
};

// The checks the customer editor runs when it is closed with OK, in their order. The first that
// fails names the control and its balloon; the window stays open.
class CustomerSaveChecks
{
public:
    static constexpr int MinimumZipLength = 4;

    explicit CustomerSaveChecks(const TKorvProvider *texts) : m_texts(texts) {}

    std::optional<BalloonMessage> firstFailure(const CustomerEntry &entry) const;
    // The warnings that do not stop the save (no taxpayer type, no house number).
    static QStringList warnings(const CustomerEntry &entry, const TKorvProvider *texts = nullptr);

private:
    BalloonMessage missing(const QString &control) const;
    BalloonMessage warning(const QString &control, const QString &text) const;
    QString warningTitle() const;

    const TKorvProvider *m_texts;
};
