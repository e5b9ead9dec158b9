/*
 * Describes the functions that can be put on the F keys and reads or writes the choice for each
 * key in the configuration. A key number leads through a table of getters and setters to a stored
 * function id; find turns such an id into its table entry, and caption builds the entry's text.
 * Nothing here checks that a stored id is known, so the result of find has to be tested for null.
 */
#include "shell/settings/hotkeys.h"

#include "foundation/settings/tconfig.h"

#include <array>

using namespace Qt::StringLiterals;

namespace Hotkeys {

const std::vector<Function> &functions()
{
    // Built on the first call and kept until the program ends, so references and pointers into it
    // stay valid. Each row's pattern has as many placeholders as the row has keys, in the same
    // order: %1 stands for the first key. A placeholder without a key would remain visible in the
    // caption.
    static const std::vector<Function> table{
        {NotUsed, u"%1"_s, {u"NotUsedCaption"_s}, -1},
        {NewInvoice, u"%1 / %2"_s, {u"NewInvoiceCaption"_s, u"NewCikkCaption"_s}, 9},
        {NewInvoiceWithBarcode,
         u"%1 / %2 + %3"_s,
         {u"NewInvoiceCaption"_s, u"NewCikkCaption"_s, u"VonalkodCaption"_s},
         9},
        {NewDepositInvoice, u"%1"_s, {u"NewDepositInvoiceCaption"_s}, 9},
        {CloseInvoice, u"%1"_s, {u"CloseSzamlaCaption"_s}, 9},
        {InvoiceList, u"%1"_s, {u"SzamlalistaCaption"_s}, 10},
        {NewDelivery, u"%1 / %2"_s, {u"NewDeliveryCaption"_s, u"NewCikkCaption"_s}, 14},
        {CloseDelivery, u"%1"_s, {u"CloseSzlevCaption"_s}, 14},
        {NewQuotation, u"%1 / %2"_s, {u"NewQuotationCaption"_s, u"NewCikkCaption"_s}, 16},
        {CloseQuotation, u"%1"_s, {u"CloseTenderCaption"_s}, 16},
        {NewIncomingCert, u"%1 / %2"_s, {u"NewIncomingCertCaption"_s, u"NewCikkCaption"_s}, 18},
        {CloseIncomingCert, u"%1"_s, {u"CloseIncomingCertCaption"_s}, 18},
        {NewInventory, u"%1"_s, {u"NewInventoryCaption"_s}, 20},
        {Stock, u"%1"_s, {u"StockCaption"_s}, 22},
        {StockMovement, u"%1"_s, {u"KeszletMozgasCaption"_s}, 23},
        {Settings, u"%1"_s, {u"SettingsFrameCaption"_s}, 6},
        {Maintenance, u"%1"_s, {u"MaintenanceCaption"_s}, 7},
        {NewProduct, u"%1"_s, {u"NewProductServiceCaption"_s}, 38},
        {NewCustomer, u"%1"_s, {u"NewCustomerCaption"_s}, 39},
        {WebshopOrders, u"%1"_s, {u"WSOrdersCaption"_s}, 51},
        {CreditsDebits, u"%1 / %2"_s, {u"CreditsCaption"_s, u"DebitsCaption"_s}, -1},
        {Help, u"%1"_s, {u"HelpCaption"_s}, -1},
        {SaveDatabase, u"%1"_s, {u"SaveDatabaseCaption"_s}, 35},
        {TreeMenu, u"%1"_s, {u"MenuFormCaption"_s}, -1},
        {CloseProgram, u"%1"_s, {u"CloseProgramCaption"_s}, -1},
    };
    return table;
}

const Function *find(int id)
{
    for (const Function &function : functions()) {
        if (function.id == id)
            return &function;
    }
    return nullptr;
}

// The caller's text function turns each key into its wording, so the table itself holds no
// language. For NewInvoice, the texts "A" and "B" give "A / B".
QString caption(const Function &function, const std::function<QString(const QString &)> &text)
{
    QString result = function.pattern;
    // Placeholders are filled from the last, so that a text holding "%1" stays as it is.
    for (qsizetype i = function.keys.size(); i > 0; --i)
        result.replace(u'%' + QString::number(i), text(function.keys[i - 1]));
    return result;
}

namespace {

// One key's accessors as member function pointers, so that a key can be chosen by number instead
// of by a switch over all names.
struct KeySetting
{
    int (TConfig::*get)() const;
    void (TConfig::*set)(const int &);
};

const std::array<KeySetting, KeyCount> &keySettings()
{
    // The row order is the mapping: row 0 belongs to F1 and row 11 to F12. A missing row would
    // still compile but leave null pointers that storedId and store would call.
    static const std::array<KeySetting, KeyCount> settings{{
        {&TConfig::GetF1_HotkeyID, &TConfig::SetF1_HotkeyID},
        {&TConfig::GetF2_HotkeyID, &TConfig::SetF2_HotkeyID},
        {&TConfig::GetF3_HotkeyID, &TConfig::SetF3_HotkeyID},
        {&TConfig::GetF4_HotkeyID, &TConfig::SetF4_HotkeyID},
        {&TConfig::GetF5_HotkeyID, &TConfig::SetF5_HotkeyID},
        {&TConfig::GetF6_HotkeyID, &TConfig::SetF6_HotkeyID},
        {&TConfig::GetF7_HotkeyID, &TConfig::SetF7_HotkeyID},
        {&TConfig::GetF8_HotkeyID, &TConfig::SetF8_HotkeyID},
        {&TConfig::GetF9_HotkeyID, &TConfig::SetF9_HotkeyID},
        {&TConfig::GetF10_HotkeyID, &TConfig::SetF10_HotkeyID},
        {&TConfig::GetF11_HotkeyID, &TConfig::SetF11_HotkeyID},
        {&TConfig::GetF12_HotkeyID, &TConfig::SetF12_HotkeyID},
    }};
    return settings;
}

} // namespace

int storedId(const TConfig &config, int number)
{
    if (number < 1 || number > KeyCount)
        return NotUsed;
    // Key numbers start at 1 and rows at 0, hence the subtraction, and the range test above must
    // come first. The parentheses around the member access are needed because the call would
    // otherwise bind first.
    return (config.*keySettings()[size_t(number - 1)].get)();
}

void store(TConfig &config, int number, int id)
{
    // A number outside the range is ignored without notice, matching storedId, which answers
    // NotUsed for it. The id is passed on unchecked.
    if (number >= 1 && number <= KeyCount)
        (config.*keySettings()[size_t(number - 1)].set)(id);
}

} // namespace Hotkeys
