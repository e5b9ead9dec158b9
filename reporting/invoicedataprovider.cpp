/*
 * Builds the InvoiceData XML document of one invoice, either a stored one or a draft, from
 * database rows. InvoiceDataXML picks the tables and loads the header row into m_head; the write
 * methods then hang their sections on one element tree, reading that header and running small
 * queries of their own. They share state and run in a fixed order: the customer status is settled
 * before the head is written, and writeDetail sets the exchange rate m_rate that lines, product
 * fees and summary multiply by. Numbers pass through the InvoiceDataFormat functions, so rounding
 * happens when a value is written.
 */
#include "reporting/invoicedataprovider.h"

#include "data/datamodule/invoicesums.h"
#include "foundation/db/connection.h"
#include "foundation/text/texthelpers.h"
#include "reporting/invoicedatatext.h"

#include <QDate>

#include <cmath>
#include <exception>

using namespace Qt::StringLiterals;

namespace {

long double roundHalfAway(long double value, int decimals)
{
    const long double scale = std::pow(10.0L, decimals);
    // A binary representation error just below a half still rounds up.
    const long double scaled = std::floor(std::fabs(value) * scale + 0.5L + 1e-9L);
    const long double result = scaled / scale;
    return value < 0 ? -result : result;
}

QString fixed(long double value, int decimals)
{
    long double rounded = roundHalfAway(value, decimals);
    // A value such as -0.001 at 2 decimals rounds to negative zero, which compares equal to 0 and
    // is replaced here by the positive one.
    if (rounded == 0)
        rounded = 0; // no "-0.00"
    return QString::number(double(rounded), 'f', decimals);
}

// A null or unreadable date gives an empty text, and the callers still write their element with
// it.
QString dateText(const QVariant &value)
{
    return value.toDate().toString(u"yyyy-MM-dd"_s);
}

// The codes that writeVatRate compares with the upper-cased TAX name when the rate is not
// positive. Each code in these two lists needs an entry in reasonOf too; without one its reason
// element would be empty.
const QStringList ExemptionCodes{u"AAM"_s, u"TAM"_s, u"KBAET"_s, u"KBAUK"_s, u"EAM"_s, u"NAM"_s};
const QStringList OutOfScopeCodes{u"ATK"_s, u"EUFAD37"_s, u"EUFADE"_s, u"EUE"_s, u"HO"_s};

QString reasonOf(const QString &code)
{
    static const QHash<QString, QString> reasons{
        {u"AAM"_s, u"Mentes (ÁFA tv. XIII. fejezet)"_s},
        {u"TAM"_s, u"Mentes (ÁFA tv. 85.§ (1) i,  86.§))"_s},
        {u"KBAET"_s, u"Mentes (ÁFA tv. 89. §)"_s},
        {u"KBAUK"_s, u"Mentes (ÁFA tv. 89. § (2))"_s},
        {u"EAM"_s, u"Mentes (ÁFA tv. 98-109. §)"_s},
        {u"NAM"_s, u"Mentes (ÁFA tv. 110-118. §)"_s},
        {u"ATK"_s, u"ÁFA hatályán kívül (2-3. §)"_s},
        {u"EUFAD37"_s, u"ÁFA hatályán kívül (37. § (1))"_s},
        {u"EUFADE"_s, u"ÁFA hatályán kívül"_s},
        {u"EUE"_s, u"ÁFA hatályán kívül"_s},
        {u"HO"_s, u"ÁFA hatályán kívül"_s},
    };
    return reasons.value(code);
}

// A tax number's parts: eight digits, the VAT code, the county code.
void writeTaxNumber(XmlOutElement &parent, const QString &number)
{
    // The parts are cut by position, so the number must arrive without hyphens: "12345678-2-41"
    // has to come as "12345678241" to give 12345678, 2 and 41. A number that is too short yields
    // empty parts, not an error.
    parent.add(u"base:taxpayerId"_s, number.mid(0, 8));
    parent.add(u"base:vatCode"_s, number.mid(8, 1));
    parent.add(u"base:countyCode"_s, number.mid(9, 2));
}

QString withoutHyphens(const QString &text)
{
    return QString(text).remove(u'-').trimmed();
}

// Leaves the element out altogether when the value is blank, unlike a plain add, which would write
// an empty one.
void addOptional(XmlOutElement &parent, const QString &name, const QString &value)
{
    const QString trimmed = value.trimmed();
    if (!trimmed.isEmpty())
        parent.add(name, trimmed);
}

// With a prefix the account loses its spaces and hyphens and is joined to it: "AB12" and
// "12345678-12345678" give "AB121234567812345678". Without one the account keeps its own grouping
// and is just trimmed.
QString bankAccount(const QString &prefix, const QString &account)
{
    if (!prefix.trimmed().isEmpty())
        return prefix.trimmed() + QString(account).remove(u' ').remove(u'-');
    return account.trimmed();
}

} // namespace

namespace InvoiceDataFormat {

QString amount(long double value)
{
    return fixed(value, 2);
}

// Four decimals; the unit prices of the lines are written with it as well.
QString quantity(long double value)
{
    return fixed(value, 4);
}

QString rate(long double value)
{
    return fixed(value, 6);
}

// The database holds whole percents while the document takes a fraction: 27 becomes 0.2700.
QString percentage(double vatRate)
{
    return fixed(static_cast<long double>(vatRate) / 100, 4);
}

} // namespace InvoiceDataFormat

using namespace InvoiceDataFormat;

TKorvanaInvoiceProvider::TKorvanaInvoiceProvider(Connection &connection,
                                                 const TQuilmoInvoices &invoices)
    : m_connection(connection)
    , m_invoices(invoices)
{}

// Reads the first row of the result; no row gives an empty Row, which callers test with isEmpty.
// Column names are stored in upper case, so look-ups must use upper case whatever the driver
// returns. NULL becomes an empty QVariant, which reads as "" or 0.
TKorvanaInvoiceProvider::Row TKorvanaInvoiceProvider::readRow(const QString &sql,
                                                              const QVariantList &params) const
{
    Row row;
    Cursor cursor = m_connection.openCursor(sql, params);
    if (!cursor.next())
        return row;
    for (int i = 0; i < cursor.columnCount(); ++i)
        row.insert(cursor.column(i).name.toUpper(),
                   cursor.isNull(i) ? QVariant() : cursor.value(i));
    return row;
}

// The first column of the first row. A missing row and a NULL give the same empty QVariant, so
// callers can set one default for both.
QVariant TKorvanaInvoiceProvider::lookUp(const QString &sql, const QVariantList &params) const
{
    Cursor cursor = m_connection.openCursor(sql, params);
    if (!cursor.next() || cursor.isNull(0))
        return {};
    return cursor.value(0);
}

// This and the two number readers below take a column that is NULL or absent from m_head as "" or
// 0, without an error.
QString TKorvanaInvoiceProvider::headText(const char *column) const
{
    return m_head.value(QLatin1StringView(column)).toString();
}

double TKorvanaInvoiceProvider::headNumber(const char *column) const
{
    return m_head.value(QLatin1StringView(column)).toDouble();
}

int TKorvanaInvoiceProvider::headInt(const char *column) const
{
    return m_head.value(QLatin1StringView(column)).toInt();
}

// Reads SZLAKIF even while a draft is being written, so the invoices a draft refers to are looked
// up among the stored ones. An unknown ID gives an empty text.
QString TKorvanaInvoiceProvider::invoiceNumberOf(int invoiceID) const
{
    const Row row =
        readRow(u"SELECT ELOTAG, SORSZAM, UTOTAG FROM SZLAKIF WHERE ID = ?;"_s, {invoiceID});
    if (row.isEmpty())
        return {};
    return row.value(u"ELOTAG"_s).toString().trimmed() +
           IntToFixText(row.value(u"SORSZAM"_s).toInt(), 6, false) + u'/' +
           QString::number(row.value(u"UTOTAG"_s).toInt());
}

// The free text of the invoice's book. writeDetail and writeVatRate search it for Hungarian
// phrases that switch on special indicators, so the wording of that text affects the document.
QString TKorvanaInvoiceProvider::bookInfo() const
{
    return lookUp(u"SELECT MOREINFO FROM INVOICEBOOKS WHERE ID = ?;"_s, {headInt("INVOICEBOOKID")})
        .toString();
}

// Needs no earlier InvoiceDataXML call, as it reads the row by itself. A database error is
// swallowed and gives the same empty text as an invoice without a hash.
QString TKorvanaInvoiceProvider::InvoiceEInvoiceHash(int invoiceID)
{
    try {
        return lookUp(u"SELECT EINVOICEHASH FROM SZLAKIF WHERE ID = ?;"_s, {invoiceID}).toString();
    } catch (const std::exception &) {
        return {};
    }
}

QByteArray TKorvanaInvoiceProvider::InvoiceDataXML(int invoiceID, bool fromTMP)
{
    // Everything the write methods share is set anew for each call, so one provider can write
    // several invoices in turn, but not two at once. The three table names must come from the same
    // family, since the line and fee rows are found through the header's ID.
    m_fromTMP = fromTMP;
    m_headerTable = fromTMP ? u"SZLAKIF_TMP"_s : u"SZLAKIF"_s;
    m_lineTable = fromTMP ? u"SZLAKIT_TMP"_s : u"SZLAKIT"_s;
    m_feeTable = fromTMP ? u"SZLAKIT_TMP_ENVFEE"_s : u"SZLAKIT_ENVFEE"_s;
    m_invoiceID = invoiceID;
    // Neutral value until writeDetail works out the invoice's own rate.
    m_rate = 1;
    if (invoiceID <= 0)
        throw QuilmoError(u"Invoice ID not found! (%1)"_s.arg(invoiceID));
    m_head = readRow(u"SELECT * FROM %1 WHERE ID = ?;"_s.arg(m_headerTable), {invoiceID});
    if (m_head.isEmpty())
        throw QuilmoError(u"Invoice ID not found! (%1)"_s.arg(invoiceID));

    XmlOutElement root(u"InvoiceData"_s);
    root.setAttribute(u"xmlns"_s, QString::fromLatin1(QuilmoNamespaces::Data));
    root.setAttribute(u"xmlns:common"_s, QString::fromLatin1(QuilmoNamespaces::Common));
    root.setAttribute(u"xmlns:base"_s, QString::fromLatin1(QuilmoNamespaces::Base));
    root.add(u"invoiceNumber"_s, headText("ELOTAG").trimmed() +
                                     IntToFixText(headInt("SORSZAM"), 6, false) + u'/' +
                                     QString::number(headInt("UTOTAG")));
    root.add(u"invoiceIssueDate"_s, dateText(m_head.value(u"ROGZDAT"_s)));
    root.add(u"completenessIndicator"_s, u"false"_s);
    XmlOutElement &invoice = root.add(u"invoiceMain"_s).add(u"invoice"_s);

    // Settled before writeHead, because writeCustomer decides by it which customer data goes out.
    // A missing customer or a NULL type counts as 0 and so as a private person; any type other
    // than 0 and 1 stays OTHER.
    m_customerVatStatus = TCustomerVatStatus::OTHER;
    const QVariant taxpayerType =
        lookUp(u"SELECT TAXPAYERTYPE FROM CUSTOMER WHERE ID = ?;"_s, {headInt("VEVOAZO")});
    switch (taxpayerType.isNull() ? 0 : taxpayerType.toInt()) {
    case 0:
        m_customerVatStatus = TCustomerVatStatus::PRIVATE_PERSON;
        break;
    case 1:
        m_customerVatStatus = TCustomerVatStatus::DOMESTIC;
        break;
    default:
        break;
    }

    // Types 1 and 4 refer back to an earlier invoice. writeLine tests the same two values to add
    // its line references, so both places must change together.
    const int invoiceType = headInt("SZAMLATIP");
    if (invoiceType == 1 || invoiceType == 4)
        writeReference(invoice);
    // The head has to come before the lines, the fees and the summary: its last step, writeDetail,
    // replaces m_rate, and with the initial 1 their HUF amounts would stay unconverted.
    writeHead(invoice);
    writeLines(invoice);
    writeProductFeeSummary(invoice);
    writeSummary(invoice);
    // Runs on the finished tree, so anything added to the document must be added before this step.
    InvoiceDataText::makePlain(root);
    return WriteXmlDocument(root, true);
}

void TKorvanaInvoiceProvider::writeReference(XmlOutElement &invoice)
{
    const int baseInvoice = headInt("BASEINVOICEID");
    // A chain hangs on BASEINVOICEID when that is positive and on REFERENCEID otherwise. The
    // column used for counting below follows the same choice, so that the ID is compared with the
    // column it came from; writeLines repeats the rule.
    const int chainBase = baseInvoice > 0 ? baseInvoice : headInt("REFERENCEID");
    XmlOutElement &reference = invoice.add(u"invoiceReference"_s);
    reference.add(u"originalInvoiceNumber"_s, invoiceNumberOf(chainBase));
    const QVariant transaction = lookUp(
        u"SELECT MAX(TRANSACTIONID) MTID FROM INVOICESOFQUILMOTRANSACTION WHERE INVOICEID = ?;"_s,
        {chainBase});
    // True when the invoice at the start of the chain has no transaction with a positive ID, which
    // covers both no row at all and NULL from MAX.
    reference.add(u"modifyWithoutMaster"_s,
                  QuilmoXMLBoolString(transaction.isNull() || transaction.toInt() <= 0));
    const QString column = baseInvoice > 0 ? u"BASEINVOICEID"_s : u"REFERENCEID"_s;
    // Table and column names cannot be bound as parameters, so they are put into the text from
    // fixed names, while the IDs are bound. The invoice itself is excluded and added back as the +
    // 1 below: with two others in the chain the index is 3.
    const int others =
        lookUp(u"SELECT COUNT(ID) RCOUNT FROM %1 WHERE (%2 = ?) AND (ID <> ?);"_s.arg(m_headerTable,
                                                                                      column),
               {chainBase, m_invoiceID})
            .toInt();
    reference.add(u"modificationIndex"_s, QString::number(others + 1));
}

// writeDetail sets m_rate, so nothing before it here may write a converted amount.
void TKorvanaInvoiceProvider::writeHead(XmlOutElement &invoice)
{
    XmlOutElement &head = invoice.add(u"invoiceHead"_s);
    writeSupplier(head);
    writeCustomer(head);
    writeDetail(head);
}

void TKorvanaInvoiceProvider::writeSupplier(XmlOutElement &head)
{
    XmlOutElement &supplier = head.add(u"supplierInfo"_s);
    writeTaxNumber(supplier.add(u"supplierTaxNumber"_s),
                   CleanText(withoutHyphens(headText("SZALLITOADOSZAM"))));
    const QString member = withoutHyphens(headText("PROVIDER_GROUPMEMBERTAXNUMBER"));
    // A supplier's group member number stands beside supplierTaxNumber, whereas writeCustomer
    // nests the customer's inside customerTaxNumber.
    if (!member.isEmpty())
        writeTaxNumber(supplier.add(u"groupMemberTaxNumber"_s), CleanText(member));
    addOptional(supplier, u"communityVatNumber"_s,
                CleanText(QString(headText("SZALLITOKOZADOSZAM")).remove(u' ')));
    supplier.add(u"supplierName"_s, CleanText(headText("SZALLITONEV")).trimmed());
    // The supplier's own form follows SEPADDR alone.
    writeAddress(supplier.add(u"supplierAddress"_s), headHas("SEPADDR") && headInt("SEPADDR") == 1,
                 true);
    addOptional(supplier, u"supplierBankAccountNumber"_s,
                CleanText(bankAccount(headText("SZALLITOBANKELOTAG"), headText("SZALLITOBANK"))));
}

void TKorvanaInvoiceProvider::writeCustomer(XmlOutElement &head)
{
    XmlOutElement &customer = head.add(u"customerInfo"_s);
    customer.add(u"customerVatStatus"_s,
                 m_customerVatStatus == TCustomerVatStatus::PRIVATE_PERSON ? u"PRIVATE_PERSON"_s
                 : m_customerVatStatus == TCustomerVatStatus::DOMESTIC     ? u"DOMESTIC"_s
                                                                           : u"OTHER"_s);
    // For a private person the status is all that is written; tax number, name, address and bank
    // account stay out of the document.
    if (m_customerVatStatus == TCustomerVatStatus::PRIVATE_PERSON)
        return;

    if (m_customerVatStatus == TCustomerVatStatus::OTHER) {
        const QString thirdState = headText("CUSTOMER_THIRDSTATETAXID");
        const QString community = headText("VEVOKOZADOSZAM");
        // Joining the two numbers tests both for blank at once, so customerVatData is left out
        // when neither is filled. EXPORTTOTHIRDSTATE then decides which of them is written.
        if (!(thirdState + community).trimmed().isEmpty()) {
            XmlOutElement &vat = customer.add(u"customerVatData"_s);
            if (headInt("EXPORTTOTHIRDSTATE") == 1)
                addOptional(vat, u"thirdStateTaxId"_s, CleanText(thirdState));
            else
                addOptional(vat, u"communityVatNumber"_s, CleanText(community));
        }
    } else {
        // Spaces go as well as hyphens, because writeTaxNumber cuts by position and an inner space
        // would shift the parts.
        const QString taxNumber = QString(headText("VEVOADOSZAM")).remove(u'-').remove(u' ');
        const QString group = QString(headText("TAXGROUPIDNR")).remove(u'-').remove(u' ');
        QString reported = taxNumber;
        QString member = group;
        // The ninth digit is the VAT code, and 5 marks a VAT group. With tax number 12345678-4-41
        // and group 87654321-5-41 the group's number is reported and 12345678441 becomes the
        // member; with another code in the group field the two keep their places.
        if (!group.isEmpty() && group.mid(8, 1) == u"5"_s) {
            reported = group;
            member = taxNumber;
        }
        XmlOutElement &number = customer.add(u"customerVatData"_s).add(u"customerTaxNumber"_s);
        writeTaxNumber(number, CleanText(reported));
        if (!member.isEmpty())
            writeTaxNumber(number.add(u"groupMemberTaxNumber"_s), CleanText(member));
    }
    customer.add(u"customerName"_s, CleanText(headText("VEVONEV")).trimmed());
    // A foreign customer address is written in the simple form even when its parts are stored
    // separately.
    const bool separated = headHas("SEPADDR") && headInt("SEPADDR") == 1;
    writeAddress(customer.add(u"customerAddress"_s), separated && headInt("ISFOREIGNADDR") != 1,
                 false);
    addOptional(customer, u"customerBankAccountNumber"_s,
                CleanText(bankAccount(headText("VEVOBANKELOTAG"), headText("VEVOBANK"))));
}

// One routine serves both parties: the supplier flag picks the column of each pair. The street
// column is used in both forms, as the whole address line in the simple one and as the street name
// in the detailed one, where type, house number, floor and door have columns of their own.
void TKorvanaInvoiceProvider::writeAddress(XmlOutElement &parent, bool detailed, bool supplier)
{
    auto column = [&](const char *ofSupplier, const char *ofCustomer) {
        return CleanText(headText(supplier ? ofSupplier : ofCustomer)).trimmed();
    };
    XmlOutElement &address =
        parent.add(detailed ? u"base:detailedAddress"_s : u"base:simpleAddress"_s);
    addOptional(address, u"base:countryCode"_s,
                column("PROVIDER_COUNTRYCODE", "CUSTOMER_COUNTRYCODE"));
    const QString postalCode = column("SZALLITOIRSZ", "VEVOIRSZ");
    // The postal code is written in every case, with 0000 standing in for a blank one.
    address.add(u"base:postalCode"_s, postalCode.isEmpty() ? u"0000"_s : postalCode);
    address.add(u"base:city"_s, column("SZALLITOVAROS", "VEVOVAROS"));
    if (!detailed) {
        address.add(u"base:additionalAddressDetail"_s, column("SZALLITOCIM", "VEVOCIM"));
        return;
    }
    address.add(u"base:streetName"_s, column("SZALLITOCIM", "VEVOCIM"));
    address.add(u"base:publicPlaceCategory"_s,
                column("PROVIDER_ADDRESSTYPE", "CUSTOMER_ADDRESSTYPE"));
    addOptional(address, u"base:number"_s, column("PROVIDER_HOUSENR", "CUSTOMER_HOUSENR"));
    addOptional(address, u"base:floor"_s, column("PROVIDER_FLOOR", "CUSTOMER_FLOOR"));
    addOptional(address, u"base:door"_s, column("PROVIDER_DOORNR", "CUSTOMER_DOORNR"));
}

// Writes the dates, currency and payment data and, on the way, sets m_rate for all later sections.
// It throws when the exchange rate cannot be worked out, which ends the whole document.
void TKorvanaInvoiceProvider::writeDetail(XmlOutElement &head)
{
    XmlOutElement &detail = head.add(u"invoiceDetail"_s);
    const QString book = bookInfo();
    detail.add(u"invoiceCategory"_s, u"NORMAL"_s);
    detail.add(u"invoiceDeliveryDate"_s, dateText(m_head.value(u"TELJDAT"_s)));
    // The phrase may stand in the book's text, the supplier's name or the supplier's secondary
    // data; one hit in any case of letters is enough, and without one the indicator is left out.
    const QString smallTaxpayer = u"Kisadózó"_s;
    if (book.contains(smallTaxpayer, Qt::CaseInsensitive) ||
        headText("SZALLITONEV").contains(smallTaxpayer, Qt::CaseInsensitive) ||
        ProviderSecondaryData.contains(smallTaxpayer, Qt::CaseInsensitive))
        detail.add(u"smallBusinessIndicator"_s, u"true"_s);

    const QVariant code =
        lookUp(u"SELECT CODE FROM CURRENCY WHERE ID = ?;"_s, {headInt("VALUTAID")});
    // An invoice without a known currency counts as HUF; otherwise the code is cut to three
    // capital letters.
    const QString currency = code.isNull() ? u"HUF"_s : code.toString().trimmed().toUpper().left(3);
    detail.add(u"currencyCode"_s, currency);

    // The reporting exchange rate of every HUF amount.
    const double factor = headNumber("EUROSZORZO");
    // Checked before the division below, which has this value as its divisor.
    if (factor == 0)
        throw QuilmoError(u"The invoice's currency factor is 0: its exchange rate is unknown."_s);
    // A multiplier of 0 or NULL counts as 1. With multiplier 1 and factor 0.0025 the rate is 1 /
    // 0.0025 = 400.000000. It is rounded to the six decimals that rate() writes before anything is
    // multiplied by it, so the converted amounts use the same digits as the exchange rate shown.
    const double multiplier = headNumber("HUFMULTIPLIER") == 0 ? 1 : headNumber("HUFMULTIPLIER");
    m_rate = roundHalfAway(static_cast<long double>(multiplier) / factor, 6);
    detail.add(u"exchangeRate"_s, currency == u"HUF"_s ? u"1"_s : rate(m_rate));

    const QString payment = lookUp(u"SELECT NAVPAYMENTMETHOD FROM NAVPAYMENTMETHOD WHERE ID = "
                                   "(SELECT NAVPAYMENTMETHODID FROM FIZMOD WHERE ID = ?);"_s,
                                   {headInt("FIZMODID")})
                                .toString()
                                .trimmed();
    // A payment method with no mapping, or with a blank one, is reported as OTHER.
    detail.add(u"paymentMethod"_s, payment.isEmpty() ? u"OTHER"_s : payment);
    detail.add(u"paymentDate"_s, dateText(m_head.value(u"FIZHATIDO"_s)));
    if (book.contains(u"Pénzforgalmi elszámolás"_s, Qt::CaseInsensitive))
        detail.add(u"cashAccountingIndicator"_s, u"true"_s);
    // A draft is reported as PAPER whatever its EINVOICE column holds.
    detail.add(u"invoiceAppearance"_s,
               !m_fromTMP && headInt("EINVOICE") == 1 ? u"ELECTRONIC"_s : u"PAPER"_s);
}

void TKorvanaInvoiceProvider::writeLines(XmlOutElement &invoice)
{
    XmlOutElement &lines = invoice.add(u"invoiceLines"_s);
    lines.add(u"mergedItemIndicator"_s, u"false"_s);

    // Same choice of chain as in writeReference, here to find how many lines the chain already
    // has.
    const int baseInvoice = headInt("BASEINVOICEID");
    const int chainBase = baseInvoice < 1 ? headInt("REFERENCEID") : baseInvoice;
    const QString column = baseInvoice < 1 ? u"REFERENCEID"_s : u"BASEINVOICEID"_s;
    // Lines of the chain's first invoice plus those of its modifications with a smaller ID. With 3
    // lines in the first and 2 in an earlier modification this is 5, so this invoice's first line
    // gets reference 5 + 1 = 6 and continues the chain's numbering. The result is used for invoice
    // types 1 and 4 alone.
    int earlier =
        lookUp(u"SELECT COUNT(ID) AS LINECOUNTER FROM %1 WHERE SZAMLAAZO = ?;"_s.arg(m_lineTable),
               {chainBase})
            .toInt() +
        lookUp(u"SELECT COUNT(ID) AS LINECOUNTER FROM %1 WHERE SZAMLAAZO IN (SELECT ID FROM %2 "
               "WHERE (%3 = ?) AND (ID < ?));"_s.arg(m_lineTable, m_headerTable, column),
               {chainBase, m_invoiceID})
            .toInt();
    if (earlier < 1)
        earlier = 1;

    // All lines are read and the cursor is released at the end of the block before writeLine
    // starts, since that runs several queries for each line. ORDER BY ID keeps line numbers and
    // references the same from one run to the next.
    QList<Row> rows;
    {
        Cursor cursor = m_connection.openCursor(
            u"SELECT * FROM %1 WHERE SZAMLAAZO = ? ORDER BY ID;"_s.arg(m_lineTable), {m_invoiceID});
        while (cursor.next()) {
            Row row;
            for (int i = 0; i < cursor.columnCount(); ++i)
                row.insert(cursor.column(i).name.toUpper(),
                           cursor.isNull(i) ? QVariant() : cursor.value(i));
            rows.append(row);
        }
    }
    int number = 1;
    for (const Row &row : rows) {
        writeLine(lines, row, number, earlier + number);
        ++number;
    }
}

void TKorvanaInvoiceProvider::writeLine(XmlOutElement &lines, const Row &line, int number,
                                        int reference)
{
    // Column names must be in upper case, as the rows were stored; an absent column reads as null.
    auto value = [&line](const char *column) { return line.value(QLatin1StringView(column)); };
    const bool deposit = headInt("INVOICECAST") == 2;
    const int invoiceType = headInt("SZAMLATIP");
    XmlOutElement &element = lines.add(u"line"_s);
    element.add(u"lineNumber"_s, QString::number(number));
    // The lines of a modifying invoice are reported as new ones (CREATE) under the chain's next
    // numbers, not as changes to earlier lines.
    if (invoiceType == 1 || invoiceType == 4) {
        XmlOutElement &modification = element.add(u"lineModificationReference"_s);
        modification.add(u"lineNumberReference"_s, QString::number(reference));
        modification.add(u"lineOperation"_s, u"CREATE"_s);
    }
    if (deposit) {
        // Product -1 together with a DEPOSITID marks a line that settles an earlier deposit
        // invoice. Its number, payment date and exchange rate come from that deposit invoice, not
        // from the current one, so m_rate is not used here.
        element.add(u"advanceData"_s).add(u"advanceIndicator"_s, u"true"_s);
    } else if (value("CIKKAZO").toInt() == -1 && value("DEPOSITID").toInt() > 0) {
        XmlOutElement &advance = element.add(u"advanceData"_s);
        advance.add(u"advanceIndicator"_s, u"true"_s);
        XmlOutElement &payment = advance.add(u"advancePaymentData"_s);
        const int depositID = value("DEPOSITID").toInt();
        payment.add(u"advanceOriginalInvoice"_s, invoiceNumberOf(depositID));
        const Row depositRow =
            readRow(u"SELECT FIZETVEDATUM, EUROSZORZO, HUFMULTIPLIER FROM SZLAKIF WHERE ID = ?;"_s,
                    {depositID});
        payment.add(u"advancePaymentDate"_s, dateText(depositRow.value(u"FIZETVEDATUM"_s)));
        const double depositFactor = depositRow.value(u"EUROSZORZO"_s).toDouble();
        if (depositFactor == 0)
            throw QuilmoError(
                u"The deposit invoice's currency factor is 0: its exchange rate is unknown."_s);
        payment.add(u"advanceExchangeRate"_s,
                    rate(roundHalfAway(
                        static_cast<long double>(depositRow.value(u"HUFMULTIPLIER"_s).toDouble()) /
                            depositFactor,
                        6)));
    }
    // False for a deposit invoice, whose lines are written without quantity, unit and unit price
    // below.
    element.add(u"lineExpressionIndicator"_s, QuilmoXMLBoolString(!deposit));
    const int productType =
        lookUp(u"SELECT PRODUCTTYPE FROM PRODUCT WHERE ID = ?;"_s, {value("CIKKAZO").toInt()})
            .toInt();
    // A product that is not found reads as type 0 and is reported as OTHER.
    element.add(u"lineNatureIndicator"_s, productType == 1   ? u"PRODUCT"_s
                                          : productType == 2 ? u"SERVICE"_s
                                                             : u"OTHER"_s);
    element.add(u"lineDescription"_s, CleanText(value("CIKKNEV").toString()).trimmed());
    // This local hides the formatting function of the same name, hence the qualified
    // InvoiceDataFormat::quantity calls below.
    const long double quantity = value("MENNYISEG").toDouble();
    const long double unitPrice = value("EGYSEGAR").toDouble();
    if (!deposit) {
        element.add(u"quantity"_s, InvoiceDataFormat::quantity(quantity));
        const QString unit =
            lookUp(u"SELECT NAVQU FROM NAVQU WHERE ID = (SELECT NAVQUID FROM ME WHERE ID = ?);"_s,
                   {value("MEID").toInt()})
                .toString()
                .trimmed();
        // A unit without a mapped code becomes OWN; the invoice's own unit name is written in
        // either case.
        element.add(u"unitOfMeasure"_s, unit.isEmpty() ? u"OWN"_s : unit);
        element.add(u"unitOfMeasureOwn"_s, value("ME").toString().trimmed());
        element.add(u"unitPrice"_s, InvoiceDataFormat::quantity(unitPrice));
    }

    // Kept unrounded, so each figure is rounded once, when written. For 3 x 33.335 the net is
    // 100.005: it is written as 100.01, while at a rate of 400 the HUF value is 40002.00 and not
    // 400 x 100.01 = 40004.00.
    const long double net = quantity * unitPrice;
    const double vatRate = value("AFA").toDouble();
    XmlOutElement &amounts = element.add(u"lineAmountsNormal"_s);
    XmlOutElement &netData = amounts.add(u"lineNetAmountData"_s);
    netData.add(u"lineNetAmount"_s, amount(net));
    netData.add(u"lineNetAmountHUF"_s, amount(net * m_rate));
    // The rate element is written here, and the result tells whether the VAT figures below must be
    // a plain 0.
    const bool exempt =
        writeVatRate(amounts.add(u"lineVatRate"_s), vatRate, value("AFAAZO").toInt());
    if (WithGrossValues) {
        XmlOutElement &vatData = amounts.add(u"lineVatData"_s);
        const long double vat = net * vatRate / 100;
        vatData.add(u"lineVatAmount"_s, exempt ? u"0"_s : amount(vat));
        vatData.add(u"lineVatAmountHUF"_s, exempt ? u"0"_s : amount(vat * m_rate));
        XmlOutElement &gross = amounts.add(u"lineGrossAmountData"_s);
        // A rate of 27 multiplies the net by 1.27, so 100 gives 127.00; the gross is worked out
        // from the unrounded net and not from the written net and VAT.
        const long double grossAmount = net * (vatRate / 100 + 1);
        gross.add(u"lineGrossAmountNormal"_s, amount(grossAmount));
        gross.add(u"lineGrossAmountNormalHUF"_s, amount(grossAmount * m_rate));
    }
    if (value("MEDIATEDSERVICE").toInt() == 1)
        element.add(u"intermediatedService"_s, u"true"_s);
    if (value("DRSITEM").toInt() == 1)
        element.add(u"depositIndicator"_s, u"true"_s);

    const int lineID = value("ID").toInt();
    const int fees =
        lookUp(u"SELECT COUNT(SZLAKITID) RCOUNT FROM %1 WHERE SZLAKITID = ?;"_s.arg(m_feeTable),
               {lineID})
            .toInt();
    if (fees > 0) {
        element.add(u"obligatedForProductFee"_s, u"true"_s);
        Cursor cursor = m_connection.openCursor(
            u"SELECT ENVFEEID, QUANTITY, CHARGES FROM %1 WHERE SZLAKITID = ?;"_s.arg(m_feeTable),
            {lineID});
        // The fee rows are collected and the cursor closed first, because writeFeeContent looks up
        // each fee code with a query of its own.
        QList<std::tuple<int, double, double>> rows;
        while (cursor.next())
            rows.append({int(cursor.toInt(0)), cursor.toDouble(1), cursor.toDouble(2)});
        cursor.close();
        // The fee quantity is stored per unit sold, so it is multiplied by the line's quantity: 10
        // pieces at 0.25 give 2.5000 KG.
        for (const auto &[feeID, feeQuantity, charges] : rows)
            writeFeeContent(element.add(u"lineProductFeeContent"_s), feeID, quantity * feeQuantity,
                            charges);
    }
    const int erasing = value("DATAERASINGCODEID").toInt();
    if (erasing > 0) {
        XmlOutElement &data = element.add(u"additionalLineData"_s);
        data.add(u"dataName"_s, u"A10000_VEGLEGES_ADATTORLO_KOD"_s);
        data.add(u"dataDescription"_s, u"Adattörlő kód"_s);
        data.add(u"dataValue"_s,
                 lookUp(u"SELECT CODE FROM DATAERASINGCODE WHERE ID = ?;"_s, {erasing})
                     .toString()
                     .trimmed());
    }
}

// Writes exactly one kind of rate element, trying the cases in order: positive rate, exemption
// code, out-of-scope code, key -100, margin scheme, and at last an exemption of case UNKNOWN. It
// returns true just for the two groups of listed codes, which makes the callers write zero VAT;
// after false they use the VAT figure they have.
bool TKorvanaInvoiceProvider::writeVatRate(XmlOutElement &parent, double vatRate, int vatKeyID)
{
    if (vatRate > 0) {
        parent.add(u"vatPercentage"_s, percentage(vatRate));
        return false;
    }
    const QString code =
        lookUp(u"SELECT NAME FROM TAX WHERE ID = ?;"_s, {vatKeyID}).toString().trimmed().toUpper();
    if (ExemptionCodes.contains(code)) {
        XmlOutElement &exemption = parent.add(u"vatExemption"_s);
        exemption.add(u"case"_s, code);
        exemption.add(u"reason"_s, reasonOf(code));
        return true;
    }
    if (OutOfScopeCodes.contains(code)) {
        XmlOutElement &outOfScope = parent.add(u"vatOutOfScope"_s);
        outOfScope.add(u"case"_s, code);
        outOfScope.add(u"reason"_s, reasonOf(code));
        return true;
    }
    if (vatKeyID == -100) {
        parent.add(u"vatDomesticReverseCharge"_s, u"true"_s);
        return false;
    }
    const QString book = bookInfo();
    if (book.contains(u"Különbözet szerinti szabályozás"_s, Qt::CaseInsensitive)) {
        QString category;
        const struct
        {
            QStringList words;
            QString category;
        } categories[] = {
            {{u"utazási irodák"_s, u"utazási iroda"_s}, u"TRAVEL_AGENCY"_s},
            {{u"használt cikkek"_s, u"használt cikk"_s}, u"SECOND_HAND"_s},
            {{u"műalkotások"_s, u"műalkotás"_s}, u"ARTWORK"_s},
            {{u"gyűjteménydarabok és régiségek"_s, u"régiség"_s}, u"ANTIQUES"_s},
        };
        // The loops do not stop at a hit, so a later entry wins over an earlier one: a text with
        // both "használt cikk" and "régiség" gives ANTIQUES. Both travel forms are needed, as
        // "utazási irodák" does not contain "utazási iroda".
        for (const auto &c : categories)
            for (const QString &word : c.words)
                if (book.contains(word, Qt::CaseInsensitive))
                    category = c.category;
        // When the book names no kind of goods, the tax code decides. If that is not listed
        // either, category stays empty and the rate falls through to the UNKNOWN exemption.
        if (category.isEmpty()) {
            static const QHash<QString, QString> byCode{{u"KAU"_s, u"TRAVEL_AGENCY"_s},
                                                        {u"KAH"_s, u"SECOND_HAND"_s},
                                                        {u"KAM"_s, u"ARTWORK"_s},
                                                        {u"KAR"_s, u"ANTIQUES"_s}};
            category = byCode.value(code);
        }
        if (!category.isEmpty()) {
            parent.add(u"marginSchemeIndicator"_s, category);
            return false;
        }
    }
    XmlOutElement &exemption = parent.add(u"vatExemption"_s);
    exemption.add(u"case"_s, u"UNKNOWN"_s);
    exemption.add(u"reason"_s, u"Adómentes értékesítés"_s);
    return false;
}

// Shared by the single lines and the fee summary. The quantity passed in is the full one, already
// multiplied by the line's quantity, and the charge is per unit of it, before conversion.
void TKorvanaInvoiceProvider::writeFeeContent(XmlOutElement &parent, int feeCodeID,
                                              long double quantity, double charges)
{
    const Row code = readRow(u"SELECT CODEKIND, IDCODE1_CSK, IDCODE2_CSK, IDCODE_KT, FULLCODE "
                             "FROM ENVFEECODES WHERE ID = ?;"_s,
                             {feeCodeID});
    const int kind = code.value(u"CODEKIND"_s).toInt();
    auto text = [&code](const char *column) {
        return code.value(QLatin1StringView(column)).toString().trimmed();
    };
    XmlOutElement &feeCode = parent.add(u"productFeeCode"_s);
    feeCode.add(u"productCodeCategory"_s, kind == 1 ? u"CSK"_s : u"KT"_s);
    // Kind 1 joins its two code parts, kind 2 has a column of its own, and any other kind, also a
    // code that is not found, falls back to FULLCODE under the category KT.
    feeCode.add(u"productCodeValue"_s, kind == 1   ? text("IDCODE1_CSK") + text("IDCODE2_CSK")
                                       : kind == 2 ? text("IDCODE_KT")
                                                   : text("FULLCODE"));
    parent.add(u"productFeeQuantity"_s, InvoiceDataFormat::quantity(quantity));
    parent.add(u"productFeeMeasuringUnit"_s, u"KG"_s);
    parent.add(u"productFeeRate"_s, amount(charges * m_rate));
    // Worked out from the unrounded charge: at rate 1, 10 KG at 0.125 give 1.25, though the rate
    // above is written as 0.13.
    parent.add(u"productFeeAmount"_s, amount(quantity * charges * m_rate));
}

void TKorvanaInvoiceProvider::writeProductFeeSummary(XmlOutElement &invoice)
{
    const int fees =
        lookUp(u"SELECT COUNT(SZLAKITID) RCOUNT FROM %1 WHERE SZLAKITID IN "
               "(SELECT ID FROM %2 WHERE SZAMLAAZO = ?);"_s.arg(m_feeTable, m_lineTable),
               {m_invoiceID})
            .toInt();
    // An invoice without fee rows gets no summary element at all.
    if (fees <= 0)
        return;
    XmlOutElement &summary = invoice.add(u"productFeeSummary"_s);
    summary.add(u"productFeeOperation"_s, u"DEPOSIT"_s);
    // Groups by charge as well as by code, so one fee code with two different charges gives two
    // entries. Each fee row's quantity is multiplied by its line's MENNYISEG inside the SUM,
    // matching what writeLine does for a single line.
    Cursor cursor = m_connection.openCursor(
        u"SELECT ENVFEEID, ENVFEECODE, SUM(QUANTITY * (SELECT MENNYISEG FROM %1 WHERE ID = "
        "%2.SZLAKITID)) SUMQUANTITY, CHARGES FROM %2 WHERE SZLAKITID IN (SELECT ID FROM %1 "
        "WHERE SZAMLAAZO = ?) GROUP BY ENVFEEID, ENVFEECODE, CHARGES;"_s.arg(m_lineTable,
                                                                             m_feeTable),
        {m_invoiceID});
    // Columns 0, 2 and 3 of the query are ID, summed quantity and charge, so the order of the
    // SELECT list matters here. The cursor is closed before writeFeeContent runs its own query.
    QList<std::tuple<int, double, double>> groups;
    while (cursor.next())
        groups.append({int(cursor.toInt(0)), cursor.toDouble(2), cursor.toDouble(3)});
    cursor.close();
    long double sum = 0;
    for (const auto &[feeID, quantity, charges] : groups) {
        writeFeeContent(summary.add(u"productFeeData"_s), feeID, quantity, charges);
        // Adds the unrounded products and rounds once at the end: two groups of 1.004 are written
        // as 1.00 each, with a sum of 2.01.
        sum += static_cast<long double>(charges) * quantity * m_rate;
    }
    summary.add(u"productChargeSum"_s, amount(sum));
}

void TKorvanaInvoiceProvider::writeSummary(XmlOutElement &invoice)
{
    XmlOutElement &normal = invoice.add(u"invoiceSummary"_s).add(u"summaryNormal"_s);
    // The totals as the invoice is printed: each VAT group rounded to the invoice's decimals, the
    // invoice's totals adding the groups.
    const InvoiceSums sums = invoiceSums(m_connection, m_invoiceID,
                                         m_fromTMP ? InvoiceRows::Draft : InvoiceRows::Stored);
    for (const InvoiceSums::Group &sum : sums.groups) {
        XmlOutElement &group = normal.add(u"summaryByVatRate"_s);
        // The same routine as for the lines, so a group's rate element follows the same rules, and
        // a listed exempt or out-of-scope code sets the group's VAT to 0.
        const bool exempt = writeVatRate(group.add(u"vatRate"_s), sum.vatRate, sum.vatKeyId);
        XmlOutElement &netData = group.add(u"vatRateNetData"_s);
        netData.add(u"vatRateNetAmount"_s, amount(sum.net));
        netData.add(u"vatRateNetAmountHUF"_s, amount(sum.net * m_rate));
        XmlOutElement &vatData = group.add(u"vatRateVatData"_s);
        vatData.add(u"vatRateVatAmount"_s, amount(exempt ? 0 : sum.vat));
        vatData.add(u"vatRateVatAmountHUF"_s, amount(exempt ? 0 : sum.vat * m_rate));
        if (WithGrossValues) {
            XmlOutElement &gross = group.add(u"vatRateGrossData"_s);
            gross.add(u"vatRateGrossAmount"_s, amount(sum.gross));
            gross.add(u"vatRateGrossAmountHUF"_s, amount(sum.gross * m_rate));
        }
    }
    // The HUF totals convert the invoice's totals instead of adding the groups' HUF values: two
    // groups of 0.33 at a rate of 395.5 are written as 130.52 each, while the total is 0.66 x
    // 395.5 = 261.03.
    normal.add(u"invoiceNetAmount"_s, amount(sums.net));
    normal.add(u"invoiceNetAmountHUF"_s, amount(sums.net * m_rate));
    normal.add(u"invoiceVatAmount"_s, amount(sums.vat));
    normal.add(u"invoiceVatAmountHUF"_s, amount(sums.vat * m_rate));
}
