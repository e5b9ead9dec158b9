/*
 * Two dialogs keep the issuer's bank accounts: a list with its buttons and an editor for one row.
 * The list form owns the ProviderBanks object and lends it to the editor by reference, so both
 * work on the same current row. The list first puts that row in insert or edit state, then runs
 * the editor modally; the editor copies its controls into the row and has it confirmed, and a
 * refusal keeps it open. If the editor ends with anything but OK, the list form cancels the row. A
 * caller of the list learns only whether it closed with OK and takes the chosen account from the
 * current row.
 */
#include "masterdata/customers/ui/tproviderbankforms.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/ui/shellballoon.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "masterdata/customers/editorballoon.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

using namespace Qt::StringLiterals;

// Keeps references to the accounts and the data module, so both must outlive the dialog. Only the
// empty controls are made here; the row's values arrive in FormShow.
TBankDataEditForm::TBankDataEditForm(ProviderBanks &banks, TDataForm &data, QWidget *parent)
    : TBaseForm(parent), m_banks(banks), m_data(data)
{
    setObjectName(u"BankDataEditForm"_s);
    setVisualCaption(TextOr(Provider(), u"BankDataCaption"_s, u"Bank datas"_s));
    setClientSize(510, 200);
    QWidget *p = PaMain();
    const auto label = [p](const QString &text, int y) {
        auto *caption = new QLabel(text, p);
        caption->setGeometry(10, y + 3, 160, 20);
    };
    const auto edit = [p](const QString &name, int x, int y, int width, int length) {
        auto *control = new QLineEdit(p);
        control->setObjectName(name);
        control->setGeometry(x, y, width, 24);
        control->setMaxLength(length);
        return control;
    };
    label(TextOr(Provider(), u"BankNameCaption"_s, u"Bank name"_s) + u':', 10);
    ui.DBEBankName = edit(u"DBEBankName"_s, 174, 10, 320, 32);
    label(u"IBAN / "_s + TextOr(Provider(), u"BankAccountCaption"_s, u"Bank account"_s) + u':',
          40);
    ui.DBEIBAN = edit(u"DBEIBAN"_s, 174, 40, 50, 4);
    ui.DBEIBAN->setToolTip(u"IBAN"_s);
    // One character more than the column holds, so that a longer number is refused with a
    // message instead of being cut.
    ui.DBEAccountNumber =
        edit(u"DBEAccountNumber"_s, 228, 40, 266, ProviderBanks::AccountNumberColumnSize + 4);
    label(TextOr(Provider(), u"SwiftCodeCaption"_s, u"SWIFT/BIC code"_s) + u':', 70);
    ui.DBESwiftCode = edit(u"DBESwiftCode"_s, 174, 70, 140, 11);
    label(TextOr(Provider(), u"CurrencyCaption"_s, u"Currency"_s) + u':', 100);
    ui.DblcCurrency = new QComboBox(p);
    ui.DblcCurrency->setObjectName(u"DblcCurrency"_s);
    ui.DblcCurrency->setGeometry(174, 100, 140, 24);
    ui.BuOK = new QPushButton(TextOr(Provider(), u"OKCaption"_s, u"OK"_s), p);
    ui.BuOK->setObjectName(u"BuOK"_s);
    ui.BuOK->setGeometry(290, 160, 100, 30);
    ui.BuOK->setDefault(true);
    ui.BuCancel = new QPushButton(TextOr(Provider(), u"CancelCaption"_s, u"Mégsem"_s), p);
    ui.BuCancel->setObjectName(u"BuCancel"_s);
    ui.BuCancel->setGeometry(396, 160, 100, 30);
    connect(ui.BuOK, &QPushButton::clicked, this, [this] { runGuarded(this, [this] { BuOKClick(); }); });
    connect(ui.BuCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

// Fills the controls from the current account row, which the caller has already put in insert or
// edit state. The controls are not bound to the row: what is typed reaches it only in BuOKClick.
void TBankDataEditForm::FormShow()
{
    TBaseForm::FormShow();
    const DataSet &rows = m_banks.accounts();
    ui.DBEBankName->setText(rows.fieldByName(u"BANKNAME"_s).asString());
    ui.DBEIBAN->setText(rows.fieldByName(u"IBAN"_s).asString());
    ui.DBEAccountNumber->setText(rows.fieldByName(u"ACCOUNTNUMBER"_s).asString());
    ui.DBESwiftCode->setText(rows.fieldByName(u"SWIFTCODE"_s).asString());
    // Cleared first, since the list is filled at each showing and the currencies would otherwise
    // stand in it twice.
    ui.DblcCurrency->clear();
    DataSet &currencies = m_data.CurrencyT;
    if (!currencies.isActive())
        currencies.open();
    // The currency's ID travels as the item's data, so BuOKClick can store the choice without
    // looking the code up again. The walk leaves the currency table's cursor at its end.
    for (currencies.first(); !currencies.eof(); currencies.next())
        ui.DblcCurrency->addItem(currencies.fieldByName(u"CODE"_s).asString(),
                                 currencies.fieldByName(u"ID"_s).asInteger());
    // findData gives -1 for an ID that is not in the list. The box then shows no choice, and
    // BuOKClick leaves the stored currency as it is.
    ui.DblcCurrency->setCurrentIndex(
        ui.DblcCurrency->findData(rows.fieldByName(u"CURRENCYID"_s).asInteger()));
    ui.DBEBankName->setFocus();
}

// Works in three steps: the length check, the copy into the row, the confirmation. The first and
// the last can refuse, and the dialog then stays open with the typed values.
void TBankDataEditForm::BuOKClick()
{
    // Trimmed before it is measured, so blanks around the number do not count against the column's
    // size.
    const QString number = ui.DBEAccountNumber->text().trimmed();
    // Checked before it reaches the field, which would cut it to the column's size.
    if (number.size() > ProviderBanks::AccountNumberColumnSize) {
        ShellBalloon::show(this, {u"DBEAccountNumber"_s,
                                  TextOr(Provider(), u"WarningCaption"_s, u"Warning"_s) + u'!',
                                  AccountNumberTooLongText(Provider(),
                                                           ProviderBanks::AccountNumberColumnSize),
                                  BalloonIcon::Warning});
        // The row has not been touched yet at this point, so the user can shorten the number and
        // press OK again.
        return;
    }
    DataSet &rows = m_banks.accounts();
    // Fields are written only while the row is in one of the two editing states. The confirmation
    // below is asked for in either case.
    if (rows.state() == DataSetState::Edit || rows.state() == DataSetState::Insert) {
        rows.fieldByName(u"BANKNAME"_s).setAsString(ui.DBEBankName->text().trimmed());
        rows.fieldByName(u"IBAN"_s).setAsString(ui.DBEIBAN->text());
        rows.fieldByName(u"SWIFTCODE"_s).setAsString(ui.DBESwiftCode->text());
        rows.fieldByName(u"ACCOUNTNUMBER"_s).setAsString(number);
        if (ui.DblcCurrency->currentIndex() >= 0)
            rows.fieldByName(u"CURRENCYID"_s).setValue(ui.DblcCurrency->currentData());
    }
    // An empty result means the row was accepted. On a refusal the row already carries the new
    // values; if the user then gives up, runEditor takes them back with cancel().
    if (const std::optional<BalloonMessage> refusal = m_banks.confirm()) {
        ShellBalloon::show(this, *refusal);
        return;
    }
    done(mrOk);
}

// The accounts object needs the text provider of the base form, which works because the base is
// constructed before the members.
TProviderBankServiceForm::TProviderBankServiceForm(TDataForm &data, ShellServices &shell,
                                                   QWidget *parent)
    : TBaseForm(parent), m_banks(data, shell, Provider()), m_data(data)
{
    setObjectName(u"ProviderBankServiceForm"_s);
    setVisualCaption(TextOr(Provider(), u"BankDataCaption"_s, u"Bank datas"_s));
    setClientSize(720, 360);
    QWidget *p = PaMain();
    ui.DbgBankData = new TKvDBGridXE(p);
    ui.DbgBankData->setObjectName(u"DbgBankData"_s);
    ui.DbgBankData->setOptions(dgTitles | dgColLines | dgRowLines | dgRowSelect);
    ui.DbgBankData->setColumns({GridColumn{u"DEFAULTRECORD"_s, u"!"_s, 3},
                                GridColumn{u"BANKNAME"_s, {}, 24},
                                GridColumn{u"IBAN"_s, {}, 5},
                                GridColumn{u"ACCOUNTNUMBER"_s, {}, 28},
                                GridColumn{u"SWIFTCODE"_s, {}, 12},
                                GridColumn{u"CurrencyDisplay"_s, u"¤"_s, 5}});
    // Index 1 is the bank name, which takes up the width left over.
    ui.DbgBankData->setStrechedColumnIndex(1);
    ui.DbgBankData->setGeometry(8, 8, 704, 300);
    ui.DbgBankData->setDataSet(&data.ProviderBankT);
    int x = 8;
    // Creates the button into the given member and moves x on, so the order of the calls is the
    // order from left to right. A text 60 pixels wide gives max(104, 76) = 104 and the next button
    // starts at 8 + 104 + 6 = 118; a text of 120 gives 136 and a start at 150.
    const auto button = [&](QPushButton *&member, const QString &name, const QString &text) {
        member = new QPushButton(text, p);
        member->setObjectName(name);
        member->setAutoDefault(false);
        // As wide as its text needs, at least as the others.
        const int width = std::max(104, member->fontMetrics().horizontalAdvance(text) + 16);
        member->setGeometry(x, 318, width, 30);
        x += width + 6;
    };
    button(ui.BuNew, u"BuNew"_s, TextOr(Provider(), u"NewCaption"_s, u"Új"_s));
    button(ui.BuModify, u"BuModify"_s, TextOr(Provider(), u"ModifyCaption"_s, u"Módosítás"_s));
    button(ui.BuDelete, u"BuDelete"_s, TextOr(Provider(), u"DeleteCaption"_s, u"Törlés"_s));
    button(ui.BuSelectToDefault, u"BuSelectToDefault"_s,
           TextOr(Provider(), u"SelectToDefaultCaption"_s, u"Select > default"_s));
    button(ui.BuSelect, u"BuSelect"_s, TextOr(Provider(), u"SelectCaption"_s, u"Select"_s));
    button(ui.BuCloseList, u"BuCloseList"_s, TextOr(Provider(), u"CloseCaption"_s, u"Close"_s));
    // Wider than the window when the buttons' texts are long: the window takes them.
    if (x + 2 > 720) {
        // Six buttons of the least width end with x at 668, so the window keeps its 720. With x at
        // 760 it becomes 762 wide: the last button ends at 754, and the grid, 746 wide from 8,
        // ends there too.
        setClientSize(x + 2, 360);
        ui.DbgBankData->setGeometry(8, 8, x - 14, 300);
    }
    // Wraps a piece of work into a slot that runs it through runGuarded. The work is copied into
    // the slot, since this helper and its argument are gone when the click comes.
    const auto guarded = [this](auto work) { return [this, work] { runGuarded(this, work); }; };
    connect(ui.BuNew, &QPushButton::clicked, this, guarded([this] { BuNewClick(); }));
    connect(ui.BuModify, &QPushButton::clicked, this, guarded([this] { BuModifyClick(); }));
    connect(ui.BuDelete, &QPushButton::clicked, this, guarded([this] { BuDeleteClick(); }));
    connect(ui.BuSelectToDefault, &QPushButton::clicked, this,
            guarded([this] { BuSelectToDefaultClick(); }));
    connect(ui.BuSelect, &QPushButton::clicked, this, guarded([this] { BuSelectClick(); }));
    connect(ui.BuCloseList, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // A double click picks the account where picking is offered and opens the editor elsewhere.
    connect(ui.DbgBankData, &QAbstractItemView::doubleClicked, this, guarded([this] {
                if (ui.BuSelect->isEnabled())
                    BuSelectClick();
                else
                    BuModifyClick();
            }));
}

// The button's state is set at each call because one form object can be shown in both ways. True
// does not imply that picking was offered: BuSelectToDefaultClick also closes with OK.
bool TProviderBankServiceForm::SelectBankData(bool EnableOnlySelect)
{
    ui.BuSelect->setEnabled(EnableOnlySelect);
    return exec() == mrOk;
}

void TProviderBankServiceForm::FormShow()
{
    TBaseForm::FormShow();
    // Done at each showing, so the list starts on the default account and not on the row where it
    // was left.
    m_banks.locateDefault();
    ui.DbgBankData->setFocus();
}

// Expects the row to be in insert or edit state already, which BuNewClick and BuModifyClick see to
// before they call it.
void TProviderBankServiceForm::runEditor()
{
    TBankDataEditForm editor(m_banks, m_data, this);
    // The grid stays out of the edit: moving its current row would post the row being edited.
    ui.DbgBankData->setEnabled(false);
    const int result = editor.exec();
    ui.DbgBankData->setEnabled(true);
    // Nothing is to be done after OK, as the editor closes with it only once the row has been
    // confirmed. Closing the window counts like Cancel.
    if (result != mrOk)
        m_banks.cancel();
}

void TProviderBankServiceForm::BuNewClick()
{
    m_banks.beginNew();
    runEditor();
}

void TProviderBankServiceForm::BuModifyClick()
{
    // When the change cannot begin there is no row in edit state, so the editor is not opened.
    if (m_banks.beginChange())
        runEditor();
}

void TProviderBankServiceForm::BuDeleteClick()
{
    m_banks.deleteCurrent();
}

void TProviderBankServiceForm::BuSelectToDefaultClick()
{
    // Closes the list only when the default was really set; SelectBankData then returns true with
    // that account.
    if (m_banks.selectToDefault())
        done(mrOk);
}

void TProviderBankServiceForm::BuSelectClick()
{
    const DataSet &rows = m_banks.accounts();
    // The button's state is tested again because this method is public and can be called without a
    // click. An empty list must not close with OK, as the caller would then read a row that is not
    // there.
    if (ui.BuSelect->isEnabled() && rows.isActive() && !rows.isEmpty())
        done(mrOk);
}

#include "moc_tproviderbankforms.cpp"
