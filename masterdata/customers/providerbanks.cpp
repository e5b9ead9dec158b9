/*
 * Works on the data module's one account dataset, so these methods share its current row and its
 * edit state. beginNew() and beginChange() leave the row in insert or edit state until confirm()
 * posts it or cancel() drops it. The default account is held twice, in the DEFAULTRECORD column
 * and in the four issuer bank settings, and selectToDefault(), confirm() and deleteCurrent() each
 * update the settings from the row or clear them.
 */
#include "masterdata/customers/providerbanks.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/shellservices.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

ProviderBanks::ProviderBanks(TDataForm &data, ShellServices &shell, const TKorvProvider *texts)
    : m_data(data), m_shell(shell), m_texts(texts)
{
}

DataSet &ProviderBanks::accounts() const
{
    return m_data.ProviderBankT;
}

void ProviderBanks::open()
{
    if (!accounts().isActive())
        accounts().open();
}

void ProviderBanks::locateDefault()
{
    // A refresh or a move to another row would disturb an account being entered or changed, so the
    // cursor stays put.
    const DataSetState state = accounts().state();
    if (state == DataSetState::Edit || state == DataSetState::Insert)
        return;
    if (accounts().isActive())
        accounts().refresh();
    else
        accounts().open();
    // Without settings there is no number to look for, and the row left current by the refresh or
    // opening remains.
    if (TConfig *config = m_shell.config())
        accounts().locate(u"ACCOUNTNUMBER"_s, config->GetSzallito_bankszamla());
}

// Reads the current row, so the caller must already stand on the default account.
void ProviderBanks::mirrorIntoSettings()
{
    TConfig *config = m_shell.config();
    if (!config)
        throw std::logic_error("The bank accounts need the settings of a logged-in user");
    const DataSet &rows = accounts();
    const auto text = [&rows](const QString &name) { return rows.fieldByName(name).asString(); };
    config->SetSzallito_BankNev(text(u"BANKNAME"_s));
    config->SetSzallito_IBAN_elotag(text(u"IBAN"_s));
    config->SetSzallito_bankszamla(text(u"ACCOUNTNUMBER"_s));
    config->SetSzallito_SwiftCode(text(u"SWIFTCODE"_s));
}

bool ProviderBanks::selectToDefault()
{
    DataSet &rows = accounts();
    if (!rows.isActive() || rows.isEmpty())
        return false;
    mirrorIntoSettings();
    // The id is kept because the refresh below may leave another row current.
    const int id = int(rows.fieldByName(u"ID"_s).asInteger());
    // Clearing every row first leaves the chosen one as the only default.
    m_data.DataBase.execute(u"UPDATE PROVIDERBANKDATA SET DEFAULTRECORD=0;"_s);
    m_data.DataBase.execute(u"UPDATE PROVIDERBANKDATA SET DEFAULTRECORD=1 WHERE ID=?;"_s, {id});
    rows.refresh();
    rows.locate(u"ID"_s, id);
    return true;
}

void ProviderBanks::beginNew()
{
    open();
    accounts().append();
}

bool ProviderBanks::beginChange()
{
    DataSet &rows = accounts();
    if (!rows.isActive() || rows.isEmpty())
        return false;
    rows.edit();
    return true;
}

std::optional<BalloonMessage> ProviderBanks::confirm()
{
    DataSet &rows = accounts();
    const QString number = rows.fieldByName(u"ACCOUNTNUMBER"_s).asString().trimmed();
    const QString title = TextOr(m_texts, u"WarningCaption"_s, u"Warning"_s) + u'!';
    if (number.isEmpty())
        return BalloonMessage{u"DBEAccountNumber"_s, title,
                              TextOr(m_texts, u"MissingDataInformation"_s,
                                     u"Is missing a required data, or the data entered is "
                                     "wrong!"_s),
                              BalloonIcon::Warning};
    // The trimmed number counts: 26 characters pass, 27 bring the balloon.
    if (number.size() > AccountNumberColumnSize)
        return BalloonMessage{
            u"DBEAccountNumber"_s, title,
            AccountNumberTooLongText(m_texts, AccountNumberColumnSize),
            BalloonIcon::Warning};
    const DataSetState state = rows.state();
    // With no edit under way a valid number ends here, and nothing is written.
    if (state != DataSetState::Edit && state != DataSetState::Insert)
        return std::nullopt;
    // Both codes are stored without outer blanks and in capitals, so " hu42 " becomes "HU42".
    for (const QString &name : {u"IBAN"_s, u"SWIFTCODE"_s}) {
        Field &field = rows.fieldByName(name);
        field.setAsString(field.asString().trimmed().toUpper());
    }
    rows.fieldByName(u"ACCOUNTNUMBER"_s).setAsString(number);
    // The firm's first account (or one entered while none is the default) is its default at
    // once, so the issuer's data and the documents show it without a further step.
    if (state == DataSetState::Insert
        && m_data.DataBase.scalar(u"SELECT COUNT(*) FROM PROVIDERBANKDATA WHERE DEFAULTRECORD=1"_s)
                   .toInt()
               == 0)
        rows.fieldByName(u"DEFAULTRECORD"_s).setAsInteger(1);
    rows.post();
    // Covers both a new account just made the default and an edit of the existing one.
    if (rows.fieldByName(u"DEFAULTRECORD"_s).asInteger() == 1)
        mirrorIntoSettings();
    return std::nullopt;
}

void ProviderBanks::cancel()
{
    DataSet &rows = accounts();
    const DataSetState state = rows.state();
    if (state == DataSetState::Edit || state == DataSetState::Insert)
        rows.cancel();
}

void ProviderBanks::deleteCurrent()
{
    DataSet &rows = accounts();
    if (!rows.isActive() || rows.isEmpty())
        return;
    // Read before the removal, since afterwards the current row is no longer the deleted account.
    const bool wasDefault = rows.fieldByName(u"DEFAULTRECORD"_s).asInteger() == 1;
    rows.remove(); // asks first; a "no" stops here
    if (!wasDefault)
        return;
    if (TConfig *config = m_shell.config()) {
        config->SetSzallito_BankNev(QString());
        config->SetSzallito_IBAN_elotag(QString());
        config->SetSzallito_bankszamla(QString());
        config->SetSzallito_SwiftCode(QString());
    }
}
