#include "shell/settings/ui/tutilssettingsframe.h"

#include "data/datamodule/tdataform.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"

#include <QCheckBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TUtilsSettingsFrame::TUtilsSettingsFrame(const SettingsPageServices &services, QWidget *parent)
    : TSettingsPage(services, 35, parent)
{
    setObjectName(u"Utils"_s);
    buildUi();
    Provider()->setOnNeedSet([this](QObject *) { ProviderNeedSet(); });
    LoadFrame();
}

void TUtilsSettingsFrame::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    ui.PcUtils = new QTabWidget(this);
    ui.PcUtils->setObjectName(u"PcUtils"_s);
    layout->addWidget(ui.PcUtils);

    auto *exportImport = new QWidget(ui.PcUtils);
    exportImport->setObjectName(u"TsExportImport"_s);
    auto *exportLayout = new QVBoxLayout(exportImport);
    ui.BuArchive = new QPushButton(exportImport);
    ui.BuArchive->setObjectName(u"BuArchive"_s);
    connect(ui.BuArchive, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuArchiveClick(); }); });
    exportLayout->addWidget(ui.BuArchive);
    ui.ChbBruttoPriceOnProductImport = new QCheckBox(exportImport);
    ui.ChbBruttoPriceOnProductImport->setObjectName(u"ChbBruttoPriceOnProductImport"_s);
    connect(ui.ChbBruttoPriceOnProductImport, &QCheckBox::clicked, this,
            [this] { runGuarded(this, [this] { ChbBruttoPriceOnProductImportClick(); }); });
    exportLayout->addWidget(ui.ChbBruttoPriceOnProductImport);
    exportLayout->addStretch();
    ui.PcUtils->addTab(exportImport, QString());

    auto *zip = new QWidget(ui.PcUtils);
    zip->setObjectName(u"TsIranyitoszam"_s);
    auto *zipLayout = new QVBoxLayout(zip);
    ui.ChbFillCityByZip = new QCheckBox(zip);
    ui.ChbFillCityByZip->setObjectName(u"ChbFillCityByZip"_s);
    connect(ui.ChbFillCityByZip, &QCheckBox::clicked, this,
            [this] { runGuarded(this, [this] { ChbFillCityByZipClick(); }); });
    zipLayout->addWidget(ui.ChbFillCityByZip);
    zipLayout->addStretch();
    ui.PcUtils->addTab(zip, QString());
}

void TUtilsSettingsFrame::ProviderNeedSet()
{
    ui.PcUtils->setTabText(0, text(u"ExportImportCaption"_s, u"Export - Import"_s));
    ui.PcUtils->setTabText(1, text(u"IranyitoszamCaption"_s, u"Postal code"_s));
    ui.BuArchive->setText(text(u"ArchiveDatabaseCaption"_s, u"Archive the database"_s));
    ui.ChbBruttoPriceOnProductImport->setText(
        text(u"BruttoPriceOnProductImportCaption"_s, u"Gross price in product import"_s));
    ui.ChbFillCityByZip->setText(
        text(u"FillCityByZipInformation"_s,
             u"The automatic filling in of a city name based on zip code"_s));
}

bool TUtilsSettingsFrame::zipTableEmpty() const
{
    return !m_services.data.DataBase.scalar(u"SELECT FIRST 1 ZIP FROM ZIP_HUN"_s).isValid();
}

void TUtilsSettingsFrame::Load()
{
    const QScopedValueRollback muted(m_muted, true);
    ui.PcUtils->setCurrentIndex(0);
    ui.ChbBruttoPriceOnProductImport->setChecked(config().GetBruttoPriceOnProductImport());
    const bool fill = !zipTableEmpty() && config().GetFillCityByZip();
    ui.ChbFillCityByZip->setChecked(fill);
    if (m_services.fillCityByZipChanged)
        m_services.fillCityByZipChanged(fill);
}

bool TUtilsSettingsFrame::BuArchiveClick()
{
    QString question = text(u"ConfirmArchive"_s, u"Do you want to archive the database?"_s);
    if (question.contains(u"%1"_s))
        question = question.arg(config().GetArchivePath());
    if (m_services.dialogs.Confirmation(question, false, ctConfirmation) != crYes)
        return false;
    return m_services.archiveDatabase && m_services.archiveDatabase();
}

void TUtilsSettingsFrame::ChbBruttoPriceOnProductImportClick()
{
    if (!m_muted)
        config().SetBruttoPriceOnProductImport(ui.ChbBruttoPriceOnProductImport->isChecked());
}

void TUtilsSettingsFrame::ChbFillCityByZipClick()
{
    if (m_muted)
        return;
    if (ui.ChbFillCityByZip->isChecked() && zipTableEmpty()) {
        if (m_services.showBalloon)
            m_services.showBalloon(
                text(u"WarningCaption"_s, u"Warning"_s) + u'!',
                text(u"ZipTableEmptyWarning"_s),
                ui.ChbFillCityByZip, 1);
        const QScopedValueRollback muted(m_muted, true);
        ui.ChbFillCityByZip->setChecked(false);
    }
    const bool fill = ui.ChbFillCityByZip->isChecked();
    config().SetFillCityByZip(fill);
    if (m_services.fillCityByZipChanged)
        m_services.fillCityByZipChanged(fill);
}
