#pragma once

#include "tests/support/qstringprinting.h"
#include "shell/core/systemeventlog.h"
#include "shell/ledgoraapplication.h"
#include "tests/support/schemadatabase.h"
#include "tests/support/scripteddialogs.h"

#include <QList>
#include <QUrl>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class FirebirdServer;
class QTreeWidget;
class TConfig;
class TDataForm;
class TMainForm;
struct ConnectionParams;

// A program folder with the database of a new installation and its connection file, an
// application made over it with scripted dialogs, and the event-log entries it wrote.
class ShellTest : public SchemaDatabaseTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    QString databaseFileName() const override;

    // The application of the test; login stands in for the login window (none: nobody logs in).
    LedgoraApplication &application(std::function<bool(TMainForm &)> login = {});
    // Started with the built-in administrator logged in.
    LedgoraApplication &startedAsAdministrator();
    // What the login window does for the built-in administrator: the user record and the login
    // mark.
    static bool loginAsAdministrator(TMainForm &mainForm);

    // The tree menu opened by the main window's button, every node unfolded with its image; its
    // tree TvMenu (null when missing).
    static QTreeWidget *openTreeMenu(LedgoraApplication &app);

    // USERLOG texts of a user, oldest first.
    QStringList userLogTexts(int userId);
    QString loginTo(int userId);
    int lockCount(const QString &owner);
    void addLock(const QString &table, const QString &owner);

    // The issuer's data as a new firm saves them, its address split into its parts: "Eladó Bt.",
    // 1111 Budapest, Fő utca houseNr, of the tax number given.
    static void setSplitIssuer(TConfig &config, const QString &taxNumber,
                               const QString &houseNr = QStringLiteral("5"));
    // The currency "Euro" (EUR, 1 EUR = 400,5 Ft, "€" after the amount, of the decimals given)
    // as the currency page stores it, with the program's currency lists refreshed: its id.
    int addEuro(TDataForm &data, int decimals);
    // A listed domestic company customer, its address in parts: "Belföldi Kft", 6000 Kecskemét,
    // Fő utca 2., tax number 87654321-2-13. Its id.
    int addDomesticCustomer(TDataForm &data);
    // The test's database served to this workstation through server (started): the view rights
    // granted to PUBLIC first, as the database's owner of a real installation may (the
    // workstation builds its product view at start), a copy served, and the program folder's
    // connection file made to reach it. How the copy is reached.
    ConnectionParams serveToWorkstation(FirebirdServer &server);

    // The web pages and mail links the program opens go into m_openedUrls instead of the
    // desktop's opener (until the test ends).
    void recordOpenedUrls();
    QList<QUrl> m_openedUrls;

    // Changes the options of the application that application() makes.
    std::function<void(LedgoraApplication::Options &options)> m_adjustOptions;
    ScriptedDialogs m_dialogs;
    // The online-reporting information windows the program showed (title, close delay, function
    // button) and what the next ones answer (true: the function button).
    struct ShownInformation
    {
        QString title;
        int closeDelay = 0;
        QString functionButton;
        QString text;
    };
    QList<ShownInformation> m_reportingInformation;
    bool m_reportingInformationAnswer = false;
    QList<SystemLogEntry> m_logged;
    std::unique_ptr<LedgoraApplication> m_application;
};
