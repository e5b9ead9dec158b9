// The documents settings page's print extras: the highlight colour of the printed documents,
// the ink-saving font maker's page and the font's download and installation.
#include "shell/settings/ui/tcertsettingsframe.h"

#include "foundation/net/thttps.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/ui/colormath.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/uienvironment.h"

#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Name the download gets in the temporary folder, whatever address ecofontUrl holds.
const QString EcofontFileName = u"ecofont_vera_sans_regular.ttf"_s;

} // namespace

QUrl TCertSettingsFrame::ecofontPage()
{
    return QUrl(u"https://www.ecofont.com/en/products/green/printer/download-the-ink-saving-font.html"_s);
}

// Creates the controls without captions; printExtrasNeedSet() supplies those and needs the
// pointers set here. The closing showPrintColor() also relies on PaPrintColor, so it has to stay
// behind the label's creation.
void TCertSettingsFrame::addPrintExtras(QWidget *tab, QFormLayout *layout)
{
    auto *colorRow = new QHBoxLayout;
    ui.PaPrintColor = new QLabel(tab);
    ui.PaPrintColor->setObjectName(u"PaPrintColor"_s);
    ui.PaPrintColor->setFixedSize(40, 18);
    // Without this the label would leave its background unpainted, and the Window colour that
    // showPrintColor() sets would not be seen.
    ui.PaPrintColor->setAutoFillBackground(true);
    ui.BuPrintColor = new QPushButton(tab);
    ui.BuPrintColor->setObjectName(u"BuPrintColor"_s);
    connect(ui.BuPrintColor, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuPrintColorClick(); }); });
    colorRow->addWidget(ui.BuPrintColor);
    colorRow->addWidget(ui.PaPrintColor);
    colorRow->addStretch();
    layout->addRow(colorRow);
    ui.BuEcofontInWeb = new QPushButton(tab);
    ui.BuEcofontInWeb->setObjectName(u"BuEcofontInWeb"_s);
    connect(ui.BuEcofontInWeb, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuEcofontInWebClick(); }); });
    ui.BuAutoInstallFont = new QPushButton(tab);
    ui.BuAutoInstallFont->setObjectName(u"BuAutoInstallFont"_s);
    connect(ui.BuAutoInstallFont, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuAutoInstallFontClick(); }); });
    layout->addRow(ui.BuEcofontInWeb);
    layout->addRow(ui.BuAutoInstallFont);
    showPrintColor();
}

void TCertSettingsFrame::printExtrasNeedSet()
{
    ui.BuPrintColor->setText(text(u"KiemeltColorCaption"_s, u"Highlight colour"_s) + u':');
    ui.BuEcofontInWeb->setText(text(u"EcofontOnWebCaption"_s, u"Ecofont on the web"_s));
    ui.BuAutoInstallFont->setText(
        text(u"DownloadInstallEcofontCaption"_s, u"Download and install Ecofont"_s));
    showPrintColor();
}

// Takes the colour from the settings and not from a parameter, so a new colour must be stored
// before this is called. A copy of the label's palette is changed and set back, which leaves its
// other roles as they were.
void TCertSettingsFrame::showPrintColor()
{
    QPalette palette = ui.PaPrintColor->palette();
    palette.setColor(QPalette::Window, toQColor(TColor(config().GetPrintColor())));
    ui.PaPrintColor->setPalette(palette);
}

void TCertSettingsFrame::BuPrintColorClick()
{
    const QColor stored = toQColor(TColor(config().GetPrintColor()));
    const QColor chosen = chooseColor ? chooseColor(stored)
                                      : QColorDialog::getColor(stored, this, QString());
    // A cancelled dialog answers with an invalid colour; the stored one then stays.
    if (!chosen.isValid())
        return;
    config().SetPrintColor(int(fromQColor(chosen)));
    showPrintColor();
}

void TCertSettingsFrame::BuEcofontInWebClick()
{
    openWebPage(ecofontPage()); // a failure is passed over
}

// Downloads into a temporary folder, checks the reply, and hands the file to installFont(); the
// outcome is reported in one dialog at the end.
void TCertSettingsFrame::BuAutoInstallFontClick()
{
    // The folder and its contents are deleted when this method returns, so the installed font must
    // be a copy. It is declared outside the inner block to outlive the open file.
    QTemporaryDir folder;
    const QString caption =
        text(u"DownloadInstallEcofontCaption"_s, u"Download and install Ecofont"_s) + u"..."_s;
    // Carries the reason out of the block below, so that the message opens after the progress
    // display has ended. It stays empty when the whole file arrived and installFont() accepted it.
    QString failure;
    {
        StaticProgressScope busy(m_services.dialogs, caption);
        const QString file = QDir(folder.path()).filePath(EcofontFileName);
        THTTPS http;
        // An enabled proxy with a blank server name is ignored, and the request then keeps the
        // defaults of THTTPS.
        if (config().GetProxyEnable() && !config().GetProxyServer().isEmpty()) {
            http.SetProxyServer(config().GetProxyServer());
            http.SetProxyPort(config().GetProxyPort());
        }
        // Runs after the proxy is set, so the hook has the last word on the connection.
        if (configureDownload)
            configureDownload(http);
        QFile target(file);
        if (!folder.isValid() || !target.open(QIODevice::WriteOnly)) {
            failure = folder.errorString();
        } else {
            http.Get(ecofontUrl, target);
            // Closing writes out what QFile still buffers; installFont() opens the file by its
            // path and would otherwise find it incomplete.
            target.close();
            // The status alone is not enough: a missing page gives "HTTP 404", while a transfer
            // cut short after a good status is refused too and shows "HTTP 200".
            if (http.GetResponseCode() != 200 || !http.LastReplyComplete())
                failure = u"HTTP "_s + QString::number(http.GetResponseCode());
            else if (!installFont(file))
                failure = text(u"NotInstallableFontWarning"_s, u"The file is no font!"_s);
        }
    }
    if (!failure.isEmpty()) {
        m_services.dialogs.Information(
            text(u"EcofontDownloadFailedMessage"_s, u"The font could not be installed!"_s) +
                u'\n' + failure,
            false, itError);
        return;
    }
    m_services.dialogs.Information(text(u"InstallationDoneInformation"_s, u"Installation done!"_s),
                                   false, itInformation);
}
