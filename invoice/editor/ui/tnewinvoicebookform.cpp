/*
 * Builds a modal form for one row of InvoiceBooksT and moves values between its controls and that
 * row. A Prepare method starts the editor in its mode, sets the title and lets showRow fill the
 * controls; OK copies the controls back and asks the editor to accept. Prefix, start number and
 * year travel separately, as one numbering value taken from the editor and handed back to it. A
 * Prepare method has to run before OK or Cancel, because those act on the row it began.
 */
#include "invoice/editor/ui/tnewinvoicebookform.h"

#include "data/datamodule/tdataform.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The parent owns the control, so nobody deletes it by hand. The object name equals the member
// name, which lets Qt's findChild reach the control.
template <typename T>
T *widget(QWidget *parent, const QString &name)
{
    auto *created = new T(parent);
    created->setObjectName(name);
    return created;
}

} // namespace

TNewInvoiceBookForm::TNewInvoiceBookForm(TDataForm &data, TConfig &config, DialogService &dialogs,
                                         QWidget *parent)
    : TBaseForm(parent)
    , m_data(data)
    , m_dialogs(dialogs)
    , m_editor(data, config)
{
    setObjectName(u"NewInvoiceBookForm"_s);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout();
    ui.DbeName = widget<QLineEdit>(this, u"DbeName"_s);
    ui.DbeName->setMaxLength(16);
    ui.EdPrefix = widget<QLineEdit>(this, u"EdPrefix"_s);
    ui.EdPrefix->setMaxLength(4);
    ui.SeNumber = widget<QSpinBox>(this, u"SeNumber"_s);
    // A QSpinBox runs from 0 to 99 by default, and setValue clamps to the range. Without these
    // calls a year such as 2024 would be shown and read back as 99.
    ui.SeNumber->setRange(1, 999999999);
    ui.SeSuffix = widget<QSpinBox>(this, u"SeSuffix"_s);
    ui.SeSuffix->setRange(1900, 99999);
    ui.LaNumberSample = widget<QLabel>(this, u"LaNumberSample"_s);
    ui.DbeCopies = widget<QLineEdit>(this, u"DbeCopies"_s);
    ui.DbcCurrency = widget<QComboBox>(this, u"DbcCurrency"_s);
    ui.DbcActive = widget<QCheckBox>(this, u"DbcActive"_s);
    ui.DbcDefault = widget<QCheckBox>(this, u"DbcDefault"_s);
    ui.DbcOSS = widget<QCheckBox>(this, u"DbcOSS"_s);
    ui.DbmMoreInfo = widget<QPlainTextEdit>(this, u"DbmMoreInfo"_s);
    // A row's label: the key's text, the built-in one while the language has none.
    const auto row = [this, form](const QString &key, const QString &builtIn, QWidget *field) {
        auto *label = new QLabel(builtIn + u':');
        // The setter runs when ProviderNeedSet applies m_texts. An empty text for EvCaption gives
        // "Év:", and the colon is added here, so neither the keys nor the built-in texts carry
        // one.
        m_texts.text(label, key, [label, builtIn](const QString &text) {
            label->setText((text.isEmpty() ? builtIn : text) + u':');
        });
        form->addRow(label, field);
    };
    row(u"NameCaption"_s, u"Név"_s, ui.DbeName);
    row(u"ElotagCaption"_s, u"Előtag"_s, ui.EdPrefix);
    row(u"InvEdStartNumberCaption"_s, u"Kezdő sorszám"_s, ui.SeNumber);
    row(u"EvCaption"_s, u"Év"_s, ui.SeSuffix);
    form->addRow(QString(), ui.LaNumberSample);
    row(u"PeldanyszamCaption"_s, u"Példányszám"_s, ui.DbeCopies);
    row(u"CurrencyCaption"_s, u"Pénznem"_s, ui.DbcCurrency);
    form->addRow(QString(), ui.DbcActive);
    form->addRow(QString(), ui.DbcDefault);
    form->addRow(QString(), ui.DbcOSS);
    row(u"EgyebAdatCaption"_s, u"Egyéb adatok"_s, ui.DbmMoreInfo);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout();
    ui.BuOK = widget<QPushButton>(this, u"BuOK"_s);
    ui.BuCancel = widget<QPushButton>(this, u"BuCancel"_s);
    buttons->addStretch();
    buttons->addWidget(ui.BuOK);
    buttons->addWidget(ui.BuCancel);
    layout->addLayout(buttons);

    // The window closes only when BuOkClick returns true; after a refusal it stays open with
    // everything the user typed.
    connect(ui.BuOK, &QPushButton::clicked, this, [this] {
        runGuarded(this, [this] {
            if (BuOkClick())
                accept();
        });
    });
    // The editor is told to cancel before reject() ends the modal run.
    connect(ui.BuCancel, &QPushButton::clicked, this, [this] {
        runGuarded(this, [this] {
            BuCancelClick();
            reject();
        });
    });
    // These signals also fire when showRow sets the values in code, so the sample may be rebuilt
    // several times while a row loads; showRow's last call settles it.
    for (QLineEdit *edit : {ui.EdPrefix})
        connect(edit, &QLineEdit::textChanged, this, [this] { RefreshNumberSample(); });
    for (QSpinBox *spin : {ui.SeNumber, ui.SeSuffix})
        connect(spin, &QSpinBox::valueChanged, this, [this] { RefreshNumberSample(); });
    // A default book stays active; an inactive book cannot be the default.
    connect(ui.DbcActive, &QCheckBox::toggled, this, [this](bool on) {
        ui.DbcDefault->setEnabled(on);
        if (!on)
            ui.DbcDefault->setChecked(false);
    });
    // Active is locked while Default is ticked. If the book was already the default when opened,
    // m_wasDefault keeps Active locked even after Default is unticked, so such a book can't be
    // made inactive here.
    connect(ui.DbcDefault, &QCheckBox::toggled, this,
            [this](bool on) { ui.DbcActive->setEnabled(!on && !m_wasDefault); });
    // The provider's later calls and this first fill go through the same method, so every caption
    // set there follows the provider.
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
    ProviderNeedSet();
}

// The window title is not set here, as it depends on the mode; PrepareNew and PrepareModify choose
// it. The row labels are refreshed through m_texts, while the "OSS" caption is the same in each
// language.
void TNewInvoiceBookForm::ProviderNeedSet()
{
    const TKorvProvider &texts = *Provider();
    ui.BuOK->setText(texts.GetValue(u"OkButton"_s));
    ui.BuCancel->setText(texts.GetValue(u"CancelButton"_s));
    ui.DbcActive->setText(texts.GetValue(u"ActiveCaption"_s));
    ui.DbcDefault->setText(texts.GetValue(u"DefaultCaption"_s));
    ui.DbcOSS->setText(u"OSS"_s);
    m_texts.apply(texts);
}

// beginNew must come before showRow, which reads the row, the start numbering, the used state and
// the mode from what the editor has begun.
void TNewInvoiceBookForm::PrepareNew()
{
    m_editor.beginNew();
    setWindowTitle(Provider()->GetValue(u"NewSzamlatombCaption"_s));
    showRow();
}

// Same order as PrepareNew: the editor begins first, then showRow reads its state. The mode set
// here is what lets showRow set m_wasDefault.
void TNewInvoiceBookForm::PrepareModify()
{
    m_editor.beginModify();
    setWindowTitle(Provider()->GetValue(u"ModifyInvoiceBookCaption"_s));
    showRow();
}

void TNewInvoiceBookForm::NewInvoiceBook()
{
    PrepareNew();
    exec();
}

void TNewInvoiceBookForm::ModifyInvoiceBook()
{
    PrepareModify();
    exec();
}

// Fills every control from the row and the editor. The order matters for the check boxes, because
// setting them fires the toggled handlers connected in the constructor.
void TNewInvoiceBookForm::showRow()
{
    const DataSet &row = m_data.InvoiceBooksT;
    const InvoiceBookNumbering numbering = m_editor.startNumbering();
    ui.EdPrefix->setText(numbering.prefix);
    ui.SeNumber->setValue(numbering.number);
    ui.SeSuffix->setValue(numbering.year);
    // When the editor reports the book as used, prefix, number and year are still shown but can't
    // be edited.
    const bool numberingEditable = !m_editor.used();
    for (QWidget *control : std::initializer_list<QWidget *>{ui.EdPrefix, ui.SeNumber, ui.SeSuffix})
        control->setEnabled(numberingEditable);
    ui.DbeName->setText(row.fieldByName(u"NAME"_s).asString());
    // A null count is shown as an empty field and not as 0; BuOkClick turns an empty field back
    // into null, so the difference survives a round trip.
    const Field &copies = row.fieldByName(u"COPIES"_s);
    ui.DbeCopies->setText(copies.isNull() ? QString() : QString::number(copies.asInteger()));
    // Set before the check boxes below, since the handler of DbcDefault reads it. A new book never
    // counts as a former default, even if its row starts with ISDEFAULT at 1.
    m_wasDefault = row.fieldByName(u"ISDEFAULT"_s).asInteger() == 1 &&
                   m_editor.mode() == InvoiceBookEditor::Mode::ModifyBook;
    ui.DbcActive->setChecked(row.fieldByName(u"ISACTIVE"_s).asInteger() == 1);
    ui.DbcDefault->setChecked(row.fieldByName(u"ISDEFAULT"_s).asInteger() == 1);
    // toggled fires only on a real change, so a box that already had the right state would leave
    // the other's enabled state stale. These two lines set both from the final ticks.
    ui.DbcActive->setEnabled(!ui.DbcDefault->isChecked());
    ui.DbcDefault->setEnabled(ui.DbcActive->isChecked());
    ui.DbcOSS->setChecked(row.fieldByName(u"OSS"_s).asInteger() == 1);
    ui.DbcOSS->setEnabled(!m_editor.used());
    ui.DbmMoreInfo->setPlainText(row.fieldByName(u"MOREINFO"_s).asString());
    // The list is rebuilt at each showing. An entry reads like "Euro (EUR)" and carries the
    // currency's ID as an int, the type findData searches for below.
    ui.DbcCurrency->clear();
    Cursor currencies =
        m_data.DataBase.openCursor(u"SELECT ID, TITLE, CODE FROM CURRENCY ORDER BY TITLE"_s);
    while (currencies.next())
        ui.DbcCurrency->addItem(currencies.toString(1) + u" ("_s + currencies.toString(2) + u')',
                                int(currencies.toInt(0)));
    // An unknown currency gives -1 from findData, which leaves the box without a selection;
    // BuOkClick then doesn't touch CURRENCYID.
    ui.DbcCurrency->setCurrentIndex(
        ui.DbcCurrency->findData(int(row.fieldByName(u"CURRENCYID"_s).asInteger())));
    RefreshNumberSample();
}

// Reads the controls and not the row, so the sample follows typing before anything is saved.
void TNewInvoiceBookForm::RefreshNumberSample()
{
    ui.LaNumberSample->setText(InvoiceBookEditor::numberSample(
        {ui.EdPrefix->text(), ui.SeNumber->value(), ui.SeSuffix->value()}));
}

// The text is remembered even when no showBalloon callback is set, so lastBalloonText still tells
// the latest refusal.
void TNewInvoiceBookForm::balloonAt(QWidget *control, const QString &key)
{
    m_lastBalloon = Provider()->GetValue(key);
    if (showBalloon)
        showBalloon(Provider()->GetValue(u"WarningCaption"_s) + u'!', m_lastBalloon, control);
}

bool TNewInvoiceBookForm::BuOkClick()
{
    // A used book has this box disabled, so saving it again doesn't ask. A no returns before any
    // field of the row is written.
    if (ui.DbcOSS->isChecked() && ui.DbcOSS->isEnabled()) {
        ConfirmationRequest request;
        request.text = Provider()->GetValue(u"InvEdOssBookConfirm"_s);
        if (request.text.isEmpty())
            request.text = u"Ön bekapcsolta az OSS (Egyablakos Rendszer) opciót, ez azt jelenti, "
                           "hogy az ebben a számlatömbben létrejövő számlák NEM lesznek lejelenve "
                           "a NAV Online számla rendszerébe. Biztosan folytatja?"_s;
        request.confirmationType = ctWarning;
        if (m_dialogs.Confirmation(request) != crYes)
            return false;
    }
    DataSet &row = m_data.InvoiceBooksT;
    row.fieldByName(u"NAME"_s).setAsString(ui.DbeName->text());
    // Spaces around the number are allowed: " 3 " stores 3. Empty or non-numeric text such as
    // "abc" stores null, and whether that is acceptable is left to accept() below.
    bool copiesRead = false;
    const int copies = ui.DbeCopies->text().trimmed().toInt(&copiesRead);
    if (copiesRead)
        row.fieldByName(u"COPIES"_s).setAsInteger(copies);
    else
        row.fieldByName(u"COPIES"_s).clear();
    row.fieldByName(u"ISACTIVE"_s).setAsInteger(ui.DbcActive->isChecked() ? 1 : 0);
    row.fieldByName(u"ISDEFAULT"_s).setAsInteger(ui.DbcDefault->isChecked() ? 1 : 0);
    row.fieldByName(u"OSS"_s).setAsInteger(ui.DbcOSS->isChecked() ? 1 : 0);
    // A QPlainTextEdit has no length limit of its own, so the limit is applied here: of 300
    // characters the first 254 are stored.
    row.fieldByName(u"MOREINFO"_s).setAsString(ui.DbmMoreInfo->toPlainText().left(254));
    if (ui.DbcCurrency->currentIndex() >= 0)
        row.fieldByName(u"CURRENCYID"_s).setAsInteger(ui.DbcCurrency->currentData().toInt());

    // The row's fields are already filled when the editor judges them. After a refusal the next OK
    // copies all controls again, so corrected input replaces the refused values. A clash of
    // prefixes is shown at the sample label, where the whole number can be seen.
    switch (m_editor.accept({ui.EdPrefix->text(), ui.SeNumber->value(), ui.SeSuffix->value()})) {
    case InvoiceBookProblem::MissingName:
        balloonAt(ui.DbeName, u"MissingDataInformation"_s);
        return false;
    case InvoiceBookProblem::BadCopies:
        balloonAt(ui.DbeCopies, u"MissingDataInformation"_s);
        return false;
    case InvoiceBookProblem::PrefixExists:
        balloonAt(ui.LaNumberSample, u"errUjszamlatomb"_s);
        return false;
    case InvoiceBookProblem::None:
        break;
    }
    return true;
}

void TNewInvoiceBookForm::BuCancelClick()
{
    m_editor.cancel();
}

#include "moc_tnewinvoicebookform.cpp"
