#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TConfig;

// The functions the keys F1 to F12 can start, as the function-key settings page offers them and
// the main window starts them; each key's choice is a per-user setting ("F1_HotkeyID" ...).
namespace Hotkeys {

// Identifiers of the functions (the values stored per key).
enum Id : int {
    NotUsed = 0,
    NewInvoice = 1,
    NewDelivery = 2,
    NewQuotation = 3,
    NewIncomingCert = 4,
    NewInventory = 5,
    Stock = 6,
    StockMovement = 7,
    Settings = 8,
    Maintenance = 9,
    Help = 11,
    CloseProgram = 12,
    NewDepositInvoice = 13,
    SaveDatabase = 14,
    InvoiceList = 15,
    NewProduct = 16,
    NewCustomer = 17,
    CloseInvoice = 18,
    CloseDelivery = 19,
    CloseQuotation = 20,
    CloseIncomingCert = 21,
    WebshopOrders = 22,
    TreeMenu = 23,
    NewInvoiceWithBarcode = 24,
    CreditsDebits = 25,
};

struct Function
{
    int id = NotUsed;
    QString pattern;  // the caption: "%1", "%2" ... stand for the texts of the keys
    QStringList keys; // language keys of the caption
    int right = -1;   // the user function index that must be allowed; -1 none
};

inline constexpr int KeyCount = 12;

// Every function in the order the settings page lists them, "not used" first.
const std::vector<Function> &functions();
// The function of that identifier; null for one that is not offered (10, or unknown).
const Function *find(int id);
// The caption in the texts of the language (text answers a key).
QString caption(const Function &function, const std::function<QString(const QString &)> &text);

// The identifier stored for the key F<number> (1 to 12), and storing one.
int storedId(const TConfig &config, int number);
void store(TConfig &config, int number, int id);

} // namespace Hotkeys
