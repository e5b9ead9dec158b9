// The products page's webshop menu: the selected products into the webshop and out of it.

#include "masterdata/products/ui/tproductlistframe.h"

#include "foundation/shared/dialogservice.h"
#include "foundation/ui/slotguard.h"
#include "webshop/wsdataform.h"

#include <QAction>
#include <QCursor>
#include <QKeySequence>
#include <QMenu>
#include <QPushButton>

using namespace Qt::StringLiterals;

// Creates the submenu first, because the item helper below adds its actions to ui.MiWebshop.
void TProductListFrame::buildWebshopMenu()
{
    ui.MiWebshop = ui.PmProduct->addMenu(QString());
    ui.MiWebshop->setObjectName(u"MiWebshop"_s);
    m_texts.action(ui.MiWebshop->menuAction(), u"WebShopCaption"_s, u"Webshop"_s);
    // The work is stored in the handler and run through runGuarded, as are the upload button's
    // clicks.
    const auto item = [this](const QString &name, const QString &key, const QKeySequence &keys,
                             std::function<void()> work) {
        QAction *action = ui.MiWebshop->addAction(QString());
        action->setObjectName(name);
        m_texts.action(action, key, key);
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this,
                [this, work = std::move(work)] { runGuarded(this, work); });
    };
    item(u"MiAssignToWebshop"_s, u"AssignSelectedToWebshopCaption"_s,
         QKeySequence(u"Ctrl+W"_s), [this] { AssignSelectedToWebshop(); });
    item(u"MiRemoveFromWebshop"_s, u"RemoveSelectedFromWebshopCaption"_s,
         QKeySequence(u"Ctrl+X"_s), [this] { RemoveSelectedFromWebshop(); });
    // The host is asked only once, when the menu is built. Hiding the submenu does not replace the
    // checks in the handlers: the upload button and the five items all end in methods that ask
    // webshopEnabled() again.
    ui.MiWebshop->menuAction()->setVisible(m_host.webshopEnabled());
    item(u"MiUpload"_s, u"UploadCaption"_s, QKeySequence(u"Ctrl+U"_s),
         [this] { UploadProducts(); });
    item(u"MiRefresh"_s, u"RefreshCaption"_s, QKeySequence(u"Ctrl+R"_s),
         [this] { DownloadProducts(); });
    item(u"MiDownloadAll"_s, u"DownloadAllCaption"_s, QKeySequence(u"Ctrl+Q"_s),
         [this] { DownloadAllProducts(); });
    connect(ui.BuUpload, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { UploadProducts(); }); });
    connect(ui.BuWebshopPopup, &QPushButton::clicked, this,
            [this] { ui.MiWebshop->popup(QCursor::pos()); });
}

// The shared frame around assigning and removing: it collects the selected ids, shows the
// progress, lets mark do the work and returns the products it refused. Mark is called once with
// the whole list, which may be empty.
QStringList TProductListFrame::markSelectedForWebshop(
    const QString &progressKey, const std::function<QStringList(const QList<int> &)> &mark)
{
    const QList<int> ids = selectedProductIds();
    m_dialogs.InitProgress(int(ids.size()), text(progressKey));
    QStringList refused;
    // The progress must be stopped before the exception goes on to the caller, or it would stay on
    // the screen. After a failure the selection is not reset and the list is not refreshed.
    try {
        refused = mark(ids);
    } catch (...) {
        m_dialogs.StopProgress();
        throw;
    }
    SetAllSelectedCikk(u'-');
    RefreshList();
    m_dialogs.StopProgress();
    return refused;
}

// Refused products do not stop the others: mark returns them as a list, which is shown in one
// warning after the progress has ended.
void TProductListFrame::AssignSelectedToWebshop()
{
    if (!m_host.webshopEnabled())
        return;
    const QStringList refused =
        markSelectedForWebshop(u"AssignToWebshopInformation"_s, [this](const QList<int> &ids) {
            return m_actions.assignToWebshop(ids);
        });
    if (!refused.isEmpty())
        m_dialogs.ListInformation(text(u"WarningCaption"_s) + u"! "_s +
                                      text(u"ProductAddToWebshopRequestError"_s),
                                  refused, litWarning, true);
}

void TProductListFrame::RemoveSelectedFromWebshop()
{
    if (!m_host.webshopEnabled())
        return;
    // Removal reports no refusals, so the callback returns an empty list just to fit the shared
    // method, and the result is not used.
    markSelectedForWebshop(u"RemoveFromWebshopProgressCaption"_s, [this](const QList<int> &ids) {
        m_actions.removeFromWebshop(ids);
        return QStringList();
    });
}

// Checks what the products depend on before uploading: categories, then currency, then tax. The
// first one that fails ends the call with its own message, so the user sees one reason at a time.
void TProductListFrame::UploadProducts(bool automatic)
{
    if (!m_host.webshopEnabled() || !m_links.uploadProducts)
        return;
    const auto refuse = [this](const QString &key) {
        m_dialogs.Information(text(key), false, itWarning);
    };
    if (m_ws.HasUnSentCategory())
        return refuse(u"UnsentCategoryFunctionDisabledInformation"_s);
    if (!m_ws.HasSentCurrency())
        return refuse(u"UnsentCurrencyInformation"_s);
    if (!m_ws.HasSentTax())
        return refuse(u"UnsentTaxInformation"_s);
    // The two arguments are opposites: a start by hand passes (true, false), an automatic one
    // (false, true).
    m_links.uploadProducts(!automatic, automatic);
    RefreshList();
}

// Products not yet sent block this download outright, with a message. DownloadAllProducts meets
// the same state with a question and can go on.
void TProductListFrame::DownloadProducts()
{
    if (!m_host.webshopEnabled() || !m_links.downloadProducts)
        return;
    if (m_ws.HasUnsentProduct()) {
        m_dialogs.Information(text(u"ProductRefreshInformation"_s));
        return;
    }
    m_links.downloadProducts(false, false);
    RefreshList();
}

void TProductListFrame::DownloadAllProducts()
{
    if (!m_host.webshopEnabled() || !m_links.downloadProducts)
        return;
    const auto ask = [this](const QString &key) {
        return m_dialogs.Confirmation(text(key), false) == crYes;
    };
    if (m_ws.HasUnsentProduct() && !ask(u"ProductRefreshConfirmation"_s))
        return;
    // This answer only sets the second argument. Saying no downloads everything without the
    // images; it does not cancel the download.
    const bool images = ask(u"DownloadImagesConfirmation"_s);
    m_links.downloadProducts(true, images);
    RefreshList();
}
