/*
 * Moves taxes, currencies, languages, payment and shipping methods between the webshop and the
 * local database. Taxes and currencies have local ids and are matched by WEBID: known rows are
 * updated, new ones inserted, and rows the webshop no longer names only lose their link. Languages
 * and shipping methods are replaced whole, while payment methods are updated in place under the
 * webshop's own id. Taxes and currencies are sent through uploadCodeTable(), to which the callers
 * give the command word, the table and the columns.
 */
#include "webshop/commands/wscodetablecommands.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "webshop/wsdataform.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

using namespace WebshopRowState;

// Rows linked to the webshop whose webshop id the download no longer names lose the link.
void unlinkMissing(Connection &db, const QString &table, const QSet<qint64> &listed)
{
    // The table name is part of the text, as a placeholder can't stand for one. When listed is
    // empty, every linked row loses its link.
    Cursor rows = db.openCursor(u"SELECT ID, WEBID FROM "_s + table + u" WHERE WEBID>0"_s);
    QList<int> missing;
    while (rows.next()) {
        if (!listed.contains(rows.toInt(1)))
            missing.append(int(rows.toInt(0)));
    }
    // The ids are gathered and the cursor closed before the first update, so the table isn't
    // changed while it is being read.
    rows.close();
    for (const int id : missing)
        db.execute(u"UPDATE "_s + table + u" SET INWEBSHOP=0, WEBID=0 WHERE ID=?"_s, {id});
}

} // namespace

// columnsFrom is the tail of a SELECT: the columns after the id, the FROM and a WHERE holding :S,
// as the queries for new and changed rows put an id in front and bind S. For the table TAX the
// files are i.tax.xml, u.tax.xml and d.tax.xml.
int WebshopCommand::uploadCodeTable(const WebshopAccount &account, const QString &word,
                                    const QString &table, const QString &columnsFrom,
                                    DataSet &shown)
{
    const RowsToSend sent = rowsToSend(u"SELECT ID FROM "_s + table + u" WHERE STATUS=?"_s);
    const QString file = table.toLower() + u".xml"_s;
    return upload(
        account, word,
        [&](TCommand &command) {
            // A new row has only its local ID to be known by; a changed one goes by its WEBID.
            addQueryFile(command, u"i."_s + file, u"SELECT ID, "_s + columnsFrom, {{u"S"_s, New}});
            addQueryFile(command, u"u."_s + file, u"SELECT WEBID, "_s + columnsFrom,
                         {{u"S"_s, Changed}});
            addQueryFile(command, u"d."_s + file,
                         u"SELECT WEBID FROM "_s + table + u" WHERE STATUS=:S"_s,
                         {{u"S"_s, Withdrawn}});
        },
        [&](Connection &db, const ReplyTable &ids) {
            takeWebIds(db, table, ids, sent.added);
            // Unlike a withdrawn category, the row itself stays and only its link is cleared;
            // STATUS 0 takes it out of the next upload.
            for (const int id : sent.withdrawn) {
                db.execute(u"UPDATE "_s + table +
                               u" SET INWEBSHOP=0, WEBID=0, STATUS=0 WHERE ID=?"_s,
                           {id});
            }
            for (const int id : sent.changed)
                db.execute(u"UPDATE "_s + table + u" SET STATUS=0 WHERE ID=?"_s, {id});
        },
        {&shown});
}

int TTaxCommand::GetTax(const WebshopAccount &account)
{
    // Cleared first, so it stays 0 after a failed download and after one that didn't replace the
    // table.
    NewDefaultTaxID = 0;
    return download(
        account, u"GET_TAX"_s, u"tax.xml"_s, u"ID RATE ISDEFAULT"_s,
        [this](Connection &db, const ReplyTable &taxes) {
            // A new database takes the webshop's keys in place of its own, when there are any.
            const bool replace = m_ws.ProductTableIsEmpty() && !taxes.isEmpty();
            if (replace)
                db.execute(u"DELETE FROM TAX"_s);
            QSet<qint64> listed;
            for (const ReplyRecord &tax : taxes) {
                const qint64 webId = tax.integer(u"ID"_s);
                if (webId <= 0)
                    continue;
                listed.insert(webId);
                // The order fits both statements: these three values first, then the ids each of
                // them needs. A default mark other than 1 is stored as 0.
                const QVariantList values{tax.number(u"RATE"_s), tax.text(u"NAME"_s).trimmed(),
                                          tax.integer(u"ISDEFAULT"_s) == 1 ? 1 : 0};
                // A row no longer active isn't taken up again, even with the same WEBID: a new
                // active one is inserted.
                const int localId = db.scalar(u"SELECT FIRST 1 ID FROM TAX WHERE WEBID=? AND "
                                              "ISACTIVE=1 ORDER BY ID"_s,
                                              {webId})
                                        .toInt();
                if (localId != 0) {
                    db.execute(u"UPDATE TAX SET TAXVALUE=?, NAME=?, ISDEFAULT=?, INWEBSHOP=1 "
                               "WHERE ID=?"_s,
                               values + QVariantList{localId});
                } else {
                    db.execute(u"INSERT INTO TAX (TAXVALUE, NAME, ISDEFAULT, ID, WEBID, "
                               "INWEBSHOP, ISACTIVE, INFOREIGNSALES, STATUS) VALUES (?, ?, ?, ?, "
                               "?, 1, 1, 0, 0)"_s,
                               values + QVariantList{newId(), webId});
                }
            }
            unlinkMissing(db, u"TAX"_s, listed);
            if (replace) {
                // A row marked as default comes first, then one at 27, with the lower ID ahead: a
                // marked row with ID 9 beats an unmarked 27 with ID 5. Without either the result
                // is 0.
                NewDefaultTaxID = db.scalar(u"SELECT FIRST 1 ID FROM TAX WHERE ISDEFAULT=1 OR "
                                            "TAXVALUE=27 ORDER BY ISDEFAULT DESC, ID"_s)
                                      .toInt();
            }
        },
        {&m_data.TaxT});
}

int TTaxCommand::SetTax(const WebshopAccount &account)
{
    // TAXVALUE goes out as RATE, the name under which GetTax reads it.
    return uploadCodeTable(account, u"SET_TAX"_s, u"TAX"_s,
                           u"NAME, TAXVALUE AS RATE, ISDEFAULT FROM TAX WHERE STATUS=:S"_s,
                           m_data.TaxT);
}

// The value is turned over on the way in and back on the way out: 0.0025 from the webshop is
// stored as 400, and SetCurrency sends 1/400, which is 0.0025 again.
int TCurrencyCommand::GetCurrency(const WebshopAccount &account)
{
    return download(
        account, u"GET_CURRENCY"_s, u"currency.xml"_s, u"ID VALUE DECIMALVALUES ISDEFAULT"_s,
        [this](Connection &db, const ReplyTable &currencies) {
            QSet<qint64> listed;
            for (const ReplyRecord &currency : currencies) {
                const qint64 webId = currency.integer(u"ID"_s);
                if (webId <= 0)
                    continue;
                // Listed before the value is looked at, so a currency without a usable value keeps
                // its link as well.
                listed.insert(webId);
                // The webshop's value is units of the base currency per unit; here the inverse.
                const double webValue = currency.number(u"VALUE"_s);
                if (webValue <= 0)
                    continue; // no value to take: the currency stays as it was
                // The local default mark is the program's own: the base currency keeps it.
                const QVariantList values{currency.text(u"TITLE"_s).trimmed(),
                                          currency.text(u"CODE"_s).trimmed(),
                                          currency.text(u"LEFTSYMBOL"_s).trimmed(),
                                          currency.text(u"RIGHTSYMBOL"_s).trimmed(),
                                          currency.integer(u"DECIMALVALUES"_s),
                                          1.0 / webValue};
                const int localId =
                    db.scalar(u"SELECT FIRST 1 ID FROM CURRENCY WHERE WEBID=? ORDER BY ID"_s,
                              {webId})
                        .toInt();
                if (localId != 0) {
                    db.execute(u"UPDATE CURRENCY SET TITLE=?, CODE=?, LEFTSYMBOL=?, "
                               "RIGHTSYMBOL=?, DECIMALVALUES=?, CVALUE=?, INWEBSHOP=1 "
                               "WHERE ID=?"_s,
                               values + QVariantList{localId});
                } else {
                    db.execute(u"INSERT INTO CURRENCY (TITLE, CODE, LEFTSYMBOL, RIGHTSYMBOL, "
                               "DECIMALVALUES, CVALUE, ID, WEBID, INWEBSHOP, ISDEFAULT, STATUS) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, 0, 0)"_s,
                               values + QVariantList{newId(), webId});
                }
            }
            unlinkMissing(db, u"CURRENCY"_s, listed);
        },
        {&m_data.CurrencyT});
}

// A CVALUE of 0 is sent as 0, since it can't be divided by.
int TCurrencyCommand::SetCurrency(const WebshopAccount &account)
{
    // The value goes as the webshop counts it.
    return uploadCodeTable(account, u"SET_CURRENCY"_s, u"CURRENCY"_s,
                           u"TITLE, CODE, LEFTSYMBOL, RIGHTSYMBOL, CASE WHEN CVALUE<>0 THEN "
                           "1/CVALUE ELSE 0 END AS CVALUE, DECIMALVALUES FROM CURRENCY "
                           "WHERE STATUS=:S"_s,
                           m_data.CurrencyT);
}

int TCurrencyCommand::SetDefaultCurrency(const WebshopAccount &account, int CurrencyID)
{
    // The id goes out as it was given, with no lookup of WEBID here, and no local row is changed.
    return send(account, u"SET_DEFAULTCURRENCY"_s,
                {{u"CURRENCYID"_s, QString::number(CurrencyID)}});
}

// Takes the steps one by one, as the check for an empty list must come between reading the reply
// and deleting the old rows. A failure up to that point leaves the stored languages as they were.
int TLanguageCommand::GetLanguages(const WebshopAccount &account)
{
    const int result = send(account, u"GET_LANGUAGES"_s);
    if (result != Success)
        return result;
    const auto languages = replyTable(u"data.xml"_s, u"ISDEFAULT"_s);
    // A webshop has at least one language: a list without any is no answer to go by.
    if (!languages || languages->isEmpty())
        return ReplyUnusable;
    const bool stored = store([&](Connection &db) {
        db.execute(u"DELETE FROM LANGUAGE"_s);
        for (const ReplyRecord &language : *languages) {
            db.execute(u"INSERT INTO LANGUAGE (LOCALE, NAME, ISDEFAULT) VALUES (?, ?, ?)"_s,
                       {language.text(u"LOCALE"_s).trimmed(), language.text(u"NAME"_s).trimmed(),
                        language.integer(u"ISDEFAULT"_s)});
        }
    });
    reread(m_ws.LanguageT);
    return stored ? Success : ReplyUnusable;
}

int TPaymentMethodCommand::GetPayment(const WebshopAccount &account)
{
    return download(
        account, u"GET_PAYMENT"_s, u"payment.xml"_s, u"ID PRICE TAXID"_s,
        [](Connection &db, const ReplyTable &methods) {
            QSet<qint64> listed;
            for (const ReplyRecord &method : methods) {
                const qint64 id = method.integer(u"ID"_s);
                if (id <= 0)
                    continue;
                listed.insert(id);
                // The id stands last because it is the WHERE value of the update; the insert names
                // its columns in the same order, so one list serves both.
                const QVariantList values{method.number(u"PRICE"_s), method.integer(u"TAXID"_s),
                                          method.text(u"NAME"_s).trimmed(),
                                          method.text(u"DESCRIPTION"_s).trimmed(), id};
                // No row updated means the method is new. LOCALID isn't among the updated columns,
                // so what it holds survives a download; a new method starts at 0.
                if (db.execute(u"UPDATE PAYMENT SET PRICE=?, TAXID=?, NAME=?, DESCRIPTION=? "
                               "WHERE ID=?"_s,
                               values) == 0) {
                    db.execute(u"INSERT INTO PAYMENT (PRICE, TAXID, NAME, DESCRIPTION, ID, "
                               "LOCALID) VALUES (?, ?, ?, ?, ?, 0)"_s,
                               values);
                }
            }
            // Only rows above 0 are compared with the reply; a reply without methods removes all
            // of these.
            for (const int id : idList(db, u"SELECT ID FROM PAYMENT WHERE ID>0"_s)) {
                if (!listed.contains(id))
                    db.execute(u"DELETE FROM PAYMENT WHERE ID=?"_s, {id});
            }
        },
        {&m_ws.PaymentT});
}

int TShippingMethodCommand::GetShipping(const WebshopAccount &account)
{
    // One list gives the columns asked of the reply, the columns of the insert and the order of
    // its values. Its nine names with NAME and DESCRIPTION make the eleven placeholders below, so
    // a further column needs one more there.
    const QStringList numbers{u"ID"_s,
                              u"PRICE"_s,
                              u"ZONE1TRESHOLD"_s,
                              u"ZONE2TRESHOLD"_s,
                              u"ZONE3TRESHOLD"_s,
                              u"ZONE1PRICE"_s,
                              u"ZONE2PRICE"_s,
                              u"ZONE3PRICE"_s,
                              u"TAXID"_s};
    return download(
        account, u"GET_SHIPPING"_s, u"shipping.xml"_s, numbers.join(u' '),
        [&numbers](Connection &db, const ReplyTable &methods) {
            db.execute(u"DELETE FROM SHIPPING"_s);
            for (const ReplyRecord &method : methods) {
                QVariantList values;
                // ID and TAXID are read as whole numbers, the rest through number().
                for (const QString &number : numbers)
                    values.append(number == u"ID"_s || number == u"TAXID"_s
                                      ? QVariant(method.integer(number))
                                      : QVariant(method.number(number)));
                values << method.text(u"NAME"_s).trimmed()
                       << method.text(u"DESCRIPTION"_s).trimmed();
                db.execute(u"INSERT INTO SHIPPING ("_s + numbers.join(u", "_s) +
                               u", NAME, DESCRIPTION) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                           values);
            }
        },
        {&m_ws.ShippingT});
}
