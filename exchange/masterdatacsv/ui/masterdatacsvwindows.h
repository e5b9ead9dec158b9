#pragma once

#include <QString>

#include <functional>

class DialogService;
class QWidget;
class TConfig;
class TDataForm;
class TKorvProvider;
class TWSDataForm;

// The CSV windows of the customer and product pages: a list into a file and a file's rows into
// the master data through their preview. The pages sit below this folder: the shell hands these
// to them (CustomerPageServices, ProductListLinks).
struct MasterDataCsvWindows
{
    TDataForm &data;
    TWSDataForm &ws;
    DialogService &dialogs;
    // The logged-in user's settings; null before a login (the windows then do nothing).
    std::function<TConfig *()> config;

    // chooseFile: the export file's name (unset: the window asks).
    void exportCustomers(QWidget *parent, const std::function<QString()> &chooseFile) const;
    // True when any customer was written; texts: the page's language.
    bool importCustomers(QWidget *parent, const QString &file, const TKorvProvider *texts) const;
    void exportProducts(QWidget *parent, const std::function<QString()> &chooseFile) const;
    // True when any product was written; webshopEnabled: the webshop's columns are read too.
    bool importProducts(QWidget *parent, const QString &file, bool webshopEnabled,
                        const TKorvProvider *texts) const;
    // The products of chosen categories into a CSV file for a webshop upload.
    void exportCategories(QWidget *parent) const;
};
