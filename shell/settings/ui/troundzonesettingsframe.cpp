/*
 * Lists the rounding methods in a grid and edits one of them in a modal dialog. A click on the
 * page picks a row or a new method and passes a copy through editMethod to the dialog, which hands
 * it to RoundingMethods::save; the result of that call decides whether the window may close. After
 * a store or a delete the page refreshes the table in the data module and fills the grid again. A
 * grid row number is also the index into m_list, so showList replaces both together.
 */
#include "shell/settings/ui/troundzonesettingsframe.h"

#include "data/datamodule/tdataform.h"
#include "foundation/text/numberinput.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/columntitlewidth.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/typednumberfield.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// "0 tizedesjegy" … "4 tizedesjegy" in the language of the texts.
QComboBox *decimalsList(QWidget *parent, const QString &name, int selected,
                        const std::function<QString(const QString &)> &text)
{
    // The index of an entry equals its number of decimals. BuOkClick stores currentIndex()
    // directly, so an entry inserted or moved here would change the stored values.
    auto *list = new QComboBox(parent);
    list->setObjectName(name);
    for (int decimals = 0; decimals <= 4; ++decimals) {
        // The number is part of the key: for 2 the text is looked up as Round2DecimalCaption, and
        // an empty translation gives "2 decimal".
        const QString caption = text(u"Round%1DecimalCaption"_s.arg(decimals));
        list->addItem(caption.isEmpty() ? u"%1 decimal"_s.arg(decimals) : caption);
    }
    // A value outside the list selects the nearest end: 6 shows as 4 decimals, and -1 shows as 0
    // instead of leaving the list without a selection.
    list->setCurrentIndex(std::clamp(selected, 0, 4));
    return list;
}

} // namespace

// The method is a copy, so the caller sees the edit only by reading method() after the dialog was
// accepted. The methods, the services and the page are kept as references and must outlive the
// form.
TRoundingMethodEditForm::TRoundingMethodEditForm(RoundingMethods &methods,
                                                 const SettingsPageServices &services,
                                                 TRoundingMethodData method,
                                                 const TSettingsPage &page, QWidget *parent)
    : QDialog(parent)
    , m_methods(methods)
    , m_services(services)
    , m_method(std::move(method))
    , m_page(page)
{
    setObjectName(u"RoundingMethodEditForm"_s);
    setWindowTitle(text(u"RoundingMethodCaption"_s));
    buildUi();
}

// Reads the page's provider directly and has no fallback text, unlike the two-argument text() the
// page uses for its own captions.
QString TRoundingMethodEditForm::text(const QString &key) const
{
    return m_page.Provider()->GetValue(key);
}

// Creates the widgets already filled from m_method. The captions are read once here and nothing in
// the form sets them again.
void TRoundingMethodEditForm::buildUi()
{
    auto *form = new QFormLayout;
    ui.DbeName = new QLineEdit(m_method.Name, this);
    ui.DbeName->setObjectName(u"DbeName"_s);
    // QLineEdit also cuts a text that is already too long, so a longer stored name appears
    // shortened to 24 characters.
    ui.DbeName->setMaxLength(24);
    ui.DbcDefault = new QCheckBox(text(u"RoundingMethodDefaultCaption"_s), this);
    ui.DbcDefault->setObjectName(u"DbcDefault"_s);
    ui.DbcDefault->setChecked(m_method.IsDefault);
    const auto texts = [this](const QString &key) { return text(key); };
    ui.CobUnitPriceRounding =
        decimalsList(this, u"CobUnitPriceRounding"_s, m_method.UnitPriceRound, texts);
    ui.CobSubtotalRounding =
        decimalsList(this, u"CobSubtotalRounding"_s, m_method.SubtotalRound, texts);
    ui.CobTotalRounding = decimalsList(this, u"CobTotalRounding"_s, m_method.TotalRound, texts);
    ui.CobPayableRounding =
        decimalsList(this, u"CobPayableRounding"_s, m_method.PayableRound, texts);
    // The C locale writes a decimal point whatever the user's language, with at most 10
    // significant digits and no trailing zeros, so a half shows as 0.5.
    ui.DbeSensitivity = new QLineEdit(QLocale::c().toString(m_method.Sensitivity, 'g', 10), this);
    ui.DbeSensitivity->setObjectName(u"DbeSensitivity"_s);
    ui.DchbRoundToFive = new QCheckBox(text(u"RoundToFiveEnabledCaption"_s), this);
    ui.DchbRoundToFive->setObjectName(u"DchbRoundToFive"_s);
    ui.DchbRoundToFive->setChecked(m_method.RoundTo5Enabled);
    ui.DchbRoundToFive_OnlyCash = new QCheckBox(text(u"RoundToFiveOnlyCashCaption"_s), this);
    ui.DchbRoundToFive_OnlyCash->setObjectName(u"DchbRoundToFive_OnlyCash"_s);
    ui.DchbRoundToFive_OnlyCash->setChecked(m_method.RoundTo5OnlyCash);
    // The toggled signal is connected only further down, so the starting state has to be set by
    // hand; DchbRoundToFiveClick keeps it in step afterwards.
    ui.DchbRoundToFive_OnlyCash->setEnabled(m_method.RoundTo5Enabled);
    form->addRow(text(u"RoundingMethodNameCaption"_s) + u':', ui.DbeName);
    form->addRow(QString(), ui.DbcDefault);
    form->addRow(text(u"UnitPriceRoundingCaption"_s) + u':', ui.CobUnitPriceRounding);
    form->addRow(text(u"SubtotalRoundingCaption"_s) + u':', ui.CobSubtotalRounding);
    form->addRow(text(u"TotalRoundingCaption"_s) + u':', ui.CobTotalRounding);
    form->addRow(text(u"PayableRoundingCaption"_s) + u':', ui.CobPayableRounding);
    form->addRow(text(u"RoundingSensitivityCaption"_s) + u':', ui.DbeSensitivity);
    form->addRow(QString(), ui.DchbRoundToFive);
    form->addRow(QString(), ui.DchbRoundToFive_OnlyCash);
    ui.BuOk = new QPushButton(u"OK"_s, this);
    ui.BuOk->setObjectName(u"BuOk"_s);
    ui.BuCancel = new QPushButton(text(u"CancelCaption"_s), this);
    ui.BuCancel->setObjectName(u"BuCancel"_s);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ui.BuOk);
    buttons->addWidget(ui.BuCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // Connected after the boxes have their values. Otherwise opening the form on a method with the
    // rounding enabled would run the handler and could show its balloon.
    connect(ui.DchbRoundToFive, &QCheckBox::toggled, this,
            [this] { runGuarded(this, [this] { DchbRoundToFiveClick(); }); });
    connect(ui.BuOk, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuOkClick(); }); });
    connect(ui.BuCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Runs when the box is ticked and when it is unticked. Unticking disables the only-cash box but
// leaves its tick, which BuOkClick still reads.
void TRoundingMethodEditForm::DchbRoundToFiveClick()
{
    ui.DchbRoundToFive_OnlyCash->setEnabled(ui.DchbRoundToFive->isChecked());
    // Without an openDrafts callback no draft counts as open. One open draft of either kind is
    // enough for the balloon, which only informs: the new tick stays.
    const OpenDrafts drafts = m_services.openDrafts ? m_services.openDrafts() : OpenDrafts{};
    if ((drafts.invoice || drafts.depositInvoice) && m_services.showBalloon)
        m_services.showBalloon(text(u"WarningCaption"_s),
                               text(u"ChangeAfterOpenInvoiceClosedWarning"_s), ui.DchbRoundToFive,
                               1);
}

// Reads the form, lets RoundingMethods::save judge it and closes the window only on Saved. On the
// other two results a balloon points at the field concerned and the typed values stay for
// correction.
void TRoundingMethodEditForm::BuOkClick()
{
    // A sensitivity that is no number (or could be two) is refused in words; the window stays.
    if (!ui.DbeSensitivity->text().trimmed().isEmpty() && !typedNumberOrRefuse(*ui.DbeSensitivity))
        return;
    // Starting from m_method carries over what has no widget here, such as the ID that tells which
    // method is edited. m_method itself stays as it was when the save is refused.
    TRoundingMethodData edited = m_method;
    edited.Name = ui.DbeName->text();
    edited.IsDefault = ui.DbcDefault->isChecked();
    edited.UnitPriceRound = ui.CobUnitPriceRounding->currentIndex();
    edited.SubtotalRound = ui.CobSubtotalRounding->currentIndex();
    edited.TotalRound = ui.CobTotalRounding->currentIndex();
    edited.PayableRound = ui.CobPayableRounding->currentIndex();
    // An empty field passes the check above. Where the text yields no number, the sensitivity
    // copied from m_method stays.
    if (const std::optional<double> sensitivity = readTypedNumber(ui.DbeSensitivity->text()).number())
        edited.Sensitivity = *sensitivity;
    edited.RoundTo5Enabled = ui.DchbRoundToFive->isChecked();
    edited.RoundTo5OnlyCash = ui.DchbRoundToFive_OnlyCash->isChecked();
    // The parameter hides the member function text(), hence this->text for the balloon's title.
    const auto warn = [this](const QString &text, QWidget *control) {
        if (m_services.showBalloon)
            m_services.showBalloon(this->text(u"WarningCaption"_s), text, control, 1);
    };
    switch (m_methods.save(edited)) {
    case RoundingMethods::SaveResult::NameMissing:
        warn(text(u"MissingDataInformation"_s), ui.DbeName);
        return;
    case RoundingMethods::SaveResult::DefaultNeeded:
        warn(text(u"DefaultRoundingMethodNeededWarning"_s), ui.DbcDefault);
        return;
    case RoundingMethods::SaveResult::Saved:
        // Set before accept(), so method() returns the stored values as soon as exec() is back in
        // the page.
        m_method = edited;
        accept();
        return;
    }
}

// The order matters: the widgets, the editor and the text handler are in place before LoadFrame,
// because ProviderNeedSet and showList use the ui pointers without checking them.
TRoundZoneSettingsFrame::TRoundZoneSettingsFrame(const SettingsPageServices &services,
                                                 QWidget *parent)
    : TSettingsPage(services, 28, parent)
    , m_methods(services.data)
{
    setObjectName(u"RoundZoneSettingsFrame"_s);
    // The default editor runs the dialog and writes back into method only when it was accepted, so
    // a cancelled dialog leaves the argument unchanged and edit() stops there.
    editMethod = [this](TRoundingMethodData &method) {
        TRoundingMethodEditForm form(m_methods, m_services, method, *this, this);
        if (form.exec() != QDialog::Accepted)
            return false;
        method = form.method();
        return true;
    };
    buildUi();
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
    LoadFrame();
}

void TRoundZoneSettingsFrame::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    // The label gets no text here. It is registered in m_texts under its key, and ProviderNeedSet
    // applies the texts of the current language.
    auto *info = m_texts.caption(new QLabel(this), u"RoundingMethodsInformation"_s);
    info->setWordWrap(true);
    layout->addWidget(info);
    ui.DbgRoundingMethodList = new QTableWidget(this);
    ui.DbgRoundingMethodList->setObjectName(u"DbgRoundingMethodList"_s);
    ui.DbgRoundingMethodList->setColumnCount(8);
    ui.DbgRoundingMethodList->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui.DbgRoundingMethodList->setSelectionMode(QAbstractItemView::SingleSelection);
    ui.DbgRoundingMethodList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The name column takes the spare width. The section has to exist already, so this must follow
    // setColumnCount.
    ui.DbgRoundingMethodList->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    ui.DbgRoundingMethodList->verticalHeader()->hide();
    layout->addWidget(ui.DbgRoundingMethodList, 1);
    auto *buttons = new QHBoxLayout;
    ui.BuNew = new QPushButton(this);
    ui.BuNew->setObjectName(u"BuNew"_s);
    ui.BuModify = new QPushButton(this);
    ui.BuModify->setObjectName(u"BuModify"_s);
    ui.BuDelete = new QPushButton(this);
    ui.BuDelete->setObjectName(u"BuDelete"_s);
    buttons->addWidget(ui.BuNew);
    buttons->addWidget(ui.BuModify);
    buttons->addWidget(ui.BuDelete);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(ui.BuNew, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuNewClick(); }); });
    connect(ui.BuModify, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuModifyClick(); }); });
    // A double-click takes the same way as the Modify button, confirmation included. The handler
    // works from the current row and not from the cell the signal names.
    connect(ui.DbgRoundingMethodList, &QTableWidget::cellDoubleClicked, this,
            [this] { runGuarded(this, [this] { BuModifyClick(); }); });
    connect(ui.BuDelete, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuDeleteClick(); }); });
}

void TRoundZoneSettingsFrame::ProviderNeedSet()
{
    ui.BuNew->setText(text(u"NewCaption"_s, u"New"_s));
    ui.BuModify->setText(text(u"ModifyCaption"_s, u"Modify"_s));
    ui.BuDelete->setText(text(u"DeleteCaption"_s, u"Delete"_s));
    m_texts.apply(*Provider());
    SetAccessDeniedText();
    // Titles and cells contain translated words, so a change of language needs a refill. It is
    // left out while the frame is loading, as Load() fills the grid itself.
    if (!FrameLoadingProgress())
        showList();
}

void TRoundZoneSettingsFrame::Load()
{
    showList();
}

// With the fallback texts 0 gives "whole" and 2 gives "2 decimals".
QString TRoundZoneSettingsFrame::decimalsText(int decimals) const
{
    if (decimals == 0)
        return text(u"WholeCaption"_s, u"whole"_s);
    return QString::number(decimals) + u' ' + text(u"DecimalsCaption"_s, u"decimals"_s);
}

// Reads the methods again and rebuilds the grid from them. The selection is kept by row position
// and not by ID, so after a delete the method that moved up into the row is selected.
void TRoundZoneSettingsFrame::showList()
{
    // Read before setRowCount, because shrinking the grid can remove the current row.
    const int current = ui.DbgRoundingMethodList->currentRow();
    m_list = m_methods.list();
    QTableWidget *grid = ui.DbgRoundingMethodList;
    grid->setRowCount(int(m_list.size()));
    grid->setHorizontalHeaderLabels({u"!"_s, text(u"NameCaption"_s, u"Name"_s),
                                     text(u"UnitPriceCaption"_s, u"Unit price"_s),
                                     text(u"SubtotalCaption"_s, u"Subtotal"_s),
                                     text(u"TotalCaption"_s, u"Total"_s),
                                     text(u"PayableCaption"_s, u"Payable"_s),
                                     text(u"SensitivityCaption"_s, u"Sensitivity"_s),
                                     u"5 Ft"_s});
    widenColumnsToTitles(grid);
    for (int row = 0; row < m_list.size(); ++row) {
        const TRoundingMethodData &method = m_list[row];
        // One text for each of the eight columns, in the order of the titles above. The
        // sensitivity follows the default locale here, so a value can show as 0,5 in the grid and
        // as 0.5 in the editor.
        const QStringList cells{
            method.IsDefault ? u"\u2714"_s : QString(),
            method.Name,
            decimalsText(method.UnitPriceRound),
            decimalsText(method.SubtotalRound),
            decimalsText(method.TotalRound),
            decimalsText(method.PayableRound),
            QLocale().toString(method.Sensitivity, 'g', 8),
            method.RoundTo5Enabled ? text(u"YesCaption"_s, u"Yes"_s) : text(u"NoCaption"_s, u"No"_s),
        };
        for (int column = 0; column < cells.size(); ++column) {
            auto *item = new QTableWidgetItem(cells[column]);
            if (column != 1)
                item->setTextAlignment(Qt::AlignCenter);
            QFont font = item->font();
            font.setBold(method.IsDefault);
            item->setFont(font);
            // The grid takes ownership of the item and deletes the one it replaces, so a refill
            // needs no clearing first.
            grid->setItem(row, column, item);
        }
    }
    // Without a selection -1 becomes row 0; if row 4 was current and four rows are left, row 3 is
    // taken. An empty list must be kept out, since std::clamp is undefined when its upper bound
    // (-1) is below the lower one.
    if (!m_list.isEmpty())
        grid->selectRow(std::clamp(current, 0, int(m_list.size()) - 1));
}

// Common path of new and modify. The parameter is a copy because editMethod writes into it, and
// m_list should change only through showList.
void TRoundZoneSettingsFrame::edit(TRoundingMethodData method)
{
    if (!editMethod(method))
        return;
    // Comes first, so that the list and the default looked up below are read after the refresh.
    m_services.data.ForceRefreshTable(m_services.data.RoundingMethodT);
    showList();
    // The default is looked up again instead of passing on the edited method, which need not be
    // the default one. Each stored edit reports it, since an edit can move the default or change
    // its decimals.
    if (m_services.defaultRoundingChanged) {
        TRoundingMethodData defaultMethod;
        m_services.data.GetRoundingMethodDataByDefault(defaultMethod);
        m_services.defaultRoundingChanged(defaultMethod);
    }
}

void TRoundZoneSettingsFrame::BuNewClick()
{
    edit(RoundingMethods::newMethod());
}

void TRoundZoneSettingsFrame::BuModifyClick()
{
    const int row = ui.DbgRoundingMethodList->currentRow();
    // currentRow() is -1 when nothing is current; the second test keeps the index inside m_list.
    if (row < 0 || row >= m_list.size())
        return;
    if (m_services.dialogs.Confirmation(text(u"RoundingMethodModifyWarning"_s) + u'\n' +
                                            text(u"RoundingMethodModifyConfirm"_s),
                                        false, ctConfirmation) != crYes)
        return;
    edit(m_list[row]);
}

// The refusals come before the question, so the user is not asked to confirm a delete that cannot
// take place.
void TRoundZoneSettingsFrame::BuDeleteClick()
{
    const int row = ui.DbgRoundingMethodList->currentRow();
    if (row < 0 || row >= m_list.size())
        return;
    // Taken up front, so the steps after the dialogs do not depend on the row or on m_list staying
    // the same.
    const int id = m_list[row].ID;
    const QString cannot = text(u"Warn_CantDeleteItem"_s, u"The item cannot be deleted!"_s);
    switch (m_methods.deleteRefusal(id)) {
    case RoundingMethods::DeleteRefusal::IsDefault:
        // With the fallback texts this reads "The item cannot be deleted!" and on a second line
        // "(Default!)".
        m_services.dialogs.Information(
            cannot + u"\n("_s + text(u"DefaultSimpleCaption"_s, u"Default"_s) + u"!)"_s, false,
            itWarning);
        return;
    case RoundingMethods::DeleteRefusal::InUse:
        m_services.dialogs.Information(cannot, false, itWarning);
        return;
    case RoundingMethods::DeleteRefusal::None:
        break;
    }
    if (m_services.dialogs.Confirmation(text(u"DeleteConfirm"_s, u"Delete?"_s), false,
                                        ctConfirmation) != crYes)
        return;
    // The default method does not get this far, as deleteRefusal turns it away, so
    // defaultRoundingChanged is not called here as it is in edit().
    m_methods.remove(id);
    m_services.data.ForceRefreshTable(m_services.data.RoundingMethodT);
    showList();
}

#include "moc_troundzonesettingsframe.cpp"
