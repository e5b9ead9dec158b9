/*
 * Writes the first rows of a new database inside one transaction. insertDefaultData makes a single
 * Writer on the connection and hands it to one helper after another, each filling its own group of
 * tables. Some helpers return identifiers that later ones store as references: the currency and
 * the rounding method go into the books, and the tax authority's unit codes go into the units.
 * Identifiers are either fixed numbers or values drawn from the IDGEN generator through the
 * Writer. Long texts come from Qt resources by way of defaultText, and an exception anywhere ends
 * the run before the commit.
 */
#include "defaultdata.h"

#include "schemainstaller.h"

#include "data/users/builtinadministrator.h"
#include "data/users/passwordhash.h"
#include "data/users/users.h"

#include "foundation/db/connection.h"
#include "foundation/db/sqlliteral.h"
#include "foundation/settings/settingtext.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>

#include <stdexcept>

using namespace Qt::StringLiterals;

// The name is appended to a fixed resource folder, so it must carry its extension, as in
// "reminderemail.html".
QString defaultText(const QString &name)
{
    QFile file(u":/schema/defaults/"_s + name);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Missing built-in default text " + name.toStdString());
    // The resource is decoded as UTF-8, so a text file saved in another encoding would lose its
    // accented letters here.
    return QString::fromUtf8(file.readAll());
}

namespace {

// The first book of every kind has identifier 1, as in upgraded databases; later books take
// generator values, which the default rows leave well above it.
constexpr int FirstBookId = 1;
// The reverse-charge VAT key keeps this identifier in every database.
constexpr int ReverseChargeTaxId = -100;
// The advance-payment (deposit) pseudo-product.
constexpr int AdvancePaymentProductId = -1;

// Inserts rows with every value written through the literal helper.
class Writer
{
public:
    // Keeps a reference to the connection and does not own it, so the connection must outlive the
    // Writer.
    explicit Writer(Connection &db)
        : m_db(db)
    {}

    // RDB$DATABASE holds exactly one row, so the query advances the generator once and yields one
    // value. Generators work outside transactions: a rollback does not give the number back, and
    // gaps are normal.
    int newId() { return m_db.scalar(u"SELECT gen_id(IDGEN, 1) FROM RDB$DATABASE"_s).toInt(); }

    // Columns and values are paired by position alone. Differing counts throw before any SQL is
    // sent, but two swapped values of equal count go unnoticed, so both lists must be edited
    // together.
    void insert(const QString &table, const QStringList &columns, const QVariantList &values)
    {
        if (columns.size() != values.size())
            throw std::logic_error("Column and value counts differ for " + table.toStdString());
        QStringList literals;
        for (const QVariant &value : values)
            literals.append(SqlLiteral::value(value));
        // The three texts are passed in one arg() call, which replaces all places in a single
        // pass. With chained calls, a value that itself contains something like "%1" would be
        // taken for a place marker and overwritten.
        m_db.execute(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(table, columns.join(u", "_s),
                                                              literals.join(u", "_s)));
    }

    using Fields = QList<std::pair<QString, QVariant>>;
    // Takes column and value side by side, splits them into two parallel lists in the given order
    // and passes them to the positional form above.
    void insert(const QString &table, const Fields &fields)
    {
        QStringList columns;
        QVariantList values;
        for (const auto &[column, value] : fields) {
            columns.append(column);
            values.append(value);
        }
        insert(table, columns, values);
    }

    // A global settings key, as the settings store keeps it.
    void setting(const QString &key, const QString &value)
    {
        // This table is numbered by its own highest identifier and not by the generator. COALESCE
        // turns the NULL of an empty table into 0, so the first key gets 1, and the next call sees
        // that row and gets 2.
        const int id = m_db.scalar(u"SELECT COALESCE(MAX(ID), 0) + 1 FROM CONFIGKEY"_s).toInt();
        insert(u"CONFIGKEY"_s,
               {u"ID"_s, u"ISGLOBAL"_s, u"KEYNAME"_s, u"KEYVALUE"_s, u"DESCRIPTIONID"_s},
               {id, 1, key, value, u""_s});
    }

private:
    Connection &m_db;
};

void insertSetup(Writer &w)
{
    // The version is written as text from SchemaInstaller::SchemaVersion, so the row follows that
    // constant and needs no edit of its own when the constant changes.
    w.insert(u"SETUP"_s, {u"ID"_s, u"NEEDUSERLOGIN"_s, u"DBVERSION"_s, u"UPGRADEINPROGRESS"_s},
             {1, 0, QString::number(SchemaInstaller::SchemaVersion), 0});
}

void insertBuiltInAdministrator(Writer &w, const QString &password)
{
    // The row receives the result of PasswordHash::make, not the password itself. Identifier and
    // user name come from the BuiltInAdministrator constants, so code that looks the account up by
    // them finds this row.
    w.insert(u"USERLIST"_s,
             {u"ID"_s, u"USERNAME"_s, u"FULLNAME"_s, u"USERPASSWORD"_s, u"ACCESS"_s,
              u"SUPERVISOR"_s, u"LOGINTO"_s},
             {BuiltInAdministrator::UserId, BuiltInAdministrator::userName(), u""_s,
              PasswordHash::make(password), GetAccountStringSuperVisor(), 1, u""_s});
    // The password is the one-time one, whichever it is: the login asks for a new one first.
    w.setting(QString::fromUtf16(BuiltInAdministrator::PasswordMustChangeKey),
              SettingText::fromBool(true));
}

// The rows here have fixed identifiers or none, so nothing is drawn from the generator. The locale
// "hu" must stay the same as the one insertAdvancePaymentProduct writes for the product's name.
void insertLanguageAndWebshopRows(Writer &w)
{
    // The only language of a new database is its default one; product names are kept under it.
    // Named in its own language, as the program's language list names each language.
    w.insert(u"LANGUAGE"_s, {u"LOCALE"_s, u"NAME"_s, u"ISDEFAULT"_s}, {u"hu"_s, u"Magyar"_s, 1});
    w.insert(u"NEWSLETTERGROUP"_s, {u"ID"_s, u"NAME"_s, u"STATUS"_s}, {0, u"n./a."_s, 0});
    w.insert(u"MANUFACTURER"_s,
             {u"ID"_s, u"NAME"_s, u"STATUS"_s, u"IMAGE"_s, u"URL"_s, u"PLAZAMANUFACTURERID"_s},
             {1, u"_N/A_"_s, 0, u""_s, u""_s, 1});
}

// Returns the new identifier, since it comes from the generator and is not known beforehand; the
// books and the advance-payment product store it as their currency.
int insertDefaultCurrency(Writer &w)
{
    const int id = w.newId();
    // The forint is shown with its symbol after the amount and without decimals: LEFTSYMBOL is
    // empty, RIGHTSYMBOL is "Ft" and DECIMALVALUES is 0.
    w.insert(u"CURRENCY"_s,
             {u"ISDEFAULT"_s, u"ID"_s, u"LEFTSYMBOL"_s, u"RIGHTSYMBOL"_s, u"INWEBSHOP"_s,
              u"DATEMODIFIED"_s, u"WEBID"_s, u"DECIMALVALUES"_s, u"TITLE"_s, u"CVALUE"_s,
              u"STATUS"_s, u"CODE"_s, u"OUTSIDEMNB"_s},
             {1, id, u""_s, u"Ft"_s, 0, QDateTime::currentDateTime(), 0, 0, u"Forint"_s, 1.0, 2,
              u"HUF"_s, 0});
    return id;
}

// Writes five keys with generated identifiers, of which 27% alone is the default, and then the
// reverse-charge key under its fixed negative number, which the rising generator values do not
// reach.
void insertTaxKeys(Writer &w)
{
    // Both the loop and the single insert after it use this list, so a column added here needs a
    // value in both places.
    const QStringList columns{u"ID"_s,       u"NAME"_s,          u"TAXVALUE"_s,  u"INWEBSHOP"_s,
                              u"STATUS"_s,   u"WEBID"_s,         u"ISDEFAULT"_s, u"ECRID"_s,
                              u"ISACTIVE"_s, u"INFOREIGNSALES"_s};
    struct Key
    {
        QString name;
        int rate;
        int isDefault;
    };
    // AAM: exempt as a small taxpayer; TAM: exempt by the nature of the supply.
    const Key keys[] = {
        {u"27%"_s, 27, 1}, {u"18%"_s, 18, 0}, {u"5%"_s, 5, 0}, {u"AAM"_s, 0, 0}, {u"TAM"_s, 0, 0}};
    // AAM, TAM and the later FA row all have the rate 0, so the name is what tells them apart, not
    // the rate.
    for (const Key &key : keys)
        w.insert(u"TAX"_s, columns,
                 {w.newId(), key.name, key.rate, 0, 0, 0, key.isDefault, 0, 1, 0});
    w.insert(u"TAX"_s, columns, {ReverseChargeTaxId, u"FA"_s, 0, 0, 0, 0, 0, 0, 1, 0});
}

// Returns the identifiers of the tax authority's unit codes by code.
QHash<QString, int> insertNavUnits(Writer &w)
{
    // Collects code and new identifier while the rows are written, so that insertUnits can turn a
    // code such as "HOUR" into the identifier of its row without a query.
    QHash<QString, int> ids;
    for (const auto &[code, label] : navUnitCodes()) {
        const int id = w.newId();
        w.insert(u"NAVQU"_s, {u"ID"_s, u"NAVQU"_s, u"DISPLAYLABEL"_s}, {id, code, label});
        ids.insert(code, id);
    }
    return ids;
}

// Needs the map that insertNavUnits returns, so the code rows have to be written first.
void insertUnits(Writer &w, const QHash<QString, int> &navUnits)
{
    // "db" is the unit that the program takes when no unit is marked default.
    const std::pair<QString, QString> units[] = {
        {u"db"_s, u"PIECE"_s}, {u"kg"_s, u"KILOGRAM"_s}, {u"l"_s, u"LITER"_s},
        {u"m"_s, u"METER"_s},  {u"óra"_s, u"HOUR"_s},    {u"nap"_s, u"DAY"_s},
    };
    // QHash::value gives 0 for a code it does not hold, with no error. A code in the list above
    // must therefore be spelled exactly as in navUnitCodes, or the unit would be stored with the
    // reference 0.
    for (const auto &[name, navCode] : units) {
        // The default flag comes from comparing the name: "db" gets 1 and the other units get 0.
        // The unit "óra", for example, is stored with 0 and the identifier of "HOUR".
        w.insert(u"ME"_s, {u"ID"_s, u"ISDEFAULT"_s, u"ME"_s, u"NAVQUID"_s},
                 {w.newId(), name == u"db"_s ? 1 : 0, name, navUnits.value(navCode)});
    }
}

// Fills two linked tables: first the tax authority's payment methods under fixed identifiers, then
// the program's own payment modes, which refer to those identifiers.
void insertPaymentModes(Writer &w)
{
    struct Method
    {
        int id;
        QString code;
        QString label;
    };
    // The identifiers are written out here because the modes below name them as plain numbers.
    // Renumbering a method means changing the modes as well.
    const Method methods[] = {{1, u"TRANSFER"_s, u"Banki átutalás"_s},
                              {2, u"CASH"_s, u"Készpénz"_s},
                              {3, u"CARD"_s, u"Bankkártya, hitelkártya"_s},
                              {4, u"VOUCHER"_s, u"Utalvány, váltó"_s},
                              {5, u"OTHER"_s, u"Egyéb"_s}};
    for (const Method &m : methods) {
        w.insert(u"NAVPAYMENTMETHOD"_s, {u"ID"_s, u"NAVPAYMENTMETHOD"_s, u"DISPLAYLABEL"_s},
                 {m.id, m.code, m.label});
    }

    struct Mode
    {
        QString name;
        int days;
        int paid;
        int isDefault;
        int inCash;
        // Must be one of the identifiers in the methods list above; nothing checks it here.
        int navMethod;
    };
    // Cash and card count as paid at once with 0 days, while a transfer starts unpaid with 8 days.
    // The last numbers lead to CASH (2), TRANSFER (1) and CARD (3).
    const Mode modes[] = {
        {u"Készpénz"_s, 0, 1, 1, 1, 2},
        {u"Átutalás"_s, 8, 0, 0, 0, 1},
        {u"Bankkártya"_s, 0, 1, 0, 0, 3},
    };
    for (const Mode &mode : modes) {
        // The name goes into the column FIZMOD near the end of the list, although it is the first
        // field of the struct, so the values follow the column order and not the struct's.
        w.insert(u"FIZMOD"_s,
                 {u"ID"_s, u"FIZHAT"_s, u"FIZETVE"_s, u"ISDEFAULT"_s, u"INSPECIE"_s, u"FIZMOD"_s,
                  u"NAVPAYMENTMETHODID"_s},
                 {w.newId(), mode.days, mode.paid, mode.isDefault, mode.inCash, mode.name,
                  mode.navMethod});
    }
}

// Returns the identifier of the default rounding method.
int insertRoundingMethods(Writer &w)
{
    const QStringList columns{u"ID"_s,
                              u"NAME"_s,
                              u"ISDEFAULT"_s,
                              u"SUBTOTALROUND"_s,
                              u"TOTALROUND"_s,
                              u"PAYABLEROUND"_s,
                              u"SENSITIVITY"_s,
                              u"ROUNDTO5ENABLED"_s,
                              u"ROUNDTO5ONLYCASH"_s,
                              u"UNITPRICEROUND"_s};
    // The identifier is kept in a variable because the row needs it and the caller gets it back.
    // The forint method rounds with 0 in its four rounding columns and the foreign-currency one
    // with 2; only the first is marked default.
    const int forintId = w.newId();
    w.insert(u"ROUNDINGMETHOD"_s, columns, {forintId, u"Forintos"_s, 1, 0, 0, 0, 0.009, 0, 1, 0});
    w.insert(u"ROUNDINGMETHOD"_s, columns, {w.newId(), u"Devizás"_s, 0, 2, 2, 2, 0.009, 0, 0, 2});
    return forintId;
}

// Writes one book into each of six tables. They share the same eleven columns and values, and the
// identifier 1 can repeat because every kind of book has its own table.
void insertBooks(Writer &w, int year, int currencyId, int roundingMethodId)
{
    const QStringList common{u"ID"_s,       u"NAME"_s,       u"PREFIX"_s,          u"FIRSTNUMBER"_s,
                             u"NUMBER"_s,   u"SUFFIX"_s,     u"COPIES"_s,          u"ISDEFAULT"_s,
                             u"ISACTIVE"_s, u"CURRENCYID"_s, u"ROUNDINGMETHODID"_s};
    // The order must match the common columns. For the year 2025 the book is named "2025/1", has
    // an empty prefix, starts at number 1, takes 2025 as its suffix and is printed in 2 copies.
    const QVariantList values{FirstBookId, u"%1/1"_s.arg(year), u""_s,           1, 1, year, 2, 1,
                              1,           currencyId,          roundingMethodId};
    // A column that only some tables have is appended to the end of both lists, which keeps the
    // shared part in step.
    w.insert(u"INVOICEBOOKS"_s, common + QStringList{u"OSS"_s}, values + QVariantList{0});
    w.insert(u"QUOTATIONBOOKS"_s, common, values);
    w.insert(u"INCOMINGCERTBOOKS"_s, common, values);
    // Delivery notes and cash vouchers of a new book are kept under strict accountability.
    for (const QString &table : {u"DELIVERYBOOKS"_s, u"CHESTINBOOKS"_s, u"CHESTOUTBOOKS"_s})
        w.insert(table, common + QStringList{u"STRICTRECONING"_s}, values + QVariantList{1});
}

// Gives column and value in pairs, because in two separate lists of this length a value could slip
// to a neighbouring column unnoticed. The product keeps a fixed negative identifier and takes the
// currency that insertDefaultCurrency has just created.
void insertAdvancePaymentProduct(Writer &w, int currencyId)
{
    // The values that upgraded databases hold for it; the other columns take their defaults.
    w.insert(u"PRODUCT"_s, {{u"ID"_s, AdvancePaymentProductId},
                            {u"MANUFACTURERID"_s, 0},
                            {u"MODEL"_s, u""_s},
                            {u"IMAGE"_s, u""_s},
                            {u"LISTPRICE"_s, 1},
                            {u"STATUS"_s, 0},
                            {u"BIGIMAGE"_s, u""_s},
                            {u"SZJ"_s, u""_s},
                            {u"ARTICLENR"_s, u""_s},
                            {u"PRODUCTIONNR"_s, u""_s},
                            {u"BARCODE"_s, u""_s},
                            {u"LASTINITIALCOST"_s, 1},
                            {u"ACTIVEITEM"_s, 1},
                            {u"PRODUCTTYPE"_s, -1},
                            {u"CURRENCYID"_s, currencyId},
                            {u"TAXID"_s, 0},
                            {u"TAX"_s, 0},
                            {u"PLUID"_s, 0},
                            {u"PLUSTATUS"_s, 0},
                            {u"ENVFEEADDED"_s, 0},
                            {u"QU"_s, u"X"_s},
                            {u"CLASSNUMBERTYPE"_s, 0},
                            {u"UNITWEIGHT"_s, 0},
                            {u"CONVERSEVATPAY"_s, 0},
                            {u"MEDIATEDSERVICE"_s, 0},
                            {u"PRODUCTSUBTYPE"_s, 0}});
    // The product's name lives in a row of its own per language, joined by product identifier and
    // locale.
    w.insert(u"PRODUCTDESCRIPTION"_s, {{u"PRODUCTID"_s, AdvancePaymentProductId},
                                       {u"LOCALE"_s, u"hu"_s},
                                       {u"NAME"_s, u"ELŐLEG"_s},
                                       {u"DESCRIPTION"_s, u""_s}});
}

void insertBarcodeTemplates(Writer &w)
{
    // Overwritten in each round, so after the loop it holds the identifier of the last label,
    // which the setting below then names.
    int lastId = 0;
    for (const DefaultBarcodeLabel &l : defaultBarcodeLabels()) {
        lastId = w.newId();
        // One margin fills both the top and bottom columns and one side margin both the left and
        // right. The page height is 297 for all labels, the endless ones included.
        w.insert(u"BARCODESABLON"_s,
                 {u"ID"_s, u"SABLONNAME"_s, u"BOTTOMMARGIN"_s, u"TOPMARGIN"_s, u"PAGEWIDTH"_s,
                  u"PAGEHEIGHT"_s, u"LEFTMARGIN"_s, u"RIGHTMARGIN"_s, u"ENDLESSPAGEHEIGHT"_s,
                  u"COLUMNPERPAGE"_s, u"TICKETHEIGHT"_s, u"BARCODEHEIGHT"_s, u"TOPCORRECTION"_s,
                  u"LEFTCORRECTION"_s, u"BARCODECENTER"_s, u"PRINTBARCODETEXT"_s, u"BARCODEZOOM"_s,
                  u"BARCODEROTATION"_s},
                 {lastId, l.name, l.margin, l.margin, l.pageWidth, 297, l.sideMargin, l.sideMargin,
                  l.endless, l.columns, l.ticketHeight, l.barcodeHeight, 0, 0, 1, 1, l.zoom, 0});
    }
    w.setting(u"LastBarcodePrintSablonId"_s, QString::number(lastId));
}

void insertEnvelopeTemplates(Writer &w)
{
    // The rows below are filled by position, so a field added or moved here changes the meaning of
    // every number after it. Height stands before width: the C6 row has 114 and then 162, while
    // the other rows leave both at 0.
    struct Envelope
    {
        QString name;
        int paperSize;
        int senderLeft;
        int senderTop;
        int recipientLeft;
        int recipientTop;
        int height;
        int width;
        int recipientFontSize;
        int contactPerson;
        int recipientWidth;
        int recipientInBorder; // the ready-for-post envelopes print a frame
    };
    const Envelope envelopes[] = {
        {u"C6 (114x162)"_s, 31, 3, 3, 80, 70, 114, 162, 12, 0, 80, 0},
        {u"C5 (162x229)"_s, 28, 8, 10, 120, 100, 0, 0, 13, 1, 100, 0},
        {u"C65 (114x229)"_s, 32, 7, 7, 120, 60, 0, 0, 12, 0, 90, 0},
        {u"DL (110x220)"_s, 27, 7, 7, 115, 60, 0, 0, 12, 0, 90, 0},
        {u"C65/DL (110x220)"_s, 27, 7, 7, 115, 60, 0, 0, 12, 0, 90, 0},
        {u"C5/A4 (Középre igazított I.)"_s, 9, 75, 33, 190, 120, 0, 0, 13, 1, 100, 0},
        {u"C5/A4 (Középre igazított II.)"_s, 9, 10, 33, 130, 120, 0, 0, 13, 0, 100, 0},
        {u"C5/A4 (Jobbra igazított I.)"_s, 9, 75, 63, 190, 150, 0, 0, 13, 1, 100, 0},
        {u"C5/A4 (Jobbra igazított II.)"_s, 9, 10, 60, 130, 140, 0, 0, 13, 0, 100, 0},
        {u"LA/4 (110x220)-postakész kicsi"_s, 27, 8, 13, 145, 42, 0, 0, 10, 1, 60, 1},
        {u"LC/5 (162x229)-postakész közepes"_s, 28, 15, 23, 156, 93, 0, 0, 10, 1, 60, 1},
    };
    // 0 means that no envelope has been written yet, which works because the generator does not
    // hand out 0 here. The loop then keeps the first identifier, that of the C6 envelope, for the
    // setting.
    int firstId = 0;
    for (const Envelope &e : envelopes) {
        const int id = w.newId();
        if (firstId == 0)
            firstId = id;
        // Font, sender's font size, sender's width, orientation and quantity are the same for
        // every envelope and stand here as constants; what differs between envelopes comes from
        // the struct.
        w.insert(u"ENVELOPETEMPLATES"_s,
                 {u"ID"_s,
                  u"TEMPLATENAME"_s,
                  u"PAPERSIZE"_s,
                  u"SENDERLEFT"_s,
                  u"SENDERTOP"_s,
                  u"RECIPIENTLEFT"_s,
                  u"RECIPIENTTOP"_s,
                  u"ENVELOPEHEIGHT"_s,
                  u"ENVELOPEWIDTH"_s,
                  u"FONTNAME"_s,
                  u"FONTSIZE_SENDER"_s,
                  u"FONTSIZE_RECIPIENT"_s,
                  u"SENDERLOGOPATH"_s,
                  u"SENDERLOGO"_s,
                  u"CONTACTPERSON"_s,
                  u"SENDERWIDTH"_s,
                  u"RECIPIENTWIDTH"_s,
                  u"ORIENTATION"_s,
                  u"QUANTITY"_s,
                  u"PRINTINVOICEADDRESS"_s,
                  u"PRINTCOUNTRY"_s,
                  u"RECIPIENTINBORDER"_s},
                 {id,
                  e.name,
                  e.paperSize,
                  e.senderLeft,
                  e.senderTop,
                  e.recipientLeft,
                  e.recipientTop,
                  e.height,
                  e.width,
                  u"Arial"_s,
                  10,
                  e.recipientFontSize,
                  u""_s,
                  0,
                  e.contactPerson,
                  100,
                  e.recipientWidth,
                  1,
                  1,
                  0,
                  0,
                  e.recipientInBorder});
    }
    w.setting(u"LastEnvelopeTemplateId"_s, QString::number(firstId));
}

// Works like the envelopes: the setting ends up with the identifier of the first label, the A4
// one, and not the last as with the barcode labels.
void insertLabelTemplates(Writer &w)
{
    struct Label
    {
        QString name;
        int pageWidth;
        int margin; // all four
        int endless;
        int textWidth;
        int columns;
    };
    const Label labels[] = {
        {u"A4 48x25"_s, 210, 10, 0, 80, 2},
        {u"Szalagos 70x25"_s, 70, 1, 1, 60, 1},
    };
    int firstId = 0;
    for (const Label &l : labels) {
        const int id = w.newId();
        if (firstId == 0)
            firstId = id;
        // The label height 25 and the text height 20 are shared by both templates, so a label of
        // another height would need a new field in the struct. The single margin is written to all
        // four sides.
        w.insert(u"ETIQUETTETEMPLATES"_s,
                 {u"ID"_s,           u"TEMPLATENAME"_s,  u"PAGEWIDTH"_s,
                  u"PAGEHEIGHT"_s,   u"TOPMARGIN"_s,     u"LEFTMARGIN"_s,
                  u"BOTTOMMARGIN"_s, u"RIGHTMARGIN"_s,   u"ENDLESSPAGEHEIGHT"_s,
                  u"TICKETHEIGHT"_s, u"TOPCORRECTION"_s, u"LEFTCORRECTION"_s,
                  u"TEXTCENTER"_s,   u"TEXTWIDTH"_s,     u"TEXTHEIGHT"_s,
                  u"FONTNAME"_s,     u"FONTSIZE"_s,      u"COLUMNPERPAGE"_s,
                  u"ORIENTATION"_s,  u"QUANTITY"_s,      u"PRINTINVOICEADDRESS"_s,
                  u"PRINTCOUNTRY"_s},
                 {id,       l.name,      l.pageWidth, 297,        l.margin, l.margin,
                  l.margin, l.margin,    l.endless,   25,         0,        0,
                  1,        l.textWidth, 20,          u"Arial"_s, 10,       l.columns,
                  1,        10,          0,           0});
    }
    w.setting(u"LastEtiquetteTemplateId"_s, QString::number(firstId));
}

// Gives each of four tables one template with the identifier 1. A missing text resource makes
// defaultText throw, which stops the whole filling and not just this step.
void insertLetterTemplates(Writer &w)
{
    // The part between the hash signs is stored as it stands; nothing is put in its place here.
    const QString invoiceLine = u"Számla:\n#szla#"_s;
    // The firm has no bank account yet, so the cheque carries none.
    w.insert(u"CHEQUETEMPLATES"_s,
             {u"ID"_s, u"TEMPLATENAME"_s, u"PRINTTYPE"_s, u"TOPCORRECTION"_s, u"LEFTCORRECTION"_s,
              u"NEEDDUE"_s, u"DUE"_s, u"NEEDINFORMATION"_s, u"INFORMATION"_s, u"NEEDBANKDATA"_s,
              u"BANKACCOUNTNUMBER"_s, u"BANKNAME"_s},
             {1, u"Default"_s, 0, 0, 0, 0, invoiceLine, 0, invoiceLine, 0, u""_s, u""_s});
    // The printed letter and the e-mail below take their title and subject from the same constant,
    // so they change together.
    w.insert(u"IMPERATIVE_PMAIL_TEMPLATES"_s,
             {u"ID"_s, u"TITLE"_s, u"HEADER"_s, u"CONTENT"_s, u"LOGO"_s, u"SUPPLIER"_s},
             {1, QString::fromUtf16(DefaultReminderTitle), defaultText(u"reminderletterheader.html"_s),
              defaultText(u"reminderlettercontent.html"_s), 1, 1});
    w.insert(u"IMPERATIVE_EMAIL_TEMPLATES"_s,
             {u"ID"_s, u"CONTENTTYPE"_s, u"SUBJECT"_s, u"CONTENT"_s},
             {1, 0, QString::fromUtf16(DefaultReminderTitle), defaultText(u"reminderemail.html"_s)});
    w.insert(u"PROFORMA_EMAIL_TEMPLATES"_s, {u"ID"_s, u"CONTENTTYPE"_s, u"SUBJECT"_s, u"CONTENT"_s},
             {1, 0, u"Díjbekérő - Fizetési emlékeztető"_s, defaultText(u"proformaemail.html"_s)});
}

} // namespace

// Stands outside the unnamed namespace because the header declares it for other callers too. A new
// list is built at every call, so the caller may change its copy freely.
std::vector<std::pair<QString, QString>> webshopConfigurationDefaults()
{
    // The maker's contact address and demonstration shop are not known to this program; their
    // rows stay empty for the user to fill.
    const QString contactEmail;
    // All values are text, numbers and flags included. EMAIL_FROM depends on contactEmail: with an
    // address it becomes the shop name followed by the address in angle brackets, without one the
    // name alone, so that no empty brackets are stored.
    return {
        {u"OWNER_ZIP"_s, u""_s},
        {u"OWNER_CITY"_s, u""_s},
        {u"OWNER_ADDRESS"_s, u""_s},
        {u"TAX_NUMBER"_s, u""_s},
        {u"MKEH_CODE"_s, u""_s},
        {u"OWNER_PHONEFAX"_s, u""_s},
        {u"STOCK_CHECK"_s, u"0"_s},
        {u"STOCK_LIMITED"_s, u"0"_s},
        {u"STOCK_ALLOW_CHECKOUT"_s, u"0"_s},
        {u"STORE_NAME"_s, u"Korvana Demo Bolt"_s},
        {u"LOGO"_s, u""_s},
        {u"STORE_OWNER"_s, u"Korvana"_s},
        {u"STORE_OWNER_EMAIL_ADDRESS"_s, contactEmail},
        {u"STORE_NAME_ADDRESS"_s, u"Webshop neve\nCíme\nOrszág\nTelefon"_s},
        {u"EMAIL_FROM"_s, contactEmail.isEmpty() ? u"Korvana Demo Bolt"_s
                                                 : u"Korvana Demo Bolt <%1>"_s.arg(contactEmail)},
        {u"SEND_EXTRA_ORDER_EMAILS_TO"_s, u""_s},
        {u"STORE_COUNTRY"_s, u""_s},
        {u"USER_REALNAME"_s, u"Korvana demo"_s},
        {u"USER_EMAIL"_s, contactEmail},
        {u"DISPLAY_PRICE_WITH_TAX"_s, u"-1"_s},
        {u"INVOICE_NAME"_s, u""_s},
        {u"INVOICE_ZIP"_s, u""_s},
        {u"INVOICE_CITY"_s, u""_s},
        {u"INVOICE_ADDRESS"_s, u""_s},
        {u"POST_ZIP"_s, u""_s},
        {u"POST_ADDRESS"_s, u""_s},
        {u"PRODUCT_SYNC_DATE"_s, u""_s},
        {u"PRODUCTIMAGE_SYNC_DATE"_s, u""_s},
        {u"CATEGORY_SYNC_DATE"_s, u""_s},
        {u"SYSCATEGORY_SYNC_DATE"_s, u""_s},
        {u"SMALL_IMAGE_WIDTH"_s, u"160"_s},
        {u"SMALL_IMAGE_HEIGHT"_s, u"80"_s},
        {u"URL"_s, u""_s},
        {u"PRODUCT_IMAGE"_s, u""_s},
        {u"AUTO_REFRESH_CURRENCY"_s, u"0"_s},
        {u"WEIGHT_UNIT"_s, u"kg"_s},
        {u"DISPLAY_WEIGHT"_s, u"0"_s},
    };
}

namespace {

void insertWebshopSettings(Writer &w)
{
    for (const auto &[key, value] : webshopConfigurationDefaults())
        w.insert(u"CONFIGURATION"_s, {u"ID"_s, u"CKEY"_s, u"CVALUE"_s}, {w.newId(), key, value});

    // The position is the order status less one: the first text belongs to status 1, and the empty
    // third one means that status 3 starts without a message.
    const QString messages[] = {defaultText(u"ordermessage1.txt"_s),
                                defaultText(u"ordermessage2.txt"_s), u""_s,
                                defaultText(u"ordermessage4.txt"_s)};
    // The upper limit has to equal the number of texts above, since a higher one would read past
    // the end of the array.
    for (int status = 1; status <= 4; ++status) {
        w.insert(u"ORDERTEMPLATE"_s, {u"ORDERSTATUSID"_s, u"SENDDEFAULT"_s, u"TEMPLATE"_s},
                 {status, 0, messages[status - 1]});
    }
}

} // namespace

// The order of the calls matters where one result feeds another: the currency and the rounding
// method must exist before the books, and the currency before the advance-payment product. Only
// the year of the given day is used.
void insertDefaultData(Connection &db, const QDate &today, const QString &administratorPassword)
{
    // All or nothing: a database with half of its default rows would start but misbehave.
    TransactionScope tx(db);
    Writer w(db);
    insertSetup(w);
    insertBuiltInAdministrator(w, administratorPassword);
    insertLanguageAndWebshopRows(w);
    const int currencyId = insertDefaultCurrency(w);
    insertTaxKeys(w);
    // The argument is evaluated before the call, so the tax authority's codes are written first
    // and their identifiers are ready for the units.
    insertUnits(w, insertNavUnits(w));
    insertPaymentModes(w);
    const int roundingMethodId = insertRoundingMethods(w);
    insertBooks(w, today.year(), currencyId, roundingMethodId);
    insertAdvancePaymentProduct(w, currencyId);
    insertBarcodeTemplates(w);
    insertEnvelopeTemplates(w);
    insertLabelTemplates(w);
    insertLetterTemplates(w);
    insertWebshopSettings(w);
    // An exception from any helper leaves the function before this line, so the rows written up to
    // then are not committed.
    tx.commit();
}

// The list is built at the first call and lives until the program ends, so the returned reference
// stays valid. Its order matters: insertBarcodeTemplates names the last entry in the settings.
const std::vector<DefaultBarcodeLabel> &defaultBarcodeLabels()
{
    // On the A4 sheets the columns share the width between the side margins: 210 - 2 * 10 = 190,
    // which gives 38 for five columns and 47.5, named 48, for four. The "Szalagos" labels have one
    // column on an endless page.
    static const std::vector<DefaultBarcodeLabel> labels = {
        {u"Szalagos 40x20"_s, 1, 40, 1, 1, 1, 20, 15, 1},
        {u"Szalagos 42x25"_s, 1, 42, 1, 1, 1, 25, 18, 1},
        {u"Szalagos 50x25"_s, 1, 50, 1, 1, 1, 25, 18, 1},
        {u"Szalagos 50x30"_s, 1, 50, 1, 1, 1, 30, 25, 1},
        {u"Szalagos 58x40"_s, 1, 58, 1, 1, 1, 40, 35, 2},
        {u"Szalagos 60x20"_s, 1, 60, 1, 1, 1, 20, 18, 2},
        {u"Szalagos 60x58"_s, 1, 60, 1, 1, 1, 58, 50, 2},
        {u"Szalagos 68x45"_s, 1, 68, 1, 1, 1, 45, 40, 2},
        {u"Szalagos 70x50"_s, 1, 70, 1, 1, 1, 50, 45, 2},
        {u"Szalagos 85x65"_s, 1, 85, 1, 1, 1, 65, 57, 3},
        {u"A4 48x17"_s, 10, 210, 10, 0, 4, 17, 12, 1},
        {u"A4 48x25"_s, 10, 210, 10, 0, 4, 25, 18, 1},
        {u"A4 38x21"_s, 10, 210, 10, 0, 5, 21, 15, 1},
    };
    return labels;
}

// The codes serve as keys in insertNavUnits and so must differ from one another: a repeated code
// would write two rows, but the map would keep only the later identifier.
const std::vector<std::pair<QString, QString>> &navUnitCodes()
{
    static const std::vector<std::pair<QString, QString>> units = {
        {u"PIECE"_s, u"Darab"_s},
        {u"KILOGRAM"_s, u"Kilogramm"_s},
        {u"TON"_s, u"Tonna"_s},
        {u"KWH"_s, u"Kilowatt óra"_s},
        {u"DAY"_s, u"Nap"_s},
        {u"HOUR"_s, u"Óra"_s},
        {u"MINUTE"_s, u"Perc"_s},
        {u"MONTH"_s, u"Hónap"_s},
        {u"LITER"_s, u"Liter"_s},
        {u"KILOMETER"_s, u"Kilométer"_s},
        {u"CUBIC_METER"_s, u"Köbméter"_s},
        {u"METER"_s, u"Méter"_s},
        {u"LINEAR_METER"_s, u"Folyóméter"_s},
        {u"CARTON"_s, u"Karton"_s},
        {u"PACK"_s, u"Doboz"_s},
        {u"OWN"_s, u"Saját"_s},
    };
    return units;
}
