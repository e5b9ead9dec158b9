/*
 * Shows the rows read from a CSV file in an editable grid and passes them to the import callback.
 * The grid is the rows' sole store in the window: showRows turns them into cells and rows() builds
 * them back from the cells. A row's id has no column of its own and travels as hidden data on the
 * row's first cell. BuImportClick sends the current rows and refills the grid with those the
 * callback hands back, so that they can be corrected and sent again; the window is accepted once
 * none are left.
 */
#include "exchange/masterdatacsv/ui/tmasterdataimportviewform.h"

#include "exchange/masterdatacsv/ui/columncaptions.h"

#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/slotguard.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;


TMasterDataImportViewForm::TMasterDataImportViewForm(Kind kind, const StagedRead &read,
                                                     DialogService &dialogs, Import import,
                                                     const Languages &languages,
                                                     const QString &defaultLocale,
                                                     QWidget *parent)
    : TBaseForm(parent)
    , m_kind(kind)
    , m_dialogs(dialogs)
    , m_import(std::move(import))
{
    const bool products = kind == Kind::Products;
    setObjectName(products ? u"ProductImportViewForm"_s : u"CustomerImportViewForm"_s);
    setClientSize(900, 520);
    // ID is kept out of the grid, so it cannot be edited by hand. A header of ID, NAME, CITY gives
    // the columns NAME and CITY, and the NAME cell carries the id.
    for (const QString &column : read.header)
        if (column != u"ID"_s)
            m_columns.append(column);
    auto *layout = new QVBoxLayout(PaMain());
    if (products) {
        auto *choices = new QHBoxLayout;
        DbcLanguage = namedWidget<QComboBox>(PaMain(), u"DbcLanguage"_s);
        for (const auto &[locale, name] : languages)
            DbcLanguage->addItem(name, locale);
        // The default language first ("hu" when none is marked).
        const int chosen =
            DbcLanguage->findData(defaultLocale.isEmpty() ? u"hu"_s : defaultLocale);
        // findData gives -1 when the wanted locale is not in the list, and max turns that into 0.
        // With hu and de offered and en as the default, hu is selected.
        DbcLanguage->setCurrentIndex(std::max(chosen, 0));
        CobIdentifyField = namedWidget<QComboBox>(PaMain(), u"CobIdentifyField"_s);
        // The order of these entries matters: BuImportClick takes index 1 as identification by
        // barcode.
        CobIdentifyField->addItems({text(u"ImportIdentifyIdNameCaption"_s, u"ID / Name"_s),
                                    text(u"VonalkodCaption"_s, u"Barcode"_s)});
        choices->addWidget(
            new QLabel(text(u"ImportLanguageCaption"_s, u"Import in this language:"_s), PaMain()));
        choices->addWidget(DbcLanguage);
        choices->addSpacing(16);
        choices->addWidget(new QLabel(
            text(u"ImportIdentifyFieldCaption"_s, u"Identify products by this field:"_s),
            PaMain()));
        choices->addWidget(CobIdentifyField);
        choices->addStretch(1);
        layout->addLayout(choices);
    }
    DbgPreview = namedWidget<QTableWidget>(PaMain(), u"DbgPreview"_s);
    DbgPreview->setColumnCount(int(m_columns.size()));
    QStringList captions;
    for (const QString &column : std::as_const(m_columns))
        captions.append(masterDataColumnCaption(Provider(), products, column));
    DbgPreview->setHorizontalHeaderLabels(captions);
    DbgPreview->setSelectionBehavior(QAbstractItemView::SelectRows);
    DbgPreview->setEditTriggers(QAbstractItemView::DoubleClicked |
                                QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);
    layout->addWidget(DbgPreview, 1);
    auto *buttons = new QHBoxLayout;
    BuNew = namedWidget<QPushButton>(PaMain(), u"BuNew"_s);
    BuNew->setText(text(u"NewCaption"_s, u"New"_s));
    BuDelete = namedWidget<QPushButton>(PaMain(), u"BuDelete"_s);
    BuDelete->setText(text(u"DeleteCaption"_s, u"Delete"_s));
    BuImport = namedWidget<QPushButton>(PaMain(), u"BuImport"_s);
    BuImport->setText(products ? text(u"ProductImportCaption"_s, u"Product import"_s)
                               : text(u"CustomerImportCaption"_s, u"Customer import"_s));
    BuClose = namedWidget<QPushButton>(PaMain(), u"BuClose"_s);
    BuClose->setText(products ? text(u"CancelButton"_s, u"Cancel"_s)
                              : text(u"CloseCaption"_s, u"Close"_s));
    buttons->addWidget(BuNew);
    buttons->addWidget(BuDelete);
    buttons->addStretch(1);
    buttons->addWidget(BuImport);
    buttons->addWidget(BuClose);
    layout->addLayout(buttons);
    SetVisualCaption(products
                         ? text(u"PreparedProductListCaption"_s, u"Prepared product list"_s)
                         : text(u"PreparedCustomerListCaption"_s, u"Prepared customer list"_s));
    connect(BuNew, &QPushButton::clicked, this, [this] { addRow(); });
    // currentRow() is -1 when no cell is current, and then nothing is removed. The row leaves the
    // grid alone, so the next import simply does not include it.
    connect(BuDelete, &QPushButton::clicked, this, [this] {
        if (DbgPreview->currentRow() >= 0)
            DbgPreview->removeRow(DbgPreview->currentRow());
    });
    connect(BuImport, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuImportClick(); }); });
    connect(BuClose, &QPushButton::clicked, this, [this] { reject(); });
    // Comes after m_columns and the grid's columns are set, because showRows places each value by
    // its position in m_columns.
    showRows(read.rows);
}

QString TMasterDataImportViewForm::text(const QString &key, const QString &fallback) const
{
    return ExportFile::textOr(Provider(), key, fallback);
}

void TMasterDataImportViewForm::showRows(const QList<StagedRow> &rows)
{
    // Going through zero rows deletes the old items, so after an import the grid holds just the
    // rows given here. The fill relies on sorting being off, the default: with it on, setItem
    // could move a row while its other cells are still being set.
    DbgPreview->setRowCount(0);
    DbgPreview->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < m_columns.size(); ++column) {
            auto *item = new QTableWidgetItem(rows.at(row).value(m_columns.at(column)));
            if (column == 0)
                item->setData(Qt::UserRole, rows.at(row).id);
            DbgPreview->setItem(row, column, item);
        }
    }
}

// A row added by hand takes the next free negative id: it names no stored record.
void TMasterDataImportViewForm::addRow()
{
    // Starting from 0 means positive ids have no influence. With the ids 7, -1 and -2 the minimum
    // is -2 and the new row gets -3; with no negative id present it gets -1.
    int id = 0;
    for (const StagedRow &row : rows())
        id = std::min(id, row.id);
    const int row = DbgPreview->rowCount();
    DbgPreview->insertRow(row);
    for (int column = 0; column < m_columns.size(); ++column) {
        auto *item = new QTableWidgetItem;
        if (column == 0)
            item->setData(Qt::UserRole, id - 1);
        DbgPreview->setItem(row, column, item);
    }
    // Opens the first cell for typing at once. Without columns there is no cell to make current or
    // to edit.
    if (!m_columns.isEmpty()) {
        DbgPreview->setCurrentCell(row, 0);
        DbgPreview->editItem(DbgPreview->item(row, 0));
    }
}

QList<StagedRow> TMasterDataImportViewForm::rows() const
{
    QList<StagedRow> list;
    for (int row = 0; row < DbgPreview->rowCount(); ++row) {
        StagedRow staged;
        for (int column = 0; column < m_columns.size(); ++column) {
            // A position without an item counts as an empty value, and a missing first item leaves
            // the id at StagedRow's own default. Values are trimmed, so spaces around a typed or
            // imported text do not reach the import.
            const QTableWidgetItem *item = DbgPreview->item(row, column);
            if (column == 0 && item)
                staged.id = item->data(Qt::UserRole).toInt();
            staged.values.insert(m_columns.at(column), item ? item->text().trimmed() : QString());
        }
        list.append(staged);
    }
    return list;
}

void TMasterDataImportViewForm::BuImportClick()
{
    DbgPreview->setCurrentItem(nullptr); // the cell being edited is taken first
    // The customer window has neither combo box, so its callback gets an empty locale and false.
    const QString locale = DbcLanguage ? DbcLanguage->currentData().toString() : QString();
    const bool byBarcode = CobIdentifyField && CobIdentifyField->currentIndex() == 1;
    const MasterDataImportRun run = m_import(rows(), locale, byBarcode);
    // The grid is left untouched here, so the user's corrections survive a failed run. The error
    // serves as both key and fallback: without a translation the key itself is shown.
    if (!run.ok) {
        m_dialogs.Information(text(run.error, run.error), false, itError);
        return;
    }
    // Refilled before the check, so rows already taken are gone from the grid and are not sent a
    // second time. If 10 rows were sent and 3 come back, the grid shows those 3 and the message
    // ends in (3). Closing the window after such a run rejects it although rows were taken, so the
    // dialog result alone does not tell whether anything was imported.
    showRows(run.left);
    if (!run.left.isEmpty()) {
        m_dialogs.Information(text(u"SomeItemsNotBeProcessedInformation"_s, {}) + u" ("_s +
                                  QString::number(run.left.size()) + u')',
                              false, itWarning);
        return;
    }
    m_dialogs.Information(text(u"CorrectImportMessage"_s, u"Import done"_s), false, itOK);
    accept();
}

#include "moc_tmasterdataimportviewform.cpp"
