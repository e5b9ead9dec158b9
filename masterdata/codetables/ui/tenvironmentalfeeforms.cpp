/*
 * Edits the environmental fee codes: a page lists them, and a modal form builds one code from the
 * parts of one of four kinds. The page puts the row into insert or edit state before the form runs
 * and posts or cancels it afterwards. The form loads the row at its first activation and fills it
 * on OK, though a numeric transaction code already changes CUSTOMERDEBIT on the row while the user
 * types. The kind in m_kind decides which part edits are enabled, what the sample shows and which
 * part columns are filled.
 */
#include "masterdata/codetables/ui/tenvironmentalfeeforms.h"

#include "masterdata/codetables/numbertext.h"
#include "masterdata/codetables/ui/codetableballoon.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {

// One row of the code panel. The position of a part in the list is the index that partEdit,
// partChanged and the partIndex of a refusal use.
struct KindLayout
{
    EnvFeeCodeKind kind;
    const char16_t *radioName;
    const char16_t *captionKey;
    const char16_t *caption;
    QList<std::pair<const char16_t *, int>> parts; // object name and length
};

// The entries must stand in the order of the kind values 1 to 4, since the constructor appends
// radios and edits in this order and kindIndex finds them by value. The lengths limit what can be
// typed: the parts hold up to 1 + 2 + 2 + 2 = 7 characters for packaging, 3 + 2 + 2 = 7 for
// product fee and 2 + 2 + 2 + 1 + 1 = 8 for EPR.
const QList<KindLayout> &kindLayouts()
{
    static const QList<KindLayout> layouts{
        {EnvFeeCodeKind::Packaging, u"RbCskCode", u"EnvFeePackagingCodeCaption", u"CSK kód",
         {{u"EdCskGroup", 1}, {u"EdCskMaterial", 2}, {u"EdCskTransaction", 2},
          {u"EdCskOrigin", 2}}},
        {EnvFeeCodeKind::ProductFee, u"RbKtCode", u"EnvFeeProductFeeCodeCaption", u"KT kód",
         {{u"EdKtProduct", 3}, {u"EdKtTransaction", 2}, {u"EdKtOrigin", 2}}},
        {EnvFeeCodeKind::Epr, u"RbEprCode", u"EnvFeeEprCodeCaption", u"KF kód (EPR)",
         {{u"EdEprFlow", 2}, {u"EdEprMaterial", 2}, {u"EdEprGroup", 2},
          {u"EdEprObligation", 1}, {u"EdEprOrigin", 1}}},
        {EnvFeeCodeKind::Manual, u"RbManualCode", u"EnvFeeManualCodeCaption",
         u"Kód kézi megadása",
         {{u"EdManualCode", 16}}},
    };
    return layouts;
}

// Turns a kind into its position in m_kindRadios and m_parts: kind 1 is at 0, kind 4 at 3. A value
// outside 1 to 4 would miss the lists.
int kindIndex(EnvFeeCodeKind kind)
{
    return int(kind) - 1;
}

// Columns of the code parts in part order: positions 0 to 3 belong to packaging, 4 to 6 to product
// fee. loadRow and okClicked rely on these offsets, so a column added or moved here affects both.
// EPR and manual codes have no part columns and are kept in FULLCODE alone.
const QStringList PartColumns{u"IDCODE1_CSK"_s, u"IDCODE2_CSK"_s, u"TRANSCODE_CSK"_s,
                              u"ORIGINCODE_CSK"_s, u"IDCODE_KT"_s, u"TRANSCODE_KT"_s,
                              u"ORIGINCODE_KT"_s};

// True for a whole number, with blanks around it allowed: 20 passes, 2A and an empty text don't.
bool isNumber(const QString &text)
{
    bool ok = false;
    text.trimmed().toInt(&ok);
    return ok;
}

} // namespace

// Only builds the widgets; the row is read later, in loadRow.
TEnvironmentalFeeEditForm::TEnvironmentalFeeEditForm(DataSet &envFeeCodesT, bool modifyState,
                                                     QWidget *parent)
    : TCodeTableForm(parent)
    , m_codes(envFeeCodesT)
    , m_modifyState(modifyState)
{
    setObjectName(u"EnvironmentalFeeEditForm"_s);
    auto *codePanel = new QGroupBox(PaMain());
    codePanel->setObjectName(u"PaCode"_s);
    auto *codeLayout = new QVBoxLayout(codePanel);
    for (const KindLayout &layout : kindLayouts()) {
        auto *row = new QHBoxLayout;
        auto *radio = new QRadioButton(
            text(QString::fromUtf16(layout.captionKey), QString::fromUtf16(layout.caption)),
            codePanel);
        radio->setObjectName(QString::fromUtf16(layout.radioName));
        if (layout.kind == EnvFeeCodeKind::Epr)
            radio->setToolTip(text(u"ExtendedProducerResponsibilityCaption"_s));
        row->addWidget(radio);
        m_kindRadios.append(radio);
        QList<QLineEdit *> edits;
        for (const auto &[name, length] : layout.parts) {
            auto *edit = new QLineEdit(codePanel);
            edit->setObjectName(QString::fromUtf16(name));
            edit->setMaxLength(length);
            // The width grows with the length: 2 characters give 20 + 12 * 2 = 44 pixels, 3 give
            // 56. The manual code has a fixed 200.
            edit->setMaximumWidth(layout.kind == EnvFeeCodeKind::Manual ? 200 : 20 + 12 * length);
            row->addWidget(edit);
            const int index = int(edits.size());
            // textEdited comes from the user's editing and not from setText, so loadRow and
            // partChanged can fill the edits without ending up here.
            connect(edit, &QLineEdit::textEdited, this,
                    [this, kind = layout.kind, index] { partChanged(kind, index, false); });
            edits.append(edit);
        }
        m_parts.append(edits);
        // The buttons are added after the loop, so they stand to the right of all edits of the
        // row; in the product fee row both follow the third edit.
        switch (layout.kind) {
        case EnvFeeCodeKind::Packaging:
            addMenuButton(edits.at(0), packagingGroupMenu(), layout.kind, 0, row);
            break;
        case EnvFeeCodeKind::ProductFee:
            addMenuButton(edits.at(0), productFeeProductMenu(), layout.kind, 0, row);
            addMenuButton(edits.at(2), productFeeOriginMenu(), layout.kind, 2, row);
            break;
        case EnvFeeCodeKind::Epr:
            addMenuButton(edits.at(0), eprProductFlowMenu(), layout.kind, 0, row);
            break;
        case EnvFeeCodeKind::Manual:
            break;
        }
        row->addStretch(1);
        codeLayout->addLayout(row);
        // clicked, unlike toggled, isn't sent by setChecked, so loadRow can check a radio without
        // running chooseKind and its side effects.
        connect(radio, &QRadioButton::clicked, this,
                [this, kind = layout.kind] { chooseKind(kind); });
    }
    ui.LaSampleCode = new QLabel(u"12345678"_s, codePanel);
    ui.LaSampleCode->setObjectName(u"LaSampleCode"_s);
    ui.LaSampleCode->setToolTip(text(u"EnvFeeIdentifierCaption"_s));
    QFont sampleFont = ui.LaSampleCode->font();
    sampleFont.setBold(true);
    sampleFont.setPointSize(sampleFont.pointSize() + 4);
    ui.LaSampleCode->setFont(sampleFont);
    codeLayout->addWidget(ui.LaSampleCode);
    body()->addWidget(codePanel);

    auto *form = new QFormLayout;
    body()->addLayout(form);
    ui.EdName = new QLineEdit(PaMain());
    ui.EdName->setObjectName(u"EdName"_s);
    ui.EdName->setMaxLength(128);
    form->addRow(text(u"DenominationCaption"_s) + u':', ui.EdName);
    ui.CbCodeType = new QComboBox(PaMain());
    ui.CbCodeType->setObjectName(u"CbCodeType"_s);
    // Index 0 is the blank entry for no fee type. chooseKind and partChanged go back to it by
    // index, so it must stay first.
    ui.CbCodeType->addItem(QString());
    ui.CbCodeType->addItems(envFeeTypes());
    // activated comes only from the user's choice; a type set by the code, as in chooseKind,
    // doesn't bring up the balloon.
    connect(ui.CbCodeType, &QComboBox::activated, this, [this] {
        CodeTableBalloon::showAtControl(ui.CbCodeType, text(u"WarningCaption"_s) + u" !"_s,
                                        text(u"EnvFeeKindCareWarning"_s),
                                        CodeTableBalloon::Information);
    });
    form->addRow(text(u"EnvFeeKindCaption"_s) + u':', ui.CbCodeType);
    ui.MeText = new QPlainTextEdit(PaMain());
    ui.MeText->setObjectName(u"MeText"_s);
    ui.MeText->setToolTip(
        text(u"EnvFeeClauseVariablesHint"_s,
             u"Ezeket a változókat a szöveg tetszőleges helyére lehet illeszteni és a program a "
             "nyomtatáson ezek helyére behelyettesíti a megfelelő értéket:"_s) +
        u"\n"_s +
        text(u"EnvFeeClauseFeeNameHint"_s, u"[KTKODMEGNEVEZES] - a termékdíj megnevezése"_s) +
        u"\n"_s +
        text(u"EnvFeeClauseChargeHint"_s,
             u"[DIJTETEL] - a termékdíjhoz tartozó számolt díjtétel"_s));
    form->addRow(text(u"ClauseTextCaption"_s) + u':', ui.MeText);
    form->addRow(QString(), new QLabel(text(u"ClauseVariablesInformation"_s), PaMain()));
    auto *chargeRow = new QHBoxLayout;
    ui.EdCharges = new QLineEdit(PaMain());
    ui.EdCharges->setObjectName(u"EdCharges"_s);
    chargeRow->addWidget(ui.EdCharges);
    chargeRow->addWidget(new QLabel(u"Ft/kg"_s, PaMain()));
    chargeRow->addStretch(1);
    form->addRow(QString(u' ') + text(u"ChargeCaption"_s) + u' ', chargeRow);
    setClientSize(620, 480);
}

// Adds a button whose menu offers codes for one part. Button and menu get their object names by
// swapping the first two letters of the edit's name: EdCskGroup gives BuCskGroup and PmCskGroup.
// The layout passed in must be a QBoxLayout, as the static_cast at the end doesn't check it.
void TEnvironmentalFeeEditForm::addMenuButton(QLineEdit *edit, const QList<EnvFeeMenuItem> &items,
                                              EnvFeeCodeKind kind, int index, QLayout *row)
{
    auto *button = new QPushButton(u"▼"_s, edit->parentWidget());
    button->setObjectName(u"Bu"_s + edit->objectName().mid(2));
    button->setAutoDefault(false);
    button->setMaximumWidth(24);
    auto *menu = new QMenu(button);
    menu->setObjectName(u"Pm"_s + edit->objectName().mid(2));
    QString group;
    for (const EnvFeeMenuItem &item : items) {
        // A heading is added whenever the group differs from that of the item before, so the items
        // of a group must follow each other or the heading repeats. Leading items with an empty
        // group get none.
        if (item.group != group) {
            group = item.group;
            menu->addSection(group);
        }
        // The code is captured by value, so the action doesn't depend on the item list after this
        // loop. Since setText doesn't send textEdited, partChanged has to be called directly.
        connect(menu->addAction(item.code + u" - "_s + item.description), &QAction::triggered,
                this, [this, edit, kind, index, code = item.code] {
                    edit->setText(code);
                    partChanged(kind, index, true);
                });
    }
    connect(button, &QPushButton::clicked, this,
            [button, menu] { menu->popup(button->mapToGlobal(QPoint(0, button->height()))); });
    m_menuButtons.append({edit, button});
    static_cast<QBoxLayout *>(row)->addWidget(button);
}

void TEnvironmentalFeeEditForm::setTexts()
{
    TCodeTableForm::setTexts();
    SetVisualCaption(text(u"EnvFeeShortCaption"_s));
}

// An index outside the kind's parts gives nullptr, because value() returns a default for it.
QLineEdit *TEnvironmentalFeeEditForm::partEdit(EnvFeeCodeKind kind, int index) const
{
    return m_parts.at(kindIndex(kind)).value(index);
}

// The texts come untrimmed, with an empty string for an empty part, so each part keeps its
// position.
QStringList TEnvironmentalFeeEditForm::partsOf(EnvFeeCodeKind kind) const
{
    QStringList parts;
    for (const QLineEdit *edit : m_parts.at(kindIndex(kind)))
        parts.append(edit->text());
    return parts;
}

QString TEnvironmentalFeeEditForm::sampleCode() const
{
    return ui.LaSampleCode->text();
}

// Has to be called after a change of m_kind or of a part, since setting the edits from code
// doesn't trigger it.
void TEnvironmentalFeeEditForm::rebuildSample()
{
    ui.LaSampleCode->setText(buildEnvFeeCode(m_kind, partsOf(m_kind)));
}

// Loads the row at the first activation only; loading again would overwrite what the user has
// typed. m_activated turns true after loadRow, so partChanged does nothing while the form is being
// filled.
void TEnvironmentalFeeEditForm::FormActivate()
{
    TCodeTableForm::FormActivate();
    if (m_activated)
        return;
    loadRow();
    m_activated = true;
}

// Fills the form from the current row. applyKindLayout has to run before the parts are set, since
// it empties every edit, and before the lock, since it enables the edits of the chosen kind.
void TEnvironmentalFeeEditForm::loadRow()
{
    const int kindValue = int(m_codes.fieldByName(u"CODEKIND"_s).asInteger());
    // A value outside 1 to 4, such as 0, is taken as Packaging, which keeps kindIndex within the
    // lists.
    m_kind = kindValue >= 1 && kindValue <= 4 ? EnvFeeCodeKind(kindValue) : EnvFeeCodeKind::Packaging;
    m_kindRadios.at(kindIndex(m_kind))->setChecked(true);
    applyKindLayout();
    for (int i = 0; i < 4; ++i)
        m_parts[0][i]->setText(m_codes.fieldByName(PartColumns.at(i)).asString());
    for (int i = 0; i < 3; ++i)
        m_parts[1][i]->setText(m_codes.fieldByName(PartColumns.at(4 + i)).asString());
    const QString fullCode = m_codes.fieldByName(u"FULLCODE"_s).asString();
    // Without part columns, the edits of these two kinds are filled from FULLCODE: split for EPR,
    // whole for manual. splitEprCode may give at most five parts, one for each edit of the row.
    if (m_kind == EnvFeeCodeKind::Epr) {
        const QStringList parts = splitEprCode(fullCode);
        for (int i = 0; i < parts.size(); ++i)
            m_parts[2][i]->setText(parts.at(i));
    } else if (m_kind == EnvFeeCodeKind::Manual) {
        m_parts[3][0]->setText(fullCode);
    }
    ui.EdName->setText(m_codes.fieldByName(u"NAME"_s).asString());
    // The list isn't editable, so setCurrentText selects the entry with this text and changes
    // nothing if there is none.
    ui.CbCodeType->setCurrentText(m_codes.fieldByName(u"CODETYPE"_s).asString());
    ui.MeText->setPlainText(m_codes.fieldByName(u"TEXT"_s).asString());
    const Field &charges = m_codes.fieldByName(u"CHARGES"_s);
    // A null charge shows as an empty field, not as 0; okClicked turns a field without a number
    // back into null.
    ui.EdCharges->setText(charges.isNull() ? QString() : QString::number(charges.asFloat()));
    rebuildSample();
    // syncMenuButtons must come after the edits are disabled, or the menus could still change a
    // locked code.
    if (m_modifyState) {
        for (QRadioButton *radio : m_kindRadios)
            radio->setEnabled(false);
        for (const QList<QLineEdit *> &edits : m_parts) {
            for (QLineEdit *edit : edits)
                edit->setEnabled(false);
        }
        ui.EdName->setEnabled(false);
        ui.CbCodeType->setEnabled(false);
        syncMenuButtons();
    }
}

// Makes m_kind the only kind that can be typed. Every part is emptied, those of the chosen kind
// too, so the callers fill the edits or rebuild the sample afterwards.
void TEnvironmentalFeeEditForm::applyKindLayout()
{
    for (int k = 0; k < m_parts.size(); ++k) {
        const bool chosen = k == kindIndex(m_kind);
        QFont font = m_kindRadios.at(k)->font();
        font.setBold(chosen);
        m_kindRadios.at(k)->setFont(font);
        for (QLineEdit *edit : m_parts.at(k)) {
            edit->clear();
            edit->setEnabled(chosen);
        }
    }
    syncMenuButtons();
}

void TEnvironmentalFeeEditForm::syncMenuButtons()
{
    for (const auto &[edit, button] : m_menuButtons)
        button->setEnabled(edit->isEnabled());
}

// m_kind has to be set first, because applyKindLayout and rebuildSample read it. The code typed so
// far is lost, while a name already entered stays.
void TEnvironmentalFeeEditForm::chooseKind(EnvFeeCodeKind kind)
{
    m_kind = kind;
    m_kindRadios.at(kindIndex(kind))->setChecked(true);
    applyKindLayout();
    switch (kind) {
    case EnvFeeCodeKind::Packaging:
        ui.CbCodeType->setCurrentText(u"Cskt."_s);
        break;
    case EnvFeeCodeKind::ProductFee:
        // The fee type depends on the product here, so it stays blank until partChanged finds it
        // from the first part.
        ui.CbCodeType->setCurrentIndex(0);
        break;
    case EnvFeeCodeKind::Epr:
        ui.CbCodeType->setCurrentText(u"EPR"_s);
        // This kind brings its clause at once; for packaging and product fee the clause comes with
        // the parts in partChanged.
        ui.MeText->setPlainText(eprClauseText());
        break;
    case EnvFeeCodeKind::Manual:
        partEdit(kind, 0)->setFocus();
        break;
    }
    rebuildSample();
}

// Carries a changed part over to name, fee type and clause text, then rebuilds the sample. Parts
// without a branch below, such as the origin of a packaging code, change only the sample.
void TEnvironmentalFeeEditForm::partChanged(EnvFeeCodeKind kind, int index, bool fromMenu)
{
    if (!m_activated)
        return;
    const QString part = partEdit(kind, index)->text();
    // For the transaction part of packaging and product fee codes. The clause is replaced in
    // either case; a numeric code such as 20 also writes CUSTOMERDEBIT straight to the row, which
    // therefore has to be in insert or edit state.
    const auto transactionSet = [this](const QString &clause, const QString &code) {
        ui.MeText->setPlainText(clause);
        if (isNumber(code)) {
            m_codes.fieldByName(u"CUSTOMERDEBIT"_s).setAsInteger(0);
            ui.EdCharges->setEnabled(true);
        }
    };
    if (kind == EnvFeeCodeKind::Packaging && index == 0) {
        partEdit(kind, 0)->setText(part.toUpper());
        ui.EdName->setText(packagingGroupName(part));
    } else if (kind == EnvFeeCodeKind::Packaging && index == 2) {
        transactionSet(packagingTransactionText(part), part);
    } else if (kind == EnvFeeCodeKind::ProductFee && index == 0) {
        ui.EdName->setText(productFeeName(part));
        const QString type = productFeeType(part);
        // An empty type sends the list back to the blank entry, so the type of the product chosen
        // before doesn't remain.
        if (type.isEmpty())
            ui.CbCodeType->setCurrentIndex(0);
        else
            ui.CbCodeType->setCurrentText(type);
        ui.MeText->setPlainText(productFeeProductText(part));
    } else if (kind == EnvFeeCodeKind::ProductFee && index == 1) {
        transactionSet(productFeeTransactionText(part), part);
    } else if (kind == EnvFeeCodeKind::Epr && index == 0 && fromMenu &&
               (m_codes.state() == DataSetState::Edit ||
                m_codes.state() == DataSetState::Insert)) {
        // Only a pick from the menu sets the name; a typed flow code leaves it as it is.
        ui.EdName->setText(eprFlowName(part));
    }
    rebuildSample();
}

// Writes the row only after checkEnvFee has refused nothing, so a refusal leaves code, name and
// charge on the row untouched.
bool TEnvironmentalFeeEditForm::okClicked()
{
    BuOk()->setFocus();
    EnvFeeInput input;
    input.kind = m_kind;
    input.parts = partsOf(m_kind);
    input.name = ui.EdName->text();
    input.codeType = ui.CbCodeType->currentText();
    input.chargeText = ui.EdCharges->text();
    // The form has no control for this; it is read from the row, where a numeric transaction code
    // may have set it to 0.
    input.customerDebit = m_codes.fieldByName(u"CUSTOMERDEBIT"_s).asInteger() == 1;
    if (const std::optional<EnvFeeRefusal> refusal = checkEnvFee(input)) {
        // The charge edit is the target of a refusal that names neither a part, the name nor the
        // type.
        QWidget *control = ui.EdCharges;
        if (refusal->control == EnvFeeRefusal::Part)
            control = partEdit(m_kind, refusal->partIndex);
        else if (refusal->control == EnvFeeRefusal::Name)
            control = ui.EdName;
        else if (refusal->control == EnvFeeRefusal::Type)
            control = ui.CbCodeType;
        refuseAt(control, text(u"MissingDataInformation"_s));
        return false;
    }
    m_codes.fieldByName(u"CODEKIND"_s).setAsInteger(int(m_kind));
    m_codes.fieldByName(u"FULLCODE"_s).setAsString(buildEnvFeeCode(m_kind, input.parts));
    // The list of a kind that isn't chosen stays empty, and value() gives an empty text for its
    // positions. Product fee parts 101, 20 and 30 fill the three KT columns while the four CSK
    // columns are written empty, so no parts of an earlier kind remain on the row.
    const QStringList packaging = m_kind == EnvFeeCodeKind::Packaging ? input.parts : QStringList();
    const QStringList productFee =
        m_kind == EnvFeeCodeKind::ProductFee ? input.parts : QStringList();
    for (int i = 0; i < 4; ++i)
        m_codes.fieldByName(PartColumns.at(i)).setAsString(packaging.value(i).trimmed());
    for (int i = 0; i < 3; ++i)
        m_codes.fieldByName(PartColumns.at(4 + i)).setAsString(productFee.value(i).trimmed());
    m_codes.fieldByName(u"NAME"_s).setAsString(input.name.trimmed());
    m_codes.fieldByName(u"CODETYPE"_s).setAsString(input.codeType);
    m_codes.fieldByName(u"TEXT"_s).setAsString(ui.MeText->toPlainText());
    if (const std::optional<double> charge = typedNumber(input.chargeText))
        m_codes.fieldByName(u"CHARGES"_s).setAsFloat(*charge);
    else
        m_codes.fieldByName(u"CHARGES"_s).clear();
    return true;
}

TEnvironmentalFeeServiceFrame::TEnvironmentalFeeServiceFrame(CodeTableServices &services,
                                                             QWidget *parent)
    : TCodeTablePage(services, services.data.EnvFeeCodesT, -1, parent)
{
    setObjectName(u"EnvironmentalFeeServiceFrame"_s);
    // The positions count below: 1 in the drawing callback is CODETYPE and 2, the stretched
    // column, is NAME. Moving a column means changing these numbers too.
    Grid()->setColumns({GridColumn{u"FULLCODE"_s, {}, 14, Qt::AlignHCenter},
                        GridColumn{u"CODETYPE"_s, {}, 8, Qt::AlignHCenter},
                        GridColumn{u"NAME"_s, {}, 40}, GridColumn{u"CHARGES"_s, u"Ft/kg"_s, 10}});
    Grid()->setStrechedColumnIndex(2);
    setRowDrawing({}, [](const TKvGridDrawCell &cell) {
        return CodeTableRowLook{cell.column == 1 && cell.value(u"CODETYPE"_s).toString() == u"EPR"_s};
    });
    LoadFrame();
}

// Use is looked up before the row changes state, and not at all for a new item, since the current
// row is then still another item. An item in use opens with the lock on.
void TEnvironmentalFeeServiceFrame::edit(bool isNew)
{
    DataSet &codes = dataSet();
    const bool inUse =
        !isNew && m_services.data.GetEnvFeeUsed(int(codes.fieldByName(u"ID"_s).asInteger()));
    if (isNew)
        codes.append();
    else
        codes.edit();
    TEnvironmentalFeeEditForm editor(codes, inUse, this);
    // Both ways out have to end the insert or edit state begun above. Cancelling also takes back
    // what partChanged wrote to the row.
    if (editor.exec() == mrOk)
        codes.post();
    else if (codes.state() != DataSetState::Browse)
        codes.cancel();
}

void TEnvironmentalFeeServiceFrame::newItem()
{
    edit(true);
}

void TEnvironmentalFeeServiceFrame::modifyItem()
{
    edit(false);
}

// An item assigned to a product or an invoice is kept, and a balloon at the delete button says
// why. The button is looked up by its object name, which has to stay BuDelete.
void TEnvironmentalFeeServiceFrame::deleteItem()
{
    DataSet &codes = dataSet();
    if (m_services.data.GetEnvFeeUsed(int(codes.fieldByName(u"ID"_s).asInteger()))) {
        auto *button = findChild<QPushButton *>(u"BuDelete"_s);
        CodeTableBalloon::showAtControl(button, text(u"WarningCaption"_s) + u" !"_s,
                                        text(u"EnvFeeItemInUseWarning"_s,
                                             u"A termékdíj tétel nem törölhető, mert hozzá van "
                                             "rendelve termékhez vagy számlához!"_s));
        return;
    }
    codes.remove();
}

#include "moc_tenvironmentalfeeforms.cpp"
