// The users' document drafts: the defaults of a new draft header and line (and of the stored
// documents' new rows), the emptying of a user's drafts, and the small document services used
// around drafts. Every post and delete of a draft reaches the database at once through its
// dataset; a change the database rejects throws to the caller and stays pending, so it never
// looks saved.

#include "tdataform.h"
#include "documenttables.h"
#include "datasetrules.h"

#include "foundation/db/dberror.h"
#include "foundation/db/sqlliteral.h"
#include "foundation/settings/tconfig.h"
#include "foundation/settings/tdbconfig.h"
#include "foundation/shared/shellservices.h"

#include <QCryptographicHash>
#include <QHash>
#include <QLoggingCategory>
#include <QSysInfo>
#include <QtEndian>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcDrafts, "ledgora.datamodule.drafts", QtInfoMsg)

namespace {

// The first of the three parts of the PROGRAMVERSION text that stampProgramVersion writes.
const QString ProgramVersionText = u"12.2.00"_s;

// Handlers of other areas may sit on the same event: each keeps running after ours.
void chain(DataSet::Event &event, DataSet::Event handler)
{
    // An empty event takes the handler as it is, so that the wrapper below has two real handlers
    // to call.
    if (!event) {
        event = std::move(handler);
        return;
    }
    // Both handlers are moved into the new closure before it replaces the event. Chaining twice on
    // one event therefore runs the handler chained last first, then the earlier one, then whatever
    // was there before.
    event = [before = std::move(handler), after = std::move(event)](DataSet &dataSet) {
        before(dataSet);
        after(dataSet);
    };
}

// The value goes in through the field, so a rule on that field runs at this moment. The order of
// the calls below therefore matters wherever one field's rule writes another field.
void set(DataSet &dataSet, const QString &name, const QVariant &value)
{
    dataSet.fieldByName(name).setValue(value);
}

void setEmpty(DataSet &dataSet, std::initializer_list<QString> names)
{
    for (const QString &name : names)
        set(dataSet, name, QString());
}

// Midnight of the local day, so that the date columns of a header carry no time of day; ROGZTIME
// takes the full time instead.
QDateTime today()
{
    return QDateTime(QDate::currentDate(), QTime(0, 0));
}

// The workstation's identity, hashed so that the stamp tells invoices of different computers
// apart without giving the identity itself away. 0 where the system keeps no machine id.
QString installationNumber()
{
    // Worked out at the first call and kept for the life of the process, so the machine id is read
    // and hashed once.
    static const QString number = [] {
        const QByteArray machine = QSysInfo::machineUniqueId();
        if (machine.isEmpty())
            return u"0"_s;
        // The fixed text put before the id makes the digest differ from a plain hash of the same
        // machine id.
        const QByteArray digest = QCryptographicHash::hash(
            QByteArrayLiteral("Ledgora installation:") + machine, QCryptographicHash::Sha256);
        // The first four bytes of the digest, read in a fixed byte order, give the same number on
        // each kind of processor. Bytes 00 00 01 02 become "258"; the largest result is
        // 4294967295.
        return QString::number(qFromBigEndian<quint32>(digest.constData()));
    }();
    return number;
}

// "1, 2,3" as "1,2,3"; nothing when any item is not a whole number, so that no text of the
// caller reaches the statement.
std::optional<QString> integerList(const QString &ids)
{
    // Splitting an empty text gives one empty item, which is no number, so an empty list yields
    // nothing, as do "1,,2" and "1,2,".
    const QStringList items = ids.split(u',');
    QStringList numbers;
    for (const QString &item : items) {
        bool ok = false;
        const qint64 id = item.trimmed().toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        // The number is written anew from the parsed value; the caller's own characters are
        // dropped here.
        numbers.append(SqlLiteral::integer(id));
    }
    return numbers.join(u',');
}

} // namespace

// Joins the default-value rules to the events of the draft and stored datasets. The two deposit
// datasets get automatic apply here, but their insert rules come from attachDepositRules, so the
// two methods do not compete for the same events.
void TDataForm::attachDraftRules()
{
    // Each post and delete goes to the database at once; a refused one throws out of the post and
    // waits in the dataset for the next apply.
    for (DataSet *dataSet :
         {&SzlakifT_TMP, &SzlakitT_TMP, &SzlakitT_TMP_EnvFee, &Elo_SzlakifT_TMP, &Elo_SzlakitT_TMP,
          &SzlevfT_TMP, &SzlevtT_TMP, &AjanlfT_TMP, &AjanltT_TMP, &SzlakifT, &SzlakitT, &SzlevfT,
          &SzlevtT, &AjanlfT, &AjanltT})
        dataSet->setAutoApply(true);

    chain(SzlakifT_TMP.afterInsert,
          [this](DataSet &header) { newHeader(header, ctInvoice, DraftRow::Draft); });
    chain(SzlevfT_TMP.afterInsert,
          [this](DataSet &header) { newHeader(header, ctDelivery, DraftRow::Draft); });
    chain(AjanlfT_TMP.afterInsert,
          [this](DataSet &header) { newHeader(header, ctQuotation, DraftRow::Draft); });
    chain(SzlakifT.afterInsert,
          [this](DataSet &header) { newHeader(header, ctInvoice, DraftRow::Stored); });
    chain(SzlevfT.afterInsert,
          [this](DataSet &header) { newHeader(header, ctDelivery, DraftRow::Stored); });
    chain(AjanlfT.afterInsert,
          [this](DataSet &header) { newHeader(header, ctQuotation, DraftRow::Stored); });

    // A new line takes its document id, and on invoice drafts also its VAT boxes, from the current
    // row of the header dataset named here. That dataset must stand on the right header before a
    // line is appended.
    chain(SzlakitT_TMP.afterInsert,
          [this](DataSet &line) { newLine(line, SzlakifT_TMP, ctInvoice, DraftRow::Draft); });
    chain(SzlevtT_TMP.afterInsert,
          [this](DataSet &line) { newLine(line, SzlevfT_TMP, ctDelivery, DraftRow::Draft); });
    chain(AjanltT_TMP.afterInsert,
          [this](DataSet &line) { newLine(line, AjanlfT_TMP, ctQuotation, DraftRow::Draft); });
    chain(SzlakitT.afterInsert,
          [this](DataSet &line) { newLine(line, SzlakifT, ctInvoice, DraftRow::Stored); });
    chain(SzlevtT.afterInsert,
          [this](DataSet &line) { newLine(line, SzlevfT, ctDelivery, DraftRow::Stored); });
    chain(AjanltT.afterInsert,
          [this](DataSet &line) { newLine(line, AjanlfT, ctQuotation, DraftRow::Stored); });

    // The invoice page ignores clicks on its paid box while the drafts load.
    chain(SzlakifT_TMP.beforeOpen, [](DataSet &header) { header.Tag = 1; });
    // The columns exist once the dataset is open, so the retention rule is set again after each
    // opening rather than once at the start. The Tag raised in beforeOpen is lowered first.
    chain(SzlakifT_TMP.afterOpen, [this](DataSet &header) {
        header.Tag = 0;
        // findField leaves a table without this column alone, where the rule has nothing to attach
        // to.
        if (Field *retention = header.findField(u"RETENTION_W_AMOUNT"_s))
            retention->onSetText = [this](Field &field, const QString &text) {
                setRetentionText(field, text);
            };
    });
    // Opening the lines of one of the three drafts marks the product pick list as outdated.
    for (DataSet *lines : {&SzlakitT_TMP, &SzlevtT_TMP, &AjanltT_TMP}) {
        chain(lines->afterOpen, [this](DataSet &) { webshopModule().ProductPickListOutdated(); });
    }

    chain(SzlakifT.beforePost, [this](DataSet &header) { stampProgramVersion(header); });
}

// The invoice, delivery-note and quotation headers share one order of steps; the table of
// differences decides which step a kind takes.
void TDataForm::newHeader(DataSet &header, TMainCertificateType kind, DraftRow row)
{
    // A deposit draft counts as a draft as well, so the conditions below that should leave it out
    // have to say so with !deposit.
    const bool deposit = row == DraftRow::DepositDraft;
    const bool draft = row != DraftRow::Stored;
    const bool invoice = kind == ctInvoice;
    TConfig &config = currentConfig();
    // Lowered while the header is half filled. Invoice and deposit drafts raise it again at the
    // end of this method; for a delivery draft it stays down here, and newLineValues raises it
    // with the next draft line.
    if (draft && kind != ctQuotation)
        KitoltSemafor = false;

    set(header, u"ID"_s, GetNewID());
    set(header, u"USERID"_s, neighbours().LoginedUserId());
    if (deposit) {
        // A deposit invoice is numbered only when it is closed; no book data are needed here.
        set(header, u"INVOICEBOOKID"_s, GetDefaultInvoiceBookID());
        set(header, u"ELOTAG"_s, QString());
        set(header, u"PELDANYSZAM"_s, 1);
        set(header, u"ACTIVE_INVOICE"_s, 1);
        set(header, u"INVOICECAST"_s, 1);
    } else if (invoice) {
        // The default book is asked for once, so that the stored book id and the prefix, suffix
        // and copies taken from it belong to the same book.
        const int bookId = GetDefaultInvoiceBookID();
        set(header, u"INVOICEBOOKID"_s, bookId);
        if (!draft)
            set(header, u"ENVFEEINPRODUCTPRICE"_s, 1);
        const TInvoiceBookData book = GetInvoiceBookDataByID(bookId);
        set(header, u"PELDANYSZAM"_s, book.Copies);
        set(header, u"ELOTAG"_s, book.Prefix);
        set(header, u"UTOTAG"_s, book.Suffix);
        set(header, u"ACTIVE_INVOICE"_s, 1);
        set(header, u"INVOICECAST"_s, 1);
    } else {
        // Delivery notes and quotations share the steps but keep the book id in differently named
        // columns; a kind other than ctDelivery takes the quotation's column.
        const int bookId = GetDefaultCertificateBookID(kind);
        set(header, kind == ctDelivery ? u"DELIVERYBOOKID"_s : u"QUOTATIONBOOKID"_s, bookId);
        const TCertificateBookData book = GetCertificateBookDataByID(kind, bookId);
        set(header, u"PELDANYSZAM"_s, book.Copies);
        set(header, u"ELOTAG"_s, book.Prefix);
        set(header, u"UTOTAG"_s, book.Suffix);
    }

    // Read once, so that the four dates of a header made around midnight cannot differ. Payment is
    // thus due on the day of issue until someone changes it.
    const QDateTime day = today();
    for (const QString &date : {u"ROGZDAT"_s, u"TELJDAT"_s, u"FIZHATIDO"_s, u"FIZETVEDATUM"_s})
        set(header, date, day);
    set(header, u"ROGZTIME"_s, QDateTime::currentDateTime());

    setEmpty(header, {u"RENDELESSZAM"_s, u"FIZMOD"_s, u"VEVONEV"_s, u"VEVOIRSZ"_s, u"VEVOCIM"_s});
    if (!deposit)
        setEmpty(header, {u"VEVOVAROS"_s, u"SZALLITOVAROS"_s});
    if (invoice)
        set(header, u"ISFOREIGNADDR"_s, 0);
    setEmpty(header, {u"VEVOBANKELOTAG"_s, u"VEVOBANK"_s, u"VEVOADOSZAM"_s, u"VEVOKOZADOSZAM"_s,
                      u"SZALLITONEV"_s, u"SZALLITOIRSZ"_s, u"SZALLITOCIM"_s,
                      u"SZALLITOBANKELOTAG"_s, u"SZALLITOBANK"_s, u"SZALLITOSWIFTCODE"_s,
                      u"SZALLITOADOSZAM"_s, u"SZALLITOKOZADOSZAM"_s});
    if (kind == ctQuotation)
        setEmpty(header, {u"SZALLITOTEL"_s});

    set(header, u"SZAMLATIP"_s, 0);
    set(header, u"FIZETVE"_s, 0);
    if (invoice)
        set(header, u"PAYTYPE"_s, 0);
    set(header, u"NYOMTATVA"_s, 0);
    set(header, u"MEGJEGYZES"_s, QString());
    set(header, u"LEZARVA"_s, 0);
    set(header, u"KEDVEZMENY"_s, 0);

    if (invoice && !deposit)
        set(header, u"ENVFEE_ENABLED"_s, config.GetEnvFeeHandleEnabled() ? 1 : 0);
    if (kind != ctDelivery && !deposit)
        set(header, u"CONVERSEVATPAY"_s, config.GetConverseVatPay_Default() ? 1 : 0);
    if (invoice && !deposit)
        set(header, u"SENTIMPERATIVE"_s, 0);

    // Cleared before the currency is looked up, because setNewHeaderCurrency leaves the symbols
    // untouched when it finds no currency at all.
    if (!deposit)
        setEmpty(header, {u"RIGHTSYMBOL"_s, u"LEFTSYMBOL"_s, u"DEFAULTRIGHTSYMBOL"_s,
                          u"DEFAULTLEFTSYMBOL"_s});
    // This has to come before the next three lines, which copy the currency and its symbols just
    // written into the base currency and the default symbols. Moved below them, they would copy
    // the values from before.
    setNewHeaderCurrency(header);
    set(header, u"ALAPVALUTAID"_s, header.fieldByName(u"VALUTAID"_s).value());
    set(header, u"DEFAULTRIGHTSYMBOL"_s, header.fieldByName(u"RIGHTSYMBOL"_s).value());
    set(header, u"DEFAULTLEFTSYMBOL"_s, header.fieldByName(u"LEFTSYMBOL"_s).value());
    // The same default as the other invoices and the quotations took above; a deposit takes it
    // after its currency. Delivery notes get no value in either place.
    if (deposit)
        set(header, u"CONVERSEVATPAY"_s, config.GetConverseVatPay_Default() ? 1 : 0);

    set(header, u"MODKESZLET"_s, 0);
    setEmpty(header, {u"EGYEBSZOVEG"_s, u"VALLIGSZAM"_s, u"BANKNEV"_s});
    set(header, u"EXPORTSZAMLA"_s, invoice && config.GetExportSzamlaDef() ? 1 : 0);
    set(header, u"INVOICEFROMTHIS"_s, 0);
    if (invoice && !deposit)
        set(header, u"ORDERID"_s, 0);
    set(header, u"EUROSZORZO"_s, 1.0);
    set(header, u"HUFMULTIPLIER"_s, GetHUFFactor());
    set(header, u"VALLIGSZAMAZO"_s, QString());
    if (invoice && draft && !deposit)
        set(header, u"VOUCHERDATA"_s, QString());
    if (invoice)
        set(header, u"ROUNDTOFIVE"_s, config.GetRoundToFive() ? 1 : 0);
    if (invoice && !deposit) {
        set(header, u"RETENTION_W_AMOUNT"_s, 0.0);
        set(header, u"RETENTION_P_AMOUNT"_s, 0.0);
    }

    // Columns set for stored invoices alone; both kinds of invoice draft pass this block by.
    if (invoice && !draft) {
        for (const QString &zero :
             {u"STOCKID"_s, u"EINVOICE"_s, u"RP_ID"_s, u"RP_STATUS"_s, u"RP_COPIES"_s})
            set(header, zero, 0);
        set(header, u"ENVFEEFUNCTION"_s, config.GetEnvFeeFunction());
        set(header, u"SEPADDR"_s, 1);
    }
    // Raised after the last value, so that rules which test it do not take a half-filled header
    // for a finished one. The deposit draft is included.
    if (invoice && draft)
        KitoltSemafor = true;
}

// The default currency; without one (its id 0) the forint, found by code in any letter case,
// else the first currency of the list.
void TDataForm::setNewHeaderCurrency(DataSet &header)
{
    // An id other than 0 counts as a default currency and ends the search; the currency list is
    // then not touched.
    TCurrencyData currency;
    GetDefaultCurrencyData(currency);
    if (currency.ID != 0) {
        set(header, u"VALUTAID"_s, currency.ID);
        set(header, u"RIGHTSYMBOL"_s, currency.RightSymbol);
        set(header, u"LEFTSYMBOL"_s, currency.LeftSymbol);
        return;
    }
    // With the list closed or empty there is no row to read, so the currency id becomes 0 and the
    // symbols stay as the caller left them.
    if (!CurrencyT.isActive() || CurrencyT.isEmpty()) {
        set(header, u"VALUTAID"_s, 0);
        return;
    }
    CurrencyT.first();
    // When the search fails the list is put back on its first row, so the values below come from a
    // definite record. The list stays on the row chosen; its earlier position is not restored.
    if (!CurrencyT.locate(u"CODE"_s, u"HUF"_s, LocateOption::CaseInsensitive))
        CurrencyT.first();
    set(header, u"VALUTAID"_s, CurrencyT.fieldByName(u"ID"_s).value());
    set(header, u"RIGHTSYMBOL"_s, CurrencyT.fieldByName(u"RIGHTSYMBOL"_s).value());
    set(header, u"LEFTSYMBOL"_s, CurrencyT.fieldByName(u"LEFTSYMBOL"_s).value());
}

// Every value is assigned through its field, so the line's field rules run on it.
void TDataForm::newLine(DataSet &line, DataSet &header, TMainCertificateType kind, DraftRow row)
{
    // newLineValues decides the values and their order, and the setter given here decides where
    // they go. The setter holds the line by reference, which suffices because it is used during
    // this call only.
    newLineValues(header, kind, row, [&line](const QString &name, const QVariant &value) {
        set(line, name, value);
    });
}

// Sends the defaults of one new line through the caller's setter. Inside this method the parameter
// named set hides the file's function of that name, so no value reaches a dataset directly. The
// header is only read, for its id and, on invoice drafts, its VAT boxes.
void TDataForm::newLineValues(DataSet &header, TMainCertificateType kind, DraftRow row,
                              const LineValueSetter &set)
{
    const bool draft = row == DraftRow::Draft;
    const bool invoice = kind == ctInvoice;
    const int headerId = int(header.fieldByName(u"ID"_s).asInteger());
    const auto setEmpty = [&set](std::initializer_list<QString> names) {
        for (const QString &name : names)
            set(name, QString());
    };

    set(u"ID"_s, GetNewID());
    set(u"SZAMLAAZO"_s, headerId);
    if (invoice && draft)
        set(u"ROWNR"_s, GetNewRowNr(ctInvoice, headerId, true));
    set(u"CIKKAZO"_s, 0);
    if (invoice)
        set(u"DRSITEM"_s, 0);
    setEmpty({u"CIKKNEV"_s, u"SZJ"_s, u"GYARTSZAM"_s});

    // A draft line starts with the default unit and a VAT key, ready to be completed; a stored
    // line starts with neither, its unit empty and its key and rate 0.
    if (draft) {
        TQUData unit;
        GetDefaultQU(unit);
        set(u"ME"_s, unit.Name);
        if (invoice)
            set(u"MEID"_s, unit.ID);
        setNewLineVat(set, header, invoice);
    } else {
        set(u"ME"_s, QString());
        if (invoice)
            set(u"MEID"_s, 0);
        set(u"AFAAZO"_s, 0);
        set(u"AFA"_s, 0.0);
    }

    setEmpty({u"MEGJEGYZES"_s, u"CIKKSZAM"_s, u"VONALKOD"_s});
    set(u"MENNYISEG"_s, 1.0);
    set(u"EGYSEGAR"_s, 0.0);
    if (invoice)
        set(u"FELHASZNALHATO"_s, 0.0);
    set(u"KEDVEZMENY"_s, 0.0);
    if (invoice) {
        set(u"DEPOSITID"_s, 0);
        // The stored invoice lines keep their fee data in SZLAKIT_ENVFEE only.
        if (draft) {
            set(u"ENVFEEADDED"_s, 0);
            set(u"ENVFEEPRICE"_s, 0.0);
        }
        set(u"UNITWEIGHT"_s, 0.0);
        set(u"CLASSNUMBERTYPE"_s, 0);
    }
    // Raised for the draft lines of each kind, unlike in newHeader, where only invoice drafts
    // raise it.
    if (draft)
        KitoltSemafor = true;
}

// Invoice lines follow the header's reverse charge and export boxes; other lines, and invoice
// lines without either box, take the default VAT key.
void TDataForm::setNewLineVat(const LineValueSetter &set, DataSet &header, bool invoice)
{
    // The key is sent before the rate at the end. On deposit lines the rule of AFAAZO writes AFA
    // from the key, and the rate sent after it is the one that remains.
    int vatId = 0;
    double vatRate = 0;
    // Nothing is looked up: key and rate both stay 0. As this test comes first, reverse charge
    // wins when the export box is ticked too.
    if (invoice && header.fieldByName(u"CONVERSEVATPAY"_s).asInteger() == 1) {
        // Reverse charge: the buyer pays the VAT.
    } else if (invoice && header.fieldByName(u"EXPORTSZAMLA"_s).asInteger() == 1) {
        // An export line takes the export key used last, as kept in the settings, with the rate
        // belonging to that key.
        TVatData vat;
        GetVatDataByID(currentConfig().GetLastUsedExportVatID(), vat);
        vatId = vat.ID;
        vatRate = vat.Value;
    } else {
        TTaxData tax;
        GetDefaultTaxData(tax);
        vatId = tax.ID;
        vatRate = tax.Value;
    }
    set(u"AFAAZO"_s, vatId);
    set(u"AFA"_s, vatRate);
}

// A retention is kept as a negative amount, whichever sign was typed.
void TDataForm::setRetentionText(Field &field, const QString &text)
{
    // A text that is refused leaves by an exception, so the field keeps its old amount. The
    // parameter hides the method text, hence this->text inside the lambda.
    const double amount =
        requiredTypedNumber(text, [this](const QString &key) { return this->text(key); });
    // Typing 500 stores -500, and typing -500 stores the same; 0 stays 0.
    field.setAsFloat(amount > 0 ? -amount : amount);
}

// Which program and computer issued an invoice, and the customer's tax-payer kind at the time.
// A failure leaves the stamp as it was and the invoice is stored all the same.
void TDataForm::stampProgramVersion(DataSet &header)
{
    // The whole text is put together before the field is written, so a failure in any part leaves
    // the field alone. The parts are joined as in "12.2.00 / 258 / " followed by the customer's
    // kind. Exceptions not derived from std::exception still reach the caller and stop the post.
    try {
        const int customerId = int(header.fieldByName(u"VEVOAZO"_s).asInteger());
        set(header, u"PROGRAMVERSION"_s,
            ProgramVersionText + u" / "_s + installationNumber() + u" / "_s +
                GetCustomerTaxPayerTypeStr(customerId));
    } catch (const std::exception &e) {
        qCWarning(lcDrafts) << "The invoice was stored without its version stamp:" << e.what();
    }
}

// Deletes all drafts of one kind that belong to the logged-in user; other users' drafts stay. Kind
// 1 takes the invoice drafts whatever their INVOICECAST, which is the difference from
// EmptyInvoiceDraftTables. A Kind outside 1 to 4 does nothing.
void TDataForm::EmptyTmpTables(int Kind)
{
    struct Tables
    {
        QString header;
        QString lines;
    };
    Tables tables;
    switch (Kind) {
    case 1:
        tables = {u"SZLAKIF_TMP"_s, u"SZLAKIT_TMP"_s};
        break;
    case 2:
        tables = {u"AJANLF_TMP"_s, u"AJANLT_TMP"_s};
        break;
    case 3:
        tables = {u"SZLEVF_TMP"_s, u"SZLEVT_TMP"_s};
        break;
    case 4:
        tables = {u"BEBIZF_TMP"_s, u"BEBIZT_TMP"_s};
        break;
    default:
        return;
    }
    const QString user = SqlLiteral::integer(neighbours().LoginedUserId());
    // The fee and line deletes find their rows through this query on the headers. If the headers
    // went first it would return nothing, and the lines would stay behind.
    const QString usersHeaders = u"SELECT ID FROM %1 WHERE USERID=%2"_s.arg(tables.header, user);
    // Fee rows first, then lines, then headers: nothing is left without its header.
    if (Kind == 1)
        ExecuteSQL(u"DELETE FROM SZLAKIT_TMP_ENVFEE WHERE SZLAKITID IN "
                   "(SELECT ID FROM SZLAKIT_TMP WHERE SZAMLAAZO IN (%1));"_s.arg(usersHeaders),
                   true);
    ExecuteSQL(u"DELETE FROM %1 WHERE SZAMLAAZO IN (%2);"_s.arg(tables.lines, usersHeaders), true);
    ExecuteSQL(u"DELETE FROM %1 WHERE USERID=%2;"_s.arg(tables.header, user), true);
}

// Empties the user's invoice drafts but leaves those with INVOICECAST 2, together with their lines
// and fee rows. The condition appears in the query and again in the last delete; both must stay
// the same, or headers and lines would be chosen differently.
void TDataForm::EmptyInvoiceDraftTables()
{
    // A null INVOICECAST has to count as 0 here: in SQL, NULL<>2 is not true, and such a draft
    // would be left out of the delete.
    const QString drafts =
        u"SELECT ID FROM SZLAKIF_TMP WHERE USERID=? AND COALESCE(INVOICECAST, 0)<>2"_s;
    const QVariantList user{neighbours().LoginedUserId()};
    // The three deletes stand or fall together, so a failure in a later one does not leave headers
    // stripped of their lines.
    TransactionScope scope(DataBase);
    DataBase.execute(u"DELETE FROM SZLAKIT_TMP_ENVFEE WHERE SZLAKITID IN "
                     "(SELECT ID FROM SZLAKIT_TMP WHERE SZAMLAAZO IN (%1))"_s.arg(drafts),
                     user);
    DataBase.execute(u"DELETE FROM SZLAKIT_TMP WHERE SZAMLAAZO IN (%1)"_s.arg(drafts), user);
    DataBase.execute(u"DELETE FROM SZLAKIF_TMP WHERE USERID=? AND COALESCE(INVOICECAST, 0)<>2"_s,
                     user);
    scope.commit();
}

void TDataForm::SetInvoiceFromThis(const QString &TableName, int ID)
{
    SetInvoiceFromThis(TableName, ID, 1);
}

// Writes the given mark on one document; newHeader starts each header with 0, and the shorter form
// above passes 1.
void TDataForm::SetInvoiceFromThis(const QString &TableName, int ID, int FieldValue)
{
    ExecuteSQL(u"UPDATE %1 SET INVOICEFROMTHIS=%2 WHERE ID=%3;"_s.arg(
                   SqlLiteral::identifier(TableName), SqlLiteral::integer(FieldValue),
                   SqlLiteral::integer(ID)),
               true);
}

// Marks several documents in one statement, or none: with "3, x" document 3 is not marked either.
// The caller gets no result; the refusal appears in the log alone.
void TDataForm::SetInvoiceFromThisByIDs(const QString &TableName, const QString &IDs)
{
    const QString table = SqlLiteral::identifier(TableName);
    const std::optional<QString> list = integerList(IDs);
    if (!list) {
        qCWarning(lcDrafts) << "Not marked as invoiced: the id list is not a list of numbers";
        return;
    }
    ExecuteSQL(u"UPDATE %1 SET INVOICEFROMTHIS=1 WHERE ID IN (%2);"_s.arg(table, *list), true);
}

// The result says whether the product exists, while NeedNewKey says whether its key differs from
// AfaAzo. The keys alone are compared: a product with the same key but another rate asks for no
// change.
bool TDataForm::CheckAfaKeyByCikkazo(int CikkAzo, int AfaAzo, bool &NeedNewKey, int &NewAfaAzo,
                                     double &NewAfaValue)
{
    NeedNewKey = false;
    Cursor product =
        DataBase.openCursor(u"SELECT TAXID, TAX FROM PRODUCT WHERE ID=?"_s, {CikkAzo});
    if (!product.next())
        return false;
    const int taxId = int(product.toInt(0));
    if (taxId != AfaAzo) {
        // The two outputs are written just in this case, so a caller may pass in the line's
        // present key and rate and find them unchanged otherwise. updateVatKeysOfLines relies on
        // that.
        NewAfaAzo = taxId;
        NewAfaValue = product.toDouble(1);
        NeedNewKey = true;
    }
    return true;
}

namespace {
// Column aliases shared by productVatColumns, which puts them into a query, and productVatOfLines,
// which finds the columns by them.
const QString ProductVatProduct = u"PRODUCTVAT_ID"_s;
const QString ProductVatKey = u"PRODUCTVAT_KEY"_s;
const QString ProductVatRate = u"PRODUCTVAT_RATE"_s;
} // namespace

QString TDataForm::productVatColumns(const QString &productAlias)
{
    return u"%1.ID %2, %1.TAXID %3, %1.TAX %4"_s.arg(productAlias, ProductVatProduct, ProductVatKey,
                                                  ProductVatRate);
}

// The VAT key and rate of the products of the lines read so far; a product not among them is
// looked up alone by the caller. Those read beside the lines copied from, when given, serve;
// else the invoice draft's lines of one draft (as a copy leaves them) take the products of the
// draft's stored lines, by one statement joining them; other lines are read in blocks of ids by
// one statement text.
QHash<int, TDataForm::ProductVat> TDataForm::productVatOfLines(const DataSet &lines,
                                                               const DataSet *readWith)
{
    constexpr int Block = 16;
    QHash<int, ProductVat> products;
    if (readWith && readWith->isActive()) {
        const Field *readProduct = readWith->findField(ProductVatProduct);
        const Field *key = readWith->findField(ProductVatKey);
        const Field *rate = readWith->findField(ProductVatRate);
        // All three columns are needed; if one is absent, the products are read from the database
        // as if no second dataset had been given.
        if (readProduct && key && rate) {
            for (int row = 0; row < readWith->fetchedRecordCount(); ++row) {
                const QVariant id = readWith->valueAt(row, readProduct->index());
                // A null id would turn into 0 and be filed as product 0, so such rows are passed
                // over.
                if (!id.isNull())
                    products.insert(id.toInt(), {readWith->valueAt(row, key->index()).toInt(),
                                                 readWith->valueAt(row, rate->index()).toDouble()});
            }
            // Returned even when nothing was collected; the lines' products are then looked up one
            // by one by the caller.
            return products;
        }
    }
    const Field *product = lines.findField(u"Cikkazo"_s);
    if (!product || !lines.isActive())
        return products;
    const Field *head = lines.findField(u"SZAMLAAZO"_s);
    // The address is compared, because the join below reads SZLAKIT_TMP and would say nothing
    // about the lines of another dataset.
    if (&lines == &SzlakitT_TMP && head && lines.fetchedRecordCount() > 0) {
        const QVariant headId = lines.valueAt(0, head->index());
        // One line with a different document id is enough to give up the join, since it asks for a
        // single document.
        bool oneDraft = true;
        for (int row = 1; oneDraft && row < lines.fetchedRecordCount(); ++row)
            oneDraft = lines.valueAt(row, head->index()) == headId;
        if (oneDraft) {
            Cursor rows = DataBase.openCursor(
                u"SELECT P.ID, P.TAXID, P.TAX FROM SZLAKIT_TMP L JOIN PRODUCT P "
                "ON P.ID=L.CIKKAZO WHERE L.SZAMLAAZO=?"_s,
                {headId});
            while (rows.next())
                products.insert(int(rows.toInt(0)), {int(rows.toInt(1)), rows.toDouble(2)});
            return products;
        }
    }
    QList<int> ids;
    for (int row = 0; row < lines.fetchedRecordCount(); ++row) {
        const int id = lines.valueAt(row, product->index()).toInt();
        // Each product is asked for once, however many lines carry it.
        if (!ids.contains(id))
            ids.append(id);
    }
    QString marks = u"?"_s;
    for (int i = 1; i < Block; ++i)
        marks += u",?"_s;
    const QString sql = u"SELECT ID, TAXID, TAX FROM PRODUCT WHERE ID IN (%1)"_s.arg(marks);
    for (qsizetype start = 0; start < ids.size(); start += Block) {
        QVariantList params;
        // The last block is filled up by repeating the last id, so that each statement has its 16
        // values and the same text. With 20 ids the second block holds the ids at 16 to 19 and
        // then the one at 19 twelve more times; a repeated value inside IN brings no extra row.
        for (qsizetype i = start; i < start + Block; ++i)
            params.append(ids.at(std::min(i, ids.size() - 1)));
        Cursor rows = DataBase.openCursor(sql, params);
        while (rows.next())
            products.insert(int(rows.toInt(0)), {int(rows.toInt(1)), rows.toDouble(2)});
    }
    return products;
}

void TDataForm::UpdateAfaKeyInTetelTable(DataSet &TetelTable)
{
    updateVatKeysOfLines(TetelTable, nullptr);
}

void TDataForm::UpdateAfaKeyInTetelTable(DataSet &TetelTable, const DataSet &ReadWith)
{
    updateVatKeysOfLines(TetelTable, &ReadWith);
}

// Goes through the lines from the first to the last and gives each one the present VAT key and
// rate of its product where the key differs. Prices are not recalculated here, and the dataset is
// left at its end.
void TDataForm::updateVatKeysOfLines(DataSet &TetelTable, const DataSet *readWith)
{
    // The lines' field rules and the page stay quiet while the keys are rewritten.
    struct QuietScope
    {
        DataSet &lines;
        explicit QuietScope(DataSet &l)
            : lines(l)
        {
            lines.disableControls();
        }
        ~QuietScope()
        {
            // Runs on an exception too, so the page is not left frozen. Tag goes back to 0 and not
            // to the value found, so a Tag of 1 set by the caller does not outlast this call.
            lines.Tag = 0;
            lines.enableControls();
        }
        QuietScope(const QuietScope &) = delete;
        QuietScope &operator=(const QuietScope &) = delete;
    } quiet(TetelTable);

    // Read before the walk begins, so that most lines need no query of their own.
    const QHash<int, ProductVat> products = productVatOfLines(TetelTable, readWith);
    TetelTable.first();
    TetelTable.Tag = 1;
    // The fields, found at the first line.
    const Field *keyField = nullptr;
    const Field *rateField = nullptr;
    const Field *productField = nullptr;
    while (!TetelTable.eof()) {
        // Looked up once and used for all rows, as the fields give the values of whichever line is
        // current.
        if (!keyField) {
            keyField = &TetelTable.fieldByName(u"Afaazo"_s);
            rateField = &TetelTable.fieldByName(u"Afa"_s);
            productField = &TetelTable.fieldByName(u"Cikkazo"_s);
        }
        int vatId = int(keyField->asInteger());
        double vatRate = rateField->asFloat();
        bool needNewKey = false;
        const int productId = int(productField->asInteger());
        bool found = false;
        if (const auto product = products.constFind(productId); product != products.cend()) {
            // As CheckAfaKeyByCikkazo decides, from the product read beforehand.
            found = true;
            if (product->taxId != vatId) {
                needNewKey = true;
                vatId = product->taxId;
                vatRate = product->tax;
            }
        } else {
            // vatId serves as both the key to compare and the place for the new one. The
            // comparison uses the copy passed by value, so writing the result cannot disturb it.
            found = CheckAfaKeyByCikkazo(productId, vatId, needNewKey, vatId, vatRate);
        }
        // A line whose product is not found keeps its key and rate, and a line already right is
        // not opened for editing, which spares a write.
        if (found && needNewKey) {
            TetelTable.edit();
            set(TetelTable, u"Afaazo"_s, vatId);
            set(TetelTable, u"Afa"_s, vatRate);
        }
        // Posted before moving on, so each changed line is finished while it is still the current
        // one.
        if (isEditing(TetelTable))
            TetelTable.post();
        TetelTable.next();
    }
}

QString TDataForm::GetEgyebszovegFromSzamla(int SzamlaID)
{
    return DataBase
        .scalar(
            u"SELECT Egyebszoveg FROM szlakif WHERE Id=%1;"_s.arg(SqlLiteral::integer(SzamlaID)))
        .toString();
}

// Tells who has the document open for change: 0 for the current user, a positive number for the id
// of another user, -1 when nobody is found or there are no settings to ask.
int TDataForm::CertificateUnderModifyCheck(const QString &ConfigKeyName, int CertID)
{
    TConfig *config = m_shell.config();
    if (!config)
        return -1;
    const TConfigKeyData key = config->Config().GetConfigKeyData(ConfigKeyName);
    // This user's own value: empty while he has no row of his own, since the key's stored value
    // is the administrator's (user 0's) and names no document of his.
    QString ownValue = u"0"_s;
    if (!key.MissingKey)
        ownValue = config->DbConfigUserId() == 0 ? key.KeyValue : key.UserValue;
    // Compared as text with the blanks around the stored value removed, so " 12 " matches document
    // 12 but "012" does not.
    const QString certText = QString::number(CertID);
    if (ownValue.trimmed() == certText)
        return 0;
    const int userId =
        DataBase
            .scalar(u"SELECT USERID FROM DBCONFIG WHERE (CONFIGKEYID=%1) and (KEYVALUE=%2);"_s.arg(
                SqlLiteral::integer(key.Id), SqlLiteral::text(certText)))
            .toInt();
    // A user id below 1, the administrator's 0 included, is reported as -1, because 0 already
    // means the current user.
    return userId >= 1 ? userId : -1;
}

// A kind without tables and a failed read both answer false, so false does not prove that the
// stock was left alone. A flag other than 1 is false as well.
bool TDataForm::IsCertificateModifyStock(TMainCertificateType CertificateType, int CertificateID)
{
    const auto tables = documentTables(CertificateType);
    if (!tables)
        return false;
    try {
        return DataBase
                   .scalar(u"SELECT MODKESZLET FROM %1 WHERE ID = %2;"_s.arg(
                       tables->header, SqlLiteral::integer(CertificateID)))
                   .toInt() == 1;
    } catch (const DbError &e) {
        qCWarning(lcDrafts) << "The stock flag of the document could not be read:" << e.message();
        return false;
    }
}

// The first row of the sorted groups is the answer: lines with keys 3, 3 and 5 give 3. Null keys
// are not counted and so sort last; between equal counts the statement sets no order. An unknown
// kind or a failed read gives 0.
int TDataForm::GetMostCommonTaxIDInCert(TMainCertificateType CertificateType, int CertificateID)
{
    const auto tables = documentTables(CertificateType);
    if (!tables)
        return 0;
    try {
        return DataBase
            .scalar(u"SELECT AFAAZO FROM %1 WHERE SZAMLAAZO = %2 GROUP BY AFAAZO "
                    "ORDER BY COUNT(AFAAZO) DESC;"_s.arg(tables->lines,
                                                         SqlLiteral::integer(CertificateID)))
            .toInt();
    } catch (const DbError &e) {
        qCWarning(lcDrafts) << "The VAT keys of the document could not be read:" << e.message();
        return 0;
    }
}

// Moves the table to a record whose field begins with the typed text, in any letter case.
bool TDataForm::LocateInputValue(const QString &LocateString, DataSet &SourceTable,
                                 const QString &FieldName, bool &OneRecordFound)
{
    // OneRecordFound is not written on this path, so the caller has to give it a value beforehand.
    if (!SourceTable.isActive())
        return false;
    const bool found = SourceTable.locate(FieldName, LocateString.toUpper(),
                                          LocateOption::CaseInsensitive | LocateOption::PartialKey);
    // This counts the records of the dataset, not the matches: it can be true although nothing was
    // found, and is false when one of several records matches.
    OneRecordFound = SourceTable.recordCount() == 1;
    return found;
}
