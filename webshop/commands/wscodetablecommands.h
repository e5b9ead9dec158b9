#pragma once

#include "webshop/commands/wscommand.h"

// VAT keys: downloaded (linked to the local keys by webshop id, or added) and uploaded.
class TTaxCommand : public WebshopCommand
{
public:
    using WebshopCommand::WebshopCommand;

    // On a database without products the webshop's keys replace the local ones; then
    // NewDefaultTaxID is the key to remember as the last one used (the webshop's default key,
    // else the 27 % key; 0 when neither is there).
    int GetTax(const WebshopAccount &account);
    int SetTax(const WebshopAccount &account);

    int NewDefaultTaxID = 0;
};

// Currencies, whose value the webshop counts inversely (its value is 1/CVALUE).
class TCurrencyCommand : public WebshopCommand
{
public:
    using WebshopCommand::WebshopCommand;

    int GetCurrency(const WebshopAccount &account);
    int SetCurrency(const WebshopAccount &account);
    int SetDefaultCurrency(const WebshopAccount &account, int CurrencyID);
};

class TLanguageCommand : public WebshopCommand
{
public:
    using WebshopCommand::WebshopCommand;
    int GetLanguages(const WebshopAccount &account);
};

// Payment methods: the local payment mode linked to one (LOCALID) stays linked.
class TPaymentMethodCommand : public WebshopCommand
{
public:
    using WebshopCommand::WebshopCommand;
    int GetPayment(const WebshopAccount &account);
};

class TShippingMethodCommand : public WebshopCommand
{
public:
    using WebshopCommand::WebshopCommand;
    int GetShipping(const WebshopAccount &account);
};
