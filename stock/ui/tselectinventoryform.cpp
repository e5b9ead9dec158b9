/*
 * Lets the user pick one of the inventories that contain a given product. InitLeltarList is called
 * before the window is shown; it fills m_rows and the table in the same order, so a table row
 * number is also an index into m_rows. The buttons and a double click all end in done, which turns
 * the current row into the public result fields before the window closes.
 */
#include "stock/ui/tselectinventoryform.h"

#include "foundation/translation/tkorvprovider.h"
#include "foundation/dataset/displayformat.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TSelectInventoryForm::TSelectInventoryForm(TStockDataForm &stock, TKorvProvider &texts,
                                           QWidget *parent)
    : TBaseForm(parent)
    , m_stock(stock)
    , m_texts(texts)
{
    setObjectName(u"SelectInventoryForm"_s);
    setVisualCaption(texts.GetValue(u"LeltarListCaption"_s));
    ui.LaProduct = new QLabel(this);
    ui.LaProduct->setObjectName(u"LaProduct"_s);
    // A product name may contain characters that look like markup; as plain text they are shown as
    // they are.
    ui.LaProduct->setTextFormat(Qt::PlainText);
    ui.DbgLeltar = new QTableWidget(0, 2, this);
    ui.DbgLeltar->setObjectName(u"DbgLeltar"_s);
    ui.DbgLeltar->setHorizontalHeaderLabels(
        {texts.GetValue(u"OtherSorszamCaption"_s), texts.GetValue(u"DatumCaption"_s)});
    ui.DbgLeltar->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui.DbgLeltar->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui.DbgLeltar->setSelectionMode(QAbstractItemView::SingleSelection);
    ui.DbgLeltar->horizontalHeader()->setStretchLastSection(true);
    ui.BuOK = new QPushButton(texts.GetValue(u"OKCaption"_s), this);
    ui.BuOK->setObjectName(u"BuOK"_s);
    ui.BuOK->setDefault(true);
    ui.BuCancel = new QPushButton(texts.GetValue(u"CancelCaption"_s), this);
    ui.BuCancel->setObjectName(u"BuCancel"_s);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ui.BuOK);
    buttons->addWidget(ui.BuCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ui.LaProduct);
    layout->addWidget(ui.DbgLeltar, 1);
    layout->addLayout(buttons);
    resize(360, 320);
    connect(ui.BuOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(ui.BuCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // The first press of the double click has already made the row current, so done finds the
    // right one.
    connect(ui.DbgLeltar, &QAbstractItemView::doubleClicked, this, [this] { done(mrOk); });
}

void TSelectInventoryForm::InitLeltarList(const QString &productName, int productId)
{
    ui.LaProduct->setText(u"["_s + productName + u"] "_s + m_texts.GetValue(u"InLeltarCaption"_s));
    m_rows = m_stock.InventoriesOfProduct(productId);
    // The same row count for table and m_rows is what lets done use the table's current row as an
    // index.
    ui.DbgLeltar->setRowCount(int(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i) {
        ui.DbgLeltar->setItem(i, 0, new QTableWidgetItem(QString::number(m_rows[i].number)));
        ui.DbgLeltar->setItem(i, 1,
                              new QTableWidgetItem(m_rows[i].date.date().toString(
                                  DisplayFormat::screenDateFormat())));
    }
    // The first row is made current so that OK has a choice even when the user clicks nothing.
    if (!m_rows.isEmpty())
        ui.DbgLeltar->setCurrentCell(0, 0);
    // With no inventories only Cancel is left to use; the date fallback in done then applies.
    ui.BuOK->setEnabled(!m_rows.isEmpty());
    ui.DbgLeltar->setEnabled(!m_rows.isEmpty());
}

// Runs for Cancel too, so the result fields are filled either way and the caller must look at the
// dialog's result to know whether they were chosen.
void TSelectInventoryForm::done(int result)
{
    const int row = ui.DbgLeltar->currentRow();
    // An empty table has the current row -1, which leads to the fallback: 30 days before now, and
    // the id 0.
    if (row >= 0 && row < m_rows.size()) {
        SelectedLeltarDate = m_rows[row].date;
        SelectedLeltarAzo = m_rows[row].id;
    } else {
        SelectedLeltarDate = QDateTime::currentDateTime().addDays(-30);
        SelectedLeltarAzo = 0;
    }
    // Comes last because the base class ends the dialog, and whoever is told of that must find the
    // fields already set.
    TBaseForm::done(result);
}

#include "moc_tselectinventoryform.cpp"
