/*
 * Builds the XML document of the invoices picked by date or number and writes it to a file. check
 * looks over the filter on its own; write calls build and turns to the disk only when the whole
 * document stands in memory. build reads the chosen invoices twice, first for the head's count and
 * ranges, then for their contents, while Document moves two more cursors, over items and VAT
 * groups, in step with the second reading. That works because these statements share their
 * conditions and sort by ROGZTIME and invoice id first. Fees are gathered as items are written and
 * come out in the invoice's clauses.
 */
#include "exchange/listexport/taxauditxml.h"

#include "data/datamodule/tdataform.h"
#include "data/lists/listdatasets.h"
#include "exchange/listexport/taxauditfees.h"
#include "foundation/db/connection.h"
#include "foundation/numbers/rounding.h"

#include <QDateTime>
#include <QHash>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cstring>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString Namespace = u"http://schemas.nav.gov.hu/2013/szamla"_s;
const QString SchemaNamespace = u"http://www.w3.org/2001/XMLSchema"_s;

// The text as XML may carry it: control characters (which no XML document may hold) as blanks.
QString xmlText(const QString &text)
{
    // Tab, line feed and carriage return are the only characters below 0x20 that XML 1.0 allows,
    // so they pass.
    const auto control = [](QChar c) {
        return c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r';
    };
    // Text without such characters goes back sharing its data; the loop below would detach a copy
    // even if it changed nothing.
    if (std::none_of(text.cbegin(), text.cend(), control))
        return text;
    QString clean = text;
    // One blank replaces one character, so the length stays and a text cut by limited keeps within
    // its 100.
    for (QChar &c : clean)
        if (control(c))
            c = u' ';
    return clean;
}

// Cuts the text to its first 100 characters; a shorter one comes back whole. The cut is made
// before the writer escapes markup, so an ampersand counts as one character here although it takes
// five in the file.
QString limited(const QString &text)
{
    return text.left(100);
}

// The text with every line ended by CR LF: a line feed alone and CR LF both become CR LF.
QByteArray crlfLines(const QByteArray &text)
{
    // Each line feed adds at most one byte, so this size is enough for any input. For "a", LF,
    // "b", CR LF, "c" it reserves 6 + 2 = 8 bytes, of which 7 are used.
    QByteArray lines(text.size() + text.count('\n'), Qt::Uninitialized);
    char *out = lines.data();
    const char *c = text.cbegin();
    const char *const end = text.cend();
    while (c != end) {
        const char *feed = static_cast<const char *>(std::memchr(c, '\n', size_t(end - c)));
        // No further line feed: the rest is copied as it is and gets no line end of its own.
        if (!feed) {
            std::memcpy(out, c, size_t(end - c));
            out += end - c;
            break;
        }
        // A carriage return before the feed is left out of the copied part, since the pair is
        // written anew below. Testing feed != c first keeps feed[-1] from reaching back before the
        // current line, or before the buffer on the first one.
        const char *lineEnd = feed != c && feed[-1] == '\r' ? feed - 1 : feed;
        std::memcpy(out, c, size_t(lineEnd - c));
        out += lineEnd - c;
        *out++ = '\r';
        *out++ = '\n';
        c = feed + 1;
    }
    // Drops the bytes reserved for feeds that had their carriage return already.
    lines.truncate(out - lines.constData());
    return lines;
}

// Turns the stored type into the document's szlatipus: 1 gives 6, 4 gives 3 and any other value 1.
// The result also steers the layout: a kind other than 1 gets a modosito_szla element and no VAT
// rows in its summary.
int invoiceKind(int szamlatip)
{
    return szamlatip == 1 ? 6 : szamlatip == 4 ? 3 : 1;
}

// Formats the document's figures, with a point as decimal separator whatever separator the user
// has set. The defaults below hold outside the accounting variant; inside it numbersOf replaces
// both the pattern and the decimals.
struct Numbers
{
    QString format = u"0.##"_s;
    quint8 decimals = 2;

    QString operator()(double value) const
    {
        return KvFormatFloat(format, decimals, value, NumberFormat{u"."_s, QString()});
    }
    // A rate keeps the pattern 0.## in every variant; only the decimals argument follows the
    // chosen rounding.
    QString rate(double value) const
    {
        return KvFormatFloat(u"0.##"_s, decimals, value, NumberFormat{u"."_s, QString()});
    }
};

// Asks the filter's text callback for the wording of a key. The fallback is used both when no
// callback is set and when its answer is empty, so a message does not come out blank.
QString auditText(const TaxAuditXml::Filter &filter, const QString &key, const QString &fallback)
{
    const QString answer = filter.text ? filter.text(key) : QString();
    return answer.isEmpty() ? fallback : answer;
}

Numbers numbersOf(const TaxAuditXml::Filter &filter)
{
    // roundingIndex is looked at only in the accounting variant. There 1 to 4 are the number of
    // decimals, and 0 or any value outside that range gives whole numbers.
    if (!filter.accountingVariant)
        return {};
    switch (filter.roundingIndex) {
    case 1:
        return {u"0.0"_s, 1};
    case 2:
        return {u"0.00"_s, 2};
    case 3:
        return {u"0.000"_s, 3};
    case 4:
        return {u"0.0000"_s, 4};
    default:
        return {u"0"_s, 0};
    }
}

// A statement's columns by name, looked up once for all its rows.
class Columns
{
public:
    explicit Columns(const Cursor &cursor)
    {
        // Names are stored in upper case, so they must be asked for in upper case too. A name the
        // statement does not have gives position -1.
        for (int i = 0; i < cursor.columnCount(); ++i)
            m_at.insert(cursor.column(i).name.toUpper(), i);
    }
    int operator()(const QString &name) const { return m_at.value(name, -1); }

private:
    QHash<QString, int> m_at;
};

// A cursor's row, its values at the positions found once by the statement's Columns.
struct Row
{
    // A reference, not a copy: the Row shows whichever row the cursor stands on at the moment. One
    // Row can therefore serve a whole loop, but the cursor has to outlive it.
    const Cursor &cursor;
    QString text(int at) const { return cursor.value(at).toString(); }
    int integer(int at) const { return cursor.value(at).toInt(); }
    double number(int at) const { return cursor.value(at).toDouble(); }
    QString date(int at) const
    {
        // An invalid date becomes an empty text. Passed to leaf, it still yields an empty element;
        // only leafIfAny would leave the element out.
        const QDate day = cursor.toDate(at);
        return day.isValid() ? day.toString(u"yyyy-MM-dd"_s) : QString();
    }
};

// The positions of an issuer's or a customer's columns in the invoices' statement.
struct PartyAt
{
    // Both parties stand in the same invoice row. The flag only picks which set of columns the
    // positions point to, so that Document::party can write either one with the same code.
    PartyAt(const Columns &at, bool issuer)
    {
        const auto column = [&at, issuer](const QString &provider, const QString &customer) {
            return at(issuer ? provider : customer);
        };
        const QString prefix = issuer ? u"PROVIDER_"_s : u"CUSTOMER_"_s;
        taxNumber = column(u"SZALLITOADOSZAM"_s, u"VEVOADOSZAM"_s);
        groupTaxNumber = column(u"SZALLITOKOZADOSZAM"_s, u"VEVOKOZADOSZAM"_s);
        name = column(u"SZALLITONEV"_s, u"VEVONEV"_s);
        zip = column(u"SZALLITOIRSZ"_s, u"VEVOIRSZ"_s);
        town = column(u"SZALLITOVAROS"_s, u"VEVOVAROS"_s);
        district = at(prefix + u"DISTRICT"_s);
        street = column(u"SZALLITOCIM"_s, u"VEVOCIM"_s);
        streetType = at(prefix + u"ADDRESSTYPE"_s);
        houseNumber = at(prefix + u"HOUSENR"_s);
        building = at(prefix + u"BUILDING"_s);
        stairway = at(prefix + u"STAIRWAYNR"_s);
        floor = at(prefix + u"FLOOR"_s);
        door = at(prefix + u"DOORNR"_s);
    }
    int taxNumber, groupTaxNumber, name, zip, town, district, street, streetType, houseNumber,
        building, stairway, floor, door;
};

// The positions of the invoices' statement's columns.
struct InvoiceAt
{
    // Every name looked up here has to be in InvoiceColumns as well. The two lists are kept in
    // step by hand, and a column missing there shows only as position -1.
    explicit InvoiceAt(const Columns &at)
        : id(at(u"ID"_s))
        , issued(at(u"ROGZDAT"_s))
        , performed(at(u"TELJDAT"_s))
        , kind(at(u"SZAMLATIP"_s))
        , cast(at(u"INVOICECAST"_s))
        , exportInvoice(at(u"EXPORTSZAMLA"_s))
        , factor(at(u"EUROSZORZO"_s))
        , multiplier(at(u"HUFMULTIPLIER"_s))
        , original(at(u"RENDELESSZAM"_s))
        , due(at(u"FIZHATIDO"_s))
        , payMode(at(u"FIZMOD"_s))
        , currency(at(u"VALUTAID"_s))
        , eInvoice(at(u"EINVOICE"_s))
        , reverseCharge(at(u"CONVERSEVATPAY"_s))
        , issuer(at, true)
        , customer(at, false)
    {}
    int id, issued, performed, kind, cast, exportInvoice, factor, multiplier, original, due,
        payMode, currency, eInvoice, reverseCharge;
    PartyAt issuer, customer;
};

// The positions of the items' statement's columns.
struct ItemAt
{
    // Serves the statement over all invoices and ItemsOfOne alike, because both select LineColumns
    // and the positions are found by name. GroupAt does the same for GroupColumns.
    explicit ItemAt(const Columns &at)
        : id(at(u"ID"_s))
        , product(at(u"CIKKAZO"_s))
        , name(at(u"CIKKNEV"_s))
        , code(at(u"SZJ"_s))
        , quantity(at(u"MENNYISEG"_s))
        , unit(at(u"ME"_s))
        , price(at(u"EGYSEGAR"_s))
        , vatKey(at(u"AFAAZO"_s))
        , rate(at(u"AFA"_s))
        , tax(at(u"TAXVALUE"_s))
        , mediated(at(u"MEDIATEDSERVICE"_s))
    {}
    int id, product, name, code, quantity, unit, price, vatKey, rate, tax, mediated;
};

// The positions of the VAT groups' statement's columns.
struct GroupAt
{
    explicit GroupAt(const Columns &at)
        : rate(at(u"AFA"_s))
        , net(at(u"SUMNETTO"_s))
        , tax(at(u"SUMTAX"_s))
        , gross(at(u"SUMBRUTTO"_s))
    {}
    int rate, net, tax, gross;
};

const QString InvoiceColumns =
    u"SZLAKIF.ID, ROGZDAT, TELJDAT, ELOTAG, SORSZAM, UTOTAG, VALUTAID, EUROSZORZO, HUFMULTIPLIER, "
    u"INVOICEBOOKID, SZAMLATIP, INVOICECAST, ROGZTIME, RENDELESSZAM, FIZHATIDO, FIZMOD, EINVOICE, "
    u"CONVERSEVATPAY, EXPORTSZAMLA, SZALLITONEV, SZALLITOADOSZAM, SZALLITOKOZADOSZAM, "
    u"SZALLITOIRSZ, SZALLITOVAROS, SZALLITOCIM, PROVIDER_ADDRESSTYPE, PROVIDER_HOUSENR, "
    u"PROVIDER_DISTRICT, PROVIDER_BUILDING, PROVIDER_STAIRWAYNR, PROVIDER_FLOOR, PROVIDER_DOORNR, "
    u"VEVONEV, VEVOADOSZAM, VEVOKOZADOSZAM, VEVOIRSZ, VEVOVAROS, VEVOCIM, CUSTOMER_ADDRESSTYPE, "
    u"CUSTOMER_HOUSENR, CUSTOMER_DISTRICT, CUSTOMER_BUILDING, CUSTOMER_STAIRWAYNR, "
    u"CUSTOMER_FLOOR, CUSTOMER_DOORNR"_s;

// An item's columns, the line table as T.
const QString LineColumns =
    u"T.ID, T.CIKKAZO, T.CIKKNEV, T.SZJ, T.MENNYISEG, T.ME, T.EGYSEGAR, T.AFAAZO, T.AFA, "
    u"(T.MENNYISEG * T.EGYSEGAR * T.AFA / 100) TAXVALUE, T.MEDIATEDSERVICE"_s;
// A VAT group's columns, the line table as T.
const QString GroupColumns =
    u"T.AFAAZO, T.AFA, (SUM(T.MENNYISEG*T.EGYSEGAR)) SUMNETTO, (SUM(T.MENNYISEG * T.EGYSEGAR * "
    u"T.AFA / 100)) SUMTAX, (SUM(T.MENNYISEG * T.EGYSEGAR * (T.AFA / 100 + 1))) SUMBRUTTO"_s;

// The rows of a statement over every chosen invoice, the invoice's id first and the invoices in
// their order, handed out invoice by invoice. Rows of an invoice that is not (or no longer)
// chosen are passed over.
class InvoiceRows
{
public:
    // The first row is fetched at once, so m_ready tells whether the cursor stands on a row still
    // to be handed out. m_ready has to stay declared after m_cursor, as its initialiser moves that
    // cursor.
    InvoiceRows(Cursor cursor, const QHash<int, qsizetype> &positions)
        : m_cursor(std::move(cursor))
        , m_positions(positions)
        , m_ready(m_cursor.next())
    {}
    // To the first row of the invoice at the position; false when the statement has none for
    // it (its rows are to be read apart).
    bool seek(int invoiceId, qsizetype position)
    {
        // The cursor goes forward only, so invoices must be asked for in rising position. Rows
        // left over from earlier invoices are skipped, and so are ids without a position, which
        // count as -1.
        while (m_ready) {
            const int id = int(m_cursor.toInt(0));
            if (id == invoiceId)
                return true;
            // The row belongs to a later invoice and is kept for it. With invoices A, B and C at
            // 0, 1 and 2 and no rows for B, the seek for B meets C's row, sees 2 > 1 and returns
            // false; the seek for C then succeeds without moving.
            if (m_positions.value(id, -1) > position)
                return false;
            m_ready = m_cursor.next();
        }
        return false;
    }
    // To the invoice's next row; false after its last.
    bool nextOf(int invoiceId)
    {
        // When this gives false before the end, the cursor already stands on the next invoice's
        // first row. seek examines the current row before moving on, so that row is not lost.
        m_ready = m_cursor.next();
        return m_ready && int(m_cursor.toInt(0)) == invoiceId;
    }
    const Cursor &cursor() const { return m_cursor; }

private:
    Cursor m_cursor;
    // Only referred to, so the hash must outlive this object; in build it is declared before the
    // Document that holds it.
    const QHash<int, qsizetype> &m_positions;
    bool m_ready = false;
};

// The statements of the items and of the VAT groups of one invoice, for an invoice the
// statements over every chosen invoice do not hold.
const QString ItemsOfOne = u"SELECT T.SZAMLAAZO, "_s + LineColumns +
                           u" FROM SZLAKIT T WHERE T.SZAMLAAZO=? ORDER BY T.ID"_s;
// Grouped by AFAAZO as well as by AFA, so two VAT keys with the same rate stay two groups.
const QString GroupsOfOne = u"SELECT T.SZAMLAAZO, "_s + GroupColumns +
                            u" FROM SZLAKIT T WHERE T.SZAMLAAZO = ? "
                            "GROUP BY T.SZAMLAAZO, T.AFAAZO, T.AFA ORDER BY T.AFAAZO, T.AFA"_s;

// Writes the elements of the document into the given byte array and holds what was read for all
// invoices together. The order of calls is fixed: the head's leaves, then readTogether, then
// invoice once for each chosen invoice in rising position. Each open needs its close, except when
// invoice returns false and the text is given up.
class Document
{
public:
    Document(TDataForm &data, const TaxAuditXml::Filter &filter, QByteArray &out)
        : m_data(data)
        , m_filter(filter)
        , m_numbers(numbersOf(filter))
        , m_xml(&out)
    {
        // A negative indent means tabs to QXmlStreamWriter, so -1 is one tab a level.
        m_xml.setAutoFormatting(true);
        m_xml.setAutoFormattingIndent(-1);
    }

    void leaf(const QString &name, const QString &value)
    {
        // The writer escapes markup characters itself; control characters are what it has to be
        // spared.
        m_xml.writeTextElement(name, xmlText(value));
    }
    void leafIfAny(const QString &name, const QString &value)
    {
        if (!value.isEmpty())
            leaf(name, value);
    }
    void open(const QString &name) { m_xml.writeStartElement(name); }
    void close() { m_xml.writeEndElement(); }

    // Expects the party's own element to be open. Empty fields are left out, but cim is written
    // even when the whole address is empty.
    void party(const Row &row, const PartyAt &at)
    {
        leafIfAny(u"adoszam"_s, row.text(at.taxNumber));
        leafIfAny(u"kozadoszam"_s, row.text(at.groupTaxNumber));
        leafIfAny(u"nev"_s, row.text(at.name));
        open(u"cim"_s);
        leafIfAny(u"iranyitoszam"_s, row.text(at.zip));
        leafIfAny(u"telepules"_s, row.text(at.town));
        leafIfAny(u"kerulet"_s, row.text(at.district));
        leafIfAny(u"kozterulet_neve"_s, limited(row.text(at.street)));
        leafIfAny(u"kozterulet_jellege"_s, row.text(at.streetType));
        leafIfAny(u"hazszam"_s, row.text(at.houseNumber));
        leafIfAny(u"epulet"_s, row.text(at.building));
        leafIfAny(u"lepcsohaz"_s, row.text(at.stairway));
        leafIfAny(u"szint"_s, row.text(at.floor));
        leafIfAny(u"ajto"_s, row.text(at.door));
        close();
    }

    // The items and VAT groups of every chosen invoice (the invoices of SZLAKIF that the
    // conditions pick, in the order of positions) read with one statement each, not one per
    // invoice, and the currency codes. Called before the first invoice is written. Joined to
    // their invoice, the statements hold only invoices that have items.
    void readTogether(const QString &conditions, const QVariantList &params,
                      const QHash<int, qsizetype> &positions)
    {
        // The conditions name each column with its table SZLAKIF, so the same text and parameters
        // work in this join and in build's own statements.
        const QString invoices =
            u" FROM SZLAKIT T JOIN SZLAKIF ON SZLAKIF.ID=T.SZAMLAAZO WHERE "_s + conditions;
        // The order by ROGZTIME and invoice id is what seek relies on; T.ID last gives the items
        // the same order as ItemsOfOne. emplace builds the reader in place, since its reference
        // member rules out assigning one.
        m_lines.emplace(m_data.DataBase.openCursor(u"SELECT T.SZAMLAAZO, "_s + LineColumns +
                                                       invoices +
                                                       u" ORDER BY SZLAKIF.ROGZTIME, "
                                                       "SZLAKIF.ID, T.ID"_s,
                                                   params),
                        positions);
        m_itemAt.emplace(Columns(m_lines->cursor()));
        // ROGZTIME and the invoice id are grouped by because the order needs them. Both are fixed
        // within an invoice, so the groups are the same as those of GroupsOfOne.
        m_groups.emplace(m_data.DataBase.openCursor(u"SELECT T.SZAMLAAZO, "_s + GroupColumns +
                                                        invoices +
                                                        u" GROUP BY SZLAKIF.ROGZTIME, SZLAKIF.ID, "
                                                        "T.SZAMLAAZO, T.AFAAZO, T.AFA ORDER BY "
                                                        "SZLAKIF.ROGZTIME, SZLAKIF.ID, T.AFAAZO, "
                                                        "T.AFA"_s,
                                                    params),
                         positions);
        m_groupAt.emplace(Columns(m_groups->cursor()));
        // The items' fee rows.
        Cursor fees = m_data.DataBase.openCursor(
            u"SELECT E.SZLAKITID, E.ENVFEEID, E.QUANTITY, E.CHARGES FROM SZLAKIT_ENVFEE E "
            "JOIN SZLAKIT T ON T.ID=E.SZLAKITID JOIN SZLAKIF ON SZLAKIF.ID=T.SZAMLAAZO WHERE "_s +
                conditions,
            params);
        // Unlike items and groups, the fee rows are held in memory for the whole export. They are
        // found by item id, so this statement needs no order by invoice.
        while (fees.next())
            m_fees[int(fees.toInt(0))].append(
                {int(fees.toInt(1)), fees.toDouble(2), fees.toDouble(3)});
        // From here on an item read together that has no entry in m_fees counts as having no fees,
        // and no query is made for it.
        m_feesRead = true;
        Cursor currencies = m_data.DataBase.openCursor(u"SELECT ID, CODE FROM CURRENCY"_s);
        while (currencies.next())
            m_currencies.insert(int(currencies.toInt(0)), currencies.toString(1).trimmed());
    }

    // Writes one invoice, the position-th chosen; false when a currency factor needed is 0.
    bool invoice(const Row &row, const InvoiceAt &at, qsizetype position, const QString &number,
                 QStringList &problems)
    {
        const int id = row.integer(at.id);
        const int kind = invoiceKind(row.integer(at.kind));
        const bool exportInvoice = row.integer(at.exportInvoice) == 1;
        const double factor = row.number(at.factor);
        const double multiplier = row.number(at.multiplier);
        open(u"szamla"_s);
        open(u"fejlec"_s);
        leaf(u"szlasorszam"_s, number);
        leaf(u"szlatipus"_s, QString::number(kind));
        leaf(u"szladatum"_s, row.date(at.issued));
        leaf(u"teljdatum"_s, row.date(at.performed));
        close();
        open(u"szamlakibocsato"_s);
        party(row, at.issuer);
        close();
        open(u"vevo"_s);
        party(row, at.customer);
        close();
        // Filled item by item through the reference in shared. The clauses and the two warnings
        // must therefore come after the item loop.
        TaxAuditFees::InvoiceFees fees;
        const Item shared{exportInvoice, row.integer(at.cast), factor, multiplier, fees};
        if (m_lines && m_lines->seek(id, position)) {
            // seek has already put the cursor on the first item, hence the do loop: calling nextOf
            // first would skip it.
            const Row line{m_lines->cursor()};
            do {
                // On a false return the elements opened so far stay open; build then gives up the
                // text.
                if (!item(shared, line, *m_itemAt, true))
                    return false;
            } while (m_lines->nextOf(id));
        } else {
            // Reached when the joint reading has no rows for this invoice. Passing false makes
            // item read its fee rows by a query of its own, since the ones read together may lack
            // them as well.
            Cursor items = m_data.DataBase.openCursor(ItemsOfOne, {id});
            const ItemAt itemAt{Columns(items)};
            while (items.next())
                if (!item(shared, Row{items}, itemAt, false))
                    return false;
        }
        if (kind != 1) {
            open(u"modosito_szla"_s);
            leafIfAny(u"eredeti_sorszam"_s, row.text(at.original));
            close();
        }
        clauses(row, at, fees);
        // clauses writes the first take-over only, so more than one is reported. The entries are
        // counted by fee row, and the invoice is written all the same.
        if (fees.takeOvers.size() > 1)
            problems.append(number + u" - "_s +
                            auditText(m_filter, u"ExchTaxAuditManyTakeOversWarning"_s,
                                      u"A számlán több szerződéses átvállalás van, de csak egynek "
                                      "az adatait (pont/alpont) lehet átadni az XML-ben."_s));
        // Reclaims are only counted and reported; no element is written for them.
        if (fees.reclaims > 0)
            problems.append(number + u" - "_s +
                            auditText(m_filter, u"ExchTaxAuditReclaimDataWarning"_s,
                                      u"A számlán visszaigényelhető termékdíjas adatok vannak, de "
                                      "jelenleg nem áll minden adat rendelkezésre amit az XML "
                                      "előír (kötelezett adatai)."_s));
        open(u"nem_kotelezo"_s);
        leaf(u"fiz_hatarido"_s, row.date(at.due));
        leafIfAny(u"fiz_mod"_s, row.text(at.payMode));
        // An id without a currency row gives an empty code, and penznem is then left out.
        const int currency = row.integer(at.currency);
        leafIfAny(u"penznem"_s, m_currencies.value(currency));
        if (row.integer(at.eInvoice) == 1)
            leaf(u"szla_forma"_s, u"e-számla"_s);
        close();
        // VAT rows are asked for only when the kind is 1 and the invoice is no export; the totals
        // are written for every invoice.
        summary(id, position, kind == 1 && !exportInvoice);
        close();
        return true;
    }

    // What an invoice's items share, and the fees they gather.
    struct Item
    {
        bool exportInvoice;
        int cast; // the invoice's INVOICECAST
        double factor, multiplier;
        TaxAuditFees::InvoiceFees &fees;
    };

    // Writes one item; false when a currency factor needed is 0. Its fee rows are among those
    // read together when the item was.
    bool item(const Item &of, const Row &item, const ItemAt &at, bool readTogether)
    {
        open(u"termek_szolgaltatas_tetelek"_s);
        const QString name = item.text(at.name);
        if (!name.isEmpty())
            leaf(u"termeknev"_s, limited(name));
        const int product = item.integer(at.product);
        // An INVOICECAST of 2 goes before the item's own mark: such an invoice gives 1 for all its
        // items, while elsewhere an item with product -1 gives 2. Other items have no eloleg
        // element.
        if (of.cast == 2 || product == -1)
            leaf(u"eloleg"_s, of.cast == 2 ? u"1"_s : u"2"_s);
        leafIfAny(u"besorszam"_s, limited(item.text(at.code)));
        const double quantity = item.number(at.quantity);
        const double price = item.number(at.price);
        leaf(u"menny"_s, m_numbers(quantity));
        leafIfAny(u"mertekegys"_s, item.text(at.unit));
        if (item.integer(at.mediated) == 1)
            leaf(u"kozv_szolgaltatas"_s, u"true"_s);
        // Multiplied before formatting, so the net value comes from the stored price and not from
        // the possibly shortened nettoegysar below.
        leaf(u"nettoar"_s, m_numbers(quantity * price));
        leaf(u"nettoegysar"_s, m_numbers(price));
        // AFAAZO -100 leaves out the rate only; adoertek is still written for such an item.
        if (!of.exportInvoice && item.integer(at.vatKey) != -100)
            leaf(u"adokulcs"_s, m_numbers.rate(item.number(at.rate)));
        if (!of.exportInvoice) {
            double tax = 0;
            // TAXVALUE comes from the statement as quantity times price times rate over 100, so 2
            // pieces at 500 with 27 percent give 270, and is converted to forints here. Items of
            // export invoices do not get here, so their factors are not tested at this point.
            if (!ExportFile::toForint(item.number(at.tax), of.factor, of.multiplier, tax))
                return false;
            leaf(u"adoertek"_s, m_numbers(tax));
        }
        close();
        // The fees go to the invoice's clauses and not into the item's element, which is closed by
        // now.
        if (readTogether && m_feesRead) {
            const auto rows = m_fees.constFind(item.integer(at.id));
            if (rows != m_fees.cend())
                TaxAuditFees::collect(m_data, *rows, quantity, of.factor, of.multiplier, of.fees);
        } else {
            TaxAuditFees::collect(m_data, item.integer(at.id), quantity, of.factor, of.multiplier,
                                  of.fees);
        }
        return true;
    }

    // Must be called after the items, because the product-fee figures come from them. zaradekok is
    // written even when no clause applies, and the reverse charge and cash accounting marks appear
    // only when true.
    void clauses(const Row &row, const InvoiceAt &at, const TaxAuditFees::InvoiceFees &fees)
    {
        open(u"zaradekok"_s);
        if (m_filter.cashAccounting)
            leaf(u"penzforgelsz"_s, u"true"_s);
        if (row.integer(at.reverseCharge) == 1)
            leaf(u"ford_ado"_s, u"true"_s);
        if (fees.takenOver != 0)
            leaf(u"termekdij_szlas_atvallalas"_s, m_numbers(fees.takenOver));
        if (!fees.takeOvers.isEmpty()) {
            open(u"termekdij_szerzes_atvallalas"_s);
            leaf(u"bekezdes_pontja"_s, fees.takeOvers.first().first);
            leaf(u"bekezdes_alpontja"_s, fees.takeOvers.first().second);
            close();
        }
        // Either reason opens the element. With a declaration but no packaging fee, termek_dij is
        // 0 and reszenkent_forg_hoz is false.
        if (fees.packaging != 0 || fees.declaration) {
            open(u"csomszer_forg_hoz"_s);
            leaf(u"termek_dij"_s, m_numbers(fees.packaging));
            leaf(u"reszenkent_forg_hoz"_s, fees.packaging != 0 ? u"true"_s : u"false"_s);
            if (fees.declaration) {
                open(u"vevo_nyilatkozat"_s);
                leaf(u"vevo_nem_fizet"_s, u"true"_s);
                leaf(u"iktatott_idoszak"_s, u"n/a"_s);
                close();
            }
            close();
        }
        if (fees.advertisingPaper != 0)
            leaf(u"reklam_papir"_s, m_numbers(fees.advertisingPaper));
        close();
    }

    // The flag groups decides only whether each VAT group gets its own afarovat element; its sums
    // enter the totals either way.
    void summary(int id, qsizetype position, bool groups)
    {
        open(u"osszesites"_s);
        // The totals are the VAT groups' sums.
        double net = 0, tax = 0;
        // Shared by both ways of reading below, so the totals are formed alike wherever the groups
        // come from.
        const auto add = [&](const Row &rate, const GroupAt &at) {
            const double groupNet = rate.number(at.net);
            const double groupTax = rate.number(at.tax);
            net += groupNet;
            tax += groupTax;
            if (!groups)
                return;
            open(u"afarovat"_s);
            leaf(u"nettoar"_s, m_numbers(groupNet));
            leaf(u"adokulcs"_s, m_numbers(rate.number(at.rate)));
            leaf(u"adoertek"_s, m_numbers(groupTax));
            leaf(u"bruttoar"_s, m_numbers(rate.number(at.gross)));
            close();
        };
        if (m_groups && m_groups->seek(id, position)) {
            const Row rate{m_groups->cursor()};
            do
                add(rate, *m_groupAt);
            while (m_groups->nextOf(id));
        } else {
            Cursor rates = m_data.DataBase.openCursor(GroupsOfOne, {id});
            const GroupAt at{Columns(rates)};
            while (rates.next())
                add(Row{rates}, at);
        }
        open(u"vegosszeg"_s);
        leaf(u"nettoarossz"_s, m_numbers(net));
        leaf(u"afaertekossz"_s, m_numbers(tax));
        // The gross total is net plus tax, not a sum of the groups' gross column. Groups of 1000
        // net with 270 tax and 500 net with 25 tax give 1500, 295 and 1795.
        leaf(u"bruttoarossz"_s, m_numbers(net + tax));
        close();
        close();
    }

    QXmlStreamWriter &xml() { return m_xml; }

private:
    TDataForm &m_data;
    const TaxAuditXml::Filter &m_filter;
    Numbers m_numbers;
    QXmlStreamWriter m_xml;
    // Empty until readTogether has run. invoice and summary test for that and otherwise read each
    // invoice with ItemsOfOne and GroupsOfOne.
    std::optional<InvoiceRows> m_lines, m_groups;
    std::optional<ItemAt> m_itemAt;
    std::optional<GroupAt> m_groupAt;
    QHash<int, QList<TaxAuditFees::FeeRow>> m_fees; // the items' fee rows, by item id
    bool m_feesRead = false;
    QHash<int, QString> m_currencies; // currency codes by id
};

} // namespace

// Returns its findings as data, each warning with the name of the input it concerns and its text.
// build does not call this, which is why it parses the numbers again and can fail on them itself.
TaxAuditXml::FilterCheck TaxAuditXml::check(const Filter &filter)
{
    FilterCheck result;
    if (!filter.dateOn && !filter.numberOn) {
        // Without a date or number range there is nothing further to test, so this result carries
        // no warnings.
        result.noFilter = true;
        return result;
    }
    if (filter.dateOn) {
        result.dateKindQuestion = filter.dateKind != 0;
        // build sets the same day as lower bound on ROGZTIME whatever dates the filter holds, so
        // an earlier start does not bring in invoices recorded before it.
        if (filter.from < QDate(2016, 1, 1))
            result.warnings.append(
                {u"DtpAEADateFrom"_s,
                 auditText(filter, u"ExchTaxAuditFrom2016Warning"_s,
                           u"A számlákat a törvény előírása szerint csak 2016.01.01- től kell "
                           "rendelkezésre bocsátani!"_s)});
        if (filter.from > filter.to)
            result.warnings.append(
                {u"DtpAEADateTo"_s,
                 auditText(filter, u"ExchTaxAuditEndBeforeStartWarning"_s,
                           u"A záró dátum nem lehet kisebb a kezdő dátumnál!"_s)});
    }
    if (filter.numberOn) {
        const QString missing = auditText(filter, u"ExchTaxAuditMissingDataWarning"_s,
                                          u"Nincs kitöltve egy szükséges adat!"_s);
        if (filter.numberFrom.trimmed().isEmpty())
            result.warnings.append({u"EdAEANumberFrom"_s, missing});
        if (filter.numberTo.trimmed().isEmpty())
            result.warnings.append({u"EdAEANumberTo"_s, missing});
        bool fromOk = false;
        bool toOk = false;
        const qint64 from = filter.numberFrom.trimmed().toLongLong(&fromOk);
        const qint64 to = filter.numberTo.trimmed().toLongLong(&toOk);
        // The order is tested only when both ends are whole numbers: 120 to 45 warns at
        // EdAEANumberTo. A text such as 12a gets no warning here but makes build fail.
        if (fromOk && toOk && to < from)
            result.warnings.append(
                {u"EdAEANumberTo"_s,
                 auditText(filter, u"ExchTaxAuditNumberOrderWarning"_s,
                           u"A záró sorszám nem lehet kisebb mint a kezdősorszám!"_s)});
    }
    return result;
}

bool TaxAuditXml::build(TDataForm &data, const Filter &filter, const QDate &today,
                        QByteArray &document, Result &result)
{
    // What picks the invoices, on SZLAKIF's columns.
    QString conditions = u"(SZLAKIF.ROGZTIME >= ?)"_s;
    // conditions and params grow together: each question mark added below needs its value appended
    // in the same order, since every statement over the chosen invoices binds this list.
    QVariantList params{QDateTime(QDate(2016, 1, 1), QTime(0, 0))};
    if (filter.dateOn) {
        static const QStringList dateColumns{u"ROGZDAT"_s, u"TELJDAT"_s, u"FIZETVEDATUM"_s};
        // A dateKind outside 0 to 2 falls back to ROGZDAT. The range ends at 23:59:59, so times
        // during the last day are included.
        conditions += u" AND (SZLAKIF."_s +
                      dateColumns.value(filter.dateKind, dateColumns.first()) +
                      u" BETWEEN ? AND ?)"_s;
        params.append(
            {QDateTime(filter.from, QTime(0, 0)), QDateTime(filter.to, QTime(23, 59, 59))});
    }
    if (filter.numberOn) {
        bool fromOk = false;
        bool toOk = false;
        const qint64 from = filter.numberFrom.trimmed().toLongLong(&fromOk);
        const qint64 to = filter.numberTo.trimmed().toLongLong(&toOk);
        // Ends before any statement is opened; the message shows the two numbers as they were
        // entered.
        if (!fromOk || !toOk) {
            result.file = ExportResult::failure(u"TaxAuditNumberRangeMessage"_s,
                                                filter.numberFrom + u" - "_s + filter.numberTo);
            return false;
        }
        // A bookId of 0 puts no limit on the book. The book counts only together with a number
        // range.
        if (filter.bookId != 0) {
            conditions += u" AND (SZLAKIF.INVOICEBOOKID = ?)"_s;
            params.append(filter.bookId);
        }
        conditions += u" AND (SZLAKIF.SORSZAM BETWEEN ? AND ?)"_s;
        params.append({from, to});
    }
    // The invoices that have items.
    const QString chosen = u" FROM SZLAKIF WHERE EXISTS (SELECT 1 FROM SZLAKIT WHERE "
                           "SZLAKIT.SZAMLAAZO=SZLAKIF.ID) AND "_s +
                           conditions;
    const QString order = u" ORDER BY ROGZTIME, SZLAKIF.ID"_s;

    // The invoices are read before the head is written, so that the head's counts and ranges
    // are values, not placeholders replaced in the finished text.
    struct Invoice
    {
        QString number;
        QDate issued;
    };
    QList<Invoice> invoices;
    QHash<int, qsizetype> positions; // of each invoice in the order, by id
    {
        // Only what the head needs: the invoices' sums are read with them below.
        Cursor cursor = data.DataBase.openCursor(
            u"SELECT SZLAKIF.ID, ELOTAG, SORSZAM, UTOTAG, ROGZDAT"_s + chosen + order, params);
        const Columns columns(cursor);
        const int id = columns(u"ID"_s), prefix = columns(u"ELOTAG"_s),
                  serial = columns(u"SORSZAM"_s), suffix = columns(u"UTOTAG"_s),
                  issued = columns(u"ROGZDAT"_s);
        while (cursor.next()) {
            const Row row{cursor};
            // The size before the append is the index this invoice is about to get, 0 for the
            // first. The same index comes back as position in the second reading.
            positions.insert(row.integer(id), invoices.size());
            invoices.append({ListDataSets::FullNumber(row.text(prefix), row.integer(serial),
                                                      row.text(suffix), false),
                             cursor.toDate(issued)});
        }
    }
    // Declared before doc because the writer keeps a pointer to it and must not outlive it.
    QByteArray body;
    Document doc(data, filter, body);
    QXmlStreamWriter &xml = doc.xml();
    xml.writeStartDocument();
    xml.writeStartElement(u"szamlak"_s);
    // Both declarations have to follow the start element directly, so that they are placed on
    // szamlak and not on a child.
    xml.writeDefaultNamespace(Namespace);
    xml.writeNamespace(SchemaNamespace, u"xs"_s);
    doc.leaf(u"export_datuma"_s, today.toString(u"yyyy-MM-dd"_s));
    doc.leaf(u"export_szla_db"_s, QString::number(invoices.size()));
    // Without invoices and without a date filter the range is the day of the export.
    const QDate first = filter.dateOn        ? filter.from
                        : invoices.isEmpty() ? today
                                             : invoices.first().issued;
    const QDate last = filter.dateOn        ? filter.to
                       : invoices.isEmpty() ? today
                                            : invoices.last().issued;
    doc.leaf(u"kezdo_ido"_s, first.toString(u"yyyy-MM-dd"_s));
    doc.leaf(u"zaro_ido"_s, last.toString(u"yyyy-MM-dd"_s));
    // Without invoices both numbers are written as empty elements rather than left out.
    doc.leaf(u"kezdo_szla_szam"_s, invoices.isEmpty() ? QString() : invoices.first().number);
    doc.leaf(u"zaro_szla_szam"_s, invoices.isEmpty() ? QString() : invoices.last().number);
    doc.readTogether(conditions, params, positions);
    Cursor cursor =
        data.DataBase.openCursor(u"SELECT "_s + InvoiceColumns + chosen + order, params);
    const InvoiceAt at{Columns(cursor)};
    qsizetype index = 0;
    // The full number is taken from the first reading by position, so this statement has to give
    // the same invoices in the same order; hence the shared chosen, order and params.
    while (cursor.next()) {
        const qsizetype position = index++;
        const QString number = invoices.value(position).number;
        if (!doc.invoice(Row{cursor}, at, position, number, result.problems)) {
            // The message names the invoice whose conversion failed. document has not been
            // assigned yet, so the caller's array stays as it was.
            result.file = ExportResult::failure(u"ExportCurrencyFactorMessage"_s, number);
            return false;
        }
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    // The declaration as the authority's samples have it (the writer's own, at the start: in
    // the text such a sequence is escaped); every line ended by CR LF.
    const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    // Only the case of the encoding's name changes, at the very start of the text; a text that
    // begins differently is left alone.
    if (body.startsWith(declaration))
        body.replace(0, declaration.size(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>");
    // Gives the last line an end if it has none, which crlfLines then turns into CR LF.
    if (!body.endsWith('\n'))
        body.append('\n');
    document = crlfLines(body);
    result.invoices = int(invoices.size());
    return true;
}

TaxAuditXml::Result TaxAuditXml::write(TDataForm &data, const Filter &filter, const QDate &today,
                                       const QString &path)
{
    Result result;
    QByteArray document;
    // build has put the reason into result.file by now, so the result goes back as it is and no
    // file is written.
    if (!build(data, filter, today, document, result))
        return result;
    QString error;
    if (!ExportFile::write(path, document, error)) {
        result.file = ExportResult::failure(u"ExportErrorMessage"_s, error);
        return result;
    }
    // Entries in result.problems do not stand against success: they report data left out of a
    // document that was written.
    result.file.ok = true;
    result.file.rows = result.invoices;
    return result;
}
