/*
 * Warns at the start that the current year has no invoice book and leads to the dialog that opens
 * one. The caller asks needed first and then shows the window, which works through the references
 * and functions in Services. The tick box is stored at the moment of the click, while the new book
 * button first checks whether a book may be opened now. A refusal leaves the window open;
 * otherwise it closes with accept, as it does with OK.
 */
#include "shell/admin/ui/tnewyearform.h"

#include "data/datamodule/tdataform.h"
#include "data/users/users.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "invoice/editor/ui/tnewinvoicebookform.h"
#include "invoice/settings/invoicesettings.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Services holds references to the data, the configuration, the dialogs and the user, so these
// must outlive the window.
TNewYearForm::TNewYearForm(const TKorvProvider &texts, Services services, QWidget *parent)
    : TBaseForm(parent)
    , m_texts(texts)
    , m_services(std::move(services))
{
    setObjectName(u"NewYearForm"_s);
    setWindowTitle(text(u"InformationCaption"_s, u"Information"_s));
    auto *layout = new QVBoxLayout(this);
    auto *message = new QLabel(
        text(u"NewYearConfirmation"_s, u"You don't have invoice book for this year!"_s), this);
    message->setObjectName(u"LaNewYear"_s);
    layout->addWidget(message);
    CbDontShowAgain = new QCheckBox(
        text(u"DontShowAgainCaption"_s, u"Don't show this warning again"_s), this);
    CbDontShowAgain->setObjectName(u"CbDontShowAgain"_s);
    CbDontShowAgain->setChecked(m_services.config.GetNewYearConfirm());
    layout->addWidget(CbDontShowAgain);
    auto *buttons = new QHBoxLayout;
    BuNewInvoiceBook =
        new QPushButton(text(u"NewSzamlatombCaption"_s, u"New invoice book"_s), this);
    BuNewInvoiceBook->setObjectName(u"BuNewInvoiceBook"_s);
    // OK remains the only button that Enter can press by default, so Enter does not start a new
    // book by accident.
    BuNewInvoiceBook->setAutoDefault(false);
    auto *ok = new QPushButton(text(u"OkButton"_s, u"OK"_s), this);
    ok->setObjectName(u"BuOK"_s);
    buttons->addWidget(BuNewInvoiceBook);
    buttons->addStretch();
    buttons->addWidget(ok);
    layout->addLayout(buttons);

    // The clicked signal comes from the user's action and not from setChecked, so showing the
    // stored value above writes nothing back.
    connect(CbDontShowAgain, &QCheckBox::clicked, this, [this] { CbDontShowAgainClick(); });
    connect(BuNewInvoiceBook, &QPushButton::clicked, this, [this] { BuNewInvoiceBookClick(); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

// A true GetNewYearConfirm means that the warning is switched off, and then the database is not
// asked at all. A book id of 0 stands for no book this year.
bool TNewYearForm::needed(TDataForm &data, TConfig &config)
{
    return !config.GetNewYearConfirm() && data.GetInvoiceBookIDFromCurrentYear() == 0;
}

void TNewYearForm::CbDontShowAgainClick()
{
    m_services.config.SetNewYearConfirm(CbDontShowAgain->isChecked());
}

void TNewYearForm::BuNewInvoiceBookClick()
{
    // The supervisor's and the logged-in users' rules of the invoice settings page; an open
    // draft is told in a window of its own here.
    const QStringList others =
        m_services.otherLoggedInUsers ? m_services.otherLoggedInUsers() : QStringList();
    if (const auto refusal = InvoiceSettings::newBookRefusal(m_services.user, others, false)) {
        // A refusal comes in two forms. With a textKey, the title gets an exclamation mark and the
        // translated text becomes the only line; without one, the title and the refusal's own
        // lines are shown as they are. The title's key serves as its own fallback.
        QString title = text(refusal->titleKey, refusal->titleKey);
        QStringList lines = refusal->lines;
        if (!refusal->textKey.isEmpty()) {
            title += u'!';
            lines = {text(refusal->textKey, refusal->textFallback)};
        }
        if (m_services.showBalloon)
            m_services.showBalloon(title, lines, BuNewInvoiceBook);
        return;
    }
    if (InvoiceSettings::invoiceDraftOpen(m_services.data)) {
        m_services.dialogs.Information(text(u"Warn_OpenSzamla"_s, u"Invoice is not closed!"_s),
                                       false, itInformation);
    } else {
        // The dialog lives on the stack and is destroyed at the end of this block, so
        // execBookDialog must not return before the dialog has been closed.
        TNewInvoiceBookForm dialog(m_services.data, m_services.config, m_services.dialogs, this);
        dialog.showBalloon = [this](const QString &title, const QString &message,
                                    QWidget *control) {
            // The dialog reports a single message, while the service takes a list of lines, so the
            // message is passed on as a list of one.
            if (m_services.showBalloon)
                m_services.showBalloon(title, {message}, control);
        };
        dialog.PrepareNew();
        if (m_services.execBookDialog)
            m_services.execBookDialog(dialog);
        else
            dialog.exec();
    }
    // Reached after the draft's message and after the book's dialog alike, whatever the outcome of
    // the dialog.
    accept();
}

QString TNewYearForm::text(const QString &key, const QString &fallback) const
{
    const QString value = m_texts.GetValue(key);
    return value.isEmpty() || value == key ? fallback : value;
}

#include "moc_tnewyearform.cpp"
