#pragma once

#include "masterdata/customers/editorballoon.h"

#include <optional>

class DataSet;
class ShellServices;
class TDataForm;
class TKorvProvider;

// The issuer's bank accounts over the data module's account dataset: the default account (one
// at most, mirrored in the four issuer bank settings) and the account editor's check.
class ProviderBanks
{
public:
    static constexpr int AccountNumberColumnSize = 26;

    ProviderBanks(TDataForm &data, ShellServices &shell, const TKorvProvider *texts);

    DataSet &accounts() const;
    void open();
    // The row of the account the issuer settings print becomes current.
    void locateDefault();
    // "Select (to default)": the current account becomes the only default and the issuer's
    // bank settings take its values. False without a current row.
    bool selectToDefault();

    void beginNew();
    bool beginChange();
    // The account editor's OK: a balloon when the account number is blank or longer than the
    // column; else the row is posted (and the settings follow an edited default account).
    std::optional<BalloonMessage> confirm();
    void cancel();
    // Deletes the current account after the question; the issuer's bank settings are cleared
    // when it was the default one.
    void deleteCurrent();

private:
    void mirrorIntoSettings();

    TDataForm &m_data;
    ShellServices &m_shell;
    const TKorvProvider *m_texts;
};
