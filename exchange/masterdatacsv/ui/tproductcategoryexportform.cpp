/*
 * Exports the products of the ticked categories into one CSV file. The constructor builds the
 * window and ends by loading the categories from the database, each list item keeping its
 * category's id. BuExportClick collects the ticked ids, settles the path and the language, and
 * leaves the writing to CategoryCsv::write. With nothing ticked, a cancelled file choice or a
 * failed write the window stays open; a successful write closes it as accepted.
 */
#include "exchange/masterdatacsv/ui/tproductcategoryexportform.h"

#include "data/datamodule/tdataform.h"
#include "exchange/masterdatacsv/categorycsv.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/balloonmessage.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/shellballoon.h"
#include "foundation/ui/slotguard.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TProductCategoryexportForm::TProductCategoryexportForm(TDataForm &data, DialogService &dialogs,
                                                       std::function<TConfig &()> config,
                                                       QWidget *parent)
    : TBaseForm(parent)
    , m_data(data)
    , m_dialogs(dialogs)
    , m_config(std::move(config))
{
    setObjectName(u"ProductCategoryexportForm"_s);
    setClientSize(420, 420);
    auto *layout = new QVBoxLayout(PaMain());
    auto *information = new QLabel(
        text(u"ProductExportToWSInformation"_s,
             u"The data of the products in the chosen categories are written into one CSV "
             "file; a product is written once however many of them it belongs to."_s),
        PaMain());
    information->setWordWrap(true);
    layout->addWidget(information);
    ClbCategory = namedWidget<QListWidget>(PaMain(), u"ClbCategory"_s);
    layout->addWidget(ClbCategory, 1);
    auto *buttons = new QHBoxLayout;
    BuCheckAll = namedWidget<QPushButton>(PaMain(), u"BuCheckAll"_s);
    BuCheckAll->setText(text(u"SelectAllItemCaption"_s, u"Select all"_s));
    BuExport = namedWidget<QPushButton>(PaMain(), u"BuExport"_s);
    BuExport->setText(text(u"ExportShortCaption"_s, u"Export"_s));
    BuCancel = namedWidget<QPushButton>(PaMain(), u"BuCancel"_s);
    BuCancel->setText(text(u"CancelButton"_s, u"Cancel"_s));
    buttons->addWidget(BuCheckAll);
    buttons->addStretch(1);
    buttons->addWidget(BuExport);
    buttons->addWidget(BuCancel);
    layout->addLayout(buttons);
    SetVisualCaption(text(u"ExportToWebshopCaption"_s, u"Export to webshop"_s));
    connect(BuCheckAll, &QPushButton::clicked, this, [this] {
        for (int row = 0; row < ClbCategory->count(); ++row)
            ClbCategory->item(row)->setCheckState(Qt::Checked);
    });
    connect(BuExport, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuExportClick(); }); });
    connect(BuCancel, &QPushButton::clicked, this, [this] { reject(); });
    // Runs last because it fills ClbCategory, which has to exist by then.
    FillCategoryList();
}

TProductCategoryexportForm::~TProductCategoryexportForm() = default;

QString TProductCategoryexportForm::text(const QString &key, const QString &fallback) const
{
    return ExportFile::textOr(Provider(), key, fallback);
}

void TProductCategoryexportForm::FillCategoryList()
{
    // Clearing first lets the list be loaded again without doubled entries; ticks set before are
    // lost.
    ClbCategory->clear();
    Cursor rows = m_data.DataBase.openCursor(u"SELECT ID, NAME FROM CATEGORY ORDER BY NAME"_s);
    while (rows.next()) {
        auto *item = new QListWidgetItem(rows.toString(1), ClbCategory);
        // Names are for display, and two categories may share one, so the id kept here is what
        // BuExportClick hands to the export.
        item->setData(Qt::UserRole, int(rows.toInt(0)));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Qt draws a check box only for an item that has a check state, so the state is set
        // explicitly even though it is unticked.
        item->setCheckState(Qt::Unchecked);
    }
}

void TProductCategoryexportForm::BuExportClick()
{
    QList<int> chosen;
    for (int row = 0; row < ClbCategory->count(); ++row)
        if (ClbCategory->item(row)->checkState() == Qt::Checked)
            chosen.append(ClbCategory->item(row)->data(Qt::UserRole).toInt());
    // Checked before any file is asked for, so the user does not pick a path for an export without
    // categories. The balloon points at the list and the window stays open.
    if (chosen.isEmpty()) {
        ShellBalloon::showAtControl(
            ClbCategory, {u"ClbCategory"_s, text(u"WarningCaption"_s, u"Warning"_s) + u'!',
                          text(u"ItemsNotSelectedInformation"_s, u"Nothing is selected"_s),
                          BalloonIcon::Warning});
        return;
    }
    TConfig &config = m_config();
    // An unset or vanished folder is replaced by the home folder as the dialog's starting point.
    // When chooseFile is set, it gets just the suggested name and this folder is not used.
    QString folder = config.GetDataexport_Path();
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    const QString suggested = u"Vendrix_Termek_Kategoria.csv"_s;
    const QString path = chooseFile ? chooseFile(suggested)
                                    : QFileDialog::getSaveFileName(
                                          this, text(u"ExportfileSelectionDialogCaption"_s, {}),
                                          QDir(folder).filePath(suggested),
                                          u"CSV file (*.csv)"_s);
    if (path.isEmpty())
        return;
    // The folder is put into the configuration before the write, so the next export starts there
    // even if this one fails. Choosing /data/out/list.csv sets /data/out.
    config.SetDataexport_Path(QFileInfo(path).absolutePath());
    // The export needs one language for its texts; hu stands in when no default language is set.
    QString locale = m_data.GetDefaultLanguageLocale();
    if (locale.isEmpty())
        locale = u"hu"_s;
    const ExportResult result = CategoryCsv::write(m_data, chosen, locale, path);
    if (!result.ok) {
        m_dialogs.Information(ExportFile::failureText(Provider(), result), false, itError);
        return;
    }
    m_dialogs.Information(text(u"CorrectExportMessage"_s, u"Exporting done!"_s), false,
                          itInformation);
    accept();
}

#include "moc_tproductcategoryexportform.cpp"
