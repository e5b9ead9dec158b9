/*
 * Builds the customer editor's window and ties its controls to the customer row held by the
 * CustomerEditor. Bound controls write their fields at once through the FieldBinder, while choices
 * with further effects go through the editor, and refreshFromRow() then shows the result.
 * FormShow() fills the window and picks the address panels. BuOKClick() saves and sets
 * m_closingWithOk, without which FormClose() cancels the edit. Captions are registered by key
 * while the window is built and applied afterwards, again at each change of language, when the tax
 * panel is also laid out anew for the new word lengths.
 */
#include "masterdata/customers/ui/tcustomereditform.h"

#include "foundation/ui/keyedtexts.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/shellservices.h"
#include "foundation/ui/choicewidth.h"
#include "foundation/ui/editmask.h"
#include "foundation/ui/shellballoon.h"
#include "foundation/ui/slotguard.h"
#include "masterdata/customers/ui/countrylist.h"
#include "webshop/wsdataform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSlider>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The pointer leads into the data module, so the caller must not delete it. A kind without a case
// falls through to the last null; a new TDestType with a draft needs its own case here, or
// BuOKClick() saves the customer without passing that draft on.
DataSet *DraftHeaderFor(TDataForm &data, TDestType kind)
{
    switch (kind) {
    case dtSzamla:
        return &data.SzlakifT_TMP;
    case dtElolegSzamla:
        return &data.Elo_SzlakifT_TMP;
    case dtAjanlat:
        return &data.AjanlfT_TMP;
    case dtSzallitolevel:
        return &data.SzlevfT_TMP;
    case dtBebizonylat:
        return nullptr; // the stock data module's draft, not built here
    }
    return nullptr;
}

namespace {

// The parent owns the control. The object name matters beyond styling: balloons name their control
// by it, and BuOKClick() finds the control to focus with the same name, so a renamed control must
// be renamed in the editor's messages too.
template <typename Control>
Control *placed(QWidget *parent, const QString &name, int x, int y, int width, int height = 24)
{
    auto *control = new Control(parent);
    control->setObjectName(name);
    control->setGeometry(x, y, width, height);
    return control;
}

// The label is set 3 pixels lower and is 20 high, which centres it roughly on a 24-pixel control
// of the same row: for y = 34 it spans 37 to 57 beside a control from 34 to 58.
QLabel *caption(QWidget *parent, const QString &text, int x, int y, int width = 205)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(x, y + 3, width, 20);
    return label;
}

// A label whose text is the key's text between the two; set again at each change of language.
QLabel *keyedCaption(KeyedTexts &texts, QLabel *label, const QString &key, const QString &before,
                     const QString &after)
{
    // The surrounding parts are captured by value because the setter runs again at later language
    // changes, long after the caller's strings are gone.
    texts.text(label, key, [label, before, after](const QString &text) {
        label->setText(before + text + after);
    });
    return label;
}

// Starts with an empty label that gets its words when the texts are applied. With {} before and
// ":" after, a key whose text is "Name" shows "Name:".
QLabel *keyedCaption(KeyedTexts &texts, QWidget *parent, const QString &key, const QString &before,
                     const QString &after, int x, int y, int width = 205)
{
    return keyedCaption(texts, caption(parent, QString(), x, y, width), key, before, after);
}

QComboBox *editableBox(QWidget *parent, const QString &name, int x, int y, int width,
                       const QStringList &items)
{
    auto *box = placed<QComboBox>(parent, name, x, y, width);
    box->setEditable(true);
    box->addItems(items);
    // Filling an empty box selects its first entry, so the choice is taken back. This must happen
    // before the box is bound, as a bound box writes its text changes into the row.
    box->setCurrentIndex(-1);
    // A long country's name shows whole in the list the narrow box opens.
    openEntriesWhole(box);
    return box;
}

} // namespace

TCustomerEditForm::TCustomerEditForm(const CustomerPageServices &services, QWidget *parent)
    : TBaseForm(parent)
    , m_services(services)
    , m_editor(services.ws, services.data, services.users, services.dialogs, Provider(),
               services.shell)
    , m_binder([this]() -> DataSet & { return m_editor.customers(); })
{
    // The controls and their text setters must exist before the texts are applied below.
    buildUi();
    // The captions follow the language: a change of it sets them again.
    Provider()->setOnNeedSet([this](QObject *) {
        m_texts.apply(*Provider());
        fillAddressDownloadMenu();
        placeTaxPanel();
    });
    m_texts.apply(*Provider());
    // The widths of the two choice boxes depend on the words just set, so the panel is placed
    // after them.
    placeTaxPanel();
}

// Places the controls at fixed pixel positions and binds each bound one right after it is made;
// the handlers follow at the end. That order matters for the check boxes: Qt calls slots in the
// order they were connected, so the binder has stored the new value before a handler reloads the
// row.
void TCustomerEditForm::buildUi()
{
    setObjectName(u"CustomerEditForm"_s);
    m_texts.text(this, u"VevoCaption"_s, [this](const QString &text) { setVisualCaption(text); });
    setClientSize(1120, 650);
    QWidget *p = PaMain();
    auto bold = [](QLabel *label) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        return label;
    };

    // Billing address.
    bold(keyedCaption(m_texts, p, u"InvoiceAddressCaption"_s, u" "_s, u" "_s, 8, 8, 300));
    keyedCaption(m_texts, p, u"NameCaption"_s, {}, u":"_s, 8, 34);
    ui.DBEvevo_nev = placed<QLineEdit>(p, u"DBEvevo_nev"_s, 215, 34, 350);
    m_binder.bind(ui.DBEvevo_nev, u"NAME"_s);
    keyedCaption(m_texts, p, u"CountryZipCityCaption"_s, {}, u":"_s, 8, 62);
    QStringList countries = CustomerCountries();
    countries.sort(Qt::CaseInsensitive);
    ui.DBCvevo_orszag = editableBox(p, u"DBCvevo_orszag"_s, 215, 62, 130, countries);
    m_binder.bind(ui.DBCvevo_orszag, u"COUNTRY"_s);
    ui.DBCvevo_orszagkod = placed<QLineEdit>(p, u"DBCvevo_orszagkod"_s, 349, 62, 30);
    m_binder.bind(ui.DBCvevo_orszagkod, u"COUNTRYCODE"_s);
    ui.DBEvevo_irszam = placed<QLineEdit>(p, u"DBEvevo_irszam"_s, 383, 62, 50);
    m_binder.bind(ui.DBEvevo_irszam, u"ZIP"_s);
    ui.DBEvevo_varos = placed<QLineEdit>(p, u"DBEvevo_varos"_s, 437, 62, 128);
    m_binder.bind(ui.DBEvevo_varos, u"CITY"_s);
    keyedCaption(m_texts, p, u"PublicAreaNameTypeCaption"_s, {}, u":"_s, 8, 90);
    ui.DBEvevo_cim = placed<QLineEdit>(p, u"DBEvevo_cim"_s, 215, 90, 240);
    m_binder.bind(ui.DBEvevo_cim, u"ADDRESS"_s);
    ui.DbcAddressType = editableBox(p, u"DbcAddressType"_s, 459, 90, 106, CustomerAddressTypes());
    m_binder.bind(ui.DbcAddressType, u"ADDRESSTYPE"_s);
    keyedCaption(m_texts, p, u"HouseNrLotDistrictCaption"_s, {}, u":"_s, 8, 118);
    ui.DbeHouseNr = placed<QLineEdit>(p, u"DbeHouseNr"_s, 215, 118, 60);
    m_binder.bind(ui.DbeHouseNr, u"HOUSENR"_s);
    ui.DbeLotNumber = placed<QLineEdit>(p, u"DbeLotNumber"_s, 279, 118, 120);
    m_binder.bind(ui.DbeLotNumber, u"LOTNUMBER"_s);
    ui.DbeDistrict = placed<QLineEdit>(p, u"DbeDistrict"_s, 403, 118, 60);
    m_binder.bind(ui.DbeDistrict, u"DISTRICT"_s);
    keyedCaption(m_texts, p, u"BuildingStairFloorDoorCaption"_s, {}, u":"_s, 8, 146);
    ui.DbeBuilding = placed<QLineEdit>(p, u"DbeBuilding"_s, 215, 146, 70);
    m_binder.bind(ui.DbeBuilding, u"BUILDING"_s);
    ui.DbeStairway = placed<QLineEdit>(p, u"DbeStairway"_s, 289, 146, 70);
    m_binder.bind(ui.DbeStairway, u"STAIRWAYNR"_s);
    ui.DbeFloor = placed<QLineEdit>(p, u"DbeFloor"_s, 363, 146, 70);
    m_binder.bind(ui.DbeFloor, u"FLOOR"_s);
    ui.DbeDoor = placed<QLineEdit>(p, u"DbeDoor"_s, 437, 146, 128);
    m_binder.bind(ui.DbeDoor, u"DOORNR"_s);
    // Checked means a simplified address: refreshFromRow() then disables the eight structured
    // controls from the address type to the door, without clearing what they hold.
    ui.DbcIsForeignAddr = placed<QCheckBox>(p, u"DbcIsForeignAddr"_s, 215, 174, 300);
    m_texts.caption(ui.DbcIsForeignAddr, u"SimplifiedAddressCaption"_s);
    m_binder.bind(ui.DbcIsForeignAddr, u"ISFOREIGNADDR"_s);

    ui.PaSepAddr = placed<QFrame>(p, u"PaSepAddr"_s, 8, 200, 557, 92);
    ui.PaSepAddr->setFrameShape(QFrame::StyledPanel);
    auto *sepText = m_texts.caption(new QLabel(ui.PaSepAddr), u"AddressSplitForTaxAuditNote"_s);
    sepText->setWordWrap(true);
    sepText->setGeometry(6, 4, 545, 52);
    ui.BuSepAddr = placed<QPushButton>(ui.PaSepAddr, u"BuSepAddr"_s, 395, 60, 156, 26);
    m_texts.caption(ui.BuSepAddr, u"SeparateAddressCaption"_s);
    ui.PaOldAddress = placed<QFrame>(p, u"PaOldAddress"_s, 8, 296, 557, 30);
    keyedCaption(m_texts, ui.PaOldAddress, u"OriginalAddressCaption"_s, {}, u":"_s, 4, 2, 90);
    // Not bound to the row. FormShow() copies the address in once, so the text from before the
    // split stays readable here while the bound fields already show the parts.
    ui.EdOldAddress = placed<QLineEdit>(ui.PaOldAddress, u"EdOldAddress"_s, 96, 2, 425);
    ui.EdOldAddress->setReadOnly(true);
    ui.BuCloseOldAddress =
        placed<QPushButton>(ui.PaOldAddress, u"BuCloseOldAddress"_s, 525, 2, 26, 24);
    ui.BuCloseOldAddress->setText(u"x"_s);
    m_texts.hint(ui.BuCloseOldAddress, u"CloseHelperPanelHint"_s);
    // Lies at the same place as PaSepAddr, so just one of the two may be visible: the panel before
    // the split, this line after it.
    ui.PaSepAddressInfo = placed<QLabel>(p, u"PaSepAddressInfo"_s, 8, 200, 557, 24);
    m_texts.caption(ui.PaSepAddressInfo, u"SeparatedAddressCaption"_s);

    // Postal address.
    bold(keyedCaption(m_texts, p, u"MailingAddressCaption"_s, u" "_s, u" "_s, 8, 334, 300));
    keyedCaption(m_texts, p, u"NameCaption"_s, {}, u":"_s, 8, 360);
    ui.DBEvevo_lev_nev = placed<QLineEdit>(p, u"DBEvevo_lev_nev"_s, 215, 360, 320);
    m_binder.bind(ui.DBEvevo_lev_nev, u"POSTNAME"_s);
    ui.BuCopyAddress = placed<QPushButton>(p, u"BuCopyAddress"_s, 539, 360, 26, 24);
    ui.BuCopyAddress->setText(u"⇩"_s);
    m_texts.hint(ui.BuCopyAddress, u"CopyBillingAddressHint"_s);
    keyedCaption(m_texts, p, u"CountryZipCityCaption"_s, {}, u":"_s, 8, 388);
    ui.DBCvevo_lev_orszag = editableBox(p, u"DBCvevo_lev_orszag"_s, 215, 388, 130, countries);
    m_binder.bind(ui.DBCvevo_lev_orszag, u"POSTCOUNTRY"_s);
    ui.DBEvevo_lev_irszam = placed<QLineEdit>(p, u"DBEvevo_lev_irszam"_s, 349, 388, 60);
    m_binder.bind(ui.DBEvevo_lev_irszam, u"POSTZIP"_s);
    ui.DBEvevo_lev_varos = placed<QLineEdit>(p, u"DBEvevo_lev_varos"_s, 413, 388, 152);
    m_binder.bind(ui.DBEvevo_lev_varos, u"POSTCITY"_s);
    keyedCaption(m_texts, p, u"AddressCaption"_s, {}, u":"_s, 8, 416);
    ui.DBEvevo_lev_cim = placed<QLineEdit>(p, u"DBEvevo_lev_cim"_s, 215, 416, 350);
    m_binder.bind(ui.DBEvevo_lev_cim, u"POSTADDRESS"_s);

    // Tax data.
    ui.PaTaxData = placed<QFrame>(p, u"PaTaxData"_s, 8, 448, 557, 150);
    ui.PaTaxData->setFrameShape(QFrame::StyledPanel);
    QWidget *t = ui.PaTaxData;
    keyedCaption(m_texts, t, u"TaxPayerStatusCaption"_s, {}, u":"_s, 6, 4, 195);
    ui.CobTaxPayerType = placed<QComboBox>(t, u"CobTaxPayerType"_s, 205, 4, 200);
    // Three empty entries make room for the texts of each language. The index is the value
    // exchanged with TAXPAYERTYPE, so the entries must not be reordered or sorted.
    ui.CobTaxPayerType->addItems(QStringList(3, QString()));
    m_texts.listItem(ui.CobTaxPayerType, 0, u"TaxPayerPrivatePersonItem"_s);
    m_texts.listItem(ui.CobTaxPayerType, 1, u"TaxPayerDomesticItem"_s);
    m_texts.listItem(ui.CobTaxPayerType, 2, u"TaxPayerOtherItem"_s);
    keepEntriesWhole(ui.CobTaxPayerType);
    ui.CobTaxNumberType = placed<QComboBox>(t, u"CobTaxNumberType"_s, 6, 32, 195);
    // Here too the index is the stored value: 0 or 1 goes into TAXNUMBERTYPE.
    ui.CobTaxNumberType->addItems(QStringList(2, QString()));
    m_texts.listItem(ui.CobTaxNumberType, 0, u"TaxNumberCaption"_s);
    m_texts.listItem(ui.CobTaxNumberType, 1, u"TaxIdentificationNumberCaption"_s);
    m_texts.hint(ui.CobTaxNumberType, u"TaxNumberKindsHint"_s);
    keepEntriesWhole(ui.CobTaxNumberType);
    // Their widths follow the language's words: the panel's rows are placed anew.
    for (QComboBox *choice : {ui.CobTaxPayerType, ui.CobTaxNumberType})
        choice->installEventFilter(this);
    ui.DBEvevo_adoszam = placed<QLineEdit>(t, u"DBEvevo_adoszam"_s, 205, 32, 150);
    // Bound with its mask because ChbTaxNumberMaskClick() can change the mask while the window is
    // open; each load takes the field's current one.
    m_binder.bindMasked(ui.DBEvevo_adoszam, u"TAXNR"_s);
    ui.ChbTaxNumberMask = placed<QCheckBox>(t, u"ChbTaxNumberMask"_s, 359, 60, 100);
    m_texts.caption(ui.ChbTaxNumberMask, u"MaskedCaption"_s, u"Formázás"_s);
    m_texts.hint(ui.ChbTaxNumberMask, u"CustomerTaxNumberMaskHint"_s, u"Adószám formázása"_s);
    connect(ui.ChbTaxNumberMask, &QCheckBox::clicked, this, [this](bool masked) {
        runGuarded(this, [this, masked] { ChbTaxNumberMaskClick(masked); });
    });
    ui.BuTaxNumberCheck = placed<QPushButton>(t, u"BuTaxNumberCheck"_s, 359, 32, 150, 24);
    m_texts.caption(ui.BuTaxNumberCheck, u"TaxNumberCheckButtonCaption"_s);
    ui.BuTaxNumberCheck->setEnabled(bool(m_services.checkTaxNumber));
    m_texts.hint(ui.BuTaxNumberCheck, u"OnlineTaxNumberVerificationCaption"_s);
    buildAddressDownload(t);
    keyedCaption(m_texts, t, u"GroupNumberCaption"_s, {}, u":"_s, 6, 60, 195);
    ui.DbeTaxGroupIDNumber = placed<QLineEdit>(t, u"DbeTaxGroupIDNumber"_s, 205, 60, 150);
    m_binder.bind(ui.DbeTaxGroupIDNumber, u"TAXGROUPIDNR"_s);
    ui.DBChbEUCommunityMember = placed<QCheckBox>(t, u"DBChbEUCommunityMember"_s, 6, 88, 195);
    m_texts.caption(ui.DBChbEUCommunityMember, u"EUCommunityMemberCaption"_s);
    m_texts.hint(ui.DBChbEUCommunityMember, u"EUCommunityMemberHint"_s);
    m_binder.bind(ui.DBChbEUCommunityMember, u"EUCOMMUNITYMEMBER"_s);
    ui.DBEvevo_kozadoszam = placed<QLineEdit>(t, u"DBEvevo_kozadoszam"_s, 205, 88, 145);
    m_binder.bind(ui.DBEvevo_kozadoszam, u"EUTAXNR"_s);
    ui.DbeThirdStateTaxID = placed<QLineEdit>(t, u"DbeThirdStateTaxID"_s, 354, 88, 155);
    m_binder.bind(ui.DbeThirdStateTaxID, u"THIRDSTATETAXID"_s);
    ui.DbcConverseVat = placed<QCheckBox>(t, u"DbcConverseVat"_s, 6, 118, 500);
    m_texts.caption(ui.DbcConverseVat, u"ReverseChargeSaleEnabledCaption"_s);
    m_binder.bind(ui.DbcConverseVat, u"CONVERSEVATPAY"_s);

    // Other data.
    const int x = 585;
    bold(keyedCaption(m_texts, p, u"MoreDataCaption"_s, u" "_s, u" "_s, x, 8, 300));
    keyedCaption(m_texts, p, u"BankAccountCaption"_s, {}, u":"_s, x, 34, 120);
    ui.DBEvevo_bank_elotag = placed<QLineEdit>(p, u"DBEvevo_bank_elotag"_s, x + 124, 34, 50);
    m_binder.bind(ui.DBEvevo_bank_elotag, u"ACCOUNTPREFIX"_s);
    ui.DBEvevo_bank = placed<QLineEdit>(p, u"DBEvevo_bank"_s, x + 178, 34, 300);
    m_binder.bind(ui.DBEvevo_bank, u"ACCOUNTNR"_s);
    caption(p, u"Tel./Fax:"_s, x, 62, 120);
    ui.DBEtelefon = placed<QLineEdit>(p, u"DBEtelefon"_s, x + 124, 62, 200);
    m_binder.bind(ui.DBEtelefon, u"PHONE"_s);
    ui.DBEfax = placed<QLineEdit>(p, u"DBEfax"_s, x + 328, 62, 150);
    m_binder.bind(ui.DBEfax, u"FAX"_s);
    keyedCaption(m_texts, p, u"EmailCaption"_s, {}, u":"_s, x, 90, 120);
    ui.DBEemail = placed<QLineEdit>(p, u"DBEemail"_s, x + 124, 90, 354);
    m_texts.hint(ui.DBEemail, u"SeveralEmailAddressesHint"_s);
    m_binder.bind(ui.DBEemail, u"EMAIL"_s);
    keyedCaption(m_texts, p, u"ContactPersonCaption"_s, {}, u":"_s, x, 118, 120);
    ui.DBEkapcsolattarto = placed<QLineEdit>(p, u"DBEkapcsolattarto"_s, x + 124, 118, 354);
    m_binder.bind(ui.DBEkapcsolattarto, u"CONTACT"_s);
    keyedCaption(m_texts, p, u"DiscountPercentCaption"_s, {}, u":"_s, x, 146, 120);
    QStringList discounts{u"0"_s, u"1"_s};
    // Together with the two fixed entries the list offers 0, 1, 5, 10 and so on up to 95, 21
    // entries in all. Other values can be typed, and the handler below passes them through
    // cleanDiscount().
    for (int step = 5; step <= 95; step += 5)
        discounts.append(QString::number(step));
    ui.DBCvevo_kedvezmeny = editableBox(p, u"DBCvevo_kedvezmeny"_s, x + 124, 146, 80, discounts);
    m_binder.bind(ui.DBCvevo_kedvezmeny, u"DISCOUNT"_s);
    keyedCaption(m_texts, p, u"CommentCaption"_s, {}, u":"_s, x, 174, 120);
    ui.DBEmegjegyzes = placed<QLineEdit>(p, u"DBEmegjegyzes"_s, x + 124, 174, 354);
    m_binder.bind(ui.DBEmegjegyzes, u"COMMENT"_s);
    keyedCaption(m_texts, p, u"PaymentDeadlineDaysCaption"_s, {}, u":"_s, x, 202, 190);
    ui.DbePaymentDeadline = placed<QLineEdit>(p, u"DbePaymentDeadline"_s, x + 194, 202, 50);
    m_binder.bind(ui.DbePaymentDeadline, u"PAYMENTDEADLINE"_s);
    ui.DbcActive = placed<QCheckBox>(p, u"DbcActive"_s, x, 232, 100);
    m_texts.caption(ui.DbcActive, u"ActiveCaption"_s);
    m_binder.bind(ui.DbcActive, u"ACTIVEITEM"_s);
    ui.CobPrintPreference = placed<QComboBox>(p, u"CobPrintPreference"_s, x + 124, 230, 240);
    // The index stands for the stored preference 0 to 2, so the order of the entries is fixed.
    ui.CobPrintPreference->addItems(QStringList(3, QString()));
    m_texts.listItem(ui.CobPrintPreference, 0, u"PrintPreferenceItem"_s);
    m_texts.listItem(ui.CobPrintPreference, 1, u"PaperInvoiceItem"_s);
    m_texts.listItem(ui.CobPrintPreference, 2, u"RemotePrintedInvoiceItem"_s);
    keepEntriesWhole(ui.CobPrintPreference);
    ui.DbvEnvFeeEnabled = placed<QCheckBox>(p, u"DbvEnvFeeEnabled"_s, x, 260, 525);
    m_texts.caption(ui.DbvEnvFeeEnabled, u"ShowEnvFeeForCustomerCaption"_s);
    m_binder.bind(ui.DbvEnvFeeEnabled, u"ENVFEE_ENABLED"_s);
    ui.DbcContinuousFulfillment = placed<QCheckBox>(p, u"DbcContinuousFulfillment"_s, x, 286, 525);
    m_texts.caption(ui.DbcContinuousFulfillment, u"ContinuousFulfilmentCustomerCaption"_s);
    m_binder.bind(ui.DbcContinuousFulfillment, u"CONTINUOUSFULFILLMENT"_s);
    keyedCaption(m_texts, p, u"CustomerGroupCaption"_s, {}, u":"_s, x, 314, 120);
    ui.DblcCustomerGroup = placed<QComboBox>(p, u"DblcCustomerGroup"_s, x + 124, 314, 220);
    ui.BuClearGroup = placed<QPushButton>(p, u"BuClearGroup"_s, x + 348, 314, 26, 24);
    ui.BuClearGroup->setText(u"x"_s);
    m_texts.hint(ui.BuClearGroup, u"ClearGroupAssignmentHint"_s);

    ui.TbReliability = placed<QSlider>(p, u"TbReliability"_s, x, 350, 30, 150);
    ui.TbReliability->setOrientation(Qt::Vertical);
    // Puts the lowest position at the top, beside LaTrusted. The ten positions 0 to 9 run
    // downwards while the counter shown beside them runs from 10 down to 1.
    ui.TbReliability->setInvertedAppearance(true);
    ui.TbReliability->setRange(0, 9);
    ui.LaTrusted = placed<QLabel>(p, u"LaTrusted"_s, x + 36, 350, 140, 20);
    keyedCaption(m_texts, ui.LaTrusted, u"TrustedCaption"_s, {}, u" "_s);
    ui.LaMiddling = placed<QLabel>(p, u"LaMiddling"_s, x + 36, 415, 140, 20);
    keyedCaption(m_texts, ui.LaMiddling, u"MiddlingCaption"_s, {}, u" "_s);
    ui.LaNotTrusted = placed<QLabel>(p, u"LaNotTrusted"_s, x + 36, 480, 140, 20);
    keyedCaption(m_texts, ui.LaNotTrusted, u"NotReliableCaption"_s, {}, u" "_s);
    ui.LaReliabilityCounter = placed<QLabel>(p, u"LaReliabilityCounter"_s, x + 180, 415, 40, 20);

    ui.BuOK = placed<QPushButton>(p, u"BuOK"_s, 800, 610, 100, 30);
    ui.BuOK->setText(u"OK"_s);
    ui.BuOK->setDefault(true);
    ui.BuCancel = placed<QPushButton>(p, u"BuCancel"_s, 906, 610, 100, 30);
    m_texts.caption(ui.BuCancel, u"CancelCaption"_s);

    // Wraps a handler that needs no signal argument in runGuarded(). Handlers that use the
    // argument call runGuarded() themselves.
    const auto guarded = [this](auto work) { return [this, work] { runGuarded(this, work); }; };
    // The signal also comes when the field merely loses the focus, so a window that is not visible
    // is ignored. The focus jumps on to the address only when zipLeft() returns true; otherwise
    // the user's own move stands.
    connect(ui.DBEvevo_irszam, &QLineEdit::editingFinished, this, guarded([this] {
                if (isVisible() && m_editor.zipLeft()) {
                    refreshFromRow();
                    ui.DBEvevo_cim->setFocus();
                }
            }));
    // Differs from the billing ZIP: the row is shown again in either case, and only the jump to
    // the address depends on the result.
    connect(ui.DBEvevo_lev_irszam, &QLineEdit::editingFinished, this, guarded([this] {
                if (!isVisible())
                    return;
                const bool found = m_editor.postalZipLeft();
                refreshFromRow();
                if (found)
                    ui.DBEvevo_lev_cim->setFocus();
            }));
    // Comes when an entry is chosen, not at each keystroke; a country being typed reaches the row
    // through the binder alone.
    connect(ui.DBCvevo_orszag, &QComboBox::textActivated, this, [this](const QString &country) {
        runGuarded(this, [&] {
            m_editor.countryChosen(country);
            refreshFromRow();
        });
    });
    // activated comes from the user only, so refreshFromRow() can set the index without starting
    // this handler again. The balloon comes last, when the controls already show the row's new
    // state.
    connect(ui.CobTaxPayerType, &QComboBox::activated, this, [this](int index) {
        runGuarded(this, [&] {
            const auto balloon = m_editor.taxPayerTypeChosen(index);
            refreshFromRow();
            if (balloon)
                showBalloon(*balloon);
        });
    });
    connect(ui.CobTaxNumberType, &QComboBox::activated, this, [this](int index) {
        runGuarded(this, [&] {
            // The box is not bound, so the handler itself must put the row into edit state before
            // it sets the field.
            m_editor.ensureEditing();
            m_editor.customers().fieldByName(u"TAXNUMBERTYPE"_s).setAsInteger(index);
            refreshFromRow();
        });
    });
    connect(ui.CobPrintPreference, &QComboBox::activated, this, [this](int index) {
        runGuarded(this, [&] {
            if (const auto balloon = m_editor.printPreferenceChosen(index))
                showBalloon(*balloon);
        });
    });
    // Only a text that cleaning changes is put back. setEditText() triggers this handler again,
    // and the repetition ends as soon as cleaning leaves the text as it is. While a row is loaded
    // the stored discount is shown untouched.
    connect(ui.DBCvevo_kedvezmeny, &QComboBox::editTextChanged, this, [this](const QString &text) {
        if (m_binder.loading())
            return;
        const QString cleaned = CustomerEditor::cleanDiscount(text);
        if (cleaned != text)
            ui.DBCvevo_kedvezmeny->setEditText(cleaned);
    });
    // The binder's own slot on this signal was connected earlier and has already stored the click.
    // Run the other way round, the reload would set the box back to the old value. The reload is
    // needed to switch between the two tax number fields.
    connect(ui.DBChbEUCommunityMember, &QCheckBox::clicked, this, [this] { refreshFromRow(); });
    connect(ui.DbcIsForeignAddr, &QCheckBox::clicked, this, [this](bool checked) {
        runGuarded(this, [&] {
            m_editor.simplifiedChanged(checked);
            refreshFromRow();
        });
    });
    // Closes the balloon that may still point at this button, then swaps the hint panel for the
    // line saying the address is split. The original address stays on view for comparison, and
    // from now on its close button is offered. The editor's balloon is shown last, so the closing
    // above cannot remove it.
    connect(ui.BuSepAddr, &QPushButton::clicked, this, guarded([this] {
                ShellBalloon::close();
                const auto balloon = m_editor.splitAddress();
                refreshFromRow();
                ui.PaSepAddr->hide();
                ui.PaSepAddressInfo->show();
                ui.PaOldAddress->show();
                ui.BuCloseOldAddress->show();
                if (balloon)
                    showBalloon(*balloon);
            }));
    connect(ui.BuCloseOldAddress, &QPushButton::clicked, ui.PaOldAddress, &QWidget::hide);
    connect(ui.BuTaxNumberCheck, &QPushButton::clicked, this,
            guarded([this] { BuTaxNumberCheckClick(); }));
    // If a ZIP field still holds the focus, taking it away first runs that field's editingFinished
    // handler, so its work is done before the copy.
    connect(ui.BuCopyAddress, &QPushButton::clicked, this, guarded([this] {
                ui.DBEvevo_lev_nev->setFocus();
                m_editor.copyPostalAddress();
                refreshFromRow();
            }));
    connect(ui.DblcCustomerGroup, &QComboBox::activated, this, [this](int index) {
        runGuarded(this, [&] {
            m_editor.ensureEditing();
            // The item data is the group's ID that refreshFromRow() stored with the entry, not the
            // position in the list. The refresh afterwards also enables the button that clears the
            // group.
            m_editor.customers()
                .fieldByName(u"CUSTOMERGROUPID"_s)
                .setValue(ui.DblcCustomerGroup->itemData(index));
            refreshFromRow();
        });
    });
    // The focus moves to the name because refreshFromRow() disables this button once the row has
    // no group.
    connect(ui.BuClearGroup, &QPushButton::clicked, this, guarded([this] {
                m_editor.clearGroup();
                refreshFromRow();
                ui.DBEvevo_nev->setFocus();
            }));
    // Follows the handle during a drag, so the colours and the counter change along with it.
    connect(ui.TbReliability, &QSlider::sliderMoved, this, [this](int position) {
        runGuarded(this, [&] {
            m_editor.setSliderPosition(position);
            showReliability(position);
        });
    });
    // Also covers the keyboard, the wheel and clicks beside the handle, which send no sliderMoved.
    // During a drag both handlers may run for one step; they set the same position, so the
    // repetition changes nothing.
    connect(ui.TbReliability, &QSlider::valueChanged, this, [this](int position) {
        if (m_binder.loading())
            return;
        runGuarded(this, [&] {
            m_editor.setSliderPosition(position);
            showReliability(position);
        });
    });
    connect(ui.BuOK, &QPushButton::clicked, this, guarded([this] { BuOKClick(); }));
    connect(ui.BuCancel, &QPushButton::clicked, this, guarded([this] {
                m_editor.cancel();
                done(mrCancel);
            }));
}

// Checks the number as it stands in the field, mask characters included, so it need not be saved
// first. A balloon answer is attached to the field by its object name and takes its icon from the
// answer's warning flag; the window kinds go to the dialogs inside showTaxCheckMessage().
void TCustomerEditForm::BuTaxNumberCheckClick()
{
    if (!m_services.checkTaxNumber)
        return;
    showTaxCheckMessage(m_services.checkTaxNumber(ui.DBEvevo_adoszam->text()), m_services.dialogs,
                        [this](const CustomerTaxCheckMessage &answer) {
                            showBalloon(
                                {ui.DBEvevo_adoszam->objectName(), answer.title, answer.text,
                                 answer.warning ? BalloonIcon::Warning : BalloonIcon::Information});
                        });
}

// lastBalloon is set before the balloon is shown and keeps the latest message; closing the balloon
// here does not clear it.
void TCustomerEditForm::showBalloon(const BalloonMessage &balloon)
{
    lastBalloon = balloon;
    ShellBalloon::show(this, balloon);
}

// Changes the display only; the slider's handlers hand the position to the editor before calling
// it. The band's label turns bold, and the name field is coloured for the two lower bands.
void TCustomerEditForm::showReliability(int position)
{
    const CustomerEditor::Reliability band = CustomerEditor::reliabilityBand(position);
    const auto boldIf = [](QLabel *label, bool on) {
        QFont font = label->font();
        font.setBold(on);
        label->setFont(font);
    };
    boldIf(ui.LaTrusted, band == CustomerEditor::Reliability::Reliable);
    boldIf(ui.LaMiddling, band == CustomerEditor::Reliability::Middling);
    boldIf(ui.LaNotTrusted, band == CustomerEditor::Reliability::NotReliable);
    QString style;
    if (band == CustomerEditor::Reliability::Middling)
        style = u"background-color: rgb(251, 239, 13); color: black;"_s;
    else if (band == CustomerEditor::Reliability::NotReliable)
        style = u"background-color: red; color: white;"_s;
    // An empty style sheet gives the field its normal look back, which is needed when a customer
    // moves up to the reliable band.
    ui.DBEvevo_nev->setStyleSheet(style.isEmpty() ? QString() : u"QLineEdit { "_s + style + u'}');
    // The counter runs against the slider: position 0 shows 10, position 3 shows 7 and position 9
    // shows 1.
    ui.LaReliabilityCounter->setText(QString::number(10 - position));
}

void TCustomerEditForm::ChbTaxNumberMaskClick(bool masked)
{
    TConfig *settings = m_services.shell.config();
    if (!settings)
        return;
    // What is typed stays: the field takes the new mask and shows the same number.
    DataSet &rows = m_editor.customers();
    // Must be read before SetTaxMask(): the text on screen was entered under the old mask, and
    // only that mask tells which characters are literals to leave out.
    const QString typed =
        EditMask::storedText(*ui.DBEvevo_adoszam, rows.fieldByName(u"TAXNR"_s).editMask());
    settings->SetMaskedTaxNumber_Vevo(masked);
    m_services.data.SetTaxMask();
    EditMask::apply(*ui.DBEvevo_adoszam, rows.fieldByName(u"TAXNR"_s).editMask());
    // setText() sends no textEdited, so switching the mask neither writes TAXNR nor puts the row
    // into edit state.
    ui.DBEvevo_adoszam->setText(typed);
}

// Shows the current row in all controls, bound and unbound, and sets which of them are enabled. It
// can run at any time after a change, because the binder ignores signals during its load and the
// unbound controls either answer to user action alone or are blocked here. With a closed dataset
// the controls keep what they show.
void TCustomerEditForm::refreshFromRow()
{
    // Comes first, because the tests further down read the EU and simplified address boxes, which
    // this call sets.
    m_binder.load();
    DataSet &rows = m_editor.customers();
    if (!rows.isActive())
        return;
    const Field &payer = rows.fieldByName(u"TAXPAYERTYPE"_s);
    // A customer whose status was never set shows an empty box, not entry 0, which is a real
    // status.
    ui.CobTaxPayerType->setCurrentIndex(payer.isNull() ? -1 : int(payer.asInteger()));
    const int preference = int(rows.fieldByName(u"REMOTEPRINTDISABLED"_s).asInteger());
    // A stored value outside the list, such as 3 or -1, is shown as entry 0; the row itself is not
    // corrected.
    ui.CobPrintPreference->setCurrentIndex(preference >= 0 && preference <= 2 ? preference : 0);
    if (const TConfig *settings = m_services.shell.config())
        ui.ChbTaxNumberMask->setChecked(settings->GetMaskedTaxNumber_Vevo());
    const int taxNumberType = int(rows.fieldByName(u"TAXNUMBERTYPE"_s).asInteger());
    // Any value but 1 counts as the first kind.
    ui.CobTaxNumberType->setCurrentIndex(taxNumberType == 1 ? 1 : 0);
    ui.BuTaxNumberCheck->setEnabled(bool(m_services.checkTaxNumber));

    // The EU tax number and the third-state tax ID exclude each other on screen: one is enabled
    // when the other is not. A number already in the disabled field is kept.
    const bool eu = ui.DBChbEUCommunityMember->isChecked();
    ui.DBEvevo_kozadoszam->setEnabled(eu);
    ui.DbeThirdStateTaxID->setEnabled(!eu);
    const bool structured = !ui.DbcIsForeignAddr->isChecked();
    for (QWidget *control :
         {static_cast<QWidget *>(ui.DbcAddressType), static_cast<QWidget *>(ui.DbeHouseNr),
          static_cast<QWidget *>(ui.DbeLotNumber), static_cast<QWidget *>(ui.DbeDistrict),
          static_cast<QWidget *>(ui.DbeBuilding), static_cast<QWidget *>(ui.DbeStairway),
          static_cast<QWidget *>(ui.DbeFloor), static_cast<QWidget *>(ui.DbeDoor)})
        control->setEnabled(structured);

    // The list is built anew each time, so it follows changes in the customer groups. Clearing and
    // filling send no activated signal, and the row's group is therefore not touched.
    ui.DblcCustomerGroup->clear();
    DataSet &groups = m_services.ws.CustomerGroupT;
    if (groups.isActive()) {
        // The loop moves the cursor of a dataset that belongs to the shared web shop module, so
        // the former row is made current again if its bookmark still holds.
        const Bookmark place = groups.bookmark();
        for (groups.first(); !groups.eof(); groups.next())
            ui.DblcCustomerGroup->addItem(groups.fieldByName(u"NAME"_s).asString(),
                                          groups.fieldByName(u"ID"_s).asInteger());
        if (groups.bookmarkValid(place))
            groups.gotoBookmark(place);
    }
    const qint64 group = rows.fieldByName(u"CUSTOMERGROUPID"_s).asInteger();
    // Zero or less means no group. findData() gives -1 for an ID that is not in the list, which
    // also leaves the box empty.
    ui.DblcCustomerGroup->setCurrentIndex(group > 0 ? ui.DblcCustomerGroup->findData(group) : -1);
    // Without customer groups there is nothing to choose.
    ui.DblcCustomerGroup->setEnabled(ui.DblcCustomerGroup->count() > 0);
    // Goes by the stored ID and not by the list, so an assignment to a group that is not listed
    // can still be cleared.
    ui.BuClearGroup->setEnabled(group > 0);

    // Levels run from 1 to 10. Anything else, such as the 0 of a row where none was set, is shown
    // as 10, the top level, without being written back.
    int reliability = int(rows.fieldByName(u"RELIABILITY"_s).asInteger());
    if (reliability < 1 || reliability > 10)
        reliability = 10;
    // The binder's loading flag is already off here, so without the blocker valueChanged would
    // pass the shown position to the editor as if the user had moved the slider. As the signal is
    // held back, showReliability() is called directly.
    const QSignalBlocker blocker(ui.TbReliability);
    ui.TbReliability->setValue(CustomerEditor::sliderPosition(reliability));
    showReliability(ui.TbReliability->value());
}

// Runs the window modally and returns its result: mrOk after a successful save, mrCancel from the
// cancel button.
int TCustomerEditForm::showEditor()
{
    return exec();
}

// Watches the two choice boxes, whose widths can change with the language, and moves the rest of
// the panel to suit. The event is always passed on, so the boxes still handle their own resize.
bool TCustomerEditForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize &&
        (watched == ui.CobTaxPayerType || watched == ui.CobTaxNumberType))
        placeTaxPanel();
    return TBaseForm::eventFilter(watched, event);
}

// Computes one left edge for all the fields from the wider of the default and the tax number kind
// box. With the panel 557 wide, right is 551 and download 451. A kind box of 195 puts the fields
// at 205 and leaves 242 for the status box; one of 230 moves them to 240 and leaves 207.
void TCustomerEditForm::placeTaxPanel()
{
    // Setting the geometry resizes the watched boxes, which brings eventFilter() back here; the
    // flag stops that recursion. A resize can also arrive before the download controls are made,
    // and then there is nothing to place yet.
    if (m_placingTaxPanel || !ui.ImAddressDownloadSettings)
        return;
    const QScopedValueRollback placing(m_placingTaxPanel, true);
    // The fields start after the tax number's kind and the captions; the status fills its row
    // up to the address download at the panel's right edge.
    const int right = ui.PaTaxData->width() - 6;
    const int kindWidth = std::max(195, ui.CobTaxNumberType->minimumWidth());
    const int fields = std::max(205, 6 + kindWidth + 4);
    const int download = right - 24 - 4 - 72;
    ui.CobTaxPayerType->setGeometry(
        fields, 4, std::max(ui.CobTaxPayerType->minimumWidth(), download - 4 - fields), 24);
    ui.BuAddressDownload->setGeometry(download, 4, 72, 24);
    ui.ImAddressDownloadSettings->setGeometry(right - 24, 4, 24, 24);
    ui.CobTaxNumberType->setGeometry(6, 32, kindWidth, 24);
    ui.DBEvevo_adoszam->setGeometry(fields, 32, 150, 24);
    ui.BuTaxNumberCheck->setGeometry(fields + 154, 32, right - fields - 154, 24);
    ui.DbeTaxGroupIDNumber->setGeometry(fields, 60, 150, 24);
    ui.ChbTaxNumberMask->setGeometry(fields + 154, 60, right - fields - 154, 24);
    ui.DBChbEUCommunityMember->setGeometry(6, 88, fields - 10, 24);
    ui.DBEvevo_kozadoszam->setGeometry(fields, 88, 145, 24);
    ui.DbeThirdStateTaxID->setGeometry(fields + 149, 88, right - fields - 149, 24);
    ui.DbcConverseVat->setGeometry(6, 118, right - 6, 24);
}

// Prepares the window for each showing: layout first, then the row's values, then the address
// panels by SEPADDR, and finally the focus and the balloons, which need their controls in place.
void TCustomerEditForm::FormShow()
{
    TBaseForm::FormShow();
    placeTaxPanel();
    refreshFromRow();
    DataSet &rows = m_editor.customers();
    // A closed dataset counts as not split, so the panel that offers the split is shown.
    const bool split = rows.isActive() && rows.fieldByName(u"SEPADDR"_s).asInteger() == 1;
    ui.EdOldAddress->setText(rows.isActive() ? rows.fieldByName(u"ADDRESS"_s).asString()
                                             : QString());
    ui.PaSepAddr->setVisible(!split);
    ui.PaOldAddress->setVisible(!split);
    // Before the split the original address cannot be closed; the split handler shows this button.
    ui.BuCloseOldAddress->hide();
    ui.PaSepAddressInfo->setVisible(split);
    // A caller may name the control that gets the focus. FormClose() resets the choice, so it
    // holds for one showing.
    QWidget *focus = CustomFocusedControl ? CustomFocusedControl : ui.DBEvevo_nev;
    focus->setFocus();
    if (!split)
        showBalloon({u"BuSepAddr"_s, TextOr(Provider(), u"WarningCaption"_s, u"Warning"_s),
                     Provider()->GetValue(u"SeparateAddressBalloon"_s), BalloonIcon::Information});
    // When both hints apply, this one is shown second and is the one lastBalloon keeps.
    if (m_editor.TaxPayerTypeWarningBalloon)
        showBalloon({u"CobTaxPayerType"_s, TextOr(Provider(), u"WarningCaption"_s, u"Warning"_s),
                     Provider()->GetValue(u"SetTaxPayerStatusBalloon"_s),
                     BalloonIcon::Information});
}

// Leaves the decision to the editor's save(). If that refuses, the window stays open with the row
// still being edited, and the control at fault gets the focus and the balloon, when the editor
// names one.
void TCustomerEditForm::BuOKClick()
{
    ShellBalloon::close();
    CustomerEditor::SaveContext context;
    // Null when the editor was not opened for a document kind with a draft here; save() then has
    // no draft header to work with.
    context.draft = DraftHeaderFor(m_services.data, m_editor.DestType);
    const CustomerEditor::SaveOutcome outcome = m_editor.save(context);
    if (!outcome.close) {
        if (outcome.balloon) {
            // Looks the control up by the object name given in placed(). An unknown name only
            // skips the focus; the balloon is requested all the same.
            if (QWidget *control = findChild<QWidget *>(outcome.balloon->control))
                control->setFocus();
            showBalloon(*outcome.balloon);
        }
        return;
    }
    // Must be set before done(), because closing leads to FormClose(), which would otherwise
    // cancel.
    m_closingWithOk = true;
    done(mrOk);
}

// Common end of every way out. All but OK, the title bar's close button included, cancel the edit,
// so no row is left in edit state by a window that has gone.
void TCustomerEditForm::FormClose(TCloseAction &action)
{
    TBaseForm::FormClose(action);
    ShellBalloon::close();
    if (!m_closingWithOk)
        m_editor.cancel();
    // Reset so that a later showing of the same form starts as not confirmed; left set, its cancel
    // would be skipped.
    m_closingWithOk = false;
    m_editor.closed();
    CustomFocusedControl = nullptr;
}

#include "moc_tcustomereditform.cpp"
