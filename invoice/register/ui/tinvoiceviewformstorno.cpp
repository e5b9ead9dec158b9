// The invoice view in cancelling mode: the cancelling invoice as it will be made, its book, the
// reason of the cancellation, the storno button and the question before closing without it.
#include "invoice/register/ui/tinvoiceviewform.h"

#include "invoice/register/invoiceviews.h"

#include "foundation/shared/dialogservice.h"
#include "foundation/text/taxnumber.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/shellballoon.h"
#include "foundation/ui/slotguard.h"

#include <QActionGroup>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

// Switches the window to cancelling mode and adds the controls for it. The row is copied, but
// storno is kept as a pointer and has to outlive the window. It must run before InitInvoiceView
// because showStornoInvoice uses the memo and the other controls made here.
void TInvoiceViewForm::setStornoMode(InvoiceStorno &storno, const InvoiceStornoRow &row)
{
    DoStorno = true;
    m_storno = &storno;
    m_stornoRow = row;
    // The memo doubles as the sign that the controls exist. A second call takes over the new
    // storno object and row but does not build everything twice.
    if (ui.MeStornoMemo)
        return;
    ui.MeStornoMemo = new QPlainTextEdit(PaMain());
    ui.MeStornoMemo->setObjectName(u"MeStornoMemo"_s);
    ui.MeStornoMemo->setGeometry(470, 596, 400, 40);
    // The note of the cancelling invoice holds at most 254 characters.
    connect(ui.MeStornoMemo, &QPlainTextEdit::textChanged, this, [this] {
        const QString reason = ui.MeStornoMemo->toPlainText();
        if (reason.size() > 254) {
            // Without the blocker setPlainText would send textChanged again from inside its own
            // handler.
            const QSignalBlocker blocker(ui.MeStornoMemo);
            ui.MeStornoMemo->setPlainText(reason.left(254));
            // setPlainText puts the cursor at the start; moving it to the end lets the user go on
            // typing where the text was cut.
            ui.MeStornoMemo->moveCursor(QTextCursor::End);
        }
    });
    ui.BuStorno = new QPushButton(PaMain());
    ui.BuStorno->setObjectName(u"BuStorno"_s);
    ui.BuStorno->setGeometry(876, 596, 100, 28);
    connect(ui.BuStorno, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuStornoClick(); }); });

    ui.BuChangeInvoiceBook = new QPushButton(PaMain());
    ui.BuChangeInvoiceBook->setObjectName(u"BuChangeInvoiceBook"_s);
    ui.BuChangeInvoiceBook->setGeometry(300, 8, 130, 28);
    ui.PmInvoiceBooks = new QMenu(ui.BuChangeInvoiceBook);
    ui.PmInvoiceBooks->setObjectName(u"PmInvoiceBooks"_s);
    ui.BuChangeInvoiceBook->setMenu(ui.PmInvoiceBooks);
    // The menu is filled each time it opens, so its entries and its tick follow the book chosen at
    // that moment.
    connect(ui.PmInvoiceBooks, &QMenu::aboutToShow, this,
            [this] { runGuarded(this, [this] { FillInvoiceBookList(); }); });
    m_parts->PinvoiceHeader->resize(284, m_parts->PinvoiceHeader->height());

    // The date the cancelling invoice will carry stands where the invoice's own date is.
    ui.EdInvoiceDate = new QLineEdit(PaMain());
    ui.EdInvoiceDate->setObjectName(u"EdInvoiceDate"_s);
    ui.EdInvoiceDate->setReadOnly(true);
    // Takes the exact place of EdSzlakelt, which showStornoInvoice hides, so the two dates do not
    // lie over each other.
    ui.EdInvoiceDate->setGeometry(m_parts->EdSzlakelt->geometry());

    ui.Timer_storno = new QTimer(this);
    ui.Timer_storno->setObjectName(u"Timer_storno"_s);
    // Fires once, a second after FormShow has started it, to point the user to the reason memo.
    ui.Timer_storno->setSingleShot(true);
    ui.Timer_storno->setInterval(1000);
    connect(ui.Timer_storno, &QTimer::timeout, this,
            [this] { runGuarded(this, [this] { Timer_stornoTimer(); }); });

    // These captions are set here because the constructor's ProviderNeedSet ran before the
    // controls existed.
    const TKorvProvider &texts = *Provider();
    ui.BuStorno->setText(textOr(u"StornoButtonCaption"_s, u"Sztornó"_s));
    ui.BuStorno->setToolTip(texts.GetValue(u"CancelInvoiceButtonInformation"_s));
    ui.BuChangeInvoiceBook->setText(textOr(u"InvoiceBookCaption"_s, u"Számlatömb"_s));
    ui.BuChangeInvoiceBook->setToolTip(texts.GetValue(u"SelectInvoiceBookCaption"_s));
}

// The cancelling invoice as InitInvoiceView shows it: everything the cancellation will change.
void TInvoiceViewForm::showStornoInvoice()
{
    // Clearing the flag makes FormClose ask its question again for this showing.
    fStornoButtonDown = false;
    ui.MeStornoMemo->setPlainText(m_stornoRow.note.left(254));
    ui.BuStorno->setEnabled(true);
    m_parts->PaQUILMOStatus->setVisible(false);
    m_parts->EdSzlakelt->setVisible(false);
    ui.EdInvoiceDate->setText(QDate::currentDate().toString(m_settings.dateFormat));
    m_parts->PaNetto->setText(InvoiceViews::signTurned(m_args.sumNetto));
    // An invoice shown without VAT has no VAT sum to turn, so its field gets the text for that
    // case instead.
    m_parts->PaAfa->setText(m_withoutVat ? InvoiceViews::vatSumText(m_args.sumAfa, true)
                                         : InvoiceViews::signTurned(m_args.sumAfa));
    m_parts->PaBrutto->setText(InvoiceViews::signTurned(m_args.sumBrutto));
    // The proposed book must be known before showStornoBook, which derives the number and the
    // issuer from it.
    fSelectedInvoiceBookID = m_storno->proposedBook(m_stornoRow);
    showStornoBook();
}

// The number and the issuer's account follow the book chosen.
void TInvoiceViewForm::showStornoBook()
{
    // With no book chosen (0 or less) the number stays empty, while the issuer is still asked for.
    m_parts->PinvoiceHeader->setText(
        fSelectedInvoiceBookID > 0 ? u"     "_s + m_storno->nextNumberText(fSelectedInvoiceBookID)
                                   : QString());
    const InvoiceStornoIssuer issuer = m_storno->issuerFor(fSelectedInvoiceBookID);
    m_parts->EdSzallitoNev->setText(issuer.name);
    m_parts->EdSzallitoCim->setText(issuer.address);
    m_parts->EdSzallitoAdoszam->setText(
        m_settings.ownTaxNumberMasked ? shownTaxNumber(issuer.taxNumber) : issuer.taxNumber);
    m_parts->EdSzallitoBank->setText(issuer.bankAccount);
}

// Rebuilds the book menu from the choices that m_storno offers for the current book.
void TInvoiceViewForm::FillInvoiceBookList()
{
    ui.PmInvoiceBooks->clear();
    // An action group is exclusive by default, so ticking one book takes the tick off the others.
    auto *group = new QActionGroup(ui.PmInvoiceBooks);
    for (const InvoiceStornoBookChoice &choice : m_storno->bookChoices(fSelectedInvoiceBookID)) {
        QAction *item = ui.PmInvoiceBooks->addAction(choice.caption);
        item->setCheckable(true);
        item->setChecked(choice.checked);
        item->setData(choice.bookId);
        group->addAction(item);
        // Copied because choice is a reference into the loop's list, which is gone when the item
        // is triggered.
        const int bookId = choice.bookId;
        connect(item, &QAction::triggered, this, [this, bookId] {
            runGuarded(this, [this, bookId] { InvoiceBookMenuClick(bookId); });
        });
    }
}

// Nothing is stored by a choice: the id is handed over when BuStornoClick makes the cancelling
// invoice.
void TInvoiceViewForm::InvoiceBookMenuClick(int bookId)
{
    fSelectedInvoiceBookID = bookId;
    showStornoBook();
}

void TInvoiceViewForm::Timer_stornoTimer()
{
    ui.Timer_storno->stop();
    // The window may have been closed within the second that the timer waits; a balloon would then
    // have no visible memo to point at.
    if (!isVisible())
        return;
    ShellBalloon::showAtControl(
        ui.MeStornoMemo,
        BalloonMessage{QString(), text(u"InformationCaption"_s) + u'!',
                       textOr(u"CancellingCauseInformation"_s, u"Reason of cancel!"_s),
                       BalloonIcon::Information});
}

void TInvoiceViewForm::FormShow()
{
    TInvoiceViewBaseForm::FormShow();
    if (DoStorno)
        ui.Timer_storno->start();
}

// Asks before the window closes without a cancellation. BuStornoClick sets fStornoButtonDown
// before it calls accept, so a finished cancellation passes without the question.
void TInvoiceViewForm::FormClose(TCloseAction &action)
{
    TInvoiceViewBaseForm::FormClose(action);
    if (DoStorno && !fStornoButtonDown) {
        ConfirmationRequest question;
        question.text = textOr(u"InvRegStornoCloseConfirmation"_s,
                               u"Az érvénytelenítést még nem hajtotta végre, biztosan bezárja az "
                               "oldalt?"_s);
        // Any answer but crYes keeps the window open and points to the button that starts the
        // cancellation.
        if (m_dialogs.Confirmation(question) != crYes) {
            ui.BuStorno->setFocus();
            ShellBalloon::showAtControl(
                ui.BuStorno, BalloonMessage{QString(), text(u"InformationCaption"_s) + u'!',
                                            textOr(u"InvRegStornoStartHereInformation"_s,
                                                   u"Az érvénytelenítést itt kezdeményezheti."_s),
                                            BalloonIcon::Information});
            // Set after the base class has had its turn, so that this refusal is the action that
            // counts. The early return also leaves the new balloon open, which the lines below
            // would close.
            action = caNone;
            return;
        }
    }
    // The timer exists in cancelling mode alone, so in the plain view the pointer is null.
    if (ui.Timer_storno)
        ui.Timer_storno->stop();
    if (ShellBalloon::showing())
        ShellBalloon::close();
}

// Runs the cancellation in two steps, first the confirmation and then the creation. Until the
// confirmation has succeeded the user can still back out.
void TInvoiceViewForm::BuStornoClick()
{
    if (!m_storno)
        return;
    // Disabled before the confirmation, so that a second click cannot start the cancellation
    // twice.
    ui.BuStorno->setEnabled(false);
    bool keepDisabled = false;
    if (!m_storno->confirm(m_stornoRow, keepDisabled)) {
        // confirm decides through keepDisabled whether another try is allowed after a refusal.
        if (!keepDisabled)
            ui.BuStorno->setEnabled(true);
        return;
    }
    // Whatever the cancellation ends with, the window then closes without the question.
    fStornoButtonDown = true;
    // The window closes with OK just when the result says cancelled. Otherwise it stays open with
    // the button still disabled.
    if (m_storno
            ->CreateStornoInvoice(m_stornoRow, ui.MeStornoMemo->toPlainText(),
                                  fSelectedInvoiceBookID)
            .cancelled)
        accept();
}
