#pragma once

class DialogService;
class DocumentRounding;
class InvoicePageView;
class InvoicePrinting;
class TConfig;
class TDataForm;
class TKorvProvider;
class TWSDataForm;
struct TLoginedUserData;

#include "invoicecloselinks.h"

#include <QString>

#include <functional>

// What every controller of the invoice editor works with: the data modules, the user, the
// settings, the texts, the messages and the page. The frame (or a test) fills it once; the
// controllers keep a reference.
struct InvoiceEditorEnvironment
{
    TDataForm &data;
    TWSDataForm *webshop = nullptr; // customer groups and continuous fulfilment; none: no marks
    DialogService &dialogs;
    const TKorvProvider &texts;
    const TLoginedUserData &user;
    std::function<TConfig &()> config;   // the logged-in user's settings
    DocumentRounding &rounding;           // the main window's rounding of each kind
    InvoicePageView &view;
    // Brings a tab sheet of the main window to the front (TMenuForm.TabSheetHandler).
    std::function<void(const QString &)> showMainTab;
    // The stock data module's minimum and negative stock test (0 fine, 1 below the minimum,
    // 2 below zero); unset: no stock is kept.
    std::function<int(int productId, double quantity)> negativeOrMinimumStock;
    // A new incoming cash voucher for an issued invoice (kind 0) or deposit invoice (kind 1) over
    // the amount, in the cash voucher window; unset: no cash vouchers are kept.
    std::function<void(int kind, int invoiceId, double amount)> newCashInVoucher = {};
    // The main window's till receipt, imported invoice and documents being invoiced, and the
    // webshop stock upload, as the invoice close reads and clears them.
    InvoiceCloseLinks closeLinks = {};
    // Brings the maintenance page forward at the entry of its tree at this position (0 pay
    // modes, 1 VAT keys, 2 quantity units), where a missing code of the tax authority is set;
    // unset: only the maintenance tab comes forward.
    std::function<void(int settingsIndex)> openMaintenanceEntry = {};

    QString text(const QString &key) const;
    // The key's text; the fallback while the language does not answer it.
    QString textOr(const QString &key, const QString &fallback) const;
};
