/*
 * Builds the window that exports the customer or product list to CSV, and runs the export. The
 * constructor fills the tickable column list and the settings boxes; a newly picked separator or
 * string marker goes into the configuration at once and is not passed to the write callback. On
 * Export, BuExportClick settles the path, reads the ticked columns and options from the widgets
 * and hands them to that callback, which does the writing. A cancelled file choice or a failed
 * write leaves the window open with its choices; a successful write closes it as accepted.
 */
#include "exchange/masterdatacsv/ui/tmasterdataexportform.h"

#include "exchange/masterdatacsv/ui/columncaptions.h"

#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/slotguard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A combo box of the offered characters with the stored one chosen (none when it is not
// among them); every choice is stored at once.
QComboBox *characterBox(QWidget *parent, const QString &name, const QStringList &items,
                        const QString &stored, std::function<void(const QString &)> store)
{
    auto *box = namedWidget<QComboBox>(parent, name);
    box->addItems(items);
    // indexOf gives -1 for a stored value that is not offered, and index -1 leaves the box without
    // a choice, so the stored character stays until the user picks another.
    box->setCurrentIndex(int(items.indexOf(stored.trimmed())));
    // Connected after the stored value is selected: addItems makes the first entry current in an
    // empty box, and with the connection already in place that would overwrite the setting.
    QObject::connect(box, &QComboBox::currentTextChanged, parent,
                     [store = std::move(store)](const QString &text) {
                         if (!text.trimmed().isEmpty())
                             store(text.trimmed());
                     });
    return box;
}

} // namespace

TMasterDataExportForm::TMasterDataExportForm(Kind kind, const QStringList &columns,
                                             DialogService &dialogs,
                                             std::function<TConfig &()> config, Write write,
                                             QWidget *parent)
    : TBaseForm(parent)
    , m_kind(kind)
    , m_dialogs(dialogs)
    , m_config(std::move(config))
    , m_write(std::move(write))
{
    const bool products = kind == Kind::Products;
    setObjectName(products ? u"ProductExportForm"_s : u"CustomerExportForm"_s);
    setClientSize(460, 560);
    const QString caption = products ? text(u"ProductExportCaption"_s, u"Product export"_s)
                                     : text(u"CustomerExportCaption"_s, u"Customer export"_s);
    SetVisualCaption(caption + u" (csv)"_s);
    auto *layout = new QVBoxLayout(PaMain());
    auto *fields =
        new QGroupBox(u' ' + text(u"ExportableFieldsCaption"_s, u"Exportable fields"_s), PaMain());
    auto *fieldLayout = new QVBoxLayout(fields);
    LiFields = namedWidget<QListWidget>(fields, products ? u"LiProductFields"_s
                                                         : u"LiCustomerFields"_s);
    // The caption is translated for the user, so the column's own name travels in UserRole, where
    // chosenColumns reads it back. Changing the caption therefore cannot change which column is
    // exported.
    for (const QString &column : columns) {
        auto *item =
            new QListWidgetItem(masterDataColumnCaption(Provider(), products, column), LiFields);
        item->setData(Qt::UserRole, column);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    fieldLayout->addWidget(LiFields);
    BuCheckAll = namedWidget<QPushButton>(fields, u"BuCheckAll"_s);
    BuCheckAll->setText(text(u"SelectAllShortCaption"_s, u"All"_s));
    fieldLayout->addWidget(BuCheckAll);
    layout->addWidget(fields, 1);

    auto *settings = new QGroupBox(text(u"CSVparameterCaption"_s, u"CSV settings"_s), PaMain());
    auto *settingsLayout = new QHBoxLayout(settings);
    // This reference serves the constructor alone. The store callbacks and BuExportClick call
    // m_config() again, so each works on the configuration that is returned at that moment.
    TConfig &stored = m_config();
    CoBseparator = characterBox(settings, u"CoBseparator"_s, {u";"_s, u","_s, u"/"_s, u":"_s},
                                stored.GetCSV_separator(),
                                [this](const QString &text) { m_config().SetCSV_separator(text); });
    CoBdelimiter = characterBox(settings, u"CoBdelimiter"_s, {u"\""_s, u"'"_s},
                                stored.GetCSV_delimiter(),
                                [this](const QString &text) { m_config().SetCSV_delimiter(text); });
    settingsLayout->addWidget(new QLabel(text(u"SeparatorCaption"_s, u"Separator"_s) + u':',
                                         settings));
    settingsLayout->addWidget(CoBseparator);
    settingsLayout->addWidget(new QLabel(text(u"DelimiterCaption"_s, u"Delimiter"_s) + u':',
                                         settings));
    settingsLayout->addWidget(CoBdelimiter);
    settingsLayout->addStretch(1);
    layout->addWidget(settings);

    // The two radio buttons share PaMain as parent, which makes them exclude each other in Qt.
    // BuExportClick therefore reads RbLanguagedFieldName alone: unchecked means the original
    // names.
    RbOriginalFieldName = namedWidget<QRadioButton>(PaMain(), u"RbOriginalFieldName"_s);
    RbOriginalFieldName->setText(text(u"OriginalFieldNamesCaption"_s, u"Original field names"_s));
    RbOriginalFieldName->setChecked(true);
    RbLanguagedFieldName = namedWidget<QRadioButton>(PaMain(), u"RbLanguagedFieldName"_s);
    RbLanguagedFieldName->setText(
        text(u"LanguagedFieldNamesCaption"_s, u"Field names in the language"_s));
    layout->addWidget(RbOriginalFieldName);
    layout->addWidget(RbLanguagedFieldName);
    // For customers ChbExportAllCategory stays null, so code that reads it has to test the pointer
    // first.
    if (products) {
        ChbExportAllCategory = namedWidget<QCheckBox>(PaMain(), u"ChbExportAllCategory"_s);
        ChbExportAllCategory->setText(
            text(u"ExportAllCategoryCaption"_s, u"Export every category"_s));
        layout->addWidget(ChbExportAllCategory);
    }
    auto *buttons = new QHBoxLayout;
    BuExport = namedWidget<QPushButton>(PaMain(), u"BuExport"_s);
    BuExport->setText(caption);
    BuCancel = namedWidget<QPushButton>(PaMain(), u"BuCancel"_s);
    BuCancel->setText(text(u"CancelButton"_s, u"Cancel"_s));
    buttons->addStretch(1);
    buttons->addWidget(BuExport);
    buttons->addWidget(BuCancel);
    layout->addLayout(buttons);

    connect(BuCheckAll, &QPushButton::clicked, this, [this] {
        for (int row = 0; row < LiFields->count(); ++row)
            LiFields->item(row)->setCheckState(Qt::Checked);
    });
    connect(BuExport, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuExportClick(); }); });
    connect(BuCancel, &QPushButton::clicked, this, [this] { reject(); });
}

QString TMasterDataExportForm::text(const QString &key, const QString &fallback) const
{
    return ExportFile::textOr(Provider(), key, fallback);
}

QStringList TMasterDataExportForm::chosenColumns() const
{
    // Reads the rows from top to bottom, so the columns come out in the order the constructor
    // received them. With three columns and the second unticked, the result holds the first and
    // the third; with nothing ticked it is empty.
    QStringList chosen;
    for (int row = 0; row < LiFields->count(); ++row)
        if (LiFields->item(row)->checkState() == Qt::Checked)
            chosen.append(LiFields->item(row)->data(Qt::UserRole).toString());
    return chosen;
}

void TMasterDataExportForm::BuExportClick()
{
    // The configured folder may be unset or gone by now, in which case the dialog starts in the
    // home folder. A folder /data/out that exists gives /data/out joined with the suggested name.
    // The setting is just read here; choosing another folder does not change it.
    QString folder = m_config().GetDataexport_Path();
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    const QString suggested = m_kind == Kind::Products ? u"Ledgora_Adatexport_Termekek.csv"_s
                                                       : u"Ledgora_Adatexport_Vevok.csv"_s;
    const QString path =
        chooseFile ? chooseFile()
                   : QFileDialog::getSaveFileName(
                         this, text(u"ExportfileSelectionDialogCaption"_s, {}),
                         QDir(folder).filePath(suggested), u"CSV file (*.csv)"_s);
    if (path.isEmpty())
        return;
    // The pointer test comes first because customers have no such check box; they pass false for
    // the further categories.
    const ExportResult result =
        m_write(path, chosenColumns(), ChbExportAllCategory && ChbExportAllCategory->isChecked(),
                RbLanguagedFieldName->isChecked());
    // Returning without accept() keeps the window and its ticks, so the user can choose another
    // file and try again.
    if (!result.ok) {
        m_dialogs.Information(ExportFile::failureText(Provider(), result), false, itError);
        return;
    }
    m_dialogs.Information(text(u"CorrectExportMessage"_s, u"Export done"_s), false, itOK);
    accept();
}

#include "moc_tmasterdataexportform.cpp"
