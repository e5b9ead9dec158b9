/*
 * Lets the user pick a new status for an order, edit the notification mail and send both through
 * the refresh driver. The order's mail values are read once, when the dialog is built. Choosing a
 * status fills its template with these values and puts the result in the editor; each change of
 * the editor's text then redraws the HTML preview. The status box and m_statuses are filled
 * together in the same order, so the box's index is also the index into the list.
 */
#include "webshop/ui/tordereditform.h"

#include "foundation/db/connection.h"
#include "foundation/translation/tkorvprovider.h"
#include "webshop/refresh/wsrefreshdriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Shows webshop HTML as text formatting only: no scripts run (the widget has none) and no image,
// style sheet or link target is fetched from outside.
class PlainHtmlBrowser : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;
    // Images and style sheets are requested through this function; an empty answer to each request
    // keeps the preview from loading them from anywhere.
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

} // namespace

TOrderEditForm::TOrderEditForm(Connection &db, WebshopRefreshDriver &driver,
                               const QString &webshopUrl, int orderId, QWidget *parent)
    : TBaseForm(parent)
    , m_db(db)
    , m_driver(driver)
    , m_webshopUrl(webshopUrl)
    , m_order(OrderMailValues::read(db, orderId))
{
    setObjectName(u"OrderEditForm"_s);
    auto *layout = new QVBoxLayout(PaMain());
    CbStatus = new QComboBox(PaMain());
    CbStatus->setObjectName(u"CbStatus"_s);
    ChbSendMail = new QCheckBox(PaMain());
    ChbSendMail->setObjectName(u"ChbSendMail"_s);
    MeMail = new QPlainTextEdit(PaMain());
    MeMail->setObjectName(u"MeMail"_s);
    WbPreview = new PlainHtmlBrowser(PaMain());
    WbPreview->setObjectName(u"WbPreview"_s);
    // With both switches off, a clicked link neither replaces the preview nor opens a browser.
    WbPreview->setOpenLinks(false);
    WbPreview->setOpenExternalLinks(false);
    LaUnknown = new QLabel(PaMain());
    LaUnknown->setObjectName(u"LaUnknown"_s);
    LaUnknown->setWordWrap(true);
    LaUnknown->hide();
    BuOK = new QPushButton(u"OK"_s, PaMain());
    BuOK->setObjectName(u"BuOK"_s);
    BuCancel = new QPushButton(PaMain());
    BuCancel->setObjectName(u"BuCancel"_s);
    m_statusLabel = new QLabel(PaMain());
    layout->addWidget(m_statusLabel);
    layout->addWidget(CbStatus);
    layout->addWidget(ChbSendMail);
    layout->addWidget(MeMail);
    layout->addWidget(LaUnknown);
    layout->addWidget(WbPreview);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BuOK);
    buttons->addWidget(BuCancel);
    layout->addLayout(buttons);

    auto cursor = db.openCursor(
        u"SELECT ID, NOTIFY, NAME, DESCRIPTION FROM ORDERSTATUS ORDER BY ID"_s);
    while (cursor.next()) {
        m_statuses.append({cursor.value(0).toInt(), cursor.value(1).toInt() == 1,
                           cursor.value(2).toString(), cursor.value(3).toString()});
        CbStatus->addItem(m_statuses.last().name, m_statuses.last().id);
    }
    // A null status reads as 0.
    m_orderStatusId =
        db.scalar(u"SELECT STATUS FROM ORDERS WHERE ID=?"_s, {orderId}).toInt();
    // An order without a status, or with one that is no longer in the list, starts on the first
    // entry; findData gives -1 for an id it does not find.
    const int at = m_orderStatusId > 0 ? CbStatus->findData(m_orderStatusId) : 0;
    CbStatus->setCurrentIndex(at < 0 ? 0 : at);
    // Connected after the index is set, so statusChanged runs once for the start, by the call at
    // the end of the constructor.
    connect(CbStatus, &QComboBox::currentIndexChanged, this, [this] { statusChanged(); });
    connect(ChbSendMail, &QCheckBox::toggled, MeMail, &QWidget::setEnabled);
    connect(MeMail, &QPlainTextEdit::textChanged, this, [this] { showPreview(); });
    connect(BuOK, &QPushButton::clicked, this, [this] {
        // The dialog closes only when the driver reports success; otherwise it stays open with the
        // edited mail.
        if (SaveOrderStatus())
            done(mrOk);
    });
    connect(BuCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
    statusChanged();
}

void TOrderEditForm::ProviderNeedSet()
{
    setVisualCaption(Provider()->GetValue(u"StatusCaption"_s));
    m_statusLabel->setText(Provider()->GetValue(u"StatusCaption"_s));
    ChbSendMail->setText(Provider()->GetValue(u"SendMailCaption"_s));
    BuCancel->setText(Provider()->GetValue(u"CancelCaption"_s));
    QString warning = Provider()->GetValue(u"UnknownMailPlaceholderWarning"_s);
    const QString names = m_unknown.join(u", "_s);
    // With the unknown names A and B, "Unknown: %s" becomes "Unknown: A, B"; a translation without
    // %s gets the names added at its end.
    LaUnknown->setText(warning.contains(u"%s"_s) ? warning.replace(u"%s"_s, names)
                                                  : warning + u' ' + names);
}

// Builds the mail anew from the chosen status's template, so edits made to the previous text are
// lost when another status is picked.
void TOrderEditForm::statusChanged()
{
    const int index = CbStatus->currentIndex();
    // An empty status list leaves nothing to send, so OK is disabled.
    if (index < 0 || index >= m_statuses.size()) {
        BuOK->setEnabled(false);
        return;
    }
    const Status &status = m_statuses[index];
    // The status the order already has cannot be sent again; OK opens once another one is chosen.
    BuOK->setEnabled(status.id != m_orderStatusId);
    const CompletedMailText mail = CompleteOrderMailText(status.description, m_order, m_webshopUrl,
                                                         QDateTime::currentDateTime());
    MeMail->setPlainText(mail.text);
    ChbSendMail->setChecked(status.notify);
    // Set directly as well, because toggled fires only when the check mark really changes. If two
    // statuses in a row do not notify, or on the first run, no signal would come.
    MeMail->setEnabled(status.notify);
    // A placeholder this program does not fill stays in the text, and the user is told which.
    m_unknown = mail.unknownPlaceholders;
    LaUnknown->setVisible(!m_unknown.isEmpty());
    // Repeated here because the warning's text contains the names just stored in m_unknown.
    ProviderNeedSet();
}

void TOrderEditForm::showPreview()
{
    WbPreview->setHtml(MeMail->toPlainText());
}

bool TOrderEditForm::SaveOrderStatus()
{
    const int index = CbStatus->currentIndex();
    if (index < 0 || index >= m_statuses.size())
        return false;
    // The mail goes out as edited, not as the template gave it. The text is passed even when the
    // box is unchecked; the flag beside it tells the driver whether a mail is wanted.
    return m_driver.SaveOrderStatus(m_order.orderId, m_statuses[index].id,
                                    ChbSendMail->isChecked(), MeMail->toPlainText());
}

#include "moc_tordereditform.cpp"
