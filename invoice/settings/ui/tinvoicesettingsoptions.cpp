/*
 * Builds three pages of the invoice settings tab widget in code and ties their controls to
 * TConfig. A two-state setting goes through option(), which gets the TConfig getter and setter
 * and, where needed, a follow-up to run after a change. Text fields, radio buttons and the cash
 * limit are connected by hand, and store their value when editing ends or on a click. Controls
 * that other methods need are kept in ui. The three build functions put no starting value into the
 * hand-connected controls, so loading those has to come after the pages are built. Clearing the
 * deposit remainders is the one action here that works on the database.
 */
#include "invoice/settings/ui/tinvoicesettingsframe.h"
#include "invoice/editor/ui/namedwidget.h"

#include "data/datamodule/tdataform.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/ui/slotguard.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

// The "more settings" tabs: the invoice texts and legal options, the deposit remainders, the
// due-date and page options, reverse charge, the cash limit and the export legal texts.

using namespace Qt::StringLiterals;

// Creates the page and fills it from top to bottom; the order of the addWidget calls is the order
// on screen. tabPage() has to return a page that already has a layout, because tab->layout() is
// used without a check.
QWidget *TInvoiceSettingsFrame::buildMoreTab1()
{
    QWidget *tab = tabPage(u"TsInvoiceSettings2"_s);
    // Makes a label with a text field below it and stores the field's text through the given
    // setter. The label and field parameters are references to pointers, so the assignments fill
    // the ui members named by the caller.
    const auto textRow = [this, tab](QLabel *&label, QLineEdit *&field, const QString &labelName,
                                     const QString &fieldName,
                                     void (TConfig::*set)(const QString &), bool trim) {
        label = namedWidget<QLabel>(tab, labelName);
        field = textField(tab, fieldName);
        tab->layout()->addWidget(label);
        tab->layout()->addWidget(field);
        // The slot runs long after textRow has returned, so it captures copies: the pointer to the
        // field, the setter and the trim flag.
        QLineEdit *edit = field;
        // editingFinished comes on Enter or when the focus leaves the field, so a text is stored
        // once and not at every key. With trim on, "  abc " is stored as "abc", while the field
        // goes on showing what was typed.
        connect(field, &QLineEdit::editingFinished, this, [this, edit, set, trim] {
            runGuarded(this, [this, edit, set, trim] {
                (config().*set)(trim ? edit->text().trimmed() : edit->text());
            });
        });
    };
    textRow(ui.LaFigyelmeztetoszoveg, ui.Efigyelmeztetoszoveg, u"LaFigyelmeztetoszoveg"_s,
            u"Efigyelmeztetoszoveg"_s, &TConfig::SetFigyelmeztetoszoveg, true);
    textRow(ui.LaKiseroszoveg, ui.Ekiseroszoveg, u"LaKiseroszoveg"_s, u"Ekiseroszoveg"_s,
            &TConfig::SetKiseroSzoveg, true);

    ui.ChbEnableLawOnInvoice = option(tab, u"ChbEnableLawOnInvoice"_s, u"EnableLawDisplayCaption"_s,
                                      u"Legal text on invoices"_s, &TConfig::GetEnableLawOnInvoice,
                                      &TConfig::SetEnableLawOnInvoice, {}, true);
    ui.ChbBindingKozadoszam = option(tab, u"ChbBindingKozadoszam"_s, u"ChbDevizaInvoiceWithoutKA"_s,
                                     u"EU VAT number mandatory on foreign currency invoices"_s,
                                     &TConfig::GetBindingKozadoszamOnInvoice,
                                     &TConfig::SetBindingKozadoszamOnInvoice, {}, true);
    ui.ChbEnableVatInHufOnInvoice = option(
        tab, u"ChbEnableVatInHufOnInvoice"_s, u"VatInHufOnForeignInvoiceCaption"_s,
        u"VAT amount in HUF on foreign currency invoices"_s, &TConfig::GetEnableVatInHufOnInvoice,
        &TConfig::SetEnableVatInHufOnInvoice, {}, true);
    // The returned check box is not kept, unlike the three above, because the getter and setter
    // are all that this setting needs here. A rule that has to enable or hide it would need a ui
    // member first.
    option(tab, u"ChBexportszamla_sett"_s, u"DevizaDefaultSettCaption"_s,
           u"Export invoice by default"_s, &TConfig::GetExportSzamlaDef,
           &TConfig::SetExportSzamlaDef);

    ui.GbDepositRemainder = namedWidget<QGroupBox>(tab, u"GbDepositRemainder"_s);
    // A layout constructed with a widget installs itself on that widget and is owned by it. That
    // is why the pointer is dropped here and layout() can be used on the group a few lines below.
    new QVBoxLayout(ui.GbDepositRemainder);
    option(ui.GbDepositRemainder, u"ChbDepositRemainderRoundToZero"_s,
           u"AutomaticRoundingCaption"_s, u"Automatic rounding"_s,
           &TConfig::GetDepositRemainderRoundToZero, &TConfig::SetDepositRemainderRoundToZero);
    ui.BuDepositRemainderClear =
        namedWidget<QPushButton>(ui.GbDepositRemainder, u"BuDepositRemainderClear"_s);
    // Inside a dialog a push button is auto-default, so Enter could press it. This button starts
    // clearing data, so it has to be clicked on purpose.
    ui.BuDepositRemainderClear->setAutoDefault(false);
    ui.GbDepositRemainder->layout()->addWidget(ui.BuDepositRemainderClear);
    connect(ui.BuDepositRemainderClear, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuDepositRemainderClearClick(); }); });
    tab->layout()->addWidget(ui.GbDepositRemainder);

    buildAamGroup(tab);

    auto *templateGroup = namedWidget<QGroupBox>(tab, u"GbDefaultTemplate"_s);
    m_texts.caption(templateGroup, u"DefaultTemplateCaption"_s);
    auto *templateLayout = new QHBoxLayout(templateGroup);
    auto *templateNote =
        m_texts.caption(new QLabel(templateGroup), u"DefaultTemplatePerBookInformation"_s);
    templateNote->setWordWrap(true);
    // The » button leads to the first page of PcInvoiceSettings, picked by its index 0. If the
    // pages are put in another order, this jump and the one of BuGotoVatRates in buildMoreTab3()
    // have to follow.
    ui.BuDefaultTemplate = namedWidget<QPushButton>(templateGroup, u"BuDefaultTemplate"_s);
    ui.BuDefaultTemplate->setText(u"»"_s);
    // The stretch of 1 gives the wrapped note all the spare width, and the button keeps its own
    // size.
    templateLayout->addWidget(templateNote, 1);
    templateLayout->addWidget(ui.BuDefaultTemplate);
    tab->layout()->addWidget(templateGroup);
    connect(ui.BuDefaultTemplate, &QPushButton::clicked, this,
            [this] { ui.PcInvoiceSettings->setCurrentIndex(0); });
    return tab;
}

// Nearly all settings on this page are plain on/off options, so each is written as one Row and
// handed to the local add(). The calls run in the order of the page, and the due-date radio
// buttons are set between them by hand.
QWidget *TInvoiceSettingsFrame::buildMoreTab2()
{
    QWidget *tab = tabPage(u"TsInvoiceSettings3"_s);
    // One on/off option: the widget name, the key of its caption, the English fallback and the
    // TConfig accessors. The strings are pointers to literals, which live as long as the program,
    // so a temporary Row is enough. The setter takes const bool & because a member pointer must
    // match the declared signature exactly.
    struct Row
    {
        const char16_t *name;
        const char16_t *key;
        const char16_t *fallback;
        bool (TConfig::*get)() const;
        void (TConfig::*set)(const bool &);
    };
    // Turns a Row into an option() call on this page and returns the check box. The after argument
    // is empty by default, which means that storing the setting needs no further step.
    const auto add = [this, tab](const Row &row, std::function<void(bool)> after = {}) {
        return option(tab, QString::fromUtf16(row.name), QString::fromUtf16(row.key),
                      QString::fromUtf16(row.fallback), row.get, row.set, std::move(after));
    };
    add({u"ChbTermekNote2SzamlaNote", u"TermekMegjegyzes_To_SzamlaMegjegyzes",
         u"Product remark into the invoice remark", &TConfig::GetCikkMegj_To_Megj,
         &TConfig::SetCikkMegj_To_Megj});
    add({u"ChbWarningPriceIsTooSmall", u"PriceIsTooSmallCaption", u"Warning of a too small price",
         &TConfig::GetWarningPriceIsTooSmall, &TConfig::SetWarningPriceIsTooSmall});
    add({u"ChBcikkszam_megj", u"CikkszamToMegjegyzes", u"Product number into the remark",
         &TConfig::GetCikkszam_To_Megj, &TConfig::SetCikkszam_To_Megj});
    // The follow-up calls displaysChanged() and ignores the new state. ChbShowInvoiceRogzTime
    // below and ChbRetention on the next page do the same; the other rows without a follow-up only
    // change the configuration.
    add({u"ChBshowszlaimport", u"ShowSzlaImportCaption", u"Show the invoice import button",
         &TConfig::GetShowImportSzamlaButton, &TConfig::SetShowImportSzamlaButton},
        [this](bool) { displaysChanged(); });
    // The follow-up reads ui.ChBonepagetwobiz, which is assigned only when add() returns, so it
    // must not run while the check box is still being built. It passes the new state on only while
    // the Tag property is 0 and a handler is set. Code that changes the box without wanting that
    // call can set Tag to another value meanwhile.
    ui.ChBonepagetwobiz =
        add({u"ChBonepagetwobiz", u"OnePageTwoPenztarbizCaption", u"Two cash vouchers on one page",
             &TConfig::GetOnePageTwoChest, &TConfig::SetOnePageTwoChest},
            [this](bool on) {
                if (ui.ChBonepagetwobiz->property("Tag").toInt() == 0 &&
                    m_services.onePageTwoChestChanged)
                    m_services.onePageTwoChestChanged(on);
            });
    ui.ChBonepagetwobiz->setProperty("Tag", 0);
    add({u"ChbEnvelopePrintOnInvoiceClose", u"EnvelopePrintOnInvoiceCloseCaption",
         u"Print an envelope when an invoice is closed", &TConfig::GetEnvelopePrintOnInvoiceClose,
         &TConfig::SetEnvelopePrintOnInvoiceClose});
    add({u"ChbInvPrefDateDifference", u"InvPrefDateDifferenceCaption",
         u"Warning of a date difference", &TConfig::GetWarningInvPrefDateDifference,
         &TConfig::SetWarningInvPrefDateDifference});
    add({u"ChbShowProductionNumber", u"ShowProductionNumberInCertCaption",
         u"Show the production number", &TConfig::GetShowProductionNumber_In_Invoice,
         &TConfig::SetShowProductionNumber_In_Invoice});

    ui.LaPayDueDeadlineRelativeFrom = namedWidget<QLabel>(tab, u"LaPayDueDeadlineRelativeFrom"_s);
    // Both radio buttons have the page as parent, and Qt makes sibling radio buttons exclusive by
    // themselves. Another radio button placed directly on this page would join the same group, so
    // a second choice needs its own container or a QButtonGroup.
    ui.RbInvoiceDate = namedWidget<QRadioButton>(tab, u"RbInvoiceDate"_s);
    ui.RbFulfilmentDate = namedWidget<QRadioButton>(tab, u"RbFulfilmentDate"_s);
    auto *relative = new QHBoxLayout();
    relative->addWidget(ui.LaPayDueDeadlineRelativeFrom);
    relative->addWidget(ui.RbInvoiceDate);
    relative->addWidget(ui.RbFulfilmentDate);
    relative->addStretch();
    // QLayout has no addLayout(), hence the cast. It is unchecked, so it holds only as long as
    // tabPage() gives the page a QVBoxLayout.
    static_cast<QVBoxLayout *>(tab->layout())->addLayout(relative);
    // The setting is 0 for counting from the invoice date and 1 for the fulfilment date. clicked
    // comes from the user's action and not from setChecked(), so showing the stored choice does
    // not write it back.
    connect(ui.RbInvoiceDate, &QRadioButton::clicked, this,
            [this] { runGuarded(this, [this] { config().SetPayDueDateRelativeFrom(0); }); });
    connect(ui.RbFulfilmentDate, &QRadioButton::clicked, this,
            [this] { runGuarded(this, [this] { config().SetPayDueDateRelativeFrom(1); }); });

    add({u"ChBpenztarbizonylat", u"ChestCertOnInvoiceCloseCaption",
         u"Cash voucher after closing a cash invoice", &TConfig::GetPenztarbizonylat_After_Szamla,
         &TConfig::SetPenztarbizonylat_After_Szamla});
    add({u"ChBvevoMegToMegj", u"VevoMegjegyzes_To_SzamlaMegjegyzes",
         u"Customer remark into the invoice remark", &TConfig::GetVevoMegj_To_Megj,
         &TConfig::SetVevoMegj_To_Megj});
    add({u"ChBvonalkod_megj", u"VonalkodToMegjegyzes", u"Barcode into the remark",
         &TConfig::GetVonalkod_To_Megj, &TConfig::SetVonalkod_To_Megj});
    add({u"ChBconfirm_fizmod", u"ConfirmFizmodCaption", u"Confirm the pay mode",
         &TConfig::GetConfirm_Fizmod, &TConfig::SetConfirm_Fizmod});
    add({u"CBValutaMegj", u"ValutaMegjegyzes", u"Currency remark", &TConfig::GetValutaMegjegyzes,
         &TConfig::SetValutaMegjegyzes});
    add({u"ChbHUNAddressAddition", u"HUNAddressAdditionCaption",
         u"Complete separated addresses on prints automatically (e.g. district, floor, door)     - "
         u"    not used for foreign addresses",
         &TConfig::GetHUNAddressAddition, &TConfig::SetHUNAddressAddition});
    add({u"ChbWarningIfPaidDateIsLaterThanToday", u"PaidDateLaterThanTodayWarningCaption",
         u"Warn when the \"paid\" date would be later than today",
         &TConfig::GetWarningIfPaidDateIsLaterThanToday,
         &TConfig::SetWarningIfPaidDateIsLaterThanToday});
    add({u"ChbShowInvoiceRogzTime", u"ShowInvoiceRecordTimeCaption",
         u"Show the invoice's recording time in the list", &TConfig::GetShowInvoiceRogzTime,
         &TConfig::SetShowInvoiceRogzTime},
        [this](bool) { displaysChanged(); });
    add({u"ChbWarningIfPaidDateIsEarlierThanInvDate",
         u"PaidDateEarlierThanInvoiceDateWarningCaption",
         u"Warn when the \"paid\" date would be earlier than the invoice date",
         &TConfig::GetWarningIfPaidDateIsEarlierThanInvDate,
         &TConfig::SetWarningIfPaidDateIsEarlierThanInvDate});
    return tab;
}

// Follows the pattern of the first page: single options go straight on the page, and related
// controls are gathered in group boxes that are added once they are filled. The last group holds a
// note and a jump button in place of its former controls.
QWidget *TInvoiceSettingsFrame::buildMoreTab3()
{
    QWidget *tab = tabPage(u"TsInvoiceSettings4"_s);
    option(tab, u"ChbChangeCalculator"_s, u"ChageCalculationInformation"_s, u"Change calculator"_s,
           &TConfig::GetChangeCalculatorEnabled, &TConfig::SetChangeCalculatorEnabled);

    ui.GbConverseVatPay = namedWidget<QGroupBox>(tab, u"GbConverseVatPay"_s);
    new QVBoxLayout(ui.GbConverseVatPay);
    ui.EdConverseVatPayText = textField(ui.GbConverseVatPay, u"EdConverseVatPayText"_s);
    ui.GbConverseVatPay->layout()->addWidget(ui.EdConverseVatPayText);
    // The text is stored exactly as typed, with leading and trailing blanks kept, unlike the two
    // text rows of the first page.
    connect(ui.EdConverseVatPayText, &QLineEdit::editingFinished, this, [this] {
        runGuarded(this,
                   [this] { config().SetConverseVatPayText(ui.EdConverseVatPayText->text()); });
    });
    option(ui.GbConverseVatPay, u"ChbConverseVatPadDefault"_s, u"ConverseVatPayDefault"_s,
           u"Reverse charge by default"_s, &TConfig::GetConverseVatPay_Default,
           &TConfig::SetConverseVatPay_Default);
    tab->layout()->addWidget(ui.GbConverseVatPay);

    ui.GbPriceLimitInCash = namedWidget<QGroupBox>(tab, u"GbPriceLimitInCash"_s);
    new QHBoxLayout(ui.GbPriceLimitInCash);
    // The follow-up uses the spin box and the label, which are created only after this call. It
    // therefore must not run before both exist, and anything that loads the check box from code
    // has to see that the two match its state.
    ui.ChbPriceLimitInCash =
        option(ui.GbPriceLimitInCash, u"ChbPriceLimitInCash"_s, u"PriceLimitInCashEnabledCaption"_s,
               u"Cash invoice limit"_s, &TConfig::GetPriceLimitInCash_Enabled,
               &TConfig::SetPriceLimitInCash_Enabled, [this](bool on) {
                   ui.SePriceLimitInCash->setEnabled(on);
                   ui.LaPriceLimitInCash->setEnabled(on);
               });
    ui.SePriceLimitInCash = namedWidget<QSpinBox>(ui.GbPriceLimitInCash, u"SePriceLimitInCash"_s);
    // A spin box allows 0 to 99 until told otherwise, and setValue() cuts a larger value down to
    // the maximum. The range has to be set before the stored limit is loaded, or 1500 would turn
    // into 99.
    ui.SePriceLimitInCash->setRange(0, 9999);
    m_texts.hint(ui.SePriceLimitInCash, u"PriceLimitInCashHint"_s);
    ui.LaPriceLimitInCash = namedWidget<QLabel>(ui.GbPriceLimitInCash, u"LaPriceLimitInCash"_s);
    ui.GbPriceLimitInCash->layout()->addWidget(ui.SePriceLimitInCash);
    ui.GbPriceLimitInCash->layout()->addWidget(ui.LaPriceLimitInCash);
    tab->layout()->addWidget(ui.GbPriceLimitInCash);
    // The label follows every change, but the setting waits for the end of editing. Typing 1500
    // over an empty box refreshes the label for 1, 15, 150 and 1500, and stores only 1500.
    connect(ui.SePriceLimitInCash, &QSpinBox::valueChanged, this, [this] { refreshCashLimit(); });
    connect(ui.SePriceLimitInCash, &QSpinBox::editingFinished, this, [this] {
        runGuarded(this, [this] { config().SetPriceLimitInCash(ui.SePriceLimitInCash->value()); });
    });

    option(tab, u"ChbPaySpotOnDepositInvoice"_s, u"OnDepositInvoiceTooCaption"_s,
           u"On deposit invoices too"_s, &TConfig::GetPaySpotOnDepositInvoice,
           &TConfig::SetPaySpotOnDepositInvoice);
    option(tab, u"ChBazaz_megj"_s, u"AzazMegjelenites"_s, u"Amount in words"_s,
           &TConfig::GetAzazMegjelenites, &TConfig::SetAzazMegjelenites);
    option(tab, u"ChbFizetveEnabled"_s, u"PayedSpotOnInvoice"_s, u"Paid mark on invoices"_s,
           &TConfig::GetFizetveEnabled, &TConfig::SetFizetveEnabled);
    option(tab, u"ChbAfaVisszaEnabled"_s, u"AfaVisszaEnabledCaption"_s, u"VAT back"_s,
           &TConfig::GetAfaVisszaEnabled, &TConfig::SetAfaVisszaEnabled);
    option(tab, u"ChbRetention"_s, u"RetentionFunctionCaption"_s,
           u"Warranty and good performance retention"_s, &TConfig::GetRetentionFunctionEnabled,
           &TConfig::SetRetentionFunctionEnabled, [this](bool) { displaysChanged(); });
    option(tab, u"ChbOriginalTextEnabledOnInvoice"_s, u"OriginalTextEnabledCaption"_s,
           u"Allow the \"ORIGINAL\" mark"_s, &TConfig::GetOriginalTextEnabledOnInvoice,
           &TConfig::SetOriginalTextEnabledOnInvoice);
    option(
        tab, u"ChbInheritedDepositVatCode"_s, u"InheritedDepositVatCodeCaption"_s,
        u"On the final invoice the \"Deposit\" line always inherits the VAT rate of the original deposit invoice"_s,
        &TConfig::GetInheritedDepositVatCode, &TConfig::SetInheritedDepositVatCode);
    option(tab, u"ChbInvoiceTitleHUNAddition"_s, u"InvoiceTitleHUNAdditionCaption"_s,
           u"Show the addition on the invoice type on documents treated as invoices"_s,
           &TConfig::GetInvoiceTitleHUNAddition, &TConfig::SetInvoiceTitleHUNAddition);
    option(tab, u"ChbNumberOfCopiesEnabledOnInvoice"_s, u"NumberOfCopiesOnInvoiceCaption"_s,
           u"Show the number of copies on invoices"_s, &TConfig::GetNumberOfCopiesEnabledOnInvoice,
           &TConfig::SetNumberOfCopiesEnabledOnInvoice);
    option(tab, u"ChbCopyTextEnabledOnInvoice"_s, u"CopyTextEnabledCaption"_s,
           u"Allow the \"COPY\" mark"_s, &TConfig::GetCopyTextEnabledOnInvoice,
           &TConfig::SetCopyTextEnabledOnInvoice);

    // The legal texts of export invoices now belong to the VAT rates: only a note is shown, the
    // old controls stay loaded but hidden.
    ui.GbForexInvoiceLegalText = namedWidget<QGroupBox>(tab, u"GbForexInvoiceLegalText"_s);
    // Only the note and the button go into this layout. The former controls created below are
    // children of the group but have no place in it, so they would cover the note if they were
    // shown.
    auto *legal = new QHBoxLayout(ui.GbForexInvoiceLegalText);
    auto *legalNote = m_texts.caption(new QLabel(ui.GbForexInvoiceLegalText),
                                      u"ForexLegalTextMovedInformation"_s);
    legalNote->setWordWrap(true);
    ui.BuGotoVatRates = namedWidget<QPushButton>(ui.GbForexInvoiceLegalText, u"BuGotoVatRates"_s);
    ui.BuGotoVatRates->setText(u"»"_s);
    m_texts.hint(ui.BuGotoVatRates, u"GoToVatRatesHint"_s);
    legal->addWidget(legalNote, 1);
    legal->addWidget(ui.BuGotoVatRates);
    connect(ui.BuGotoVatRates, &QPushButton::clicked, this,
            [this] { ui.PcInvoiceSettings->setCurrentIndex(0); });
    ui.EdExportInvoiceLegalText =
        textField(ui.GbForexInvoiceLegalText, u"EdExportInvoiceLegalText"_s);
    ui.ChbExportInvoiceLegalTextEnabled =
        namedWidget<QCheckBox>(ui.GbForexInvoiceLegalText, u"ChbExportInvoiceLegalTextEnabled"_s);
    ui.EdExportInvoiceLegalTextAddition =
        textField(ui.GbForexInvoiceLegalText, u"EdExportInvoiceLegalTextAddition"_s);
    ui.ChbExportInvoiceLegalTextAdditionEnabled = namedWidget<QCheckBox>(
        ui.GbForexInvoiceLegalText, u"ChbExportInvoiceLegalTextAdditionEnabled"_s);
    // This box is a child of the page and not of the group, but it is hidden with the others. The
    // wide range keeps a large stored value from being cut to the default maximum of 99.
    ui.SeTaxnumberBindingLimit = namedWidget<QSpinBox>(tab, u"SeTaxnumberBindingLimit"_s);
    ui.SeTaxnumberBindingLimit->setRange(0, 999999999);
    // The list type is written out because the controls are of different classes, from which no
    // common element type can be deduced. An explicit hide() also lasts when the page itself is
    // shown later.
    for (QWidget *hidden : std::initializer_list<QWidget *>{
             ui.EdExportInvoiceLegalText, ui.ChbExportInvoiceLegalTextEnabled,
             ui.EdExportInvoiceLegalTextAddition, ui.ChbExportInvoiceLegalTextAdditionEnabled,
             ui.SeTaxnumberBindingLimit})
        hidden->hide();
    tab->layout()->addWidget(ui.GbForexInvoiceLegalText);
    return tab;
}

// Writes the current limit beside the spin box as the text made by cashLimitText(). It does
// nothing until the label exists. The label is created after the spin box, so a label that is set
// means the spin box can be read as well.
void TInvoiceSettingsFrame::refreshCashLimit()
{
    if (ui.LaPriceLimitInCash)
        ui.LaPriceLimitInCash->setText(InvoiceSettings::cashLimitText(
            text(u"AzazCaption"_s, u"That is"_s), ui.SePriceLimitInCash->value()));
}

// Asks first, then clears the deposit remainders in the database and reports that it is done. If
// the clearing throws, the report is skipped and the exception goes up to the runGuarded() call
// around the click handler.
void TInvoiceSettingsFrame::BuDepositRemainderClearClick()
{
    ConfirmationRequest request;
    request.text = text(u"ClearDepositRemaindersWarning"_s) + u'\r' + text(u"ContinueConfirm"_s);
    request.confirmationType = ctWarning;
    // Only crYes goes on; whatever else the dialog returns leaves the data untouched.
    if (m_services.dialogs.Confirmation(request) != crYes)
        return;
    InvoiceSettings::clearDepositRemainders(m_services.data.DataBase);
    m_services.dialogs.Information(text(u"FunctionDoneRefreshInvoiceListInformation"_s));
}
