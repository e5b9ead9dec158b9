// The settings of the export windows: read when a window opens, kept as each is changed (the
// RLB 60 and NTAX choices at once, the chosen folders when chosen, the NTAX accounts and codes
// and the Ten-Soft site code when the window closes).
#include "exchange/accounting/ui/taccountingexportform.h"

#include "foundation/settings/tconfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

// The casts here and below are unchecked: the name passed to control() must belong to a widget of
// that very type. An unknown name gives null, which the callers use without a test.
QCheckBox *box(QWidget *control)
{
    return static_cast<QCheckBox *>(control);
}
QComboBox *combo(QWidget *control)
{
    return static_cast<QComboBox *>(control);
}
QLineEdit *edit(QWidget *control)
{
    return static_cast<QLineEdit *>(control);
}
// An index the combo has, else the fallback.
int itemOr(QComboBox *combo, int index, int fallback)
{
    // With five items, 4 is kept, while 5 and -1 (a combo with nothing chosen) give the fallback.
    return index >= 0 && index < combo->count() ? index : fallback;
}
// A whole number typed in the box, else the default.
int numberOr(QWidget *control, int fallback)
{
    // The ok flag alone decides: " 40 " gives 40 and a typed 0 stays 0, while an empty box, "31a"
    // or a number too large for an int gives the fallback.
    bool ok = false;
    const int value = edit(control)->text().trimmed().toInt(&ok);
    return ok ? value : fallback;
}

// Ties a check box to its getter and setter, so that loadSettings and keepSettings run through the
// same table and a box added there is both read and kept.
struct BoolKey
{
    const char16_t *control;
    bool (TConfig::*get)() const;
    void (TConfig::*set)(const bool &);
};

const BoolKey RlbBoxes[] = {
    {u"ChbCashAccounting", &TConfig::GetCashAccounting_RLB60, &TConfig::SetCashAccounting_RLB60},
    {u"ChbCountryCode", &TConfig::GetCountryCode_RLB60, &TConfig::SetCountryCode_RLB60},
    {u"ChbPaymentDatePrior", &TConfig::GetPaymentDatePrior_RLB60,
     &TConfig::SetPaymentDatePrior_RLB60},
    {u"ChbONYIL", &TConfig::GetONYIL_RLB60, &TConfig::SetONYIL_RLB60},
    {u"ChbForeignCurrencyExport", &TConfig::GetForeignCurrency_RLB60,
     &TConfig::SetForeignCurrency_RLB60},
    {u"ChbOldMethod", &TConfig::GetOldMethodOnDoubleExport_RLB60,
     &TConfig::SetOldMethodOnDoubleExport_RLB60},
    {u"ChbVersionToExport", &TConfig::GetVersionToExport_RLB60, &TConfig::SetVersionToExport_RLB60},
};

const BoolKey NtaxBoxes[] = {
    {u"ChbCreateUniqueDir", &TConfig::GetNTAX_CreateUniqueDir, &TConfig::SetNTAX_CreateUniqueDir},
    {u"ChbFulfillmentDateToCurrencyDate", &TConfig::GetNTAX_FulfillmentDateToCurrencyDate,
     &TConfig::SetNTAX_FulfillmentDateToCurrencyDate},
};

} // namespace

// Fills the controls of the program in m_program. It belongs before keepSettings: were the change
// signals already connected, filling the controls would write the values straight back into the
// settings.
void TAccountingExportForm::loadSettings()
{
    if (!m_host.config)
        return;
    TConfig &config = m_host.config();
    switch (m_program) {
    case AccountingProgram::Rlb60:
        for (const BoolKey &key : RlbBoxes)
            box(control(QString::fromUtf16(key.control)))->setChecked((config.*key.get)());
        combo(control(u"CobDecimalSeparator"_s))
            ->setCurrentIndex(itemOr(combo(control(u"CobDecimalSeparator"_s)),
                                     config.GetDecimalSeparator_RLB60(), 0));
        edit(control(u"EdVersionNumber"_s))->setText(config.GetCSVVersion_RLB60());
        // A stored index beyond the pages goes to the nearest one: with 3 pages, 7 becomes 2 and
        // -1 becomes 0. std::clamp needs at least one page here, or its upper bound would fall
        // below its lower one.
        m_pages->setCurrentIndex(
            std::clamp(config.GetActivePageIndex_RLB60(), 0, m_pages->count() - 1));
        break;
    case AccountingProgram::Ntax:
        for (const BoolKey &key : NtaxBoxes)
            box(control(QString::fromUtf16(key.control)))->setChecked((config.*key.get)());
        edit(control(u"EdDestinationDir"_s))->setText(config.GetNTAX_DestinationDir());
        combo(control(u"CobHUFRounding"_s))
            ->setCurrentIndex(
                itemOr(combo(control(u"CobHUFRounding"_s)), config.GetNTAX_HUFRounding(), 0));
        // The fallback differs from the combo above: an index out of range gives item 2 here and
        // item 0 there.
        combo(control(u"CobDEVRounding"_s))
            ->setCurrentIndex(
                itemOr(combo(control(u"CobDEVRounding"_s)), config.GetNTAX_DEVRounding(), 2));
        edit(control(u"EdTartozikFKSZ"_s))->setText(QString::number(config.GetNTAX_BelognsNr()));
        edit(control(u"EdKovetelFKSZ"_s))->setText(QString::number(config.GetNTAX_DemandsNr()));
        edit(control(u"EdDevizaAfakod"_s))->setText(QString::number(config.GetNTAX_ExportINr()));
        edit(control(u"EdFADAfakod"_s))->setText(QString::number(config.GetNTAX_ConVatINr()));
        break;
    case AccountingProgram::TenSoft:
        edit(control(u"Ed_TelephelyKod"_s))->setText(config.GetTenSoft_SiteCode());
        m_tenSoftFolder = config.GetTenSoft_DestinationDir();
        break;
    case AccountingProgram::Kontir:
        break;
    }
}

// Connects the controls whose changes are stored at once. The settings object is fetched again at
// each change, not held from here.
void TAccountingExportForm::keepSettings()
{
    if (!m_host.config)
        return;
    // Generic because the two tables are arrays of different lengths, and so of different types.
    // The setter pointer is copied into the inner lambda, which outlives the loop's key.
    const auto keepBoxes = [this](const auto &keys) {
        for (const BoolKey &key : keys)
            connect(box(control(QString::fromUtf16(key.control))), &QCheckBox::toggled, this,
                    [this, set = key.set](bool on) { (m_host.config().*set)(on); });
    };
    switch (m_program) {
    case AccountingProgram::Rlb60:
        keepBoxes(RlbBoxes);
        connect(combo(control(u"CobDecimalSeparator"_s)), &QComboBox::currentIndexChanged, this,
                [this](int index) { m_host.config().SetDecimalSeparator_RLB60(index); });
        // editingFinished comes on Enter or when the box loses the focus, so a half-typed version
        // is not stored at each keystroke.
        connect(edit(control(u"EdVersionNumber"_s)), &QLineEdit::editingFinished, this, [this] {
            m_host.config().SetCSVVersion_RLB60(
                edit(control(u"EdVersionNumber"_s))->text().trimmed());
        });
        connect(m_pages, &QTabWidget::currentChanged, this,
                [this](int index) { m_host.config().SetActivePageIndex_RLB60(index); });
        break;
    case AccountingProgram::Ntax:
        keepBoxes(NtaxBoxes);
        connect(combo(control(u"CobHUFRounding"_s)), &QComboBox::currentIndexChanged, this,
                [this](int index) { m_host.config().SetNTAX_HUFRounding(index); });
        connect(combo(control(u"CobDEVRounding"_s)), &QComboBox::currentIndexChanged, this,
                [this](int index) { m_host.config().SetNTAX_DEVRounding(index); });
        break;
    // Nothing to connect: the Ten-Soft site code waits for FormClose.
    case AccountingProgram::TenSoft:
    case AccountingProgram::Kontir:
        break;
    }
}

// Stores the typed values that keepSettings does not connect. What the base class makes of action
// is not looked at, so they are stored whatever it decides.
void TAccountingExportForm::FormClose(TCloseAction &action)
{
    TBaseForm::FormClose(action);
    if (!m_host.config)
        return;
    TConfig &config = m_host.config();
    if (m_program == AccountingProgram::Ntax) {
        // An emptied or non-numeric box stores the default given here, not the number that was
        // stored before.
        config.SetNTAX_BelognsNr(numberOr(control(u"EdTartozikFKSZ"_s), 311));
        config.SetNTAX_DemandsNr(numberOr(control(u"EdKovetelFKSZ"_s), 911));
        config.SetNTAX_ExportINr(numberOr(control(u"EdDevizaAfakod"_s), 39));
        config.SetNTAX_ConVatINr(numberOr(control(u"EdFADAfakod"_s), 116));
    } else if (m_program == AccountingProgram::TenSoft) {
        config.SetTenSoft_SiteCode(edit(control(u"Ed_TelephelyKod"_s))->text().trimmed());
    }
}
