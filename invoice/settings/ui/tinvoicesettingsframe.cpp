/*
 * Holds the page together: it creates the tabs, translates them, fills them from the configuration
 * and stores the simple yes/no options. The constructor builds the widgets first, because both the
 * translation callback and the loading write to them. Most plain check boxes are described by
 * entries in m_options, and one loop each translates and loads them, while optionClicked stores
 * them. Code that sets a box marks it with the Tag property so that handlers can tell loading from
 * a user's click. The configuration, data and callbacks are reached through m_services, where
 * several callbacks may be unset.
 */
#include "invoice/settings/ui/tinvoicesettingsframe.h"
#include "invoice/editor/ui/namedwidget.h"

#include "invoice/editor/ui/tnewinvoicebookform.h"

#include "data/datamodule/tdataform.h"
#include "data/users/users.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The services structure holds references, so the data module, dialog service and user data it
// points to must outlive their use by this frame.
TInvoiceSettingsFrame::TInvoiceSettingsFrame(InvoiceSettingsServices services, QWidget *parent)
    : TBaseSettingsFrame(parent)
    , m_services(std::move(services))
{
    setObjectName(u"InvoiceSettingsFrame"_s);
    // A default that callers may replace after construction. A replacement has to finish with the
    // dialog before returning, as runBookDialog destroys it right afterwards.
    execBookDialog = [](TNewInvoiceBookForm &dialog) { dialog.exec(); };
    buildUi();
    // Registered only after buildUi, because ProviderNeedSet writes to the widgets without
    // checking that they exist.
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
    LoadFrame();
}

TInvoiceSettingsFrame::~TInvoiceSettingsFrame()
{
    ReleaseDataModule();
}

// Detaches the grid from the book table. A second call does no harm, so the destructor can repeat
// it after the owner has already called it; if the data module is to go first, the owner has to
// call it in time.
void TInvoiceSettingsFrame::ReleaseDataModule()
{
    if (ui.DbgInvoiceBook)
        ui.DbgInvoiceBook->setDataSet(nullptr);
}

// Looks up a text with two fallbacks. An empty answer, or one equal to the key, counts as not
// translated: "CheckNowCaption" with the fallback "Check now" then gives "Check now", and without
// a fallback gives the key itself.
QString TInvoiceSettingsFrame::text(const QString &key, const QString &fallback) const
{
    const QString value = Provider() ? Provider()->GetValue(key) : QString();
    return value.isEmpty() || value == key ? (fallback.isEmpty() ? key : fallback) : value;
}

// Creates a check box bound to one getter and one setter of TConfig. The entry in m_options is
// what makes the box take part in translation, loading and storing, so a box made without this
// function needs its own code for all three.
QCheckBox *TInvoiceSettingsFrame::option(QWidget *parent, const QString &name,
                                         const QString &captionKey, const QString &fallback,
                                         bool (TConfig::*get)() const,
                                         void (TConfig::*set)(const bool &),
                                         std::function<void(bool)> after, bool guarded)
{
    auto *box = namedWidget<QCheckBox>(parent, name);
    parent->layout()->addWidget(box);
    m_options.append({box, captionKey, fallback, get, set, guarded, std::move(after)});
    // The handler keeps the position, not a pointer, because a growing list may move its entries.
    // Entries must therefore not be removed or reordered once their boxes are connected.
    const int index = int(m_options.size()) - 1;
    connect(box, &QCheckBox::clicked, this, [this, index] {
        runGuarded(this, [this, index] { optionClicked(m_options.at(index)); });
    });
    return box;
}

QLineEdit *TInvoiceSettingsFrame::textField(QWidget *parent, const QString &name, int maxLength)
{
    auto *field = namedWidget<QLineEdit>(parent, name);
    field->setMaxLength(maxLength);
    return field;
}

// Creates the tabs with empty titles; ProviderNeedSet names them later. The pages have no parent
// until addTab hands them to the tab widget.
void TInvoiceSettingsFrame::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    ui.PcInvoiceSettings = namedWidget<QTabWidget>(this, u"PcInvoiceSettings"_s);
    layout->addWidget(ui.PcInvoiceSettings);
    ui.TsInvoiceSettings1 = buildBooksTab();
    ui.TsRemotePrintSettings = buildRemotePrintTab();
    ui.TsEInvoiceSettings = buildEInvoiceTab();
    ui.TsInvoiceSettings2 = buildMoreTab1();
    ui.TsInvoiceSettings3 = buildMoreTab2();
    ui.TsInvoiceSettings4 = buildMoreTab3();
    // This order is the tab order, and ProviderNeedSet sets the titles by position. A tab inserted
    // here shifts the numbers used there.
    for (QWidget *tab : {ui.TsInvoiceSettings1, ui.TsRemotePrintSettings, ui.TsEInvoiceSettings,
                         ui.TsInvoiceSettings2, ui.TsInvoiceSettings3, ui.TsInvoiceSettings4}) {
        // Takes up the spare height below the last control, so the controls stay together at the
        // top of each page.
        static_cast<QVBoxLayout *>(tab->layout())->addStretch();
        ui.PcInvoiceSettings->addTab(tab, QString());
    }
}

QWidget *TInvoiceSettingsFrame::tabPage(const QString &name)
{
    auto *page = new QWidget;
    page->setObjectName(name);
    new QVBoxLayout(page);
    return page;
}

// Writes the translated captions, titles and hints again, and can run any number of times. Labels
// followed by a field get their colon here, so the translations must not contain one.
void TInvoiceSettingsFrame::ProviderNeedSet()
{
    ui.PcInvoiceSettings->setTabText(0, text(u"InvoiceBookSettingsCaption"_s,
                                             u"Invoice book settings"_s));
    ui.PcInvoiceSettings->setTabText(1, text(u"RemotePrintCaption"_s, u"Remote print"_s));
    ui.PcInvoiceSettings->setTabText(2, text(u"EInvoiceCaption"_s, u"E-Invoice"_s));
    const QString more = text(u"EgyebSettingsCaption"_s, u"More settings"_s);
    // Tabs 3, 4 and 5 share one caption and are told apart by the numbers 1, 2 and 3, which is the
    // position less 2.
    for (int tab = 3; tab < 6; ++tab)
        ui.PcInvoiceSettings->setTabText(tab, more + u' ' + QString::number(tab - 2));
    // An option without a caption key shows its fallback as it is, in every language.
    for (const BoolOption &option : std::as_const(m_options))
        option.box->setText(option.captionKey.isEmpty() ? option.fallback
                                                        : text(option.captionKey, option.fallback));
    ui.BuNewInvoiceBook->setText(text(u"NewSzamlatombCaption"_s, u"New invoice book"_s));
    ui.BuModifyInvoiceBook->setText(text(u"ModifyInvoiceBookCaption"_s, u"Modify"_s));
    ui.BuDeleteInvoiceBook->setText(text(u"DeleteInvoiceBookCaption"_s, u"Delete"_s));
    ui.ChbEInvoiceEnabled->setText(text(
        u"EInvoiceEnabledCaption"_s, u"Switch on the electronic invoice (e-invoice) function"_s));
    ui.GbEInvoice->setTitle(text(u"ElectronicInvoiceCaption"_s, u"Electronic invoice"_s));
    ui.LaEInvoiceDir->setText(text(u"FolderCaption"_s, u"Folder"_s) + u':');
    ui.BuOpenEInvoiceDir->setText(u"…"_s);
    // The folder is part of the hint as it was at this moment; a later change shows only after the
    // texts are set again.
    ui.GbEInvoice->setToolTip(text(u"EInvoiceEnabledHint"_s) + u'\n' +
                              config().GetEInvoiceStorage());
    ui.LaFigyelmeztetoszoveg->setText(text(u"FigyelmeztetoSzoveg"_s, u"Warning text"_s) + u':');
    ui.LaKiseroszoveg->setText(text(u"KiseroSzovegCaption"_s, u"Accompanying text"_s));
    ui.GbDepositRemainder->setTitle(text(u"DepositRemaindersCaption"_s, u"Deposit remainders"_s));
    ui.GbDepositRemainder->setToolTip(text(u"DepositRemainderRoundToZeroHint"_s));
    ui.BuDepositRemainderClear->setText(
        text(u"ClearOldRemaindersCaption"_s, u"Clear old remainders"_s));
    ui.GbCheckAAMThreshold->setTitle(
        text(u"AAMThresholdCheckCaption"_s, u"Watch the subjective tax exemption (AAM) limit"_s));
    ui.GbCheckAAMThreshold->setToolTip(text(
        u"AAMThresholdCheckHint"_s,
        u"Watches the tax-exempt amount invoiced for one year from the start of the watched period."_s));
    ui.ChbCheckAAMThreshold->setText(
        text(u"AAMThresholdCheckCaption"_s, u"Watch the subjective tax exemption (AAM) limit"_s));
    ui.LaCheckAAMThreshold_BeginDate->setText(
        text(u"WatchedPeriodStartCaption"_s, u"Start of the watched period"_s) + u':');
    ui.LaCheckAAMThreshold_Value->setText(
        text(u"YearlyInvoiceableValueCaption"_s, u"Yearly invoiceable value"_s) + u':');
    ui.BuCheckAAMThresholdNow->setText(text(u"CheckNowCaption"_s, u"Check now"_s));
    ui.LaPayDueDeadlineRelativeFrom->setText(
        text(u"PayDueDeadlineRelativeFromCaption"_s, u"Payment deadline relative to"_s) + u':');
    ui.RbInvoiceDate->setText(text(u"SzlakeltCaption"_s, u"Invoice date"_s));
    ui.RbFulfilmentDate->setText(text(u"FulFilmentCaption"_s, u"Fulfilment date"_s));
    ui.GbConverseVatPay->setTitle(text(u"ConversevatPayCaption"_s, u"Reverse charge"_s));
    ui.EdConverseVatPayText->setToolTip(text(u"ConverseVatPayTextInformation"_s, QString()));
    ui.GbConverseVatPay->setToolTip(text(u"ConverseVatPayTextInformation"_s, QString()));
    ui.GbPriceLimitInCash->setTitle(text(u"PriceLimitInCashCaption"_s, u"Cash limit"_s));
    ui.GbForexInvoiceLegalText->setTitle(
        text(u"ForexInvoiceLegalTextCaption"_s, u"Export invoice legal text"_s));
    // Fills in the texts that the builders registered by key, such as the account group and its
    // rows.
    m_texts.apply(*Provider());
    refreshCashLimit();
    SetAccessDeniedText();
}

// Copies the stored settings into the widgets and attaches the book table. It can be called
// repeatedly: open tables are not opened again and an attached grid is left alone. Signals that
// would write a value back are blocked or do not fire for changes made by code.
void TInvoiceSettingsFrame::Load()
{
    TConfig &settings = config();
    DataSet &books = m_services.data.InvoiceBooksT;
    // The currency and rounding tables are opened ahead of the books, whose grid has columns for
    // both.
    for (DataSet *lookup : {&m_services.data.CurrencyT, &m_services.data.RoundingMethodT}) {
        if (!lookup->isActive())
            lookup->open();
    }
    if (!books.isActive())
        books.open();
    // Also attaches the grid again if ReleaseDataModule has detached it before this load.
    if (ui.DbgInvoiceBook->dataSet() != &books)
        ui.DbgInvoiceBook->setDataSet(&books);

    for (const BoolOption &option : std::as_const(m_options)) {
        // While Tag is 1, optionClicked returns at once, so showing a stored value neither asks a
        // question nor runs a follow-up.
        option.box->setProperty("Tag", 1);
        option.box->setChecked((settings.*option.get)());
        option.box->setProperty("Tag", 0);
    }
    // setChecked above does not emit clicked, so the filter belonging to this box has to be
    // applied here. Otherwise the grid might not match the box.
    InvoiceSettings::showInactiveBooks(m_services.data, ui.ChbActiveFilter->isChecked());

    ui.Efigyelmeztetoszoveg->setText(settings.GetFigyelmeztetoszoveg());
    // Numbers of 0 or below mean that no account is shown: the field stays empty rather than
    // showing 0.
    ui.EdUploadAccountId->setText(
        settings.GetUploadAccountId() > 0 ? QString::number(settings.GetUploadAccountId()) : QString());
    ui.EdUploadAccountCode->setText(settings.OpenUploadAccountCode().value_or(QString()));
    // Tells an empty code from one that could not be opened. Both leave the field blank, but only
    // the second shows this note in it.
    ui.EdUploadAccountCode->setPlaceholderText(
        settings.OpenUploadAccountCode()
            ? QString()
            : text(u"StoredCodeUnreadableCaption"_s, u"(the stored code cannot be opened)"_s));
    ui.Ekiseroszoveg->setText(settings.GetKiseroSzoveg());
    (settings.GetPayDueDateRelativeFrom() == 1 ? ui.RbFulfilmentDate : ui.RbInvoiceDate)
        ->setChecked(true);
    ui.EdConverseVatPayText->setText(settings.GetConverseVatPayText());
    ui.SePriceLimitInCash->setValue(settings.GetPriceLimitInCash());
    ui.SePriceLimitInCash->setEnabled(ui.ChbPriceLimitInCash->isChecked());
    ui.LaPriceLimitInCash->setEnabled(ui.ChbPriceLimitInCash->isChecked());
    refreshCashLimit();
    ui.EdExportInvoiceLegalText->setText(settings.GetExportInvoiceLegalText());
    ui.ChbExportInvoiceLegalTextEnabled->setChecked(settings.GetExportInvoiceLegalTextEnabled());
    ui.EdExportInvoiceLegalTextAddition->setText(settings.GetExportInvoiceLegalTextAddition());
    ui.ChbExportInvoiceLegalTextAdditionEnabled->setChecked(
        settings.GetExportInvoiceLegalTextAdditionEnabled());
    ui.SeTaxnumberBindingLimit->setValue(settings.GetTaxnumberBindingLimit());

    ui.ChbEInvoiceEnabled->setChecked(settings.GetEInvoiceEnabled() == 1);
    ui.EdEInvoiceDir->setText(settings.GetEInvoiceStorage());
    // Needed because setting the box from code does not run ChbEInvoiceEnabledClick.
    showEInvoice(ui.ChbEInvoiceEnabled->isChecked());

    // The AAM watch: no warning while loading.
    ui.ChbCheckAAMThreshold->setProperty("Tag", 1);
    ui.ChbCheckAAMThreshold->setChecked(settings.GetCheckAAMThreshold());
    // The click handler does not run here, so the dependent fields are enabled or disabled
    // directly.
    enableAamFields(ui.ChbCheckAAMThreshold->isChecked());
    ui.ChbCheckAAMThreshold->setProperty("Tag", 0);
    ui.DtpCheckAAMThreshold_BeginDate->setDate(
        InvoiceSettings::loadAamBeginDate(settings, QDate::currentDate()));
    {
        // Setting the number would otherwise emit valueChanged and store the value just read. The
        // inner braces end the blocking right after it.
        const QSignalBlocker quiet(ui.SpeCheckAAMThreshold_Value);
        ui.SpeCheckAAMThreshold_Value->setValue(settings.GetCheckAAMThreshold_Value());
    }
    // Done by hand since the signal was blocked. It uses the spin box's value, so the words match
    // the number shown even if the stored one was outside the range and got limited.
    ui.LaCheckAAMThreshold_Words->setText(
        InvoiceSettings::aamAmountWords(ui.SpeCheckAAMThreshold_Value->value()));
    ui.PcInvoiceSettings->setCurrentIndex(0);
}

// Compares the page's right with the current user and opens or closes the whole page accordingly.
void TInvoiceSettingsFrame::UserTiltHandler()
{
    SetAccessAllowed(AllowedFunctionThisUser(Right, m_services.user));
}

// Stores a user's click on one of the boxes in m_options and then runs its follow-up. The box
// already has its new state when this is called.
void TInvoiceSettingsFrame::optionClicked(const BoolOption &option)
{
    if (FrameLoadingProgress() || option.box->property("Tag").toInt() == 1)
        return;
    // Only switching off a guarded option asks first; switching it on is stored without a
    // question.
    if (option.guarded && !option.box->isChecked()) {
        const QString question = text(
            u"EnableLawDisplayConfirmation"_s,
            u"Ezen funkció kikapcsolása előtt olvassa el a leírást a súgóban! Biztosan kikapcsolja "
            "ezt a funkciót?"_s);
        // Any answer other than yes puts the tick back. setChecked does not emit clicked, so this
        // does not lead here again.
        if (m_services.dialogs.Confirmation(question, false) != crYes)
            option.box->setChecked(true);
    }
    // Read only now, because the question may have changed the box. After a refused switch-off
    // this is true, so true is stored and the follow-up gets true.
    const bool on = option.box->isChecked();
    (config().*option.set)(on);
    if (option.after)
        option.after(on);
}

// Changes the box alone. The value is not stored and the other pages are not told, which keeps two
// mirrored boxes from answering each other.
void TInvoiceSettingsFrame::SetOnePageTwoChest(bool on)
{
    ui.ChBonepagetwobiz->setProperty("Tag", 1);
    ui.ChBonepagetwobiz->setChecked(on);
    ui.ChBonepagetwobiz->setProperty("Tag", 0);
}

// The callback is optional, and without it the change is simply not announced.
void TInvoiceSettingsFrame::displaysChanged()
{
    if (m_services.invoiceDisplaysChanged)
        m_services.invoiceDisplaysChanged();
}

void TInvoiceSettingsFrame::resizeEvent(QResizeEvent *event)
{
    TBaseSettingsFrame::resizeEvent(event);
    // The notes stay 76 pixels narrower than the page: a width of 500 gives 424. Below 76 the
    // result would be negative, so it is held at 0.
    for (QLabel *note : std::as_const(ui.information))
        note->setFixedWidth(qMax(0, width() - 76));
}

// Passes the message on to the main window's balloon. If no callback was given, the message is
// dropped without any other notice.
void TInvoiceSettingsFrame::balloonAt(QWidget *control, const QString &title,
                                      const QString &message, int icon)
{
    if (m_services.showBalloon)
        m_services.showBalloon(title, message, control, icon);
}

#include "moc_tinvoicesettingsframe.cpp"
