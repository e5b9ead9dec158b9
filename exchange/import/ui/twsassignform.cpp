// The pairing window of the invoice import.

#include "exchange/import/ui/twsassignform.h"

#include "exchange/import/importnewrecord.h"

#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/storedtext.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Both grids share one layout: column 0 carries the id and stays hidden, column 1 shows the name.
// That is why the rest of the window makes column 1 the current cell when it moves to a row.
QTableWidget *assignGrid(QWidget *parent, const QString &name)
{
    auto *table = namedWidget<QTableWidget>(parent, name);
    table->setColumnCount(2);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setColumnHidden(0, true);
    return table;
}

// Readers take the id as a number from Qt::UserRole, not from the cell's text. It is the pairing's
// id in DbgPairings and the local record's id in DbgLocal. The row has to exist already, so both
// loaders set the row count first.
void setRow(QTableWidget *table, int row, int id, const QString &name)
{
    auto *idItem = new QTableWidgetItem(QString::number(id));
    idItem->setData(Qt::UserRole, id);
    table->setItem(row, 0, idItem);
    table->setItem(row, 1, new QTableWidgetItem(name));
}

} // namespace

// Builds the controls and their connections only; captions depend on the kind and are set by
// InitAssign. data and dialogs are held as references, so they must outlive the window.
TWsAssignForm::TWsAssignForm(ImportData &data, DialogService &dialogs,
                             std::function<TConfig &()> config, QString productView,
                             QWidget *parent)
    : TBaseForm(parent)
    , m_data(data)
    , m_dialogs(dialogs)
    , m_config(std::move(config))
    , m_productView(std::move(productView))
{
    setObjectName(u"WsAssignForm"_s);
    auto *layout = new QVBoxLayout(this);
    LaItemName = namedWidget<QLabel>(this, u"LaItemName"_s);
    // The name comes from the imported invoice; with QLabel's automatic format, a name containing
    // tags would be shown as rich text.
    LaItemName->setTextFormat(Qt::PlainText);
    layout->addWidget(LaItemName);
    auto *grids = new QHBoxLayout();
    DbgPairings = assignGrid(this, u"DbgPairings"_s);
    DbgLocal = assignGrid(this, u"DbgLocal"_s);
    grids->addWidget(DbgPairings);
    grids->addWidget(DbgLocal);
    layout->addLayout(grids, 1);
    auto *search = new QHBoxLayout();
    EdSearchLocal = namedWidget<QLineEdit>(this, u"EdSearchLocal"_s);
    ChbExtendedSearch = namedWidget<QCheckBox>(this, u"ChbExtendedSearch"_s);
    search->addWidget(EdSearchLocal, 1);
    search->addWidget(ChbExtendedSearch);
    layout->addLayout(search);
    auto *buttons = new QHBoxLayout();
    BuNewItem = namedWidget<QPushButton>(this, u"BuNewItem"_s);
    BuConnect = namedWidget<QPushButton>(this, u"BuConnect"_s);
    BuDisconnect = namedWidget<QPushButton>(this, u"BuDisconnect"_s);
    BuCancel = namedWidget<QPushButton>(this, u"BuCancel"_s);
    buttons->addWidget(BuNewItem);
    buttons->addStretch();
    for (QPushButton *button : {BuConnect, BuDisconnect, BuCancel})
        buttons->addWidget(button);
    layout->addLayout(buttons);
    resize(640, 440);

    connect(EdSearchLocal, &QLineEdit::textChanged, this,
            [this](const QString &text) { runGuarded(this, [&] { searchLocal(text); }); });
    // clicked comes only from the user, so the setChecked in InitAssign does not write the setting
    // back. The search runs again at once, because switching the box changes which rows are
    // hidden.
    connect(ChbExtendedSearch, &QCheckBox::clicked, this, [this](bool on) {
        runGuarded(this, [&] {
            m_config().SetExtendedSearchOnAssignForm(on);
            searchLocal(EdSearchLocal->text());
        });
    });
    connect(DbgPairings, &QTableWidget::currentCellChanged, this,
            [this] { runGuarded(this, [this] { pairingMoved(); }); });
    // This looks at the local side only. When maintaining, connectClick checks for itself that a
    // pairing is chosen too.
    connect(DbgLocal, &QTableWidget::currentCellChanged, this,
            [this] { runGuarded(this, [this] { BuConnect->setEnabled(currentLocalId() >= 0); }); });
    connect(BuConnect, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { connectClick(); }); });
    connect(BuDisconnect, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { disconnectClick(); }); });
    connect(BuNewItem, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { newItemClick(); }); });
    // Closing this way leaves m_changed alone, so InitAssign still returns true when pairings were
    // removed before.
    connect(BuCancel, &QPushButton::clicked, this, [this] { reject(); });
}

void TWsAssignForm::setTexts()
{
    const TKorvProvider &texts = *Provider();
    setWindowTitle(texts.GetValue(u"KarbAssignCaption"_s));
    BuNewItem->setText(texts.GetValue(u"NewItemToInvoiceCaption"_s));
    BuConnect->setText(texts.GetValue(u"ItemConnectCaption"_s));
    BuDisconnect->setText(texts.GetValue(u"ItemDisConnectCaption"_s));
    BuCancel->setText(texts.GetValue(u"CloseCaption"_s));
    ChbExtendedSearch->setText(texts.GetValue(u"ImportExtendedSearchCaption"_s));
    // Indexed by the numeric value of PairingKind: the order must follow the enumerators, and a
    // further kind needs its entry here, or the index runs past the end.
    static const char16_t *kindKeys[] = {u"ServiceVevoCaption", u"ServiceItemCaption",
                                         u"FizmodCaption", u"Valutak"};
    const QString local = texts.GetValue(QString::fromUtf16(kindKeys[int(m_kind)]));
    DbgLocal->setHorizontalHeaderLabels({QString(), local});
    DbgPairings->setHorizontalHeaderLabels({QString(), texts.GetValue(u"ExternalDataCaption"_s)});
}

bool TWsAssignForm::InitAssign(bool modify, PairingKind kind, qint64 foreignKey,
                               const QString &itemName, qint64 invoiceId)
{
    // The state is set before anything else because setTexts, both loaders and pairingMoved read
    // m_kind or m_modify.
    m_invoiceId = invoiceId;
    m_modify = modify;
    m_kind = kind;
    m_foreignKey = modify ? -1 : foreignKey;
    m_itemName = itemName;
    m_changed = false;
    setTexts();
    LaItemName->setText(u" "_s + itemName);
    LaItemName->setVisible(!modify);
    DbgPairings->setVisible(modify);
    BuDisconnect->setVisible(modify);
    ChbExtendedSearch->setChecked(m_config().GetExtendedSearchOnAssignForm());
    EdSearchLocal->clear();
    loadLocal();
    if (modify) {
        loadPairings();
        // loadPairings has already chosen row 0, which stays when no name matches. There is no
        // break, so the last of several matches wins.
        for (int row = 0; row < m_pairings.size(); ++row) {
            if (m_pairings.at(row).foreignName.compare(itemName, Qt::CaseInsensitive) == 0)
                DbgPairings->setCurrentCell(row, 1);
        }
        // Called directly because currentCellChanged does not fire when the current cell stays the
        // same, as with an empty list, where both buttons must still be disabled.
        pairingMoved();
    } else {
        // The local record of the same name (in any letter case) is proposed.
        DbgLocal->setCurrentCell(-1, -1);
        // The current cell was just cleared, so without a match no record of an earlier opening
        // stays chosen and BuConnect ends up disabled. The first match wins.
        bool found = false;
        for (int row = 0; row < DbgLocal->rowCount(); ++row) {
            if (DbgLocal->item(row, 1)->text().compare(itemName, Qt::CaseInsensitive) == 0) {
                DbgLocal->setCurrentCell(row, 1);
                found = true;
                break;
            }
        }
        BuConnect->setEnabled(currentLocalId() >= 0);
        // A customer may be made anew beside one of the same name; the other kinds only when
        // none has it.
        BuNewItem->setVisible(kind == PairingKind::Customer || !found);
    }
    if (modify)
        BuNewItem->setVisible(false);
    // Blocks until accept or reject; the click handlers record their writes in m_changed
    // meanwhile.
    exec();
    EdSearchLocal->clear();
    return m_changed;
}

void TWsAssignForm::loadLocal()
{
    const QList<ImportData::LocalRecord> records = m_data.localRecords(m_kind, m_productView);
    // Going through zero rows drops the old items together with the hidden marks a search left on
    // their rows.
    DbgLocal->setRowCount(0);
    DbgLocal->setRowCount(int(records.size()));
    for (int row = 0; row < records.size(); ++row) {
        setRow(DbgLocal, row, records.at(row).id, records.at(row).name);
        DbgLocal->item(row, 1)->setToolTip(storedTextTip(records.at(row).info));
    }
}

void TWsAssignForm::loadPairings()
{
    // Grid row and list index must stay equal, as the handlers use the current row as an index
    // into m_pairings. Sorting the grid alone would make them act on the wrong pairing.
    m_pairings = m_data.pairings(m_kind);
    DbgPairings->setRowCount(0);
    DbgPairings->setRowCount(int(m_pairings.size()));
    for (int row = 0; row < m_pairings.size(); ++row)
        setRow(DbgPairings, row, m_pairings.at(row).id, m_pairings.at(row).foreignName);
    if (!m_pairings.isEmpty())
        DbgPairings->setCurrentCell(0, 1);
}

// Gives -1 for no row and for a row the search has hidden. Hiding a row does not move the current
// cell, so without that check a record the user cannot see could be paired. An id of 0 counts as
// valid.
int TWsAssignForm::currentLocalId() const
{
    const int row = DbgLocal->currentRow();
    if (row < 0 || DbgLocal->isRowHidden(row))
        return -1;
    return DbgLocal->item(row, 0)->data(Qt::UserRole).toInt();
}

// Setting the cell fires currentCellChanged, whose handler also sets BuConnect; pairingMoved
// therefore settles the button after this call.
void TWsAssignForm::selectLocal(int localId)
{
    for (int row = 0; row < DbgLocal->rowCount(); ++row) {
        if (DbgLocal->item(row, 0)->data(Qt::UserRole).toInt() == localId) {
            DbgLocal->setCurrentCell(row, 1);
            return;
        }
    }
}

// With the box off, the text only jumps to the first name starting with it. With it on, names not
// containing it are hidden and the first remaining row is chosen. For the rows Albert, Beta, Alfa
// and the text "be", the first way goes to Beta, the second hides Alfa and goes to Albert.
void TWsAssignForm::searchLocal(const QString &text)
{
    const QString wanted = text.trimmed();
    const bool narrow = ChbExtendedSearch->isChecked();
    int first = -1;
    for (int row = 0; row < DbgLocal->rowCount(); ++row) {
        const QString name = DbgLocal->item(row, 1)->text();
        // Empty text, or the box switched off, makes every row visible again.
        DbgLocal->setRowHidden(row, narrow && !wanted.isEmpty() &&
                                        !name.contains(wanted, Qt::CaseInsensitive));
        if (first < 0 && !wanted.isEmpty() && name.startsWith(wanted, Qt::CaseInsensitive))
            first = row;
        if (first < 0 && narrow && !wanted.isEmpty() && !DbgLocal->isRowHidden(row))
            first = row;
    }
    if (first >= 0)
        DbgLocal->setCurrentCell(first, 1);
}

void TWsAssignForm::pairingMoved()
{
    if (!m_modify)
        return;
    const int row = DbgPairings->currentRow();
    const bool any = row >= 0 && row < m_pairings.size();
    BuDisconnect->setEnabled(any);
    if (any)
        selectLocal(m_pairings.at(row).localId);
    // Comes after selectLocal, since the answer depends on the local row it has just chosen.
    BuConnect->setEnabled(any && currentLocalId() >= 0);
}

void TWsAssignForm::connectClick()
{
    // Checked again here, because a search can hide the current row without a cell change that
    // would update the button.
    const int local = currentLocalId();
    if (local < 0)
        return;
    if (!m_modify) {
        m_data.createPairing(m_kind, m_foreignKey, m_itemName, local);
        m_changed = true;
        accept();
        return;
    }
    const int row = DbgPairings->currentRow();
    if (row < 0 || row >= m_pairings.size())
        return;
    // A copy, so the values asked about are the ones written after the modal question.
    const ImportData::Pairing pairing = m_pairings.at(row);
    if (pairing.localId == local) {
        accept(); // the paired record chosen again: nothing to change
        return;
    }
    ConfirmationRequest question;
    question.text = Provider()->GetValue(u"ConfirmModifyAssign"_s);
    if (m_dialogs.Confirmation(question) != crYes)
        return;
    // The change is addressed by the sender's key, while removePairing takes the pairing's own id.
    m_data.changePairing(m_kind, pairing.foreignKey, local);
    m_changed = true;
    accept();
}

void TWsAssignForm::disconnectClick()
{
    const int row = DbgPairings->currentRow();
    if (row < 0 || row >= m_pairings.size())
        return;
    ConfirmationRequest question;
    question.text = Provider()->GetValue(u"DisconnectConfirmation"_s);
    if (m_dialogs.Confirmation(question) != crYes)
        return;
    m_data.removePairing(m_kind, m_pairings.at(row).id);
    m_changed = true;
    // The window stays open for further removals. Reloading brings list and rows back in step, and
    // pairingMoved then sets the buttons even when nothing is left.
    loadPairings();
    pairingMoved();
}

void TWsAssignForm::newItemClick()
{
    if (m_modify)
        return;
    QString refusal;
    // A negative result means no record was made and the window stays open. refusal then holds a
    // text key, or is empty when there is nothing to tell. No createPairing follows here, so the
    // pairing is left to this call as well.
    if (createLocalFromStaged(m_data, m_kind, m_invoiceId, m_foreignKey, m_itemName, &refusal) <
        0) {
        if (!refusal.isEmpty())
            m_dialogs.Information(Provider()->GetValue(refusal), false, itWarning);
        return;
    }
    m_changed = true;
    accept();
}

#include "moc_twsassignform.cpp"
