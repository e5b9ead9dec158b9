/*
 * Collects one price change from the user and applies it to a fixed list of products. The
 * constructor builds a percent page and an amount page, and the checked radio button decides both
 * which page is shown and which controls change() reads. Edits on either page redraw the sample
 * lines through drawSamples(). OK first checks a typed amount, then passes change() to
 * ProductPriceBatch::apply, and the window closes only when that returns; a refusal is shown and
 * leaves the entries as they were.
 */
#include "masterdata/products/ui/tproductpricebatchmodifyform.h"

#include "data/datamodule/tdataform.h"
#include "foundation/text/numberinput.h"
#include "foundation/db/connection.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/typednumberfield.h"
#include "masterdata/products/ui/producttexts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The handlers are connected only after the controls have been filled, so filling them triggers
// nothing; the drawSamples() call at the end sets the first sample texts.
TProductPriceBatchModifyForm::TProductPriceBatchModifyForm(TDataForm &data, DialogService &dialogs,
                                                           QList<int> productIds, QWidget *parent)
    : TBaseForm(parent)
    , m_data(data)
    , m_dialogs(dialogs)
    , m_productIds(std::move(productIds))
{
    setObjectName(u"ProductPriceBatchModifyForm"_s);
    setWindowTitle(productText(u"BatchPriceChangeCaption"_s, u"Batch price change"_s));
    auto *layout = new QVBoxLayout(this);
    auto *modes = new QHBoxLayout;
    ui.RbPercent = new QRadioButton(u"%"_s, this);
    ui.RbPercent->setObjectName(u"RbPercent"_s);
    ui.RbPercent->setText(productText(u"BatchPricePercentCaption"_s, u"Percent (%)"_s));
    ui.RbAmount = new QRadioButton(productText(u"BatchPriceAmountCaption"_s, u"Amount (+/-)"_s),
                                   this);
    ui.RbAmount->setObjectName(u"RbAmount"_s);
    // Agrees with the stack, which shows its first page, the percent one, from the start. The
    // toggled handler is not connected yet and so cannot set the page here.
    ui.RbPercent->setChecked(true);
    modes->addWidget(ui.RbPercent);
    modes->addWidget(ui.RbAmount);
    layout->addLayout(modes);

    // The order matters: change() and drawSamples() read index 0 as an increase and any other as a
    // decrease. Both direction boxes share this list.
    const QStringList directions{productText(u"BatchPriceIncreaseCaption"_s, u"Increase"_s),
                                 productText(u"BatchPriceDecreaseCaption"_s, u"Decrease"_s)};
    ui.Pages = new QStackedWidget(this);
    auto *percentPage = new QWidget(ui.Pages);
    auto *percentForm = new QFormLayout(percentPage);
    ui.CobPercentDirection = new QComboBox(percentPage);
    ui.CobPercentDirection->setObjectName(u"CobPercentDirection"_s);
    ui.CobPercentDirection->addItems(directions);
    ui.SePercent = new QSpinBox(percentPage);
    ui.SePercent->setObjectName(u"SePercent"_s);
    // Whole percents only, and the same range for both directions: a decrease of 150 can be
    // entered, and it is left to apply() to take or refuse it.
    ui.SePercent->setRange(0, 300);
    ui.LaPercentSample = new QLabel(percentPage);
    ui.LaPercentSample->setObjectName(u"LaPercentSample"_s);
    percentForm->addRow(productText(u"BatchPriceSelectedUnitPriceCaption"_s), ui.CobPercentDirection);
    percentForm->addRow(productText(u"BatchPriceByPercentCaption"_s), ui.SePercent);
    percentForm->addRow(ui.LaPercentSample);
    ui.Pages->addWidget(percentPage);

    auto *amountPage = new QWidget(ui.Pages);
    auto *amountForm = new QFormLayout(amountPage);
    ui.CobAmountDirection = new QComboBox(amountPage);
    ui.CobAmountDirection->setObjectName(u"CobAmountDirection"_s);
    ui.CobAmountDirection->addItems(directions);
    ui.EdAmount = new QLineEdit(amountPage);
    ui.EdAmount->setObjectName(u"EdAmount"_s);
    ui.CobCurrency = new QComboBox(amountPage);
    ui.CobCurrency->setObjectName(u"CobCurrency"_s);
    Cursor currencies = m_data.DataBase.openCursor(
        u"SELECT ID, CODE, CVALUE, ISDEFAULT, LEFTSYMBOL, RIGHTSYMBOL FROM CURRENCY ORDER BY CODE"_s);
    while (currencies.next()) {
        // The item carries a list that is read by position: 0 is CVALUE, which change() uses as
        // the factor, 1 the left symbol and 2 the right symbol, both for the sample. A change of
        // this order must be made in those two methods as well.
        ui.CobCurrency->addItem(currencies.toString(1),
                                QVariantList{currencies.toDouble(2), currencies.toString(4).trimmed(),
                                             currencies.toString(5).trimmed()});
        // The row just added is the last item, hence count() - 1. If no row is marked as default,
        // the box stays on its first currency; if several are, the last one wins.
        if (currencies.toInt(3) == 1)
            ui.CobCurrency->setCurrentIndex(ui.CobCurrency->count() - 1);
    }
    ui.LaAmountSample = new QLabel(amountPage);
    ui.LaAmountSample->setObjectName(u"LaAmountSample"_s);
    amountForm->addRow(productText(u"BatchPriceSelectedUnitPriceCaption"_s), ui.CobAmountDirection);
    amountForm->addRow(productText(u"BatchPriceByAmountCaption"_s), ui.EdAmount);
    amountForm->addRow(productText(u"BatchPriceInCurrencyCaption"_s), ui.CobCurrency);
    amountForm->addRow(ui.LaAmountSample);
    ui.Pages->addWidget(amountPage);
    layout->addWidget(ui.Pages);

    auto *buttons = new QHBoxLayout;
    ui.BuOk = new QPushButton(productText(u"OKCaption"_s, u"OK"_s), this);
    ui.BuOk->setObjectName(u"BuOk"_s);
    ui.BuOk->setDefault(true);
    ui.BuCancel = new QPushButton(productText(u"CancelCaption"_s, u"Cancel"_s), this);
    ui.BuCancel->setObjectName(u"BuCancel"_s);
    buttons->addStretch();
    buttons->addWidget(ui.BuOk);
    buttons->addWidget(ui.BuCancel);
    layout->addLayout(buttons);

    // One connection is enough for both buttons: they share a parent and exclude each other, so
    // choosing the amount switches RbPercent off and fires this too. The cast gives both branches
    // one pointer type.
    connect(ui.RbPercent, &QRadioButton::toggled, this, [this](bool on) {
        ui.Pages->setCurrentIndex(on ? 0 : 1);
        (on ? static_cast<QWidget *>(ui.CobPercentDirection) : ui.CobAmountDirection)->setFocus();
    });
    for (QComboBox *box : {ui.CobPercentDirection, ui.CobAmountDirection, ui.CobCurrency})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { drawSamples(); });
    connect(ui.SePercent, &QSpinBox::valueChanged, this, [this] { drawSamples(); });
    connect(ui.EdAmount, &QLineEdit::textChanged, this, [this] { drawSamples(); });
    connect(ui.BuOk, &QPushButton::clicked, this, [this] { runGuarded(this, [this] { okClicked(); }); });
    connect(ui.BuCancel, &QPushButton::clicked, this, &QDialog::reject);
    drawSamples();
}

// Only the controls of the chosen mode are read; the fields of the other mode keep the defaults of
// PriceBatchChange.
PriceBatchChange TProductPriceBatchModifyForm::change() const
{
    PriceBatchChange result;
    if (ui.RbPercent->isChecked()) {
        result.mode = PriceBatchChange::Percent;
        result.increase = ui.CobPercentDirection->currentIndex() == 0;
        result.percent = ui.SePercent->value();
    } else {
        result.mode = PriceBatchChange::Amount;
        result.increase = ui.CobAmountDirection->currentIndex() == 0;
        // Text that gives no number counts as 0, and so does a negative one: the direction comes
        // from the box alone, so a typed value read as -5 becomes 0 and not a decrease of 5.
        result.amount = std::max(0.0, readTypedNumber(ui.EdAmount->text()).number().value_or(0));
        const QVariantList currency = ui.CobCurrency->currentData().toList();
        // With no currency in the box its data is an empty list, and the factor 1 leaves the
        // amount as typed.
        result.amountFactor = currency.isEmpty() ? 1 : currency.value(0).toDouble();
    }
    return result;
}

// The amount is shown as typed, not as the number read from it. Increase, a left symbol of $, an
// empty right symbol and the text 5 give "+ $ 5 ". With no currency, value() yields empty texts
// instead of failing.
void TProductPriceBatchModifyForm::drawSamples()
{
    const auto sign = [](QComboBox *direction) {
        return direction->currentIndex() == 0 ? u"+ "_s : u"- "_s;
    };
    ui.LaPercentSample->setText(sign(ui.CobPercentDirection) +
                                QString::number(ui.SePercent->value()) + u" %"_s);
    const QVariantList currency = ui.CobCurrency->currentData().toList();
    ui.LaAmountSample->setText(sign(ui.CobAmountDirection) + currency.value(1).toString() + u' ' +
                               ui.EdAmount->text() + u' ' + currency.value(2).toString());
}

// An empty amount passes the check below and counts as 0 in change(). The check is skipped in
// percent mode, so bad text left on the hidden page does not block OK.
void TProductPriceBatchModifyForm::okClicked()
{
    // An amount that is no number (or could be two) is refused in words; the window stays.
    if (!ui.RbPercent->isChecked() && !ui.EdAmount->text().trimmed().isEmpty() &&
        !typedNumberOrRefuse(*ui.EdAmount))
        return;
    try {
        // On a refusal the assignment does not happen, so changedCount() keeps its value. Other
        // exceptions are not caught here and go on to the runGuarded around the click.
        m_changed = ProductPriceBatch::apply(m_data.DataBase, m_productIds, change());
    } catch (const PriceBatchRefused &refusal) {
        m_dialogs.Information(productText(refusal.key, refusal.key), false, itWarning);
        return;
    }
    accept();
}

#include "moc_tproductpricebatchmodifyform.cpp"
