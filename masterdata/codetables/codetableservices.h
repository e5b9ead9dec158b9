#pragma once

#include <QList>

#include <functional>
#include <stdexcept>

class DialogService;
class ShellServices;
class TDataForm;
class Users;

// What the code-table pages and their rules work with: the data module and its datasets, the
// message windows, the main window, the table locks, and the few program-wide answers that live
// above this layer.
struct CodeTableServices
{
    TDataForm &data;
    DialogService &dialogs;
    ShellServices &shell;
    Users &users;
    // The webshop functions are on for the logged-in user.
    std::function<bool()> webshopEnabled = [] { return false; };
    // Makes a backup archive of the database; true when it was made.
    std::function<bool()> archiveDatabase = [] { return false; };
    // The products changed under the webshop data module's product datasets: re-read them.
    std::function<void()> productsChanged = [] {};
    // Whether the logged-in user holds the right (an AccessRight index).
    std::function<bool(int right)> userHasRight = [](int) { return true; };
    // The cash register's listener runs, which leaves no room for other register work.
    std::function<bool()> registerListening = [] { return false; };
    // The rates of the cash register's tax groups 1 to 5 from its status answer; throws when the
    // register cannot be reached.
    std::function<QList<double>()> registerTaxRates = []() -> QList<double> {
        throw std::runtime_error("No cash register is connected");
    };
    // Why the cash register cannot be called at all (its library is not installed), in the
    // program's language; empty when it can.
    std::function<QString()> registerMissing = [] { return QString(); };
};
