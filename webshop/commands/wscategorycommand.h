#pragma once

#include "webshop/commands/wscommand.h"

// The category tree: downloaded (the local tree becomes the webshop's, local changes not yet
// sent kept) and uploaded with its descriptions and images.
class TCategoryCommand : public WebshopCommand
{
public:
    using WebshopCommand::WebshopCommand;

    int GetCategory(const WebshopAccount &account, const QString &Date);
    int UploadCategory(const WebshopAccount &account);

private:
    void storeCategories(Connection &db, const ReplyTable &categories,
                         const ReplyTable &descriptions);
    void rereadCategories();
};

// The manufacturers: the webshop's rows replace the ones above 0.
class TManufacturerCommand : public WebshopCommand
{
public:
    using WebshopCommand::WebshopCommand;
    int GetManufacturer(const WebshopAccount &account);
};

// Product options, their values and which value belongs to which option.
class TProductOptionCommand : public WebshopCommand
{
public:
    using WebshopCommand::WebshopCommand;

    // The three tables are replaced together, and only by a reply holding all three files.
    int GetProductOption(const WebshopAccount &account);
    int SetProductOption(const WebshopAccount &account);
    int SetProductValue(const WebshopAccount &account);
    int SetProductOptionValue(const WebshopAccount &account);
};
