// The product editor's webshop page: model, weight, manufacturer, first-page and active marks,
// delivery deadline and the description with its preview; the language of the name and
// description.

#include "masterdata/products/ui/tproducteditform.h"

#include "data/datamodule/datasetrules.h"
#include "data/datamodule/fieldreaders.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/ui/safehtmlbrowser.h"
#include "foundation/ui/slotguard.h"
#include "masterdata/products/ui/producteditwidgets.h"
#include "masterdata/products/ui/producttexts.h"
#include "webshop/wsdataform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

// Builds the page and wires each input to write its field as it changes. Check boxes, combo boxes
// and the description also signal when code fills them, so their handlers test m_loading before
// writing; without that test, showing a product would write its own values back and mark the row
// as changed.
QWidget *TProductEditForm::buildDescriptionTab()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    ui.EdModel = named(new QLineEdit(page), u"EdModel"_s);
    ui.EdModel->setMaxLength(32);
    form->addRow(productText(u"ModelCaption"_s, u"Model"_s) + u':', ui.EdModel);
    ui.EdWeight = priceEdit(page, u"EdWeight"_s);
    form->addRow(productText(u"WeightCaption"_s, u"Weight"_s) + u':', ui.EdWeight);
    ui.CbManufacturer = named(new QComboBox(page), u"CbManufacturer"_s);
    form->addRow(productText(u"ManufacturerCaption"_s, u"Manufacturer"_s) + u':',
                 ui.CbManufacturer);
    ui.ChbFirstPage =
        named(new QCheckBox(productText(u"ProductOnFirstPageCaption"_s, u"Product on first page"_s),
                            page),
              u"ChbFirstPage"_s);
    ui.ChbWsActive = named(
        new QCheckBox(productText(u"ActiveWSProductCaption"_s, u"Active webshop product"_s), page),
        u"ChbWsActive"_s);
    form->addRow(ui.ChbFirstPage);
    form->addRow(ui.ChbWsActive);
    auto *deadlineRow = new QHBoxLayout;
    ui.ChbDeadline =
        named(new QCheckBox(productText(u"DeliveryDeadline"_s, u"Delivery deadline"_s), page),
              u"ChbDeadline"_s);
    ui.CbDeadline = named(new QComboBox(page), u"CbDeadline"_s);
    deadlineRow->addWidget(ui.ChbDeadline);
    deadlineRow->addWidget(ui.CbDeadline, 1);
    form->addRow(deadlineRow);
    // The box and the field name are bound once for both marks. The inner handler copies the field
    // name, because it runs long after this helper's arguments are gone. A mark is stored as 1 or
    // 0.
    const auto bindBox = [this](QCheckBox *box, const QString &field) {
        connect(box, &QCheckBox::toggled, this, [this, field](bool on) {
            if (!m_loading)
                runGuarded(this, [&] { setField(field, on ? 1 : 0); });
        });
    };
    bindBox(ui.ChbFirstPage, u"SHOWONFIRSTPAGE"_s);
    bindBox(ui.ChbWsActive, u"ISACTIVE"_s);
    connect(ui.CbManufacturer, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading)
            runGuarded(this,
                       [this] { setField(u"MANUFACTURERID"_s, ui.CbManufacturer->currentData()); });
    });
    // One field holds both the mark and the choice: an unticked box stores 0, a ticked one the id
    // of the selected deadline. The list is enabled or disabled before the loading test, so that
    // it follows the mark while a product is being shown too.
    connect(ui.ChbDeadline, &QCheckBox::toggled, this, [this](bool on) {
        ui.CbDeadline->setEnabled(on);
        if (m_loading)
            return;
        runGuarded(this, [&] {
            setField(u"DELIVERYDEADLINEID"_s, on ? ui.CbDeadline->currentData().toInt() : 0);
        });
    });
    // A new choice counts while the box is ticked; otherwise it would overwrite the 0 that stands
    // for no deadline.
    connect(ui.CbDeadline, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading && ui.ChbDeadline->isChecked())
            runGuarded(this, [this] {
                setField(u"DELIVERYDEADLINEID"_s, ui.CbDeadline->currentData().toInt());
            });
    });
    ui.MeDescription = named(new QPlainTextEdit(page), u"MeDescription"_s);
    form->addRow(ui.MeDescription);
    ui.HtmlPreview = named(new SafeHtmlBrowser(page), u"HtmlPreview"_s);
    form->addRow(ui.HtmlPreview);
    // The help names the mark itself: shown as plain text, wrapped to the page's width.
    auto *help =
        named(new QLabel(productText(u"ProductDescriptionHelp1"_s,
                                     u"If you use HTML in description you have to put "
                                     "<!--break--> to force the end of teaser."_s) +
                             u' ' +
                             productText(u"ProductDescriptionHelp2"_s,
                                         u"Do not place it between 2 coherent HTML tags."_s),
                         page),
              u"LaDescriptionHelp"_s);
    help->setTextFormat(Qt::PlainText);
    help->setWordWrap(true);
    form->addRow(help);
    connect(ui.EdModel, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!m_loading)
            runGuarded(this, [&] { setField(u"MODEL"_s, text); });
    });
    // The typed text is read by the price model. While it is not a readable number, the row keeps
    // the weight it had.
    connect(ui.EdWeight, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_loading)
            return;
        runGuarded(this, [&] {
            if (const auto value = m_prices->number(text))
                setField(u"WEIGHT"_s, *value);
        });
    });
    // Keeps the description within 4096 characters, refreshes the preview and stores the text.
    connect(ui.MeDescription, &QPlainTextEdit::textChanged, this, [this] {
        QString text = ui.MeDescription->toPlainText();
        // Pasting 5000 characters leaves the first 4096. setPlainText raises textChanged again at
        // once, so this handler runs nested with the shortened text, which passes the test; the
        // outer run then goes on with the same shortened text, so both store the same value.
        if (text.size() > 4096) {
            text.truncate(4096);
            ui.MeDescription->setPlainText(text);
            m_dialogs.Information(
                productText(u"MaxLengthInformation"_s, u"The value max length %d char!"_s)
                    .replace(u"%d"_s, u"4096"_s),
                false, itInformation);
        }
        // The preview is refreshed during loading as well, so it shows the new text after a
        // language switch even though nothing is written then.
        ui.HtmlPreview->setHtml(text);
        if (!m_loading)
            runGuarded(this, [&] { setDescription(u"DESCRIPTION"_s, text); });
    });
    return page;
}

// Moves the name and description to the language just picked. The order matters: the typed name is
// stored while the old language is still current, then the session switches, and the fields are
// filled from the new language's row last. Filling them earlier would lose the name as typed.
void TProductEditForm::languageChanged()
{
    const QString locale = ui.CbLanguage->currentData().toString();
    setDescription(u"NAME"_s, ui.EdName->text());
    // A refused switch puts the list back to the last accepted language. The signals are blocked
    // for this, or setting the index would raise another change and start the switch again.
    if (!m_session.switchLanguage(locale, true)) {
        const QSignalBlocker blocker(ui.CbLanguage);
        ui.CbLanguage->setCurrentIndex(m_languageIndex);
        m_dialogs.Information(
            productText(u"ProductNameMustBeUnique"_s, u"The product name must be unique!"_s), false,
            itInformation);
        return;
    }
    // Remembered after a successful switch, as the place to return to when a later one is refused.
    m_languageIndex = ui.CbLanguage->currentIndex();
    // The flag is set until the method ends, so filling the description refreshes its preview
    // without writing the text back to the row it came from.
    const QScopedValueRollback loading(m_loading, true);
    DataSet &names = m_session.ws().ProductDescriptionT();
    ui.EdName->setText(rowText(names, u"NAME"_s));
    ui.MeDescription->setPlainText(rowText(names, u"DESCRIPTION"_s));
}
