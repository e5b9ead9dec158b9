// Small answers about a customer that the document pages need many times, the copy of a
// customer into a document header, and the one-time split of old one-line addresses.

#include "tdataform.h"
#include "datasetrules.h"
#include "booksheld.h"

#include "data/datamodule/customertext.h"
#include "foundation/db/dberror.h"
#include "foundation/db/sqlliteral.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/shellservices.h"

#include <QLoggingCategory>

#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

// Answers short questions about a customer by id, copies a customer's data into a document header,
// sums incoming credit in the default currency and splits old one-line addresses into city and
// street. Most answers are one query whose value is passed to CustomerText for formatting or
// interpretation. The copy relies on a fixed column order shared by its select texts and an enum,
// and under a hold it also stores the customer's marks for later use. The address split works
// through whole tables and is recorded in the configuration when it has finished.
Q_LOGGING_CATEGORY(lcCustomers, "ledgora.datamodule.customers", QtInfoMsg)

namespace {

// The bounds apply when a reliability is read for a real customer. The update in
// DivCustomerReliability repeats them as literals, so both places have to change together.
constexpr int MinReliability = 1;
constexpr int MaxReliability = 10;
constexpr int SplashEveryRows = 10;

// A column name cannot be bound as a parameter, so it is put into the text and has to be a
// constant from the code; the id is bound.
QString customerText(Connection &db, const QString &column, int customerId)
{
    return db.scalar(u"SELECT %1 FROM CUSTOMER WHERE ID=?;"_s.arg(column), {customerId}).toString();
}

} // namespace

// Name, zip, city and address all have to be equal for a match. SelfID leaves out the customer
// being edited, who would otherwise be found as its own duplicate.
bool TDataForm::CheckCustomerExists(const QString &CustomerName, const QString &CustomerZip,
                                    int SelfID, const QString &CustomerAddress,
                                    const QString &CustomerCity)
{
    // All four texts go into one arg() call, which replaces the markers in a single pass, so a
    // name containing "%2" is not taken for a marker.
    Cursor row = DataBase.openCursor(
        u"SELECT ID FROM CUSTOMER WHERE NAME=%1 AND ZIP=%2 AND CITY=%3 AND ADDRESS=%4 AND ID<>?;"_s
            .arg(SqlLiteral::text(CustomerName), SqlLiteral::text(CustomerZip),
                 SqlLiteral::text(CustomerCity), SqlLiteral::text(CustomerAddress)),
        {SelfID});
    return row.next();
}

QString TDataForm::GetEmailByCustomerID(int CustomerID)
{
    return customerText(DataBase, u"EMAIL"_s, CustomerID);
}

QString TDataForm::GetCustomerEmail(int CustomerID, bool OnlyFirst)
{
    return CustomerText::emailForSending(GetEmailByCustomerID(CustomerID), OnlyFirst);
}

bool TDataForm::CheckCustomerMoreEmailAddress(int CustomerID)
{
    return CustomerText::hasMoreEmailAddresses(GetEmailByCustomerID(CustomerID));
}

QString TDataForm::GetContactByCustomerID(int CustomerID)
{
    return customerText(DataBase, u"CONTACT"_s, CustomerID);
}

// The street parts are joined first, then zip and city are put with them. A missing customer
// leaves all the parts empty, and the same formatting runs on empty texts.
QString TDataForm::GetAddressByCustomerID(int CustomerID)
{
    Cursor row = DataBase.openCursor(
        u"SELECT ZIP, CITY, ADDRESS, ADDRESSTYPE, HOUSENR, LOTNUMBER, DISTRICT, BUILDING, "
        "STAIRWAYNR, FLOOR, DOORNR FROM CUSTOMER WHERE ID=?;"_s,
        {CustomerID});
    // The indexes follow the select list: 0 is the zip, 1 the city, and 2 to 10 the street parts
    // in the order ConcateAddress is given them.
    QString values[11];
    if (row.next()) {
        for (int i = 0; i < 11; ++i)
            values[i] = row.toString(i);
    }
    const QString street = neighbours().ConcateAddress(
        values[2], values[3], values[4], values[5], values[6], values[7], values[8], values[9],
        values[10], currentConfig().GetHUNAddressAddition());
    return CustomerText::printableAddress(values[0], values[1], street);
}

int TDataForm::GetCustomerPrintPreference(int CustomerID)
{
    return DataBase.scalar(u"SELECT REMOTEPRINTDISABLED FROM CUSTOMER WHERE ID=?;"_s, {CustomerID})
        .toInt();
}

// For a real customer the answer is kept between 1 and 10, so a stored 0 reads as 1 and a stored
// 15 as 10. An id of 0 or less names no customer, and the value found is returned unbounded.
int TDataForm::GetCustomerReliability(int CustomerID)
{
    const int reliability =
        DataBase.scalar(u"SELECT RELIABILITY FROM CUSTOMER WHERE ID=?;"_s, {CustomerID}).toInt();
    if (CustomerID <= 0)
        return reliability;
    return qBound(MinReliability, reliability, MaxReliability);
}

// A sent payment reminder or pro-forma notice halves the customer's reliability. A failure
// reaches the caller, which records the reminder in the same transaction.
void TDataForm::DivCustomerReliability(int CustomerID)
{
    // Dividing by 2.0L keeps the fraction for the rounding: 7 gives 3.5, where an integer division
    // would already have cut it to 3.
    const qint64 halved = KvRound(GetCustomerReliability(CustomerID) / 2.0L);
    // The condition tests the stored value, not the bounded one. A stored 15 is read as 10 and
    // halved to 5, but the row lies outside the range and is not changed.
    DataBase.execute(u"UPDATE CUSTOMER SET RELIABILITY=? WHERE (ID=?) AND (RELIABILITY>=1) AND "
                     "(RELIABILITY<=10)"_s,
                     {halved, CustomerID});
    // The statement bypasses the webshop module's customer table, so that table is refreshed to
    // show the new value.
    ForceRefreshTable(webshopModule().CustomerT());
}

// An invalid variant becomes -1, which keeps "no answer" apart from a stored type of 0.
int TDataForm::GetCustomerTaxPayerType(int CustomerID)
{
    const QVariant type =
        DataBase.scalar(u"SELECT TAXPAYERTYPE FROM CUSTOMER WHERE ID = ?;"_s, {CustomerID});
    return type.isValid() ? type.toInt() : -1;
}

QString TDataForm::GetCustomerTaxPayerTypeStr(int CustomerID)
{
    return CustomerText::taxPayerTypeLetter(GetCustomerTaxPayerType(CustomerID));
}

QString TDataForm::GetCustomerTaxPayerTypeName(int TaxPayerTypeID)
{
    return CustomerText::taxPayerTypeName(TaxPayerTypeID);
}

int TDataForm::GetCustomerTaxPayerTypeByStr(const QString &TaxPayerTypeStr)
{
    return CustomerText::taxPayerTypeFromLetter(TaxPayerTypeStr);
}

// Only a stored 1 enables the fee; an empty column counts as disabled.
bool TDataForm::GetEnvFeeEnabledForCustomer(int CustomerID)
{
    return DataBase.scalar(u"SELECT ENVFEE_ENABLED FROM CUSTOMER WHERE ID=?;"_s, {CustomerID})
               .toInt() == 1;
}

QString TDataForm::GetCityByZip(const QString &Zip)
{
    return DataBase.scalar(u"SELECT CITY FROM ZIP_HUN WHERE ZIP=%1;"_s.arg(SqlLiteral::text(Zip)))
        .toString();
}

TExplodedCity TDataForm::GetExplodedCityByZip(const QString &Zip)
{
    return neighbours().ExplodeCity(GetCityByZip(Zip));
}

// The subquery holds a parameter of its own, so a statement that uses this list before its WHERE
// has to bind the customer's id twice. The table needs the alias C.
QString customerMarkColumns()
{
    return u"C.TAXPAYERTYPE, C.RELIABILITY, C.REMOTEPRINTDISABLED, C.EMAIL, "
           "C.CONTINUOUSFULFILLMENT, C.CUSTOMERGROUPID, IIF(EXISTS(SELECT ID FROM SZLAKIF WHERE "
           "INVOICECAST=2 AND ACTIVE_INVOICE=1 AND VEVOAZO=? AND SZAMLATIP=0), 1, 0), "
           "C.PAYMENTID, C.PAYMENTDEADLINE"_s;
}

// The order is a contract with the Column enum in RefreshCustomerDataInTable. A column added or
// moved here has to be added or moved there too, and CustomerRefreshColumnCount has to follow.
QString customerRefreshColumns()
{
    return u"C.NAME, C.COUNTRY, C.ZIP, C.CITY, C.ADDRESS, C.ADDRESSTYPE, C.HOUSENR, C.LOTNUMBER, "
           "C.DISTRICT, C.BUILDING, C.STAIRWAYNR, C.FLOOR, C.DOORNR, C.SEPADDR, C.COUNTRYCODE, "
           "C.ACCOUNTPREFIX, C.ACCOUNTNR, C.TAXNR, C.TAXGROUPIDNR, C.EUTAXNR, "
           "C.EUCOMMUNITYMEMBER, C.THIRDSTATETAXID, C.DISCOUNT, C.ISFOREIGNADDR, C.ID"_s;
}

// Copies the customer named by the header's VEVOAZO into that header, as buyer or, with
// InvertData, as supplier. The result tells whether the customer keeps a separated address; false
// also comes back when there is no customer to copy, and the header is then untouched.
bool TDataForm::RefreshCustomerDataInTable(DataSet &DestTable, bool InvertData, bool post)
{
    // A table without the field counts like one with no customer chosen.
    const Field *customerField = DestTable.findField(u"VEVOAZO"_s);
    const int customerId = customerField ? int(customerField->asInteger()) : 0;
    if (customerId < 1)
        return false;
    // The columns of customerRefreshColumns(), in its order.
    enum Column {
        CName,
        CCountry,
        CZip,
        CCity,
        CAddress,
        CAddresstype,
        CHousenr,
        CLotnumber,
        CDistrict,
        CBuilding,
        CStairwaynr,
        CFloor,
        CDoornr,
        CSepaddr,
        CCountrycode,
        CAccountprefix,
        CAccountnr,
        CTaxnr,
        CTaxgroupidnr,
        CEutaxnr,
        CEucommunitymember,
        CThirdstatetaxid,
        CDiscount,
        CIsforeignaddr,
        CId
    };
    // This catches an enum that no longer fits the count. It does not see two columns swapped in
    // the select text, which would put values into the wrong header fields.
    static_assert(CId + 1 == CustomerRefreshColumnCount);
    static const QString alone =
        u"SELECT "_s + customerRefreshColumns() + u" FROM CUSTOMER C WHERE C.ID=?"_s;
    static const QString withMarks = u"SELECT "_s + customerRefreshColumns() + u", "_s +
                                     customerMarkColumns() + u" FROM CUSTOMER C WHERE C.ID=?"_s;
    // A conversion's fill reads the customer's marks with its columns into the draft's header,
    // or with the book's use read just before (then they are held already).
    const bool marks = m_booksHeld && !InvertData && &DestTable == &SzlakifT_TMP;
    // take() removes the held row, so it serves one fill, and a later fill for the same customer
    // reads the database again.
    QVariantList row = marks ? m_booksHeld->customerRows.take(customerId) : QVariantList();
    if (row.isEmpty()) {
        // withMarks needs the id twice, first for the subquery in the mark columns and then for
        // the WHERE.
        Cursor read = marks ? DataBase.openCursor(withMarks, {customerId, customerId})
                            : DataBase.openCursor(alone, {customerId});
        // A customer deleted meanwhile leaves the header as it is rather than blanking it.
        if (!read.next())
            return false;
        for (int c = 0; c < read.columnCount(); ++c)
            row.append(read.value(c));
    }
    if (marks) {
        QVariantList &held = m_booksHeld->customerMarks[customerId];
        // The row has the 25 refresh columns at 0 to 24 and the 9 marks from 25 on; mid() cuts off
        // the first part and keeps the marks.
        held = row.mid(CustomerRefreshColumnCount);
    }
    auto column = [&row](Column c) { return row.at(c); };
    auto text = [&row](Column c) { return row.at(c).toString(); };
    const bool separated = row.at(CSepaddr).toInt() == 1;

    // Editing starts only after the row has been found, so the early returns above never leave the
    // table in edit state.
    DestTable.edit();
    if (InvertData) {
        // The partner is the supplier, as on goods receipts; the supplier's street stays.
        DestTable.fieldByName(u"SZALLITONEV"_s).setValue(column(CName));
        DestTable.fieldByName(u"SZALLITOORSZAG"_s).setValue(column(CCountry));
        // setIfPresent is used for columns that not every header table has. The fields set through
        // fieldByName are expected in all tables passed here.
        setIfPresent(DestTable, u"PROVIDER_COUNTRYCODE"_s, column(CCountrycode));
        DestTable.fieldByName(u"SZALLITOIRSZ"_s).setValue(column(CZip));
        DestTable.fieldByName(u"SZALLITOVAROS"_s).setValue(column(CCity));
        DestTable.fieldByName(u"SZALLITOBANKELOTAG"_s).setValue(column(CAccountprefix));
        DestTable.fieldByName(u"SZALLITOBANK"_s).setValue(column(CAccountnr));
        DestTable.fieldByName(u"SZALLITOADOSZAM"_s).setValue(column(CTaxnr));
        DestTable.fieldByName(u"SZALLITOKOZADOSZAM"_s).setValue(column(CEutaxnr));
        setIfPresent(DestTable, u"KEDVEZMENY"_s, column(CDiscount));
        if (post)
            DestTable.post();
        return separated;
    }

    DestTable.fieldByName(u"VEVONEV"_s).setValue(column(CName));
    DestTable.fieldByName(u"VEVOORSZAG"_s).setValue(column(CCountry));
    setIfPresent(DestTable, u"CUSTOMER_COUNTRYCODE"_s, column(CCountrycode));
    DestTable.fieldByName(u"VEVOIRSZ"_s).setValue(column(CZip));
    DestTable.fieldByName(u"VEVOVAROS"_s).setValue(column(CCity));
    // These three tables are recognised by identity, not by their fields; any other header takes
    // the address as joined text.
    const bool invoiceHeader =
        &DestTable == &SzlakifT_TMP || &DestTable == &Elo_SzlakifT_TMP || &DestTable == &SzlakifT;
    if (invoiceHeader) {
        // Invoices keep the structured address in columns of their own.
        DestTable.fieldByName(u"VEVOCIM"_s).setValue(column(CAddress));
        if (separated) {
            const std::pair<QString, Column> parts[] = {{u"CUSTOMER_ADDRESSTYPE"_s, CAddresstype},
                                                        {u"CUSTOMER_HOUSENR"_s, CHousenr},
                                                        {u"CUSTOMER_LOTNUMBER"_s, CLotnumber},
                                                        {u"CUSTOMER_DISTRICT"_s, CDistrict},
                                                        {u"CUSTOMER_BUILDING"_s, CBuilding},
                                                        {u"CUSTOMER_STAIRWAYNR"_s, CStairwaynr},
                                                        {u"CUSTOMER_FLOOR"_s, CFloor},
                                                        {u"CUSTOMER_DOORNR"_s, CDoornr}};
            for (const auto &[field, part] : parts)
                DestTable.fieldByName(field).setValue(column(part));
        }
        setIfPresent(DestTable, u"ISFOREIGNADDR"_s, column(CIsforeignaddr));
    } else {
        // Replaces the plain city set above with city and district joined. That is why the street
        // below gets an empty text in the district's place; otherwise the district would appear
        // twice.
        DestTable.fieldByName(u"VEVOVAROS"_s)
            .setAsString(neighbours().ConcateCity(text(CCity), text(CDistrict)));
        DestTable.fieldByName(u"VEVOCIM"_s)
            .setAsString(separated ? neighbours().ConcateAddress(
                                         text(CAddress), text(CAddresstype), text(CHousenr),
                                         text(CLotnumber), QString(), text(CBuilding),
                                         text(CStairwaynr), text(CFloor), text(CDoornr),
                                         currentConfig().GetHUNAddressAddition())
                                   : text(CAddress));
    }
    DestTable.fieldByName(u"VEVOBANKELOTAG"_s).setValue(column(CAccountprefix));
    DestTable.fieldByName(u"VEVOBANK"_s).setValue(column(CAccountnr));
    DestTable.fieldByName(u"VEVOADOSZAM"_s).setValue(column(CTaxnr));
    setIfPresent(DestTable, u"TAXGROUPIDNR"_s, column(CTaxgroupidnr));
    DestTable.fieldByName(u"VEVOKOZADOSZAM"_s).setValue(column(CEutaxnr));
    setIfPresent(DestTable, u"CUSTOMER_THIRDSTATETAXID"_s, column(CThirdstatetaxid));
    // The flag is the reverse of the community membership: a member gets 0, and any other value,
    // an empty one included, gets 1.
    setIfPresent(DestTable, u"EXPORTTOTHIRDSTATE"_s,
                 row.at(CEucommunitymember).toInt() == 1 ? 0 : 1);
    setIfPresent(DestTable, u"KEDVEZMENY"_s, column(CDiscount));
    // Without post the table stays in edit state, so the caller can set more fields and has to
    // post or cancel itself.
    if (post)
        DestTable.post();
    return separated;
}

// Each currency's sum is divided by its factor: 40000 forints at a factor of 400 add 100 to a
// total in euros. A closed dataset gives 0. The loop moves the dataset's position and leaves it at
// the end.
double TDataForm::GetSumCreditInDefaultCurrency()
{
    DataSet &sums = IncomingSumByCurrencyT;
    if (!sums.isActive())
        return 0;
    const int defaultCurrency = defaultCurrencyId();
    double total = 0;
    sums.disableControls();
    try {
        for (sums.first(); !sums.eof(); sums.next()) {
            const double gross = sums.fieldByName(u"SUMBRUTTO"_s).asFloat();
            const int currency = int(sums.fieldByName(u"VALUTAID"_s).asInteger());
            // The default currency's sum is added without a look-up. A currency whose row is
            // missing has the factor 1 and is added unchanged.
            total += currency == defaultCurrency ? gross : gross / GetCurrencyFactorByID(currency);
        }
    } catch (...) {
        // The controls are switched on again on the error path too; otherwise the views of this
        // table would stay frozen after a failed read.
        sums.enableControls();
        throw;
    }
    sums.enableControls();
    return total;
}

// Under a hold this comes from the kept record. With no currency marked default, it is the id of
// whatever GetDefaultCurrencyData puts in its place.
int TDataForm::defaultCurrencyId()
{
    TCurrencyData currency;
    GetDefaultCurrencyData(currency);
    return currency.ID;
}

void TDataForm::GetCityFromAddress(const QString &FullAddress, QString &City, QString &Address)
{
    const CustomerText::SplitAddress parts = CustomerText::splitCityFromAddress(FullAddress);
    City = parts.city;
    Address = parts.address;
}

bool TDataForm::IsValidCityChar(QChar Ch)
{
    return CustomerText::isValidCityChar(Ch);
}

// Old versions kept city and street in one text. The split runs once; values travel as
// parameters, so an address with an apostrophe is split like any other.
void TDataForm::SeparateAddress()
{
    // The flag read here is set as the very last step, so a run that ends early through an
    // exception starts again the next time.
    TConfig &config = currentConfig();
    if (config.GetAddressSeparateDone())
        return;

    // One failed update does not stop the others. It is logged at debug level, which the
    // category's threshold of QtInfoMsg hides by default.
    auto run = [this](const QString &sql, const QVariantList &params) {
        try {
            DataBase.execute(sql, params);
        } catch (const DbError &e) {
            qCDebug(lcCustomers) << "An address could not be split:" << e.message();
        }
    };
    // The text changes at rows 0, 10, 20 and so on, so a large table does not redraw the splash
    // screen for every row.
    auto showProgress = [this](const QString &table, int row, int count) {
        if (row % SplashEveryRows == 0)
            m_shell.setSplashText(u"Tabla karbantartasa ("_s + table + u")..."_s +
                                  QString::number(row) + u" / "_s + QString::number(count));
    };
    // One shape serves all the tables: first is the customer's address, and second is the mailing
    // address in VEVO or the supplier's address in a document header.
    struct Row
    {
        int id;
        QString first;
        QString second;
    };
    // The rows are copied out and the cursor is gone before any update runs, so the loops do not
    // change a table they are still reading.
    auto readRows = [this](const QString &sql) {
        std::vector<Row> rows;
        Cursor cursor = DataBase.openCursor(sql);
        while (cursor.next())
            rows.push_back({int(cursor.toInt(0)), cursor.toString(1), cursor.toString(2)});
        return rows;
    };

    // The firm's own address is in the configuration, not in a table, so it is split there.
    const CustomerText::SplitAddress own =
        CustomerText::splitCityFromAddress(config.GetSzallito_cim());
    config.SetSzallito_varos(own.city);
    config.SetSzallito_cim(own.address);

    const std::vector<Row> customers = readRows(u"SELECT ID, VEVOCIM, VEVOLEVCIM FROM VEVO;"_s);
    for (std::size_t i = 0; i < customers.size(); ++i) {
        showProgress(u"VEVO"_s, int(i), int(customers.size()));
        const auto address = CustomerText::splitCityFromAddress(customers[i].first);
        const auto mailing = CustomerText::splitCityFromAddress(customers[i].second);
        // Both addresses of a customer are written in one statement, without the check for an
        // existing city that the headers have below.
        run(u"UPDATE VEVO SET VEVOVAROS=?, VEVOCIM=?, VEVOLEVVAROS=?, VEVOLEVCIM=? WHERE ID=?;"_s,
            {address.city, address.address, mailing.city, mailing.address, customers[i].id});
    }

    // The same two updates fit each of these tables because they share the column names; the table
    // name is put into the text since it cannot be bound.
    for (const QString &table : {u"SZLAKIF"_s, u"SZLAKIF_TMP"_s, u"SZLEVF"_s, u"SZLEVF_TMP"_s,
                                 u"AJANLF"_s, u"AJANLF_TMP"_s, u"BEBIZF"_s, u"BEBIZF_TMP"_s}) {
        const std::vector<Row> headers =
            readRows(u"SELECT ID, VEVOCIM, SZALLITOCIM FROM %1;"_s.arg(table));
        for (std::size_t i = 0; i < headers.size(); ++i) {
            showProgress(table, int(i), int(headers.size()));
            const auto customer = CustomerText::splitCityFromAddress(headers[i].first);
            const auto supplier = CustomerText::splitCityFromAddress(headers[i].second);
            // A header that already has a city keeps its data.
            run(u"UPDATE %1 SET VEVOVAROS=?, VEVOCIM=? WHERE (ID=?) AND (VEVOVAROS IS NULL);"_s.arg(
                    table),
                {customer.city, customer.address, headers[i].id});
            // The supplier's side has a statement and a condition of its own, so a header that
            // already has the customer's city can still get its supplier address split.
            run(u"UPDATE %1 SET SZALLITOVAROS=?, SZALLITOCIM=? WHERE (ID=?) AND "
                "(SZALLITOVAROS IS NULL);"_s.arg(table),
                {supplier.city, supplier.address, headers[i].id});
        }
    }
    // Reached only when every table has been read. Updates that failed on the way were logged and
    // do not keep the split from counting as done.
    config.SetAddressSeparateDone(true);
}
