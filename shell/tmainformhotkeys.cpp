// The function keys F1 to F12 of the main window: each starts the function the user chose for
// it on the function-key settings page, after the user's right is checked; a two-second guard
// keeps a held or repeated key from starting the same work twice.

#include "shell/tmainform.h"
#include "shell/info/thelpform.h"

#include "shell/ledgoraapplication.h"
#include "shell/pages/duelistwiring.h"
#include "shell/settings/hotkeys.h"

#include "data/archive/databasearchive.h"
#include "documents/editor/ui/tdraftpageframe.h"
#include "data/datamodule/tdataform.h"
#include "data/users/users.h"
#include "foundation/translation/tkorvlanguage.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/ui/slotguard.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "invoice/editor/ui/tinvoiceframedeposit.h"
#include "masterdata/customers/ui/tcustomerserviceframe.h"
#include "masterdata/products/ui/tproductlistframe.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Sees every key pressed in the program and hands F1 to F12 of the main window over, once per
// press (a key passed on to the parents of a control is the same press).
class HotkeyFilter final : public QObject
{
public:
    // The main window is the filter's QObject parent, so the filter is deleted with it and the
    // reference m_mainForm stays valid for as long as keys arrive.
    explicit HotkeyFilter(TMainForm &mainForm)
        : QObject(&mainForm)
        , m_mainForm(mainForm)
    {
        qApp->installEventFilter(this);
    }
    ~HotkeyFilter() override { qApp->removeEventFilter(this); }

protected:
    // Returns false on every path, so a function key also goes on to the control that would have
    // received it without the filter.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A filter on the application sees the events of all its objects, not only widgets. This
        // test comes first because the casts below rely on it.
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() < Qt::Key_F1 || key->key() > Qt::Key_F12)
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        // Keys pressed in another top-level window, or while a modal window is open, start
        // nothing.
        if (widget->window() != &m_mainForm || QApplication::activeModalWidget())
            return false;
        // The press is handled where it arrives first: the focused control, or the window.
        QWidget *focus = QApplication::focusWidget();
        // A control that doesn't accept a key passes it to its parent, and each of these
        // deliveries comes through the filter. Only the one to the focus widget counts, or the one
        // to the window itself when nothing has the focus; without this test one press could run
        // several times.
        if (focus ? widget != focus : widget != &m_mainForm)
            return false;
        runGuarded(&m_mainForm, [this, code = key->key()] { m_mainForm.ShortCutHandler(code); });
        return false;
    }

private:
    TMainForm &m_mainForm;
};

} // namespace

void TMainForm::setupHotkeys()
{
    HotkeyTimer = new QTimer(this);
    HotkeyTimer->setObjectName(u"HotkeyTimer"_s);
    // The guard's length in milliseconds. The timer repeats by default, so HotkeyTimerTimer stops
    // it at its first tick.
    HotkeyTimer->setInterval(2000);
    connect(HotkeyTimer, &QTimer::timeout, this,
            [this] { runGuarded(this, [this] { HotkeyTimerTimer(); }); });
    new HotkeyFilter(*this);
}

void TMainForm::ShortCutHandler(int key)
{
    if (key < Qt::Key_F1 || key > Qt::Key_F12 || !Config)
        return;
    // The stored assignments are numbered from 1: F1 gives 1, F5 gives 5 and F12 gives 12.
    StartFunctionsByHotkey(Hotkeys::storedId(*Config, key - Qt::Key_F1 + 1));
}

// Ends the guard, either when the two seconds are over or directly from the CloseProgram case.
void TMainForm::HotkeyTimerTimer()
{
    fHotkeySemafor = false;
    HotkeyTimer->stop();
}

// Runs one function by its id. Most cases first show the function's page and then press the button
// or call the method a user would use there; if the page or the draft state doesn't fit, the page
// is merely shown.
void TMainForm::StartFunctionsByHotkey(int id)
{
    const Hotkeys::Function *function = Hotkeys::find(id);
    if (!function || id == Hotkeys::NotUsed)
        return;
    // While the guard is set, every function but Help is refused, not just the one that set it.
    // The refusal comes before the timer is started, so a held key doesn't prolong the guard.
    if (fHotkeySemafor && id != Hotkeys::Help)
        return;
    // Tested before the guard is set, so that a press ignored here doesn't block the next one.
    if (!fActivated)
        return;
    fHotkeySemafor = true;
    HotkeyTimer->start();

    const TLoginedUserData &user = LoginedUser();
    // A negative right means that the function needs none. The user with id -1 and supervisors
    // skip the check; for the others TiltFunctionThisUser answers true when the function is
    // barred. The guard is already running, so a held key doesn't repeat the balloon at once.
    if (function->right >= 0 && user.UserId != -1 && !user.Supervisor &&
        TiltFunctionThisUser(function->right, user)) {
        ShowInformationBalloon(text(u"WarningCaption"_s) + u'!', text(u"AccessDeniedInformation"_s),
                               PaUsername, 1);
        return;
    }

    // The draft state is read once, before any page opens, and the cases below decide by this
    // snapshot.
    const OpenDrafts drafts = OpenDocumentDrafts();
    const auto open = [this](const QString &sheet) { tabSheetHandler(true, sheet, true); };
    auto *invoice = qobject_cast<TInvoiceFrame *>(PageOf(u"MTsInvoice"_s));
    switch (id) {
    case Hotkeys::NewInvoice:
    case Hotkeys::NewInvoiceWithBarcode:
        open(u"MTsNewInvoice"_s);
        // An open deposit invoice keeps an ordinary one from being started; the page shows and
        // nothing more happens.
        if (!invoice || drafts.depositInvoice)
            return;
        if (id == Hotkeys::NewInvoice) {
            if (drafts.invoice)
                invoice->BuNewTetelClick();
            else
                invoice->BuNewSzamlaClick();
            return;
        }
        // With an invoice already open the barcode input starts in that draft, otherwise a new
        // invoice is begun first.
        if (!drafts.invoice)
            invoice->BuNewSzamlaClick();
        invoice->InitBarcodeInput(true);
        return;
    case Hotkeys::NewDepositInvoice:
        open(u"MTsNewDepositInvoice"_s);
        // Started only when neither an ordinary nor a deposit invoice is open.
        if (invoice && invoice->DepositSheet() && !drafts.invoice && !drafts.depositInvoice)
            invoice->DepositSheet()->BuNewDepositinvoiceClick();
        return;
    case Hotkeys::CloseInvoice:
        // The ordinary invoice is closed in preference to a deposit invoice. With neither open,
        // the key just shows the invoice page.
        if (invoice && drafts.invoice) {
            open(u"MTsNewInvoice"_s);
            invoice->BuCloseszamlaClick();
        } else if (invoice && drafts.depositInvoice && invoice->DepositSheet()) {
            open(u"MTsNewDepositInvoice"_s);
            invoice->DepositSheet()->BuCloseDepositInvoiceClick();
        } else {
            open(u"MTsNewInvoice"_s);
        }
        return;
    case Hotkeys::InvoiceList:
        open(u"MTsInvoiceQuery"_s);
        return;
    case Hotkeys::NewDelivery:
    case Hotkeys::CloseDelivery:
    case Hotkeys::NewQuotation:
    case Hotkeys::CloseQuotation: {
        // Four functions share this path. For CloseQuotation, delivery is false, so
        // MTsNewQuotation is opened, the frame is taken from MTsQuotation and its open draft is
        // closed.
        const bool delivery = id == Hotkeys::NewDelivery || id == Hotkeys::CloseDelivery;
        open(delivery ? u"MTsNewDelivery"_s : u"MTsNewQuotation"_s);
        auto *page = qobject_cast<TDraftPageFrame *>(
            PageOf(delivery ? u"MTsDelivery"_s : u"MTsQuotation"_s));
        if (!page)
            return;
        if (id == Hotkeys::NewDelivery || id == Hotkeys::NewQuotation)
            page->NewDocumentOrLine();
        else
            page->CloseOpenDraft();
        return;
    }
    // The goods-receipt and stock-taking pages: their own buttons, as far as they are enabled.
    case Hotkeys::NewIncomingCert:
        open(u"MTsNewIncomingCert"_s);
        // BuNewTetel is tried first; BuNewIncomingCert is pressed only if that button couldn't be,
        // so one key press never clicks both.
        if (!clickEnabled(PageOf(u"MTsIncomingCert"_s), u"BuNewTetel"_s))
            clickEnabled(PageOf(u"MTsIncomingCert"_s), u"BuNewIncomingCert"_s);
        return;
    case Hotkeys::CloseIncomingCert:
        open(u"MTsNewIncomingCert"_s);
        clickEnabled(PageOf(u"MTsIncomingCert"_s), u"BuCloseIncomingCert"_s);
        return;
    case Hotkeys::NewInventory:
        open(u"MTsNewInventory"_s);
        clickEnabled(PageOf(u"MTsStock"_s), u"BuNewInventory"_s);
        return;
    case Hotkeys::Stock:
        open(u"MTsStockList"_s);
        return;
    case Hotkeys::StockMovement: // the movement list's product choice opens at once
        open(u"MTsStockMovement"_s);
        clickEnabled(PageOf(u"MTsStock"_s), u"BuSelectProduct"_s);
        return;
    case Hotkeys::Settings:
        open(u"MTsSettings"_s);
        return;
    case Hotkeys::Maintenance:
        open(u"MTsMaintenance"_s);
        return;
    case Hotkeys::NewProduct:
        open(u"MTsProducts"_s);
        if (auto *products = qobject_cast<TProductListFrame *>(PageOf(u"MTsProducts"_s)))
            products->NewProduct();
        return;
    case Hotkeys::NewCustomer:
        open(u"MTsCustomer"_s);
        if (auto *customers = qobject_cast<TCustomerServiceFrame *>(PageOf(u"MTsCustomer"_s)))
            customers->BuNewClick();
        return;
    case Hotkeys::WebshopOrders:
        open(u"MTsProductOrder"_s);
        return;
    case Hotkeys::CreditsDebits:
        showDueList(*this);
        return;
    case Hotkeys::Help:
        BuHelpClick();
        return;
    case Hotkeys::SaveDatabase:
        SaveDatabaseByHotkey();
        return;
    case Hotkeys::TreeMenu:
        BuTreeMenuClick();
        return;
    case Hotkeys::CloseProgram:
        // The guard is lifted before closing: if the window refuses to close, the function keys
        // work again at once.
        HotkeyTimerTimer();
        close();
        return;
    default:
        return;
    }
}

// Presses a button found by its object name anywhere below the page, and tells whether it did. A
// missing page or button gives false.
bool TMainForm::clickEnabled(QWidget *page, const QString &buttonName)
{
    auto *button = page ? page->findChild<QPushButton *>(buttonName) : nullptr;
    // Visibility is judged relative to the page, so a button hidden inside it is refused while a
    // page that isn't on screen itself doesn't matter.
    if (!button || !button->isEnabled() || !button->isVisibleTo(page))
        return false;
    button->click();
    return true;
}

// Without a data module or an archive path the key does nothing and shows no message. Only an
// explicit yes to the question starts the archive.
void TMainForm::SaveDatabaseByHotkey()
{
    TDataForm *data = m_application.DataForm();
    if (!data || Config->GetArchivePath().trimmed().isEmpty())
        return;
    if (m_application.Dialogs().Confirmation(text(u"ConfirmArchive"_s), false) != crYes)
        return;
    DatabaseArchive archive(*data, *this, m_application.Dialogs(), *Provider());
    archive.ArchiveDatabase(true);
}

void TMainForm::BuHelpClick()
{
    ShowHelpTopic(u"altalanos_tudnivalok_sugo.htm"_s);
}

// Null until ShowHelpTopic has shown a page for the first time.
THelpForm *TMainForm::HelpForm() const
{
    return m_helpForm;
}

void TMainForm::ShowHelpTopic(const QString &topic)
{
    // A topic may name a place within its page. "a.htm#b" gives 5, so left(5) is the file "a.htm"
    // and mid(6) the place "b". Without a '#' the result is -1, and left(-1) returns the whole
    // topic.
    const qsizetype hash = topic.indexOf(u'#');
    // The topic in the program's language where there is one ("Help/english/…" beside
    // "KVI_english.lng"), else the Hungarian one.
    QString path = QDir(fAppDir).filePath(u"Help/"_s + topic.left(hash));
    QString language = QFileInfo(m_language->Filename()).completeBaseName();
    if (language.startsWith(u"KVI_"_s))
        language = language.mid(4);
    if (!language.isEmpty()) {
        const QString translated =
            QDir(fAppDir).filePath(u"Help/"_s + language + u'/' + topic.left(hash));
        // Checked page by page, so a translation that lacks some pages still falls back for just
        // those.
        if (QFileInfo(translated).isFile())
            path = translated;
    }
    // The page is read by the program's own window: a desktop without a browser shows it too.
    if (!QFileInfo(path).isFile()) {
        QString missing = text(u"HelpPageMissingError"_s);
        // The built-in wording stands in when the language has no text for this message; it needs
        // the %1 for the path.
        if (missing.isEmpty())
            missing = u"A súgó oldala nem található: %1"_s;
        m_application.Dialogs().Information(missing.arg(QDir::toNativeSeparators(path)), false,
                                            itWarning);
        return;
    }
    QUrl url = QUrl::fromLocalFile(path);
    // The place is set separately because fromLocalFile would treat a '#' as part of the file
    // name.
    if (hash >= 0)
        url.setFragment(topic.mid(hash + 1));
    // One help window is made on first use and reused after that, owned by the main window.
    if (!m_helpForm)
        m_helpForm = new THelpForm(text(u"HelpCaption"_s), this);
    // Set at each call, as the program's language may have changed since the window was made.
    m_helpForm->setWindowTitle(text(u"HelpCaption"_s));
    m_helpForm->showPage(url);
    // Asked for from a window that holds the input (the login, a settings window), the help
    // stands above it and takes the input itself; else it stays open beside the work.
    const Qt::WindowModality modality =
        QApplication::activeModalWidget() && QApplication::activeModalWidget() != m_helpForm
            ? Qt::ApplicationModal
            : Qt::NonModal;
    // Qt applies a new modality only when a window is shown, so a visible one is hidden first and
    // shown again below.
    if (m_helpForm->windowModality() != modality) {
        m_helpForm->hide();
        m_helpForm->setWindowModality(modality);
    }
    m_helpForm->show();
    m_helpForm->raise();
    m_helpForm->activateWindow();
}
