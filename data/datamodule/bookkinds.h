#pragma once

// What the files of the document books share: where each kind of document keeps its books and
// its numbers, and a reader of book rows.

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/mainparams.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

namespace books {

// Where a kind of document keeps its books and its numbers.
struct BookKind
{
    QString bookTable;
    QString documentTable;
    QString bookColumn; // the document header's column naming its book
    int (TConfig::*lastUsedBook)() const;
    DataSet TDataForm::*books;
    bool cashBook = false;
};

inline std::optional<BookKind> bookKind(TMainCertificateType type)
{
    switch (type) {
    case ctInvoice:
        return BookKind{QStringLiteral("INVOICEBOOKS"), QStringLiteral("SZLAKIF"),
                        QStringLiteral("INVOICEBOOKID"), &TConfig::GetLastUsedInvoiceBookID,
                        &TDataForm::InvoiceBooksT};
    case ctDelivery:
        return BookKind{QStringLiteral("DELIVERYBOOKS"), QStringLiteral("SZLEVF"),
                        QStringLiteral("DELIVERYBOOKID"), &TConfig::GetLastUsedDeliveryBookID,
                        &TDataForm::DeliveryBooksT};
    case ctQuotation:
        return BookKind{QStringLiteral("QUOTATIONBOOKS"), QStringLiteral("AJANLF"),
                        QStringLiteral("QUOTATIONBOOKID"), &TConfig::GetLastUsedQuotationBookID,
                        &TDataForm::QuotationBooksT};
    case ctIncomingCert:
        return BookKind{QStringLiteral("INCOMINGCERTBOOKS"), QStringLiteral("BEBIZF"),
                        QStringLiteral("INCOMINGCERTBOOKID"),
                        &TConfig::GetLastUsedIncomingCertBookID, &TDataForm::IncomingCertBooksT};
    case ctChestIn:
        return BookKind{QStringLiteral("CHESTINBOOKS"),  QStringLiteral("BEPENZTARBIZ"),
                        QStringLiteral("CHESTINBOOKID"), &TConfig::GetLastUsedChestInBookID,
                        &TDataForm::ChestInBooksT,       true};
    case ctChestOut:
        return BookKind{QStringLiteral("CHESTOUTBOOKS"),  QStringLiteral("KIPENZTARBIZ"),
                        QStringLiteral("CHESTOUTBOOKID"), &TConfig::GetLastUsedChestOutBookID,
                        &TDataForm::ChestOutBooksT,       true};
    case ctReceipt:
        break;
    }
    return std::nullopt;
}

// The kinds the certificate-book operations take: every book kind but the invoice books.
inline std::optional<BookKind> certificateKind(TMainCertificateType type)
{
    return type == ctInvoice ? std::nullopt : bookKind(type);
}

inline int currentYear()
{
    return QDate::currentDate().year();
}

// Reads columns of the current row by name; a column the statement lacks, or a null, reads as
// 0 or the empty text.
class RowReader
{
public:
    explicit RowReader(Cursor &cursor)
        : m_cursor(cursor)
    {}
    bool has(const QString &column) const { return m_cursor.indexOf(column) >= 0; }
    int integer(const QString &column) const
    {
        const int index = m_cursor.indexOf(column);
        return index >= 0 && !m_cursor.isNull(index) ? int(m_cursor.toInt(index)) : 0;
    }
    QString text(const QString &column) const
    {
        const int index = m_cursor.indexOf(column);
        return index >= 0 && !m_cursor.isNull(index) ? m_cursor.toString(index) : QString();
    }
    QVariant value(const QString &column) const
    {
        const int index = m_cursor.indexOf(column);
        return index >= 0 ? m_cursor.value(index) : QVariant();
    }

private:
    Cursor &m_cursor;
};

} // namespace books
