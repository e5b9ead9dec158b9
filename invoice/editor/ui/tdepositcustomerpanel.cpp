/*
 * Builds the customer part of the deposit invoice editor and keeps it in step with the draft's
 * header. The table in the constructor ties each line edit to a header field, and the resulting
 * m_fields list drives showing, enabling and storing. Leaving a field writes its text to the draft
 * through storeText; ShowFields brings the draft's values back to the screen. The postal code and
 * the customer button go further, as they let the customer editor change the draft. The owner
 * supplies the callbacks editCustomer, draftChanged and focusLines.
 */
#include "invoice/editor/ui/tdepositcustomerpanel.h"
#include "invoice/editor/ui/customermarks.h"
#include "invoice/editor/ui/namedwidget.h"
#include "invoice/editor/ui/pageeventfilter.h"

#include "invoice/editor/invoiceeditor.h"

#include "foundation/dataset/dataset.h"
#include "foundation/ui/keyedtexts.h"
#include "masterdata/customers/customereditor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

TDepositCustomerPanel::TDepositCustomerPanel(InvoiceEditor &editor, KeyedTexts &texts,
                                             QWidget *parent)
    : QWidget(parent)
    , m_editor(editor)
{
    setObjectName(u"PaCustomer_DepInv"_s);
    auto *grid = new QGridLayout(this);
    ui.BuSelectCustomer_DepInv = namedWidget<QPushButton>(this, u"BuSelectCustomer_DepInv"_s);
    // The colon is added inside the callback, so it is there whenever the caption is set through
    // it.
    texts.text(ui.BuSelectCustomer_DepInv, u"VevoCaption"_s,
               [button = ui.BuSelectCustomer_DepInv](const QString &text) {
                   button->setText(text + u':');
               });
    grid->addWidget(ui.BuSelectCustomer_DepInv, 0, 0);

    // Object name, header field, the key of its placeholder, row, column, columns spanned.
    const struct
    {
        // Points to the ui member that receives the widget. It is null for edits that are reached
        // only through m_fields.
        QLineEdit **edit;
        const char16_t *name, *field, *placeholder;
        int row, column, span;
    } fields[] = {
        {&ui.DbeCustomerName_DepInv, u"DbeCustomerName_DepInv", u"VEVONEV", u"", 0, 1, 6},
        {&ui.DbeCustomerCountry_DepInv, u"DbeCustomerCountry_DepInv", u"VEVOORSZAG", u"CountryCaption",
         2, 1, 1},
        {&ui.DbeCustomerZip_DepInv, u"DbeCustomerZip_DepInv", u"VEVOIRSZ", u"ZipShortPlaceholder", 2, 2, 1},
        {&ui.DbeCustomerCity_DepInv, u"DbeCustomerCity_DepInv", u"VEVOVAROS", u"CityPlaceholder", 2, 3, 2},
        {&ui.DbeCustomerAddress_DepInv, u"DbeCustomerAddress_DepInv", u"VEVOCIM",
         u"AddressNameCaption", 2, 5, 2},
        {nullptr, u"DbeCustomerHouseNr_DepInv", u"CUSTOMER_HOUSENR", u"HouseNumberCaption", 3, 2, 1},
        {nullptr, u"DbeCustomerLotNumber_DepInv", u"CUSTOMER_LOTNUMBER", u"LotNumberShortPlaceholder", 3, 3, 1},
        {nullptr, u"DbeCustomerDistrict_DepInv", u"CUSTOMER_DISTRICT", u"DistrictCaption", 3, 4, 1},
        {nullptr, u"DbeCustomerBuilding_DepInv", u"CUSTOMER_BUILDING", u"BuildingCaption", 3, 5, 1},
        {nullptr, u"DbeCustomerStairwayNr_DepInv", u"CUSTOMER_STAIRWAYNR", u"StairwayNumberCaption", 3, 6,
         1},
        {nullptr, u"DbeCustomerFloor_DepInv", u"CUSTOMER_FLOOR", u"FloorCaption", 4, 1, 1},
        {nullptr, u"DbeCustomerDoorNr_DepInv", u"CUSTOMER_DOORNR", u"DoorNumberCaption", 4, 2, 1},
        {&ui.DbeCustomerIban_DepInv, u"DbeCustomerIban_DepInv", u"VEVOBANKELOTAG", u"IBAN", 4, 3,
         1},
        {&ui.DbeCustomerBankAccNumb_DepInv, u"DbeCustomerBankAccNumb_DepInv", u"VEVOBANK",
         u"BankAccountShortPlaceholder", 4, 4, 2},
        {&ui.DbeCustomerTaxNr_DepInv, u"DbeCustomerTaxNr_DepInv", u"VEVOADOSZAM", u"TaxNumberCaption", 4,
         6, 1},
    };
    for (const auto &f : fields) {
        auto *edit = namedWidget<QLineEdit>(this, QString::fromUtf16(f.name));
        // "IBAN" is shown literally and is not looked up as a text key. An empty key means no
        // placeholder, as for the name.
        if (QStringView(f.placeholder) == u"IBAN")
            edit->setPlaceholderText(u"IBAN"_s);
        else if (*f.placeholder)
            texts.placeholder(edit, QString::fromUtf16(f.placeholder));
        grid->addWidget(edit, f.row, f.column, 1, f.span);
        if (f.edit)
            *f.edit = edit;
        const QString field = QString::fromUtf16(f.field);
        // A field missing from this list would be neither shown, enabled nor stored with the
        // others.
        m_fields.append({edit, field});
        // The postal code looks its city up.
        if (edit == ui.DbeCustomerZip_DepInv)
            continue;
        // Edit and field are captured by value, since both loop variables are gone when the signal
        // arrives.
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, field] {
            runGuarded(this, [this, edit, field] { storeText(field, edit->text()); });
        });
    }
    // The address type is a combo box and so not part of m_fields. ShowFields, EnableFields and
    // storeAll each have to handle it by name.
    ui.DbcCustomerAddressType_DepInv =
        namedWidget<QComboBox>(this, u"DbcCustomerAddressType_DepInv"_s);
    ui.DbcCustomerAddressType_DepInv->setEditable(true);
    ui.DbcCustomerAddressType_DepInv->addItems(CustomerAddressTypes());
    grid->addWidget(ui.DbcCustomerAddressType_DepInv, 3, 1);
    // Shared by picking from the list and by leaving the typed text. When both fire for one
    // choice, the second finds the text already stored and writes nothing.
    const auto storeAddressType = [this] {
        runGuarded(this, [this] {
            storeText(u"CUSTOMER_ADDRESSTYPE"_s, ui.DbcCustomerAddressType_DepInv->currentText());
        });
    };
    connect(ui.DbcCustomerAddressType_DepInv, &QComboBox::activated, this, storeAddressType);
    connect(ui.DbcCustomerAddressType_DepInv->lineEdit(), &QLineEdit::editingFinished, this,
            storeAddressType);

    // The marks of the chosen customer.
    auto *marks = new QHBoxLayout();
    // Takes the label by reference so that it can fill the ui member. The marks start hidden, and
    // ShowMarks decides which of them appear.
    const auto mark = [this, marks](QLabel *&label, const QString &name) {
        label = namedWidget<QLabel>(this, name);
        label->hide();
        marks->addWidget(label);
    };
    mark(ui.PaCustomerTaxPayerType_DepInv, u"PaCustomerTaxPayerType_DepInv"_s);
    mark(ui.ImCustomerPrintPreference_DepInv, u"ImCustomerPrintPreference_DepInv"_s);
    mark(ui.LaCotinuousFulfillment_CreateDepositInvoice,
         u"LaCotinuousFulfillment_CreateDepositInvoice"_s);
    mark(ui.PaCustomerGroupDisplay_CreateDepositInvoice,
         u"PaCustomerGroupDisplay_CreateDepositInvoice"_s);
    mark(ui.PaCustomerImperative2, u"PaCustomerImperative2"_s);
    texts.caption(ui.LaCotinuousFulfillment_CreateDepositInvoice,
                  u"ContinuousFulfilmentMarkCaption"_s);
    texts.hint(ui.LaCotinuousFulfillment_CreateDepositInvoice,
               u"CheckFulfilmentDateHint"_s);
    texts.caption(ui.PaCustomerImperative2, u"ReminderLettersMarkCaption"_s);
    marks->addStretch();
    // Row 1, columns 1 to 6: the marks sit between the name and the address rows.
    grid->addLayout(marks, 1, 1, 1, 6);

    connect(ui.BuSelectCustomer_DepInv, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuSelectCustomer_DepInvClick(); }); });
    // Releasing the mouse on the print preference mark does the same as the customer button. The
    // filter belongs to the label and is deleted with it.
    new PageEventFilter(ui.ImCustomerPrintPreference_DepInv, [this](QEvent &event) {
        if (event.type() != QEvent::MouseButtonRelease)
            return false;
        BuSelectCustomer_DepInvClick();
        return true;
    });
    connect(ui.DbeCustomerZip_DepInv, &QLineEdit::editingFinished, this,
            [this] { runGuarded(this, [this] { zipLeft(); }); });
    // Enter in the name when the look-up did not take it.
    connect(ui.DbeCustomerName_DepInv, &QLineEdit::returnPressed, this, [this] {
        if (ui.DbeCustomerZip_DepInv->isEnabled())
            ui.DbeCustomerZip_DepInv->setFocus();
    });
    // From here Enter leads from the postal code through city, address, bank account and tax
    // number to the lines. Country and IBAN join at the bank account.
    enterMovesTo(ui.DbeCustomerZip_DepInv, ui.DbeCustomerCity_DepInv);
    enterMovesTo(ui.DbeCustomerCity_DepInv, ui.DbeCustomerAddress_DepInv);
    for (QLineEdit *from : {ui.DbeCustomerAddress_DepInv, ui.DbeCustomerCountry_DepInv,
                            ui.DbeCustomerIban_DepInv})
        enterMovesTo(from, ui.DbeCustomerBankAccNumb_DepInv);
    enterMovesTo(ui.DbeCustomerBankAccNumb_DepInv, ui.DbeCustomerTaxNr_DepInv);
    enterMovesTo(ui.DbeCustomerTaxNr_DepInv, nullptr);
}

// Makes Enter in one field move the focus to another; a null target stands for the invoice lines,
// reached through focusLines. The text is not stored here: that happens when the field loses the
// focus.
void TDepositCustomerPanel::enterMovesTo(QWidget *from, QWidget *to)
{
    filterKeyPresses(from, [this, to](QKeyEvent &event) {
        if (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter)
            return false;
        if (!to && focusLines)
            focusLines();
        else if (to && to->isEnabled())
            to->setFocus();
        // Enter is eaten even if the target is disabled or focusLines is not set; the focus then
        // stays in the field.
        return true;
    });
}

// Copies the draft's customer fields to the controls, or empties them when no draft is open.
void TDepositCustomerPanel::ShowFields()
{
    // While this is set storeText writes nothing, so filling the controls cannot change the draft.
    // The previous value returns on every way out, an exception included.
    const QScopedValueRollback showing(m_showing, true);
    const bool open = m_editor.header().draftOpen(1);
    const DataSet &header = m_editor.header().header(1);
    const auto text = [&](const QString &field) {
        // The header's fields are read only while the draft is open.
        return open ? header.fieldByName(field).asString() : QString();
    };
    for (const auto &[edit, field] : std::as_const(m_fields))
        edit->setText(text(field));
    ui.DbcCustomerAddressType_DepInv->setCurrentText(text(u"CUSTOMER_ADDRESSTYPE"_s));
}

void TDepositCustomerPanel::EnableFields(bool enable)
{
    for (const auto &[edit, field] : std::as_const(m_fields))
        edit->setEnabled(enable);
    ui.DbcCustomerAddressType_DepInv->setEnabled(enable);
    ui.BuSelectCustomer_DepInv->setEnabled(enable);
}

void TDepositCustomerPanel::ShowMarks(const InvoicePageView::CustomerMarks &marks)
{
    displayCustomerMarks(CustomerMarkControls{ui.PaCustomerTaxPayerType_DepInv,
                                              ui.ImCustomerPrintPreference_DepInv,
                                              ui.LaCotinuousFulfillment_CreateDepositInvoice,
                                              ui.PaCustomerGroupDisplay_CreateDepositInvoice,
                                              ui.PaCustomerImperative2,
                                              ui.DbeCustomerName_DepInv},
                         marks);
}

// Writes one field to the draft and posts it at once. It does nothing while the fields are being
// shown, without an open draft, or when the text is unchanged, so merely passing through a field
// causes no write.
void TDepositCustomerPanel::storeText(const QString &field, const QString &text)
{
    if (m_showing || !m_editor.header().draftOpen(1))
        return;
    DataSet &header = m_editor.header().header(1);
    if (header.fieldByName(field).asString() == text)
        return;
    // A header already being edited or inserted is not put into edit mode a second time.
    if (header.state() != DataSetState::Edit && header.state() != DataSetState::Insert)
        header.edit();
    header.fieldByName(field).setAsString(text);
    header.post();
}

// Stores every control, the postal code included, but without looking up its city. Each changed
// field is posted separately.
void TDepositCustomerPanel::storeAll()
{
    for (const auto &[edit, field] : std::as_const(m_fields))
        storeText(field, edit->text());
    storeText(u"CUSTOMER_ADDRESSTYPE"_s, ui.DbcCustomerAddressType_DepInv->currentText());
}

// Stores the postal code first, because the look-up receives only the draft's number and not the
// typed text. If the address is disabled or no city is filled in, the focus is left alone.
void TDepositCustomerPanel::zipLeft()
{
    storeText(u"VEVOIRSZ"_s, ui.DbeCustomerZip_DepInv->text());
    if (m_showing || !ui.DbeCustomerAddress_DepInv->isEnabled() ||
        !m_editor.customer().fillCityByZip(1))
        return;
    // The look-up changed the draft and not the controls, so they are loaded again. The focus then
    // goes past the city, which is already filled.
    ShowFields();
    ui.DbeCustomerAddress_DepInv->setFocus();
}

// Opens the customer editor for the draft, starting from the name now in the field. It does
// nothing without an editCustomer callback or an open draft.
void TDepositCustomerPanel::BuSelectCustomer_DepInvClick()
{
    if (!editCustomer || !m_editor.header().draftOpen(1))
        return;
    // What is typed counts, left or not.
    storeAll();
    ui.DbeCustomerName_DepInv->setFocus();
    m_editor.customer().editDraftCustomer(1, ui.DbeCustomerName_DepInv->text(), editCustomer);
    // Called whenever the editor returns, whatever was done in it.
    if (draftChanged)
        draftChanged();
}
