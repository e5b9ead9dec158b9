#pragma once

#include "foundation/net/tcommoncommand.h"

#include <QString>

// Sends a user's opinion of the program to the maker's order service (OPINION): the reply
// address as a parameter, the text as the request's "note.txt" in Windows-1250.
class TOpinionCommand : public TCommonCommand
{
public:
    using TCommonCommand::TCommonCommand;

    void SetProxy(const QString &server, int port, bool use);
    // 0 when the exchange succeeded, else its result code.
    int SendOpinion(const QString &URL, const QString &Opinion, const QString &Email,
                    int ProgramID);

    QString FOpinion;

private:
    QString m_proxyServer;
    int m_proxyPort = 0;
    bool m_useProxy = false;
};
