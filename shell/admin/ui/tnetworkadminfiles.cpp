// The network administration page's files: a new connection file of the open connection, and
// an old program generation's settings file taken into the database.
#include "shell/admin/ui/tnetworkadminpanel.h"

#include "data/connection/connectionfile.h"
#include "foundation/db/connection.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/ui/slotguard.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QPushButton>

#include <exception>

using namespace Qt::StringLiterals;

// buildSettings calls this after adding its own rows, and addRow appends, so the two buttons end
// up at the bottom of the settings page. The page is their parent and deletes them with itself.
void TNetworkAdminPanel::addConnectionFileRows(QWidget *page, QFormLayout *form)
{
    auto *newFile = new QPushButton(
        text(u"AdminNewConnectionFileCaption"_s, u"Create a new Halvrid.ini file"_s), page);
    newFile->setObjectName(u"BuNewConnectionFile"_s);
    connect(newFile, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuNewConnectionFileClick(); }); });
    auto *readOld = new QPushButton(
        text(u"AdminReadOldSettingsCaption"_s, u"Read an INI file"_s), page);
    readOld->setObjectName(u"BuReadOldSettings"_s);
    connect(readOld, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuReadOldSettingsClick(); }); });
    // The empty label text leaves the label column free, so the buttons line up with the storage
    // field above them.
    form->addRow(QString(), newFile);
    form->addRow(QString(), readOld);
}

void TNetworkAdminPanel::BuNewConnectionFileClick()
{
    const QString title =
        text(u"AdminNewConnectionFileTitle"_s, u"Create the new Halvrid.ini in this folder"_s);
    const QString folder = chooseFolder ? chooseFolder(title)
                                        : QFileDialog::getExistingDirectory(this, title);
    if (folder.isEmpty())
        return;
    // The open connection's own values; the password is never shown on the page.
    const ConnectionParams &params = m_db.params();
    // Caught here so that the reason reaches the user: the message is the general sentence, then
    // the exception's own text on a second line, read as UTF-8. A successful write ends without a
    // message.
    try {
        ConnectionFile::write(folder, params.database, params.user, params.password);
    } catch (const std::exception &e) {
        m_dialogs.Information(text(u"AdminConnectionFileNotWritten"_s,
                                   u"The connection file could not be written!"_s) +
                                  u'\n' + QString::fromUtf8(e.what()),
                              false, itError);
    }
}

// The question comes before the choice of the file, and an answer other than crYes ends the method
// with nothing read. After a successful reading two messages follow in turn: the settings are in
// the database, and the program has to be restarted to use them.
void TNetworkAdminPanel::BuReadOldSettingsClick()
{
    ConfirmationRequest request;
    request.text = text(u"AdminReadOldSettingsConfirmation"_s,
                        u"The settings read may replace the present ones. Continue?"_s);
    if (m_dialogs.Confirmation(request) != crYes)
        return;
    const QString file = chooseOldSettingsFile
                             ? chooseOldSettingsFile()
                             : QFileDialog::getOpenFileName(this, QString(), QString(),
                                                            u"Korvana INI file (Ledgora.ini)"_s);
    // Calling an empty std::function throws std::bad_function_call, so an unset readOldSettings
    // ends the method here, as a cancelled choice does.
    if (file.isEmpty() || !readOldSettings)
        return;
    // The return matters: without it a failed reading would go on to the two messages of success
    // below.
    if (!readOldSettings(file)) {
        m_dialogs.Information(
            text(u"AdminOldSettingsUnreadable"_s, u"The INI file cannot be read!"_s), false,
            itError);
        return;
    }
    m_dialogs.Information(text(u"AdminOldSettingsCopied"_s,
                               u"The settings of the INI file are in the database!"_s),
                          false, itInformation);
    m_dialogs.Information(
        text(u"AdminRestartToApplyInformation"_s, u"Restart the program to apply the settings!"_s),
        false, itInformation);
}
