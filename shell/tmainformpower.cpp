// The main window and the database connection: closed before the system suspends and opened
// again when it wakes; the server lost and attached again; and the window's default position.
#include "shell/tmainform.h"

#include "shell/core/programidentity.h"
#include "shell/ledgoraapplication.h"

#include "data/datamodule/databaseoutage.h"
#include "data/datamodule/documenttables.h"
#include "data/datamodule/tdataform.h"
#include "data/users/users.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/db/embeddedengine.h"
#include "foundation/db/serverwatch.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/shared/silentabort.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"
#include "shell/core/systemeventlog.h"
#include "foundation/settings/tconfig.h"
#include "stock/tstockdataform.h"
#include "webshop/wsdataform.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>

#include <algorithm>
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
            logSystemEvent(3,
                           u"Database close before system suspend failed.\r"_s +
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
        logSystemEvent(
            3, u"Database open failed after system wakeup.\r"_s + QString::fromUtf8(e.what()),
            source);
        return;
    }
    logSystemEvent(3, u"Database opened because of system wakeup."_s, source);
}

namespace {

// The client's code of a network failure (isc_network_error): what a server that stopped
// answering is, as the watch finds it.
constexpr int NetworkErrorCode = 335544721;

} // namespace

QString TMainForm::outageText(Outage outage, const DbError &error) const
{
    if (outage == Outage::Unreachable) {
        return textOr(u"ShellDatabaseServerUnreachableInformation"_s,
                      u"Az adatbázis-szerver nem érhető el (leállt, vagy megszakadt a hálózati "
                      "kapcsolat). A képernyőn lévő munka megmarad: a program néhány "
                      "másodpercenként újra kapcsolódik, és utána folytatható a munka. Amit most "
                      "mentene, azt a kapcsolat helyreállása után mentse újra."_s);
    }
    return DatabaseOutage::reason(outage, error, *Provider()) + u' ' +
           textOr(u"ShellDatabaseOutageKeptInformation"_s,
                  u"A képernyőn lévő munka megmarad: a program néhány másodpercenként újra "
                  "próbál kapcsolódni, és amint sikerül, folytatható a munka. Amit most mentene, "
                  "azt a kapcsolat helyreállása után mentse újra."_s);
}

bool TMainForm::ServerUnreachable(std::exception_ptr error)
{
    TDataForm *data = m_application.DataForm();
    if (!data || !error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const DbError &e) {
        if (e.isConnectionLost()) {
            const bool kept = takeBackRefusedWrites();
            if (!databaseAway(e, true, kept))
                actionRefusedMeanwhile(kept);
            return true;
        }
        // While the server is away, the connection is closed between the attempts, or cut off
        // while the server stays silent: what fails on it is the outage already said.
        if (!m_serverUnreachable || (data->DataBase.isOpen() && !serverSilent()))
            return false;
        actionRefusedMeanwhile(takeBackRefusedWrites());
        return true;
    } catch (...) {
        return false;
    }
}

QList<DataSet *> TMainForm::allDataSets() const
{
    QList<DataSet *> dataSets;
    if (TDataForm *data = m_application.DataForm())
        dataSets += data->dataSets();
    if (TWSDataForm *ws = m_application.WSDataForm())
        dataSets += ws->dataSets();
    if (TStockDataForm *stock = m_application.StockDataForm())
        dataSets += stock->dataSets();
    return dataSets;
}

bool TMainForm::takeBackRefusedWrites()
{
    // Only a dataset that writes each post at once holds writes that failed; another one holds
    // its changes on purpose, until its window applies them.
    for (DataSet *dataSet : allDataSets()) {
        if (dataSet->autoApply() && dataSet->pendingCount() > 0)
            dataSet->revertPendingRows();
    }
    // A change posted since the last look that waits in the window: this action's.
    const quint64 kept = keptChanges();
    const bool more = kept != 0 && kept != m_keptChanges;
    m_keptChanges = kept;
    return more;
}

quint64 TMainForm::keptChanges() const
{
    quint64 posts = 0;
    for (const DataSet *dataSet : allDataSets()) {
        if (dataSet->autoApply() && dataSet->pendingUpdateCount() > 0)
            posts += dataSet->queuedUpdateCount();
    }
    return posts;
}

// What the exit says it could not write: the window's place, the open tabs and the logout, and
// the changes saved while the server was away that it drops.
QString TMainForm::unwrittenAtExitMessage(const QStringList &changes) const
{
    QString message =
        textOr(u"ShellUnwrittenAtExitInformation"_s,
               u"Az adatbázis-szerver nem érhető el, ezért a kilépéskor nem minden menthető "
               "(az ablak helye, a megnyitott fülek, a kijelentkezés). A program ezek nélkül "
               "zárul be."_s);
    if (!changes.isEmpty()) {
        message +=
            u' ' + textOr(u"ShellUnwrittenChangesAtExitInformation"_s,
                          u"Elvesznek a kapcsolat megszakadása óta mentett, az adatbázisba "
                          "még be nem írt módosítások is: %1."_s)
                       .arg(changes.join(u"; "_s));
    }
    return message;
}

QStringList TMainForm::unwrittenChanges() const
{
    struct Draft
    {
        DocumentKind kind;
        QString key;
        QString fallback;
    };
    const Draft drafts[] = {
        {{ctInvoice, false}, u"ShellUnwrittenInvoiceDraft"_s, u"a számlapiszkozat"_s},
        {{ctInvoice, true}, u"ShellUnwrittenDepositInvoiceDraft"_s, u"az előlegszámla-piszkozat"_s},
        {{ctDelivery, false}, u"ShellUnwrittenDeliveryNoteDraft"_s, u"a szállítólevél-piszkozat"_s},
        {{ctQuotation, false}, u"ShellUnwrittenQuotationDraft"_s, u"az árajánlat-piszkozat"_s},
        {{ctIncomingCert, false},
         u"ShellUnwrittenGoodsReceiptDraft"_s,
         u"a bevételezés piszkozata"_s},
    };
    QList<std::pair<const DataSet *, QString>> named;
    if (TDataForm *data = m_application.DataForm()) {
        for (const Draft &draft : drafts) {
            const DraftDataSets sets = draftDataSets(*data, draft.kind);
            const QString name = textOr(draft.key, draft.fallback);
            if (sets.header)
                named.append({sets.header,
                              textOr(u"ShellUnwrittenDraftHeader"_s, u"%1 fejléce"_s).arg(name)});
            if (sets.lines)
                named.append(
                    {sets.lines, textOr(u"ShellUnwrittenDraftLines"_s, u"%1 tételei"_s).arg(name)});
        }
    }
    QStringList changes;
    int others = 0;
    for (const DataSet *dataSet : allDataSets()) {
        const int count = dataSet->autoApply() ? dataSet->pendingCount() : 0;
        if (count == 0)
            continue;
        const auto found = std::find_if(named.cbegin(), named.cend(), [dataSet](const auto &entry) {
            return entry.first == dataSet;
        });
        if (found == named.cend()) {
            others += count;
            continue;
        }
        changes.append(textOr(u"ShellUnwrittenChangeCount"_s, u"%1 (%2 módosítás)"_s)
                           .arg(found->second)
                           .arg(count));
    }
    if (others > 0) {
        changes.append(textOr(u"ShellUnwrittenChangeCount"_s, u"%1 (%2 módosítás)"_s)
                           .arg(textOr(u"ShellUnwrittenOtherData"_s, u"egyéb adatok"_s))
                           .arg(others));
    }
    return changes;
}

void TMainForm::actionRefusedMeanwhile(bool kept)
{
    // The outage's message was said once; an action the user starts meanwhile is answered
    // where the user works, without another window to close.
    QWidget *focus = QApplication::focusWidget();
    QString message;
    if (kept) {
        message = textOr(u"ShellDatabaseChangeKeptInformation"_s,
                         u"A módosítás megmaradt, de még nincs az adatbázisban (%1). A program "
                         "beírja, amint újra kapcsolódik; nem kell újra menteni."_s)
                      .arg(DatabaseOutage::caption(m_outage, *Provider()));
    } else if (m_outage == Outage::ShutDown) {
        message = textOr(u"ShellDatabaseShutDownActionRefusedInformation"_s,
                         u"Az adatbázist a rendszergazda lezárta, ezért ez a művelet nem történt "
                         "meg. A program néhány másodpercenként újra próbál kapcsolódni; amint "
                         "sikerül, próbálja újra."_s);
    } else if (m_outage == Outage::Refused) {
        message = textOr(u"ShellDatabaseRefusedActionRefusedInformation"_s,
                         u"Az adatbázis-szerver most nem fogad kapcsolatot, ezért ez a művelet "
                         "nem történt meg. A program néhány másodpercenként újra próbál "
                         "kapcsolódni; amint sikerül, próbálja újra."_s);
    } else {
        message = textOr(u"ShellDatabaseActionRefusedInformation"_s,
                         u"Az adatbázis-szerver most nem érhető el, ezért ez a művelet nem "
                         "történt meg. A program néhány másodpercenként újra kapcsolódik; utána "
                         "próbálja újra."_s);
    }
    ShowInformationBalloon(textOr(u"WarningCaption"_s, u"Figyelmeztetés"_s) + u'!', message,
                           focus && isAncestorOf(focus) ? focus : this, 1);
}

bool TMainForm::databaseAway(const DbError &error, bool tell, bool kept)
{
    const Outage outage = DatabaseOutage::kindOf(error);
    m_outage = outage;
    if (!m_serverUnreachable) {
        logSystemEvent(sekError,
                       (outage == Outage::Unreachable
                            ? u"The database server cannot be reached.\r"_s
                            : u"The database server refused the attachment.\r"_s) +
                           error.message(),
                       ProgramIdentity::eventSource());
    }
    m_serverUnreachable = true;
    if (!m_reattachTimer) {
        m_reattachTimer = new QTimer(this);
        connect(m_reattachTimer, &QTimer::timeout, this,
                [this] { runGuarded(this, [this] { ReattachDatabase(); }); });
    }
    if (!m_reattachTimer->isActive())
        m_reattachTimer->start(reattachIntervalMs);
    SetVisualCaption(m_application.Title.trimmed() + u" - "_s +
                     DatabaseOutage::caption(outage, *Provider()));
    if (!tell || m_outagesSaid.contains(int(outage)))
        return false; // said once; the attempts go on
    m_outagesSaid.insert(int(outage));
    // The timer's attempts go on while the message is up; one that attaches again says so in
    // the same window.
    const auto shown =
        qScopeGuard([this, before = m_outageMessageShown] { m_outageMessageShown = before; });
    m_outageMessageShown = true;
    QString message = outageText(outage, error);
    if (kept) {
        message += u' ' + textOr(u"ShellDatabaseChangeKeptNote"_s,
                                 u"Az imént mentett módosítás megmaradt: a program beírja az "
                                 "adatbázisba, amint újra kapcsolódik, nem kell újra menteni."_s);
    }
    m_application.Dialogs().Information(message, false, itWarning);
    return true;
}

void TMainForm::attachAgain(TDataForm &data)
{
    data.DataBase.reattach();
    renewLoginAfterAttaching();
    // The changes the windows kept while the server was away wait in their data: they are
    // written now. (What the server refused meanwhile left nothing waiting.)
    for (DataSet *dataSet : allDataSets()) {
        if (dataSet->pendingCount() == 0 || !dataSet->autoApply() || !dataSet->isActive())
            continue;
        runGuarded(this, [dataSet] { dataSet->applyUpdates(); });
    }
    m_keptChanges = keptChanges();
}

void TMainForm::renewLoginAfterAttaching()
{
    Users *users = m_application.UserServices();
    TLoginedUserData &user = LoginedUser();
    if (!users || user.UserId < 0)
        return;
    // An administrator may be logged in on several computers at once; any other user on one.
    const std::optional<QString> takenOn =
        user.Supervisor ? std::nullopt : users->LoginTakenElsewhere(user.UserId);
    if (!takenOn) {
        users->RenewLoginMark(user.UserId);
        return;
    }
    logSystemEvent(
        sekWarning,
        u"The database server answers again, but the user %1 logged in on %2 "
        "meanwhile: this program stays logged out and ends."_s.arg(user.UserName, *takenOn),
        ProgramIdentity::eventSource());
    // The login is the other program's now: this one writes nothing in the user's name (the
    // drafts' unsaved changes, the logout) and does not take the mark over.
    m_serverUnreachable = false;
    if (m_reattachTimer)
        m_reattachTimer->stop();
    const QString userName = user.UserName;
    user = TLoginedUserData{};
    user.UserId = -1;
    // The server answers: the title no longer says it is away, and no balloon covers the box.
    SetVisualCaption(m_application.Title.trimmed());
    CloseInformationBalloon();
    // A window of its own: an open outage message would only change its words, and the program
    // ends right after.
    m_application.Dialogs().KVShowMessage(
        textOr(u"WarningCaption"_s, u"Figyelmeztetés"_s) + u'!',
        textOr(u"ShellLoginTakenMeanwhileInformation"_s,
               u"A(z) %1 felhasználó bejelentkezett a(z) %2 gépen, amíg ez a program nem érte el "
               "az adatbázis-szervert. Egy felhasználó egyszerre csak egy gépen lehet "
               "bejelentkezve, ezért ez a program nem jelentkezik be újra: kijelentkezve marad, "
               "és bezáródik."_s)
            .arg(userName, *takenOn),
        mtWarning);
    ExitProgram(2);
    abortSilently();
}

void TMainForm::watchAttachment()
{
    // A repeating timer: a message that a check shows (the outage's, which the user may leave
    // open) does not hold back the checks after it, which run in the message's own loop.
    m_attachmentTimer = new QTimer(this);
    connect(m_attachmentTimer, &QTimer::timeout, this,
            [this] { runGuarded(this, [this] { CheckAttachment(); }); });
    m_attachmentTimer->start(attachmentCheckIntervalMs);
}

void TMainForm::setAttachmentCheckInterval(int milliseconds)
{
    attachmentCheckIntervalMs = milliseconds;
    if (m_attachmentTimer)
        m_attachmentTimer->start(milliseconds);
}

void TMainForm::watchServer(TDataForm &data)
{
    if (m_serverWatch || !data.DataBase.isOpen() ||
        !EmbeddedEngine::isRemote(data.DataBase.params().database))
        return;
    // The watch reports from its own threads; the window takes it up in its own turn. Its
    // answers prove that this program lives, which keeps the user's login mark live.
    Users *users = m_application.UserServices();
    m_serverWatch = std::make_unique<ServerWatch>(
        data.DataBase.params(), data.DataBase.cutter(),
        ServerWatch::Timing{std::chrono::milliseconds(serverPingIntervalMs),
                            std::chrono::milliseconds(serverAnswerLimitMs)},
        [this] {
            QMetaObject::invokeMethod(
                this, [this] { runGuarded(this, [this] { serverWatchChanged(); }); },
                Qt::QueuedConnection);
        },
        users ? users->LivenessProof() : std::function<void(Connection &)>());
    m_lostAttachmentsSeen = m_serverWatch->lostAttachments();
    m_reattachmentsSeen = m_serverWatch->reattachments();
}

bool TMainForm::serverSilent() const
{
    return m_serverWatch && m_serverWatch->silent();
}

void TMainForm::serverWatchChanged()
{
    if (!m_serverUnreachable) {
        CheckAttachment();
        return;
    }
    // The server answers again: attached at once, not at the next attempt.
    if (!serverSilent())
        ReattachDatabase();
}

bool TMainForm::CheckAttachment(bool tellWhenAway)
{
    TDataForm *data = m_application.DataForm();
    if (!data || !(fActivated || m_loggedIn) || m_suspended)
        return !m_serverUnreachable;
    watchServer(*data);
    if (m_serverUnreachable) {
        // The close makes one attempt of its own: a server back since the last one is used.
        if (!tellWhenAway)
            reattachOnce(*data, false);
        return !m_serverUnreachable;
    }
    // In the middle of work that holds a transaction nothing is asked.
    if (!data->DataBase.isOpen() || data->DataBase.inTransaction())
        return true;
    if (m_serverWatch) {
        if (m_serverWatch->silent()) {
            // The watch has cut the attachment off: what the window does now is refused at once.
            databaseAway(DbError(NetworkErrorCode, 0,
                                 u"The database server gave no answer within %1 ms."_s.arg(
                                     serverAnswerLimitMs),
                                 true),
                         tellWhenAway);
            return false;
        }
        // The server answers the watch on its attachment: the program's own is asked only after
        // the watch's was lost (the server restarted, the database was shut down) or made again
        // after a failed question (the server may have restarted while the watch had none: it
        // went before the watch's first question was answered, or came back between two
        // attempts), and at the close. A watch without an attachment (refused, or the server
        // gone) tells nothing: the program's is asked, which the server answers at once.
        const quint64 lost = m_serverWatch->lostAttachments();
        const quint64 reattached = m_serverWatch->reattachments();
        if (m_serverWatch->attached() && lost == m_lostAttachmentsSeen &&
            reattached == m_reattachmentsSeen && tellWhenAway)
            return true;
        // The watch is attaching or asking just now (its first question after the login, or one
        // after its attachment was lost): its answer, or its time limit, tells soon; asked here,
        // a server that hangs would hold the window until then.
        if (!m_serverWatch->attached() && m_serverWatch->asking() && tellWhenAway)
            return true;
        m_lostAttachmentsSeen = lost;
        m_reattachmentsSeen = reattached;
    }
    try {
        data->DataBase.ping();
        return true;
    } catch (const DbError &e) {
        if (!e.isConnectionLost())
            throw;
        // Cut off by the watch: the server gives no answer, and an attempt to attach would wait
        // for its time limit on the window's thread.
        if (serverSilent()) {
            databaseAway(e, tellWhenAway);
            return false;
        }
    }
    try {
        attachAgain(*data);
    } catch (const DbError &e) {
        // Away, or turned away (the database shut down, the login refused): said once, in
        // words, and the attempts go on.
        databaseAway(e, tellWhenAway);
        return false;
    }
    logSystemEvent(sekInformation,
                   u"The database server dropped the idle attachment (restarted): attached "
                   "again."_s,
                   ProgramIdentity::eventSource());
    return true;
}

bool TMainForm::reattachOnce(TDataForm &data, bool tell)
{
    // An attempt while the server stays silent would wait for its time limit on the window's
    // thread, for nothing: the watch says when it answers again.
    if (serverSilent())
        return false;
    try {
        attachAgain(data);
    } catch (const DbError &e) {
        // Still away, or turned away for another reason, which is said once.
        databaseAway(e, tell);
        return false;
    }
    m_serverUnreachable = false;
    m_outagesSaid.clear();
    if (m_reattachTimer)
        m_reattachTimer->stop();
    SetVisualCaption(m_application.Title.trimmed());
    logSystemEvent(sekInformation, u"The database server answers again: attached again."_s,
                   ProgramIdentity::eventSource());
    return true;
}

void TMainForm::ReattachDatabase()
{
    TDataForm *data = m_application.DataForm();
    if (!m_serverUnreachable || !data || !reattachOnce(*data, true))
        return;
    const QString back = textOr(u"ShellDatabaseServerBackInformation"_s,
                                u"Az adatbázis-szerver újra elérhető, a munka folytatható."_s);
    if (m_outageMessageShown) {
        // The outage's message is still up: it says now that the server is back.
        m_application.Dialogs().Information(back, false, itInformation);
        return;
    }
    ShowInformationBalloon(textOr(u"InformationCaption"_s, u"Információ"_s) + u'!', back, this, 0);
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
