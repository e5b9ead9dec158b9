// The main window and the workstation's sleep: the database connection is closed before the
// system suspends and opened again when it wakes; and the window's default position.
#include "shell/tmainform.h"

#include "shell/core/programidentity.h"
#include "shell/ledgoraapplication.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "stock/tstockdataform.h"
#include "webshop/wsdataform.h"

#include <QGuiApplication>
#include <QThread>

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
