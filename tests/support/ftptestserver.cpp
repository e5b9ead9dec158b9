#include "tests/support/ftptestserver.h"

using namespace Qt::StringLiterals;

FtpTestServer::FtpTestServer(const Options &options)
{
    QStringList arguments{QStringLiteral(LEDGORA_FTP_TEST_SERVER), u"--root"_s, options.root,
                          u"--user"_s, options.user, u"--password"_s, options.password};
    if (!options.certificateFile.isEmpty())
        arguments << u"--cert"_s << options.certificateFile << u"--key"_s << options.keyFile;
    if (options.dropAfter >= 0)
        arguments << u"--drop-after"_s << QString::number(options.dropAfter);
    // The system's interpreter, which the packaged server belongs to.
    m_process.start(u"/usr/bin/python3"_s, arguments);
    if (!m_process.waitForStarted(10000))
        return;
    while (m_process.state() == QProcess::Running && !m_process.canReadLine())
        m_process.waitForReadyRead(200);
    m_port = m_process.readLine().trimmed().toInt();
}

FtpTestServer::~FtpTestServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString FtpTestServer::log()
{
    // What the server wrote before it answered the client lies in the pipe already: take all of
    // it, and keep it for the next call.
    m_process.setReadChannel(QProcess::StandardError);
    while (m_process.waitForReadyRead(50))
        ;
    m_log += QString::fromUtf8(m_process.readAllStandardError());
    m_process.setReadChannel(QProcess::StandardOutput);
    return m_log;
}
