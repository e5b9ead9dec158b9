/*
 * Three dialogs for environmental fees: one edits a fee item of a product, one ticks which of a
 * product's fees belong to a document line, and one corrects the quantities of a set of fee rows.
 * The first writes into the caller's row as the user types and leaves the post or cancel to the
 * caller. The second changes nothing until OK, then rewrites the line's fees in one step; InitForm
 * has to fill its list before it is shown. The third edits its dataset directly and posts by
 * itself on moving to another row and on closing.
 */
#include "masterdata/products/ui/tproductenvfeeeditform.h"

#include "data/datamodule/datasetrules.h"
#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/numbers/numberformat.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "masterdata/products/envfeelines.h"
#include "masterdata/products/ui/producttexts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// One text serves both refusals of the fee dialog, a missing code and a quantity that is not above
// zero; the focus shows which field is meant.
QString missingData()
{
    return productText(u"MissingDataInformation"_s,
                       u"Is missing a required data, or the data entered is wrong!"_s);
}

// Creates the buttons and hands them back through the references; connecting them is left to the
// caller. With an empty cancel name no Cancel button is made and the cancel pointer is left
// untouched, so the caller should set it beforehand.
QHBoxLayout *okCancelRow(QWidget *parent, QPushButton *&ok, QPushButton *&cancel,
                         const QString &okName, const QString &cancelName)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    ok = new QPushButton(productText(u"OKCaption"_s, u"OK"_s), parent);
    ok->setObjectName(okName);
    row->addWidget(ok);
    if (!cancelName.isEmpty()) {
        cancel = new QPushButton(productText(u"CancelCaption"_s, u"Cancel"_s), parent);
        cancel->setObjectName(cancelName);
        row->addWidget(cancel);
    }
    return row;
}

} // namespace

// Shows the fee row the caller has put into append or edit state, and keeps references to the row
// and the data, which have to outlive the dialog. The fields are filled before the signals are
// connected.
TProductEnvFeeEditForm::TProductEnvFeeEditForm(TDataForm &data, DataSet &fees, bool appending,
                                               DialogService &dialogs, QWidget *parent)
    : TBaseForm(parent)
    , m_data(data)
    , m_fees(fees)
    , m_appending(appending)
    , m_dialogs(dialogs)
{
    setObjectName(u"ProductEnvFeeEditForm"_s);
    setVisualCaption(productText(u"EnvironmentalFeeCaption"_s, u"Environmental fee"_s));
    auto *layout = new QVBoxLayout(PaMain());
    auto *form = new QFormLayout;
    ui.CbEnvFee = new QComboBox(this);
    ui.CbEnvFee->setObjectName(u"CbEnvFee"_s);
    ui.CbEnvFee->setMaxVisibleItems(9);
    // The blank entry comes first and carries the id 0, which stands for no code chosen; done
    // refuses it.
    ui.CbEnvFee->addItem(QString(), 0);
    Cursor rows = m_data.DataBase.openCursor(
        u"SELECT ID, FULLCODE, NAME FROM ENVFEECODES ORDER BY FULLCODE"_s);
    while (rows.next())
        ui.CbEnvFee->addItem(rows.toString(1) + u" - "_s + rows.toString(2), int(rows.toInt(0)));
    rows.close();
    form->addRow(productText(u"EnvFeeCodeCaption"_s, u"Env. fee code"_s) + u':', ui.CbEnvFee);
    ui.EdQuantity = new QLineEdit(this);
    ui.EdQuantity->setObjectName(u"EdQuantity"_s);
    form->addRow(productText(u"QuantityCaption"_s, u"Quantity"_s) + u": (kg)"_s, ui.EdQuantity);
    ui.LaCharge = new QLabel(this);
    ui.LaCharge->setObjectName(u"LaCharge"_s);
    form->addRow(productText(u"ChargeCaption"_s, u"Charge"_s) + u": (Ft/kg)"_s, ui.LaCharge);
    ui.LaResult = new QLabel(this);
    ui.LaResult->setObjectName(u"LaResult"_s);
    form->addRow(u"Ft:"_s, ui.LaResult);
    layout->addLayout(form);
    layout->addLayout(okCancelRow(this, ui.BuOkFee, ui.BuCancelFee, u"BuOkFee"_s,
                                  u"BuCancelFee"_s));
    // findData gives -1 for an id that is not in the list, and qMax turns that into 0, the blank
    // entry. A new row without a code starts there as well.
    ui.CbEnvFee->setCurrentIndex(qMax(0, ui.CbEnvFee->findData(rowInt(fees, u"ENVFEEID"_s))));
    ui.EdQuantity->setText(generalFloatText(floatOrZero(fees, u"QUANTITY"_s), NumberFormat{}));
    // Called by hand, as the list's signal is not connected yet. It fills the charge and the
    // result, and also writes the shown code to the row: a stored code missing from the list
    // becomes 0, and OK then asks for a new choice.
    feeChanged();
    connect(ui.CbEnvFee, &QComboBox::currentIndexChanged, this,
            [this] { runGuarded(this, [this] { feeChanged(); }); });
    connect(ui.EdQuantity, &QLineEdit::textEdited, this, [this](const QString &text) {
        runGuarded(this, [&] {
            if (const auto value = typedNumber(text, NumberFormat{}))
                m_fees.fieldByName(u"QUANTITY"_s).setAsFloat(*value);
            ui.LaResult->setText(unitCharge());
        });
    });
    connect(ui.BuOkFee, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(ui.BuCancelFee, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

// Reads the charge per kilogram of the selected code from the database at each call, so nothing
// has to be kept in step when the selection changes.
double TProductEnvFeeEditForm::charge() const
{
    return m_data.DataBase
        .scalar(u"SELECT CHARGES FROM ENVFEECODES WHERE ID=?"_s, {ui.CbEnvFee->currentData()})
        .toDouble();
}

// The fee for the typed quantity: 2.5 kg at a charge of 20 gives 50. Text that is not a number
// gives 0, and then the charge is not queried.
QString TProductEnvFeeEditForm::unitCharge() const
{
    const auto quantity = typedNumber(ui.EdQuantity->text(), NumberFormat{});
    return generalFloatText(quantity ? charge() * *quantity : 0, NumberFormat{});
}

// Writes the selected code to the row and refreshes both amounts. The row has to be in an editing
// state before its field is set, which editIfNeeded sees to.
void TProductEnvFeeEditForm::feeChanged()
{
    editIfNeeded(m_fees);
    m_fees.fieldByName(u"ENVFEEID"_s).setValue(ui.CbEnvFee->currentData());
    ui.LaCharge->setText(generalFloatText(charge(), NumberFormat{}));
    ui.LaResult->setText(unitCharge());
}

// Checks the item on OK; each refusal puts the focus on the field concerned and returns without
// the base class, which keeps the dialog open. Other results pass unchecked, since the caller then
// cancels the row.
void TProductEnvFeeEditForm::done(int result)
{
    if (result == mrOk) {
        const int feeId = ui.CbEnvFee->currentData().toInt();
        const int productId = rowInt(m_fees, u"PRODUCTID"_s);
        // Asked for a new item, so that a code the product already has is not added a second time.
        if (m_appending && m_data.CheckUsedEnvFeeForProduct(productId, feeId)) {
            ui.CbEnvFee->setFocus();
            m_dialogs.Information(productText(u"EnvFeeAlreadyAssignedWarning"_s), false, itWarning);
            return;
        }
        if (feeId <= 0) {
            ui.CbEnvFee->setFocus();
            m_dialogs.Information(missingData(), false, itWarning);
            return;
        }
        // The quantity is taken from the row, where the typing handler has put it. Zero and
        // negative values are refused.
        if (floatOrZero(m_fees, u"QUANTITY"_s) <= 0) {
            ui.EdQuantity->setFocus();
            m_dialogs.Information(missingData(), false, itWarning);
            return;
        }
    }
    TBaseForm::done(result);
}

// Builds the dialog with an empty list; the entries and the caption come from InitForm.
TSelectEnvFeeForm::TSelectEnvFeeForm(TDataForm &data, DataSet &line, QWidget *parent)
    : TBaseForm(parent)
    , m_data(data)
    , m_line(line)
{
    setObjectName(u"SelectEnvFeeForm"_s);
    auto *layout = new QVBoxLayout(PaMain());
    layout->addWidget(new QLabel(productText(u"EnvFeesOnDocumentCaption"_s) + u':', this));
    ui.ClbEnvFee = new QListWidget(this);
    ui.ClbEnvFee->setObjectName(u"ClbEnvFee"_s);
    ui.ClbEnvFee->setSortingEnabled(true);
    layout->addWidget(ui.ClbEnvFee, 1);
    ui.LaNotice = new QLabel(productText(u"EnvFeeDisplayOffCaption"_s), this);
    ui.LaNotice->setObjectName(u"LaNotice"_s);
    layout->addWidget(ui.LaNotice);
    layout->addLayout(okCancelRow(this, ui.BuOkSelect, ui.BuCancelSelect, u"BuOkSelect"_s,
                                  u"BuCancelSelect"_s));
    connect(ui.BuOkSelect, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(ui.BuCancelSelect, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // Ticked fees are black, the others grey. Setting the colour raises itemChanged once more, but
    // the second pass sets the same colour, which the item takes as no change, so it stops there.
    connect(ui.ClbEnvFee, &QListWidget::itemChanged, this, [](QListWidgetItem *item) {
        item->setForeground(item->checkState() == Qt::Checked ? Qt::black : Qt::gray);
    });
}

// Fills the list with the product's fees and ticks those already on the document line. The list is
// cleared first, so a second call does not double the entries.
void TSelectEnvFeeForm::InitForm(int productId, bool envFeePresence)
{
    setVisualCaption(productText(u"EnvFeeShortCaption"_s, u"Env. fee"_s) + u"  -  "_s +
                     rowText(m_line, u"CIKKNEV"_s));
    ui.ClbEnvFee->clear();
    const QList<int> onLine = EnvFeeLines::lineFeeIds(m_data, rowInt(m_line, u"ID"_s));
    for (const QString &entry : EnvFeeLines::productEntries(m_data, productId)) {
        auto *item = new QListWidgetItem(EnvFeeLines::pickerText(entry));
        // The id travels with the item, and done reads it back from there. The list is sorted by
        // text, so an item's position says nothing about its fee.
        item->setData(Qt::UserRole, EnvFeeLines::pickerId(entry));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(onLine.contains(EnvFeeLines::pickerId(entry)) ? Qt::Checked
                                                                           : Qt::Unchecked);
        item->setSizeHint(QSize(0, 17));
        ui.ClbEnvFee->addItem(item);
    }
    // The notice appears when the caller passes false for envFeePresence.
    ui.LaNotice->setVisible(!envFeePresence);
}

// On OK, collects the ticked ids and rewrites the line's fees with them; with nothing ticked an
// empty list is passed on. Other results leave the line as it was.
void TSelectEnvFeeForm::done(int result)
{
    if (result == mrOk) {
        bool written = false;
        runGuarded(this, [&] {
            QList<int> ids;
            for (int i = 0; i < ui.ClbEnvFee->count(); ++i) {
                if (ui.ClbEnvFee->item(i)->checkState() == Qt::Checked)
                    ids.append(ui.ClbEnvFee->item(i)->data(Qt::UserRole).toInt());
            }
            EnvFeeLines::rewriteLine(m_data, m_line, ids);
            // Set after the rewrite, so it stays false when the guarded block ends early. The
            // dialog then remains open with the ticks as the user left them.
            written = true;
        });
        if (!written)
            return;
    }
    TBaseForm::done(result);
}

// Shows the fee rows in a grid with one edit below it for the current row's quantity. The user
// stays in that edit and moves between rows with the arrow keys, which eventFilter handles.
TModifyEnvFeeWeightForm::TModifyEnvFeeWeightForm(TDataForm &data, QWidget *parent)
    : TBaseForm(parent)
    , m_data(data)
{
    setObjectName(u"ModifyEnvFeeWeightForm"_s);
    setVisualCaption(productText(u"EnvFeeWeightChangeCaption"_s));
    auto *layout = new QVBoxLayout(PaMain());
    ui.GrFees = new TKvDBGridXE(this);
    ui.GrFees->setObjectName(u"GrFees"_s);
    DataSet &fees = m_data.SzlakitT_TMP_EnvFee;
    if (!fees.isActive())
        fees.open();
    ui.GrFees->setDataSet(&fees);
    ui.GrFees->setColumns({GridColumn{u"ENVFEECODE"_s, QString(), 14, {}, true, true},
                           GridColumn{u"NAME"_s, QString(), 30, {}, true, true},
                           GridColumn{u"QUANTITY"_s, QString(), 10}});
    layout->addWidget(ui.GrFees, 1);
    ui.LaName = new QLabel(this);
    ui.LaName->setObjectName(u"LaName"_s);
    ui.LaName->setTextFormat(Qt::PlainText);
    layout->addWidget(ui.LaName);
    ui.EdWeight = new QLineEdit(this);
    ui.EdWeight->setObjectName(u"EdWeight"_s);
    ui.EdWeight->installEventFilter(this);
    layout->addWidget(ui.EdWeight);
    // Stays null, because the empty name asks for no Cancel button: this dialog has no way to
    // discard what was typed.
    QPushButton *none = nullptr;
    layout->addLayout(okCancelRow(this, ui.BuOkWeight, none, u"BuOkWeight"_s, QString()));
    connect(ui.BuOkWeight, &QPushButton::clicked, this, [this] { done(mrOk); });
    // A readable number goes to the current row at once but is not posted yet; that happens on
    // moving to another row or on closing. Unreadable text and an empty dataset change nothing.
    connect(ui.EdWeight, &QLineEdit::textEdited, this, [this](const QString &text) {
        runGuarded(this, [&] {
            DataSet &rows = m_data.SzlakitT_TMP_EnvFee;
            const auto value = typedNumber(text, NumberFormat{});
            if (!value || rows.isEmpty())
                return;
            editIfNeeded(rows);
            rows.fieldByName(u"QUANTITY"_s).setAsFloat(*value);
        });
    });
    showRow();
    ui.EdWeight->setFocus();
}

// Brings the name and the edit in line with the current row, and has to be called after each move.
// setText does not raise textEdited, so showing a quantity does not write it back. Without rows
// the edit is empty instead of showing 0.
void TModifyEnvFeeWeightForm::showRow()
{
    DataSet &rows = m_data.SzlakitT_TMP_EnvFee;
    ui.LaName->setText(rowText(rows, u"NAME"_s));
    ui.EdWeight->setText(rows.isEmpty() ? QString()
                                        : generalFloatText(floatOrZero(rows, u"QUANTITY"_s),
                                                           NumberFormat{}));
}

// Turns the keys of the weight edit into row moves and closing; other keys go on to the base
// class.
bool TModifyEnvFeeWeightForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui.EdWeight && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        DataSet &rows = m_data.SzlakitT_TMP_EnvFee;
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            runGuarded(this, [&] {
                // The typed quantity is posted before the move, so it stays with the row it was
                // typed for; showRow then loads the neighbour's.
                if (isEditing(rows))
                    rows.post();
                key == Qt::Key_Up ? rows.prior() : rows.next();
                showRow();
            });
            return true;
        }
        // Escape closes like Enter, with the OK result, so the last quantity is kept either way.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            done(mrOk);
            return true;
        }
    }
    return TBaseForm::eventFilter(watched, event);
}

// Posts the row still being edited, whatever the result, so closing the window in another way than
// with OK also keeps the typed quantity.
void TModifyEnvFeeWeightForm::done(int result)
{
    runGuarded(this, [this] {
        DataSet &rows = m_data.SzlakitT_TMP_EnvFee;
        if (isEditing(rows))
            rows.post();
    });
    TBaseForm::done(result);
}

#include "moc_tproductenvfeeeditform.cpp"
