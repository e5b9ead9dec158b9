/*
 * Shows unpaid receivables and payables on two tabs that buildSide creates alike, and colours
 * their expired rows. The grids display tables held by TDataForm, which ListDataSets fills,
 * filters and sums, so a filter chosen here acts on those shared tables. CheckUnpayedCert is the
 * entry point: it rebuilds the lists and refreshes counts, colours and stored settings even when
 * the window then stays hidden. m_loading is raised while code sets the widgets, so that their
 * signals are not taken for user choices and written back to the settings.
 */
#include "tduelistwindow.h"

#include "goodsreceiptlistpaint.h"

#include "data/datamodule/tdataform.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/colormath.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

void setDueListColumns(TKvDBGridXE &grid)
{
    grid.setColumns({{u"FULLSORSZAM"_s},
                     {u"NEV"_s},
                     {u"ROGZDAT"_s},
                     {u"FIZHATIDO"_s},
                     {u"DAY"_s},
                     {u"SUMBRUTTO"_s},
                     {u"SymbolDisplay"_s}});
}

DueListColours dueListColours(const TConfig &config)
{
    // Filled by position in the field order of DueListColours. All four are QColor, so a swapped
    // pair would still compile.
    return {toQColor(config.GetUnpayableInvoiceColor()), toQColor(config.GetInstalmentInvoiceColor()),
            toQColor(config.GetRetentionInvoiceColor()),
            toQColor(config.GetUnpayedIncomingCertColor())};
}

QColor dueListRowColour(bool expired, int certType, bool instalment, bool retention,
                        const DueListColours &colours)
{
    if (!expired)
        return {};
    // Retention counts only together with instalment; an invoice with retention alone gets the
    // unpaidInvoice colour.
    if (certType == 1)
        return instalment ? (retention ? colours.retention : colours.instalment)
                          : colours.unpaidInvoice;
    if (certType == 4)
        return colours.unpaidReceipt;
    return {};
}

void drawDueListCell(const TKvGridDrawCell &cell, const DueListColours &colours)
{
    if (!cell.painter || !cell.field)
        return;
    fillListCell(cell);
    const bool expired = cell.value(u"EXPIRED"_s).toBool();
    const QString field = cell.field->name().toUpper();
    // Bold follows expired alone, so an expired row whose CERTTYPE is neither 1 nor 4 is bold in
    // the grid's own colour. The field name was put in upper case, hence SYMBOLDISPLAY for the
    // column SymbolDisplay.
    drawListCellText(
        cell, {dueListRowColour(expired, cell.value(u"CERTTYPE"_s).toInt(),
                                cell.value(u"INSTALMENT"_s).toBool(),
                                cell.value(u"RETENTION"_s).toBool(), colours),
               expired, false,
               field == u"SUMBRUTTO"_s || field == u"DAY"_s ? Qt::AlignRight
               : field == u"SYMBOLDISPLAY"_s                ? Qt::AlignHCenter
                                                            : Qt::AlignLeft});
}

bool dueListWanted(const TCreditDebitResult &counts, bool onlyExpired)
{
    // With onlyExpired, counts of 0 and 0 give false, 0 and 1 give true. Without it the answer is
    // true even for empty lists.
    return !(onlyExpired && counts.ExpiredIncomingCount + counts.ExpiredOutgoingCount < 1);
}

TDueListWindow::TDueListWindow(TDataForm &data, ListDataSets &lists, TConfig &config,
                               const TKorvProvider &texts, QWidget *parent)
    : QDialog(parent)
    , m_data(data)
    , m_lists(lists)
    , m_config(config)
    , m_texts(texts)
{
    setObjectName(u"UnpayableCertListForm"_s);
    auto *layout = new QVBoxLayout(this);
    m_tabs = namedWidget<QTabWidget>(this, u"PcCreditDebit"_s);
    layout->addWidget(m_tabs);
    // Needs m_tabs to exist. The credit side comes first and so becomes tab 0, which translate
    // relies on when it names the tabs by index.
    m_credits = buildSide(u"Credit"_s, true);
    m_debits = buildSide(u"Debit"_s, false);
    auto *bottom = new QHBoxLayout;
    m_atStartUp = namedWidget<QCheckBox>(this, u"ChbCreditDebitCheckOnStartUp"_s);
    m_ok = namedWidget<QPushButton>(this, u"BuOk"_s);
    bottom->addWidget(m_atStartUp);
    bottom->addStretch();
    bottom->addWidget(m_ok);
    layout->addLayout(bottom);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    // toggled also fires when CheckUnpayedCert sets the box from the settings; m_loading keeps
    // that from being stored again.
    connect(m_atStartUp, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading)
            runGuarded(this, [&] { m_config.SetCreditDebitCheckOnStartUp(on); });
    });
    // Comes last because it writes into widgets made above, the filter entries included.
    translate();
}

// Builds one tab and returns its widget pointers by value. The handlers therefore capture this and
// receivables, never the local side, which is gone once the method returns.
TDueListWindow::Side TDueListWindow::buildSide(const QString &name, bool receivables)
{
    Side side;
    side.sheet = namedWidget<QWidget>(m_tabs, u"Ts"_s + name + u's');
    m_tabs->addTab(side.sheet, QString());
    auto *layout = new QVBoxLayout(side.sheet);
    auto *counts = new QGridLayout;
    // Takes the label pointers by reference, so the new labels land directly in the fields of
    // side.
    const auto count = [&](int row, QLabel *&caption, QLabel *&value, const QString &what) {
        caption = new QLabel(side.sheet);
        value = namedWidget<QLabel>(side.sheet, u"La"_s + what + name + u"Count"_s);
        counts->addWidget(caption, row, 0);
        counts->addWidget(value, row, 1);
    };
    count(0, side.expiredCaption, side.expired, u"Expired"_s);
    count(1, side.notExpiredCaption, side.notExpired, u"NotExpired"_s);
    count(2, side.allCaption, side.all, u"All"_s);
    layout->addLayout(counts);
    side.filter = namedWidget<QComboBox>(side.sheet, u"Cob"_s + name + u"Filter"_s);
    // Blank placeholders that translate fills with setItemText, which works only on entries that
    // exist. Their positions carry the meaning: 0 not expired, 1 expired, 2 all.
    side.filter->addItems({QString(), QString(), QString()});
    side.filter->setCurrentIndex(2);
    layout->addWidget(side.filter);
    side.list = namedWidget<TKvDBGridXE>(side.sheet, receivables ? u"DbgIncomingPrice"_s
                                                                 : u"DbgOutgoingPrice"_s);
    setDueListColumns(*side.list);
    side.list->setDataSet(receivables ? &m_data.IncomingListT : &m_data.OutgoingListT);
    // m_colours is read at each drawing, so colours reloaded by CheckUnpayedCert apply without
    // setting this handler again.
    side.list->OnDrawColumnCell = [this](const TKvGridDrawCell &cell) {
        drawDueListCell(cell, m_colours);
    };
    layout->addWidget(side.list, 1);
    side.totals = namedWidget<TKvDBGridXE>(side.sheet, u"Dbg"_s + name + u"Sums"_s);
    side.totals->setColumns({{u"SumDisplay"_s}});
    side.totals->setDataSet(receivables ? &m_data.IncomingSumByCurrencyT : &m_data.OutgoingSumQ);
    layout->addWidget(side.totals);
    side.print = namedWidget<QPushButton>(side.sheet, receivables ? u"BuPrintIncoming"_s
                                                                  : u"BuPrintOutgoing"_s);
    // Stays off until setPrint supplies a function.
    side.print->setEnabled(false);
    layout->addWidget(side.print, 0, Qt::AlignLeft);
    connect(side.print, &QPushButton::clicked, this, [this, receivables] {
        runGuarded(this, [&] {
            if (m_print)
                m_print(receivables);
        });
    });
    connect(side.filter, &QComboBox::currentIndexChanged, this, [this, receivables](int index) {
        // A combo box reports -1 when nothing is selected, which is no filter index.
        if (m_loading || index < 0)
            return;
        runGuarded(this, [&] {
            if (receivables) {
                // The filter is set before the sum, as CalcIncomingSum takes no index of its own.
                // Only the receivables choice is stored in the settings.
                m_lists.SetIncomingFilter(index);
                m_lists.CalcIncomingSum();
                m_config.SetCreditListFilter_CreditType(index);
            } else {
                m_lists.SetOutgoingFilter(index);
                m_lists.CalcOutgoingSum(index);
            }
        });
    });
    return side;
}

bool TDueListWindow::CheckUnpayedCert(int direction, bool showInWindow,
                                      const TCreditListFilter &filter)
{
    // Read afresh on each call, so changed colour settings show the next time the lists are built.
    m_colours = dueListColours(m_config);
    TCreditDebitResult counts;
    // Has to run first: the labels and the decision to show the window below use the counts.
    m_lists.SetCreditDebitList(0, 0, 2, filter, counts, false);
    for (DataSet *table : {&m_data.IncomingListT, &m_data.OutgoingListT})
        if (table->isActive())
            table->first();
    const QString piece = m_texts.GetValue(u"PieceShortCaption"_s);
    // Turns 3 with the unit "pcs" into " 3 pcs".
    const auto shown = [&piece](QLabel *label, int n) {
        label->setText(u' ' + QString::number(n) + u' ' + piece);
    };
    shown(m_credits.expired, counts.ExpiredIncomingCount);
    // Derived, not counted: 10 in all with 4 expired leaves 6.
    shown(m_credits.notExpired, counts.IncomingCount - counts.ExpiredIncomingCount);
    shown(m_credits.all, counts.IncomingCount);
    shown(m_debits.expired, counts.ExpiredOutgoingCount);
    shown(m_debits.notExpired, counts.OutgoingCount - counts.ExpiredOutgoingCount);
    shown(m_debits.all, counts.OutgoingCount);
    // Any other direction leaves the current tab in front.
    if (direction == 1)
        m_tabs->setCurrentWidget(m_credits.sheet);
    else if (direction == 2)
        m_tabs->setCurrentWidget(m_debits.sheet);
    {
        // Held only for this block, so the handlers work again once it ends. The clamp keeps a
        // stored index within the three entries: 7 becomes 2, -1 becomes 0.
        QScopedValueRollback<bool> loading(m_loading, true);
        m_atStartUp->setChecked(m_config.GetCreditDebitCheckOnStartUp());
        m_credits.filter->setCurrentIndex(std::clamp(m_config.GetCreditListFilter_CreditType(), 0, 2));
    }
    // Applied by hand, because the filter's handler was silenced above and would not fire at all
    // for an unchanged index.
    m_lists.SetIncomingFilter(m_credits.filter->currentIndex());
    m_lists.CalcIncomingSum();
    if (!showInWindow || !dueListWanted(counts, m_config.GetCreditDebitCheckOnlyExpired()))
        return false;
    setWindowModality(Qt::WindowModal);
    // open returns at once, so true means the window was shown, not that the user has closed it.
    open();
    return true;
}

void TDueListWindow::setPrint(std::function<void(bool receivables)> print)
{
    m_print = std::move(print);
    // An empty function switches the buttons off again.
    for (const Side *side : {&m_credits, &m_debits})
        side->print->setEnabled(bool(m_print));
}

void TDueListWindow::translate()
{
    QScopedValueRollback<bool> loading(m_loading, true);
    setWindowTitle(m_texts.GetValue(u"UnpayableCertListCaption"_s));
    m_tabs->setTabText(0, m_texts.GetValue(u"CreditsCaption"_s));
    m_tabs->setTabText(1, m_texts.GetValue(u"DebitsCaption"_s));
    const auto sideTexts = [this](Side &side, const QString &kind) {
        // In the order of the filter's indexes. With kind "Credits" the first key is
        // "NotExpiredCreditsCaption". The same texts serve the filter entries and, with a colon,
        // the count captions.
        const QStringList keys{u"NotExpired"_s + kind + u"Caption"_s,
                               u"Expired"_s + kind + u"Caption"_s, u"All"_s + kind + u"Caption"_s};
        for (int i = 0; i < keys.size(); ++i)
            side.filter->setItemText(i, m_texts.GetValue(keys[i]));
        side.notExpiredCaption->setText(m_texts.GetValue(keys[0]) + u':');
        side.expiredCaption->setText(m_texts.GetValue(keys[1]) + u':');
        side.allCaption->setText(m_texts.GetValue(keys[2]) + u':');
    };
    sideTexts(m_credits, u"Credits"_s);
    sideTexts(m_debits, u"Debits"_s);
    m_atStartUp->setText(m_texts.GetValue(u"CreditDebitCheckOnStartUpCaption"_s));
    m_ok->setText(m_texts.GetValue(u"OKCaption"_s));
    for (const Side *side : {&m_credits, &m_debits})
        side->print->setText(m_texts.GetValue(u"PrintCaption"_s));
}

#include "moc_tduelistwindow.cpp"
