/*
 * Runs the receivables side of the quotation page. The filter widgets are read into a plain
 * filter, the list is built from it in the data module's QuotationCreditListQ, and the grid shows
 * that dataset with its own cell painting. The send buttons pass the work to the mail object, and
 * one handler turns each result into a balloon or a rebuilt list. Texts come from the provider
 * given to translate; before that call keys stand in for them and no refusal balloon appears. The
 * first list build attaches the grid to the dataset and release detaches it.
 */
#include "tquotationcreditspanel.h"

#include "foundation/ui/choicewidth.h"

#include "salesdocs/quotations/ui/quotationlistpaint.h"
#include "data/lists/listmarks.h"
#include "invoice/register/receivableslist.h"
#include "invoice/register/ui/timperativetemplateform.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "foundation/ui/colormath.h"
#include "foundation/ui/colorscheme.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QStyle>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The text lambda looks at m_texts on each call, so the mail object follows whatever provider
// translate sets later. m_mails is declared before m_config, so config is copied for the mail
// object before it is moved from; swapping the two members would hand the mails an empty function.
TQuotationCreditsPanel::TQuotationCreditsPanel(TDataForm &data, DocumentRounding &rounding,
                                               DialogService &dialogs,
                                               std::function<TConfig &()> config, QWidget *parent)
    : QFrame(parent)
    , m_data(data)
    , m_mails(std::make_unique<QuotationProformaMails>(
          data, rounding, dialogs,
          [this](const QString &key) { return m_texts ? m_texts->GetValue(key) : key; },
          config))
    , m_config(std::move(config))
{
    setObjectName(u"TREEPaCredits"_s);
    auto *layout = new QVBoxLayout(this);
    auto *filters = new QHBoxLayout;
    m_dateOn = namedWidget<QCheckBox>(this, u"ChbCreditsDateFilter"_s);
    m_from = namedDatePicker(this, u"DTPCreditsFrom"_s);
    m_to = namedDatePicker(this, u"DTPCreditsTo"_s);
    m_from->setDate(QDate::currentDate().addDays(-30));
    m_to->setDate(QDate::currentDate());
    m_expiry = namedWidget<QComboBox>(this, u"CobCreditFilter"_s);
    // The entries start empty and translate fills them by position. Their number must match the
    // caption list there and the filter's expiry codes, because the index itself is the code.
    m_expiry->addItems({QString(), QString(), QString()});
    m_expiry->setCurrentIndex(2);
    keepEntriesWhole(m_expiry);
    m_depositOnly = namedWidget<QCheckBox>(this, u"ChbCreditlistDepositFilter"_s);
    m_order = namedWidget<QComboBox>(this, u"CobCreditListOrder"_s);
    m_order->addItems({QString(), QString(), QString(), QString(), QString(), QString()});
    // Set before the signals are connected below, so no list is built during construction. Order
    // 5, the due date, has no search field, which is why the search box starts disabled.
    m_order->setCurrentIndex(5);
    keepEntriesWhole(m_order);
    m_refresh = namedWidget<QPushButton>(this, u"BuRefreshCreditList"_s);
    m_search = namedWidget<QLineEdit>(this, u"EdSearch_CreditList"_s);
    m_search->setAutoFillBackground(true);
    QAction *clear = m_search->addAction(style()->standardIcon(QStyle::SP_LineEditClearButton),
                                         QLineEdit::TrailingPosition);
    clear->setObjectName(u"EdSearch_CreditListRightButton"_s);
    connect(clear, &QAction::triggered, m_search, &QLineEdit::clear);
    m_search->setEnabled(!searchField(m_order->currentIndex()).isEmpty());
    for (QWidget *w : std::initializer_list<QWidget *>{m_dateOn, m_from, m_to, m_expiry,
                                                       m_depositOnly, m_order, m_search,
                                                       m_refresh})
        filters->addWidget(w);
    filters->addStretch();
    layout->addLayout(filters);
    auto *buttons = new QHBoxLayout;
    m_sendOne = namedWidget<QPushButton>(this, u"BuSendProformaEmail"_s);
    m_sendMarked = namedWidget<QPushButton>(this, u"BuSendProformaEmails"_s);
    m_sendGrouped = namedWidget<QPushButton>(this, u"BuSendGroupedProformaEmail"_s);
    m_templates = namedWidget<QPushButton>(this, u"SetProformaTemplates"_s);
    for (QPushButton *b : {m_sendOne, m_sendMarked, m_sendGrouped, m_templates})
        buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);
    m_grid = namedWidget<TKvDBGridXE>(this, u"DbgCredits"_s);
    m_grid->setColumns({{u"FullCertNumber"_s},
                        {u"VEVONEV"_s},
                        {u"ROGZDAT"_s},
                        {u"FIZHATIDO"_s},
                        {u"ExpiredDay"_s},
                        {u"SUMBRUTTO"_s},
                        {u"SymbolDisplay"_s, u"¤"_s},
                        {u"INVOICEFROMTHIS"_s, u" >"_s},
                        {u"SENTIMPERATIVE"_s, u"!"_s}});
    m_grid->installEventFilter(this);
    // The colours are fetched again for each cell drawn, so nothing has to be passed on when they
    // change. Without a colour scheme the marked rows get a fixed light blue.
    m_grid->OnDrawColumnCell = [this](const TKvGridDrawCell &cell) {
        TConfig &config = m_config();
        const ColorScheme *scheme = m_grid->ColorDesigner();
        drawQuotationCreditCell(
            cell, {toQColor(config.GetUnpayableInvoiceColor()),
                   toQColor(config.GetInstalmentInvoiceColor()),
                   scheme ? toQColor(scheme->GridSelectedItemColor()) : QColor(200, 220, 255)});
    };
    layout->addWidget(m_grid, 1);

    // Wraps a slot's work in runGuarded. The work is captured by value because the slot is called
    // long after this constructor has returned.
    const auto guarded = [this](auto work) { return [this, work] { runGuarded(this, work); }; };
    connect(m_refresh, &QPushButton::clicked, this, guarded([this] { CreateCreditList(); }));
    connect(m_order, &QComboBox::currentIndexChanged, this, guarded([this] { orderChanged(); }));
    connect(m_search, &QLineEdit::textChanged, this, guarded([this] { searchChanged(); }));
    // The pro forma e-mail's template and the shared e-mail settings, in the reminders' window.
    connect(m_templates, &QPushButton::clicked, this, guarded([this] {
                TImperativeTemplateForm form(m_data, m_config, this, EmailTemplateKind::Proforma);
                form.InitImperativeTemplateForm();
                form.exec();
            }));
    connect(m_sendOne, &QPushButton::clicked, this,
            guarded([this] { outcome(m_mails->sendCurrent(), m_sendOne); }));
    connect(m_sendMarked, &QPushButton::clicked, this,
            guarded([this] { outcome(m_mails->sendMarked(), m_sendMarked); }));
    connect(m_sendGrouped, &QPushButton::clicked, this,
            guarded([this] { outcome(m_mails->sendGrouped(), m_sendGrouped); }));
}

TQuotationCreditsPanel::~TQuotationCreditsPanel() = default;

// The combo indexes go into the filter unmapped: expiry 0 to 2 and order 0 to 5. The dates are
// passed even when the date box is off, with dateOn telling whether they count.
QuotationCreditFilter TQuotationCreditsPanel::filter() const
{
    QuotationCreditFilter f;
    f.dateOn = m_dateOn->isChecked();
    f.from = m_from->date();
    f.to = m_to->date();
    f.expiry = m_expiry->currentIndex();
    f.depositOnly = m_depositOnly->isChecked();
    f.order = m_order->currentIndex();
    return f;
}

// Attaches the grid only when it has no dataset, which is the case on the first call and after
// release. The dataset is then filled again by each call.
void TQuotationCreditsPanel::CreateCreditList()
{
    if (!m_grid->dataSet())
        m_grid->setDataSet(&m_data.QuotationCreditListQ);
    openQuotationCreditList(m_data, filter());
}

// Decides both whether the search box is enabled and which field is searched. Orders 1 and 5
// return an empty name. The number order searches SORSZAM, although the grid's column shows
// FullCertNumber.
QString TQuotationCreditsPanel::searchField(int order)
{
    switch (order) {
    case 0:
        return u"ExpiredDay"_s;
    case 2:
        return u"SORSZAM"_s;
    case 3:
        return u"VEVONEV"_s;
    case 4:
        return u"SUMBRUTTO"_s;
    default:
        return {}; // the date orders
    }
}

// The list is rebuilt before the box is cleared. Clearing a box that held text fires
// searchChanged, which then already finds the new order's rows and field and repaints the box.
void TQuotationCreditsPanel::orderChanged()
{
    CreateCreditList();
    m_search->clear();
    m_search->setEnabled(!searchField(m_order->currentIndex()).isEmpty());
    if (m_search->isEnabled())
        m_search->setFocus();
}

void TQuotationCreditsPanel::searchChanged()
{
    const ReceivablesSearch found = searchRows(m_data.QuotationCreditListQ,
                                               searchField(m_order->currentIndex()),
                                               m_search->text());
    // The normal colour is taken from the scheme or the application's palette, not from the box,
    // whose own palette still holds the colour of the previous search.
    const ColorScheme *scheme = m_grid->ColorDesigner();
    const TColor editBox = scheme ? scheme->EditBoxColor()
                                  : fromQColor(QApplication::palette().color(QPalette::Base));
    QPalette palette = m_search->palette();
    palette.setColor(QPalette::Base, toQColor(ReceivablesList::searchBoxColor(found, editBox)));
    m_search->setPalette(palette);
}

// A later CreateCreditList attaches the grid again.
void TQuotationCreditsPanel::release()
{
    m_grid->setDataSet(nullptr);
}

// Common end of the three send actions. A refusal is shown at the button that was pressed, and
// needs both the balloon and the texts to be set. The rebuild is decided separately from the
// refusal.
void TQuotationCreditsPanel::outcome(const QuotationProformaMails::Outcome &result,
                                     QWidget *button)
{
    using Refusal = QuotationProformaMails::Refusal;
    QString key;
    switch (result.refusal) {
    case Refusal::NoSmtpServer:
        key = u"SMTPSettingsWarning1"_s;
        break;
    case Refusal::NothingMarked:
        key = u"NoCreditRowMarkedWarning"_s;
        break;
    case Refusal::NotOneCustomer:
        key = u"NoCreditRowOrMoreCustomersMarkedWarning"_s;
        break;
    case Refusal::None:
        break;
    }
    if (!key.isEmpty() && m_balloon && m_texts)
        m_balloon(m_texts->GetValue(key), button);
    if (result.rebuild)
        CreateCreditList();
}

// Only the provider's address is kept, so it must live as long as the panel or be replaced by
// another call. Renaming the combo entries leaves their index alone, so no list is rebuilt by a
// change of language.
void TQuotationCreditsPanel::translate(const TKorvProvider &texts)
{
    m_texts = &texts;
    m_dateOn->setText(texts.GetValue(u"CreditDateFilterCaption"_s));
    const QStringList expiry = {u"CreditFilterNotDueCaption"_s, u"CreditFilterOverdueCaption"_s,
                                u"CreditFilterAllCaption"_s};
    for (int i = 0; i < expiry.size(); ++i)
        m_expiry->setItemText(i, texts.GetValue(expiry[i]));
    m_depositOnly->setText(texts.GetValue(u"CreditDepositFilterCaption"_s));
    const QStringList orders = {u"ExpiredDayCaption"_s, u"DatumCaption"_s,
                                u"SorszamCaption"_s,   u"VevoCaption"_s,
                                u"CreditDebitOrderCaption"_s, u"FizhatCaption"_s};
    for (int i = 0; i < orders.size(); ++i)
        m_order->setItemText(i, texts.GetValue(orders[i]));
    m_refresh->setText(texts.GetValue(u"RefreshCaption"_s));
    m_templates->setText(texts.GetValue(u"ProformaTemplatesCaption"_s));
    for (const auto &[button, hint] :
         {std::pair{m_sendOne, u"ProformaEmailHint"_s}, std::pair{m_sendMarked, u"ProformaEmailsHint"_s},
          std::pair{m_sendGrouped, u"ProformaGroupedEmailHint"_s}}) {
        // The three buttons share one caption and differ only in their tooltips. An empty
        // translation falls back to a fixed word, so that no button is left blank.
        const QString email = texts.GetValue(u"InvRegEmailButtonCaption"_s);
        button->setText(email.isEmpty() ? u"e-mail"_s : email);
        button->setToolTip(texts.GetValue(hint));
    }
}

// Lets the marking keys act on the dataset before the grid sees them. A handled key is swallowed,
// and any other goes on to the grid. The keypad flag is passed along because key() alone does not
// tell a keypad key from its twin on the main keyboard. If the guarded call ends early, handled is
// still false and the key takes its usual way.
bool TQuotationCreditsPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        bool handled = false;
        runGuarded(this, [&] {
            handled = applyMarkKey(m_data.QuotationCreditListQ, key->key(),
                                   key->modifiers().testFlag(Qt::KeypadModifier));
        });
        if (handled) {
            // The marks are visible only through the cell painting, so the cells must be drawn
            // again after a change.
            m_grid->viewport()->update();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

#include "moc_tquotationcreditspanel.cpp"
