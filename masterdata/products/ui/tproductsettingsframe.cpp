/*
 * Shows and edits the settings of the price list and of the automatic product upload, on two tabs.
 * There is no save step: each handler writes its value to the configuration at once, through a
 * wrapper that ignores signals while the frame is loading. Load() goes the other way and fills the
 * controls from the configuration. The upload itself is the work of an exporter, given by the
 * services or created here, to which the timer and export methods pass their calls. A flag tells
 * whether the password in its field was typed here or only loaded, which decides what happens to
 * it when the server changes.
 */
#include "masterdata/products/ui/tproductsettingsframe.h"

#include "data/users/accessrights.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/ui/slotguard.h"
#include "masterdata/products/productexport.h"
#include "masterdata/products/ui/autoproductexporter.h"
#include "masterdata/products/ui/producttexts.h"
#include "foundation/dataset/displayformat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The order counts: handlers made in buildUi() use m_exporter, and Load() fills the controls that
// buildUi() creates, so LoadFrame() stays last.
TProductSettingsFrame::TProductSettingsFrame(ProductSettingsServices services, QWidget *parent)
    : TBaseSettingsFrame(parent)
    , m_services(std::move(services))
{
    setObjectName(u"ProductSettingsFrame"_s);
    m_exporter = m_services.exporter;
    // An exporter from the services is used as it is and stays with its owner. The one made here
    // is a child of the frame and goes with it.
    if (!m_exporter)
        m_exporter = new AutoProductExporter({m_services.ws, m_services.dialogs, m_services.config,
                                              m_services.mainFormActive, m_services.caFile},
                                             this);
    // Keeps the date of the last upload current while the frame is open, also when the upload was
    // not started from here.
    connect(m_exporter, &AutoProductExporter::Uploaded, this, [this] { showLastExport(); });
    // The default chooser is a member so that it can be replaced; the button's handler also
    // accepts it being empty.
    chooseHeaderImage = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(),
                                            u"*.bmp *.gif *.jpg *.jpeg *.png"_s);
    };
    buildUi();
    // The captions whose words other captions share are set by their keys at a change of
    // language (the others follow the program's own pass over the windows).
    Provider()->setOnNeedSet([this](QObject *) {
        ui.ChbNameColumn->setText(text(u"NameCaption"_s));
        ui.ChbCurrencyColumn->setText(text(u"CurrencyCaption"_s));
        ui.ChQUColumn->setText(text(u"QuantityUnitCaption"_s));
        ui.ChbArticleNrColumn->setText(text(u"CikkszamCaption"_s));
        // The item texts are changed in place, which keeps the current index. Refilling the box
        // would move the index and so store another order.
        ui.CbPricelistOrder->setItemText(0, text(u"NameCaption"_s));
        ui.CbPricelistOrder->setItemText(1, text(u"CikkszamCaption"_s));
        ui.CbPricelistOrder->setToolTip(text(u"RendezettsegCaption"_s));
        ui.BuLoadImage->setText(text(u"PriceListHeaderImageChooseCaption"_s));
        // The caption is part of the label's text, so the whole line is built again in the new
        // language.
        showLastExport();
    });
    LoadFrame();
}

QString TProductSettingsFrame::text(const QString &key) const
{
    return productText(key);
}

// Creates both tabs and then connects the controls. The values come later from Load(), so what is
// set here is only what no setting decides.
void TProductSettingsFrame::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    ui.Tabs = new QTabWidget(this);
    layout->addWidget(ui.Tabs);

    auto *priceList = new QWidget(ui.Tabs);
    auto *priceLayout = new QVBoxLayout(priceList);
    auto *validity = new QGroupBox(text(u"ValidityCaption"_s), priceList);
    auto *validityRow = new QHBoxLayout(validity);
    ui.EdValidityText = new QLineEdit(validity);
    ui.EdValidityText->setObjectName(u"EdValidityText"_s);
    ui.EdValidityText->setMaxLength(255);
    ui.BuValidityDate = new QPushButton(u"…"_s, validity);
    ui.BuValidityDate->setObjectName(u"BuValidityDate"_s);
    validityRow->addWidget(ui.EdValidityText, 1);
    validityRow->addWidget(ui.BuValidityDate);
    priceLayout->addWidget(validity);
    ui.BuPrintPriceList = new QPushButton(text(u"PriceListPrintWithAllProduct"_s), priceList);
    ui.BuPrintPriceList->setObjectName(u"BuPrintPriceList"_s);
    // Without a print callback the button stays disabled; its handler checks the callback once
    // more.
    ui.BuPrintPriceList->setEnabled(bool(m_services.printPriceList));
    priceLayout->addWidget(ui.BuPrintPriceList);
    auto *columns = new QGroupBox(text(u"ColumnsCaption"_s), priceList);
    auto *columnLayout = new QVBoxLayout(columns);
    const auto box = [columns, columnLayout](const QString &name, const QString &caption) {
        auto *member = new QCheckBox(caption, columns);
        member->setObjectName(name);
        columnLayout->addWidget(member);
        return member;
    };
    // The name column cannot be switched off: the box is ticked and disabled, and columnClicked()
    // always writes 1 in its place.
    ui.ChbNameColumn = box(u"ChbNameColumn"_s, text(u"NameCaption"_s));
    ui.ChbNameColumn->setChecked(true);
    ui.ChbNameColumn->setEnabled(false);
    ui.ChbPriceColumn = box(u"ChbPriceColumn"_s, text(u"PriceListNetPriceCaption"_s));
    ui.ChbBruttoPriceColumn = box(u"ChbBruttoPriceColumn"_s, text(u"PriceListGrossPriceCaption"_s));
    ui.ChbCurrencyColumn = box(u"ChbCurrencyColumn"_s, text(u"CurrencyCaption"_s));
    ui.ChQUColumn = box(u"ChQUColumn"_s, text(u"QuantityUnitCaption"_s));
    ui.ChbArticleNrColumn = box(u"ChbArticleNrColumn"_s, text(u"CikkszamCaption"_s));
    ui.CbPricelistOrder = new QComboBox(columns);
    ui.CbPricelistOrder->setObjectName(u"CbPricelistOrder"_s);
    // The index is the stored value, 0 for the name and 1 for the article number, so the order of
    // these two texts must not change.
    ui.CbPricelistOrder->addItems({text(u"NameCaption"_s), text(u"CikkszamCaption"_s)});
    ui.CbPricelistOrder->setToolTip(text(u"RendezettsegCaption"_s));
    columnLayout->addWidget(ui.CbPricelistOrder);
    priceLayout->addWidget(columns);
    auto *header = new QGroupBox(text(u"HeaderImageCaption"_s), priceList);
    auto *headerRow = new QHBoxLayout(header);
    ui.ChbPriceListHeader = new QCheckBox(header);
    ui.ChbPriceListHeader->setObjectName(u"ChbPriceListHeader"_s);
    ui.ChbPriceListHeader->setText(productText(u"HandlingOnCaption"_s, u"Bekapcsolva"_s));
    ui.EdImagePath = new QLineEdit(header);
    ui.EdImagePath->setObjectName(u"EdImagePath"_s);
    ui.EdImagePath->setReadOnly(true);
    ui.BuLoadImage = new QPushButton(text(u"PriceListHeaderImageChooseCaption"_s), header);
    ui.BuLoadImage->setObjectName(u"BuLoadImage"_s);
    headerRow->addWidget(ui.ChbPriceListHeader);
    headerRow->addWidget(ui.EdImagePath, 1);
    headerRow->addWidget(ui.BuLoadImage);
    priceLayout->addWidget(header);
    priceLayout->addStretch();
    ui.Tabs->addTab(priceList, text(u"PriceListCaption"_s));

    auto *exportTab = new QWidget(ui.Tabs);
    auto *exportLayout = new QVBoxLayout(exportTab);
    ui.ChbApeEnabled = new QCheckBox(text(u"AutomaticProductExportUploadCaption"_s), exportTab);
    ui.ChbApeEnabled->setObjectName(u"ChbApeEnabled"_s);
    exportLayout->addWidget(ui.ChbApeEnabled);
    auto *period = new QFormLayout;
    ui.SeApeInterval = new QSpinBox(exportTab);
    ui.SeApeInterval->setObjectName(u"SeApeInterval"_s);
    // Load() clamps the stored interval to these same limits; keep the two in step.
    ui.SeApeInterval->setRange(1, 168);
    period->addRow(text(u"ExportUploadPeriod"_s) + u':', ui.SeApeInterval);
    exportLayout->addLayout(period);
    ui.LaApeLastDate = new QLabel(exportTab);
    ui.LaApeLastDate->setObjectName(u"LaApeLastDate"_s);
    exportLayout->addWidget(ui.LaApeLastDate);
    auto *ftp = new QGroupBox(text(u"FTPSettingsCaption"_s), exportTab);
    auto *ftpForm = new QFormLayout(ftp);
    const auto edit = [ftp, ftpForm](const QString &name, const QString &label) {
        auto *member = new QLineEdit(ftp);
        member->setObjectName(name);
        ftpForm->addRow(label + u':', member);
        return member;
    };
    ui.EdFTPServer = edit(u"EdFTPServer"_s, text(u"ServerCaption"_s));
    ui.EdFTPUsername = edit(u"EdFTPUsername"_s, text(u"UsernameCaption"_s));
    ui.EdFTPPassword = edit(u"EdFTPPassword"_s, text(u"PasswordCaption"_s));
    ui.EdFTPPassword->setEchoMode(QLineEdit::Password);
    ui.EdFTPRemoteDir = edit(u"EdFTPRemoteDir"_s, text(u"RemoteDirCaption"_s));
    ui.EdFTPDestFilename = edit(u"EdFTPDestFilename"_s, text(u"DestinationFileCaption"_s));
    ui.CbFTPPassive = new QCheckBox(text(u"PassiveModeCaption"_s), ftp);
    ui.CbFTPPassive->setObjectName(u"CbFTPPassive"_s);
    ftpForm->addRow(ui.CbFTPPassive);
    // Changing this box also calls passwordDestinationChanged(), as a change of server does.
    ui.CbFTPAllowUnencrypted = new QCheckBox(
        productText(u"AllowUnencryptedFtpCaption"_s,
                    u"Titkosítás nélküli FTP engedélyezése (a jelszó és a fájl nyíltan megy át "
                    "a hálózaton)"_s),
        ftp);
    ui.CbFTPAllowUnencrypted->setObjectName(u"CbFTPAllowUnencrypted"_s);
    ftpForm->addRow(ui.CbFTPAllowUnencrypted);
    exportLayout->addWidget(ftp);
    ui.BuApeNow = new QPushButton(text(u"AutomaticProductExportUploadCaption"_s), exportTab);
    ui.BuApeNow->setObjectName(u"BuApeNow"_s);
    exportLayout->addWidget(ui.BuApeNow);
    exportLayout->addStretch();
    ui.Tabs->addTab(exportTab, text(u"AutomaticProductExportUploadCaption"_s));

    // Wraps a handler so that it does nothing while the frame loads and otherwise runs through
    // runGuarded. Without the first check, signals that also fire on changes made by code, such as
    // valueChanged, would write settings back during Load(). The wrapper takes any arguments and
    // passes them all on, so each handler must accept what its signal sends; that is why the
    // button handlers have an unused bool.
    const auto stored = [this](auto work) {
        return [this, work](auto... values) {
            if (FrameLoadingProgress())
                return;
            runGuarded(this, [&] { work(values...); });
        };
    };
    // Stored when the editing ends, not at each key as the FTP fields are.
    connect(ui.EdValidityText, &QLineEdit::editingFinished, this,
            stored([this] { config().SetPriceListValidityText(ui.EdValidityText->text()); }));
    // Setting the text from code does not fire editingFinished, so the new text is stored here
    // explicitly. The month's name follows the default locale, giving a caption followed by, for
    // example, "2030. March".
    connect(ui.BuValidityDate, &QPushButton::clicked, this, stored([this](bool) {
                ui.EdValidityText->setText(text(u"ValidityCaption"_s) + u": "_s +
                                           QLocale().toString(QDate::currentDate(),
                                                              u"yyyy. MMMM"_s));
                config().SetPriceListValidityText(ui.EdValidityText->text());
            }));
    connect(ui.BuPrintPriceList, &QPushButton::clicked, this, stored([this](bool) {
                if (m_services.printPriceList)
                    m_services.printPriceList();
            }));
    // The name column is left out, as its box is disabled and cannot be clicked.
    for (QCheckBox *column : {ui.ChbPriceColumn, ui.ChbBruttoPriceColumn, ui.ChbCurrencyColumn,
                              ui.ChQUColumn, ui.ChbArticleNrColumn})
        connect(column, &QCheckBox::clicked, this,
                stored([this, column](bool) { columnClicked(column); }));
    connect(ui.CbPricelistOrder, &QComboBox::currentIndexChanged, this,
            stored([this](int item) { config().SetPriceListOrderBy(item); }));
    // Switching on only enables the field and the button; nothing is stored until an image is
    // chosen. Switching off clears the stored path. As Load() ticks the box only for a path that
    // is not empty, a box ticked without an image comes back unticked.
    connect(ui.ChbPriceListHeader, &QCheckBox::clicked, this, stored([this](bool on) {
                ui.EdImagePath->setEnabled(on);
                ui.BuLoadImage->setEnabled(on);
                if (!on) {
                    ui.EdImagePath->clear();
                    config().SetPriceListHeaderImage(QString());
                }
            }));
    connect(ui.BuLoadImage, &QPushButton::clicked, this, stored([this](bool) {
                // A cancelled choice, or no chooser at all, gives an empty path and leaves the
                // earlier image in place.
                const QString file = chooseHeaderImage ? chooseHeaderImage() : QString();
                if (file.isEmpty())
                    return;
                ui.EdImagePath->setText(file);
                config().SetPriceListHeaderImage(file);
            }));
    // The button follows the box in any case, even when the handler returns early below. Otherwise
    // the setting is stored first and then the exporter is switched.
    connect(ui.ChbApeEnabled, &QCheckBox::clicked, this, stored([this](bool on) {
                ui.BuApeNow->setEnabled(on);
                // Before the main window's first activation the click changes nothing stored.
                if (m_services.mainFormActive && !m_services.mainFormActive())
                    return;
                config().SetAPE_Enabled(on);
                m_exporter->Switch(on);
            }));
    // valueChanged also fires when Load() sets the value; the wrapper drops that call.
    connect(ui.SeApeInterval, &QSpinBox::valueChanged, this,
            stored([this](int hours) { config().SetAPE_Interval(hours); }));
    // The new server must be stored before the password is looked at, because
    // passwordDestinationChanged() works with the configuration as it then stands. textEdited
    // fires only for the user's typing, so loading the field does not come here.
    connect(ui.EdFTPServer, &QLineEdit::textEdited, this, stored([this](const QString &v) {
                config().SetAPE_FTP_Server(v);
                passwordDestinationChanged();
            }));
    connect(ui.EdFTPUsername, &QLineEdit::textEdited, this,
            stored([this](const QString &v) { config().SetAPE_FTP_Username(v); }));
    connect(ui.EdFTPPassword, &QLineEdit::textEdited, this, stored([this](const QString &v) {
                // Sealed by the settings; typed anew, it replaces one that could not be opened.
                config().SetAPE_FTP_Password(v);
                // From now until the next Load() the field's text counts as the user's own, so a
                // change of server may seal it again.
                m_passwordTyped = true;
            }));
    connect(ui.EdFTPRemoteDir, &QLineEdit::textEdited, this,
            stored([this](const QString &v) { config().SetAPE_FTP_RemoteDir(v); }));
    connect(ui.EdFTPDestFilename, &QLineEdit::textEdited, this,
            stored([this](const QString &v) { config().SetAPE_FTP_RemoteFileName(v); }));
    connect(ui.CbFTPPassive, &QCheckBox::clicked, this,
            stored([this](bool on) { config().SetAPE_FTP_Passive(on); }));
    // The same order as for the server: the setting first, then the check of the password.
    connect(ui.CbFTPAllowUnencrypted, &QCheckBox::clicked, this, stored([this](bool on) {
                config().SetAPE_FTP_AllowUnencrypted(on);
                passwordDestinationChanged();
            }));
    connect(ui.BuApeNow, &QPushButton::clicked, this,
            stored([this](bool) { AutoProductExport(); }));
}

// Fills all controls from the configuration. setChecked() does not fire clicked, so restoring the
// boxes neither stores anything nor switches the exporter.
void TProductSettingsFrame::Load()
{
    TConfig &settings = config();
    const QString image = settings.GetPriceListHeaderImage();
    // There is no separate setting for the box: a header image is on exactly when a path is
    // stored.
    ui.ChbPriceListHeader->setChecked(!image.isEmpty());
    ui.EdImagePath->setText(image);
    ui.EdImagePath->setEnabled(!image.isEmpty());
    ui.BuLoadImage->setEnabled(!image.isEmpty());
    // The box has only two items, so a stored value outside 0 and 1 is brought to the nearer one.
    ui.CbPricelistOrder->setCurrentIndex(std::clamp(settings.GetPriceListOrderBy(), 0, 1));
    ui.EdValidityText->setText(settings.GetPriceListValidityText());
    // One character for each column, the name at position 0. A short or empty text is filled up
    // with 1, so columns it does not mention are shown: "101" becomes "101111", which unticks only
    // the net price.
    const QString columns = settings.GetPriceListColumns().leftJustified(6, u'1');
    const QList<QCheckBox *> boxes{ui.ChbPriceColumn, ui.ChbBruttoPriceColumn,
                                   ui.ChbCurrencyColumn, ui.ChQUColumn, ui.ChbArticleNrColumn};
    // The boxes start with the second column, hence i + 1. Their order must match the list in
    // columnClicked(), which writes the same text.
    for (int i = 0; i < boxes.size(); ++i)
        boxes[i]->setChecked(columns.at(i + 1) == u'1');
    ui.ChbApeEnabled->setChecked(settings.GetAPE_Enabled());
    ui.SeApeInterval->setValue(std::clamp(settings.GetAPE_Interval(), 1, 168));
    ui.EdFTPServer->setText(settings.GetAPE_FTP_Server());
    ui.EdFTPUsername->setText(settings.GetAPE_FTP_Username());
    // A password sealed on another workstation or for another server is not shown, and not
    // written back unless typed.
    ui.EdFTPPassword->setText(settings.OpenAPE_FTP_Password().value_or(QString()));
    // Text put in by loading is not typed text. Without this reset, a loaded password would be
    // sealed for a new server as if the user had entered it there.
    m_passwordTyped = false;
    ui.EdFTPRemoteDir->setText(settings.GetAPE_FTP_RemoteDir());
    ui.EdFTPDestFilename->setText(settings.GetAPE_FTP_RemoteFileName());
    ui.CbFTPPassive->setChecked(settings.GetAPE_FTP_Passive());
    ui.CbFTPAllowUnencrypted->setChecked(settings.GetAPE_FTP_AllowUnencrypted());
    showLastExport();
    // The timer is the program's: the first activation and the box switch it, not a reload.
    ui.BuApeNow->setEnabled(ui.ChbApeEnabled->isChecked());
    // Each load brings the price list tab to the front, whichever tab was open before.
    ui.Tabs->setCurrentIndex(0);
}

// Called after the server or the unencrypted setting has been stored. A typed password is stored
// again and so sealed for the new state. One that was only loaded is tried: if it no longer opens,
// the field is emptied. Emptying it from code fires no textEdited, so the stored password itself
// is not overwritten.
void TProductSettingsFrame::passwordDestinationChanged()
{
    // The stored password is sealed for the server it was typed for. One typed in this window
    // goes along to the new server; one only shown must be typed again for it.
    if (m_passwordTyped)
        config().SetAPE_FTP_Password(ui.EdFTPPassword->text());
    else if (!config().OpenAPE_FTP_Password())
        ui.EdFTPPassword->clear();
}

// With no accessAllowed callback, access is allowed.
void TProductSettingsFrame::UserTiltHandler()
{
    SetAccessAllowed(!m_services.accessAllowed || m_services.accessAllowed());
}

// Stores the columns after a click, but keeps at least one price on the list: when the last ticked
// price box is switched off, it is ticked again and a balloon on it says why. Ticking it from code
// fires no clicked, so this method is not entered twice.
void TProductSettingsFrame::columnClicked(QCheckBox *box)
{
    if (!ui.ChbPriceColumn->isChecked() && !ui.ChbBruttoPriceColumn->isChecked()) {
        box->setChecked(true);
        if (m_services.showBalloon)
            m_services.showBalloon(text(u"WarningCaption"_s) + u'!',
                                   text(u"PriceListOnePriceWarning"_s), box, 1);
    }
    // Starts with all columns on and writes 0 for each unticked box, one place to the right
    // because position 0 is the name. With the gross price and the currency off, positions 2 and 3
    // become 0 and "110011" is stored.
    QString columns = u"111111"_s;
    const QList<QCheckBox *> boxes{ui.ChbPriceColumn, ui.ChbBruttoPriceColumn,
                                   ui.ChbCurrencyColumn, ui.ChQUColumn, ui.ChbArticleNrColumn};
    for (int i = 0; i < boxes.size(); ++i) {
        if (!boxes[i]->isChecked())
            columns[i + 1] = u'0';
    }
    config().SetPriceListColumns(columns);
}

// Reads the time from the configuration at each call, so it can be called after a load, an upload
// or a change of language alike. With no valid time it shows a dash.
void TProductSettingsFrame::showLastExport()
{
    const QDateTime last = AutoProductExport::lastExport(config());
    if (!last.isValid()) {
        ui.LaApeLastDate->setText(text(u"LastUploadedCaption"_s) + u": -"_s);
        return;
    }
    ui.LaApeLastDate->setText(text(u"LastUploadedCaption"_s) + u": "_s +
                              last.date().toString(DisplayFormat::screenDateFormat()) + u" ("_s +
                              last.time().toString(u"HH:mm:ss"_s) + u')');
}

// The exporter's own timer, not a copy: changing it changes the automatic upload, also for others
// who share that exporter.
QTimer &TProductSettingsFrame::ApeTimer()
{
    return m_exporter->Timer();
}

// The time comes from the caller, so a tick can be run for any moment without waiting for the
// timer.
void TProductSettingsFrame::ApeTimerTick(const QDateTime &now)
{
    m_exporter->Tick(now);
}

// Also what the upload button runs. The label is not updated here: the exporter's Uploaded signal
// does that.
void TProductSettingsFrame::AutoProductExport()
{
    m_exporter->Export();
}

#include "moc_tproductsettingsframe.cpp"
