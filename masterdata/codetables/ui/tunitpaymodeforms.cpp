/*
 * Builds the modal editors for quantity units and payment modes and the combo box filler that both
 * use. Each constructor copies the current row into widgets, so the caller must have put the data
 * set into insert or edit state first. On OK the widget values go to confirmEdit of QuantityUnits
 * or PaymentModes, which decides whether they are acceptable, and the form turns a reported
 * problem into a message and stays unconfirmed. The forms do not cancel the row themselves; that
 * is left to the caller.
 */
#include "masterdata/codetables/ui/tunitpaymodeforms.h"

#include "foundation/dataset/dataset.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/ui/uienvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

void fillAuthorityCodes(QComboBox *box, DataSet &codes, qint64 selectedId, const QString &codeField,
                        const std::function<QString(const QString &code)> &nameOf)
{
    box->clear();
    // The blank first entry carries 0 and stands for no choice. The table's rows follow it, so row
    // 0 becomes entry 1.
    box->addItem(QString(), 0);
    // A code table opened here stays open for later use.
    if (!codes.isActive())
        codes.open();
    // Values are read by row number, so the loop needs no cursor movement in the code table.
    for (int row = 0; row < codes.recordCount(); ++row) {
        const qint64 id = codes.valueAt(row, codes.fieldByName(u"ID"_s).index()).toLongLong();
        QString name;
        // The code is trimmed because it becomes part of a text key: "X " must give NavUnit_X and
        // not a key with a trailing blank.
        if (nameOf && !codeField.isEmpty())
            name = nameOf(
                codes.valueAt(row, codes.fieldByName(codeField).index()).toString().trimmed());
        // Reached with an empty name when there is no nameOf, no code field or no text for the
        // code; the row's own label then fills in, so a code without a translation still shows up.
        if (name.isEmpty())
            name = codes.valueAt(row, codes.fieldByName(u"DISPLAYLABEL"_s).index()).toString();
        box->addItem(name, id);
    }
    // With rows of ID 4 and 7, a selectedId of 7 gives entry 2. An ID that is not in the list
    // gives -1, which becomes entry 0, the blank one.
    const int index = box->findData(selectedId);
    box->setCurrentIndex(index < 0 ? 0 : index);
}

// The data set's state is read once, here, to tell a new unit from an existing one. It cannot be
// asked later, because a successful confirmEdit ends the insert state.
TQuantityUnitEditForm::TQuantityUnitEditForm(QuantityUnits &units, DataSet &meT, DataSet &navUnits,
                                             QWidget *parent)
    : TCodeTableForm(parent)
    , m_units(units)
    , m_meT(meT)
    , m_isNew(meT.state() == DataSetState::Insert)
{
    setObjectName(u"QuantityUnitEditForm"_s);
    auto *form = new QFormLayout;
    body()->addLayout(form);
    ui.LaQuantityUnit = new QLabel(PaMain());
    ui.EdQuantityUnit = new QLineEdit(meT.fieldByName(u"ME"_s).asString(), PaMain());
    ui.EdQuantityUnit->setObjectName(u"EdQuantityUnit"_s);
    ui.EdQuantityUnit->setMaxLength(8);
    form->addRow(ui.LaQuantityUnit, ui.EdQuantityUnit);
    ui.ChbDefault = new QCheckBox(PaMain());
    ui.ChbDefault->setObjectName(u"ChbDefault"_s);
    // Only the value 1 ticks the box; an empty flag or another number leaves it clear.
    ui.ChbDefault->setChecked(meT.fieldByName(u"ISDEFAULT"_s).asInteger() == 1);
    form->addRow(QString(), ui.ChbDefault);
    ui.CbNavQu = new QComboBox(PaMain());
    ui.CbNavQu->setObjectName(u"CbNavQu"_s);
    ui.CbNavQu->setMaxVisibleItems(16);
    ui.CbNavQu->setToolTip(
        text(u"NavUnitLinkHint"_s,
             u"A programban továbbra is tetszőleges mennyiségi egységeket lehet használni, de "
             "azokat a típusaiknak megfelelően össze kell kötni egy NAV-os mennyiségi egységgel. "
             "Amennyiben az adóhatóság listájában található egységek közül egyhez sem lehet "
             "rendelni a programban lévőt, úgy a \"Saját\" típust kell kiválasztani."_s));
    // The lambda looks up a translated name under NavUnit_ plus the code; where that is empty,
    // fillAuthorityCodes uses the DISPLAYLABEL.
    fillAuthorityCodes(ui.CbNavQu, navUnits, meT.fieldByName(u"NAVQUID"_s).asInteger(), u"NAVQU"_s,
                       [](const QString &code) { return mainText(u"NavUnit_"_s + code); });
    form->addRow(text(u"NAVUnitCaption"_s), ui.CbNavQu);
    ui.EdQuantityUnit->setFocus();
    setClientSize(380, 160);
}

void TQuantityUnitEditForm::setTexts()
{
    TCodeTableForm::setTexts();
    QString caption = text(u"QuantityUnitCaption"_s);
    // The new marker goes on the window caption only; the field label below takes the plain text
    // again.
    if (m_isNew)
        caption += u" [ "_s + text(u"NewCaption"_s) + u" ]"_s;
    SetVisualCaption(caption);
    ui.LaQuantityUnit->setText(text(u"QuantityUnitCaption"_s) + u':');
    ui.ChbDefault->setText(text(u"DefaultSimpleCaption"_s));
}

bool TQuantityUnitEditForm::okClicked()
{
    // confirmEdit does the checking and storing in one call, so a returned problem means the form
    // must stay open for correction. The blank combo entry arrives there as 0.
    const UnitEditResult result =
        m_units.confirmEdit(m_meT, ui.EdQuantityUnit->text(), ui.CbNavQu->currentData().toInt(),
                            ui.ChbDefault->isChecked());
    switch (result.problem) {
    case UnitEditProblem::MissingUnit:
        refuseAt(ui.EdQuantityUnit, text(u"MissingDataInformation"_s));
        return false;
    case UnitEditProblem::DuplicateUnit:
        m_units.services().dialogs.Information(text(u"CikkExistsError"_s), false, itInformation);
        return false;
    case UnitEditProblem::None:
        break;
    }
    // A missing authority code is a warning and not a refusal: the edit has already been accepted
    // at this point, and the form still returns true.
    if (result.withoutAuthorityCode)
        m_units.services().dialogs.Information(
            text(u"NavUnitNotChosenWarning"_s, u"Nincs kiválasztva NAV-os mennyiségi egység!"_s) +
                u"\r"_s +
                text(
                    u"NavUnitRequiredForReportingInformation"_s,
                    u"Lejelentés köteles számlán csak olyan mennyiségi egységek használhatóak amik "
                    "össze vannak kötve NAV-os mennyiségi egységgel!"_s),
            false, itWarning);
    return true;
}

TPaymodEditForm::TPaymodEditForm(PaymentModes &modes, DataSet &fizmodT, DataSet &navMethods,
                                 QWidget *parent)
    : TCodeTableForm(parent)
    , m_modes(modes)
    , m_fizmodT(fizmodT)
{
    setObjectName(u"PaymodEditForm"_s);
    auto *form = new QFormLayout;
    body()->addLayout(form);
    ui.LaFizmod = new QLabel(PaMain());
    ui.EdFizmod = new QLineEdit(fizmodT.fieldByName(u"FIZMOD"_s).asString(), PaMain());
    ui.EdFizmod->setObjectName(u"EdFizmod"_s);
    ui.EdFizmod->setMaxLength(32);
    form->addRow(ui.LaFizmod, ui.EdFizmod);
    ui.LaFizhat = new QLabel(PaMain());
    // An empty term and a term of 0 days are kept apart: null gives an empty field, 0 gives "0".
    // Writing the number straight away would make a missing term look like payment on the spot.
    const Field &term = fizmodT.fieldByName(u"FIZHAT"_s);
    ui.EdFizhat =
        new QLineEdit(term.isNull() ? QString() : QString::number(term.asInteger()), PaMain());
    ui.EdFizhat->setObjectName(u"EdFizhat"_s);
    // The validator keeps typed numbers within 0 to 9999 but does not prevent an empty field,
    // which is why okClicked still has to handle MissingTerm. The edit field owns it and deletes
    // it.
    ui.EdFizhat->setValidator(new QIntValidator(0, 9999, ui.EdFizhat));
    form->addRow(ui.LaFizhat, ui.EdFizhat);
    // Takes the member pointer by reference, so the created box is stored in ui for okClicked. The
    // order of the calls is the order of the rows in the form.
    const auto checkBox = [&](QCheckBox *&box, const QString &name, const QString &field) {
        box = new QCheckBox(PaMain());
        box->setObjectName(name);
        box->setChecked(fizmodT.fieldByName(field).asInteger() == 1);
        form->addRow(QString(), box);
    };
    checkBox(ui.ChbFizetve, u"ChbFizetve"_s, u"FIZETVE"_s);
    checkBox(ui.ChbDefault, u"ChbDefault"_s, u"ISDEFAULT"_s);
    checkBox(ui.ChbInSpecie, u"ChbInSpecie"_s, u"INSPECIE"_s);
    ui.CbNavPaymentMethod = new QComboBox(PaMain());
    ui.CbNavPaymentMethod->setObjectName(u"CbNavPaymentMethod"_s);
    ui.CbNavPaymentMethod->setMaxVisibleItems(5);
    ui.CbNavPaymentMethod->setToolTip(
        text(u"NavPayModeLinkHint"_s,
             u"A programban továbbra is tetszőleges fizetési módokat lehet használni, de azokat a "
             "típusaiknak megfelelően össze kell kötni egy, a NAV által definiált fizetési "
             "móddal. Amennyiben az adóhatóság listájában található elemek közül egyhez sem lehet "
             "rendelni a programban lévőt, úgy az \"Egyéb\" típust kell kiválasztani."_s));
    fillAuthorityCodes(ui.CbNavPaymentMethod, navMethods,
                       fizmodT.fieldByName(u"NAVPAYMENTMETHODID"_s).asInteger(),
                       u"NAVPAYMENTMETHOD"_s,
                       [](const QString &code) { return mainText(u"NavPaymentMethod_"_s + code); });
    form->addRow(text(u"NAVPaymentMethodCaption"_s), ui.CbNavPaymentMethod);
    setClientSize(400, 230);
}

void TPaymodEditForm::setTexts()
{
    TCodeTableForm::setTexts();
    SetVisualCaption(text(u"FizmodCaption"_s));
    ui.LaFizmod->setText(text(u"FizmodCaption"_s) + u':');
    ui.LaFizhat->setText(text(u"FizhatCaption"_s) + u" ("_s + text(u"DayCaption"_s).toLower() +
                         u"):"_s);
    ui.ChbFizetve->setText(text(u"FizetveCaption"_s));
    ui.ChbDefault->setText(text(u"DefaultSimpleCaption"_s));
    ui.ChbInSpecie->setText(text(u"InSpecieCaption"_s));
}

bool TPaymodEditForm::okClicked()
{
    // The term is passed as text, not as a number, so that confirmEdit can tell an empty field
    // from 0.
    PaymodeInput input;
    input.name = ui.EdFizmod->text();
    input.termText = ui.EdFizhat->text();
    input.paid = ui.ChbFizetve->isChecked();
    input.isDefault = ui.ChbDefault->isChecked();
    input.inSpecie = ui.ChbInSpecie->isChecked();
    input.navPaymentMethodId = ui.CbNavPaymentMethod->currentData().toInt();
    // Only None confirms the form. Each other result points at the field to correct, leaves the
    // switch and reaches the common return false, so the user's input stays in the widgets.
    switch (m_modes.confirmEdit(m_fizmodT, input)) {
    case PaymodeEditProblem::None:
        return true;
    case PaymodeEditProblem::MissingName:
        refuseAt(ui.EdFizmod, text(u"MissingDataInformation"_s));
        break;
    case PaymodeEditProblem::MissingTerm:
        refuseAt(ui.EdFizhat, text(u"MissingDataInformation"_s));
        break;
    case PaymodeEditProblem::DuplicateName:
        refuseAt(ui.EdFizmod, text(u"CikkExistsError"_s));
        break;
    }
    return false;
}

#include "moc_tunitpaymodeforms.cpp"
