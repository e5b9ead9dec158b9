// The whole way through the real windows on a new installation's database: the first start with
// the administrator's one-time password, a change of user, the exit; three wrong passwords; the
// reset of the administrator's forgotten password.

#include "tests/shell/loginflowtesting.h"

TEST_F(LoginFlowTest, FirstStartChangeOfUserAndExit)
{
    // The install step's one-time password, named by the folder's settings file.
    db().execute(u"UPDATE USERLIST SET USERPASSWORD=? WHERE ID=0"_s,
                 {GetMD5HashString(u"Kezdo123"_s)});
    LedgoraApplication &app = applicationWithLoginWindow();

    // The administrator's one-time password is refused; he changes it from the dialog.
    m_user.at(u"UserLoginForm"_s, [](QWidget &login) {
        saveFlowScreenshot(login, u"login"_s);
        UserScript::type(login, u"EdUsername"_s, u"admin"_s);
        UserScript::type(login, u"EdPassword"_s, u"Kezdo123"_s);
        UserScript::press(login, u"BuLogin"_s);
    });
    QString mustChangeTitle;
    m_user.balloon(MustChangeMessage, &mustChangeTitle);
    m_user.at(u"UserLoginForm"_s, [](QWidget &login) {
        saveFlowScreenshot(*ShellBalloon::showing(), u"login_balloon"_s);
        UserScript::press(login, u"LaModifyPassword"_s);
    });
    // The one-time password again as the new one is refused.
    QString focusedAtOpening = u"not read"_s;
    m_user.at(u"ModifyUserPasswordForm"_s, [&focusedAtOpening](QWidget &dialog) {
        saveFlowScreenshot(dialog, u"modifypassword"_s);
        focusedAtOpening = dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString();
        UserScript::type(dialog, u"EdPassword1"_s, u"Kezdo123"_s);
        UserScript::type(dialog, u"EdPassword2"_s, u"Kezdo123"_s);
        UserScript::press(dialog, u"BuOk"_s);
    });
    m_user.balloon(u"Az új jelszó nem egyezhet meg a régivel!"_s);
    m_user.at(u"ModifyUserPasswordForm"_s, [](QWidget &dialog) {
        UserScript::type(dialog, u"EdPassword1"_s, u"Titok123"_s);
        UserScript::type(dialog, u"EdPassword2"_s, u"Titok123"_s);
        UserScript::press(dialog, u"BuOk"_s);
    });
    m_user.balloon(u"Your password has been changed. Log in with the new password!"_s);
    QString passwordLeft = u"not read"_s;
    m_user.at(u"UserLoginForm"_s, [&](QWidget &login) {
        passwordLeft = login.findChild<QLineEdit *>(u"EdPassword"_s)->text();
        UserScript::type(login, u"EdPassword"_s, u"Titok123"_s);
        UserScript::press(login, u"BuLogin"_s);
    });

    app.start();

    EXPECT_TRUE(m_user.finished()) << m_user.left() << " steps left";
    EXPECT_EQ(mustChangeTitle, u"Warning!"_s);
    // The password dialog opened with the new password's field ready for typing.
    EXPECT_EQ(focusedAtOpening, u"EdPassword1"_s);
    EXPECT_EQ(passwordLeft, QString());
    ASSERT_FALSE(app.terminated());
    TMainForm &mainForm = *app.MainForm();
    EXPECT_TRUE(mainForm.fActivated);
    EXPECT_EQ(mainForm.LoginedUser().UserId, 0);
    EXPECT_EQ(loginTo(0), mainForm.ComputerName);
    EXPECT_EQ(userLogTexts(0), QStringList{u"User login"_s});
    EXPECT_TRUE(isNewForm(db().scalar(u"SELECT USERPASSWORD FROM USERLIST WHERE ID=0"_s).toString(),
                          u"Titok123"_s));
    EXPECT_TRUE(mainForm.PaUsername->isVisible());
    EXPECT_EQ(mainForm.PaUsername->text(), u"admin     "_s);
    for (int i = 0; i < mainForm.PcMain->count(); ++i)
        EXPECT_TRUE(mainForm.PcMain->isTabVisible(i));
    // A page shown by its name comes to the front.
    mainForm.tabSheetHandler(true, u"MTsNewDepositInvoice"_s, true);
    EXPECT_EQ(mainForm.PcMain->currentWidget(), mainForm.MTsInvoice);
    QApplication::processEvents();
    mainForm.showNormal();
    mainForm.resize(1100, 700);
    QApplication::processEvents();
    saveFlowScreenshot(mainForm, u"mainform_admin"_s);

    // The tree menu, opened by its button.
    mainForm.BuTreeMenuClick();
    TMenuForm &menu = *app.MenuForm();
    QApplication::processEvents();
    EXPECT_TRUE(menu.isVisible());
    saveFlowScreenshot(menu, u"menuform"_s);
    mainForm.BuTreeMenuClick();
    EXPECT_FALSE(menu.isVisible());

    // A change of user without restarting: to Anna, who has the invoice pages only.
    addUser(7, u"anna"_s, u"alma12"_s, {0, 9});
    const QString adminOwner = mainForm.GetLockName();
    addLock(u"CUSTOMER"_s, adminOwner);
    QString adminMarkWhileAsked = u"not asked"_s;
    m_user.at(u"UserLoginForm"_s, [&](QWidget &login) {
        adminMarkWhileAsked = loginTo(0);
        UserScript::type(login, u"EdUsername"_s, u"anna"_s);
        UserScript::type(login, u"EdPassword"_s, u"alma12"_s);
        UserScript::press(login, u"BuLogin"_s);
    });
    mainForm.ChangeUser();

    EXPECT_TRUE(m_user.finished());
    ASSERT_FALSE(app.terminated());
    EXPECT_EQ(adminMarkWhileAsked, QString());
    EXPECT_EQ(lockCount(adminOwner), 0);
    EXPECT_EQ(sortedUserLog(0), (QStringList{u"User login"_s, u"User logout"_s}));
    EXPECT_EQ(mainForm.LoginedUser().UserName, u"anna"_s);
    EXPECT_EQ(loginTo(7), mainForm.ComputerName);
    EXPECT_EQ(mainForm.PaUsername->text(), u"anna     "_s);
    EXPECT_FALSE(mainForm.isMinimized());
    EXPECT_TRUE(tabVisible(mainForm, mainForm.MTsInvoice));
    EXPECT_TRUE(tabVisible(mainForm, mainForm.MTsCustomer));
    EXPECT_TRUE(tabVisible(mainForm, mainForm.MTsReceipt));
    for (QWidget *sheet : {mainForm.MTsAdmin, mainForm.MTsSettings, mainForm.MTsMaintenance,
                           mainForm.MTsStock, mainForm.MTsDelivery, mainForm.MTsProducts})
        EXPECT_FALSE(tabVisible(mainForm, sheet)) << sheet->objectName().toStdString();
    mainForm.showNormal();
    mainForm.resize(1100, 700);
    QApplication::processEvents();
    saveFlowScreenshot(mainForm, u"mainform_user"_s);

    // Her tree menu: the nodes of the pages she may not open are disabled.
    mainForm.BuTreeMenuClick();
    menu.RefreshTreeImages();
    QApplication::processEvents();
    EXPECT_TRUE(menu.nodeItem(1)->flags() & Qt::ItemIsEnabled);
    EXPECT_FALSE(menu.nodeItem(3)->flags() & Qt::ItemIsEnabled);
    // Its text stays readable on its background.
    EXPECT_NE(menu.nodeItem(3)->foreground(0).color(), menu.nodeItem(3)->background(0).color());
    EXPECT_NE(menu.nodeItem(3)->foreground(0).color(), mainForm.palette().color(QPalette::Button));
    saveFlowScreenshot(menu, u"menuform_user"_s);
    mainForm.BuTreeMenuClick();

    TUserLoginInformationForm information(mainForm.LoginedUser(), mainForm.ComputerName);
    information.show();
    information.ShowUserData();
    QApplication::processEvents();
    saveFlowScreenshot(information, u"userinformation"_s);
    information.close();

    // The exit: her mark cleared, the log row written, this workstation's locks gone.
    const QString annaOwner = mainForm.GetLockName();
    addLock(u"PRODUCT"_s, annaOwner);
    addLock(u"PRODUCT"_s, u"boss-DESK_02"_s);
    mainForm.close();

    EXPECT_TRUE(app.terminated());
    EXPECT_EQ(app.exitCode(), 0);
    EXPECT_EQ(loginTo(7), QString());
    EXPECT_EQ(sortedUserLog(7), (QStringList{u"User login"_s, u"User logout (exit)"_s}));
    EXPECT_EQ(lockCount(annaOwner), 0);
    EXPECT_EQ(lockCount(u"boss-DESK_02"_s), 1);
}

// A window that never comes fails the test within the step's time and ends the program's loop,
// instead of leaving the test waiting for CTest's time-out.
TEST_F(LoginFlowTest, AStepThatNeverComesFailsAtOnce)
{
    LedgoraApplication &app = applicationWithLoginWindow();
    m_user.stepTimeoutMs = 500;
    m_user.at(u"NoSuchWindow"_s, [](QWidget &) {});

    EXPECT_NONFATAL_FAILURE(app.start(), "did not come within 0.5 s");
    // The start ended soon after the script gave up (how long the start took before it depends
    // on the machine's load).
    EXPECT_GE(m_user.msSinceGivingUp(), 0);
    EXPECT_LT(m_user.msSinceGivingUp(), 15000);
    EXPECT_TRUE(m_user.finished());
}

TEST_F(LoginFlowTest, ThreeWrongPasswordsEndTheProgramWithCode3)
{
    LedgoraApplication &app = applicationWithLoginWindow();
    const QString wrong = u"Wrong username or password!"_s;
    for (const QString &password : {u"rossz1"_s, u"rossz2"_s, u"rossz3"_s}) {
        m_user.at(u"UserLoginForm"_s, [password](QWidget &login) {
            UserScript::type(login, u"EdUsername"_s, u"admin"_s);
            UserScript::type(login, u"EdPassword"_s, password);
            UserScript::press(login, u"BuLogin"_s);
        });
        if (password != u"rossz3"_s)
            m_user.balloon(wrong);
    }

    // The login ends the program with exit type 3 (login cancelled), which, unlike the forced
    // exit, ends the process normally, before its message loop.
    EXPECT_EQ(app.run(), 0);

    EXPECT_TRUE(m_user.finished()) << m_user.left() << " steps left";
    EXPECT_TRUE(app.terminated());
    EXPECT_FALSE(app.MainForm()->fActivated);
    EXPECT_TRUE(app.MainForm()->isMinimized());
    EXPECT_EQ(visibleWindow(u"UserLoginForm"_s), nullptr);
    EXPECT_TRUE(m_dialogs.texts().contains(
        u"Exceeded the number of failed attempts allowed! The program will be shut down!"_s))
        << m_dialogs.texts().join(u" | "_s).toStdString();
    EXPECT_EQ(loginTo(0), QString());
    // Nobody logged in, so nobody's log-out is written.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM USERLOG"_s).toInt(), 0);
    // Nor was the page in front made for nobody.
    EXPECT_EQ(app.MainForm()->findChild<TInvoiceFrame *>(), nullptr);
}

// The login window's help button says that the program folder lacks the page it would show.
TEST_F(LoginFlowTest, TheLoginWindowsHelpButtonAnswers)
{
    LedgoraApplication &app = applicationWithLoginWindow();
    m_user.at(u"UserLoginForm"_s, [](QWidget &w) { UserScript::press(w, u"BuHelp"_s); });
    m_user.at(u"UserLoginForm"_s, [](QWidget &w) { UserScript::press(w, u"BuExit"_s); });
    app.run();
    EXPECT_TRUE(m_dialogs.texts().join(u'|').contains(u"settings.html"_s));
}

// With the help the build puts beside the program, the login window's help button opens the
// users' topic of the shipped settings page in the program's help window, no "page not found";
// the page holds every settings topic the program's windows open, in each language.
TEST_F(LoginFlowTest, TheLoginWindowsHelpButtonOpensTheShippedUsersTopic)
{
    const QDir built = QFileInfo(QStringLiteral(LEDGORA_PROGRAM)).dir();
    for (const QString &language : {QString(), u"english/"_s, u"germany/"_s}) {
        SCOPED_TRACE(language.toStdString());
        QFile shipped(built.filePath(u"Help/"_s + language + u"settings.html"_s));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << shipped.fileName().toStdString();
        const QByteArray html = shipped.readAll();
        for (const char *anchor : {"anchor_usersettings", "anchor_webshopsettings"})
            EXPECT_TRUE(html.contains(QByteArray("name=\"") + anchor + '"')) << anchor;
        QDir(folder()).mkpath(u"Help/"_s + language);
        QFile::copy(shipped.fileName(),
                    QDir(folder()).filePath(u"Help/"_s + language + u"settings.html"_s));
    }
    LedgoraApplication &app = applicationWithLoginWindow();
    QUrl shown;
    m_user.at(u"UserLoginForm"_s, [](QWidget &w) { UserScript::press(w, u"BuHelp"_s); });
    m_user.add([&] {
        THelpForm *help = app.MainForm()->HelpForm();
        if (!help || !help->isVisible())
            return false;
        shown = help->page();
        help->close();
        return true;
    });
    m_user.at(u"UserLoginForm"_s, [](QWidget &w) { UserScript::press(w, u"BuExit"_s); });
    app.run();
    EXPECT_EQ(shown.toLocalFile(), QDir(folder()).filePath(u"Help/settings.html"_s));
    EXPECT_EQ(shown.fragment(), u"anchor_usersettings"_s);
    EXPECT_FALSE(m_dialogs.texts().join(u'|').contains(u"settings.html"_s))
        << m_dialogs.texts().join(u'|').toStdString();
}

// The login window comes up before the invoice page is made; once the administrator has logged
// in, the page is there with the draft an ended program left open, its pay mode and currency
// shown in their lists.
TEST_F(LoginFlowTest, TheLoginWindowComesBeforeTheInvoicePageWhichReopensTheLeftDraft)
{
    int draftId = 0;
    QString payMode;
    QString currency;
    {
        LedgoraApplication &first = startedAsAdministrator();
        auto *page = first.MainForm()->findChild<TInvoiceFrame *>();
        ASSERT_NE(page, nullptr);
        page->findChild<QPushButton *>(u"BuNewSzamla"_s)->click();
        DataSet &header = first.DataForm()->SzlakifT_TMP;
        ASSERT_TRUE(header.isActive());
        draftId = header.fieldByName(u"ID"_s).asInteger();
        // Another pay mode and currency than a new draft's.
        payMode = db().scalar(u"SELECT FIRST 1 FIZMOD FROM FIZMOD WHERE FIZMOD IS DISTINCT FROM ? "
                              "ORDER BY FIZMOD DESC"_s,
                              {header.fieldByName(u"FIZMOD"_s).asString()})
                      .toString();
        ASSERT_FALSE(payMode.isEmpty());
        const int currencyId = first.DataForm()->GetNewID();
        currency = u"Euró"_s;
        db().execute(u"INSERT INTO CURRENCY (ID, TITLE, CODE, CVALUE, ISDEFAULT) VALUES "
                     "(?, ?, 'EUR', 0.0025, 0)"_s,
                     {currencyId, currency});
        db().execute(u"UPDATE SZLAKIF_TMP SET FIZMOD=?, VALUTAID=?, EUROSZORZO=1 WHERE ID=?"_s,
                     {payMode, currencyId, draftId});
        // The program ends without closing or discarding the draft.
        m_application.reset();
    }
    db().execute(u"UPDATE USERLIST SET USERPASSWORD=?, LOGINTO='' WHERE ID=0"_s,
                 {GetMD5HashString(u"Titok123"_s)});
    BuiltInAdministrator::clearPasswordMustChange(db());
    LedgoraApplication &app = applicationWithLoginWindow();
    std::optional<bool> pageAtLogin;
    m_user.at(u"UserLoginForm"_s, [&](QWidget &login) {
        pageAtLogin = app.MainForm()->findChild<TInvoiceFrame *>() != nullptr;
        UserScript::type(login, u"EdUsername"_s, u"admin"_s);
        UserScript::type(login, u"EdPassword"_s, u"Titok123"_s);
        UserScript::press(login, u"BuLogin"_s);
    });

    app.start();

    EXPECT_TRUE(m_user.finished())
        << m_user.left() << " steps left; " << m_dialogs.texts().join(u" | "_s).toStdString();
    ASSERT_EQ(pageAtLogin, std::optional<bool>(false));
    ASSERT_FALSE(app.terminated());
    auto *page = app.MainForm()->findChild<TInvoiceFrame *>();
    ASSERT_NE(page, nullptr);
    DataSet &header = app.DataForm()->SzlakifT_TMP;
    ASSERT_TRUE(header.isActive());
    EXPECT_EQ(header.fieldByName(u"ID"_s).asInteger(), draftId);
    EXPECT_FALSE(page->findChild<QLabel *>(u"PinvoiceHeader"_s)->text().trimmed().isEmpty());
    EXPECT_TRUE(page->findChild<QPushButton *>(u"BuCancelszamla"_s)->isEnabled());
    EXPECT_FALSE(page->findChild<QPushButton *>(u"BuNewSzamla"_s)->isEnabled());
    EXPECT_EQ(page->findChild<QComboBox *>(u"DBCfizmod"_s)->currentText(), payMode);
    EXPECT_EQ(page->findChild<QComboBox *>(u"CbCurrencyList_NewInvoice"_s)->currentText(),
              currency);
}

// An unpaid invoice written without its printed gross (the amount order of the receivables needs
// it) gets it at the first login, right after the login window: the start before the login window
// reads no invoice.
TEST_F(LoginFlowTest, AnUnpaidInvoiceWithoutItsGrossGetsItRightAfterTheLoginWindow)
{
    db().execute(u"INSERT INTO SZLAKIF (ID, ELOTAG, SORSZAM, UTOTAG, VEVONEV, FIZETVE, SZAMLATIP, "
                 "VALUTAID, ALAPVALUTAID) VALUES (900, 'SZ', 7, 2026, 'Vevő', 0, 0, "
                 "(SELECT ID FROM CURRENCY WHERE CODE='HUF'), "
                 "(SELECT ID FROM CURRENCY WHERE CODE='HUF'))"_s);
    // 2 x 100 at 27 %.
    db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, MENNYISEG, EGYSEGAR, AFAAZO, AFA) "
                 "VALUES (9000, 900, 2, 100, 1, 27)"_s);
    const auto stored = [this] {
        return db().scalar(u"SELECT GROSSTOTAL FROM SZLAKIF WHERE ID=900"_s);
    };
    ASSERT_TRUE(stored().isNull());
    db().execute(u"UPDATE USERLIST SET USERPASSWORD=?, LOGINTO='' WHERE ID=0"_s,
                 {GetMD5HashString(u"Titok123"_s)});
    BuiltInAdministrator::clearPasswordMustChange(db());
    LedgoraApplication &app = applicationWithLoginWindow();
    std::optional<bool> noneAtLogin;
    m_user.at(u"UserLoginForm"_s, [&](QWidget &login) {
        noneAtLogin = stored().isNull();
        UserScript::type(login, u"EdUsername"_s, u"admin"_s);
        UserScript::type(login, u"EdPassword"_s, u"Titok123"_s);
        UserScript::press(login, u"BuLogin"_s);
    });

    app.start();

    EXPECT_TRUE(m_user.finished())
        << m_user.left() << " steps left; " << m_dialogs.texts().join(u" | "_s).toStdString();
    ASSERT_FALSE(app.terminated());
    EXPECT_EQ(noneAtLogin, std::optional<bool>(true));
    EXPECT_DOUBLE_EQ(stored().toDouble(), 254);
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT DUEAMOUNT FROM SZLAKIF WHERE ID=900"_s).toDouble(), 254);
}

TEST_F(LoginFlowTest, TheAdministratorResetsAForgottenPasswordWithTheCodeFromTheFile)
{
    db().execute(u"UPDATE USERLIST SET USERPASSWORD=? WHERE ID=0"_s,
                 {GetMD5HashString(u"elfelejtett"_s)});
    LedgoraApplication &app = applicationWithLoginWindow();
    const QString codeFile =
        QDir(folder()).filePath(QString::fromUtf16(SupervisorResetCode::FileName));

    m_user.at(u"UserLoginForm"_s, [](QWidget &login) {
        UserScript::type(login, u"EdUsername"_s, u"admin"_s);
        UserScript::press(login, u"ForgottenPassword"_s);
    });
    QString wrongCodeTitle;
    m_user.at(u"LostSupervisorPaswortForm"_s, [](QWidget &reset) {
        saveFlowScreenshot(reset, u"lostsupervisorpassword"_s);
        UserScript::type(reset, u"EdSecureCode"_s, u"0000000G"_s);
        UserScript::type(reset, u"EdPassword1"_s, u"UjTitok1"_s);
        UserScript::type(reset, u"EdPassword2"_s, u"UjTitok1"_s);
        UserScript::press(reset, u"BuOk"_s);
    });
    m_user.add([&] {
        BalloonWidget *shown = ShellBalloon::showing();
        if (!shown || !shown->isVisible())
            return false;
        wrongCodeTitle = shown->title();
        return true;
    });
    m_user.at(u"LostSupervisorPaswortForm"_s, [&](QWidget &reset) {
        QFile file(codeFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QRegularExpressionMatch code =
            QRegularExpression(u"([0-9A-F]{8})\n"_s).match(QString::fromUtf8(file.readAll()));
        ASSERT_TRUE(code.hasMatch());
        UserScript::type(reset, u"EdSecureCode"_s, code.captured(1));
        UserScript::press(reset, u"BuOk"_s);
    });
    m_user.add([] { return visibleWindow(u"LostSupervisorPaswortForm"_s) == nullptr; });
    m_user.at(u"UserLoginForm"_s, [](QWidget &login) {
        UserScript::type(login, u"EdPassword"_s, u"UjTitok1"_s);
        UserScript::press(login, u"BuLogin"_s);
    });

    app.start();

    EXPECT_TRUE(m_user.finished())
        << m_user.left() << " steps left; " << m_dialogs.texts().join(u" | "_s).toStdString();
    EXPECT_EQ(wrongCodeTitle, u"Warning!"_s);
    ASSERT_FALSE(app.terminated());
    EXPECT_EQ(app.MainForm()->LoginedUser().UserId, 0);
    EXPECT_TRUE(m_dialogs.texts().contains(u"A rendszergazda jelszava megváltozott."_s));
    EXPECT_FALSE(QFile::exists(codeFile)); // used up
}
