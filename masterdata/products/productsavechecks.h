#pragma once

#include "foundation/shared/mainparams.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The checks a product passes when its editor closes with OK, in their fixed order. A refusal
// stops the close with its message at the field concerned; a warning is shown and the save goes
// on. What the checks read of the database comes through ProductSaveLookups.

// Where a refusal's balloon points.
enum class ProductField { None, Name, Vat, Currency, Unit, Language, DepositKind };

struct ProductCheckResult
{
    enum Kind { Warning, Refusal };
    Kind kind = Warning;
    ProductField field = ProductField::None;
    QString messageKey; // a language text key, or empty when text is the message itself
    QString text;       // the default text
    QString title;      // a window title of its own; empty: "WarningCaption" + "!"
    bool window = false; // a message window rather than a balloon at the field
    QString titleKey;   // the language text key of the title, or empty
    QString argument;   // stands for "%1" in the message, when not empty
};

// A VAT key as the plausibility check reads it.
struct ProductVatKey
{
    int id = 0;
    QString name;
    double value = 0;
};

class ProductSaveLookups
{
public:
    virtual ~ProductSaveLookups() = default;
    virtual ProductVatKey vatKey(int taxId) = 0;
    virtual bool currencyInWebshop(int currencyId) = 0;
    virtual bool taxInWebshop(int taxId) = 0;
    // The id of the VAT key named "ATK"; none when there is no such key.
    virtual std::optional<int> atkKeyId() = 0;
    // Adds the unit to the unit list when it is not there yet.
    virtual void rememberUnit(const QString &unit) = 0;
    // Another product has a description row (any language) with exactly this name.
    virtual bool nameUsedByOther(const QString &name, int productId) = 0;
    virtual bool articleNrUsedByOther(const QString &articleNr, int productId) = 0;
    virtual bool barcodeUsedByOther(const QString &barcode, int productId) = 0;
};

// What the editor holds when OK is pressed.
struct ProductSaveInput
{
    int productId = 0;
    QString name;          // the name edit's text
    std::optional<int> taxId;
    std::optional<int> currencyId;
    QString unit;
    bool webshopBox = false;    // the "Webshop product" box
    bool webshopSwitch = false; // the user has the webshop right
    int subType = 0;            // 1 deposit-return
    int drsKind = 0;
    QString articleNr;
    QString barcode;
    QString defaultLocale;
    // The product's description rows: locale and name.
    QList<std::pair<QString, QString>> descriptions;
};

namespace ProductSaveChecks {

inline constexpr int ReverseChargeTaxId = -100;

// The plausibility of a VAT key for the online invoice reporting: none when it passes.
std::optional<ProductCheckResult> vatPlausibility(const ProductVatKey &key);

// Runs the checks in order; the results shown, ending with the refusal that stopped the close
// when there was one.
QList<ProductCheckResult> run(const ProductSaveInput &input, ProductSaveLookups &lookups);

inline bool refused(const QList<ProductCheckResult> &results)
{
    return !results.isEmpty() && results.last().kind == ProductCheckResult::Refusal;
}

} // namespace ProductSaveChecks

// The webshop marks a save sets on the product row; unset members stay as they are.
struct ProductWebshopMarks
{
    std::optional<int> status, imageStatus, bigImageStatus, webId, wsProduct, isDelete;

    // isNew: inserted for this opening; box: the webshop box; switchOn: the webshop right.
    static ProductWebshopMarks forSave(bool isNew, int id, int wsProduct, int status, bool box,
                                       bool switchOn);
};
