#pragma once

#include <functional>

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
};
