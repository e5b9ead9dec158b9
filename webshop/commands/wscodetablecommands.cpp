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
    Cursor rows = db.openCursor(u"SELECT ID, WEBID FROM "_s + table + u" WHERE WEBID>0"_s);
    QList<int> missing;
    while (rows.next()) {
        if (!listed.contains(rows.toInt(1)))
            missing.append(int(rows.toInt(0)));
    }
    rows.close();
    for (const int id : missing)
        db.execute(u"UPDATE "_s + table + u" SET INWEBSHOP=0, WEBID=0 WHERE ID=?"_s, {id});
}

// After an upload of a code table: the new rows the reply gave a webshop id take it, withdrawn
// rows lose their link, and every row sent is in step. A new row the reply named no id for
// stays new.
void settleUpload(Connection &db, const QString &table, const ReplyTable &ids,
                  const QList<int> &sentNew, const QList<int> &sentChanged,
                  const QList<int> &sentWithdrawn)
{
    const QSet<int> newRows(sentNew.cbegin(), sentNew.cend());
    for (const ReplyRecord &id : ids) {
        const int localId = int(id.integer(u"ID"_s));
        const qint64 webId = id.integer(u"WEBID"_s);
        if (!newRows.contains(localId) || webId <= 0)
            continue;
        db.execute(u"UPDATE "_s + table + u" SET WEBID=?, STATUS=0 WHERE ID=?"_s, {webId, localId});
    }
    for (const int id : sentWithdrawn) {
        db.execute(u"UPDATE "_s + table + u" SET INWEBSHOP=0, WEBID=0, STATUS=0 WHERE ID=?"_s,
                   {id});
    }
    for (const int id : sentChanged)
        db.execute(u"UPDATE "_s + table + u" SET STATUS=0 WHERE ID=?"_s, {id});
}

} // namespace

int TTaxCommand::GetTax(const WebshopAccount &account)
{
    NewDefaultTaxID = 0;
    const int result = send(account, u"GET_TAX"_s);
    if (result != Success)
        return result;
    const auto taxes = replyTable(u"tax.xml"_s, u"ID RATE ISDEFAULT"_s);
    if (!taxes)
        return ReplyUnusable;
    const bool stored = store([&](Connection &db) {
        // A new database takes the webshop's keys in place of its own, when there are any.
        const bool replace = m_ws.ProductTableIsEmpty() && !taxes->isEmpty();
        if (replace)
            db.execute(u"DELETE FROM TAX"_s);
        QSet<qint64> listed;
        for (const ReplyRecord &tax : *taxes) {
            const qint64 webId = tax.integer(u"ID"_s);
            if (webId <= 0)
                continue;
            listed.insert(webId);
            const QVariantList values{tax.number(u"RATE"_s), tax.text(u"NAME"_s).trimmed(),
                                      tax.integer(u"ISDEFAULT"_s) == 1 ? 1 : 0};
            const int localId =
                db.scalar(u"SELECT FIRST 1 ID FROM TAX WHERE WEBID=? AND ISACTIVE=1 ORDER BY ID"_s,
                          {webId})
                    .toInt();
            if (localId != 0) {
                db.execute(u"UPDATE TAX SET TAXVALUE=?, NAME=?, ISDEFAULT=?, INWEBSHOP=1 "
                           "WHERE ID=?"_s,
                           values + QVariantList{localId});
            } else {
                db.execute(u"INSERT INTO TAX (TAXVALUE, NAME, ISDEFAULT, ID, WEBID, INWEBSHOP, "
                           "ISACTIVE, INFOREIGNSALES, STATUS) VALUES (?, ?, ?, ?, ?, 1, 1, 0, 0)"_s,
                           values + QVariantList{newId(), webId});
            }
        }
        unlinkMissing(db, u"TAX"_s, listed);
        if (replace) {
            NewDefaultTaxID = db.scalar(u"SELECT FIRST 1 ID FROM TAX WHERE ISDEFAULT=1 OR "
                                        "TAXVALUE=27 ORDER BY ISDEFAULT DESC, ID"_s)
                                  .toInt();
        }
    });
    reread(m_data.TaxT);
    return stored ? Success : ReplyUnusable;
}

int TTaxCommand::SetTax(const WebshopAccount &account)
{
    const QString inState = u"SELECT ID FROM TAX WHERE STATUS=?"_s;
    const QList<int> sentNew = idList(m_db, inState, {New});
    const QList<int> sentChanged = idList(m_db, inState, {Changed});
    const QList<int> sentWithdrawn = idList(m_db, inState, {Withdrawn});
    const int result = send(account, u"SET_TAX"_s, {}, [this](TCommand &command) {
        addQueryFile(command, u"i.tax.xml"_s,
                     u"SELECT ID, NAME, TAXVALUE AS RATE, ISDEFAULT FROM TAX WHERE STATUS=:S"_s,
                     {{u"S"_s, New}});
        addQueryFile(command, u"u.tax.xml"_s,
                     u"SELECT WEBID, NAME, TAXVALUE AS RATE, ISDEFAULT FROM TAX WHERE STATUS=:S"_s,
                     {{u"S"_s, Changed}});
        addQueryFile(command, u"d.tax.xml"_s, u"SELECT WEBID FROM TAX WHERE STATUS=:S"_s,
                     {{u"S"_s, Withdrawn}});
    });
    if (result != Success)
        return result;
    const auto ids = replyTable(u"data.xml"_s, u"ID WEBID"_s);
    if (!ids)
        return ReplyUnusable;
    const bool stored = store([&](Connection &db) {
        settleUpload(db, u"TAX"_s, *ids, sentNew, sentChanged, sentWithdrawn);
    });
    reread(m_data.TaxT);
    return stored ? Success : ReplyUnusable;
}

int TCurrencyCommand::GetCurrency(const WebshopAccount &account)
{
    const int result = send(account, u"GET_CURRENCY"_s);
    if (result != Success)
        return result;
    const auto currencies = replyTable(u"currency.xml"_s, u"ID VALUE DECIMALVALUES ISDEFAULT"_s);
    if (!currencies)
        return ReplyUnusable;
    const bool stored = store([&](Connection &db) {
        QSet<qint64> listed;
        for (const ReplyRecord &currency : *currencies) {
            const qint64 webId = currency.integer(u"ID"_s);
            if (webId <= 0)
                continue;
            listed.insert(webId);
            // The webshop's value is units of the base currency per unit; locally the inverse.
            const double webValue = currency.number(u"VALUE"_s);
            if (webValue <= 0)
                continue; // no value to take: the currency stays as it was
            // The local default mark is the program's own: the base currency keeps it.
            const QVariantList values{
                currency.text(u"TITLE"_s).trimmed(),      currency.text(u"CODE"_s).trimmed(),
                currency.text(u"LEFTSYMBOL"_s).trimmed(), currency.text(u"RIGHTSYMBOL"_s).trimmed(),
                currency.integer(u"DECIMALVALUES"_s),     1.0 / webValue};
            const int localId =
                db.scalar(u"SELECT FIRST 1 ID FROM CURRENCY WHERE WEBID=? ORDER BY ID"_s, {webId})
                    .toInt();
            if (localId != 0) {
                db.execute(u"UPDATE CURRENCY SET TITLE=?, CODE=?, LEFTSYMBOL=?, RIGHTSYMBOL=?, "
                           "DECIMALVALUES=?, CVALUE=?, INWEBSHOP=1 WHERE ID=?"_s,
                           values + QVariantList{localId});
            } else {
                db.execute(u"INSERT INTO CURRENCY (TITLE, CODE, LEFTSYMBOL, RIGHTSYMBOL, "
                           "DECIMALVALUES, CVALUE, ID, WEBID, INWEBSHOP, ISDEFAULT, STATUS) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, 0, 0)"_s,
                           values + QVariantList{newId(), webId});
            }
        }
        unlinkMissing(db, u"CURRENCY"_s, listed);
    });
    reread(m_data.CurrencyT);
    return stored ? Success : ReplyUnusable;
}

int TCurrencyCommand::SetCurrency(const WebshopAccount &account)
{
    const QString inState = u"SELECT ID FROM CURRENCY WHERE STATUS=?"_s;
    const QList<int> sentNew = idList(m_db, inState, {New});
    const QList<int> sentChanged = idList(m_db, inState, {Changed});
    const QList<int> sentWithdrawn = idList(m_db, inState, {Withdrawn});
    const QString columns = u"TITLE, CODE, LEFTSYMBOL, RIGHTSYMBOL, CASE WHEN CVALUE<>0 THEN "
                            "1/CVALUE ELSE 0 END AS CVALUE, DECIMALVALUES FROM CURRENCY "
                            "WHERE STATUS=:S"_s;
    const int result = send(account, u"SET_CURRENCY"_s, {}, [&](TCommand &command) {
        addQueryFile(command, u"i.currency.xml"_s, u"SELECT ID, "_s + columns, {{u"S"_s, New}});
        addQueryFile(command, u"u.currency.xml"_s, u"SELECT WEBID, "_s + columns,
                     {{u"S"_s, Changed}});
        addQueryFile(command, u"d.currency.xml"_s, u"SELECT WEBID FROM CURRENCY WHERE STATUS=:S"_s,
                     {{u"S"_s, Withdrawn}});
    });
    if (result != Success)
        return result;
    const auto ids = replyTable(u"data.xml"_s, u"ID WEBID"_s);
    if (!ids)
        return ReplyUnusable;
    const bool stored = store([&](Connection &db) {
        settleUpload(db, u"CURRENCY"_s, *ids, sentNew, sentChanged, sentWithdrawn);
    });
    reread(m_data.CurrencyT);
    return stored ? Success : ReplyUnusable;
}

int TCurrencyCommand::SetDefaultCurrency(const WebshopAccount &account, int CurrencyID)
{
    return send(account, u"SET_DEFAULTCURRENCY"_s,
                {{u"CURRENCYID"_s, QString::number(CurrencyID)}});
}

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
    const int result = send(account, u"GET_PAYMENT"_s);
    if (result != Success)
        return result;
    const auto methods = replyTable(u"payment.xml"_s, u"ID PRICE TAXID"_s);
    if (!methods)
        return ReplyUnusable;
    const bool stored = store([&](Connection &db) {
        QSet<qint64> listed;
        for (const ReplyRecord &method : *methods) {
            const qint64 id = method.integer(u"ID"_s);
            if (id <= 0)
                continue;
            listed.insert(id);
            const QVariantList values{method.number(u"PRICE"_s), method.integer(u"TAXID"_s),
                                      method.text(u"NAME"_s).trimmed(),
                                      method.text(u"DESCRIPTION"_s).trimmed(), id};
            if (db.execute(u"UPDATE PAYMENT SET PRICE=?, TAXID=?, NAME=?, DESCRIPTION=? "
                           "WHERE ID=?"_s,
                           values) == 0) {
                db.execute(u"INSERT INTO PAYMENT (PRICE, TAXID, NAME, DESCRIPTION, ID, LOCALID) "
                           "VALUES (?, ?, ?, ?, ?, 0)"_s,
                           values);
            }
        }
        for (const int id : idList(db, u"SELECT ID FROM PAYMENT WHERE ID>0"_s)) {
            if (!listed.contains(id))
                db.execute(u"DELETE FROM PAYMENT WHERE ID=?"_s, {id});
        }
    });
    reread(m_ws.PaymentT);
    return stored ? Success : ReplyUnusable;
}

int TShippingMethodCommand::GetShipping(const WebshopAccount &account)
{
    const int result = send(account, u"GET_SHIPPING"_s);
    if (result != Success)
        return result;
    const QStringList numbers{u"ID"_s,
                              u"PRICE"_s,
                              u"ZONE1TRESHOLD"_s,
                              u"ZONE2TRESHOLD"_s,
                              u"ZONE3TRESHOLD"_s,
                              u"ZONE1PRICE"_s,
                              u"ZONE2PRICE"_s,
                              u"ZONE3PRICE"_s,
                              u"TAXID"_s};
    const auto methods = replyTable(u"shipping.xml"_s, numbers.join(u' '));
    if (!methods)
        return ReplyUnusable;
    const bool stored = store([&](Connection &db) {
        db.execute(u"DELETE FROM SHIPPING"_s);
        for (const ReplyRecord &method : *methods) {
            QVariantList values;
            for (const QString &number : numbers)
                values.append(number == u"ID"_s || number == u"TAXID"_s
                                  ? QVariant(method.integer(number))
                                  : QVariant(method.number(number)));
            values << method.text(u"NAME"_s).trimmed() << method.text(u"DESCRIPTION"_s).trimmed();
            db.execute(u"INSERT INTO SHIPPING ("_s + numbers.join(u", "_s) +
                           u", NAME, DESCRIPTION) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                       values);
        }
    });
    reread(m_ws.ShippingT);
    return stored ? Success : ReplyUnusable;
}
