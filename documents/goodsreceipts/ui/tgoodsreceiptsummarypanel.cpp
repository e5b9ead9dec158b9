/*
 * Turns a panel of filter controls into a GoodsReceiptSummaryFilter and runs the summary rows and
 * totals from it. The constructor builds and captions the controls; Init() must follow to fill the
 * payment mode and currency lists and restore the remembered settings. After that a changed
 * control stores its setting through m_config and refreshes which controls are enabled. The create
 * button runs CreateSummary(), which checks the limits, opens m_rows, fills m_totals and hands
 * both to the print callback. The shared flag m_loading silences the change handlers while code
 * sets the controls.
 */
#include "tgoodsreceiptsummarypanel.h"

#include "foundation/dataset/displayformat.h"
#include "documents/editor/documentlist.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/provider.h"
#include "foundation/numbers/numberformat.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/choicewidth.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/typednumberfield.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScopedValueRollback>

#include <cmath>

using namespace Qt::StringLiterals;

// The data form and the texts are kept as references and must outlive the panel. The settings are
// kept as a function and fetched anew at each use. build() goes before translate(), which writes
// into the controls and the blank list entries made there.
TGoodsReceiptSummaryPanel::TGoodsReceiptSummaryPanel(TDataForm &data,
                                                     std::function<TConfig &()> config,
                                                     const TKorvProvider &texts, QWidget *parent)
    : QWidget(parent)
    , m_data(data)
    , m_texts(texts)
    , m_config(std::move(config))
{
    setObjectName(u"TREEPaIncomingCertSum"_s);
    m_rows.objectName = u"BebizOsszQ"_s;
    // The provider ties the rows to the database; the statement arrives later, from
    // CreateSummary() through openDocumentList().
    m_rows.setProvider(std::make_shared<QueryProvider>(data.DataBase, QString()));
    build();
    translate();
}

void TGoodsReceiptSummaryPanel::setPrint(Print print)
{
    m_print = std::move(print);
    // The callback can arrive after the controls were last refreshed, so the button is worked out
    // again here. Passing an empty callback disables it.
    m_create->setEnabled(bool(m_print) && canCreate());
}

// Lays out the controls row by row and connects the filter controls of these rows last. Filling an
// empty combo box moves its index, and with the handlers already connected that would overwrite
// the remembered settings.
void TGoodsReceiptSummaryPanel::build()
{
    auto *grid = new QGridLayout(this);
    int row = 0;
    // One row of controls, left to right.
    const auto line = [grid, &row](std::initializer_list<QWidget *> widgets) {
        int column = 0;
        for (QWidget *w : widgets)
            grid->addWidget(w, row, column++);
        ++row;
    };
    m_dateOn = namedWidget<QCheckBox>(this, u"CeBossz_datumhatar"_s);
    m_dateKind = namedWidget<QComboBox>(this, u"CobDateFilterType_ossz"_s);
    keepEntriesWhole(m_dateKind);
    // Blank entries fix the number and position of the choices; translate() fills in their texts.
    // The index is what gets stored and filtered by.
    m_dateKind->addItems({QString(), QString(), QString()});
    m_from = namedDatePicker(this, u"DTPossz_datum_tol"_s);
    m_to = namedDatePicker(this, u"DTPossz_datum_ig"_s);
    line({m_dateOn, m_dateKind, m_from, m_to});

    m_paidOn = namedWidget<QCheckBox>(this, u"CBossz_fizetve"_s);
    m_paid = namedWidget<QComboBox>(this, u"CoBossz_fizetve"_s);
    m_paid->addItems({QString(), QString()});
    m_paidFrom = namedDatePicker(this, u"DTPossz_fizdatum_tol"_s);
    m_paidTo = namedDatePicker(this, u"DTPossz_fizdatum_ig"_s);
    line({m_paidOn, m_paid, m_paidFrom, m_paidTo});

    m_payModeOn = namedWidget<QCheckBox>(this, u"CBossz_fizmod"_s);
    m_payMode = namedWidget<QComboBox>(this, u"CoBossz_fizmod"_s);
    line({m_payModeOn, m_payMode});

    m_amountOn = namedWidget<QCheckBox>(this, u"ChBossz_osszeg"_s);
    m_minAmount = namedWidget<QLineEdit>(this, u"Eossz_osszeg_tol"_s);
    m_maxAmount = namedWidget<QLineEdit>(this, u"Eossz_osszeg_ig"_s);
    m_gross = namedWidget<QCheckBox>(this, u"CBossz_brutto"_s);
    line({m_amountOn, m_minAmount, m_maxAmount, m_gross});

    // The wrapper shares the same row counter, so the rows added there push the following ones
    // down.
    buildChoices([&line](std::initializer_list<QWidget *> widgets) { line(widgets); });

    m_currencyOn = namedWidget<QCheckBox>(this, u"ChBossz_valuta"_s);
    m_currency = namedWidget<QComboBox>(this, u"CoBossz_valuta"_s);
    line({m_currencyOn, m_currency});

    m_orderCaption = namedWidget<QLabel>(this, u"LaOssz_rendezettseg"_s);
    m_order = namedWidget<QComboBox>(this, u"CoBossz_rendezettseg"_s);
    keepEntriesWhole(m_order);
    m_order->addItems({QString(), QString(), QString(), QString()});
    line({m_orderCaption, m_order});

    m_create = namedWidget<QPushButton>(this, u"BuCreateOsszesites"_s);
    m_create->setEnabled(false);
    // Nine control rows take grid rows 0 to 8, so the button lands in row 9. The increment then
    // leaves row 10, which is empty, to take the spare height below.
    grid->addWidget(m_create, row++, 0, 1, 2);
    grid->setRowStretch(row, 1);
    // The longest rows fill columns 0 to 3, so the empty column 4 takes the spare width and the
    // controls stay to the left.
    grid->setColumnStretch(4, 1);

    // Each control remembers its setting when it changes (while not loading them).
    const auto remember = [this](auto work) {
        return [this, work] {
            if (m_loading)
                return;
            // The work runs before the refresh, because it may itself change a control, as the
            // currency handler does.
            runGuarded(this, [&] {
                work(m_config());
                enableControls();
            });
        };
    };
    connect(m_dateOn, &QCheckBox::toggled, this, remember([this](TConfig &c) {
                c.SetUseDateLimit_On_Bebiz_Ossz(m_dateOn->isChecked());
            }));
    connect(m_dateKind, &QComboBox::currentIndexChanged, this, remember([this](TConfig &c) {
                c.SetDateLimitType_On_Bebiz_Ossz(m_dateKind->currentIndex());
            }));
    // A start after the end date is pulled back before it is stored: 20 May against an end of 10
    // May becomes 10 May, and 10 May is remembered.
    connect(m_from, &QDateEdit::editingFinished, this, remember([this](TConfig &c) {
                if (m_from->date() > m_to->date())
                    m_from->setDate(m_to->date());
                c.SetBeginDate_On_Bebiz_Ossz(m_from->date());
            }));
    connect(m_paidOn, &QCheckBox::toggled, this, remember([this](TConfig &c) {
                c.SetUseFizetve_On_Bebiz_Ossz(m_paidOn->isChecked());
            }));
    // The refresh after this matters too: the payment dates are enabled only for index 0.
    connect(m_paid, &QComboBox::currentIndexChanged, this, remember([this](TConfig &c) {
                c.SetFizetveState_On_Bebiz_Ossz(m_paid->currentIndex());
            }));
    connect(m_payModeOn, &QCheckBox::toggled, this, remember([this](TConfig &c) {
                c.SetUseFizmod_On_Bebiz_Ossz(m_payModeOn->isChecked());
            }));
    connect(m_payMode, &QComboBox::currentIndexChanged, this, remember([this](TConfig &c) {
                c.SetFizmodState_On_Bebiz_Ossz(m_payMode->currentIndex());
            }));
    connect(m_amountOn, &QCheckBox::toggled, this, remember([this](TConfig &c) {
                c.SetUseOsszLimit_On_Bebiz_Ossz(m_amountOn->isChecked());
            }));
    connect(m_gross, &QCheckBox::toggled, this, remember([this](TConfig &c) {
                c.SetBrutto_On_Bebiz_Ossz(m_gross->isChecked());
            }));
    // Stores nothing, since the currency is not remembered. Init() leaves the list without a
    // selection, so the first tick selects the first entry; a later tick keeps the user's
    // selection.
    connect(m_currencyOn, &QCheckBox::toggled, this, remember([this](TConfig &) {
                if (m_currencyOn->isChecked() && m_currency->currentIndex() < 0 &&
                    m_currency->count() > 0)
                    m_currency->setCurrentIndex(0);
            }));
    connect(m_order, &QComboBox::currentIndexChanged, this, remember([this](TConfig &c) {
                c.SetOrderBy_On_Bebiz_Ossz(m_order->currentIndex());
            }));
    // No m_loading test is needed here: setText() does not emit editingFinished.
    connect(m_minAmount, &QLineEdit::editingFinished, this, [this] {
        runGuarded(this, [this] {
            limitLeft(m_minAmount, &TConfig::GetOsszegTol_On_Bebiz_Ossz,
                      &TConfig::SetOsszegTol_On_Bebiz_Ossz);
        });
    });
    connect(m_maxAmount, &QLineEdit::editingFinished, this, [this] {
        runGuarded(this, [this] {
            limitLeft(m_maxAmount, &TConfig::GetOsszegIg_On_Bebiz_Ossz,
                      &TConfig::SetOsszegIg_On_Bebiz_Ossz);
        });
    });
    connect(m_create, &QPushButton::clicked, this, [this] { runGuarded(this, [this] {
                                                         CreateSummary();
                                                     }); });
}

void TGoodsReceiptSummaryPanel::Init()
{
    // Without the flag, clearing and refilling the lists would store their passing indexes over
    // the settings that are read further down. The rollback resets it on every way out, exceptions
    // included.
    QScopedValueRollback<bool> loading(m_loading, true);
    TConfig &c = m_config();
    QStringList modes;
    m_data.CreateFizModList(modes);
    // Cleared first, so that a repeated Init() does not list the modes twice.
    m_payMode->clear();
    m_payMode->addItems(modes);
    QStringList currencies;
    m_data.FillCurrencyList(currencies);
    m_currency->clear();
    m_currency->addItems(currencies);
    // Adding entries to an empty combo box selects the first one; this takes the selection back,
    // so no currency is preset.
    m_currency->setCurrentIndex(-1);
    m_currencyOn->setChecked(false);

    m_dateOn->setChecked(c.GetUseDateLimit_On_Bebiz_Ossz());
    // A stored value outside the three entries is brought to the nearest one: 7 becomes 2 and -1
    // becomes 0.
    m_dateKind->setCurrentIndex(std::clamp(c.GetDateLimitType_On_Bebiz_Ossz(), 0, 2));
    // The end date has to be set before the start date, which is capped by it on the next line.
    m_to->setDate(QDate::currentDate());
    m_from->setDate(std::min(c.GetBeginDate_On_Bebiz_Ossz(), m_to->date()));
    m_paidOn->setChecked(c.GetUseFizetve_On_Bebiz_Ossz());
    m_paid->setCurrentIndex(std::clamp(c.GetFizetveState_On_Bebiz_Ossz(), 0, 1));
    m_paidTo->setDate(QDate::currentDate());
    m_paidFrom->setDate(QDate::currentDate().addDays(-30));
    m_payModeOn->setChecked(c.GetUseFizmod_On_Bebiz_Ossz());
    // A stored index past the end of the list falls back to the first mode: with 4 modes, a stored
    // 5 becomes 0.
    m_payMode->setCurrentIndex(c.GetFizmodState_On_Bebiz_Ossz() < m_payMode->count()
                                   ? c.GetFizmodState_On_Bebiz_Ossz()
                                   : 0);
    m_amountOn->setChecked(c.GetUseOsszLimit_On_Bebiz_Ossz());
    m_gross->setChecked(c.GetBrutto_On_Bebiz_Ossz());
    showLimit(m_minAmount, c.GetOsszegTol_On_Bebiz_Ossz());
    showLimit(m_maxAmount, c.GetOsszegIg_On_Bebiz_Ossz());
    m_order->setCurrentIndex(std::clamp(c.GetOrderBy_On_Bebiz_Ossz(), 0, 3));
    loadChoices();
    // Called explicitly, because the handlers that normally do this are silent while loading.
    enableControls();
}

// Works out every enabled state afresh from the ticks and changes no value, so handlers can call
// it after any change. A disabled control keeps its content for the next tick.
void TGoodsReceiptSummaryPanel::enableControls()
{
    m_dateKind->setEnabled(m_dateOn->isChecked());
    m_from->setEnabled(m_dateOn->isChecked());
    m_to->setEnabled(m_dateOn->isChecked());
    m_paid->setEnabled(m_paidOn->isChecked());
    // Index 0 is the Yes entry, the same test that filter() uses for the paid state.
    const bool paidRange = m_paidOn->isChecked() && m_paid->currentIndex() == 0;
    m_paidFrom->setEnabled(paidRange);
    m_paidTo->setEnabled(paidRange);
    m_payMode->setEnabled(m_payModeOn->isChecked());
    for (QWidget *w : std::initializer_list<QWidget *>{m_minAmount, m_maxAmount, m_gross})
        w->setEnabled(m_amountOn->isChecked());
    m_currency->setEnabled(m_currencyOn->isChecked());
    // Also decides about the create button, so it belongs in every refresh.
    enableChoices();
}

// A whole value is shown without decimals, so 1500.0 becomes 1500, while 12.5 goes through the
// two-decimal mask. The text is read back later by summaryLimit(), which also works with a
// NumberFormat.
void TGoodsReceiptSummaryPanel::showLimit(QLineEdit *edit, double value)
{
    const NumberFormat format;
    edit->setText(value == std::floor(value)
                      ? QString::number(qint64(value))
                      : KvFormatFloat(u"0.00"_s, 2, value, format));
}

// The getter and setter come as member pointers, so one routine serves the two amount and the two
// quantity limits. With 100 remembered, an emptied box shows 100 again, 250 is stored, and abc is
// refused while the setting stays at 100.
void TGoodsReceiptSummaryPanel::limitLeft(QLineEdit *edit, double (TConfig::*get)() const,
                                          void (TConfig::*set)(const double &))
{
    TConfig &c = m_config();
    // An emptied box takes the remembered limit back; text that is no number, or could be two,
    // is refused in words and stays in the box.
    if (const std::optional<double> value = summaryLimit(edit->text(), NumberFormat()))
        (c.*set)(*value);
    else if (edit->text().trimmed().isEmpty())
        showLimit(edit, (c.*get)());
    else
        refuseTypedNumber(edit, edit->text());
}

// Reads the controls as they stand and reports nothing; CreateSummary() refuses unreadable limits
// beforehand. A criterion that is switched off keeps the default of the filter struct.
GoodsReceiptSummaryFilter TGoodsReceiptSummaryPanel::filter() const
{
    GoodsReceiptSummaryFilter f;
    TConfig &c = m_config();
    // The book comes from the settings, not from a control of this panel; zero or less sets no
    // book.
    if (const int book = c.GetIncomingCertBookFilter(); book > 0)
        f.bookIds = {book};
    if (m_dateOn->isChecked()) {
        f.dateFrom = m_from->date();
        f.dateTo = m_to->date();
        f.dateKind = m_dateKind->currentIndex();
    }
    // An empty list has index -1, and then no payment mode is set even with the box ticked.
    if (m_payModeOn->isChecked() && m_payMode->currentIndex() >= 0)
        f.payMode = m_payMode->currentText();
    if (m_paidOn->isChecked()) {
        f.paid = m_paid->currentIndex() == 0;
        f.paidFrom = m_paidFrom->date();
        f.paidTo = m_paidTo->date();
    }
    f.gross = m_gross->isChecked();
    if (m_amountOn->isChecked()) {
        const NumberFormat format;
        f.minAmount = summaryLimit(m_minAmount->text(), format);
        f.maxAmount = summaryLimit(m_maxAmount->text(), format);
    }
    // The list holds names while the filter needs an id, so the name is looked up here.
    if (m_currencyOn->isChecked() && m_currency->currentIndex() >= 0)
        f.currencyId = m_data.GetValutaIdByName(m_currency->currentText());
    f.order = m_order->currentIndex();
    applyChoices(f);
    return f;
}

// Builds the line printed with the summary from the date range, paid state, payment mode, currency
// and ordering. The ordering is added without a condition, so there is at least one part.
QString TGoodsReceiptSummaryPanel::filterCaption() const
{
    QStringList parts;
    if (m_dateOn->isChecked())
        parts << m_dateKind->currentText() + u": "_s +
                     DisplayFormat::printDate(m_from->date()) + u" - "_s +
                     DisplayFormat::printDate(m_to->date());
    if (m_paidOn->isChecked())
        parts << m_paidOn->text() + u": "_s + m_paid->currentText();
    if (m_payModeOn->isChecked())
        parts << m_payModeOn->text() + u": "_s + m_payMode->currentText();
    if (m_currencyOn->isChecked())
        parts << m_currencyOn->text() + u": "_s + m_currency->currentText();
    // The ordering caption already ends in a colon, set by translate(), so only a space is added;
    // the parts above add their own.
    parts << m_orderCaption->text() + u' ' + m_order->currentText();
    return parts.join(u"; "_s);
}

// Also returns false when a choice is missing or a limit is refused. In those cases m_rows and
// m_totals still hold the previous result, whereas an empty result has already replaced them.
bool TGoodsReceiptSummaryPanel::CreateSummary()
{
    // The disabled button covers clicks only; this method is public and can be called directly.
    if (!canCreate())
        return false;
    // A limit in use that is no number (or could be two) is refused in words: no list then.
    const bool quantities = m_productOn->isChecked() && m_quantityOn->isChecked();
    // Pairs each limit with whether it is in use. Unused and blank limits are passed over, and the
    // first unreadable one ends the run before any query.
    for (const auto &[edit, on] : {std::pair{m_minAmount, m_amountOn->isChecked()},
                                   std::pair{m_maxAmount, m_amountOn->isChecked()},
                                   std::pair{m_minQuantity, quantities},
                                   std::pair{m_maxQuantity, quantities}})
        if (on && !edit->text().trimmed().isEmpty() && !typedNumberOrRefuse(*edit))
            return false;
    const GoodsReceiptSummaryFilter f = filter();
    const SummaryQuery q = goodsReceiptSummaryRows(f);
    openDocumentList(m_rows, {q.sql, q.params}, 0);
    const TKorvProvider &texts = m_texts;
    // Uses the same filter object as the rows, so the totals describe the same selection.
    m_totals = goodsReceiptSummaryTotalLines(
        m_data.DataBase, f, [&texts](const QString &key) { return texts.GetValue(key); },
        NumberFormat());
    if (m_rows.isEmpty())
        return false;
    // With no callback set the call still succeeds, and the result can be read through rows() and
    // totalLines().
    if (m_print)
        m_print(m_rows, filterCaption(), m_totals);
    return true;
}

// Can run again at any time: setItemText() replaces the texts and leaves the selected indexes
// alone.
void TGoodsReceiptSummaryPanel::translate()
{
    const TKorvProvider &texts = m_texts;
    QScopedValueRollback<bool> loading(m_loading, true);
    m_dateOn->setText(texts.GetValue(u"DatumHatarCaption"_s));
    // The order of these keys gives each index its meaning. The index is stored in the settings
    // and passed on as dateKind, so reordering would change what a remembered value selects.
    const QStringList kinds{u"BizonylatKelteCaption"_s, u"TeljkeltCaption"_s,
                            u"FizhatCaption"_s};
    for (int i = 0; i < kinds.size(); ++i)
        m_dateKind->setItemText(i, texts.GetValue(kinds[i]));
    m_paidOn->setText(texts.GetValue(u"FizetveCaption"_s));
    m_paid->setItemText(0, texts.GetValue(u"YesCaption"_s));
    m_paid->setItemText(1, texts.GetValue(u"NoCaption"_s));
    m_payModeOn->setText(texts.GetValue(u"FizmodCaption"_s));
    m_amountOn->setText(texts.GetValue(u"LimitCaption"_s));
    m_gross->setText(texts.GetValue(u"BruttoCaption"_s));
    m_currencyOn->setText(texts.GetValue(u"CurrencyCaption"_s));
    m_orderCaption->setText(texts.GetValue(u"RendezettsegCaption"_s) + u':');
    // The same holds here: the position is the remembered ordering and the filter's order value.
    const QStringList orders{u"DatumCaption"_s, u"SorszamCaption"_s, u"ProviderCaption"_s,
                             u"FizhatCaption"_s};
    for (int i = 0; i < orders.size(); ++i)
        m_order->setItemText(i, texts.GetValue(orders[i]));
    m_create->setText(texts.GetValue(u"OsszegzesCaption"_s));
    translateChoices();
}

#include "moc_tgoodsreceiptsummarypanel.cpp"
