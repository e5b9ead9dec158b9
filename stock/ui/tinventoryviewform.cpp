/*
 * Builds a read-only window for one inventory's date, note and lines, and runs it modally.
 * InitInventoryView stores the id and number, opens the lines into m_lines and lends the grid a
 * model over them for as long as exec runs. In cancelling mode storno works from that stored id
 * and number and leaves the new copy's id in m_stornoId. The caller reads that id after the window
 * has closed and before the form is destroyed.
 */
#include "stock/ui/tinventoryviewform.h"

#include "foundation/dataset/datasetmodel.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"
#include "stock/tstockdataform.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TInventoryViewForm::TInventoryViewForm(TStockDataForm &stock, DialogService &dialogs,
                                       TKorvProvider &texts, QWidget *parent)
    : TBaseForm(parent)
    , m_stock(stock)
    , m_dialogs(dialogs)
    , m_texts(texts)
{
    setObjectName(u"InventoryViewForm"_s);
    const auto named = [this]<class T>(T *widget, const QString &name) {
        widget->setObjectName(name);
        return widget;
    };
    ui.DeDate = named(new QDateEdit(this), u"DeDate"_s);
    ui.DeDate->setReadOnly(true);
    ui.EdNote = named(new QLineEdit(this), u"EdNote"_s);
    ui.EdNote->setReadOnly(true);
    ui.DbgLines = named(new QTableView(this), u"DbgLines"_s);
    ui.DbgLines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui.DbgLines->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui.DbgLines->horizontalHeader()->setStretchLastSection(true);
    ui.BuStorno = named(new QPushButton(text(u"StornoButtonCaption"_s), this), u"BuStorno"_s);
    ui.BuOK = named(new QPushButton(text(u"OKCaption"_s), this), u"BuOK"_s);
    ui.BuCancel = named(new QPushButton(text(u"CancelCaption"_s), this), u"BuCancel"_s);

    auto *head = new QFormLayout;
    head->addRow(text(u"SzallitolevelKelteCaption"_s), ui.DeDate);
    head->addRow(text(u"NoteCaption"_s), ui.EdNote);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *button : {ui.BuStorno, ui.BuOK, ui.BuCancel})
        buttons->addWidget(button);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(ui.DbgLines, 1);
    layout->addLayout(buttons);
    resize(760, 480);

    connect(ui.BuOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(ui.BuCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(ui.BuStorno, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { storno(); }); });
}

QString TInventoryViewForm::text(const QString &key) const
{
    return m_texts.GetValue(key);
}

bool TInventoryViewForm::InitInventoryView(int inventoryId, int inventoryNumber, const QDate &date,
                                           const QString &note, bool cancelling)
{
    m_inventoryId = inventoryId;
    m_number = inventoryNumber;
    // Reset for each run, so that a copy made in an earlier run is not reported again.
    m_stornoId = 0;
    // Viewing shows OK alone; cancelling shows Storno and Cancel. With OK hidden, mrOk in
    // cancelling mode comes from storno().
    ui.BuStorno->setVisible(cancelling);
    ui.BuCancel->setVisible(cancelling);
    ui.BuOK->setVisible(!cancelling);
    // The number belongs to the viewing caption only: the conditional takes everything after the
    // colon as its second branch.
    setVisualCaption(cancelling ? text(u"StornoInventoryCaption"_s)
                                : text(u"InventoryViewCaption"_s) + u" - "_s +
                                      text(u"OtherSorszamCaption"_s) + u": "_s +
                                      QString::number(inventoryNumber));
    ui.DeDate->setDate(date);
    ui.EdNote->setText(note);
    m_stock.OpenInventoryLines(m_lines, inventoryId);
    QList<GridColumn> columns;
    for (const auto &[field, label] : {std::pair{u"CIKKSZAM"_s, u"CikkszamCaption"_s},
                                       std::pair{u"CIKKNEV"_s, u"DenominationCaption"_s},
                                       std::pair{u"UTBESZAR"_s, u"UtbeszarCaption"_s},
                                       std::pair{u"BRUTTOAR"_s, u"EgysegarCaption"_s},
                                       std::pair{u"GEPIKESZLET"_s, u"GepiKeszletCaption"_s},
                                       std::pair{u"VALOSKESZLET"_s, u"ValosKeszletCaption"_s}})
        columns.append(GridColumn{field, text(label)});
    // Each completed run leaves m_model null, and deleting null does nothing. The delete matters
    // when an earlier run was left by an exception.
    delete m_model;
    m_model = new DataSetModel(m_lines, this);
    m_model->setColumns(columns);
    ui.DbgLines->setModel(m_model);
    const bool ok = exec() == mrOk;
    // The grid lets go of the model before it is deleted, and the model goes before its dataset
    // closes, so neither is left looking at something that is gone.
    ui.DbgLines->setModel(nullptr);
    delete m_model;
    m_model = nullptr;
    m_lines.close();
    return ok;
}

void TInventoryViewForm::storno()
{
    // Any answer but yes returns without closing the window, so the user can still look at the
    // lines or cancel.
    if (m_dialogs.Confirmation(text(u"StornoLeltarConfirm"_s), false) != crYes)
        return;
    try {
        // The number is passed as text padded with zeros to six digits: 42 becomes 000042, while
        // 1234567 stays whole.
        m_stornoId =
            m_stock.StornoLeltar(m_inventoryId, u"%1"_s.arg(m_number, 6, 10, QChar(u'0')));
    } catch (const InventoryAlreadyCancelled &) {
        // The exception came before the assignment, so m_stornoId is still 0 and the caller has no
        // copy to print.
        const QString message = text(u"StornoLeltarAlreadyCancelled"_s);
        // The built-in Hungarian sentence stands in when the translation has no text for the key.
        m_dialogs.Information(message.isEmpty() ? u"A leltárt időközben sztornózták; semmi nem "
                                                  "változott."_s
                                                : message,
                              false, itWarning);
        // Closes with OK although nothing was cancelled here, so that the caller rebuilds its
        // list. Other exceptions are not caught here and skip done, which leaves the window open.
        done(mrOk);
        return;
    }
    done(mrOk);
}

#include "moc_tinventoryviewform.cpp"
