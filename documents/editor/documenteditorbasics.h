#pragma once

#include <QString>

#include <functional>

class DialogService;
class DocumentRounding;
class TConfig;
class TDataForm;
class TKorvProvider;
class TWSDataForm;
class Users;
struct TLoginedUserData;

// What every document page and its editor work with, whatever the kind: the data modules, the
// dialogs, the user and the settings, the rounding, and the cooperative locks.
struct DocumentServices
{
    // The logged-in user and the settings.
    const TLoginedUserData &user;
    std::function<TConfig &()> config;
    TDataForm &data;
    // The webshop module: the lines' prices from their products at a typed factor (null: none).
    TWSDataForm *webshop = nullptr;
    DialogService &dialogs;
    DocumentRounding &rounding; // the main window's rounding of each kind
    // The cooperative table locks and their owner name; null: no locks (tests of one
    // workstation).
    Users *users = nullptr;
    QString lockOwner;
};

// The common part of every document editor's environment: the services and the texts. Each
// kind's environment adds its page view and its own hooks.
struct DocumentEditorBasics : DocumentServices
{
    const TKorvProvider &texts;

    QString text(const QString &key) const;
};
