/*
 * Gives the shell tests a program folder whose connection file, key and database belong together,
 * and builds an application over it whose dialogs, login and log entries the fixture answers or
 * records. SetUp prepares the folder and the log sink; application() then makes the object, and
 * startedAsAdministrator() also starts it, so m_adjustOptions must be set before either call. The
 * hooks write into fixture members, and TearDown unhooks them. The row helpers work by SQL through
 * db(), beside the application's own services.
 */
#include "shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "data/users/users.h"
#include "foundation/db/connection.h"
#include "shell/navigation/ui/tmenuform.h"
#include "shell/tmainform.h"
#include "foundation/ui/uienvironment.h"
#include "data/connection/connectionfile.h"
#include "foundation/settings/installationkey.h"
#include "foundation/settings/installationkeycheck.h"
#include "foundation/settings/tconfig.h"
#include "tests/support/firebirdserver.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

void ShellTest::SetUp()
{
    // A fatal assertion leaves only the function it stands in, so the base's failure has to be
    // asked for here before its folder and database are used.
    SchemaDatabaseTest::SetUp();
    if (HasFatalFailure())
        return;
    ConnectionFile::write(folder(), databasePath(),
                          QString::fromUtf16(ConnectionFile::DatabaseUser), QString());
    // The install step's key, and the database bound to it: the program makes none of its own.
    // The attachment goes again, as the install step's does (the test attaches when it asks).
    {
        Connection installStep;
        installStep.open(params());
        // The key file goes into the folder that application() later passes as programFolder, so
        // key and database are made as a pair.
        InstallationKeyCheck::seal(installStep,
                                   InstallationKey::openOrCreate(QDir(folder()).filePath(
                                       QString::fromUtf16(InstallationKey::FileName))));
    }
    setSystemLogSink([this](const SystemLogEntry &entry) { m_logged.append(entry); });
}

void ShellTest::TearDown()
{
    // The hooks hold a pointer to this fixture and must not outlive it. The application goes while
    // the sink still stands, so entries written during its destruction are recorded too, and
    // before the base tears down the database under it.
    uiEnvironment().openUrl = {};
    m_application.reset();
    setSystemLogSink({});
    SchemaDatabaseTest::TearDown();
}

void ShellTest::recordOpenedUrls()
{
    uiEnvironment().openUrl = [this](const QUrl &url) {
        m_openedUrls.append(url);
        return true;
    };
}

QString ShellTest::databaseFileName() const
{
    return u"GDBDatabase/LEDGORA.FDB"_s;
}

LedgoraApplication &ShellTest::application(std::function<bool(TMainForm &)> login)
{
    LedgoraApplication::Options options;
    options.programFolder = folder();
    options.dialogs = &m_dialogs;
    options.reportingInformation = [this](const QString &title, const QString &text, int closeDelay,
                                          const QString &functionButton) {
        // The fields follow the order of ShownInformation, not that of the parameters: text comes
        // last.
        m_reportingInformation.append({title, closeDelay, functionButton, text});
        return m_reportingInformationAnswer;
    };
    // The default login succeeds without touching LoginedUser, so the start goes on with nobody
    // logged in.
    options.login = login ? std::move(login) : [](TMainForm &) { return true; };
    if (m_adjustOptions)
        m_adjustOptions(options);
    // A second call replaces the application: the new one is constructed first, then the old one
    // is destroyed, and references from the earlier call become invalid.
    m_application = std::make_unique<LedgoraApplication>(std::move(options));
    return *m_application;
}

LedgoraApplication &ShellTest::startedAsAdministrator()
{
    LedgoraApplication &app = application(&ShellTest::loginAsAdministrator);
    app.start();
    return app;
}

bool ShellTest::loginAsAdministrator(TMainForm &mainForm)
{
    LedgoraApplication &app = mainForm.Application();
    // The record comes first, because LoginUser takes its id from it.
    app.LoginedUser = app.UserServices()->FillUserDataByLogin(u"admin"_s, u"admin"_s);
    app.UserServices()->LoginUser(app.LoginedUser.UserId);
    return true;
}

QTreeWidget *ShellTest::openTreeMenu(LedgoraApplication &app)
{
    TMenuForm &menu = *app.MenuForm();
    app.MainForm()->BuTreeMenuClick();
    QApplication::processEvents();
    auto *tree = menu.findChild<QTreeWidget *>(u"TvMenu"_s);
    if (!tree)
        return nullptr;
    tree->expandAll();
    menu.RefreshTreeImages();
    QApplication::processEvents();
    return tree;
}

QStringList ShellTest::userLogTexts(int userId)
{
    QStringList texts;
    Cursor cursor =
        db().openCursor(u"SELECT LOGTEXT FROM USERLOG WHERE USERID=? ORDER BY LOGDATE"_s, {userId});
    while (cursor.next())
        texts.append(cursor.value(0).toString());
    return texts;
}

QString ShellTest::loginTo(int userId)
{
    return db().scalar(u"SELECT LOGINTO FROM USERLIST WHERE ID=?"_s, {userId}).toString();
}

int ShellTest::lockCount(const QString &owner)
{
    return db().scalar(u"SELECT COUNT(*) FROM LOCKTABLE WHERE LOCKEDBY=?"_s, {owner}).toInt();
}

void ShellTest::addLock(const QString &table, const QString &owner)
{
    db().execute(u"INSERT INTO LOCKTABLE (TABLENAME, LOCKEDBY, LOCKTIME) VALUES (?, ?, ?)"_s,
                 {table, owner, QDateTime::currentDateTime()});
}

void ShellTest::setSplitIssuer(TConfig &config, const QString &taxNumber, const QString &houseNr)
{
    config.SetProviderSepAddr(true);
    config.SetSzallito_nev(u"Eladó Bt."_s);
    config.SetSzallito_irszam(u"1111"_s);
    config.SetSzallito_varos(u"Budapest"_s);
    config.SetSzallito_cim(u"Fő"_s);
    config.SetSzallito_KozterJelleg(u"utca"_s);
    config.SetSzallito_Hazszam(houseNr);
    config.SetSzallito_adoszam(taxNumber);
}

int ShellTest::addEuro(TDataForm &data, int decimals)
{
    // CVALUE holds the euros one forint is worth: 1 / 400.5 is about 0.002497, the inverse of
    // 400.5 Ft for a euro.
    const int id = data.GetNewID();
    db().execute(u"INSERT INTO CURRENCY (ID, TITLE, CODE, CVALUE, LEFTSYMBOL, RIGHTSYMBOL, "
                 "ISDEFAULT, STATUS, DECIMALVALUES) VALUES (?, 'Euro', 'EUR', ?, '', '€', 0, 0, "
                 "?)"_s,
                 {id, 1 / 400.5, decimals});
    // The row was inserted past the dataset, so one that is already open is read again before the
    // lists are rebuilt.
    if (data.CurrencyT.isActive())
        data.CurrencyT.refresh();
    data.RefreshAllCurrencyList();
    return id;
}

int ShellTest::addDomesticCustomer(TDataForm &data)
{
    const int id = data.GetNewID();
    db().execute(u"INSERT INTO CUSTOMER (ID, ACTIVEITEM, NAME, TAXNR, ZIP, CITY, ADDRESS, "
                 "ADDRESSTYPE, HOUSENR, SEPADDR, TAXPAYERTYPE, COUNTRYCODE) VALUES (?, 1, "
                 "'Belföldi Kft', '87654321-2-13', '6000', 'Kecskemét', 'Fő', 'utca', '2.', 1, "
                 "1, 'HU')"_s,
                 {id});
    return id;
}

ConnectionParams ShellTest::serveToWorkstation(FirebirdServer &server)
{
    {
        // The block closes this attachment before the database is copied, and the grants come
        // first so that the copy carries them.
        Connection owner;
        owner.open(params());
        for (const QString &right : {u"CREATE VIEW"_s, u"ALTER ANY VIEW"_s, u"DROP ANY VIEW"_s})
            owner.execute(u"GRANT "_s + right + u" TO PUBLIC"_s);
    }
    const ConnectionParams remote = server.serveInstallationCopy(params(), u"ledgora.fdb"_s);
    // Replaces the connection file SetUp wrote, so call this before the application is made.
    ConnectionFile::write(folder(), remote.database, remote.user, remote.password);
    return remote;
}
