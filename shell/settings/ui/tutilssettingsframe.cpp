/*
 * Offers utility actions in three tabs: archive and data exchange, postal codes, and the tax audit
 * export. The buttons run callbacks from m_services, open a window, or bring a postal code package
 * to importZipPackage, from a chosen file or from the upgrade service. The two check boxes write
 * to config() as soon as they are clicked, and Load reads them back. buildUi sets no captions;
 * ProviderNeedSet adds them and finds several widgets by object name, so the names in both must
 * agree.
 */
#include "shell/settings/ui/tutilssettingsframe.h"

#include "data/datamodule/tdataform.h"
#include "data/ziptable/zipimport.h"
#include "exchange/listexport/ui/ttaxauditexportform.h"
#include "foundation/net/tupgradecommand.h"
#include "foundation/shared/shellservices.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The widgets must exist before the text handler is set and LoadFrame runs, because
// ProviderNeedSet and Load use the ui pointers without checking them.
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
    using Exchange = SettingsPageServices::Exchange;
    // The five exchange buttons differ only in name and operation. A new entry also needs one with
    // the same name in ProviderNeedSet, or its button stays without a caption.
    const struct
    {
        const char16_t *name;
        Exchange what;
    } exchanges[] = {{u"BuProductExport", Exchange::ProductExport},
                     {u"BuCustomerExport", Exchange::CustomerExport},
                     {u"BuInvoiceExport", Exchange::InvoiceExport},
                     {u"BuProductImport", Exchange::ProductImport},
                     {u"BuCustomerImport", Exchange::CustomerImport}};
    for (const auto &exchange : exchanges) {
        auto *button = new QPushButton(exportImport);
        button->setObjectName(QString::fromUtf16(exchange.name));
        // A disabled button sends no click, and this keeps the call below from running on an empty
        // std::function, which would throw.
        button->setEnabled(bool(m_services.exchange));
        // The operation is copied into the handler, since the table it comes from is gone once
        // buildUi returns.
        connect(button, &QPushButton::clicked, this, [this, what = exchange.what] {
            runGuarded(this, [this, what] { m_services.exchange(what); });
        });
        exportLayout->addWidget(button);
    }
    ui.ChbBruttoPriceOnProductImport = new QCheckBox(exportImport);
    ui.ChbBruttoPriceOnProductImport->setObjectName(u"ChbBruttoPriceOnProductImport"_s);
    // clicked, unlike toggled, is not sent by setChecked(), so filling the box in Load does not
    // count as a choice of the user.
    connect(ui.ChbBruttoPriceOnProductImport, &QCheckBox::clicked, this,
            [this] { runGuarded(this, [this] { ChbBruttoPriceOnProductImportClick(); }); });
    exportLayout->addWidget(ui.ChbBruttoPriceOnProductImport);
    exportLayout->addStretch();
    // The title stays empty until ProviderNeedSet sets it by index, so the three tabs must be
    // added in the order used there.
    ui.PcUtils->addTab(exportImport, QString());

    auto *zip = new QWidget(ui.PcUtils);
    zip->setObjectName(u"TsIranyitoszam"_s);
    auto *zipLayout = new QVBoxLayout(zip);
    ui.ChbFillCityByZip = new QCheckBox(zip);
    ui.ChbFillCityByZip->setObjectName(u"ChbFillCityByZip"_s);
    connect(ui.ChbFillCityByZip, &QCheckBox::clicked, this,
            [this] { runGuarded(this, [this] { ChbFillCityByZipClick(); }); });
    zipLayout->addWidget(ui.ChbFillCityByZip);
    auto *upgrade = new QGroupBox(zip);
    upgrade->setObjectName(u"GbZipCodeUpgrade"_s);
    auto *upgradeLayout = new QHBoxLayout(upgrade);
    ui.BuZipFromInternet = new QPushButton(upgrade);
    ui.BuZipFromInternet->setObjectName(u"BuZipFromInternet"_s);
    connect(ui.BuZipFromInternet, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuZipFromInternetClick(); }); });
    ui.BuZipFromFile = new QPushButton(upgrade);
    ui.BuZipFromFile->setObjectName(u"BuZipFromFile"_s);
    connect(ui.BuZipFromFile, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuZipFromFileClick(); }); });
    upgradeLayout->addWidget(ui.BuZipFromInternet);
    upgradeLayout->addWidget(ui.BuZipFromFile);
    zipLayout->addWidget(upgrade);
    zipLayout->addStretch();
    ui.PcUtils->addTab(zip, QString());

    // The tax authority's audit data supply: its filters and exports in a window of their own.
    auto *audit = new QWidget(ui.PcUtils);
    audit->setObjectName(u"TsAEA"_s);
    auto *auditLayout = new QVBoxLayout(audit);
    auto *aea = new QPushButton(audit);
    aea->setObjectName(u"BuAEAWindow"_s);
    // The window is made for each click and destroyed when exec() returns, so the object keeps
    // nothing from one opening to the next.
    connect(aea, &QPushButton::clicked, this, [this] {
        runGuarded(this, [this] {
            TTaxAuditExportForm form({m_services.data, m_services.dialogs}, this);
            form.exec();
        });
    });
    auditLayout->addWidget(aea);
    auditLayout->addStretch();
    ui.PcUtils->addTab(audit, QString());
}

void TUtilsSettingsFrame::ProviderNeedSet()
{
    ui.PcUtils->setTabText(0, text(u"ExportImportCaption"_s, u"Export - Import"_s));
    ui.PcUtils->setTabText(1, text(u"IranyitoszamCaption"_s, u"Postal code"_s));
    ui.PcUtils->setTabText(2, text(u"TaxAuditTabCaption"_s, u"Tax audit data supply"_s));
    // This button has no member in ui. The pointer found is used without a check, so the object
    // name must stay the one given in buildUi.
    ui.PcUtils->findChild<QPushButton *>(u"BuAEAWindow"_s)
        ->setText(text(u"TaxAuditXmlCaption"_s, u"Generate the tax audit XML file"_s));
    ui.BuArchive->setText(text(u"ArchiveDatabaseCaption"_s, u"Archive the database"_s));
    const struct
    {
        const char16_t *name;
        const char16_t *key;
        const char16_t *fallback;
    } captions[] = {{u"BuProductExport", u"ProductExportCaption", u"Product export"},
                    {u"BuCustomerExport", u"CustomerExportCaption", u"Customer export"},
                    {u"BuInvoiceExport", u"InvoiceExportCaption", u"Invoice export"},
                    {u"BuProductImport", u"ProductImportCaption", u"Product import"},
                    {u"BuCustomerImport", u"CustomerImportCaption", u"Customer import"}};
    for (const auto &caption : captions) {
        // Here a name without a button is passed over.
        if (auto *button = ui.PcUtils->findChild<QPushButton *>(QString::fromUtf16(caption.name)))
            button->setText(
                text(QString::fromUtf16(caption.key), QString::fromUtf16(caption.fallback)));
    }
    ui.ChbBruttoPriceOnProductImport->setText(
        text(u"BruttoPriceOnProductImportCaption"_s, u"Gross price in product import"_s));
    ui.PcUtils->findChild<QGroupBox *>(u"GbZipCodeUpgrade"_s)
        ->setTitle(text(u"ZipCodeUpgradeCaption"_s, u"ZIP code upgrade"_s));
    ui.BuZipFromInternet->setText(text(u"FromInternetCaption"_s, u"From internet"_s));
    ui.BuZipFromFile->setText(text(u"FromFileCaption"_s, u"From file"_s));
    ui.ChbFillCityByZip->setText(
        text(u"FillCityByZipInformation"_s,
             u"The automatic filling in of a city name based on zip code"_s));
}

// chooseZipPackage, when set, takes the place of the file dialog. An empty name, which the dialog
// gives on cancel, ends the action without a message.
void TUtilsSettingsFrame::BuZipFromFileClick()
{
    const QString file =
        chooseZipPackage
            ? chooseZipPackage()
            : QFileDialog::getOpenFileName(this, QString(),
                                           QString::fromUtf16(ZipImport::PackageName),
                                           u"Ledgora Zip Codes (Ledgora_ZipCodes.ktf)"_s);
    if (!file.isEmpty())
        importZipPackage(file);
}

// Uses two commands in turn: the first asks whether there is a package, the second downloads it
// into the program's folder. The import runs only after both succeeded.
void TUtilsSettingsFrame::BuZipFromInternetClick()
{
    const QString url = config().GetUpgradeServiceURL();
    const QString package =
        QDir(m_services.shell.appDir()).filePath(QString::fromUtf16(ZipImport::PackageName));
    // Gives each request a fresh command with the same proxy settings and error handler. The
    // handler shows the error itself, or a general text when the message is empty, which is why
    // most failure returns below say nothing.
    const auto make = [this] {
        auto command = std::make_unique<TUpgradeCommand>(
            TProxyAuthHandler(), [this](int result, const QString &message) {
                if (result != TCommonCommand::Success)
                    m_services.dialogs.Information(message.isEmpty()
                                                       ? text(u"ExportErrorMessage"_s)
                                                       : message,
                                                   false, itError);
            });
        command->SetProxy(config().GetProxyServer(), config().GetProxyPort(),
                          config().GetProxyEnable());
        // Runs after the proxy has been set, so it can replace that setting too.
        if (configureCommand)
            configureCommand(*command);
        return command;
    };
    const auto check = make();
    // FHasNewVersion is looked at only after Success. A successful answer with nothing new ends
    // here without a message.
    if (check->GetNewVersion(url, QString(), u"2000.01.01"_s, 20) != TCommonCommand::Success ||
        !check->FHasNewVersion)
        return;
    const auto download = make();
    // A data package: its rows are checked as they are read, it runs nothing.
    download->SetSignatureRequired(false);
    const int result = download->DownloadNewVersion(url, QString(), package, u"2000.01.01"_s, 20);
    // Tested before the general failure below, because a refused package has a message of its own
    // and the other failures return without one.
    if (result == TUpgradeCommand::PackageRefused) {
        m_services.dialogs.Information(text(u"ZipPackageRefusedError"_s), false, itError);
        return;
    }
    if (result != TCommonCommand::Success)
        return;
    importZipPackage(package);
    // The downloaded file serves only this import and is removed whether or not its rows could be
    // read. A file the user chose is left in place.
    QFile::remove(package);
}

// Common end of both ways to get a package. It reports the outcome to the user itself and returns
// nothing, so the callers cannot tell success from failure.
void TUtilsSettingsFrame::importZipPackage(const QString &packageFile)
{
    const ZipImport::Result result = ZipImport::importPackage(m_services.data.DataBase, packageFile);
    if (result.ok) {
        m_services.dialogs.Information(text(u"CorrectImportMessage"_s, u"Importing done!"_s));
        return;
    }
    QString warning = text(u"CheckSeparatorWarning"_s, u"Check the separator char or data in line %d!"_s);
    warning.replace(u"%d"_s, QString::number(result.badLine > 0 ? result.badLine : 1));
    m_services.dialogs.Information(warning, false, itWarning);
}

// Fetches at most one row instead of counting them; a result that is not valid is taken as an
// empty table.
bool TUtilsSettingsFrame::zipTableEmpty() const
{
    return !m_services.data.DataBase.scalar(u"SELECT FIRST 1 ZIP FROM ZIP_HUN"_s).isValid();
}

void TUtilsSettingsFrame::Load()
{
    // Makes both click handlers return without writing to config() while the boxes are filled. The
    // former value comes back when the function ends.
    const QScopedValueRollback muted(m_muted, true);
    ui.PcUtils->setCurrentIndex(0);
    ui.ChbBruttoPriceOnProductImport->setChecked(config().GetBruttoPriceOnProductImport());
    // The stored setting counts only when there are postal codes to use. With true stored and an
    // empty table the box shows unticked, but config() is not changed, so a Load after an import
    // ticks it again.
    const bool fill = !zipTableEmpty() && config().GetFillCityByZip();
    ui.ChbFillCityByZip->setChecked(fill);
    // Passes on the value in effect, which can be false while the stored one is true.
    if (m_services.fillCityByZipChanged)
        m_services.fillCityByZipChanged(fill);
}

// True only when the user agreed and the archiveDatabase callback exists and returned true. The
// button's handler ignores the result.
bool TUtilsSettingsFrame::BuArchiveClick()
{
    QString question = text(u"ConfirmArchive"_s, u"Do you want to archive the database?"_s);
    // The fallback text has no %1, and QString::arg prints a warning when there is no marker to
    // replace, so the path goes in only where the text has a place for it.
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

// Settles the final state of the box first, then stores it and reports it, so config() and the
// listener get the same value.
void TUtilsSettingsFrame::ChbFillCityByZipClick()
{
    if (m_muted)
        return;
    // The tick is taken back when there are no postal codes, even if there is no showBalloon
    // callback to say why. Unticking needs no look at the table.
    if (ui.ChbFillCityByZip->isChecked() && zipTableEmpty()) {
        if (m_services.showBalloon)
            m_services.showBalloon(
                text(u"WarningCaption"_s, u"Warning"_s) + u'!',
                text(u"ZipTableEmptyWarning"_s),
                ui.ChbFillCityByZip, 1);
        // The mute covers only the untick and ends with this block; the lines after it still store
        // the result.
        const QScopedValueRollback muted(m_muted, true);
        ui.ChbFillCityByZip->setChecked(false);
    }
    // Read again because the tick may just have been taken back: ticking the box with an empty
    // table stores and reports false.
    const bool fill = ui.ChbFillCityByZip->isChecked();
    config().SetFillCityByZip(fill);
    if (m_services.fillCityByZipChanged)
        m_services.fillCityByZipChanged(fill);
}

#include "moc_tutilssettingsframe.cpp"
