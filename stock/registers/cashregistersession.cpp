/*
 * Connects the program to two kinds of cash register: one read on request through exchanged files,
 * the other listened to while it sells. A read checks the settings and tax assignment, imports
 * waiting buffer files, then queries the register and hands its answer to the sales import.
 * Listening builds a kit and a link on first use; their callbacks look up articles, import
 * finished sales and report errors. Errors the session handles itself go through one function that
 * keeps the last text and informs the optional callbacks. The library factories are shared by the
 * whole program and must be set before a session first needs them.
 */
#include "stock/registers/cashregistersession.h"

#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "stock/registers/openplulink.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

// The one shared instance is created at the first call and returned by reference, so whatever a
// caller sets in it is seen by all later callers.
RegisterLibraries &registerLibraries()
{
    static RegisterLibraries libraries;
    return libraries;
}

QString missingRegisterLibrary(int registerType)
{
    const RegisterLibraries &libraries = registerLibraries();
    // Every type other than 2 is treated as the file-exchange register.
    if (registerType == 2)
        return libraries.openPlu ? QString() : u"MicraEcoOpenedPLU (Micra Eco Max)"_s;
    return libraries.fileExchange ? QString() : u"WinIP (Micra Eco Prof)"_s;
}

QString registerLibraryMissingText(int registerType,
                                   const std::function<QString(const QString &key)> &text)
{
    const QString library = missingRegisterLibrary(registerType);
    if (library.isEmpty())
        return {};
    // Both the text source and the text itself may be missing; the built-in message then stands
    // in, with the same %s placeholder for the library's name.
    QString message = text ? text(u"ECR_LibraryMissingError"_s) : QString();
    if (message.isEmpty())
        message = u"A pénztárgép kommunikációs könyvtára nincs telepítve: %s. Enélkül a program "
                  "nem tud a pénztárgéppel kapcsolatot teremteni."_s;
    return message.replace(u"%s"_s, library);
}

CashRegisterSession::CashRegisterSession(SalesImport &import, QString programFolder,
                                         QString exchangeFolder, Links links)
    : m_import(import)
    , m_programFolder(std::move(programFolder))
    , m_exchangeFolder(std::move(exchangeFolder))
    , m_links(std::move(links))
{}

CashRegisterSession::~CashRegisterSession()
{
    // The link's handlers capture this session, so listening ends before any member is destroyed.
    // The link is declared after the kit it refers to and is therefore destroyed before it.
    if (m_link)
        m_link->stopListening();
}

void CashRegisterSession::failed(const QString &text)
{
    // The text is stored before the callbacks run, so a callback that asks for the last error
    // already gets this one.
    m_lastError = text;
    if (m_links.monitor)
        m_links.monitor(Failed);
    if (m_links.registerError)
        m_links.registerError(text);
}

CashRegisterSession::ReadResult CashRegisterSession::readSales()
{
    if (!m_links.config().GetECR_Micra_Connected()) {
        QString notice = m_links.text(u"ECR_NoRegisterSetUpInformation"_s);
        if (notice.isEmpty())
            notice = u"Nincs pénztárgép beállítva. A pénztárgépet a Beállítások → Pénztárgép "
                     "oldalon kapcsolhatja be és állíthatja be."_s;
        m_links.dialogs.Information(notice, false, itInformation);
        return ReadResult::Refused;
    }
    if (!m_import.registerTaxesAssigned()) {
        m_links.dialogs.Information(m_links.text(u"ECR_TaxUnassignedError"_s), false, itWarning);
        return ReadResult::Refused;
    }
    // Done before the library check, so sales already waiting in buffer files are imported even
    // when no register library is installed.
    m_import.importBufferFiles();
    if (const QString missing = registerLibraryMissingText(1, m_links.text); !missing.isEmpty()) {
        failed(missing);
        return ReadResult::RegisterFailed;
    }
    FileExchangeRegister cashRegister = fileExchangeRegister();
    QStringList answer;
    try {
        cashRegister.resetCounters();
        const QString answerFile = cashRegister.getSales(answer);
        // The answer's lines are already in memory, so the file can go before they are imported.
        QFile::remove(answerFile);
    } catch (const RegisterError &e) {
        // Only the register's own error codes become a result here; other exceptions, such as an
        // unwritable command file, reach the caller. Without a text for code 12 the message is the
        // caption followed by " (12)"; a text that contains %d gets the number put in its place.
        QString text = cashRegister.errorText(e.errorCode());
        if (text.isEmpty())
            text = m_links.text(u"ECR_ErrorCaption"_s) + u" (%1)"_s.arg(e.errorCode());
        failed(text.replace(u"%d"_s, QString::number(e.errorCode())));
        return ReadResult::RegisterFailed;
    }
    m_import.importAnswer(answer);
    return ReadResult::Imported;
}

FileExchangeRegister CashRegisterSession::fileExchangeRegister()
{
    // The library is created once and kept for the session's lifetime. The returned object holds a
    // reference to it, so it must not outlive the session.
    if (!m_library) {
        const RegisterLibraries &libraries = registerLibraries();
        m_library = libraries.fileExchange ? libraries.fileExchange()
                                           : std::make_unique<MissingRegisterLibrary>();
    }
    return FileExchangeRegister(*m_library, m_programFolder, m_exchangeFolder);
}

bool CashRegisterSession::isListening() const
{
    return m_link && m_link->isListening();
}

void CashRegisterSession::toggleListening()
{
    TConfig &config = m_links.config();
    if (!config.GetECR_Micra_Connected() || config.GetECR_Micra_EcoType() != 2) {
        m_links.dialogs.Information(m_links.text(u"ECR_WrongSettingsWarning"_s), false,
                                    itInformation);
        return;
    }
    if (isListening())
        stopListening();
    else
        startListening();
}

bool CashRegisterSession::startListening()
{
    if (!m_import.registerTaxesAssigned()) {
        m_links.dialogs.Information(m_links.text(u"ECR_TaxUnassignedError"_s), false,
                                    itInformation);
        return false;
    }
    // Only the first start needs the factory; once a link exists, the check no longer matters. The
    // caller is told that listening is off, so its captions don't stay at "on".
    if (const QString missing = registerLibraryMissingText(2, m_links.text);
        !m_link && !missing.isEmpty()) {
        failed(missing);
        if (m_links.listeningChanged)
            m_links.listeningChanged(false);
        return false;
    }
    // Kit and link survive a stop and are used again at the next start. The kit has to be set
    // first because the link takes a reference to it.
    if (!m_link) {
        const RegisterLibraries &libraries = registerLibraries();
        m_kit = libraries.openPlu ? libraries.openPlu(m_programFolder)
                                  : std::make_unique<MissingOpenPluKit>();
        m_link = std::make_unique<OpenPluLink>(
            *m_kit, OpenPluLink::Handlers{
                        .saleFinished = [this] { saleFinished(); },
                        .article =
                            [this](const QByteArray &barcode, ArticleData &article) {
                                // An exception must not travel back into the kit that asked, so a
                                // failed lookup is answered as an article not found.
                                try {
                                    return m_import.articleByBarcode(
                                        QString::fromLatin1(barcode), article);
                                } catch (const std::exception &) {
                                    return false;
                                }
                            },
                        .error = [this](int code) { kitError(code); }});
    }
    // A repeated start changes nothing and sends no notification.
    if (m_link->isListening())
        return true;
    // Read at each start, so a changed port or speed takes effect after stopping and starting
    // again. A speed text that is not a number gives 0.
    const CommunicationConfig connection =
        readCommunicationConfig(QDir(m_programFolder).filePath(RegisterConfigFileName));
    OpenPluParameters parameters;
    parameters.serialPortNumber = std::uint32_t(portNumber(connection.port));
    parameters.transmissionSpeed = std::uint32_t(connection.speed.toUInt());
    parameters.mode = std::uint32_t(m_links.config().GetECR_Micra_OperationType());
    if (m_link->startListening(parameters)) {
        if (m_links.monitor)
            m_links.monitor(Online);
    } else {
        failed(m_links.text(u"ECR_InitCableActiveError"_s));
    }
    // Reports the state actually reached, so after a failed start the listener receives false,
    // following the Failed status.
    if (m_links.listeningChanged)
        m_links.listeningChanged(isListening());
    return isListening();
}

void CashRegisterSession::stopListening()
{
    // Without this guard, stopping an idle session would call a link that may not exist and report
    // Offline for nothing.
    if (!isListening())
        return;
    m_link->stopListening();
    if (m_links.monitor)
        m_links.monitor(Offline);
    if (m_links.listeningChanged)
        m_links.listeningChanged(false);
}

void CashRegisterSession::kitError(int code)
{
    // Stopping comes first because it sets the monitor to Offline; the error that follows leaves
    // it at Failed.
    stopListening();
    failed(m_links.text(u"ECR_ErrorCaption"_s) + u"!\r"_s +
           registerErrorText(m_programFolder, code).replace(u"%d"_s, QString::number(code)));
}

void CashRegisterSession::saleFinished()
{
    try {
        m_import.importSaleBuffer();
    } catch (const std::exception &e) {
        // The sale waits in its buffer file; the next read imports it.
        failed(QString::fromUtf8(e.what()));
    }
    // Sent after a failed import too, so the receiver can't take it as proof that new receipts
    // were stored.
    if (m_links.salesArrived)
        m_links.salesArrived();
}
