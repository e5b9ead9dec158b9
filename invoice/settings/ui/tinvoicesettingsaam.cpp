/*
 * Builds and runs the group that watches the tax-exempt (AAM) amount invoiced against a yearly
 * limit. The switch, start date and amount are each written to the configuration by their own
 * handler as the user changes them, so there is no separate save step. The check on demand takes
 * the date and amount from the widgets, sums up through InvoiceSettings::aamSummary and shows the
 * result in a balloon. Load fills the same widgets, and its Tag mark and signal blocker keep these
 * handlers quiet meanwhile.
 */
#include "invoice/settings/ui/tinvoicesettingsframe.h"
#include "invoice/editor/ui/namedwidget.h"

#include "foundation/dataset/displayformat.h"
#include "data/datamodule/documentrounding.h"
#include "data/datamodule/tdataform.h"
#include "foundation/settings/tconfig.h"
#include "foundation/ui/slotguard.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

// The watch of the subjective tax exemption (AAM) limit: its group, its switch, the period's
// start and yearly amount, and the check on demand.

using namespace Qt::StringLiterals;

void TInvoiceSettingsFrame::buildAamGroup(QWidget *tab)
{
    ui.GbCheckAAMThreshold = namedWidget<QGroupBox>(tab, u"GbCheckAAMThreshold"_s);
    // Routes the group's own mouse events through eventFilter, which turns a click on it into a
    // click on the switch.
    ui.GbCheckAAMThreshold->installEventFilter(this);
    auto *aam = new QGridLayout(ui.GbCheckAAMThreshold);
    ui.ChbCheckAAMThreshold =
        namedWidget<QCheckBox>(ui.GbCheckAAMThreshold, u"ChbCheckAAMThreshold"_s);
    ui.LaCheckAAMThreshold_BeginDate =
        namedWidget<QLabel>(ui.GbCheckAAMThreshold, u"LaCheckAAMThreshold_BeginDate"_s);
    ui.DtpCheckAAMThreshold_BeginDate =
        namedWidget<QDateEdit>(ui.GbCheckAAMThreshold, u"DtpCheckAAMThreshold_BeginDate"_s);
    ui.DtpCheckAAMThreshold_BeginDate->setCalendarPopup(true);
    ui.DtpCheckAAMThreshold_BeginDate->setDisplayFormat(DisplayFormat::screenDateFormat());
    ui.LaCheckAAMThreshold_Value =
        namedWidget<QLabel>(ui.GbCheckAAMThreshold, u"LaCheckAAMThreshold_Value"_s);
    ui.SpeCheckAAMThreshold_Value =
        namedWidget<QSpinBox>(ui.GbCheckAAMThreshold, u"SpeCheckAAMThreshold_Value"_s);
    // A QSpinBox stops at 99 by default, so without this range larger limits would be cut. The
    // upper bound still fits an int.
    ui.SpeCheckAAMThreshold_Value->setRange(0, 999999999);
    ui.LaCheckAAMThreshold_Words =
        namedWidget<QLabel>(ui.GbCheckAAMThreshold, u"LaCheckAAMThreshold_Words"_s);
    ui.BuCheckAAMThresholdNow =
        namedWidget<QPushButton>(ui.GbCheckAAMThreshold, u"BuCheckAAMThresholdNow"_s);
    // Inside a dialog an auto-default button could be pressed by Enter, which here is also the key
    // that finishes an entry in the fields.
    ui.BuCheckAAMThresholdNow->setAutoDefault(false);
    aam->addWidget(ui.ChbCheckAAMThreshold, 0, 0, 1, 3);
    aam->addWidget(ui.LaCheckAAMThreshold_BeginDate, 1, 0);
    aam->addWidget(ui.DtpCheckAAMThreshold_BeginDate, 1, 1);
    aam->addWidget(ui.LaCheckAAMThreshold_Value, 2, 0);
    aam->addWidget(ui.SpeCheckAAMThreshold_Value, 2, 1);
    aam->addWidget(ui.BuCheckAAMThresholdNow, 2, 2);
    aam->addWidget(ui.LaCheckAAMThreshold_Words, 3, 0, 1, 3);
    tab->layout()->addWidget(ui.GbCheckAAMThreshold);
    // The clicked signal comes from the user or from click(), not from setChecked, so loading the
    // box does not store it again.
    connect(ui.ChbCheckAAMThreshold, &QCheckBox::clicked, this,
            [this] { runGuarded(this, [this] { ChbCheckAAMThresholdClick(); }); });
    // The date is stored when the field is left or Enter is pressed, not at each step of typing.
    connect(ui.DtpCheckAAMThreshold_BeginDate, &QDateEdit::editingFinished, this, [this] {
        runGuarded(this, [this] {
            config().SetCheckAAMThreshold_BeginDate(ui.DtpCheckAAMThreshold_BeginDate->date());
        });
    });
    // Unlike clicked, valueChanged also fires when code sets the value, which is why Load blocks
    // the spin box's signals.
    connect(ui.SpeCheckAAMThreshold_Value, &QSpinBox::valueChanged, this,
            [this] { runGuarded(this, [this] { SpeCheckAAMThresholdValueChange(); }); });
    connect(ui.BuCheckAAMThresholdNow, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuCheckAAMThresholdNowClick(); }); });
}

// The switch itself is left out of the list, since a disabled box could not be used to turn the
// watch on again.
void TInvoiceSettingsFrame::enableAamFields(bool on)
{
    for (QWidget *widget : std::initializer_list<QWidget *>{
             ui.LaCheckAAMThreshold_BeginDate, ui.DtpCheckAAMThreshold_BeginDate,
             ui.LaCheckAAMThreshold_Value, ui.SpeCheckAAMThreshold_Value,
             ui.LaCheckAAMThreshold_Words, ui.BuCheckAAMThresholdNow})
        widget->setEnabled(on);
}

void TInvoiceSettingsFrame::ChbCheckAAMThresholdClick()
{
    const bool on = ui.ChbCheckAAMThreshold->isChecked();
    config().SetCheckAAMThreshold(on);
    enableAamFields(on);
    // The tax number matters only when the watch is being switched on. Tag is 1 while Load sets
    // the box, and no warning may appear then.
    if (!on || ui.ChbCheckAAMThreshold->property("Tag").toInt() == 1)
        return;
    // The setting is already stored at this point, so the warning informs but does not take the
    // switch back. An empty text means there is nothing to warn about.
    const QString warning = InvoiceSettings::aamTaxNumberWarning(config().GetSzallito_adoszam());
    if (!warning.isEmpty())
        balloonAt(ui.GbCheckAAMThreshold, text(u"WarningCaption"_s, u"Warning"_s) + u'!', warning,
                  1);
}

bool TInvoiceSettingsFrame::eventFilter(QObject *watched, QEvent *event)
{
    // A click anywhere on the AAM group toggles its box.
    if (watched == ui.GbCheckAAMThreshold && event->type() == QEvent::MouseButtonRelease &&
        ui.GbCheckAAMThreshold->isEnabled()) {
        // click() emits clicked and so runs ChbCheckAAMThresholdClick, while setChecked would
        // change the box without storing anything.
        ui.ChbCheckAAMThreshold->click();
        // The release is used up here. Other events go on to the base class.
        return true;
    }
    return TBaseSettingsFrame::eventFilter(watched, event);
}

// Keeps the stored limit and its wording in step with each change of the number. Load has to set
// the wording itself because it blocks the signal that leads here.
void TInvoiceSettingsFrame::SpeCheckAAMThresholdValueChange()
{
    const int value = ui.SpeCheckAAMThreshold_Value->value();
    config().SetCheckAAMThreshold_Value(value);
    ui.LaCheckAAMThreshold_Words->setText(InvoiceSettings::aamAmountWords(value));
}

void TInvoiceSettingsFrame::BuCheckAAMThresholdNowClick()
{
    // The period start and limit come from the widgets, and today's date is passed in rather than
    // looked up inside the calculation.
    const InvoiceSettings::AamSummary summary =
        InvoiceSettings::aamSummary(m_services.data, ui.DtpCheckAAMThreshold_BeginDate->date(),
                                    ui.SpeCheckAAMThreshold_Value->value(), QDate::currentDate());
    // Fallback format for when no rounding service was given: two decimals with grouped thousands,
    // as in 1,234.50.
    TRoundData total{u"#,##0.00"_s, 2};
    if (m_services.rounding)
        total = m_services.rounding->RoundData(ctInvoice).TotalData;
    balloonAt(ui.GbCheckAAMThreshold, u"Adómentesen számlázott összeg"_s,
              InvoiceSettings::aamSummaryText(summary, total), 0);
}
