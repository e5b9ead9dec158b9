#pragma once

#include "foundation/shared/mainparams.h"
#include "masterdata/customers/customersavecheck.h"

#include <QString>

#include <optional>

class DataSet;
class DialogService;
class ShellServices;
class TConfig;
class TDataForm;
class TKorvProvider;
class TWSDataForm;
class Users;


// The public-place types the editor offers, in their order.
QStringList CustomerAddressTypes();

// The customer editor's work on the current row of the webshop data module's customer dataset:
// the field events, the split of a one-line address and the save steps. The window forwards its
// events here and shows what comes back.
class CustomerEditor
{
public:
    CustomerEditor(TWSDataForm &ws, TDataForm &data, Users &users, DialogService &dialogs,
                   const TKorvProvider *texts, ShellServices &shell);

    DataSet &customers() const;

    // Set by the callers before the window opens.
    TDestType DestType = dtSzamla;
    bool NeedVevoBeir = false;
    bool NewVevoFromImport = false;
    bool TaxPayerTypeWarningBalloon = false;

    // The row in edit state unless it is being edited or inserted already.
    void ensureEditing();

    // Billing ZIP left: the city and district of a known ZIP (true: found, the focus moves on).
    bool zipLeft();
    // Postal ZIP left: the postal city of the ZIP, empty for an unknown one.
    bool postalZipLeft();
    // "MAGYARORSZÁG" chosen sets the code "HU".
    void countryChosen(const QString &country);
    // The taxpayer type chosen; a balloon unless the row is new.
    std::optional<BalloonMessage> taxPayerTypeChosen(int index);
    // The print preference chosen; a balloon when remote printing lacks an e-mail address.
    std::optional<BalloonMessage> printPreferenceChosen(int index);

    // The discount text cleaned as it is typed: "E" and "-" cleared, whole numbers kept in
    // 0 to 100, other text left alone.
    static QString cleanDiscount(const QString &text);

    enum class Reliability { Reliable, Middling, NotReliable };
    // Slider position 0 (reliable) to 9: the band it shows.
    static Reliability reliabilityBand(int position);
    static int sliderPosition(int reliability) { return 10 - reliability; }
    void setSliderPosition(int position);

    // "Cím szétválasztása": splits ZIP, city and address into the structured columns and marks
    // the address split; a balloon when the split was not clean.
    std::optional<BalloonMessage> splitAddress();
    // The simplified-address box changed while editing.
    void simplifiedChanged(bool checked);
    // The postal address copied from the billing address.
    void copyPostalAddress();
    void clearGroup();
    void clearPaymentMode();

    // The document the saved customer goes into, when the editor serves one.
    struct SaveContext
    {
        DataSet *draft = nullptr; // the header of the document kind DestType names
    };
    struct SaveOutcome
    {
        bool close = false; // false: the window stays open
        std::optional<BalloonMessage> balloon;
    };
    // Closing with OK: the checks, the lock, the duplicate check, post and the copy into the
    // draft. Every path that does not close leaves the row in its edit or insert state.
    SaveOutcome save(const SaveContext &context);
    // Closing any other way: the row's changes are dropped.
    void cancel();
    // After either path: flags reset, the list query refreshed, the lock released.
    void closed();

private:
    QString text(const QString &name) const;
    void set(const QString &name, const QVariant &value);
    bool editing() const;
    QString warningTitle() const;
    TConfig &config() const;

    TWSDataForm &m_ws;
    TDataForm &m_data;
    Users &m_users;
    DialogService &m_dialogs;
    const TKorvProvider *m_texts;
    ShellServices &m_shell;
};
