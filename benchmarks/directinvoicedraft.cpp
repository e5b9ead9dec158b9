/*
 * Turns a stored quotation, or one or more delivery notes, into an invoice draft by writing the
 * SZLAKIF_TMP header and SZLAKIT_TMP lines with SQL inside one transaction. The header grows in
 * one hash whose later entries replace earlier ones: new-draft defaults, the source's columns, the
 * customer's data, the invoice book, the issuer and then the pay mode. The lines follow, then the
 * settings and the VAT totals the page reads. Failed checks return 0 and cases the direct path
 * does not cover throw, in both cases before the commit at the end. Prepared statements and column
 * lists stay in the object, so later conversions reuse them.
 */
#include "directinvoicedraft.h"

#include "foundation/db/tablecolumns.h"
#include "foundation/settings/tconfig.h"
#include "foundation/settings/tdbconfig.h"

#include <QDateTime>
#include <QSet>
#include <QStringList>

#include <cmath>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Longest MEGJEGYZES text written for a single source, counted in UTF-16 units; the cut takes from
// the end.
constexpr int NoteLength = 254;

// The header's dates carry no time of day, so each is bound as midnight of its day.
QDateTime dayStart(const QDate &date)
{
    return QDateTime(date, QTime(0, 0));
}

// Gives "3,7,9" for three ids, for an SQL IN list and for the sources setting. The items come from
// ints, so they need no quoting; an empty list gives an empty text, which IN () would not accept.
QString idList(const QList<int> &ids)
{
    QStringList items;
    for (const int id : ids)
        items.append(QString::number(id));
    return items.join(u',');
}

// One row of FIZMOD: days is the payment term added to a start date, and paid marks a mode whose
// invoices count as settled on issue.
struct PayMode
{
    int id = 0;
    QString name;
    int days = 0;
    bool paid = false;
};

// The wanted text is trimmed and case is ignored, while the stored name is compared as it stands;
// the first match wins. The pointer leads into the caller's list, so it holds only while that list
// is unchanged. Null means no mode has the name.
const PayMode *findMode(const QList<PayMode> &modes, const QString &text)
{
    const QString wanted = text.trimmed();
    for (const PayMode &mode : modes)
        if (mode.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return &mode;
    return nullptr;
}

// The customer's columns the draft's header and the page's customer marks take.
const QStringList &customerColumns()
{
    // The order here is the order of the C. columns in the source query, and readers find a
    // value's place by indexOf on this list. A customer column has to be listed here before
    // directDraft can read it.
    static const QStringList columns{u"ID"_s,
                                     u"NAME"_s,
                                     u"COUNTRY"_s,
                                     u"ZIP"_s,
                                     u"CITY"_s,
                                     u"ADDRESS"_s,
                                     u"ADDRESSTYPE"_s,
                                     u"HOUSENR"_s,
                                     u"LOTNUMBER"_s,
                                     u"DISTRICT"_s,
                                     u"BUILDING"_s,
                                     u"STAIRWAYNR"_s,
                                     u"FLOOR"_s,
                                     u"DOORNR"_s,
                                     u"SEPADDR"_s,
                                     u"COUNTRYCODE"_s,
                                     u"ACCOUNTPREFIX"_s,
                                     u"ACCOUNTNR"_s,
                                     u"TAXNR"_s,
                                     u"TAXGROUPIDNR"_s,
                                     u"EUTAXNR"_s,
                                     u"EUCOMMUNITYMEMBER"_s,
                                     u"THIRDSTATETAXID"_s,
                                     u"DISCOUNT"_s,
                                     u"ISFOREIGNADDR"_s,
                                     u"ENVFEE_ENABLED"_s,
                                     u"PAYMENTID"_s,
                                     u"PAYMENTDEADLINE"_s,
                                     u"TAXPAYERTYPE"_s,
                                     u"RELIABILITY"_s,
                                     u"REMOTEPRINTDISABLED"_s,
                                     u"CONTINUOUSFULFILLMENT"_s,
                                     u"CUSTOMERGROUPID"_s};
    return columns;
}

} // namespace

// Takes a snapshot of the configuration, so later changes to it do not reach a draft object
// already built. The captions used for the reference text, quotationCaption and deliveryCaption,
// are not filled here and stay as Settings initialises them until the caller sets them.
DirectInvoiceDraft::Settings DirectInvoiceDraft::Settings::of(const TConfig &config, int userId)
{
    Settings s;
    s.userId = userId;
    s.exportDefault = config.GetExportSzamlaDef();
    s.reverseChargeDefault = config.GetConverseVatPay_Default();
    s.roundToFive = config.GetRoundToFive();
    s.feeHandling = config.GetEnvFeeHandleEnabled();
    s.deliveryDateAsFulfilment = config.GetDeliveryDateToInvoiceFulfillmentDate();
    s.productDataRefresh = config.GetProductDataRefreshOnCopy();
    s.articleNrToNote = config.GetCikkszam_To_Megj();
    s.barcodeToNote = config.GetVonalkod_To_Megj();
    // Either of the two stock settings is enough to have the open inventories counted for the
    // page.
    s.inventoryWarning = config.GetSzamla_ModifyKeszlet() || config.GetConfirm_ModifyKeszlet();
    s.defaultTemplate = config.GetDefaultTemplate_Invoice();
    // The value 1 makes directDraft count the due date from the fulfilment date; other values
    // leave it counted from the issue date.
    s.dueDateFrom = config.GetPayDueDateRelativeFrom();
    // Used as a position in the list of pay modes as read from FIZMOD, not as a mode's id.
    s.lastPayMode = config.GetLastFizmod();
    s.name = config.GetSzallito_nev();
    s.country = config.GetSzallito_Orszag();
    s.zip = config.GetSzallito_irszam();
    s.city = config.GetSzallito_varos();
    s.address = config.GetSzallito_cim();
    s.countryCode = config.GetSzallito_Orszagkod();
    s.taxNumber = config.GetSzallito_adoszam();
    s.groupMemberTaxNumber = config.GetSzallito_CsoportTagAdoszam();
    s.communityTaxNumber = config.GetSzallito_KozAdoszam();
    s.registration = config.GetSzallito_VallIgSzam();
    // directDraft writes 0 as "A" and 1 as "B"; with another value it leaves both registration
    // columns alone.
    s.registrationKind = config.GetSzallito_ValligCegjegyzAzo();
    s.addressType = config.GetSzallito_KozterJelleg();
    s.houseNr = config.GetSzallito_Hazszam();
    s.lotNumber = config.GetSzallito_HelyrajziSzam();
    s.district = config.GetSzallito_Kerulet();
    s.building = config.GetSzallito_Epulet();
    s.stairway = config.GetSzallito_Lepcsohaz();
    s.floor = config.GetSzallito_Emelet();
    s.door = config.GetSzallito_Ajto();
    s.bankName = config.GetSzallito_BankNev();
    s.iban = config.GetSzallito_IBAN_elotag();
    s.account = config.GetSzallito_bankszamla();
    s.swift = config.GetSzallito_SwiftCode();
    return s;
}

// Refuses two settings up front, so the other methods can count on productDataRefresh and
// feeHandling being false. The checks read m_settings because the parameter has already been moved
// from.
DirectInvoiceDraft::DirectInvoiceDraft(Connection &db, Settings settings)
    : m_db(db)
    , m_settings(std::move(settings))
{
    if (m_settings.productDataRefresh)
        throw std::logic_error("the direct form takes the products' values as the copy does");
    if (m_settings.feeHandling)
        throw std::logic_error("the direct form covers conversions without fee rows");
}

// Prepares a text on its first use and hands back the same Statement for the same text afterwards.
// Callers hold the reference while further statements are added (insertLine in directDraft does),
// so the container must not move its elements when it grows.
Statement &DirectInvoiceDraft::statement(const QString &sql)
{
    auto kept = m_statements.find(sql);
    if (kept == m_statements.end())
        kept = m_statements.emplace(sql, m_db.prepare(sql)).first;
    return kept->second;
}

// Gives the values a new draft header starts from. directDraft then writes the source's columns
// over them, NULLs included, so a default survives only where the source table lacks the column or
// nothing later sets it. The copied list must hold the currency, symbol and due date columns,
// which have no default here; without one of them the method throws.
QHash<QString, QVariant> DirectInvoiceDraft::newHeaderValues(const QStringList &copied) const
{
    const Settings &s = m_settings;
    const QString blank = u""_s;
    QHash<QString, QVariant> values;
    for (const QString &column : {u"RENDELESSZAM"_s,
                                  u"FIZMOD"_s,
                                  u"VEVONEV"_s,
                                  u"VEVOIRSZ"_s,
                                  u"VEVOCIM"_s,
                                  u"VEVOVAROS"_s,
                                  u"SZALLITOVAROS"_s,
                                  u"VEVOBANKELOTAG"_s,
                                  u"VEVOBANK"_s,
                                  u"VEVOADOSZAM"_s,
                                  u"VEVOKOZADOSZAM"_s,
                                  u"SZALLITONEV"_s,
                                  u"SZALLITOIRSZ"_s,
                                  u"SZALLITOCIM"_s,
                                  u"SZALLITOBANKELOTAG"_s,
                                  u"SZALLITOBANK"_s,
                                  u"SZALLITOSWIFTCODE"_s,
                                  u"SZALLITOADOSZAM"_s,
                                  u"SZALLITOKOZADOSZAM"_s,
                                  u"MEGJEGYZES"_s,
                                  u"EGYEBSZOVEG"_s,
                                  u"VALLIGSZAM"_s,
                                  u"BANKNEV"_s,
                                  u"VALLIGSZAMAZO"_s,
                                  u"VOUCHERDATA"_s})
        values.insert(column, blank);
    for (const QString &column : {u"ACTIVE_INVOICE"_s, u"INVOICECAST"_s})
        values.insert(column, 1);
    for (const QString &column :
         {u"ISFOREIGNADDR"_s, u"SZAMLATIP"_s, u"FIZETVE"_s, u"PAYTYPE"_s, u"NYOMTATVA"_s,
          u"LEZARVA"_s, u"KEDVEZMENY"_s, u"SENTIMPERATIVE"_s, u"MODKESZLET"_s, u"INVOICEFROMTHIS"_s,
          u"ORDERID"_s})
        values.insert(column, 0);
    values.insert(u"RETENTION_W_AMOUNT"_s, 0.0);
    values.insert(u"RETENTION_P_AMOUNT"_s, 0.0);
    values.insert(u"EUROSZORZO"_s, 1.0);
    values.insert(u"ENVFEE_ENABLED"_s, s.feeHandling ? 1 : 0);
    values.insert(u"CONVERSEVATPAY"_s, s.reverseChargeDefault ? 1 : 0);
    values.insert(u"EXPORTSZAMLA"_s, s.exportDefault ? 1 : 0);
    values.insert(u"ROUNDTOFIVE"_s, s.roundToFive ? 1 : 0);
    // The currency's columns, the book's and the dates are set later or come from the source.
    for (const QString &column :
         {u"VALUTAID"_s, u"ALAPVALUTAID"_s, u"LEFTSYMBOL"_s, u"RIGHTSYMBOL"_s,
          u"DEFAULTLEFTSYMBOL"_s, u"DEFAULTRIGHTSYMBOL"_s, u"FIZHATIDO"_s})
        if (!copied.contains(column))
            throw std::logic_error("a source without its currency or due date");
    return values;
}

// The one id serves both as master and as the whole list, so the group path is not taken and no
// merged line query is needed. Returns the draft's id, or 0 when a check refuses.
int DirectInvoiceDraft::ofQuotation(int quotationId)
{
    return directDraft({u"AJANLF"_s, u"AJANLT"_s, true}, quotationId, {quotationId}, QString());
}

// masterId supplies the header. With two or more ids, mergedLines must be a complete SELECT
// without parameters that gives the lines, including CIKKAZO and FIRSTID. With one id it is
// ignored: header, lines and the seen row go by masterId, and ids goes only into the sources text.
int DirectInvoiceDraft::ofNotes(int masterId, const QList<int> &ids, const QString &mergedLines)
{
    return directDraft({u"SZLEVF"_s, u"SZLEVT"_s, false}, masterId, ids, mergedLines);
}

// Returns the new draft's id, or 0 when the sources, the default book or an open draft of the user
// rule the conversion out. Those returns come before the first INSERT. The logic errors concern
// documents the direct path does not cover, and the caller has to expect them.
int DirectInvoiceDraft::directDraft(const SourceKind &kind, int masterId, const QList<int> &ids,
                                    const QString &mergedLines)
{
    const bool group = ids.size() > 1;
    // Read once, so the issue date and the year used to choose the book agree even if midnight
    // passes during the run.
    const QDate today = QDate::currentDate();
    // Opened before the first read, so the checks and the writes belong to one transaction. Only
    // the commit at the end keeps the work; an early return or an exception leaves without it.
    TransactionScope transaction(m_db);

    // The group's notes: all stored, unclosed, of one customer and one currency; their numbers
    // and dates for the free text, in the order chosen.
    QString groupText;
    // What the draft sees of its sources (their state and the invoices that consumed them), kept
    // with it for its close: the kind, then per source its id and the consuming invoices.
    const int sourceKind = kind.quotation ? 2 : 1;
    QList<std::pair<int, QList<int>>> seen;
    // Splits the text of SQL's LIST: "12,15" becomes 12 and 15. An empty text gives an empty list,
    // which is later stored as one row with invoice 0.
    const auto invoicesOf = [](const QString &list) {
        QList<int> invoices;
        for (const QString &item : list.split(u',', Qt::SkipEmptyParts))
            invoices.append(item.trimmed().toInt());
        return invoices;
    };
    if (group) {
        Cursor notes =
            statement(u"SELECT ID, COALESCE(SZAMLATIP,0), COALESCE(VEVOAZO,0), VEVONEV, "
                      "COALESCE(VALUTAID,0), ELOTAG, SORSZAM, UTOTAG, ROGZDAT, (SELECT "
                      "LIST(INVOICEID) FROM INVOICESOURCES WHERE SOURCEKIND=? AND SOURCEID=H.ID) "
                      "FROM %1 H WHERE H.ID IN (%2)"_s.arg(kind.head, idList(ids)))
                .openCursor({sourceKind});
        QHash<int, QString> named;
        QHash<int, QList<int>> consumed;
        QSet<QString> customers;
        QSet<qint64> currencies;
        int count = 0;
        bool refused = false;
        while (notes.next()) {
            ++count;
            refused = refused || notes.toInt(1) != 0;
            consumed.insert(int(notes.toInt(0)), invoicesOf(notes.toString(9)));
            // A registered customer is compared by id, an unregistered one by name without regard
            // to case or outer blanks: id 17 gives "17", while id 0 with "Blue Shop " gives
            // "0:BLUE SHOP". The "0:" keeps a name made of digits from matching another note's
            // customer id.
            customers.insert(notes.toInt(2) > 0 ? QString::number(notes.toInt(2))
                                                : u"0:"_s + notes.toString(3).trimmed().toUpper());
            currencies.insert(notes.toInt(4));
            // Kept by id because the query promises no order. Number 42 with suffix 2024 gives the
            // prefix, then "000042/2024 (2024.03.05), ".
            named.insert(int(notes.toInt(0)),
                         notes.toString(5) +
                             QString::number(notes.toInt(6)).rightJustified(6, u'0') + u'/' +
                             QString::number(notes.toInt(7)).rightJustified(4, u'0') + u" ("_s +
                             notes.toDateTime(8).date().toString(u"yyyy.MM.dd"_s) + u"), "_s);
        }
        // The count catches ids without a stored note and also repeated ids, since IN returns a
        // row once: ids 5 and 5 read one row against a size of two and are refused. Mixed
        // customers or currencies are refused because the draft has one header for them all.
        if (refused || count != ids.size() || customers.size() != 1 || currencies.size() != 1)
            return 0;
        // Walks the ids rather than the rows, so the text and the seen list keep the order the
        // caller chose.
        for (const int id : ids) {
            groupText += named.value(id);
            seen.append({id, consumed.value(id)});
        }
        groupText = groupText.trimmed();
        // Trimming removes the last blank but leaves the comma that ended the last entry.
        if (groupText.endsWith(u','))
            groupText.chop(1);
    }

    // The source read again in the transaction, with its customer, the checks and the draft's id.
    int defaultBook = 0;
    int draftId = 0;
    // Looked up once per head table and kept. ID and USERID are left out because the draft gets
    // its own.
    if (!m_sharedHeadColumns.contains(kind.head))
        m_sharedHeadColumns.insert(
            kind.head, sharedColumns(m_db, kind.head, u"SZLAKIF_TMP"_s, {u"ID"_s, u"USERID"_s}));
    // A reference into the hash, which stays good because nothing is inserted into that hash for
    // the rest of the method.
    const QStringList &copied = m_sharedHeadColumns[kind.head];
    // A new draft header's values, for the columns the source lacks.
    QHash<QString, QVariant> head = newHeaderValues(copied);
    int customerId = 0;
    bool customerFeeFlag = false;
    int paymentId = 0, paymentDeadline = 0;
    {
        Cursor source =
            statement(
                u"SELECT S.%2, COALESCE(S.SZAMLATIP,0), C.%3, (SELECT COUNT(*) FROM SZLAKIF I "
                "WHERE I.INVOICECAST=2 AND I.ACTIVE_INVOICE=1 AND I.VEVOAZO=C.ID AND "
                "I.SZAMLATIP=0), (SELECT FIRST 1 ID FROM INVOICEBOOKS WHERE ISDEFAULT=1), "
                "(SELECT COUNT(*) FROM SZLAKIF_TMP WHERE USERID=?), (SELECT COUNT(ID) FROM "
                "LELTARF WHERE LEZARVA=0), gen_id(IDGEN,1), (SELECT LIST(INVOICEID) FROM "
                "INVOICESOURCES WHERE SOURCEKIND=? AND SOURCEID=S.ID) FROM %1 S LEFT JOIN "
                "CUSTOMER C ON C.ID=S.VEVOAZO AND S.VEVOAZO>0 WHERE S.ID=?"_s.arg(
                    kind.head, copied.join(u", S."_s), customerColumns().join(u", C."_s)))
                .openCursor({m_settings.userId, sourceKind, masterId});
        // The checks: the source stored and unclosed, a valid book, no draft of the user's open;
        // the open inventories the draft's page warns of.
        const int customerAt = int(copied.size()) + 1;
        // The extra 1 passes over the count of the customer's invoices that follows his columns.
        // With 60 copied columns, SZAMLATIP is at 60, the 33 customer columns at 61 to 93, that
        // count at 94 and checksAt is 95: default book, the user's drafts, open inventories, new
        // id and consuming invoices are at 95 to 99. A change to the SELECT list has to be matched
        // here.
        const int checksAt = customerAt + int(customerColumns().size()) + 1;
        // No row means the source no longer exists; a SZAMLATIP other than 0 means it is closed.
        if (!source.next() || source.toInt(copied.size()) != 0)
            return 0;
        defaultBook = int(source.toInt(checksAt));
        // One open draft of the user, from whatever source, is enough to refuse, so a user has at
        // most one draft when this insert begins.
        if (defaultBook < 1 || source.toInt(checksAt + 1) > 0)
            return 0;
        // Kept in the object for the page to read after the call; 0 when the warning is switched
        // off, whatever the count was.
        m_openInventories = m_settings.inventoryWarning ? int(source.toInt(checksAt + 2)) : 0;
        // The query drew the id from the generator together with the data. Generators stand
        // outside transactions, so a conversion given up after this read leaves a gap in the ids.
        draftId = int(source.toInt(checksAt + 3));
        // For a group the list was already filled from the notes themselves, one entry per id.
        if (!group)
            seen.append({masterId, invoicesOf(source.toString(checksAt + 4))});
        for (int c = 0; c < copied.size(); ++c)
            head.insert(copied[c], source.value(c));
        // Reads from the open cursor, so it can be used only inside this block. The name must be
        // one of customerColumns, or indexOf gives -1 and the value comes from the column before
        // the customer's.
        const auto customer = [&](const char16_t *column) {
            return source.value(customerAt + int(customerColumns().indexOf(column)));
        };
        customerId = head.value(u"VEVOAZO"_s).toInt();
        // The LEFT JOIN leaves the customer's ID null when the source has no registered customer
        // or his record is gone; the name and address stored with the source then stay in the
        // header.
        if (!customer(u"ID").isNull()) {
            customerFeeFlag = customer(u"ENVFEE_ENABLED").toInt() == 1;
            paymentId = customer(u"PAYMENTID").toInt();
            paymentDeadline = customer(u"PAYMENTDEADLINE").toInt();
            // The header's customer columns, each from the customer's column of its pair.
            // Each header column with its customer column's place, worked out once.
            static const std::vector<std::pair<QString, int>> taken = [] {
                // Left is the header's column, right the customer's. A right-hand name missing
                // from customerColumns would get place -1 and so read SZAMLATIP's value, so add
                // new names there first.
                const std::pair<const char16_t *, const char16_t *> pairs[] = {
                    {u"VEVONEV", u"NAME"},
                    {u"VEVOORSZAG", u"COUNTRY"},
                    {u"CUSTOMER_COUNTRYCODE", u"COUNTRYCODE"},
                    {u"VEVOIRSZ", u"ZIP"},
                    {u"VEVOVAROS", u"CITY"},
                    {u"VEVOCIM", u"ADDRESS"},
                    {u"ISFOREIGNADDR", u"ISFOREIGNADDR"},
                    {u"VEVOBANKELOTAG", u"ACCOUNTPREFIX"},
                    {u"VEVOBANK", u"ACCOUNTNR"},
                    {u"VEVOADOSZAM", u"TAXNR"},
                    {u"TAXGROUPIDNR", u"TAXGROUPIDNR"},
                    {u"VEVOKOZADOSZAM", u"EUTAXNR"},
                    {u"CUSTOMER_THIRDSTATETAXID", u"THIRDSTATETAXID"},
                    {u"KEDVEZMENY", u"DISCOUNT"}};
                std::vector<std::pair<QString, int>> places;
                for (const auto &[column, from] : pairs)
                    places.emplace_back(QString::fromUtf16(column),
                                        int(customerColumns().indexOf(QString::fromUtf16(from))));
                return places;
            }();
            // The customer's present data replaces what the source stored when it was made.
            for (const auto &[column, place] : taken)
                head[column] = source.value(customerAt + place);
            // The structured address only for a customer who keeps it apart.
            if (customer(u"SEPADDR").toInt() == 1) {
                // The header's name for a part is the customer's with CUSTOMER_ in front, so
                // HOUSENR goes to CUSTOMER_HOUSENR.
                for (const char16_t *part : {u"ADDRESSTYPE", u"HOUSENR", u"LOTNUMBER", u"DISTRICT",
                                             u"BUILDING", u"STAIRWAYNR", u"FLOOR", u"DOORNR"})
                    head[u"CUSTOMER_"_s + QString::fromUtf16(part)] = customer(part);
            }
            head[u"EXPORTTOTHIRDSTATE"_s] = customer(u"EUCOMMUNITYMEMBER").toInt() == 1 ? 0 : 1;
        }
    }
    // The note, number and date of the source must be taken now: the book's prefix, number, suffix
    // and issue date overwrite the same header entries further down, and the reference text would
    // then name the new invoice.
    const QString sourceNote = head.value(u"MEGJEGYZES"_s).toString();
    // Prefix "AB", number 42 and suffix 2024 give "AB000042/2024".
    const QString sourceNumber =
        head.value(u"ELOTAG"_s).toString().trimmed() +
        QString::number(head.value(u"SORSZAM"_s).toInt()).rightJustified(6, u'0') + u'/' +
        head.value(u"UTOTAG"_s).toString().trimmed();
    const QDate sourceDate = head.value(u"ROGZDAT"_s).toDateTime().date();
    // True only when the source has the column and holds NULL in it; a source without the column
    // already got the default from newHeaderValues.
    const bool exportUnset = head.value(u"EXPORTSZAMLA"_s).isNull();

    // The book of the document's currency (not a one-stop-shop one), else the default one; its
    // number, earliest issue date, copies, template, bank account and rounding; the forint factor.
    Cursor book =
        statement(
            u"SELECT B.ID, B.PREFIX, B.SUFFIX, COALESCE(B.NUMBER,0), COALESCE(B.COPIES,0), "
            "COALESCE(B.TEMPLATEID,0), T.SABLON, COALESCE((SELECT MAX(SORSZAM) FROM SZLAKIF WHERE "
            "ID<>-1 AND ELOTAG=B.PREFIX AND UTOTAG=B.SUFFIX AND INVOICEBOOKID=B.ID),0), (SELECT "
            "MAX(ROGZDAT) FROM SZLAKIF WHERE SZAMLATIP=0 AND INVOICEBOOKID=B.ID), K.ID, "
            "K.BANKNAME, "
            "K.IBAN, K.ACCOUNTNUMBER, K.SWIFTCODE, COALESCE(R.TOTALROUND,0), COALESCE((SELECT "
            "FIRST 1 "
            "CVALUE FROM CURRENCY WHERE TRIM(CODE)='HUF'),1), COALESCE(B.BANKDATAID,0), "
            "COALESCE(K.CURRENCYID,0), COALESCE(B.CURRENCYID,0), COALESCE((SELECT FIRST 1 "
            "CURRENCYID "
            "FROM PROVIDERBANKDATA WHERE ACCOUNTNUMBER=IIF(K.ID IS NULL, ?, K.ACCOUNTNUMBER)),0), "
            "(SELECT FIRST 1 ID FROM ME WHERE ISDEFAULT=1) FROM "
            "INVOICEBOOKS B LEFT JOIN "
            "ROUNDINGMETHOD R ON R.ID=B.ROUNDINGMETHODID LEFT JOIN SZOLGSABLON T ON "
            "T.ID=IIF(COALESCE(B.TEMPLATEID,0)>=1, B.TEMPLATEID, ?) LEFT JOIN PROVIDERBANKDATA K "
            "ON "
            "IIF(COALESCE(B.BANKDATAID,0)>0, IIF(K.ID=B.BANKDATAID,1,0), "
            "IIF(K.DEFAULTRECORD=1,1,0))=1 "
            "WHERE B.ID=COALESCE((SELECT FIRST 1 ID FROM INVOICEBOOKS WHERE CURRENCYID=? AND "
            "SUFFIX=? "
            "AND ISACTIVE=1 AND COALESCE(OSS,0)=0 ORDER BY IIF(ISDEFAULT=1,0,1), NUMBER DESC), ?)"_s)
            .openCursor({m_settings.account, m_settings.defaultTemplate, head.value(u"VALUTAID"_s),
                         today.year(), defaultBook});
    // The query prefers an active book of the document's currency whose suffix is this year, the
    // default one first and then the highest NUMBER, and falls back to defaultBook. Bank data and
    // template come by LEFT JOIN, so their absence does not lose the row; no row means the chosen
    // book itself was not found.
    if (!book.next())
        throw std::runtime_error("no invoice book");
    const int bookId = int(book.toInt(0));
    // Null when the book has no stored invoice yet, which leaves the date invalid.
    const QDate latest = book.isNull(8) ? QDate() : book.toDateTime(8).date();
    // An empty book allows dates from 1 January of this year.
    const QDate minimum = latest.isValid() ? latest : QDate(today.year(), 1, 1);
    // Keeps the issue date from falling before the book's latest invoice, so dates do not run
    // backwards as numbers rise: with today 5 March and the latest invoice on 8 March, the draft
    // is dated 8 March.
    const QDate issue = today < minimum ? minimum : today;
    const int highest = int(book.toInt(7));
    const int bookNumber = int(book.toInt(3));
    head[u"INVOICEBOOKID"_s] = bookId;
    // NUMBER counts only while the book has no invoices: NUMBER 100 and highest 0 give 99 + 1 =
    // 100, highest 57 gives 58 whatever NUMBER is, and both at 0 give 1. The number is written to
    // the draft here without being reserved in the book.
    head[u"SORSZAM"_s] = (highest == 0 && bookNumber != 0 ? bookNumber - 1 : highest) + 1;
    head[u"ELOTAG"_s] = book.toString(1);
    head[u"UTOTAG"_s] = book.toInt(2);
    head[u"ROGZDAT"_s] = dayStart(issue);
    head[u"TELJDAT"_s] = dayStart(issue);
    head[u"PELDANYSZAM"_s] = book.toInt(4);
    head[u"HUFMULTIPLIER"_s] = book.toDouble(15);
    const int totalRound = int(book.toInt(14));
    // The new lines' default unit.
    const QVariant defaultUnit = book.value(20);

    // The issuer's data of now.
    const Settings &s = m_settings;
    head[u"SZALLITONEV"_s] = s.name;
    // A blank country, like a blank country code below, leaves the value the header already has.
    // The name, zip, city, address and tax numbers are overwritten even when blank.
    if (!s.country.trimmed().isEmpty())
        head[u"SZALLITOORSZAG"_s] = s.country;
    head[u"SZALLITOIRSZ"_s] = s.zip;
    head[u"SZALLITOVAROS"_s] = s.city;
    const std::pair<const char16_t *, QString> parts[] = {{u"PROVIDER_ADDRESSTYPE", s.addressType},
                                                          {u"PROVIDER_HOUSENR", s.houseNr},
                                                          {u"PROVIDER_LOTNUMBER", s.lotNumber},
                                                          {u"PROVIDER_DISTRICT", s.district},
                                                          {u"PROVIDER_BUILDING", s.building},
                                                          {u"PROVIDER_STAIRWAYNR", s.stairway},
                                                          {u"PROVIDER_FLOOR", s.floor},
                                                          {u"PROVIDER_DOORNR", s.door}};
    // A blank address part is stored as NULL, which also clears a value copied from the source.
    for (const auto &[column, value] : parts)
        head[QString::fromUtf16(column)] = value.trimmed().isEmpty() ? QVariant() : QVariant(value);
    head[u"SZALLITOCIM"_s] = s.address;
    if (!s.countryCode.trimmed().isEmpty())
        head[u"PROVIDER_COUNTRYCODE"_s] = s.countryCode;
    // The four bank fields come together from one place, the joined bank row or the settings, so
    // an account is not paired with another bank's name or SWIFT code. The joined row is the
    // book's own account or, when it names none, the default record.
    const bool bankRow = !book.isNull(9);
    head[u"BANKNEV"_s] = bankRow ? book.toString(10) : s.bankName;
    head[u"SZALLITOBANKELOTAG"_s] = bankRow ? book.toString(11) : s.iban;
    head[u"SZALLITOBANK"_s] = bankRow ? book.toString(12) : s.account;
    head[u"SZALLITOSWIFTCODE"_s] = bankRow ? book.toString(13) : s.swift;
    head[u"SZALLITOADOSZAM"_s] = s.taxNumber;
    head[u"PROVIDER_GROUPMEMBERTAXNUMBER"_s] = s.groupMemberTaxNumber;
    head[u"SZALLITOKOZADOSZAM"_s] = s.communityTaxNumber;
    // For another kind both columns keep what the header already holds.
    if (s.registrationKind == 0 || s.registrationKind == 1) {
        head[u"VALLIGSZAMAZO"_s] = s.registrationKind == 0 ? u"A"_s : u"B"_s;
        head[u"VALLIGSZAM"_s] = s.registration;
    }

    // The draft's marks.
    for (const QString &zero : {u"LEZARVA"_s, u"NYOMTATVA"_s, u"SZAMLATIP"_s, u"INVOICEFROMTHIS"_s,
                                u"MODKESZLET"_s, u"PAYTYPE"_s, u"FIZETVE"_s})
        head[zero] = 0;
    head[u"INVOICECAST"_s] = 1;
    // Cleared because the copied header may carry the source's own time and payment date.
    head[u"ROGZTIME"_s] = QVariant();
    head[u"FIZETVEDATUM"_s] = QVariant();
    // The constructor refuses feeHandling, so this writes 0 over whatever the source had.
    head[u"ENVFEE_ENABLED"_s] = s.feeHandling && customerId > 0 && customerFeeFlag ? 1 : 0;
    // For delivery notes the default setting wins over the stored value, so with it on they end in
    // the exception below. Otherwise the setting only fills a NULL, and a value stored with the
    // source stands.
    if (!kind.quotation && s.exportDefault)
        head[u"EXPORTSZAMLA"_s] = 1;
    else if (exportUnset)
        head[u"EXPORTSZAMLA"_s] = s.exportDefault ? 1 : 0;
    // Export and reverse-charge invoices take their lines' VAT keys by other rules.
    if (head.value(u"EXPORTSZAMLA"_s).toInt() == 1 || head.value(u"CONVERSEVATPAY"_s).toInt() == 1)
        throw std::logic_error("the direct form covers domestic invoices");
    // Column 6 is the text of the book's template or, if it names none, of the default template.
    // With neither, the free text stays as the header has it.
    if (int(book.toInt(5)) >= 1)
        head[u"EGYEBSZOVEG"_s] = book.toString(6);
    else if (s.defaultTemplate > 0)
        head[u"EGYEBSZOVEG"_s] = book.toString(6);
    // The book's currency (its account's, else its own): the program converts the lines into it
    // when it differs from the document's; the direct form covers documents in it.
    int bookCurrency = book.toInt(16) > 0 ? int(book.toInt(17)) : 0;
    // Column 17 counts only when the book names its own bank account. Failing that, column 19
    // gives the currency of the provider account with the same account number, and column 18 the
    // book's own currency.
    if (bookCurrency <= 0)
        bookCurrency = int(book.toInt(19));
    if (bookCurrency <= 0)
        bookCurrency = int(book.toInt(18));
    // A currency that none of the three places gives stays 0 and is let through, as there is
    // nothing to compare.
    if (bookCurrency > 0 && bookCurrency != head.value(u"VALUTAID"_s).toInt())
        throw std::logic_error("the direct form covers documents in their book's currency");
    book.close();

    // What the invoice was made from.
    const QString caption =
        kind.quotation ? s.quotationCaption + u": "_s : s.deliveryCaption + u' ';
    // A group's list of notes goes in front of the free text, uncut, so the template's text has to
    // be in place before this. A single source is named in the note instead.
    if (group) {
        head[u"EGYEBSZOVEG"_s] =
            caption + groupText + u"\r\n"_s + head.value(u"EGYEBSZOVEG"_s).toString().trimmed();
    } else {
        // Trailing line ends are dropped so that exactly one separates the note from the
        // reference; a note of blanks alone is dropped whole. With the quotation caption "Offer",
        // the note "Fragile" plus line ends becomes "Fragile", one line end, then "Offer:
        // AB000042/2024".
        QString kept = sourceNote;
        while (!kept.isEmpty() && (kept.endsWith(u'\r') || kept.endsWith(u'\n')))
            kept.chop(1);
        kept = kept.trimmed().isEmpty() ? QString() : kept + u"\r\n"_s;
        head[u"MEGJEGYZES"_s] = (kept + caption + sourceNumber).left(NoteLength);
    }

    // The pay mode: the document's own for a quotation, else the default one (or the last used);
    // the customer's own when he has one; the due date from the issue (or fulfilment) date.
    QList<PayMode> modes;
    QString defaultMode, lastStoredMode;
    {
        // For delivery notes the sixth column repeats the pay mode of the invoice with the highest
        // id on every row; a quotation needs no such fallback and selects NULL to keep the columns
        // alike.
        Cursor rows =
            statement(kind.quotation
                          ? u"SELECT ID, FIZMOD, COALESCE(FIZHAT,0), COALESCE(FIZETVE,0), "
                            "COALESCE(ISDEFAULT,0), NULL FROM FIZMOD"_s
                          : u"SELECT ID, FIZMOD, COALESCE(FIZHAT,0), COALESCE(FIZETVE,0), "
                            "COALESCE(ISDEFAULT,0), (SELECT FIZMOD FROM SZLAKIF WHERE "
                            "ID=(SELECT MAX(ID) FROM SZLAKIF)) FROM FIZMOD"_s)
                .openCursor();
        while (rows.next()) {
            modes.append(
                {int(rows.toInt(0)), rows.toString(1), int(rows.toInt(2)), rows.toInt(3) == 1});
            // If several modes are marked as default, the first one read is used.
            if (rows.toInt(4) == 1 && defaultMode.isEmpty())
                defaultMode = rows.toString(1);
            lastStoredMode = rows.toString(5);
        }
    }
    QString payText;
    // Falls through in order for delivery notes: the default mode, the last used one if its
    // position still lies inside the list, then the latest stored invoice's text, which need not
    // match a mode.
    if (kind.quotation) {
        payText = head.value(u"FIZMOD"_s).toString();
    } else if (!defaultMode.isEmpty()) {
        payText = defaultMode;
    } else if (s.lastPayMode >= 0 && s.lastPayMode < modes.size()) {
        payText = modes[s.lastPayMode].name;
    } else {
        payText = lastStoredMode;
    }
    if (!kind.quotation)
        head[u"FIZMOD"_s] = payText;
    // Sets the header's payment marks for the mode named by payText and returns the due date,
    // which the caller stores or drops. payText is captured by reference, so a change to it counts
    // at the next call. A positive deadline replaces the mode's own days: issued on 5 March with a
    // mode of 15 days, the date is 20 March, but with a deadline of 30 it is 4 April.
    const auto applyPayMode = [&](int deadline) {
        QDate due;
        if (const PayMode *mode = findMode(modes, payText)) {
            due = issue.addDays(deadline > 0 ? deadline : mode->days);
            head[u"FIZMODID"_s] = mode->id;
            head[u"FIZETVE"_s] = mode->paid ? 1 : 0;
        } else {
            // A text that matches no mode gets eight days and counts as unpaid; FIZMODID stays as
            // it was.
            due = issue.addDays(8);
            head[u"FIZETVE"_s] = 0;
            head[u"FIZETVEDATUM"_s] = QVariant();
        }
        const bool paid = head.value(u"FIZETVE"_s).toInt() == 1;
        if (paid)
            head[u"FIZETVEDATUM"_s] = dayStart(issue);
        head[u"PAYTYPE"_s] = paid ? 1 : 0;
        return due;
    };
    QDate due = applyPayMode(0);
    // A quotation keeps the due date copied from it at this point; the call above was still needed
    // for its payment marks.
    if (!kind.quotation)
        head[u"FIZHATIDO"_s] = dayStart(due);
    // The source's own date is used only for a single delivery note; a group has several dates, so
    // it takes the issue date like a quotation.
    const QDate fulfilment =
        !kind.quotation && !group && s.deliveryDateAsFulfilment && sourceDate.isValid() ? sourceDate
                                                                                        : issue;
    head[u"TELJDAT"_s] = dayStart(fulfilment);
    // Moves the start of the term, for quotations too: with 8 days, issue on 5 March and
    // fulfilment on 1 March, the due date becomes 9 March instead of 13 March. An unknown mode
    // leaves the date as it was.
    if (s.dueDateFrom == 1) {
        if (const PayMode *mode = findMode(modes, payText)) {
            due = fulfilment.addDays(mode->days);
            head[u"FIZHATIDO"_s] = dayStart(due);
        }
    }
    // Comes last so that the customer's own terms replace the mode and date chosen above. A
    // deadline without a mode id is enough: the mode then stays and only its days change.
    if (paymentId + paymentDeadline > 0) {
        for (const PayMode &mode : std::as_const(modes)) {
            if (mode.id == paymentId && !mode.name.isEmpty()) {
                payText = mode.name;
                head[u"FIZMOD"_s] = payText;
            }
        }
        due = applyPayMode(paymentDeadline);
        head[u"FIZHATIDO"_s] = dayStart(due);
    }

    // The head, by one prepared statement of all its columns.
    if (m_draftColumns.isEmpty())
        m_draftColumns =
            sharedColumns(m_db, u"SZLAKIF_TMP"_s, u"SZLAKIF_TMP"_s, {u"ID"_s, u"USERID"_s});
    const QStringList &draftColumns = m_draftColumns;
    // The values must follow the statement's column order: ID, USERID, then draftColumns. A column
    // with no entry in head gets a null value, so a misspelt key above would show up as an empty
    // column, not as an error.
    QVariantList values{draftId, m_settings.userId};
    for (const QString &column : draftColumns)
        values.append(head.value(column));
    statement(u"INSERT INTO SZLAKIF_TMP (ID, USERID, %1) VALUES (?, ?%2)"_s.arg(
                  draftColumns.join(u", "_s), QString(u", ?"_s).repeated(draftColumns.size())))
        .execute(values);
    // What the draft saw of its sources: a row per consuming invoice (0: none), state 0 (the
    // checks refused any other).
    Statement &seenRow = statement(u"INSERT INTO DRAFTSOURCES (DRAFTID, SOURCEKIND, SOURCEID, "
                                   "SEENSTATE, INVOICEID) VALUES (?, ?, ?, 0, ?)"_s);
    // A source consumed by invoices 12 and 15 gets two rows; one not consumed yet gets a single
    // row with 0, so that each source leaves a trace.
    for (const auto &[sourceId, invoices] : std::as_const(seen)) {
        if (invoices.isEmpty())
            seenRow.execute({draftId, sourceKind, sourceId, 0});
        for (const int invoice : invoices)
            seenRow.execute({draftId, sourceKind, sourceId, invoice});
    }

    // The lines with their products' VAT keys, article numbers, barcodes and weights and their
    // units' ids, numbered in order.
    const QString lineSource =
        group ? mergedLines : u"SELECT * FROM %1 WHERE SZAMLAAZO=?"_s.arg(kind.lines);
    // The merged query already contains its ids, while the plain one has a single parameter. The
    // same list serves both the probe and the real read, since both wrap lineSource.
    const QVariantList lineParams = group ? QVariantList() : QVariantList{masterId};
    const QString order = group ? u"FIRSTID"_s : u"ID"_s;
    // Kept per line table, and a group and a single note share the entry. The merged query must
    // therefore offer the same draft columns as the table itself, because whichever is converted
    // first decides the list.
    if (!m_sharedLineColumns.contains(kind.lines)) {
        QStringList columns;
        // FIRST 0 returns no rows; only the names of the result's columns are wanted.
        Cursor probe =
            statement(u"SELECT FIRST 0 M.* FROM (%1) M"_s.arg(lineSource)).openCursor(lineParams);
        const QStringList draftLine =
            sharedColumns(m_db, u"SZLAKIT_TMP"_s, u"SZLAKIT_TMP"_s, {u"ID"_s, u"SZAMLAAZO"_s});
        for (int c = 0; c < probe.columnCount(); ++c) {
            const QString name = probe.column(c).name.toUpper();
            // ROWNR is left out because the lines are numbered afresh below, from 1.
            if (draftLine.contains(name) && name != u"ROWNR"_s)
                columns.append(name);
        }
        m_sharedLineColumns.insert(kind.lines, columns);
    }
    const QStringList &lineColumns = m_sharedLineColumns[kind.lines];
    QStringList insertColumns = lineColumns;
    // Columns a draft line needs even if the source has none of them. Added at the end, they get
    // 0, except UNITWEIGHT and MEID, which are worked out per line.
    for (const QString &column :
         {u"DEPOSITID"_s, u"FELHASZNALHATO"_s, u"ENVFEEADDED"_s, u"ENVFEEPRICE"_s,
          u"CLASSNUMBERTYPE"_s, u"DRSITEM"_s, u"UNITWEIGHT"_s, u"MEID"_s})
        if (!insertColumns.contains(column))
            insertColumns.append(column);
    // Draft 812 made from notes 5 and 9 gives "812;D;5,9".
    const QString sources =
        u"%1;%2;%3"_s.arg(draftId).arg(kind.quotation ? u"Q"_s : u"D"_s, idList(ids));
    // The lines read with their products' values and written one by one.
    Cursor rows =
        statement(
            u"SELECT M.%1, P.ID, P.TAXID, P.TAX, P.ARTICLENR, P.BARCODE, P.UNITWEIGHT FROM (%2) M "
            "LEFT JOIN PRODUCT P ON P.ID=M.CIKKAZO ORDER BY M.%3"_s.arg(lineColumns.join(u", M."_s),
                                                                        lineSource, order))
            .openCursor(lineParams);
    // The line's own id comes from the generator inside the statement, so the bound values start
    // with the draft's id and the row number.
    Statement &insertLine = statement(
        u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, ROWNR, %1) VALUES "
        "(gen_id(IDGEN,1), ?, ?%2)"_s.arg(insertColumns.join(u", "_s),
                                          QString(u", ?"_s).repeated(insertColumns.size())));
    // Where each written column's value comes from, worked out once per statement.
    const int n = int(lineColumns.size());
    // In a row read, lineColumns fill places 0 to n-1; then come the product's id at n, VAT key at
    // n+1, rate at n+2, article number at n+3, barcode at n+4 and weight at n+5. The place here is
    // -1 when the source has no VAT key column.
    const int vatKeyAt = int(lineColumns.indexOf(u"AFAAZO"_s));
    // One code per insert column: 0 or more is a place in the row read, -1 a constant 0, and -2 to
    // -7 the worked-out columns. These last follow the order of the list below, so AFAAZO, at
    // index 3, gets -2 - 3 = -5. The switch further down depends on that order.
    std::vector<int> from;
    for (const QString &column : std::as_const(insertColumns)) {
        if (column == u"CIKKSZAM"_s || column == u"VONALKOD"_s || column == u"UNITWEIGHT"_s ||
            column == u"AFAAZO"_s || column == u"AFA"_s || column == u"MEID"_s)
            from.push_back(-2 - int(QStringList{u"CIKKSZAM"_s, u"VONALKOD"_s, u"UNITWEIGHT"_s,
                                                u"AFAAZO"_s, u"AFA"_s, u"MEID"_s}
                                        .indexOf(column)));
        else
            from.push_back(int(lineColumns.indexOf(column))); // -1: a new line's 0
    }
    // The rows read whole; each unit's id looked up once by its name.
    const int valueCount = rows.columnCount();
    std::vector<QVariantList> read;
    while (rows.next()) {
        QVariantList row;
        row.reserve(valueCount);
        for (int c = 0; c < valueCount; ++c)
            row.append(rows.value(c));
        read.push_back(std::move(row));
    }
    rows.close();
    const int unitAt = int(lineColumns.indexOf(u"ME"_s));
    QHash<QString, int> unitIds;
    for (const QVariantList &row : read) {
        const QString unit = unitAt >= 0 ? row[unitAt].toString() : QString();
        if (unitIds.contains(unit))
            continue;
        // One lookup per distinct unit name, however many lines use it. The cursor ends with each
        // pass, before the same kept statement is opened for the next name. An unknown name is
        // stored as 0, which later selects the default unit.
        Cursor found = statement(u"SELECT FIRST 1 ID FROM ME WHERE ME=?"_s).openCursor({unit});
        unitIds.insert(unit, found.next() ? int(found.toInt(0)) : 0);
    }
    int rowNumber = 0;
    int lastVatKey = 0;
    QVariantList lineValues;
    for (const QVariantList &line : read) {
        // The LEFT JOIN leaves the product's id null for a free line or a product no longer
        // stored; such a line keeps its own values.
        const bool product = !line[n].isNull();
        const int vatKey = vatKeyAt >= 0 ? line[vatKeyAt].toInt() : 0;
        // Takes the source line's key, before a product's key may replace it in the draft; with no
        // lines it stays 0.
        lastVatKey = vatKey;
        // Key and rate are switched together, so they stay a pair. If the line has key 3 and its
        // product key 5, the draft line gets 5 and the product's rate; if both are 3, the line's
        // own rate is kept.
        const bool productKey = product && line[n + 1].toInt() != vatKey;
        // Gives a null value when the source has no such column, so the draft's column stays
        // empty.
        const auto copiedOr = [&](const QString &column) {
            const int at = int(lineColumns.indexOf(column));
            return at >= 0 ? line[at] : QVariant();
        };
        lineValues = {draftId, ++rowNumber};
        for (size_t c = 0; c < from.size(); ++c) {
            switch (from[c]) {
            case -1:
                lineValues.append(0);
                break;
            case -2: // the article number
                // The number copied in the source is kept only for a line without a product. A
                // product's line gets the product's present number if the setting asks for it,
                // else NULL; the barcode below follows the same rule with its own setting.
                lineValues.append(!product            ? copiedOr(u"CIKKSZAM"_s)
                                  : s.articleNrToNote ? line[n + 3]
                                                      : QVariant());
                break;
            case -3: // the barcode
                lineValues.append(!product          ? copiedOr(u"VONALKOD"_s)
                                  : s.barcodeToNote ? line[n + 4]
                                                    : QVariant());
                break;
            case -4: // the weight
                lineValues.append(product ? line[n + 5] : copiedOr(u"UNITWEIGHT"_s));
                break;
            case -5: // the VAT key: the product's when it has another
                lineValues.append(productKey ? QVariant(line[n + 1].toInt())
                                             : copiedOr(u"AFAAZO"_s));
                break;
            case -6:
                lineValues.append(productKey ? QVariant(line[n + 2].toDouble())
                                             : copiedOr(u"AFA"_s));
                break;
            case -7: { // the unit's id by its name, else the new line's default
                const int unitId = unitIds.value(unitAt >= 0 ? line[unitAt].toString() : QString());
                lineValues.append(unitId != 0 ? QVariant(unitId) : defaultUnit);
                break;
            }
            default:
                lineValues.append(line[from[c]]);
            }
        }
        insertLine.execute(lineValues);
    }
    writeSettings(lastVatKey, sources);

    // The totals the page shows, by VAT key, rounded as the book's rounding says.
    m_totals.clear();
    // Read back from the rows just inserted, within the same transaction, so the totals reflect
    // the VAT keys the draft really got. NULL quantities and prices count as 0.
    Cursor sums =
        statement(
            u"SELECT AFAAZO, AFA, SUM(COALESCE(MENNYISEG,0)*(COALESCE(EGYSEGAR,0)+"
            "COALESCE(ENVFEEPRICE,0))) FROM SZLAKIT_TMP WHERE SZAMLAAZO=? GROUP BY AFAAZO, AFA"_s)
            .openCursor({draftId});
    // The rounding step for a number of decimals: totalRound 2 gives 0.01, 0 gives 1 and -1 gives
    // 10.
    const double unit = std::pow(10.0, -totalRound);
    while (sums.next()) {
        VatTotal total{int(sums.toInt(0)), sums.toDouble(1), sums.toDouble(2), 0};
        // VAT is worked out on the key's summed net, not line by line, and rounded to the step.
        // Net 1234 at 27 gives 333.18, which stays so with step 0.01 and becomes 333 with step 1;
        // the net itself is not rounded.
        total.vat = std::round(total.net * total.rate / 100 / unit) * unit;
        m_totals.append(total);
    }
    sums.close();
    // From here on the header, lines, seen rows and settings hold together; an exception before
    // this point leaves them uncommitted.
    transaction.commit();
    return draftId;
}

// The settings the conversion writes: the last VAT key and the draft's sources. Sources longer
// than one value go on in "InvoiceDraftSources2", "InvoiceDraftSources3", ...: every part but
// the last ends with "~"; a part's key is made when it is not stored yet.
void DirectInvoiceDraft::writeSettings(int lastVatKey, const QString &sources)
{
    // One place per value is kept free for the "~" that says another part follows.
    const int room = TDbConfig::MaxValueLength - 1;
    // Rounds up without floating point. If the limit were 10, room would be 9: a text of 10 still
    // fits in one value, while 20 characters give 19 / 9 + 1 = 3 parts of 9, 9 and 2.
    const qsizetype parts =
        sources.size() <= TDbConfig::MaxValueLength ? 1 : (sources.size() - 1) / room + 1;
    const auto part = [&](qsizetype p) {
        return parts == 1 ? sources
                          : sources.mid(p * room, room) + (p + 1 < parts ? u"~"_s : QString());
    };
    // One UPDATE fills both keys, with IIF choosing the value by the row's name. It adds no rows,
    // so both keys have to be stored already.
    statement(u"UPDATE CONFIGKEY SET KEYVALUE=IIF(KEYNAME='LastAfaID', ?, ?) WHERE KEYNAME "
              "IN ('LastAfaID', 'InvoiceDraftSources')"_s)
        .execute({QString::number(lastVatKey), part(0)});
    // Parts left by an earlier, longer list are not cleared here; the part without a closing "~"
    // marks where the present list ends.
    for (qsizetype p = 1; p < parts; ++p) {
        // The counter starts from 0, so its second part, p = 1, gets the key ending in 2.
        const QString key = u"InvoiceDraftSources"_s + QString::number(p + 1);
        // An UPDATE that touches no row means the key is not stored yet. The INSERT then takes the
        // highest ID plus 1, and its aggregate yields one row even from an empty table, where the
        // ID becomes 1.
        if (statement(u"UPDATE CONFIGKEY SET KEYVALUE=? WHERE KEYNAME=?"_s)
                .execute({part(p), key}) == 0)
            statement(u"INSERT INTO CONFIGKEY (ID, ISGLOBAL, KEYNAME, KEYVALUE, DESCRIPTIONID) "
                      "SELECT COALESCE(MAX(ID), 0)+1, 0, ?, ?, '' FROM CONFIGKEY"_s)
                .execute({key, part(p)});
    }
}
