// The store settings of the webshop data module, kept as texts in CONFIGURATION.

#include "webshop/wsdataform.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/dberror.h"
#include "foundation/settings/tconfig.h"

using namespace Qt::StringLiterals;

// Keeps store settings as text rows in CONFIGURATION, with typed getters and setters on top.
// Reading takes the row with the lowest ID for a key and yields nullopt when there is none, so a
// missing setting differs from a blank one. The typed getters turn a missing row into false or 0
// but throw on text they cannot parse. Setters end in SetConfValue, which creates the row if
// needed.
std::optional<QString> TWSDataForm::readConfValue(const QString &Key)
{
    Cursor cursor = m_data.DataBase.openCursor(
        u"SELECT CVALUE FROM CONFIGURATION WHERE CKEY=? ORDER BY ID"_s, {Key});
    if (!cursor.next())
        return std::nullopt;
    return cursor.toString(0);
}

QString TWSDataForm::GetConfValue(const QString &Key)
{
    try {
        return readConfValue(Key).value_or(QString());
    } catch (const DbError &) {
        return {};
    }
}

void TWSDataForm::AddConfValue(const QString &Key, const QString &Value)
{
    m_data.DataBase.execute(u"INSERT INTO CONFIGURATION (ID, CKEY, CVALUE) VALUES (?, ?, ?)"_s,
                            {m_data.GetNewID(), Key, Value});
}

void TWSDataForm::SetConfValue(const QString &Key, const QString &Value)
{
    // The UPDATE changes nothing without a row, so one is inserted first. It then sets every row
    // with the key, duplicates included.
    if (!readConfValue(Key))
        AddConfValue(Key, QString());
    m_data.DataBase.execute(u"UPDATE CONFIGURATION SET CVALUE=? WHERE CKEY=?;"_s, {Value, Key});
}

bool TWSDataForm::GetConfBool(const QString &Key)
{
    const std::optional<QString> stored = readConfValue(Key);
    if (!stored)
        return false;
    const QString value = stored->trimmed();
    bool ok = false;
    // Numbers are tried before words: "-1" and "2" are true, "0" is false.
    const qint64 number = value.toLongLong(&ok);
    if (ok)
        return number != 0;
    if (value.compare(u"true"_s, Qt::CaseInsensitive) == 0)
        return true;
    if (value.compare(u"false"_s, Qt::CaseInsensitive) == 0)
        return false;
    throw WebshopSettingError(
        u"'%1' is not a valid boolean value (setting %2)"_s.arg(*stored, Key).toStdString());
}

void TWSDataForm::SetConfBool(const QString &Key, bool Value)
{
    SetConfValue(Key, Value ? u"-1"_s : u"0"_s);
}

int TWSDataForm::GetConfInt(const QString &Key)
{
    const std::optional<QString> stored = readConfValue(Key);
    if (!stored)
        return 0;
    bool ok = false;
    const int number = stored->trimmed().toInt(&ok);
    if (!ok)
        throw WebshopSettingError(
            u"'%1' is not a valid integer value (setting %2)"_s.arg(*stored, Key).toStdString());
    return number;
}

void TWSDataForm::SetConfInt(const QString &Key, int Value)
{
    SetConfValue(Key, QString::number(Value));
}

bool TWSDataForm::GetStoreStockAllowCheckout()
{
    // The stored flag has the opposite sense, so a missing row, read as false, returns true here.
    // The setter negates as well; change both together.
    return !GetConfBool(u"STOCK_ALLOW_CHECKOUT"_s);
}

void TWSDataForm::SetStoreStockAllowCheckout(bool Value)
{
    SetConfBool(u"STOCK_ALLOW_CHECKOUT"_s, !Value);
}

bool TWSDataForm::GetShowBruttoPrice()
{
    return GetConfBool(u"DISPLAY_PRICE_WITH_TAX"_s);
}

void TWSDataForm::SetShowBruttoPrice(bool Value)
{
    SetConfBool(u"DISPLAY_PRICE_WITH_TAX"_s, Value);
    // The local setting follows only once the table is written, as an exception above skips this
    // line.
    config().SetEgysegar_In_Brutto(Value);
}
