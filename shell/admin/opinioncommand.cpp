/*
 * Sends one opinion as an OPINION request: the program number and trimmed address go in as
 * parameters, and a temporary handler supplies the text as an attached file.
 */
#include "shell/admin/opinioncommand.h"

#include "foundation/text/codepage.h"

#include <QBuffer>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

void TOpinionCommand::SetProxy(const QString &server, int port, bool use)
{
    m_proxyServer = server;
    m_proxyPort = port;
    m_useProxy = use;
}

int TOpinionCommand::SendOpinion(const QString &URL, const QString &Opinion, const QString &Email,
                                 int ProgramID)
{
    FOpinion = Opinion;
    // Drops parameters left from an earlier call on the same object.
    Command.ParamClear();
    AddParam(u"PROGRAMID"_s, QString::number(ProgramID));
    AddParam(u"EMAIL"_s, Email.trimmed());
    FAddFileHandler = [this](TCommand &request) {
        QByteArray note = CodePage::toWin1250(FOpinion);
        QBuffer source(&note);
        source.open(QIODevice::ReadOnly);
        request.AddFileToKTP(source, u"note.txt"_s, 1, 0);
    };
    // Clears the handler however the function is left, so a later request on this object does not
    // attach the note again.
    const auto resetHandler = qScopeGuard([this] { FAddFileHandler = {}; });
    return Execute(QString(), QString(), u"OPINION"_s, URL, m_proxyServer, m_proxyPort,
                   m_useProxy);
}
