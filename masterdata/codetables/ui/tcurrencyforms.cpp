/*
 * Runs the editor of a currency row and the small dialog that asks for an exchange rate. The
 * editor loads the current row into its boxes on the first activation and keeps the rate and its
 * reciprocal in step while the user types. OK gathers the boxes into one CurrencyEditInput, which
 * Currencies::check must accept before Currencies::fill receives it with the row. Some choices,
 * such as a code from the menu, write to the row before OK, so closing with Cancel does not take
 * them back here; the forms themselves neither post nor cancel the row.
 */
#include "masterdata/codetables/ui/tcurrencyforms.h"

#include "masterdata/codetables/numbertext.h"
#include "masterdata/codetables/ui/codetableballoon.h"

#include "data/datamodule/documentrounding.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/text/numberinput.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// What was typed into a rate box that is no number, or could be two, refused at the box in
// words; false then. Every key goes into the box: nothing typed is dropped unseen.
bool rateReadable(QLineEdit *box, const std::function<QString(const QString &)> &texts,
                  const std::function<void(QWidget *, const QString &)> &refuse)
{
    const TypedNumber read = readTypedNumber(box->text());
    // An empty box passes; whether a rate is required is left to the checks that the callers run
    // next.
    if (read.isNumber() || read.reading == TypedNumber::Reading::Empty)
        return true;
    refuse(box, typedNumberRefusal(read, box->text(), texts));
    return false;
}

} // namespace

TCurrencyEditForm::TCurrencyEditForm(Currencies &currencies, DataSet &currencyT,
                                     bool webshopEnabled, QWidget *parent)
    : TCodeTableForm(parent)
    , m_currencies(currencies)
    , m_currencyT(currencyT)
    , m_webshopEnabled(webshopEnabled)
{
    setObjectName(u"CurrencyEditForm"_s);
    TCurrencyData defaultCurrency;
    // Read once for the captions of the rate lines, which always compare the edited currency with
    // the default one.
    currencies.services().data.GetDefaultCurrencyData(defaultCurrency);
    m_defaultTitle = defaultCurrency.Title;

    auto *form = new QFormLayout;
    body()->addLayout(form);
    ui.EdTitle = new QLineEdit(PaMain());
    ui.EdTitle->setObjectName(u"EdTitle"_s);
    ui.EdTitle->setMaxLength(32);
    form->addRow(text(u"CurrencyNameCaption"_s) + u':', ui.EdTitle);
    // The pointers are references into ui, so one call sets three members: the text before the
    // box, the box and the text behind it.
    const auto rateLine = [&](QLabel *&lead, QLineEdit *&edit, QLabel *&tail, const QString &name) {
        auto *row = new QHBoxLayout;
        lead = new QLabel(PaMain());
        edit = new QLineEdit(PaMain());
        edit->setObjectName(name);
        tail = new QLabel(PaMain());
        row->addWidget(lead);
        row->addWidget(edit, 1);
        row->addWidget(tail);
        form->addRow(QString(), row);
    };
    rateLine(ui.LaRate1, ui.EdRate1, ui.LaRate1Title, u"EdRate1"_s);
    rateLine(ui.LaRate2, ui.EdRate2, ui.LaRate2Title, u"EdRate2"_s);
    // textEdited comes only from the user's typing and not from setText. That is why writing the
    // reciprocal into the other box does not start a calculation back.
    connect(ui.EdRate1, &QLineEdit::textEdited, this, [this] { rateEdited(ui.EdRate1, ui.EdRate2); });
    connect(ui.EdRate2, &QLineEdit::textEdited, this, [this] { rateEdited(ui.EdRate2, ui.EdRate1); });

    auto *codeRow = new QHBoxLayout;
    ui.EdCode = new QLineEdit(PaMain());
    ui.EdCode->setObjectName(u"EdCode"_s);
    ui.EdCode->setMaxLength(3);
    // The code comes from the menu; typing is opened only by chooseManualCode.
    ui.EdCode->setReadOnly(true);
    // Keeps blanks out of a typed code; the empty box is acceptable to the validator.
    ui.EdCode->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"[^ ]*"_s), ui.EdCode));
    connect(ui.EdCode, &QLineEdit::textEdited, this, [this](const QString &typed) {
        // The text is set again only when a small letter was typed, because setText moves the
        // cursor to the end. It does not raise textEdited, so the handler does not call itself.
        if (typed != typed.toUpper())
            ui.EdCode->setText(typed.toUpper());
    });
    ui.BuCurrencyCodes = new QPushButton(u"..."_s, PaMain());
    ui.BuCurrencyCodes->setObjectName(u"BuCurrencyCodes"_s);
    ui.BuCurrencyCodes->setAutoDefault(false);
    ui.ImBank = new QLabel(PaMain());
    ui.ImBank->setObjectName(u"ImBank"_s);
    // The note under the code, as wide as the boxes, running onto a further line.
    ui.ImBank->setWordWrap(true);
    codeRow->addWidget(ui.EdCode);
    codeRow->addWidget(ui.BuCurrencyCodes);
    codeRow->addStretch(1);
    ui.LaCode = new QLabel(PaMain());
    form->addRow(ui.LaCode, codeRow);
    form->addRow(QString(), ui.ImBank);
    ui.EdLeftSymbol = new QLineEdit(PaMain());
    ui.EdLeftSymbol->setObjectName(u"EdLeftSymbol"_s);
    ui.EdLeftSymbol->setMaxLength(4);
    ui.EdLeftSymbol->setToolTip(u"... 100"_s);
    ui.EdRightSymbol = new QLineEdit(PaMain());
    ui.EdRightSymbol->setObjectName(u"EdRightSymbol"_s);
    ui.EdRightSymbol->setMaxLength(4);
    ui.EdRightSymbol->setToolTip(u"100 ..."_s);
    ui.LaLeftSymbol = new QLabel(PaMain());
    ui.LaRightSymbol = new QLabel(PaMain());
    form->addRow(ui.LaLeftSymbol, ui.EdLeftSymbol);
    form->addRow(ui.LaRightSymbol, ui.EdRightSymbol);
    ui.ChbDefault = new QCheckBox(PaMain());
    ui.ChbDefault->setObjectName(u"ChbDefault"_s);
    form->addRow(QString(), ui.ChbDefault);
    // clicked and not toggled: ticking the box from code, as FormActivate and the refusal in
    // defaultToggled do, must not run the handler.
    connect(ui.ChbDefault, &QCheckBox::clicked, this, [this](bool on) { defaultToggled(on); });

    ui.PaWebshop = new QFrame(PaMain());
    ui.PaWebshop->setObjectName(u"PaWebshop"_s);
    auto *webshop = new QHBoxLayout(ui.PaWebshop);
    ui.ChbWebshopCurrency = new QCheckBox(ui.PaWebshop);
    ui.ChbWebshopCurrency->setObjectName(u"ChbWebshopCurrency"_s);
    ui.LaDecimalPlaces = new QLabel(ui.PaWebshop);
    ui.SeDecimalPlaces = new QSpinBox(ui.PaWebshop);
    ui.SeDecimalPlaces->setObjectName(u"SeDecimalPlaces"_s);
    ui.SeDecimalPlaces->setRange(0, 6);
    webshop->addWidget(ui.ChbWebshopCurrency);
    webshop->addStretch(1);
    webshop->addWidget(ui.LaDecimalPlaces);
    webshop->addWidget(ui.SeDecimalPlaces);
    body()->addWidget(ui.PaWebshop);
    // The panel is hidden, not left out. Its boxes are still loaded from the row and read on OK,
    // so the row's webshop values are carried along when the webshop is off.
    ui.PaWebshop->setVisible(webshopEnabled);
    // A currency taken out of the webshop cannot stay the default, so the flag goes with it, in
    // the row at once as well as in the box. Only the user's click does this.
    connect(ui.ChbWebshopCurrency, &QCheckBox::clicked, this, [this](bool on) {
        if (!on) {
            m_currencyT.fieldByName(u"ISDEFAULT"_s).setAsInteger(0);
            ui.ChbDefault->setChecked(false);
            showRateLines();
        }
    });

    ui.PmCurrencyCodes = new QMenu(this);
    ui.PmCurrencyCodes->setObjectName(u"PmCurrencyCodes"_s);
    fillCodeMenu();
    connect(ui.BuCurrencyCodes, &QPushButton::clicked, this,
            [this] { ui.PmCurrencyCodes->popup(QCursor::pos()); });

    setClientSize(420, webshopEnabled ? 380 : 320);
}

void TCurrencyEditForm::setTexts()
{
    TCodeTableForm::setTexts();
    SetVisualCaption(text(u"CurrencyCaption"_s));
    ui.LaCode->setText(text(u"CodeCaption"_s) + u':');
    ui.LaLeftSymbol->setText(text(u"LeftSymbolCaption"_s) + u':');
    ui.LaRightSymbol->setText(text(u"RightSymbolCaption"_s) + u':');
    ui.EdLeftSymbol->setPlaceholderText(text(u"CurrencyLeftSymbolExample"_s));
    ui.EdRightSymbol->setPlaceholderText(text(u"CurrencyRightSymbolExample"_s));
    ui.ChbDefault->setText(text(u"DefaultCurrencyCaption"_s) + u"  "_s);
    ui.ChbWebshopCurrency->setText(text(u"WebshopCurrencyCaption"_s));
    ui.LaDecimalPlaces->setText(text(u"DecimalPlacesCaption"_s) + u':');
    // The item names and the captions of the submenus are translated, so the menu is built anew
    // with the other texts.
    fillCodeMenu();
}

// Builds the code menu in up to three nested levels. The first item of a deeper level opens a
// submenu at the end of the level above it. This needs levels from 0 to 2, a level 1 item before
// the first of level 2, and at least one item of level 2, because the manual entry is added to
// that innermost menu without a test.
void TCurrencyEditForm::fillCodeMenu()
{
    // Nothing can be filled until the constructor has made the menu.
    if (!ui.PmCurrencyCodes)
        return;
    ui.PmCurrencyCodes->clear();
    // The submenus are the menu's children: clear() leaves them.
    qDeleteAll(ui.PmCurrencyCodes->findChildren<QMenu *>(Qt::FindDirectChildrenOnly));
    QMenu *menus[3] = {ui.PmCurrencyCodes, nullptr, nullptr};
    for (const CurrencyCodeItem &item : currencyCodeItems()) {
        if (!menus[item.level]) {
            menus[item.level - 1]->addSeparator();
            menus[item.level] = menus[item.level - 1]->addMenu(text(u"MoreCaption"_s));
        }
        const QString name = text(item.nameKey(), item.name);
        // The item and its translated name are copied into the handler, since the loop's variables
        // are gone when the user chooses.
        connect(menus[item.level]->addAction(currencyCodeCaption(item, name)), &QAction::triggered,
                this, [this, item, name] { chooseCode(item, name); });
    }
    menus[2]->addSeparator();
    QAction *manual = menus[2]->addAction(text(u"ManualEntryItem"_s));
    manual->setObjectName(u"MiManualCode"_s);
    connect(manual, &QAction::triggered, this, [this] { chooseManualCode(); });
}

void TCurrencyEditForm::FormShow()
{
    TCodeTableForm::FormShow();
    // Remembered from the row as it was when the window opened; fill receives it beside the new
    // state of the box.
    m_wasInWebshop = m_currencyT.fieldByName(u"INWEBSHOP"_s).asInteger() == 1;
}

void TCurrencyEditForm::FormActivate()
{
    TCodeTableForm::FormActivate();
    // Activation happens again whenever the user comes back from another window; loading a second
    // time would overwrite what was typed.
    if (m_activated)
        return;
    const DataSet &row = m_currencyT;
    ui.EdTitle->setText(row.fieldByName(u"TITLE"_s).asString());
    const double factor = row.fieldByName(u"CVALUE"_s).asFloat();
    ui.EdRate1->setText(rateText(factor, decimalSeparator()));
    // The second box holds the reciprocal: a stored factor of 0.0025 gives 1 / 0.0025 = 400. A
    // factor of 0 has none and shows 0 in place of a division by zero.
    ui.EdRate2->setText(factor != 0 ? rateText(1 / factor, decimalSeparator()) : u"0"_s);
    ui.SeDecimalPlaces->setValue(int(row.fieldByName(u"DECIMALVALUES"_s).asInteger()));
    const bool isDefault = row.fieldByName(u"ISDEFAULT"_s).asInteger() == 1;
    ui.ChbDefault->setChecked(isDefault);
    // The row that is already the default cannot lose the flag by being unticked here.
    ui.ChbDefault->setEnabled(!isDefault);
    ui.EdCode->setText(row.fieldByName(u"CODE"_s).asString().trimmed());
    ui.EdLeftSymbol->setText(row.fieldByName(u"LEFTSYMBOL"_s).asString());
    ui.EdRightSymbol->setText(row.fieldByName(u"RIGHTSYMBOL"_s).asString());
    ui.ChbWebshopCurrency->setChecked(row.fieldByName(u"INWEBSHOP"_s).asInteger() == 1);
    // The default currency must stay in the webshop, so its webshop box is locked too. This reads
    // the state of the default box and therefore has to come before the block below, which
    // disables that box for another reason.
    ui.ChbWebshopCurrency->setEnabled(ui.ChbDefault->isEnabled());
    if (m_wsCurrencyOnly && m_webshopEnabled) {
        for (QWidget *control : {static_cast<QWidget *>(ui.EdTitle), static_cast<QWidget *>(ui.ChbDefault),
                                 static_cast<QWidget *>(ui.EdRate1), static_cast<QWidget *>(ui.EdRate2),
                                 static_cast<QWidget *>(ui.EdCode), static_cast<QWidget *>(ui.BuCurrencyCodes),
                                 static_cast<QWidget *>(ui.EdLeftSymbol), static_cast<QWidget *>(ui.EdRightSymbol)})
            control->setEnabled(false);
    }
    // A currency already in use keeps its code. A row still being inserted is not looked up.
    if (m_currencyT.state() != DataSetState::Insert &&
        m_currencies.inUse(int(row.fieldByName(u"ID"_s).asInteger()))) {
        ui.EdCode->setEnabled(false);
        ui.BuCurrencyCodes->setEnabled(false);
    }
    // Comes after the boxes are loaded, because it reads the title and the default box and, for
    // the default currency, replaces both rates with 1.
    showRateLines();
    chooseBankPicture();
    m_activated = true;
}

// Writes the captions around the two rate boxes from the present title. With Forint as the default
// and Euro in the title box they read "1 Forint = ... Euro" and "1 Euro = ... Forint". The default
// currency is worth one of itself, so its boxes show 1 and are locked. When the tick is removed
// this method only unlocks them; defaultToggled puts the stored rate back.
void TCurrencyEditForm::showRateLines()
{
    const QString title = ui.EdTitle->text();
    ui.LaRate1->setText(u"1 "_s + m_defaultTitle + u" ="_s);
    ui.LaRate1Title->setText(title);
    ui.LaRate2->setText(u"1 "_s + title + u" ="_s);
    ui.LaRate2Title->setText(m_defaultTitle);
    const bool isDefault = ui.ChbDefault->isChecked();
    if (isDefault) {
        ui.EdRate1->setText(u" 1"_s);
        ui.EdRate2->setText(u" 1"_s);
    }
    ui.EdRate1->setEnabled(!isDefault);
    ui.EdRate2->setEnabled(!isDefault);
}

// Chooses the note under the code. The rate counts as refreshable only when the code is supported
// and the row is not marked OUTSIDEMNB, so a code entered by hand stays manual even if it equals a
// supported one.
void TCurrencyEditForm::chooseBankPicture()
{
    const bool supported = TDataForm::CurrencyCodeSupportedByMNB(ui.EdCode->text().toUpper()) &&
                           m_currencyT.fieldByName(u"OUTSIDEMNB"_s).asInteger() != 1;
    ui.ImBank->setText(text(supported ? u"MNBRefreshableCurrencyCaption"_s
                                      : u"ManualCurrencyNotRefreshableHint"_s));
}

QChar TCurrencyEditForm::decimalSeparator() const
{
    const QString separator = locale().decimalPoint();
    // Only the first character of the locale's separator is used, with a point when the locale
    // gives none.
    return separator.isEmpty() ? u'.' : separator.front();
}

void TCurrencyEditForm::rateEdited(QLineEdit *typed, QLineEdit *other)
{
    // Records which box the user typed in last. The other holds a derived figure, and a reciprocal
    // such as that of 3 cannot be written out exactly, so okClicked passes on which of the two was
    // typed.
    m_inverseTyped = typed == ui.EdRate2;
    if (!other->hasFocus())
        other->setText(reciprocalRateText(typed->text(), decimalSeparator()));
}

// Takes over a code from the menu: title if allowed, code, number of decimals and the mark for the
// note. Code and mark go into the row immediately.
void TCurrencyEditForm::chooseCode(const CurrencyCodeItem &item, const QString &name)
{
    ui.EdCode->setReadOnly(true);
    // A name the user typed stays; an empty title, or one an earlier code item gave, follows.
    if (codeItemGivesTitle(ui.EdTitle->text(), m_titleFromCode)) {
        // Kept so that the next code chosen can recognise this title as its own kind and replace
        // it.
        m_titleFromCode = titleFromCodeName(item, name);
        ui.EdTitle->setText(m_titleFromCode);
    }
    ui.EdCode->setText(item.code);
    m_currencyT.fieldByName(u"CODE"_s).setAsString(item.code);
    // A known currency takes its decimals: cents for the euro, none for the forint.
    ui.SeDecimalPlaces->setValue(currencyDecimals(item.code));
    // Must be cleared before chooseBankPicture, which reads it from the row.
    m_currencyT.fieldByName(u"OUTSIDEMNB"_s).setAsInteger(0);
    chooseBankPicture();
    // The title may have changed, and the rate captions repeat it.
    showRateLines();
}

void TCurrencyEditForm::chooseManualCode()
{
    ui.EdCode->setReadOnly(false);
    // Field values can be written only while the row is being edited or inserted; otherwise the
    // box is just opened for typing. The symbols are emptied with the code because they belonged
    // to the currency chosen before.
    if (m_currencyT.state() == DataSetState::Edit || m_currencyT.state() == DataSetState::Insert) {
        ui.EdCode->clear();
        ui.EdLeftSymbol->clear();
        ui.EdRightSymbol->clear();
        // Set before the note is chosen, so that the note changes to the manual one.
        m_currencyT.fieldByName(u"OUTSIDEMNB"_s).setAsInteger(1);
        chooseBankPicture();
    }
    ui.EdCode->setFocus();
    CodeTableBalloon::showAtControl(
        ui.EdCode, text(u"WarningCaption"_s) + u" !"_s,
        text(u"OwnCurrencyManualRateWarning"_s,
             u"Figyelem! A listán kívüli, saját pénznem esetén a program nem tudja az árfolyamot "
             "letölteni az MNB-ről, így azok megadása kézzel történik!"_s));
}

void TCurrencyEditForm::defaultToggled(bool checked)
{
    // While the webshop is on, only a currency offered there may become the default. The tick is
    // taken back from code, which does not raise clicked again.
    if (checked && m_webshopEnabled && m_activated && !ui.ChbWebshopCurrency->isChecked()) {
        refuseAt(ui.ChbWebshopCurrency,
                 text(u"OnlyWebshopCurrencySetAsDefaultCurrencyWarning"_s));
        ui.ChbDefault->setChecked(false);
        return;
    }
    // showRateLines had replaced both rates with 1, so the rate stored in the row is brought back.
    // The second box is calculated from the text of the first, as it is when the user types.
    if (!checked) {
        const double factor = m_currencyT.fieldByName(u"CVALUE"_s).asFloat();
        ui.EdRate1->setText(rateText(factor, decimalSeparator()));
        ui.EdRate2->setText(reciprocalRateText(ui.EdRate1->text(), decimalSeparator()));
    }
    showRateLines();
}

// Checks in two stages and writes only when both pass. Text that cannot be read as a number is
// refused at its box first; then Currencies::check judges the whole input and names at most one
// control, which gets the balloon and the focus. When it names none, fill is called and the window
// may close.
bool TCurrencyEditForm::okClicked()
{
    const auto texts = [this](const QString &key) { return text(key); };
    const auto refuse = [this](QWidget *box, const QString &message) { refuseAt(box, message); };
    // The second box is not looked at when the first is refused, so the user gets one balloon at a
    // time.
    if (!rateReadable(ui.EdRate1, texts, refuse) || !rateReadable(ui.EdRate2, texts, refuse))
        return false;
    CurrencyEditInput input;
    input.title = ui.EdTitle->text();
    input.code = ui.EdCode->text();
    input.rateText = ui.EdRate1->text();
    input.inverseRateText = ui.EdRate2->text();
    input.inverseTyped = m_inverseTyped;
    input.leftSymbol = ui.EdLeftSymbol->text();
    input.rightSymbol = ui.EdRightSymbol->text();
    input.isDefault = ui.ChbDefault->isChecked();
    input.inWebshop = ui.ChbWebshopCurrency->isChecked();
    input.decimalPlaces = ui.SeDecimalPlaces->value();
    const CurrencyEditRefusal refusal =
        m_currencies.check(int(m_currencyT.fieldByName(u"ID"_s).asInteger()), input);
    // Stays null for None, which is what lets the input through below.
    QWidget *control = nullptr;
    switch (refusal.control) {
    case CurrencyEditControl::None:
        break;
    case CurrencyEditControl::Title:
        control = ui.EdTitle;
        break;
    case CurrencyEditControl::Code:
        control = ui.EdCode;
        break;
    case CurrencyEditControl::Rate:
        control = ui.EdRate1;
        break;
    case CurrencyEditControl::InverseRate:
        control = ui.EdRate2;
        break;
    case CurrencyEditControl::RightSymbol:
        control = ui.EdRightSymbol;
        break;
    }
    if (control) {
        refuseAt(control, text(refusal.messageKey));
        return false;
    }
    // OK is the user's word to save: no question follows it.
    Currencies::fill(m_currencyT, input, m_wasInWebshop);
    return true;
}

TChangeCurrencyForm::TChangeCurrencyForm(const QString &title, double rate, TConfig *config,
                                         QWidget *parent)
    : TCodeTableForm(parent)
    , m_title(title)
    , m_config(config)
{
    setObjectName(u"ChangeCurrencyForm"_s);
    ui.EdRate = new QLineEdit(numberInputText(rate), PaMain());
    ui.EdRate->setObjectName(u"EdRate"_s);
    body()->addWidget(ui.EdRate);
    ui.ChbRecalcValues = new QCheckBox(text(u"RecalculateFromOriginalPriceCaption"_s), PaMain());
    ui.ChbRecalcValues->setObjectName(u"ChbRecalcValues"_s);
    ui.ChbRecalcValues->setToolTip(
        text(u"RecalcByOriginalPriceHint"_s,
             u"A bizonylat értékeinek újraszámolása a termék adatlapján megadott pénznem és ár "
             "alapján."_s) +
        u"\n"_s +
        text(u"RecalcByOriginalPriceChangedPriceHint"_s,
             u"( i ) Ha a bizonylaton már adott meg az eredeti egységártól eltérő értéket,"_s) +
        u"\n"_s +
        text(u"RecalcByOriginalPriceZeroPriceHint"_s,
             u"vagy a termék eredeti egységára 0, akkor ne használja ezt az opciót!"_s));
    // Without a configuration the box starts unticked and the choice is not remembered.
    if (config)
        ui.ChbRecalcValues->setChecked(config->GetRecalcValuesByOriginalPrice_AfterChangeFactor());
    // The setting is stored with the click, so it stays changed even when the dialog is then
    // cancelled.
    connect(ui.ChbRecalcValues, &QCheckBox::clicked, this, [this](bool on) {
        if (m_config)
            m_config->SetRecalcValuesByOriginalPrice_AfterChangeFactor(on);
    });
    body()->addWidget(ui.ChbRecalcValues);
    setClientSize(340, 130);
}

void TChangeCurrencyForm::setTexts()
{
    TCodeTableForm::setTexts();
    // The caller's title wins over the general caption.
    SetVisualCaption(m_title.isEmpty() ? text(u"ExchangeRate"_s) : m_title);
}

bool TChangeCurrencyForm::okClicked()
{
    if (!rateReadable(
            ui.EdRate, [this](const QString &key) { return text(key); },
            [this](QWidget *box, const QString &message) { refuseAt(box, message); }))
        return false;
    // Zero and negative rates must not pass: besides being useless as a factor, 0 is what
    // SetCurrencyFactor returns for a cancelled dialog.
    if (typedExchangeRate(ui.EdRate->text()) <= 0) {
        refuseAt(ui.EdRate, text(u"ValueNullOrNegativeError"_s));
        return false;
    }
    return true;
}

void TChangeCurrencyForm::FormActivate()
{
    TCodeTableForm::FormActivate();
    // With the old rate selected, the first key typed replaces it.
    ui.EdRate->selectAll();
    ui.EdRate->setFocus();
}

// Runs the dialog modally and returns the rate typed, or 0 when it was not confirmed. The two
// cannot be confused, because okClicked accepts only rates above 0. A caller must test for 0
// before using the result as a factor.
double TChangeCurrencyForm::SetCurrencyFactor(const QString &title, double rate, TConfig *config,
                                              QWidget *parent)
{
    TChangeCurrencyForm dialog(title, rate, config, parent);
    if (dialog.exec() != mrOk)
        return 0;
    return typedExchangeRate(dialog.ui.EdRate->text());
}

#include "moc_tcurrencyforms.cpp"
