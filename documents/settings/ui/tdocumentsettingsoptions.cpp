// The options tab of the document settings pages: one row per setting, each written as soon as
// its control changes (check boxes on click, edits on leaving).

#include "tdocumentsettingsframe.h"

#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// One row of the options tab: what it is called, how it is shown and how it is read from and
// written to the configuration. buildOptionsTab() makes a control from each spec and Load() later
// builds the same list again, finding the control by setting name. The names must therefore be
// unique within a page and must not depend on state that changes between the two calls.
struct TDocumentSettingsFrame::OptionSpec
{
    // Bool and IntBool become check boxes, Text and TrimmedText line edits. IntBool is stored as
    // the integer 1 or 0, and Load() ticks the box for exactly 1, so a stored 2 shows unticked.
    enum Kind { Bool, IntBool, Text, TrimmedText };
    // Key in the options list and the tail of the control's object name, after "Chb" or "Ed". It
    // is also compared as a literal in the click handler and in enableProFormaTexts(), so a rename
    // has to be made there too.
    QString setting;
    // Empty for an edit that needs no label because it belongs to the check box above it.
    QString captionKey;
    Kind kind = Bool;
    std::function<QVariant(TConfig &)> get;
    std::function<void(TConfig &, const QVariant &)> set;
    int maxLength = 255;
};

namespace {

// T is deduced from the getter's return type, so one template serves the bool, int and string
// settings. The configuration is passed in at each call rather than captured, which keeps the
// specs independent of its lifetime.
template <class T>
std::function<QVariant(TConfig &)> getter(T (TConfig::*get)() const)
{
    return [get](TConfig &config) { return QVariant::fromValue((config.*get)()); };
}
// T comes from the setter's parameter. QVariant::value() converts where it can and gives a
// default-constructed T otherwise, so the caller has to pass a variant of a matching type.
template <class T>
std::function<void(TConfig &, const QVariant &)> setter(void (TConfig::*set)(const T &))
{
    return [set](TConfig &config, const QVariant &value) { (config.*set)(value.value<T>()); };
}

} // namespace

// The setting name is made from the accessor name: BebizAr gives "BebizAr", GetBebizAr and
// SetBebizAr.
#define BOOL_OPTION(Name, Key)                                                                     \
    OptionSpec{u## #Name##_s, Key, OptionSpec::Bool, getter(&TConfig::Get##Name),                  \
               setter(&TConfig::Set##Name)}
// Stored is separate because some names are spelled differently from their accessors, for example
// Helyseg with "Helyiseg".
#define TEXT_OPTION(Name, Stored, Key, Kind)                                                       \
    OptionSpec{u##Stored##_s, Key, OptionSpec::Kind, getter(&TConfig::Get##Name),                  \
               setter(&TConfig::Set##Name)}

// The order of a list is the order of the rows on the page.
QList<TDocumentSettingsFrame::OptionSpec> TDocumentSettingsFrame::optionSpecs() const
{
    const QString barcode = u"VonalkodToMegjegyzes"_s, article = u"CikkszamToMegjegyzes"_s,
                  note = u"TermekMegjegyzes_To_SzamlaMegjegyzes"_s,
                  production = u"ShowProductionNumberInCertCaption"_s;
    switch (m_page) {
    case Page::Delivery:
        // The first row is written out in full because BOOL_OPTION would make it a Bool, while
        // this setting is an integer.
        return {
            OptionSpec{u"Szallito_BruttoAr"_s, u"SzallitoAr"_s, OptionSpec::IntBool,
                       getter(&TConfig::GetSzallito_BruttoAr),
                       setter(&TConfig::SetSzallito_BruttoAr)},
            TEXT_OPTION(KiseroSzoveg_Szlev, "Kiseroszoveg_Szlev", u"KiseroSzovegCaption"_s,
                        TrimmedText),
            TEXT_OPTION(Megszolitas, "Megszolitas", u"InvocationCaption"_s, Text),
            TEXT_OPTION(Helyseg, "Helyiseg", u"LocalityCaption"_s, Text),
            BOOL_OPTION(Vonalkod_To_Delivery, barcode),
            BOOL_OPTION(Cikkszam_To_Delivery, article),
            BOOL_OPTION(CikkMegj_To_Delivery, note),
            BOOL_OPTION(ModifyTaxAndSzj_OnDeliveryClose, u"ModifyTaxAndSzj_OnDeliveryCloseCaption"_s),
            BOOL_OPTION(ShowProductionNumber_In_Delivery, production),
            BOOL_OPTION(ExportDeliveryLegalTextEnabled, u"ExportDeliveryLegalTextCaption"_s),
            TEXT_OPTION(ExportDeliveryLegalText, "ExportDeliveryLegalText", QString(), Text),
            BOOL_OPTION(DeliveryDateToInvoiceFulfillmentDate,
                        u"DeliveryDateToInvoiceFulfillmentDateCaption"_s),
            BOOL_OPTION(ShowDeliveryFulfillmentDate, u"ShowDeliveryFulfillmentDateCaption"_s),
        };
    case Page::Quotation:
        return {
            TEXT_OPTION(KiseroSzoveg_Ajanlat, "Kiseroszoveg_Ajanlat", u"KiseroSzovegCaption"_s,
                        TrimmedText),
            TEXT_OPTION(Invocation_Quotation, "Invocation_Quotation", u"InvocationCaption"_s,
                        Text),
            TEXT_OPTION(Locality_Quotation, "Locality_Quotation", u"LocalityCaption"_s, Text),
            BOOL_OPTION(Vonalkod_To_Quotation, barcode),
            BOOL_OPTION(Cikkszam_To_Quotation, article),
            BOOL_OPTION(CikkMegj_To_Quotation, note),
            BOOL_OPTION(ModifyTaxAndSzj_OnQuotationClose,
                        u"ModifyTaxAndSzj_OnQuotationCloseCaption"_s),
            BOOL_OPTION(ShowProductionNumber_In_Quotation, production),
            BOOL_OPTION(ExportQuotationLegalTextEnabled, u"ExportQuotationLegalTextCaption"_s),
            TEXT_OPTION(ExportQuotationLegalText, "ExportQuotationLegalText", QString(), Text),
            BOOL_OPTION(ExportInvoiceLegalTextEnabled, u"ExportInvoiceLegalTextCaption"_s),
            TEXT_OPTION(ExportInvoiceLegalText, "ExportInvoiceLegalText", QString(), Text),
            BOOL_OPTION(ExportInvoiceLegalTextAdditionEnabled,
                        u"ExportInvoiceLegalTextAdditionCaption"_s),
            TEXT_OPTION(ExportInvoiceLegalTextAddition, "ExportInvoiceLegalTextAddition",
                        QString(), Text),
        };
    // BebizAr keeps an ordinary getter and setter for Load(), but a click on its box goes to
    // bebizArClicked() instead of the setter.
    case Page::IncomingCert:
        return {
            BOOL_OPTION(BebizAr, u"BebizArCaption"_s),
            BOOL_OPTION(Vonalkod_To_IncomingCert, barcode),
            BOOL_OPTION(Cikkszam_To_IncomingCert, article),
            BOOL_OPTION(CikkMegj_To_IncomingCert, note),
            BOOL_OPTION(ShowProductionNumber_In_IncomingCert, production),
        };
    // The empty list makes buildOptionsTab() return before it adds a tab, and leaves Load() with
    // no options to fill.
    case Page::ChestCert:
        break;
    }
    return {};
}

// Needs PcPages to exist already. The controls start out blank; their values come from Load().
void TDocumentSettingsFrame::buildOptionsTab()
{
    const QList<OptionSpec> specs = optionSpecs();
    if (specs.isEmpty())
        return;
    // Has no parent until the scroll area takes it over below, and the scroll area in turn gets
    // its parent from the tab widget.
    auto *sheet = new QWidget;
    sheet->setObjectName(u"TsOptions"_s);
    auto *layout = new QVBoxLayout(sheet);
    for (const OptionSpec &spec : specs) {
        if (spec.kind == OptionSpec::Bool || spec.kind == OptionSpec::IntBool) {
            auto *box = new QCheckBox(sheet);
            m_texts.caption(box, spec.captionKey);
            box->setObjectName(u"Chb"_s + spec.setting);
            layout->addWidget(box);
            options.append({spec.setting, box});
            // clicked is not emitted by setChecked(), so filling the boxes in Load() writes
            // nothing back. The spec is captured by value because the list is local to this
            // method.
            connect(box, &QCheckBox::clicked, this, [this, box, spec] {
                runGuarded(this, [this, box, spec] {
                    if (m_resetting)
                        return;
                    if (spec.setting == u"BebizAr"_s) {
                        bebizArClicked(box);
                        return;
                    }
                    spec.set(m_services.config(),
                             spec.kind == OptionSpec::IntBool ? QVariant(box->isChecked() ? 1 : 0)
                                                              : QVariant(box->isChecked()));
                });
            });
        } else {
            if (!spec.captionKey.isEmpty()) {
                auto *label = new QLabel(sheet);
                m_texts.text(label, spec.captionKey,
                             [label](const QString &caption) { label->setText(caption + u':'); });
                layout->addWidget(label);
            }
            auto *edit = new QLineEdit(sheet);
            edit->setObjectName(u"Ed"_s + spec.setting);
            edit->setMaxLength(spec.maxLength);
            layout->addWidget(edit);
            options.append({spec.setting, edit});
            // Fires on Enter or when the edit loses focus, not on setText(). With TrimmedText, "
            // abc " is stored as "abc" while the edit keeps showing the spaces until the next
            // Load().
            connect(edit, &QLineEdit::editingFinished, this, [this, edit, spec] {
                runGuarded(this, [this, edit, spec] {
                    spec.set(m_services.config(), spec.kind == OptionSpec::TrimmedText
                                                      ? edit->text().trimmed()
                                                      : edit->text());
                });
            });
        }
    }
    if (m_page == Page::Delivery || m_page == Page::Quotation)
        buildTemplateRow(sheet);
    // These connections use toggled, unlike the ones above, so the enabled states also follow a
    // box set from code. They come after the loop because option() can find only controls already
    // in the list.
    if (m_page == Page::Quotation) {
        for (const QString &name :
             {u"ExportInvoiceLegalTextEnabled"_s, u"ExportInvoiceLegalTextAdditionEnabled"_s})
            connect(static_cast<QCheckBox *>(option(name)), &QCheckBox::toggled, this,
                    [this] { enableProFormaTexts(); });
    }
    layout->addStretch();
    auto *scroll = new QScrollArea;
    scroll->setWidget(sheet);
    scroll->setWidgetResizable(true);
    PcPages->addTab(scroll, QString());
    // The tab must have been added before this, since its index is looked up from the scroll area.
    // Looking it up inside the callback keeps it right if tabs are inserted or moved.
    m_texts.text(scroll, u"EgyebSettingsCaption"_s, [this, scroll](const QString &caption) {
        PcPages->setTabText(PcPages->indexOf(scroll), caption + u" 1"_s);
    });
}

// The goods-receipt price option is refused while the user's goods-receipt draft is open: the
// box goes back to the stored value.
void TDocumentSettingsFrame::bebizArClicked(QCheckBox *box)
{
    if (FrameLoadingProgress())
        return;
    if (draftOpenNow()) {
        m_services.dialogs.Information(text(u"FunctionNotAllowedOpenedCertWarning"_s), false,
                                       itWarning);
        // The click has already flipped the box, so it is set back from the configuration: with
        // false stored, the new tick disappears again.
        const QScopedValueRollback resetting(m_resetting, true);
        box->setChecked(m_services.config().GetBebizAr());
        return;
    }
    // Stored before the callback runs, so a listener that reads the configuration sees the new
    // value.
    m_services.config().SetBebizAr(box->isChecked());
    if (m_services.incomingPriceChanged)
        m_services.incomingPriceChanged();
}

// The pro forma legal text's edit and its addition follow the pro forma box; the addition's
// edit needs both boxes.
void TDocumentSettingsFrame::enableProFormaTexts()
{
    // The other pages have no such controls, and the results of option() are used below without a
    // null check.
    if (m_page != Page::Quotation)
        return;
    const bool legal =
        static_cast<QCheckBox *>(option(u"ExportInvoiceLegalTextEnabled"_s))->isChecked();
    auto *addition = static_cast<QCheckBox *>(option(u"ExportInvoiceLegalTextAdditionEnabled"_s));
    option(u"ExportInvoiceLegalText"_s)->setEnabled(legal);
    addition->setEnabled(legal);
    // With the first box off and the addition ticked, all three controls are disabled but the tick
    // stays, so switching the first box on again enables both edits.
    option(u"ExportInvoiceLegalTextAddition"_s)->setEnabled(legal && addition->isChecked());
}

// Copies the stored settings into the controls, then refreshes the book lists, the template row
// and the enabled states. It can be called repeatedly.
void TDocumentSettingsFrame::Load()
{
    const QScopedValueRollback resetting(m_resetting, true);
    for (const OptionSpec &spec : optionSpecs()) {
        QWidget *control = option(spec.setting);
        const QVariant value = spec.get(m_services.config());
        if (auto *box = qobject_cast<QCheckBox *>(control))
            box->setChecked(spec.kind == OptionSpec::IntBool ? value.toInt() == 1 : value.toBool());
        else if (auto *edit = qobject_cast<QLineEdit *>(control))
            edit->setText(value.toString());
    }
    for (int tab = 0; tab < books.size(); ++tab)
        ChbActiveFilterClick(tab);
    loadTemplate();
    // Called explicitly because toggled is silent when a box already had the loaded value, which
    // would leave the enabled states as they were.
    enableProFormaTexts();
    // The goods-receipt page stays on whichever tab is current; the others return to their first
    // tab.
    if (PcPages && m_page != Page::IncomingCert)
        PcPages->setCurrentIndex(0);
}
