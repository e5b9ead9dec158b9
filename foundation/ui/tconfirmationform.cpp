/*
 * Asks a modal yes/no question, optionally with lists for the printer and the print languages, and
 * turns the way it ends into a number. The constructor builds the widgets once; Confirm stores its
 * options in members, shows the rows asked for, fills the lists, sizes the window and runs it.
 * FormActivate, FormClose and the click handlers read those members, so they must be set before
 * exec. Choices in the lists go to the settings and the shell at once, whatever the answer will
 * be. Either of the two may be missing, and the question is still asked.
 */
#include "foundation/ui/tconfirmationform.h"

#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/shared/shellservices.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/captionpanel.h"
#include "foundation/ui/dialogimages.h"
#include "foundation/ui/dialoglayout.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/uienvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcConfirmation, "ledgora.ui.confirmation", QtWarningMsg)

constexpr int ButtonPanelTop = 80;
// The label's height before any growth. It starts at 11 and so ends at 66, above the buttons at
// 80.
constexpr int MessageHeight = 55;
// The rows under the question: the printer, the language, the second language.
constexpr int PrinterRowTop = 138;
// The rows are 35 apart (138, 173, 208) and 24 high, which leaves 11 between them.
constexpr int LanguageRowTop = 173;
constexpr int SecondLanguageRowTop = 208;
constexpr int RowLeft = 11;
constexpr int RowCaptionWidth = 193;
// Used when the printer row has no list: 11 + 472 = 483, the same right edge as the lists have
// with 210 + 273.
constexpr int RowWideCaptionWidth = 472;
constexpr int ListLeft = 210;
constexpr int ListWidth = 273;
constexpr int RowHeight = 24;

// The left edge counts from the button panel. Buttons are 84 wide and their places 90 apart, so 6
// separates neighbours.
QPushButton *createButton(QWidget *parent, const QString &name, int left)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setGeometry(left, 3, 84, 24);
    return button;
}

QComboBox *createList(QWidget *parent, const QString &name, int top)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(name);
    list->setGeometry(ListLeft, top, ListWidth, RowHeight);
    return list;
}

// The printers with their state, then the preview and the PDF file with their pictures.
void fillPrinterList(QComboBox *list, const PrinterListEntries &entries)
{
    list->clear();
    list->setIconSize(QSize(16, 16));
    for (int i = 0; i < entries.entries.size(); ++i) {
        // An entry's kind follows from its position, and the PDF file is what remains. With
        // printerCount 3 and previewIndex 3, rows 0 to 2 are printers, row 3 is the preview and
        // row 4 the PDF file.
        DialogImage image = DialogImage::PdfFile;
        if (i < entries.printerCount)
            image = installedPrinterUsable(entries.entries[i]) ? DialogImage::PrinterReady
                                                               : DialogImage::PrinterFailing;
        else if (i == entries.previewIndex)
            image = DialogImage::Preview;
        list->addItem(dialogIcon(image, 16), entries.entries[i]);
    }
    list->setCurrentIndex(entries.current);
}

// The program's languages, each with its flag (35 by 22, kept in proportion).
void fillLanguageList(QComboBox *list, const ShellServices *shell)
{
    // Cleared before the shell is tested, so that without a shell the list is empty and keeps no
    // old entries.
    list->clear();
    list->setIconSize(QSize(24, 15));
    if (!shell)
        return;
    const QStringList names = shell->languageNames();
    // A row's number is the shell's language index, and the change handlers pass it on as such. A
    // language without a flag therefore still gets its row, with an empty icon.
    for (int i = 0; i < names.size(); ++i) {
        const QString flag = shell->languageFlagPath(i);
        list->addItem(flag.isEmpty() ? QIcon() : QIcon(flag), names[i]);
    }
}

} // namespace

TConfirmationForm::TConfirmationForm(DialogService &dialogs, QWidget *parent)
    : TBaseForm(parent)
    , m_dialogs(dialogs)
{
    // The widgets must exist before the provider's callback is set, because ProviderNeedSet writes
    // its texts into them.
    buildUi();
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
}

TConfirmationForm::~TConfirmationForm() = default;

void TConfirmationForm::buildUi()
{
    setKeyPreview(true);
    setClientSize(494, 241);

    ui.LaMessage = createMessageLabel(PaMain(), QRect(48, 11, 411, MessageHeight));

    // The four pictures share one place; showImages leaves at most one of them visible.
    ui.ImConfirm = createImage(PaMain(), u"ImConfirm"_s, DialogImage::Confirm, 8, 8);
    ui.ImWarning = createImage(PaMain(), u"ImWarning"_s, DialogImage::Warning, 8, 8);
    ui.ImError = createImage(PaMain(), u"ImError"_s, DialogImage::Error, 8, 8);
    ui.ImNAV = createImage(PaMain(), u"ImNAV"_s, DialogImage::Nav, 8, 8);

    ui.PaQUILMO = createPanel(PaMain(), u"PaQUILMO"_s, 0);
    ui.PaQUILMO->setGeometry(461, 11, 28, 28);
    ui.ImQUILMO = createImage(ui.PaQUILMO, u"ImQUILMO"_s, DialogImage::Quilmo, 2, 2, 24);
    ui.PaQUILMO->hide();

    ui.PaOSS = createPanel(PaMain(), u"PaOSS"_s, 0);
    ui.PaOSS->setGeometry(461, 11, 28, 28);
    ui.ImOSS = createImage(ui.PaOSS, u"ImOSS"_s, DialogImage::Oss, 2, 2, 24);
    ui.PaOSS->hide();

    ui.PaGombok = createPanel(PaMain(), u"PaGombok"_s, 2);
    ui.PaGombok->setGeometry(153, ButtonPanelTop, 366, 30);
    ui.BuYes = createButton(ui.PaGombok, u"BuYes"_s, 6);
    ui.BuNo = createButton(ui.PaGombok, u"BuNo"_s, 96);
    ui.BuCancel = createButton(ui.PaGombok, u"BuCancel"_s, 186);
    ui.BuOther1 = createButton(ui.PaGombok, u"BuOther1"_s, 186);
    ui.BuOther2 = createButton(ui.PaGombok, u"BuOther2"_s, 276);
    // The result given to done ends exec, and Confirm translates it into the answer's number.
    connect(ui.BuYes, &QPushButton::clicked, this, [this] { done(mrYes); });
    connect(ui.BuNo, &QPushButton::clicked, this, [this] { done(mrNo); });
    connect(ui.BuCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(ui.BuOther1, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuOther1Click(); }); });
    connect(ui.BuOther2, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuOther2Click(); }); });

    // The printers show whether they can be opened, the languages their flags.
    ui.PaPrinter = createCaptionPanel(PaMain(), u"PaPrinter"_s, 3);
    ui.PaPrinter->setGeometry(RowLeft, PrinterRowTop, RowCaptionWidth, RowHeight);
    ui.CoBprinterlist = createList(PaMain(), u"CoBprinterlist"_s, PrinterRowTop);
    // The signal activated comes only from the user's choice, so filling the list or setting its
    // index in code does not run the handler.
    connect(ui.CoBprinterlist, &QComboBox::activated, this,
            [this] { runGuarded(this, [this] { CoBprinterlistChange(); }); });

    ui.PaLanguage = createCaptionPanel(PaMain(), u"PaLanguage"_s, 0);
    ui.PaLanguage->setGeometry(RowLeft, LanguageRowTop, RowCaptionWidth, RowHeight);
    ui.CobLanguage = createList(PaMain(), u"CobLanguage"_s, LanguageRowTop);
    connect(ui.CobLanguage, &QComboBox::activated, this,
            [this] { runGuarded(this, [this] { CobLanguageChange(); }); });

    ui.ChbEnableSecondLanguage = new QCheckBox(PaMain());
    ui.ChbEnableSecondLanguage->setObjectName(u"ChbEnableSecondLanguage"_s);
    ui.ChbEnableSecondLanguage->setGeometry(RowLeft, SecondLanguageRowTop, RowCaptionWidth,
                                            RowHeight);
    // Like activated, clicked is not emitted when code calls setChecked; fillLists therefore calls
    // the handler itself.
    connect(ui.ChbEnableSecondLanguage, &QCheckBox::clicked, this,
            [this] { runGuarded(this, [this] { ChbEnableSecondLanguageClick(); }); });
    ui.CobSecondLanguage = createList(PaMain(), u"CobSecondLanguage"_s, SecondLanguageRowTop);
    // Stays disabled until ChbEnableSecondLanguageClick finds the box ticked.
    ui.CobSecondLanguage->setEnabled(false);
    connect(ui.CobSecondLanguage, &QComboBox::activated, this,
            [this] { runGuarded(this, [this] { CobSecondLanguageChange(); }); });
}

int TConfirmationForm::Confirm(const QString &ConfirmText, bool EnableCancel,
                               bool EnablePrinterList, bool EnableLanguageList,
                               bool EnableSecondLanguageList,
                               const QString &SecondLanguageCheckboxText, bool TopMost,
                               TConfirmationOtherButtonType OtherButton1Type,
                               TConfirmationOtherButtonType OtherButton2Type,
                               TConfirmationType ConfirmationType)
{
    showImages(ConfirmationType);

    // All options are stored before they are needed: fillLists reads the two language flags,
    // FormActivate the buttons' options.
    m_enableCancel = EnableCancel;
    m_topMost = TopMost;
    m_otherButton1Type = OtherButton1Type;
    m_otherButton2Type = OtherButton2Type;
    m_enableLanguage = EnableLanguageList;
    m_enableSecondLanguage = EnableSecondLanguageList;
    ui.LaMessage->setText(ConfirmText);

    // A row shows only when its window is tall enough for it: the short question has none, the
    // printer row comes with any list, the language rows with the language list.
    const bool anyList = EnablePrinterList || EnableLanguageList || EnableSecondLanguageList;
    ui.PaPrinter->setVisible(anyList);
    ui.CoBprinterlist->setVisible(EnablePrinterList);
    ui.PaLanguage->setVisible(EnableLanguageList);
    ui.CobLanguage->setVisible(EnableLanguageList);
    ui.ChbEnableSecondLanguage->setVisible(EnableLanguageList && EnableSecondLanguageList);
    ui.CobSecondLanguage->setVisible(EnableLanguageList && EnableSecondLanguageList);
    if (EnablePrinterList) {
        setPanelCaption(ui.PaPrinter, mainText(u"PrinterListCaption"_s) + u':');
        ui.PaPrinter->resize(RowCaptionWidth, RowHeight);
    } else {
        setPanelCaption(ui.PaPrinter, mainText(u"RemotePrintCaption"_s));
        ui.PaPrinter->resize(RowWideCaptionWidth, RowHeight);
    }

    try {
        fillLists();
    } catch (const std::exception &error) {
        // The question is still worth asking without the lists.
        qCWarning(lcConfirmation) << "The confirmation's lists could not be filled:"
                                  << error.what();
    }

    ui.ChbEnableSecondLanguage->setText(SecondLanguageCheckboxText);

    // Stays 0 when there are no settings, which is also the case when there is no shell.
    int allowance = 0;
    if (const TConfig *settings = config()) {
        const ShellServices *shell = uiEnvironment().shell;
        allowance = styleAllowance(settings->GetUseCustomStyle(),
                                   shell ? shell->activeStyleName() : QString(),
                                   settings->GetBorderByStyle());
    }
    const ConfirmationLayout layout = confirmationLayout(
        EnableCancel, EnablePrinterList, EnableLanguageList, EnableSecondLanguageList,
        OtherButton1Type, OtherButton2Type, allowance, dpiFactor());
    // A long question makes the window taller: the buttons and the rows go below its text.
    ui.LaMessage->resize(ui.LaMessage->width(), MessageHeight);
    // Measured with the text already set and the label back at its base height. With a growth of
    // 20 the label becomes 75 high, the buttons move to 100, the printer row to 158, and the
    // window gets 20 taller.
    const int growth = messageLabelGrowth(*ui.LaMessage, layout.height);
    ui.LaMessage->resize(ui.LaMessage->width(), MessageHeight + growth);
    // Positions are worked out from the constants, not from where the widgets stand, so growth
    // from an earlier call cannot add up.
    ui.PaGombok->move(layout.buttonPanelLeft, ButtonPanelTop + growth);
    for (QWidget *row : {static_cast<QWidget *>(ui.PaPrinter),
                         static_cast<QWidget *>(ui.CoBprinterlist)})
        row->move(row->x(), PrinterRowTop + growth);
    for (QWidget *row : {static_cast<QWidget *>(ui.PaLanguage),
                         static_cast<QWidget *>(ui.CobLanguage)})
        row->move(row->x(), LanguageRowTop + growth);
    for (QWidget *row : {static_cast<QWidget *>(ui.ChbEnableSecondLanguage),
                         static_cast<QWidget *>(ui.CobSecondLanguage)})
        row->move(row->x(), SecondLanguageRowTop + growth);
    setClientSize(width(), layout.height + growth);

    // Window flags can change only while the window is hidden.
    setWindowFlag(Qt::WindowStaysOnTopHint, m_topMost);
    // Blocks until the window has closed. The printer list's current entry is then combined with
    // the answer, which is how a yes becomes the number for the preview or the PDF file; without
    // that list the plain answer stands.
    const int answer = confirmationAnswer(exec());
    return EnablePrinterList ? m_printerList.answer(ui.CoBprinterlist->currentIndex(), answer)
                             : answer;
}

// Cancel has no number here, so it cannot be reached this way.
QPushButton *TConfirmationForm::buttonByNumber(int number) const
{
    switch (number) {
    case 1:
        return ui.BuYes;
    case 2:
        return ui.BuNo;
    case 3:
        return ui.BuOther1;
    case 4:
        return ui.BuOther2;
    default:
        return nullptr;
    }
}

// A ctQUILMO question shows the ordinary confirmation picture and its badge at the right; ctOSS
// shows only its badge; the other types show one picture and no badge.
void TConfirmationForm::showImages(TConfirmationType type)
{
    ui.ImError->hide();
    ui.ImWarning->hide();
    ui.ImConfirm->hide();
    ui.PaQUILMO->setVisible(type == ctQUILMO);
    ui.ImQUILMO->setVisible(type == ctQUILMO);
    ui.ImNAV->setVisible(type == ctNAV);
    ui.PaOSS->setVisible(type == ctOSS);
    ui.ImOSS->setVisible(type == ctOSS);

    QLabel *image = nullptr;
    switch (type) {
    case ctConfirmation:
    case ctQUILMO:
        image = ui.ImConfirm;
        break;
    case ctWarning:
        image = ui.ImWarning;
        break;
    case ctError:
        image = ui.ImError;
        break;
    case ctNAV:
        image = ui.ImNAV;
        break;
    case ctOSS:
        break;
    }
    // Null for ctOSS, whose badge was already shown above.
    if (image) {
        image->show();
        image->raise();
    }
}

// Restores the stored choices and applies them. Setting an index or a tick in code emits none of
// the signals connected in buildUi, so the language and tick box handlers are called by hand.
void TConfirmationForm::fillLists()
{
    const ShellServices *shell = uiEnvironment().shell;
    const TConfig *settings = config();

    // Kept in a member because the entries are needed again later: CoBprinterlistChange compares
    // with the printer count, and Confirm works out the final answer from them.
    m_printerList = printerListEntries(installedPrinterNames(),
                                       settings ? settings->GetPrinterName() : QString(),
                                       m_previewEntry, m_pdfEntry);
    fillPrinterList(ui.CoBprinterlist, m_printerList);

    if (m_enableLanguage) {
        fillLanguageList(ui.CobLanguage, shell);
        // Without settings the first language is selected.
        ui.CobLanguage->setCurrentIndex(settings ? settings->GetLastSelectedLanguage() : 0);
        CobLanguageChange();
    }
    if (m_enableSecondLanguage) {
        fillLanguageList(ui.CobSecondLanguage, shell);
        // A starting value only; when both shell and settings exist, the stored second language
        // replaces it below.
        ui.CobSecondLanguage->setCurrentIndex(shell ? shell->languageIndex() : 0);
        ui.ChbEnableSecondLanguage->setChecked(settings && settings->GetEnableSecondLanguage());
        // Enables or disables the list to match the tick. Without settings the box is unticked, so
        // the list is disabled.
        ChbEnableSecondLanguageClick();
        // This only selects the row. The shell is given the second language when the user picks
        // one, or by FormClose after a yes.
        if (shell && settings)
            ui.CobSecondLanguage->setCurrentIndex(
                shell->indexOfLanguage(settings->GetSecondLanguage()));
    }
}

// Choosing the preview or the PDF file leaves the stored printer as it was; that choice only
// affects the number Confirm returns.
void TConfirmationForm::CoBprinterlistChange()
{
    ShellServices *shell = uiEnvironment().shell;
    TConfig *settings = config();
    // The preview and the PDF file are no printers.
    if (!shell || !settings || !shell->printerInstalled() ||
        ui.CoBprinterlist->currentIndex() >= m_printerList.printerCount)
        return;
    settings->SetPrinterName(ui.CoBprinterlist->currentText());
    // The name is read back from the settings, so reports use exactly what the settings now hold.
    shell->setReportPrinter(settings->GetPrinterName());
}

// Runs for the user's choice and also from fillLists, so the shell knows the language shown even
// if the user never touches the list.
void TConfirmationForm::CobLanguageChange()
{
    const int index = ui.CobLanguage->currentIndex();
    if (ShellServices *shell = uiEnvironment().shell)
        shell->setPrintLanguageIndexActive(index);
    if (TConfig *settings = config())
        settings->SetLastSelectedLanguage(index);
}

// The second language is stored by its file name, whereas the first is stored by index. fillLists
// turns the name back into a row with indexOfLanguage, so both must use the same kind of name.
void TConfirmationForm::CobSecondLanguageChange()
{
    ShellServices *shell = uiEnvironment().shell;
    if (!shell)
        return;
    const QString fileName = shell->languageFileName(ui.CobSecondLanguage->currentIndex());
    shell->initSecondLanguage(fileName);
    if (TConfig *settings = config())
        settings->SetSecondLanguage(fileName);
}

// The tick is saved right away and stays saved even if the question is then answered with no.
void TConfirmationForm::ChbEnableSecondLanguageClick()
{
    const bool ticked = ui.ChbEnableSecondLanguage->isChecked();
    if (TConfig *settings = config())
        settings->SetEnableSecondLanguage(ticked);
    ui.CobSecondLanguage->setEnabled(ticked);
}

// The news button opens a page and leaves the question open. The other two kinds end it with
// mrIgnore, the result that stands for the first extra button.
void TConfirmationForm::BuOther1Click()
{
    switch (m_otherButton1Type) {
    case cobtVersionHistory:
        openWebPage(MakerPages::news());
        break;
    case cobtEInvoice:
    case cobtRemotePrint:
        done(mrIgnore);
        break;
    case cobtDisabled:
        break;
    }
}

void TConfirmationForm::BuOther2Click()
{
    // Ends with mrRetry, not mrIgnore, so the two extra buttons can be told apart even when both
    // are of the same kind.
    if (m_otherButton2Type == cobtEInvoice || m_otherButton2Type == cobtRemotePrint)
        done(mrRetry);
}

// Empty for cobtDisabled, whose button FormActivate hides.
QString TConfirmationForm::otherButtonCaption(TConfirmationOtherButtonType type) const
{
    switch (type) {
    case cobtVersionHistory:
        return Provider()->GetValue(u"NewsCaption"_s);
    case cobtEInvoice:
        return Provider()->GetValue(u"EInvoiceCaption"_s);
    case cobtRemotePrint:
        return Provider()->GetValue(u"RemotePrintCaption"_s);
    case cobtDisabled:
        break;
    }
    return QString();
}

// Applies the options Confirm stored to the buttons. Custom captions are written over the
// translated ones that ProviderNeedSet sets; an empty one leaves the translation in place.
void TConfirmationForm::FormActivate()
{
    TBaseForm::FormActivate();
    ui.BuOther1->setText(otherButtonCaption(m_otherButton1Type));
    ui.BuOther2->setText(otherButtonCaption(m_otherButton2Type));
    ui.BuCancel->setVisible(m_enableCancel);
    ui.BuOther1->setVisible(m_otherButton1Type != cobtDisabled);
    ui.BuOther2->setVisible(m_otherButton2Type != cobtDisabled);
    if (!m_customButton1Caption.isEmpty())
        ui.BuYes->setText(m_customButton1Caption);
    if (!m_customButton2Caption.isEmpty())
        ui.BuNo->setText(m_customButton2Caption);
    // The guarded pointer is null if the control has been destroyed, and a control that is hidden
    // in this window gets no focus.
    if (m_customFocusedControl && m_customFocusedControl->isVisibleTo(this))
        m_customFocusedControl->setFocus();
}

// Can refuse the close: if the two print languages clash, the user is told and the action becomes
// caNone. In that case nothing is passed to the shell.
void TConfirmationForm::FormClose(TCloseAction &action)
{
    TBaseForm::FormClose(action);
    m_customFocusedControl = nullptr;
    m_customButton1Caption.clear();
    m_customButton2Caption.clear();
    if (refusesSameLanguages(m_enableSecondLanguage, ui.ChbEnableSecondLanguage->isChecked(),
                             ui.CobLanguage->currentIndex(), ui.CobSecondLanguage->currentIndex(),
                             result())) {
        m_dialogs.Information(Provider()->GetValue(u"AlikeLanguageInformation"_s));
        action = caNone;
        return;
    }
    // The second language shown is the one printed.
    if (m_enableSecondLanguage && ui.ChbEnableSecondLanguage->isChecked() && result() == mrYes)
        CobSecondLanguageChange();
    // Set for every close that is let through, not just after a yes, so the shell's flag follows
    // the tick box.
    if (ShellServices *shell = uiEnvironment().shell)
        shell->setNeedSecondLanguage(ui.ChbEnableSecondLanguage->isChecked());
}

// Escape ends the question as a no, so Confirm returns 1, unlike other ways of closing the window,
// which count as cancel.
bool TConfirmationForm::FormKeyDown(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    done(mrNo);
    return true;
}

// Fills in the texts that come from the provider; the captions of the extra buttons and of the
// printer row depend on the question and are set elsewhere.
void TConfirmationForm::ProviderNeedSet()
{
    setWindowTitle(Provider()->GetValue(u"ConfirmationFormCaption"_s));
    ui.BuYes->setText(Provider()->GetValue(u"YesCaption"_s));
    ui.BuNo->setText(Provider()->GetValue(u"NoCaption"_s));
    ui.BuCancel->setText(Provider()->GetValue(u"CancelCaption"_s));
    setPanelCaption(ui.PaLanguage, Provider()->GetValue(u"LanguageCaption"_s) + u':');
    ui.ImQUILMO->setToolTip(Provider()->GetValue(u"InvoiceReportedAfterCloseHint"_s));
    ui.ImOSS->setToolTip(Provider()->GetValue(u"InvoiceNotReportedOssHint"_s));
}

// Null without a shell, so callers test the result before using it.
TConfig *TConfirmationForm::config() const
{
    const ShellServices *shell = uiEnvironment().shell;
    return shell ? shell->config() : nullptr;
}

#include "moc_tconfirmationform.cpp"
