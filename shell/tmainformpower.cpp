// The main window and the database connection: closed before the system suspends and opened
// again when it wakes; the server lost and attached again; and the window's default position.
#include "shell/tmainform.h"

#include "shell/core/programidentity.h"
#include "shell/ledgoraapplication.h"

#include "data/datamodule/tdataform.h"
#include "data/users/users.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/ui/slotguard.h"
#include "shell/core/systemeventlog.h"
#include "foundation/settings/tconfig.h"
#include "stock/tstockdataform.h"
#include "webshop/wsdataform.h"

#include <QGuiApplication>
#include <QThread>
#include <QTimer>

#include <exception>

using namespace Qt::StringLiterals;

void TMainForm::watchSystemSleep()
{
    // The desktop session tells the application that it is suspended and when it is back.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationSuspended)
                    PowerManagerBroadcast(PowerSuspend);
                else if (m_suspended)
                    PowerManagerBroadcast(PowerResumeSuspend);
            });
}

void TMainForm::PowerManagerBroadcast(int event)
{
    TDataForm *data = m_application.DataForm();
    if (!data)
        return;
    const QString source = ProgramIdentity::eventSource();
    if (event == PowerSuspend) {
        if (m_suspended)
            return;
        m_suspended = true;
        try {
            data->CloseTables();
            if (TWSDataForm *ws = m_application.WSDataForm())
                ws->CloseTables();
            if (TStockDataForm *stock = m_application.StockDataForm())
                stock->CloseTables();
            data->DataBase.close();
        } catch (const std::exception &e) {
            logSystemEvent(3, u"Database close before system suspend failed.\r"_s +
                                  QString::fromUtf8(e.what()),
                           source);
            return;
        }
        logSystemEvent(3, u"Database closed because of system suspend."_s, source);
        return;
    }
    if (event != PowerResumeSuspend || !m_suspended)
        return;
    m_suspended = false;
    const ConnectionParams params = data->DataBase.params();
    for (int attempt = 0; attempt < 3 && !data->DataBase.isOpen(); ++attempt) {
        try {
            data->DataBase.open(params);
        } catch (const std::exception &e) {
            logSystemEvent(3, u"Attempt to reconnect DB failed.\r"_s + QString::fromUtf8(e.what()),
                           source);
            QThread::msleep(reconnectPauseMs);
        }
    }
    if (!data->DataBase.isOpen()) {
        logSystemEvent(3, u"Database open failed after system wakeup."_s, source);
        return;
    }
    try {
        data->OpenTables();
        if (TWSDataForm *ws = m_application.WSDataForm())
            ws->OpenTables();
        if (TStockDataForm *stock = m_application.StockDataForm())
            stock->OpenTables();
    } catch (const std::exception &e) {
        logSystemEvent(3, u"Database open failed after system wakeup.\r"_s +
                              QString::fromUtf8(e.what()),
                       source);
        return;
    }
    logSystemEvent(3, u"Database opened because of system wakeup."_s, source);
}

bool TMainForm::ServerUnreachable(std::exception_ptr error)
{
    TDataForm *data = m_application.DataForm();
    if (!data || !error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const DbError &e) {
        // While the server is away, the connection is closed between the attempts.
        if (!e.isConnectionLost() && !(m_serverUnreachable && !data->DataBase.isOpen()))
            return false;
        if (m_serverUnreachable)
            return true; // said once; the attempts go on
        logSystemEvent(sekError, u"The database server cannot be reached.\r"_s + e.message(),
                       ProgramIdentity::eventSource());
    } catch (...) {
        return false;
    }
    m_serverUnreachable = true;
    if (!m_reattachTimer) {
        m_reattachTimer = new QTimer(this);
        connect(m_reattachTimer, &QTimer::timeout, this,
                [this] { runGuarded(this, [this] { ReattachDatabase(); }); });
    }
    m_reattachTimer->start(reattachIntervalMs);
    SetVisualCaption(m_application.Title.trimmed() + u" - "_s +
                   textOr(u"ShellDatabaseServerUnreachableCaption"_s,
                          u"az adatbázis-szerver nem érhető el"_s));
    m_application.Dialogs().Information(
        textOr(u"ShellDatabaseServerUnreachableInformation"_s,
               u"Az adatbázis-szerver nem érhető el (leállt, vagy megszakadt a hálózati "
               "kapcsolat). A képernyőn lévő munka megmarad: a program néhány másodpercenként "
               "újra kapcsolódik, és utána folytatható a munka. Amit most mentene, azt a "
               "kapcsolat helyreállása után mentse újra."_s),
        false, itWarning);
    return true;
}

void TMainForm::attachAgain(TDataForm &data)
{
    data.DataBase.reattach();
    const TLoginedUserData &user = LoginedUser();
    if (Users *users = m_application.UserServices(); users && user.UserId >= 0)
        users->RenewLoginMark(user.UserId);
    // What the windows saved while the server was away waits in their data: it is written now.
    QList<DataSet *> dataSets = data.dataSets();
    if (TWSDataForm *ws = m_application.WSDataForm())
        dataSets += ws->dataSets();
    if (TStockDataForm *stock = m_application.StockDataForm())
        dataSets += stock->dataSets();
    for (DataSet *dataSet : std::as_const(dataSets)) {
        if (dataSet->isActive() && dataSet->pendingCount() > 0)
            runGuarded(this, [dataSet] { dataSet->applyUpdates(); });
    }
}

void TMainForm::watchAttachment()
{
    m_attachmentTimer = new QTimer(this);
    m_attachmentTimer->setSingleShot(true);
    connect(m_attachmentTimer, &QTimer::timeout, this, [this] {
        runGuarded(this, [this] { CheckAttachment(); });
        m_attachmentTimer->start(attachmentCheckIntervalMs);
    });
    m_attachmentTimer->start(attachmentCheckIntervalMs);
}

bool TMainForm::CheckAttachment(bool tellWhenAway)
{
    TDataForm *data = m_application.DataForm();
    // Before the login, while the server is known to be away (the reattach timer tries), while
    // the system sleeps, and in the middle of work that holds a transaction, nothing is asked.
    if (!data || !fActivated || m_serverUnreachable || m_suspended || !data->DataBase.isOpen() ||
        data->DataBase.inTransaction())
        return !m_serverUnreachable;
    try {
        data->DataBase.ping();
        return true;
    } catch (const DbError &e) {
        if (!e.isConnectionLost())
            throw;
    }
    try {
        attachAgain(*data);
    } catch (const DbError &e) {
        if (!e.isConnectionLost())
            throw;
        if (!tellWhenAway) {
            m_serverUnreachable = true;
            return false;
        }
        // Still away: said once, and the attempts go on.
        ServerUnreachable(std::current_exception());
        return false;
    }
    logSystemEvent(sekInformation,
                   u"The database server dropped the idle attachment (restarted): attached "
                   "again."_s,
                   ProgramIdentity::eventSource());
    return true;
}

void TMainForm::ReattachDatabase()
{
    TDataForm *data = m_application.DataForm();
    if (!m_serverUnreachable || !data)
        return;
    try {
        attachAgain(*data);
    } catch (const DbError &e) {
        if (e.isConnectionLost())
            return; // still away: the next attempt follows
        throw;
    }
    m_serverUnreachable = false;
    if (m_reattachTimer)
        m_reattachTimer->stop();
    SetVisualCaption(m_application.Title.trimmed());
    logSystemEvent(sekInformation, u"The database server answers again: attached again."_s,
                   ProgramIdentity::eventSource());
    ShowInformationBalloon(textOr(u"InformationCaption"_s, u"Információ"_s) + u'!',
                           textOr(u"ShellDatabaseServerBackInformation"_s,
                                  u"Az adatbázis-szerver újra elérhető, a munka folytatható."_s),
                           this, 0);
}

void TMainForm::DefaultWindowPosition()
{
    showNormal();
    if (Config) {
        Config->SetMainFormMaximized(false);
        Config->SetMainFormTop(100);
        Config->SetMainFormLeft(100);
        Config->SetMainFormWidth(1024);
        Config->SetMainFormHeight(768);
    }
    setGeometry(100, 100, 1024, 768);
}
