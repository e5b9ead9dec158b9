/*
 * Edits the data of the invoice issuer: name, split address, postal address, tax numbers, bank
 * account, contacts and logo. IssuerData loads, splits and saves, while the form only carries
 * values between its controls and an IssuerFields record, with fields() reading and showFields()
 * writing. Most line edits live in a map under their object names, so those names are the keys
 * that tie the building code to the rest. Each showing loads the stored data afresh in FormShow,
 * and FormClose resets what belongs to one showing. The bank fields can be typed in only while
 * there is no account in the list form, which this form keeps as a child.
 */
#include "masterdata/customers/ui/tuserdataeditform.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/shellservices.h"
#include "foundation/text/addressjoin.h"
#include "foundation/ui/choicewidth.h"
#include "foundation/ui/editmask.h"
#include "foundation/ui/shellballoon.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/storedtext.h"
#include "masterdata/customers/editorballoon.h"
#include "masterdata/customers/ui/countrylist.h"
#include "masterdata/customers/ui/customerpageservices.h"
#include "masterdata/customers/ui/tproviderbankforms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The issuer's country list: that of the customers with the older names of three countries.
QStringList issuerCountries()
{
    // The replacement works on a copy of the customers' list, so that list keeps the newer names.
    QStringList countries = CustomerCountries();
    const std::pair<QString, QString> older[] = {{u"Montenegro"_s, u"Jugoszlávia"_s},
                                                 {u"Nagy-Britannia"_s, u"Nagybrittania"_s},
                                                 {u"Szerbia"_s, u"Szerbia és Montenegro"_s}};
    for (const auto &[name, old] : older) {
        const qsizetype at = countries.indexOf(name);
        // indexOf wants the exact name and gives -1 when it is missing; that country is then
        // passed over.
        if (at >= 0)
            countries[at] = old;
    }
    // Sorted after the renaming, because a new name can belong elsewhere: "Montenegro" becomes
    // "Jugoszlávia" and moves from M to J.
    countries.sort(Qt::CaseInsensitive);
    return countries;
}

} // namespace

// Provider() can be used in the initializers because the base form is constructed first. The bank
// list form gets this form as parent, so Qt deletes it together with this one.
TUserDataEditForm::TUserDataEditForm(TDataForm &data, ShellServices &shell, DialogService &dialogs,
                                     QWidget *parent)
    : TBaseForm(parent)
    , m_issuer(data, shell, dialogs, Provider())
    , m_data(data)
    , m_shell(shell)
    , m_bankList(new TProviderBankServiceForm(data, shell, this))
{
    buildUi();
}

// Gives the map's own entry. A name that no control was registered under gets a new null entry, so
// the result is usable only for the names buildUi has put in.
QLineEdit *&TUserDataEditForm::edit(const QString &name)
{
    return m_edits[name];
}

// Places everything by fixed coordinates from top to bottom. The helpers capture y by reference
// and so draw in the row reached so far; each y += moves on to the next row, and a new row put in
// between pushes all later ones down.
void TUserDataEditForm::buildUi()
{
    setObjectName(u"UserDataEditForm"_s);
    setVisualCaption(TextOr(Provider(), u"ProviderCaption"_s, u"Supplier"_s) + QString(u' ') +
                     Provider()->GetValue(u"InvoiceIssuerDataNote"_s));
    setClientSize(760, 620);
    QWidget *p = PaMain();
    int y = 8;
    const auto row = [&](const QString &caption, int x = 8, int width = 170) {
        auto *label = new QLabel(caption, p);
        label->setGeometry(x, y + 3, width, 20);
    };
    // Registers the edit under its object name, by which fields(), showFields() and the slots find
    // it. These lookups do not test for null, so a name changed here must change there too. A
    // length of 0 sets no limit of its own.
    const auto line = [&](const QString &name, int x, int width, int length = 0) {
        auto *control = new QLineEdit(p);
        control->setObjectName(name);
        control->setGeometry(x, y, width, 24);
        if (length > 0)
            control->setMaxLength(length);
        m_edits.insert(name, control);
        return control;
    };
    // The boxes are editable, so a stored country or street type that is not among the items can
    // still be shown and kept.
    const auto box = [&](const QString &name, int x, int width, const QStringList &items) {
        auto *control = new QComboBox(p);
        control->setObjectName(name);
        control->setGeometry(x, y, width, 24);
        control->setEditable(true);
        control->addItems(items);
        openEntriesWhole(control);
        return control;
    };
    row(Provider()->GetValue(u"NameCaption"_s) + u':');
    line(u"Eszallito_nev"_s, 180, 560, 100);
    y += 30;
    row(Provider()->GetValue(u"InvoiceAddressCaption"_s) + u':');
    ui.CobCountry = box(u"CobCountry"_s, 180, 150, issuerCountries());
    line(u"EdCountryCode"_s, 334, 36, 2)->setToolTip(Provider()->GetValue(u"CountryCodeHint"_s));
    line(u"Eszallito_iranyitoszam"_s, 374, 60, 10);
    line(u"Eszallito_varos"_s, 438, 302);
    y += 30;
    row(Provider()->GetValue(u"PublicAreaNameTypeCaption"_s) + u':');
    line(u"Eszallito_cim"_s, 180, 300, 100);
    ui.CobSzallito_Kozterjelleg = box(u"CobSzallito_Kozterjelleg"_s, 484, 120, CustomerAddressTypes());
    line(u"EdSzallito_Hazszam"_s, 608, 60);
    line(u"EdProvider_LotNumber"_s, 672, 68);
    y += 30;
    // Five parts named: the label takes as many lines as it needs, in the free column beside the
    // address-split panel below it.
    {
        auto *label =
            new QLabel(Provider()->GetValue(u"DistrictBuildingStairFloorDoorCaption"_s) + u':', p);
        label->setWordWrap(true);
        label->setGeometry(8, y + 3, 170, label->heightForWidth(170));
    }
    line(u"EdSzallito_Kerulet"_s, 180, 100);
    line(u"EdSzallito_Epulet"_s, 284, 100);
    line(u"EdSzallito_Lepcsohaz"_s, 388, 100);
    line(u"EdSzallito_Emelet"_s, 492, 100);
    line(u"EdSzallito_Ajto"_s, 596, 144);
    y += 30;
    // Positions inside this panel count from its own corner, not from the page's.
    ui.PaSepAddr = new QFrame(p);
    ui.PaSepAddr->setObjectName(u"PaSepAddr"_s);
    ui.PaSepAddr->setGeometry(180, y, 560, 92);
    ui.PaSepAddr->setFrameShape(QFrame::StyledPanel);
    ui.LaSepAddr = new QLabel(ui.PaSepAddr);
    ui.LaSepAddr->setObjectName(u"LaSepAddr"_s);
    ui.LaSepAddr->setWordWrap(true);
    ui.LaSepAddr->setGeometry(6, 4, 548, 50);
    auto *oldAddress = new QLineEdit(ui.PaSepAddr);
    oldAddress->setObjectName(u"EdOldAddress"_s);
    oldAddress->setToolTip(Provider()->GetValue(u"OriginalAddressCaption"_s));
    oldAddress->setReadOnly(true);
    oldAddress->setGeometry(6, 58, 380, 24);
    // Made without the line helper, which would put it on the page and not in the panel, but
    // registered in the same map.
    m_edits.insert(u"EdOldAddress"_s, oldAddress);
    ui.BuSepAddr = new QPushButton(Provider()->GetValue(u"SeparateAddressCaption"_s), ui.PaSepAddr);
    ui.BuSepAddr->setObjectName(u"BuSepAddr"_s);
    ui.BuSepAddr->setGeometry(392, 56, 160, 28);
    // The panel's 92 pixels and a gap of 6. The room stays reserved when the panel is hidden, as
    // the controls below do not move up.
    y += 98;
    row(Provider()->GetValue(u"PostalAddressCaption"_s) + u':');
    ui.CobPostCountry = box(u"CobPostCountry"_s, 180, 150, issuerCountries());
    line(u"EdPostalZip"_s, 334, 60, 10);
    line(u"EdPostalCity"_s, 398, 300);
    ui.BuCopyAddress = new QPushButton(u"⇩"_s, p);
    ui.BuCopyAddress->setObjectName(u"BuCopyAddress"_s);
    ui.BuCopyAddress->setToolTip(Provider()->GetValue(u"CopyBillingAddressHint"_s));
    ui.BuCopyAddress->setGeometry(704, y, 36, 24);
    y += 30;
    row(Provider()->GetValue(u"AddressCaption"_s) + u':');
    line(u"EdPostalAddress"_s, 180, 560);
    y += 30;
    row(TextOr(Provider(), u"ProviderTaxNumberCaption"_s, u"Tax Administr. No."_s) + u':');
    line(u"Eszallito_adoszam"_s, 180, 120, 13);
    ui.ChbTaxMask = new QCheckBox(TextOr(Provider(), u"MaskedCaption"_s, u"Formázás"_s), p);
    ui.ChbTaxMask->setObjectName(u"ChbTaxMask"_s);
    ui.ChbTaxMask->setToolTip(TextOr(Provider(), u"UseTaxMask"_s, u"Masked tax number"_s));
    ui.ChbTaxMask->setGeometry(304, y, 90, 24);
    // The community tax number's label stands before its field, beside the tax number's.
    row(Provider()->GetValue(u"KozAdoszamCaption"_s) + u':', 398, 140);
    line(u"MEkozadoszam"_s, 540, 200);
    y += 30;
    // This box stands where other rows have a label: it tells which kind of number is in the field
    // beside it. Its index, 0 or 1, is what gets stored as the kind, so the order of the two
    // entries must stay.
    ui.CoBvalligszam = new QComboBox(p);
    ui.CoBvalligszam->setObjectName(u"CoBvalligszam"_s);
    ui.CoBvalligszam->setGeometry(8, y, 168, 24);
    ui.CoBvalligszam->addItems(
        {Provider()->GetValue(u"VallIgSzamCaption"_s) + u':',
         Provider()->GetValue(u"CompanyRegistrationNumberCaption"_s) + u':'});
    line(u"Evalligszam"_s, 180, 200);
    // Asked for only while it is wanted: a VAT group's number as tax number, or one stored.
    ui.LaGroupMemberTaxNumber = new QLabel(
        TextOr(Provider(), u"GroupMemberTaxNumberCaption"_s, u"Group member tax number"_s) + u':',
        p);
    ui.LaGroupMemberTaxNumber->setObjectName(u"LaGroupMemberTaxNumber"_s);
    ui.LaGroupMemberTaxNumber->setGeometry(388, y + 3, 150, 20);
    line(u"EdGroupMemberTaxNumber"_s, 540, 200, 13);
    ui.LaGroupMemberTaxNumber->setBuddy(m_edits.value(u"EdGroupMemberTaxNumber"_s));
    y += 30;
    row(TextOr(Provider(), u"BankNameCaption"_s, u"Bank name"_s) + u':');
    line(u"Ebanknev"_s, 180, 200, 32);
    y += 30;
    row(u"IBAN / "_s + TextOr(Provider(), u"BankAccountCaption"_s, u"Bank account"_s) + u':');
    line(u"ESzallito_IBAN_elotag"_s, 180, 50, 4);
    // Longer than the column, so that a too long number is refused with a message.
    line(u"Eszallito_bankszamla"_s, 234, 300, 30);
    line(u"EdSwiftCode"_s, 538, 100, 11);
    ui.BuBankData = new QPushButton(Provider()->GetValue(u"BankDataCaption"_s) + u" >>>"_s, p);
    ui.BuBankData->setObjectName(u"BuBankData"_s);
    ui.BuBankData->setGeometry(8, y + 30, 168, 26);
    // Two rows at once, because the bank list's button stands in the second one.
    y += 60;
    row(TextOr(Provider(), u"TelFaxCaption"_s, u"Tel./Fax:"_s));
    line(u"Eszallito_tel"_s, 180, 200, 100);
    line(u"Eszallito_fax"_s, 384, 200, 100);
    y += 30;
    row(u"E-mail / Web:"_s);
    line(u"EdSzallito_email"_s, 180, 270, 100);
    line(u"EdSzallito_web"_s, 454, 286, 100);
    y += 30;
    ui.ChbSecondaryData =
        new QCheckBox(Provider()->GetValue(u"MoreDataInDocumentHeaderCaption"_s), p);
    ui.ChbSecondaryData->setObjectName(u"ChbSecondaryData"_s);
    ui.ChbSecondaryData->setGeometry(8, y, 300, 24);
    ui.MeSecondData = new QPlainTextEdit(p);
    ui.MeSecondData->setObjectName(u"MeSecondData"_s);
    ui.MeSecondData->setGeometry(310, y, 430, 50);
    y += 60;
    ui.BuLogo = new QPushButton(Provider()->GetValue(u"LogoCaption"_s), p);
    ui.BuLogo->setObjectName(u"BuLogo"_s);
    ui.BuLogo->setGeometry(8, y, 100, 30);
    ui.BuOK = new QPushButton(TextOr(Provider(), u"OkButton"_s, u"OK"_s), p);
    ui.BuOK->setObjectName(u"BuOK"_s);
    ui.BuOK->setGeometry(534, y, 100, 30);
    ui.BuOK->setDefault(true);
    ui.BuCancel = new QPushButton(Provider()->GetValue(u"CancelButton"_s), p);
    ui.BuCancel->setObjectName(u"BuCancel"_s);
    ui.BuCancel->setGeometry(640, y, 100, 30);

    const auto guarded = [this](auto work) { return [this, work] { runGuarded(this, work); }; };
    connect(ui.ChbSecondaryData, &QCheckBox::toggled, ui.MeSecondData, &QWidget::setEnabled);
    // textActivated comes only when the user picks an entry, so loading the stored data does not
    // overwrite the stored country code. Only Hungary fills the code in; for other countries it
    // stays as it was.
    connect(ui.CobCountry, &QComboBox::textActivated, this, [this](const QString &country) {
        if (country.toUpper() == u"MAGYARORSZÁG"_s)
            m_edits.value(u"EdCountryCode"_s)->setText(u"HU"_s);
    });
    // textChanged comes for changes made by the program too, so the group member field also
    // follows a loaded or split record.
    connect(m_edits.value(u"Eszallito_adoszam"_s), &QLineEdit::textChanged, this,
            [this] { showGroupMemberTaxNumber(); });
    // clicked, not toggled: FormShow sets the box from the settings, and that must not run the
    // handler and write the setting back.
    connect(ui.ChbTaxMask, &QCheckBox::clicked, this,
            [this](bool masked) { runGuarded(this, [this, masked] { ChbTaxMaskClick(masked); }); });
    connect(ui.BuSepAddr, &QPushButton::clicked, this, guarded([this] { BuSepAddrClick(); }));
    connect(ui.BuCopyAddress, &QPushButton::clicked, this, guarded([this] { BuCopyAddressClick(); }));
    connect(ui.BuBankData, &QPushButton::clicked, this, guarded([this] { BuBankDataClick(); }));
    connect(ui.BuLogo, &QPushButton::clicked, this, guarded([this] {
                const QString file = QFileDialog::getOpenFileName(
                    this, TextOr(Provider(), u"ProposedSize"_s, u"Proposed size: 190 x 65 pixel"_s),
                    QString(),
                    Provider()->GetValue(u"KnownPictureFormatsCaption"_s) +
                        u" (*.bmp *.jpg *.jpeg *.ico *.emf *.wmf)"_s);
                // An empty name means the file dialog was cancelled.
                if (!file.isEmpty())
                    BuLogoClick(file);
            }));
    connect(ui.BuOK, &QPushButton::clicked, this, guarded([this] { BuOKClick(); }));
    connect(ui.BuCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

// Collects what the controls show at this moment, saved or not. Saving, splitting and copying the
// address all start from here, so a new field has to be added both here and in showFields().
IssuerFields TUserDataEditForm::fields() const
{
    const auto text = [this](const char16_t *name) {
        return m_edits.value(QString::fromUtf16(name))->text();
    };
    IssuerFields f;
    f.name = text(u"Eszallito_nev");
    f.country = ui.CobCountry->currentText();
    f.countryCode = text(u"EdCountryCode");
    f.zip = text(u"Eszallito_iranyitoszam");
    f.city = text(u"Eszallito_varos");
    f.address = text(u"Eszallito_cim");
    f.addressType = ui.CobSzallito_Kozterjelleg->currentText();
    f.houseNr = text(u"EdSzallito_Hazszam");
    f.lotNumber = text(u"EdProvider_LotNumber");
    f.district = text(u"EdSzallito_Kerulet");
    f.building = text(u"EdSzallito_Epulet");
    f.stairway = text(u"EdSzallito_Lepcsohaz");
    f.floor = text(u"EdSzallito_Emelet");
    f.door = text(u"EdSzallito_Ajto");
    f.postCountry = ui.CobPostCountry->currentText();
    f.postZip = text(u"EdPostalZip");
    f.postCity = text(u"EdPostalCity");
    f.postAddress = text(u"EdPostalAddress");
    // The one line edit not read as plain text: the mask it is shown with has to be taken into
    // account, so the mask passed must be the one last applied to the field.
    f.taxNumber = EditMask::storedText(*m_edits.value(u"Eszallito_adoszam"_s), taxMask());
    f.groupMemberTaxNumber = text(u"EdGroupMemberTaxNumber");
    f.euTaxNumber = text(u"MEkozadoszam");
    f.registrationNumber = text(u"Evalligszam");
    f.registrationKind = ui.CoBvalligszam->currentIndex();
    f.phone = text(u"Eszallito_tel");
    f.fax = text(u"Eszallito_fax");
    f.email = text(u"EdSzallito_email");
    f.web = text(u"EdSzallito_web");
    f.bankName = text(u"Ebanknev");
    f.iban = text(u"ESzallito_IBAN_elotag");
    f.accountNumber = text(u"Eszallito_bankszamla");
    f.swift = text(u"EdSwiftCode");
    f.needSecondaryData = ui.ChbSecondaryData->isChecked();
    f.secondaryData = ui.MeSecondData->toPlainText();
    return f;
}

// The counterpart of fields(). It overwrites every control it names, so a caller that wants to
// keep typed input has to pass that input in the record, as BuSepAddrClick does through fields().
void TUserDataEditForm::showFields(const IssuerFields &f)
{
    const auto set = [this](const char16_t *name, const QString &value) {
        m_edits.value(QString::fromUtf16(name))->setText(value);
    };
    set(u"Eszallito_nev", f.name);
    ui.CobCountry->setCurrentText(f.country);
    set(u"EdCountryCode", f.countryCode);
    set(u"Eszallito_iranyitoszam", f.zip);
    set(u"Eszallito_varos", f.city);
    set(u"Eszallito_cim", f.address);
    ui.CobSzallito_Kozterjelleg->setCurrentText(f.addressType);
    set(u"EdSzallito_Hazszam", f.houseNr);
    set(u"EdProvider_LotNumber", f.lotNumber);
    set(u"EdSzallito_Kerulet", f.district);
    set(u"EdSzallito_Epulet", f.building);
    set(u"EdSzallito_Lepcsohaz", f.stairway);
    set(u"EdSzallito_Emelet", f.floor);
    set(u"EdSzallito_Ajto", f.door);
    ui.CobPostCountry->setCurrentText(f.postCountry);
    set(u"EdPostalZip", f.postZip);
    set(u"EdPostalCity", f.postCity);
    set(u"EdPostalAddress", f.postAddress);
    set(u"Eszallito_adoszam", f.taxNumber);
    set(u"EdGroupMemberTaxNumber", f.groupMemberTaxNumber);
    set(u"MEkozadoszam", f.euTaxNumber);
    set(u"Evalligszam", f.registrationNumber);
    // Anything but 1 shows the first entry, so a stored 2 or -1 does not leave the box without a
    // choice.
    ui.CoBvalligszam->setCurrentIndex(f.registrationKind == 1 ? 1 : 0);
    set(u"Eszallito_tel", f.phone);
    set(u"Eszallito_fax", f.fax);
    set(u"EdSzallito_email", f.email);
    set(u"EdSzallito_web", f.web);
    set(u"Ebanknev", f.bankName);
    set(u"ESzallito_IBAN_elotag", f.iban);
    set(u"Eszallito_bankszamla", f.accountNumber);
    set(u"EdSwiftCode", f.swift);
    ui.ChbSecondaryData->setChecked(f.needSecondaryData);
    // Set directly as well, because toggled comes only on a change. On a fresh form a stored false
    // changes nothing in the box, and the text field would stay enabled.
    ui.MeSecondData->setEnabled(f.needSecondaryData);
    ui.MeSecondData->setPlainText(f.secondaryData);
    // Called once more at the end: setting the tax number has already triggered it, but the group
    // member number was still the previous one then.
    showGroupMemberTaxNumber();
}

// Follows the check box, and an empty text means no mask. After the box changes, the new mask must
// be applied to the field before its text is read again, or the two would disagree.
QString TUserDataEditForm::taxMask() const
{
    return ui.ChbTaxMask->isChecked() ? EditMask::TaxNumber : QString();
}

// The box has already changed when this runs, so taxMask() gives the new mask.
void TUserDataEditForm::ChbTaxMaskClick(bool masked)
{
    QLineEdit &taxNumber = *m_edits.value(u"Eszallito_adoszam"_s);
    EditMask::apply(taxNumber, taxMask());
    // Without a mask the field goes back to the limit of 13 characters that buildUi gave it.
    if (!masked)
        taxNumber.setMaxLength(13);
    // Without a settings object the mask still changes on the form, but the choice is not kept.
    if (TConfig *settings = m_shell.config())
        settings->SetMaskedTaxNumber_Szallito(masked);
    m_data.SetTaxMask();
}

// Lets IssuerData decide from a record in which only the two tax numbers are filled; if its rule
// came to need another field, that would have to be filled here too. Hiding the field does not
// clear it: fields() still reads its text.
void TUserDataEditForm::showGroupMemberTaxNumber()
{
    IssuerFields wanted;
    wanted.taxNumber = EditMask::storedText(*m_edits.value(u"Eszallito_adoszam"_s), taxMask());
    wanted.groupMemberTaxNumber = m_edits.value(u"EdGroupMemberTaxNumber"_s)->text();
    const bool shown = IssuerData::groupMemberTaxNumberWanted(wanted);
    ui.LaGroupMemberTaxNumber->setVisible(shown);
    m_edits.value(u"EdGroupMemberTaxNumber"_s)->setVisible(shown);
}

// The order counts: the mask is set before the tax number is loaded, the note's text before its
// height is measured, and the first-account flag is read before the bank fields are locked or
// opened.
void TUserDataEditForm::FormShow()
{
    TBaseForm::FormShow();
    m_firstBankData = m_issuer.firstBankData();
    if (const TConfig *settings = m_shell.config())
        ui.ChbTaxMask->setChecked(settings->GetMaskedTaxNumber_Szallito());
    EditMask::apply(*m_edits.value(u"Eszallito_adoszam"_s), taxMask());
    const IssuerFields stored = m_issuer.load();
    showFields(stored);
    // Decided anew at each showing from the stored state, so the panel comes back if a split was
    // made but never saved.
    ui.PaSepAddr->setVisible(!m_issuer.addressSplit());
    // With an address on one line the split is offered; without one, only the rule is told.
    const bool oneLine = !stored.address.trimmed().isEmpty();
    const QString rule =
        TextOr(Provider(), u"IssuerEdAddressSplitRuleNote"_s,
               u"23/2014. (VI. 30.) NGM rendelet 11/A. §-a alapján az Adóhatósági Ellenőrzési "
               "Adatszolgáltatás funkciónak a címadatokat csak részletes bontásban lehet "
               "átadni."_s);
    ui.LaSepAddr->setText(
        oneLine ? rule + u' ' +
                      TextOr(Provider(), u"IssuerEdAddressSplitRequest"_s,
                             u"Kérem végezze el a szétválasztást és ellenőrizze az adatok "
                             "helyességét."_s)
                : rule + u'\n' +
                      TextOr(Provider(), u"IssuerEdSplitAddressRequiredNote"_s,
                             u"2016.01.01-től pedig csak ilyen megbontott címadattal lehet "
                             "számlát kiállítani."_s));
    // Must come after the text is set, as it measures the text the label holds now.
    fitSplitNote();
    // The button only acknowledges the note when there is no old address to split, but both
    // captions lead to BuSepAddrClick.
    ui.BuSepAddr->setText(oneLine ? Provider()->GetValue(u"SeparateAddressCaption"_s)
                                  : Provider()->GetValue(u"OKUnderstoodCaption"_s));
    m_edits.value(u"EdOldAddress"_s)->setVisible(oneLine);
    m_edits.value(u"EdOldAddress"_s)->setText(stored.address);
    showBankFieldsEditable();
    // A caller may name the control to start on. FormClose clears that wish, so it holds for one
    // showing only.
    QWidget *focus = CustomFocusedControl ? CustomFocusedControl : m_edits.value(u"Eszallito_nev"_s);
    focus->setFocus();
}

// A longer note (a translation) takes the lines it needs: the panel, and all that stands below
// it, make room.
void TUserDataEditForm::fitSplitNote()
{
    // What the text needs beyond the label's present height: 84 needed against the 50 built gives
    // 34. At the next showing the label is already 84 high, the difference is 0 and nothing moves
    // again. A shorter note does not shrink the panel.
    const int grow = ui.LaSepAddr->heightForWidth(ui.LaSepAddr->width()) - ui.LaSepAddr->height();
    if (grow <= 0)
        return;
    // Taken before the panel grows. As built, the panel starts at 128 and is 92 high, so its
    // bottom is 219: the postal address row at 226 moves, the rows above the panel stay.
    const int below = ui.PaSepAddr->geometry().bottom();
    for (QWidget *control : PaMain()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (control->y() > below)
            control->move(control->x(), control->y() + grow);
    }
    // Inside the panel the old address and the button move down by the same amount, while the note
    // keeps its place and grows into the gap.
    for (QWidget *control : ui.PaSepAddr->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (control != ui.LaSepAddr)
            control->move(control->x(), control->y() + grow);
    }
    ui.LaSepAddr->resize(ui.LaSepAddr->width(), ui.LaSepAddr->height() + grow);
    ui.PaSepAddr->resize(ui.PaSepAddr->width(), ui.PaSepAddr->height() + grow);
    setClientSize(width(), height() + grow);
}

// Hands over what is on the form now and not only the stored record, then shows the result for
// checking. Nothing is saved yet: the flag is passed on with the next OK, and FormClose drops it
// if the form is left without saving.
void TUserDataEditForm::BuSepAddrClick()
{
    m_splitDone = true;
    showFields(m_issuer.splitStored(fields()));
    ui.PaSepAddr->hide();
}

// Copies once, at the click; later changes to the billing address do not follow. The zip and the
// city are copied as they are, while the nine parts of the street address are joined into the
// single postal line.
void TUserDataEditForm::BuCopyAddressClick()
{
    const IssuerFields f = fields();
    ui.CobPostCountry->setCurrentText(f.country);
    m_edits.value(u"EdPostalZip"_s)->setText(f.zip);
    m_edits.value(u"EdPostalCity"_s)->setText(f.city);
    m_edits.value(u"EdPostalAddress"_s)
        ->setText(concateAddress(f.address, f.addressType, f.houseNr, f.lotNumber, f.district,
                                 f.building, f.stairway, f.floor, f.door, true));
}

void TUserDataEditForm::BuBankDataClick()
{
    // Opened without the picking button, since here the accounts are only maintained. The result
    // is not used, because accounts can have changed even if the list was closed with Cancel.
    m_bankList->SelectBankData(false);
    // However the list was closed, the fields show the default account it leaves (the first
    // account entered there is the default at once); without any account they stay as typed.
    if (m_issuer.firstBankData())
        return;
    // Only the four bank fields are taken from the stored record. Showing all of it would throw
    // away what the user has typed in the other fields and not saved yet.
    const IssuerFields stored = m_issuer.load();
    m_edits.value(u"Ebanknev"_s)->setText(stored.bankName);
    m_edits.value(u"ESzallito_IBAN_elotag"_s)->setText(stored.iban);
    m_edits.value(u"Eszallito_bankszamla"_s)->setText(stored.accountNumber);
    m_edits.value(u"EdSwiftCode"_s)->setText(stored.swift);
    // There is an account now, so from here on the fields only show it and changes go through the
    // list.
    m_firstBankData = false;
    showBankFieldsEditable();
}

// The four fields accept typing only while there is no account. They are made read-only and not
// disabled, so their text can still be selected and copied.
void TUserDataEditForm::showBankFieldsEditable()
{
    for (const QString &bankField :
         {u"Ebanknev"_s, u"ESzallito_IBAN_elotag"_s, u"Eszallito_bankszamla"_s, u"EdSwiftCode"_s})
        m_edits.value(bankField)->setReadOnly(!m_firstBankData);
}

void TUserDataEditForm::BuLogoClick(const QString &fileName)
{
    const QString copy = m_issuer.copyLogo(fileName);
    // An empty result gives no path to show, so the tooltip keeps the one it had.
    if (!copy.isEmpty())
        ui.BuLogo->setToolTip(storedTextTip(copy));
}

// Leaves the checking to IssuerData::save and acts on its outcome; the form closes only when that
// says so.
void TUserDataEditForm::BuOKClick()
{
    ShellBalloon::close();
    // The draft's header is looked up only when the caller has set a document kind; otherwise the
    // save gets a null draft.
    DataSet *draft = DestType ? DraftHeaderFor(m_data, *DestType) : nullptr;
    const IssuerData::SaveOutcome outcome = m_issuer.save(fields(), m_splitDone, DestType, draft);
    // A refusal may come without a message. The form then stays open with the typed values and
    // shows nothing.
    if (!outcome.close) {
        if (outcome.balloon)
            ShellBalloon::show(this, *outcome.balloon);
        return;
    }
    done(mrOk);
}

// The form object can be shown again, so the caller's wishes and the split flag are reset here,
// however it was closed. A document kind left over would tie the next save to a draft it has
// nothing to do with.
void TUserDataEditForm::FormClose(TCloseAction &action)
{
    TBaseForm::FormClose(action);
    ShellBalloon::close();
    CustomFocusedControl = nullptr;
    DestType.reset();
    m_splitDone = false;
}

#include "moc_tuserdataeditform.cpp"
