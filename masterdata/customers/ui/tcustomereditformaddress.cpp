// The customer editor's address download: the taxpayer's registered name and address of the
// typed tax number into the row, shaped by the user's four download settings, which its menu
// sets.

#include "masterdata/customers/ui/tcustomereditform.h"

#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/shellservices.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"
#include "masterdata/customers/editorballoon.h"

#include <QActionGroup>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
// The row's columns of the download's fields, in the order of CustomerAddressDownload.
const QStringList DownloadColumns{u"NAME"_s,     u"COUNTRYCODE"_s, u"ZIP"_s,     u"CITY"_s,
                                  u"ADDRESS"_s,  u"ADDRESSTYPE"_s, u"HOUSENR"_s, u"BUILDING"_s,
                                  u"STAIRWAYNR"_s, u"FLOOR"_s,     u"DOORNR"_s};

// The pointers lead into f itself, so the list is usable only while f lives. Its order has to
// match DownloadColumns, because BuAddressDownloadClick walks both lists with one index: position
// 2 pairs f.Zip with ZIP. A field added to one list needs its partner at the same place in the
// other.
QList<QString *> downloadFields(CustomerAddressDownload &f)
{
    return {&f.Name,    &f.CountryCode, &f.Zip,      &f.City,       &f.Address, &f.AddressType,
            &f.HouseNr, &f.Building,    &f.StairwayNr, &f.Floor, &f.DoorNr};
}
} // namespace

void TCustomerEditForm::buildAddressDownload(QWidget *taxPanel)
{
    ui.BuAddressDownload = new QPushButton(taxPanel);
    m_texts.caption(ui.BuAddressDownload, u"AddressDownloadShortCaption"_s);
    ui.BuAddressDownload->setObjectName(u"BuAddressDownload"_s);
    // Beside the tax payer status, right of its box.
    ui.BuAddressDownload->setGeometry(409, 4, 72, 24);
    // An auto-default button can become the one that Enter presses in a dialog, and this one would
    // start a download.
    ui.BuAddressDownload->setAutoDefault(false);
    // The download service is optional. Without it the button stays visible but disabled, while
    // the settings menu still works.
    ui.BuAddressDownload->setEnabled(bool(m_services.downloadAddress));
    ui.ImAddressDownloadSettings = new QToolButton(taxPanel);
    ui.ImAddressDownloadSettings->setObjectName(u"ImAddressDownloadSettings"_s);
    ui.ImAddressDownloadSettings->setGeometry(485, 4, 24, 24);
    ui.ImAddressDownloadSettings->setText(u"⚙"_s);
    ui.ImAddressDownloadSettings->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(ui.ImAddressDownloadSettings);
    menu->setObjectName(u"PmAddressDownload"_s);
    ui.ImAddressDownloadSettings->setMenu(menu);
    // The menu is rebuilt at each opening, so its check marks and captions follow the current
    // settings and language.
    connect(menu, &QMenu::aboutToShow, this,
            [this] { runGuarded(this, [this] { fillAddressDownloadMenu(); }); });
    // A first fill here gives the menu its named actions before anybody opens it.
    fillAddressDownloadMenu();
    connect(ui.BuAddressDownload, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuAddressDownloadClick(); }); });
}

void TCustomerEditForm::fillAddressDownloadMenu()
{
    QMenu *menu = ui.ImAddressDownloadSettings->menu();
    // Without this, each refill would add a second set of entries below the old ones.
    menu->clear();
    TConfig *config = m_services.shell.config();
    const auto item = [this, menu](QActionGroup *group, const QString &name, const QString &key,
                                   bool checked, std::function<void(TConfig &)> store) {
        QAction *action = menu->addAction(Provider()->GetValue(key));
        action->setObjectName(name);
        action->setCheckable(true);
        action->setChecked(checked);
        if (group)
            group->addAction(action);
        // The handler hangs on triggered, which setChecked does not emit, so filling the menu
        // stores nothing. The settings object is asked for again at the click, and with none
        // present the choice is dropped.
        connect(action, &QAction::triggered, this, [this, store = std::move(store)] {
            if (TConfig *settings = m_services.shell.config())
                store(*settings);
        });
    };
    QAction *title = menu->addAction(Provider()->GetValue(u"AddressDownloadSettingsCaption"_s));
    title->setEnabled(false);
    // With no settings object the menu shows these defaults: overwrite everything, capitalise each
    // word, fill the name.
    const bool overwrite = !config || config->GetQUILMO_CustomerAddressDownload_OverwriteAllData();
    const bool upper = config && config->GetQUILMO_CustomerAddressDownload_UppercaseAllData();
    const bool words =
        !config || config->GetQUILMO_CustomerAddressDownload_AllWordsFirstUppercase();
    const bool name = !config || config->GetQUILMO_CustomerAddressDownload_FillName();
    auto *fill = new QActionGroup(menu);
    item(fill, u"MiOverwriteAll"_s, u"AddressDownloadOverwriteAllCaption"_s, overwrite,
         [](TConfig &c) { c.SetQUILMO_CustomerAddressDownload_OverwriteAllData(true); });
    item(fill, u"MiOnlyEmpty"_s, u"AddressDownloadOnlyEmptyCaption"_s, !overwrite,
         [](TConfig &c) { c.SetQUILMO_CustomerAddressDownload_OverwriteAllData(false); });
    menu->addSeparator();
    auto *letters = new QActionGroup(menu);
    // Three exclusive choices are kept in two flags, with uppercase taking precedence. If both
    // flags are stored as true, only MiUppercaseAll is checked; if both are false,
    // MiFirstLetterUppercase is. Each choice writes both flags, so the menu itself never leaves
    // both set.
    item(letters, u"MiUppercaseAll"_s, u"AddressDownloadUppercaseCaption"_s, upper,
         [](TConfig &c) {
             c.SetQUILMO_CustomerAddressDownload_UppercaseAllData(true);
             c.SetQUILMO_CustomerAddressDownload_AllWordsFirstUppercase(false);
         });
    item(letters, u"MiAllWordsFirstUppercase"_s, u"AddressDownloadAllWordsCaption"_s,
         words && !upper, [](TConfig &c) {
             c.SetQUILMO_CustomerAddressDownload_AllWordsFirstUppercase(true);
             c.SetQUILMO_CustomerAddressDownload_UppercaseAllData(false);
         });
    item(letters, u"MiFirstLetterUppercase"_s, u"AddressDownloadFirstLetterCaption"_s,
         !words && !upper, [](TConfig &c) {
             c.SetQUILMO_CustomerAddressDownload_UppercaseAllData(false);
             c.SetQUILMO_CustomerAddressDownload_AllWordsFirstUppercase(false);
         });
    menu->addSeparator();
    // This entry stands alone in no group and flips the stored value, not the check mark's state.
    item(nullptr, u"MiFillName"_s, u"AddressDownloadFillNameCaption"_s, name, [](TConfig &c) {
        c.SetQUILMO_CustomerAddressDownload_FillName(
            !c.GetQUILMO_CustomerAddressDownload_FillName());
    });
}

void TCustomerEditForm::BuAddressDownloadClick()
{
    if (!m_services.downloadAddress)
        return;
    DataSet &rows = m_editor.customers();
    if (!rows.isActive())
        return;
    CustomerAddressDownload fields;
    const QList<QString *> values = downloadFields(fields);
    // The service starts from the row's present values, so a field it leaves alone is written back
    // below as it was.
    for (qsizetype i = 0; i < values.size(); ++i)
        *values[i] = rows.fieldByName(DownloadColumns[i]).asString();
    // The number comes from the edit box, not from the row, so it is what the user sees at the
    // click.
    const CustomerAddressDownloadResult result =
        m_services.downloadAddress(ui.DBEvevo_adoszam->text().trimmed(), fields);
    if (result.filled) {
        // A row already in edit or insert state keeps it; only a browsed row has to be opened
        // before its fields can be set. Nothing is posted here, so the download remains part of
        // the pending edit.
        if (rows.state() == DataSetState::Browse)
            rows.edit();
        for (qsizetype i = 0; i < values.size(); ++i)
            rows.fieldByName(DownloadColumns[i]).setAsString(*values[i]);
        // The values went into the row behind the controls, which must be reloaded to show them.
        refreshFromRow();
    }
    // The answer is shown whether or not anything was filled. A balloon is tied to the download
    // button by its object name.
    showTaxCheckMessage(result.message, m_services.dialogs,
                        [this](const CustomerTaxCheckMessage &answer) {
                            showBalloon({ui.BuAddressDownload->objectName(), answer.title,
                                         answer.text,
                                         answer.warning ? BalloonIcon::Warning
                                                        : BalloonIcon::Information});
                        });
}
