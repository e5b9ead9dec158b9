/*
 * Builds a tabbed settings page and keeps its controls in step with the stored settings. Widgets
 * are created once without most of their captions; a language callback fills these in, and loading
 * copies the stored values into the controls. Printer, interval, newsletter address and colours
 * are written as soon as the user changes them, while the technical user's data waits for its
 * button. Loading changes controls and so triggers the same slots as the user does, so a shared
 * flag keeps those slots from writing until loading is done.
 */
#include "shell/settings/ui/tprogramsettingsframe.h"

#include "foundation/ui/accentroom.h"
#include "foundation/dataset/displayformat.h"
#include "shell/settings/programsettings.h"

#include "data/datamodule/tdataform.h"
#include "data/users/quilmoauthdata.h"
#include "data/users/reportingcredentials.h"
#include "data/users/users.h"
#include "foundation/settings/tconfig.h"
#include "foundation/settings/tdbconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/shared/shellservices.h"
#include "foundation/ui/slotguard.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The order matters: the language callback and the loading both use the widgets of buildUi, so
// these must exist first.
TProgramSettingsFrame::TProgramSettingsFrame(const SettingsPageServices &services, QWidget *parent)
    : TSettingsPage(services, 24, parent)
{
    setObjectName(u"ProgramSettingsFrame"_s);
    // QColorDialog reports a cancelled dialog as an invalid colour. It becomes an empty optional
    // here, so that colorClick has a single test for "nothing chosen".
    chooseColor = [this](const QColor &initial) -> std::optional<QColor> {
        const QColor chosen = QColorDialog::getColor(initial, this);
        return chosen.isValid() ? std::optional(chosen) : std::nullopt;
    };
    buildUi();
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
    LoadFrame();
}

// Red sits in the lowest byte, then green, then blue, which is the reverse of the usual RRGGBB
// reading. 0xFF8000 gives red 0, green 128 and blue 255. Bits above the lowest 24 are ignored.
QColor TProgramSettingsFrame::fromColorInteger(int color)
{
    return QColor(color & 0xff, (color >> 8) & 0xff, (color >> 16) & 0xff);
}

// The inverse of fromColorInteger; alpha is dropped. Red 255, green 128, blue 0 gives 255 + 128 *
// 256 + 0 = 33023.
int TProgramSettingsFrame::toColorInteger(const QColor &color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

// Creates each widget once. Texts registered in m_texts, and the captions that need joining or a
// fallback, are filled by ProviderNeedSet, so a language change needs no rebuilding. The object
// names matter too: ProviderNeedSet finds two of the group boxes by them.
void TProgramSettingsFrame::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    ui.PcProgramSettings = new QTabWidget(this);
    ui.PcProgramSettings->setObjectName(u"PcProgramSettings"_s);
    layout->addWidget(ui.PcProgramSettings);

    // The tab pages are created without a parent, because addTab hands them over to the tab
    // widget.
    auto *defaults = new QWidget;
    defaults->setObjectName(u"TsDefaultSettings"_s);
    auto *printerGroup = new QGroupBox(defaults);
    printerGroup->setObjectName(u"GbDefaultprinter"_s);
    ui.CoBprinterlist = new QComboBox(printerGroup);
    ui.CoBprinterlist->setObjectName(u"CoBprinterlist"_s);
    (new QVBoxLayout(printerGroup))->addWidget(ui.CoBprinterlist);
    auto *defaultsLayout = new QVBoxLayout(defaults);
    defaultsLayout->addWidget(printerGroup);
    defaultsLayout->addStretch();
    ui.PcProgramSettings->addTab(defaults, QString());
    m_texts.tab(ui.PcProgramSettings, defaults, u"BaseSettingsCaption"_s);

    auto *other = new QWidget;
    other->setObjectName(u"TsOtherSettings1"_s);
    auto *intervalGroup = new QGroupBox(other);
    intervalGroup->setObjectName(u"GbProgramActiveInterval"_s);
    ui.SpeActiveInterval = new QSpinBox(intervalGroup);
    ui.SpeActiveInterval->setObjectName(u"SpeActiveInterval"_s);
    // A new spin box holds 0, so this range moves it to 1 and emits valueChanged. Nothing hears
    // it, since the signals are connected at the end of buildUi.
    ui.SpeActiveInterval->setRange(1, 1200);
    ui.LaMonth = new QLabel(intervalGroup);
    ui.PaActiveIntervalStart = new QLabel(intervalGroup);
    ui.PaActiveIntervalStart->setObjectName(u"PaActiveIntervalStart"_s);
    auto *intervalRow = new QHBoxLayout(intervalGroup);
    intervalRow->addWidget(ui.SpeActiveInterval);
    intervalRow->addWidget(ui.LaMonth);
    intervalRow->addWidget(ui.PaActiveIntervalStart, 1);
    auto *newsletterGroup = new QGroupBox(other);
    newsletterGroup->setObjectName(u"GbNewsletterPage"_s);
    m_texts.caption(newsletterGroup, u"NewsletterPageCaption"_s);
    ui.EdNewsletterPage = new QLineEdit(newsletterGroup);
    ui.EdNewsletterPage->setObjectName(u"EdNewsletterPage"_s);
    ui.EdNewsletterPage->setPlaceholderText(u"https://"_s);
    auto *newsletterLayout = new QVBoxLayout(newsletterGroup);
    newsletterLayout->addWidget(ui.EdNewsletterPage);
    auto *newsletterNote = new QLabel(newsletterGroup);
    leaveRoomForAccents(newsletterNote); // "Üresen"
    newsletterLayout->addWidget(m_texts.caption(newsletterNote, u"NewsletterPageInformation"_s));
    auto *otherLayout = new QVBoxLayout(other);
    otherLayout->addWidget(intervalGroup);
    otherLayout->addWidget(newsletterGroup);
    otherLayout->addStretch();
    // This page must stay the second tab: ProviderNeedSet sets its title by the index 1, not by
    // the page.
    ui.PcProgramSettings->addTab(other, QString());

    auto *colors = new QWidget;
    colors->setObjectName(u"TsColorSettings"_s);
    auto *colorGrid = new QGridLayout(colors);
    // The key of a row names its widgets, selects the setting in storedColor and storeColor, and
    // is passed to colorChanged, so its spelling must be the same in all these places. The last
    // row has no caption key, which tells ProviderNeedSet to join its caption from two texts.
    m_colors = {
        {u"UnpayableInvoiceColor"_s, u"UnpayableInvoiceColorCaption"_s,
         u"Unpayable invoice color"_s},
        {u"UnpayedIncomingCertColor"_s, u"UnpayableIncomingCertColorCaption"_s,
         u"Unpayable incoming certificate color"_s},
        {u"DiscountColor"_s, u"DiscountColorCaption"_s, u"Discount color"_s},
        {u"NeedRefeshColor"_s, u"NeedRefreshColorCaption"_s, u"Need refresh color"_s},
        {u"ImageBackgroundColor"_s, u"ImageDisplayBackgroundColorCaption"_s,
         u"Image display background color"_s},
        {u"InstalmentInvoiceColor"_s, u"PayByInstalmentColorCaption"_s,
         u"Pay by instalment color"_s},
        {u"RetentionInvoiceColor"_s, QString(), QString()},
    };
    for (int i = 0; i < m_colors.size(); ++i) {
        ColorRow &row = m_colors[i];
        row.swatch = new QLabel(colors);
        row.swatch->setObjectName(u"Pa"_s + row.key);
        row.swatch->setFixedSize(40, 20);
        // A label does not fill its background by itself; without this the Window colour set by
        // Load and colorClick would not show.
        row.swatch->setAutoFillBackground(true);
        row.button = new QPushButton(u"..."_s, colors);
        row.button->setObjectName(u"Bu"_s + row.key);
        row.button->setFlat(true);
        row.caption = new QLabel(colors);
        colorGrid->addWidget(row.swatch, i, 0);
        colorGrid->addWidget(row.button, i, 1);
        colorGrid->addWidget(row.caption, i, 2);
        // The slot keeps the index and looks the row up at the click, so it does not depend on
        // where the list holds its elements. The order of the rows must therefore not change after
        // this loop.
        connect(row.button, &QPushButton::clicked, this,
                [this, i] { runGuarded(this, [this, i] { colorClick(m_colors[i]); }); });
    }
    // The spare height goes to the empty grid row after the last colour (row 7 for the seven
    // colours), which keeps the rows together at the top.
    colorGrid->setRowStretch(int(m_colors.size()), 1);
    colorGrid->setColumnStretch(2, 1);
    ui.PcProgramSettings->addTab(colors, QString());
    m_texts.tab(ui.PcProgramSettings, colors, u"ColorSettingsCaption"_s);

    auto *quilmo = new QWidget;
    quilmo->setObjectName(u"TsQUILMO"_s);
    auto *form = new QFormLayout;
    const auto edit = [quilmo](const QString &name) {
        auto *e = new QLineEdit(quilmo);
        e->setObjectName(name);
        e->setMaxLength(128);
        return e;
    };
    ui.Dbe_QUILMO_LOGIN = edit(u"Dbe_QUILMO_LOGIN"_s);
    ui.Dbe_QUILMO_PASSWORD = edit(u"Dbe_QUILMO_PASSWORD"_s);
    // Hidden echo covers the typed text only. Placeholders stay readable, and loadCredentials
    // relies on this for its hints.
    ui.Dbe_QUILMO_PASSWORD->setEchoMode(QLineEdit::Password);
    ui.Dbe_QUILMO_SIGNATUREKEY = edit(u"Dbe_QUILMO_SIGNATUREKEY"_s);
    ui.Dbe_QUILMO_EXCHANGEKEY = edit(u"Dbe_QUILMO_EXCHANGEKEY"_s);
    ui.Dbe_QUILMO_SIGNATUREKEY->setEchoMode(QLineEdit::Password);
    ui.Dbe_QUILMO_EXCHANGEKEY->setEchoMode(QLineEdit::Password);
    m_texts.formRow(form, u"TechnicalUserNameCaption"_s, ui.Dbe_QUILMO_LOGIN);
    m_texts.formRow(form, u"TechnicalUserPasswordCaption"_s, ui.Dbe_QUILMO_PASSWORD);
    m_texts.formRow(form, u"XMLSignatureKeyCaption"_s, ui.Dbe_QUILMO_SIGNATUREKEY);
    m_texts.formRow(form, u"XMLExchangeKeyCaption"_s, ui.Dbe_QUILMO_EXCHANGEKEY);
    ui.ImUnlockQuilmo = new QPushButton(quilmo);
    m_texts.caption(ui.ImUnlockQuilmo, u"UnlockTechnicalUserCaption"_s);
    ui.ImUnlockQuilmo->setObjectName(u"ImUnlockQuilmo"_s);
    ui.BuTestQuilmoData = new QPushButton(quilmo);
    m_texts.caption(ui.BuTestQuilmoData, u"SaveAndTestTechnicalUserCaption"_s);
    ui.BuTestQuilmoData->setObjectName(u"BuTestQuilmoData"_s);
    ui.PaUserManagement_QUILMO_Information = new QPushButton(quilmo);
    // The arrow is added by the setter, so it is put back whenever the text is set anew in another
    // language.
    m_texts.text(ui.PaUserManagement_QUILMO_Information, u"TechnicalUserOnUserPageInformation"_s,
                 [button = ui.PaUserManagement_QUILMO_Information](const QString &value) {
                     button->setText(value + u"  >>>"_s);
                 });
    ui.PaUserManagement_QUILMO_Information->setObjectName(u"PaUserManagement_QUILMO_Information"_s);
    ui.PaUserManagement_QUILMO_Information->setFlat(true);
    auto *quilmoLayout = new QVBoxLayout(quilmo);
    quilmoLayout->addWidget(
        m_texts.caption(new QLabel(quilmo), u"NAVOnlineInvoiceSettingsCaption"_s));
    quilmoLayout->addLayout(form);
    auto *quilmoButtons = new QHBoxLayout;
    quilmoButtons->addWidget(ui.ImUnlockQuilmo);
    quilmoButtons->addWidget(ui.BuTestQuilmoData);
    quilmoButtons->addStretch();
    quilmoLayout->addLayout(quilmoButtons);
    quilmoLayout->addWidget(ui.PaUserManagement_QUILMO_Information);
    quilmoLayout->addStretch();
    ui.PcProgramSettings->addTab(quilmo, QString());
    m_texts.tab(ui.PcProgramSettings, quilmo, u"NAVOnlineInvoiceCaption"_s);

    // Connected last, so that setting up the widgets above reaches no slot. Changes made later by
    // Load do reach them, and the slots have to hold these back themselves.
    connect(ui.CoBprinterlist, &QComboBox::currentIndexChanged, this,
            [this] { runGuarded(this, [this] { CoBprinterlistChange(); }); });
    connect(ui.SpeActiveInterval, &QSpinBox::valueChanged, this,
            [this] { runGuarded(this, [this] { SpeActiveIntervalChange(); }); });
    connect(ui.EdNewsletterPage, &QLineEdit::editingFinished, this,
            [this] { runGuarded(this, [this] { EdNewsletterPageExit(); }); });
    connect(ui.ImUnlockQuilmo, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { ImUnlockQuilmoClick(); }); });
    connect(ui.BuTestQuilmoData, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuTestQuilmoDataClick(); }); });
    // The click is passed on as a signal: this page does not open the users page itself, but
    // leaves that to whoever is connected.
    connect(ui.PaUserManagement_QUILMO_Information, &QPushButton::clicked, this,
            &TProgramSettingsFrame::usersPageRequested);
}

// Runs when the provider asks for the texts to be set, and may run again. Captions with an English
// fallback or a joined text are set here one by one; those registered in buildUi follow through
// m_texts.
void TProgramSettingsFrame::ProviderNeedSet()
{
    // The name must match the one given in buildUi: findChild returns null for an unknown name,
    // and the result is used at once.
    findChild<QGroupBox *>(u"GbDefaultprinter"_s)
        ->setTitle(text(u"PrinterListCaption"_s, u"Current printer"_s));
    ui.PcProgramSettings->setTabText(1, text(u"EgyebSettingsCaption"_s, u"More settings"_s));
    findChild<QGroupBox *>(u"GbProgramActiveInterval"_s)
        ->setTitle(text(u"ProgramActiveIntervalCaption"_s, u"Active interval"_s));
    // Lower case, because the word stands as a unit after the number in the spin box.
    ui.LaMonth->setText(text(u"MonthCaption"_s, u"Month"_s).toLower());
    for (ColorRow &row : m_colors) {
        // The row without a key gets two texts joined by a slash; with the fallbacks it reads
        // "Warranty/Good performance".
        if (row.captionKey.isEmpty())
            row.caption->setText(u" "_s + text(u"RetentionWarrantyCaption"_s, u"Warranty"_s) +
                                 u"/"_s +
                                 text(u"RetentionGoodPerformanceCaption"_s, u"Good performance"_s));
        else
            row.caption->setText(u"  "_s + text(row.captionKey, row.fallback));
    }
    m_texts.apply(*Provider());
    SetAccessDeniedText();
    // The day as the language writes it.
    showIntervalStart();
}

// Copies the stored settings into the controls and may be called again to refresh them. While
// SettingsLoaded is false, the slots for printer, interval and newsletter address store nothing.
// The flag is set only at the very end, so a load that breaks off leaves them mute.
void TProgramSettingsFrame::Load()
{
    SettingsLoaded = false;
    TConfig &settings = config();
    // Asking the print system takes long: not at all on a computer that had no printer at start.
    const QStringList printers = m_services.shell.printerInstalled() && m_services.printerNames
                                     ? m_services.printerNames()
                                     : QStringList();
    // Clearing the list and filling it both change the current index: first to -1, then to 0 with
    // the first printer. Without the flag the first printer in the list would overwrite the stored
    // one here.
    ui.CoBprinterlist->clear();
    ui.CoBprinterlist->addItems(printers);
    // Without a printer there is none to choose (previews still print into PDF files).
    ui.CoBprinterlist->setEnabled(!printers.isEmpty());
    const QString stored = settings.GetPrinterName();
    // The system default is asked for only when the stored printer is not in the list, as it is
    // needed only then.
    const QString systemDefault = printers.contains(stored) || !m_services.defaultPrinter
                                      ? QString()
                                      : m_services.defaultPrinter();
    const ProgramSettings::PrinterChoice choice =
        ProgramSettings::choosePrinter(printers, stored, systemDefault);
    // A negative index means that no printer was chosen, and then the stored name stays as it is.
    // Otherwise the name is written here directly when storeName asks for it, because the slot of
    // the combo box is mute during loading.
    if (choice.index >= 0) {
        ui.CoBprinterlist->setCurrentIndex(choice.index);
        if (choice.storeName)
            settings.SetPrinterName(printers.at(choice.index));
        if (choice.changedOnStart && m_services.printerChangedOnStart)
            m_services.printerChangedOnStart();
    }
    // The spin box limits the value to 1 to 1200: a stored 2000 would show as 1200, and the
    // setting itself would stay 2000 until the user changes the number.
    ui.SpeActiveInterval->setValue(settings.GetProgramActiveInterval());
    // Called explicitly, because setValue emits no signal when the number is already the same, for
    // example on a second load.
    showIntervalStart();
    ui.EdNewsletterPage->setText(storedNewsletterPage());
    for (ColorRow &row : m_colors) {
        QPalette palette = row.swatch->palette();
        palette.setColor(QPalette::Window, fromColorInteger(storedColor(row.key)));
        row.swatch->setPalette(palette);
    }
    // The id -1 stands for no logged-in user here, and then the link to the users page is hidden.
    ui.PaUserManagement_QUILMO_Information->setVisible(m_services.loginedUser.UserId != -1);
    loadCredentials();
    ui.PcProgramSettings->setCurrentIndex(0);
    SettingsLoaded = true;
}

// Shows or hides the three widgets of the one colour row that concerns the webshop. The stored
// colour is not touched, and Load goes on painting the hidden swatch, so it is right when shown
// again.
void TProgramSettingsFrame::WebshopGUIHandler(bool EnableWebshop)
{
    for (ColorRow &row : m_colors) {
        if (row.key == u"NeedRefeshColor"_s) {
            row.swatch->setVisible(EnableWebshop);
            row.button->setVisible(EnableWebshop);
            row.caption->setVisible(EnableWebshop);
        }
    }
}

// Stores the chosen printer and passes it on to the reports at once. The index is -1 while the
// list is empty, and there is no name to store then.
void TProgramSettingsFrame::CoBprinterlistChange()
{
    if (FrameLoadingProgress() || !SettingsLoaded || ui.CoBprinterlist->currentIndex() < 0 ||
        !m_services.shell.printerInstalled())
        return;
    config().SetPrinterName(ui.CoBprinterlist->currentText());
    m_services.shell.setReportPrinter(config().GetPrinterName());
}

// Only the storing is held back during loading. The start date is refreshed in either case, so
// that it matches the number shown.
void TProgramSettingsFrame::SpeActiveIntervalChange()
{
    if (!FrameLoadingProgress() && SettingsLoaded)
        config().SetProgramActiveInterval(ui.SpeActiveInterval->value());
    showIntervalStart();
}

// Calculates from the number in the spin box, not from the stored setting, and counts from today's
// date. It can therefore run before the first load as well.
void TProgramSettingsFrame::showIntervalStart()
{
    ui.PaActiveIntervalStart->setText(DisplayFormat::screenDate(
        ProgramSettings::activeIntervalStart(ui.SpeActiveInterval->value(), QDate::currentDate())));
}

// EdNewsletterPageExit writes with the same key and the same last argument; change the two calls
// together.
QString TProgramSettingsFrame::storedNewsletterPage() const
{
    return config().Config().GetString(ProgramSettings::NewsletterPageKey, QString(), true);
}

// Stores the address when editing ends. An empty field is valid and clears the address; any other
// text must pass ProgramSettings::newsletterPage, which gives an empty result for one it does not
// accept.
void TProgramSettingsFrame::EdNewsletterPageExit()
{
    if (FrameLoadingProgress() || !SettingsLoaded)
        return;
    const QString typed = ui.EdNewsletterPage->text().trimmed();
    const QString stored = storedNewsletterPage();
    // Leaving the field without a change ends here, so it neither writes, nor brings the panel
    // back, nor notifies anyone.
    if (typed == stored)
        return;
    if (!typed.isEmpty() && ProgramSettings::newsletterPage(typed).isEmpty()) {
        // The stored address is put back before the warning. If the warning takes the focus and
        // the field reports the end of editing again, that second call finds nothing changed and
        // gives no second warning.
        ui.EdNewsletterPage->setText(stored);
        m_services.dialogs.Information(text(u"NewsletterPageInvalidWarning"_s), false, itWarning);
        return;
    }
    ui.EdNewsletterPage->setText(typed);
    config().Config().SetString(ProgramSettings::NewsletterPageKey, typed, true);
    // A new address brings back a panel the user had put away.
    if (!typed.isEmpty())
        config().SetShowNewsletterButton(true);
    // Told last, so that the receiver already finds the new address and the panel switch in the
    // settings.
    if (m_services.newsletterPageChanged)
        m_services.newsletterPageChanged();
}

// Maps the key of a row to its setting. A key without a branch of its own ends at the retention
// colour, so a new row in m_colors needs a branch both here and in storeColor.
int TProgramSettingsFrame::storedColor(const QString &key) const
{
    TConfig &settings = config();
    if (key == u"UnpayableInvoiceColor"_s)
        return settings.GetUnpayableInvoiceColor();
    if (key == u"UnpayedIncomingCertColor"_s)
        return settings.GetUnpayedIncomingCertColor();
    if (key == u"DiscountColor"_s)
        return settings.GetDiscountColor();
    if (key == u"NeedRefeshColor"_s)
        return settings.GetNeedRefeshColor();
    if (key == u"ImageBackgroundColor"_s)
        return settings.GetImageBackgroundColor();
    if (key == u"InstalmentInvoiceColor"_s)
        return settings.GetInstalmentInvoiceColor();
    return settings.GetRetentionInvoiceColor();
}

// The counterpart of storedColor, with the same keys and the same last case. If the two differed,
// a row would show one setting and change another.
void TProgramSettingsFrame::storeColor(const QString &key, int color)
{
    TConfig &settings = config();
    if (key == u"UnpayableInvoiceColor"_s)
        settings.SetUnpayableInvoiceColor(color);
    else if (key == u"UnpayedIncomingCertColor"_s)
        settings.SetUnpayedIncomingCertColor(color);
    else if (key == u"DiscountColor"_s)
        settings.SetDiscountColor(color);
    else if (key == u"NeedRefeshColor"_s)
        settings.SetNeedRefeshColor(color);
    else if (key == u"ImageBackgroundColor"_s)
        settings.SetImageBackgroundColor(color);
    else if (key == u"InstalmentInvoiceColor"_s)
        settings.SetInstalmentInvoiceColor(color);
    else
        settings.SetRetentionInvoiceColor(color);
}

// The dialog starts from the stored colour, not from the swatch. A cancelled dialog changes
// nothing; otherwise the colour is stored before colorChanged is called, so a receiver that reads
// the settings finds the new one.
void TProgramSettingsFrame::colorClick(ColorRow &row)
{
    const std::optional<QColor> chosen = chooseColor(fromColorInteger(storedColor(row.key)));
    if (!chosen)
        return;
    const int color = toColorInteger(*chosen);
    QPalette palette = row.swatch->palette();
    palette.setColor(QPalette::Window, *chosen);
    row.swatch->setPalette(palette);
    storeColor(row.key, color);
    if (m_services.colorChanged)
        m_services.colorChanged(row.key, color);
}

// Fills the fields from the database, or with empty values when nothing could be read, and then
// locks a complete set. It runs on loading and again after each storing.
void TProgramSettingsFrame::loadCredentials()
{
    const ProgramSettings::StoredReportingCredentials stored =
        ProgramSettings::readReportingCredentials(m_services.data.DataBase,
                                                  m_services.installationKey)
            .value_or(ProgramSettings::StoredReportingCredentials{});
    // Kept from the same read that fills the fields, so that the next storing can tell what the
    // user has changed since.
    m_offeredCredentials = stored.offered;
    ui.Dbe_QUILMO_LOGIN->setText(stored.offered.login);
    ui.Dbe_QUILMO_PASSWORD->clear();
    // The password is never shown: a stored one is only named.
    ui.Dbe_QUILMO_PASSWORD->setPlaceholderText(
        stored.passwordStored ? u'(' + text(u"StoredCaption"_s) + u')' : QString());
    // A key sealed with another workstation's installation key shows empty; left so, it is kept.
    ui.Dbe_QUILMO_SIGNATUREKEY->setText(stored.offered.signatureKey);
    // The hint tells an unreadable key from one that was never entered, since both leave the field
    // empty.
    ui.Dbe_QUILMO_SIGNATUREKEY->setPlaceholderText(
        stored.signatureKeyUnreadable ? QuilmoSecrets::unreadableKeyHint() : QString());
    ui.Dbe_QUILMO_EXCHANGEKEY->setText(stored.offered.exchangeKey);
    ui.Dbe_QUILMO_EXCHANGEKEY->setPlaceholderText(
        stored.exchangeKeyUnreadable ? QuilmoSecrets::unreadableKeyHint() : QString());
    // A complete set is locked against accidental changes, while an incomplete one stays open for
    // typing.
    lockCredentials(stored.complete());
}

// Locking disables the four fields and shows the unlock button. The test button is not affected,
// so a locked set can still be tested; a disabled field still returns its text.
void TProgramSettingsFrame::lockCredentials(bool locked)
{
    for (QLineEdit *edit : {ui.Dbe_QUILMO_LOGIN, ui.Dbe_QUILMO_PASSWORD, ui.Dbe_QUILMO_SIGNATUREKEY,
                            ui.Dbe_QUILMO_EXCHANGEKEY})
        edit->setEnabled(!locked);
    ui.ImUnlockQuilmo->setVisible(locked);
}

// Only an explicit yes unlocks. The fields stay open until loadCredentials next finds a complete
// set, on a reload or after storing.
void TProgramSettingsFrame::ImUnlockQuilmoClick()
{
    if (m_services.dialogs.Confirmation(text(u"UnlockTechnicalUserConfirm"_s), false,
                                        ctConfirmation) == crYes)
        lockCredentials(false);
}

// Stores the fields, reloads them and then tests the result. The old offered values go into the
// storing for comparison, so the reload must come after it.
void TProgramSettingsFrame::BuTestQuilmoDataClick()
{
    ProgramSettings::storeReportingCredentials(
        m_services.data.DataBase, m_services.installationKey,
        {ui.Dbe_QUILMO_LOGIN->text(), ui.Dbe_QUILMO_PASSWORD->text(),
         ui.Dbe_QUILMO_SIGNATUREKEY->text(), ui.Dbe_QUILMO_EXCHANGEKEY->text()},
        m_offeredCredentials);
    // Renews the offered values and empties the password field. Without it, the next click would
    // compare with the state before this storing.
    loadCredentials();
    // Without the reporting service the data is stored all the same, but not tested.
    if (!m_services.reportingCredentials)
        return;
    m_services.reportingCredentials->credentialsStored();
    // Tested as stored: the firm's technical user.
    TQuilmoAuthData firm;
    // Read back from the data module, because the password field is already empty at this point.
    // The id -1 asks for the firm's data instead of a single user's.
    m_services.data.GetQuilmoAuthData(-1, firm);
    TestReportingCredentials(*m_services.reportingCredentials, m_services.dialogs, firm,
                             text(u"TechnicalUserTestFailedWarning"_s) + u' ' +
                                 text(u"NAVServersUnreachableInformation"_s));
}

#include "moc_tprogramsettingsframe.cpp"
