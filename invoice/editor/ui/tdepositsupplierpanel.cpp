/*
 * Shows the supplier's data of the deposit draft in a grid of read-only edits, and lets a
 * supervisor open the issuer editor from a button. The constructor builds the edits from one table
 * and keeps each with its header field in m_fields, which ShowFields() later walks to fill them.
 * The panel stores nothing itself: the draft is read from the editor's header under number 1, and
 * after a successful edit the owner is told through draftChanged and has to refresh the view.
 */
#include "invoice/editor/ui/tdepositsupplierpanel.h"
#include "invoice/editor/ui/namedwidget.h"
#include "invoice/editor/ui/pageeventfilter.h"

#include "invoice/editor/invoiceeditor.h"

#include "data/users/users.h"
#include "foundation/dataset/dataset.h"
#include "foundation/ui/keyedtexts.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TDepositSupplierPanel::TDepositSupplierPanel(InvoiceEditor &editor, KeyedTexts &texts,
                                             QWidget *parent)
    : QWidget(parent)
    , m_editor(editor)
{
    setObjectName(u"PaSupplier_DepInv"_s);
    auto *grid = new QGridLayout(this);
    m_button = namedWidget<QPushButton>(this, u"BuSelectSupplier_DepInv"_s);
    // The lambda holds a copy of the button pointer, not the panel, and adds the colon itself, so
    // the translated text must come without one.
    texts.text(m_button, u"SzallitoCaption"_s,
               [button = m_button](const QString &text) { button->setText(text + u':'); });
    grid->addWidget(m_button, 0, 0);
    // Object name, header field, the key of its placeholder, row, column, columns spanned.
    const struct
    {
        const char16_t *name, *field, *placeholder;
        int row, column, span;
    } fields[] = {
        {u"DbeSupplierName_DepInv", u"SZALLITONEV", u"", 0, 1, 6},
        {u"DbeSupplierCountry_DepInv", u"SZALLITOORSZAG", u"CountryCaption", 1, 1, 1},
        {u"DbeSupplierZip_DepInv", u"SZALLITOIRSZ", u"ZipShortPlaceholder", 1, 2, 1},
        {u"DbeSupplierCity_DepInv", u"SZALLITOVAROS", u"CityPlaceholder", 1, 3, 2},
        {u"DbeSupplierAddress_DepInv", u"SZALLITOCIM", u"AddressNameCaption", 1, 5, 2},
        {u"DbeSupplierAddressType_DepInv", u"PROVIDER_ADDRESSTYPE", u"AddressTypePlaceholder", 2, 1, 1},
        {u"DbeSupplierHouseNr_DepInv", u"PROVIDER_HOUSENR", u"HouseNumberCaption", 2, 2, 1},
        {u"DbeSupplierLotNumber_DepInv", u"PROVIDER_LOTNUMBER", u"LotNumberShortPlaceholder", 2, 3, 1},
        {u"DbeSupplierDistrict_DepInv", u"PROVIDER_DISTRICT", u"DistrictCaption", 2, 4, 1},
        {u"DbeSupplierBuilding_DepInv", u"PROVIDER_BUILDING", u"BuildingCaption", 2, 5, 1},
        {u"DbeSupplierStairwayNr_DepInv", u"PROVIDER_STAIRWAYNR", u"StairwayNumberCaption", 2, 6, 1},
        {u"DbeSupplierFloor_DepInv", u"PROVIDER_FLOOR", u"FloorCaption", 3, 1, 1},
        {u"DbeSupplierDoorNr_DepInv", u"PROVIDER_DOORNR", u"DoorNumberCaption", 3, 2, 1},
        {u"DbeSupplierIban_DepInv", u"SZALLITOBANKELOTAG", u"IBAN", 3, 3, 1},
        {u"DbeSupplierBankAccNumb_DepInv", u"SZALLITOBANK", u"BankAccountShortPlaceholder", 3, 4, 1},
        {u"DbeSupplierTaxNr_DepInv", u"SZALLITOADOSZAM", u"TaxNumberCaption", 3, 5, 1},
        {u"DbeSupplierEuTaxNr", u"SZALLITOKOZADOSZAM", u"KozAdoszamCaption", 3, 6, 1},
    };
    // Row 0 gives the name columns 1 to 6. In row 1 the city starts at column 3 and spans 2, so it
    // fills 3 and 4 and the address follows at 5. A new entry must leave such spans free, or the
    // edits overlap.
    for (const auto &f : fields) {
        auto *edit = namedWidget<QLineEdit>(this, QString::fromUtf16(f.name));
        edit->setReadOnly(true);
        // IBAN is shown as it stands in every language; the other placeholders are keys looked up
        // in the texts. An empty key, as for the supplier's name, leaves the edit without a
        // placeholder.
        if (QStringView(f.placeholder) == u"IBAN")
            edit->setPlaceholderText(u"IBAN"_s);
        else if (*f.placeholder)
            texts.placeholder(edit, QString::fromUtf16(f.placeholder));
        grid->addWidget(edit, f.row, f.column, 1, f.span);
        m_fields.append({edit, QString::fromUtf16(f.field)});
        // The supplier's data are not changed here.
        new PageEventFilter(edit, [this](QEvent &event) {
            // Only a mouse press counts, so reaching an edit with the keyboard brings up no
            // message.
            if (event.type() == QEvent::MouseButtonPress)
                m_editor.header().supplierFieldClicked(1);
            return false;
        });
    }
    connect(m_button, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuSelectSupplier_DepInvClick(); }); });
}

void TDepositSupplierPanel::ShowFields()
{
    // The fields are read only when a draft is open; otherwise each edit is cleared, so no data of
    // an earlier draft stay visible.
    const bool open = m_editor.header().draftOpen(1);
    const DataSet &header = m_editor.header().header(1);
    for (const auto &[edit, field] : std::as_const(m_fields))
        edit->setText(open ? header.fieldByName(field).asString() : QString());
}

void TDepositSupplierPanel::EnableFields(bool)
{
    m_button->setEnabled(m_editor.environment().user.Supervisor);
}

void TDepositSupplierPanel::BuSelectSupplier_DepInvClick()
{
    // Without an issuer editor, or for a user who is no supervisor, the button acts like a click
    // on a field.
    if (!editIssuer || !m_editor.environment().user.Supervisor) {
        m_editor.header().supplierFieldClicked(1);
        return;
    }
    // A cancelled editor leaves the draft's display alone; draftChanged may be unset.
    if (editIssuer() && draftChanged)
        draftChanged();
}
