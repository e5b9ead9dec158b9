/*
 * Runs a small SMTP server on its own thread, so that tests can send mail to it and inspect what
 * arrived. The constructor prepares TLS and the listening socket before it starts the thread, and
 * each connection then gets a Session. The session reads commands line by line, moves from the
 * plain socket to TLS when asked, and builds up one message until DATA completes it. Recorded
 * commands and messages are shared with the test's thread under the mutex, and the accessors
 * return copies. The destructor sets the stop flag and joins the thread before it releases the
 * socket and the TLS context.
 */
#include "tests/support/smtptestserver.h"

#include "tests/support/testsockets.h"

#include <csignal>
#include <memory>
#include <stdexcept>

#include <openssl/ssl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

struct SessionSslDeleter
{
    void operator()(SSL *ssl) const { SSL_free(ssl); }
};

QByteArray addressOf(const QByteArray &argument)
{
    const qsizetype open = argument.indexOf('<');
    const qsizetype close = argument.indexOf('>', open);
    return open >= 0 && close > open ? argument.mid(open + 1, close - open - 1) : QByteArray();
}

} // namespace

QByteArray SmtpReceived::header(const QByteArray &name) const
{
    // The headers end at the first blank line; without one the whole text is searched.
    const qsizetype end = data.indexOf("\r\n\r\n");
    QByteArray head = data.left(end < 0 ? data.size() : end);
    // A line break followed by a space or tab continues the header, so it shrinks to one space.
    // This must precede the split, which would otherwise cut a folded value short.
    head.replace("\r\n ", " ").replace("\r\n\t", " ");
    for (const QByteArray &line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        // The split at "\n" leaves a "\r" on the line's end, which trimmed() takes off the value.
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

QByteArray SmtpReceived::body() const
{
    const qsizetype end = data.indexOf("\r\n\r\n");
    return end < 0 ? QByteArray() : data.mid(end + 4);
}

// One connection: lines in and out over the plain socket, then over TLS after STARTTLS.
class SmtpTestServer::Session
{
public:
    Session(SmtpTestServer &server, int socket)
        : m_server(server)
        , m_socket(socket)
    {}

    void run();

private:
    bool readLine(QByteArray &line);
    void write(const QByteArray &line);
    bool startTls();
    bool login(const QByteArray &argument);
    bool data();
    void record(const QByteArray &command);

    SmtpTestServer &m_server;
    int m_socket;
    // Null until a handshake starts. Its presence makes readLine and write use TLS and stops
    // STARTTLS from being offered again.
    std::unique_ptr<SSL, SessionSslDeleter> m_ssl;
    // Bytes received but not yet returned as lines, since one read may bring several commands or
    // only part of one.
    QByteArray m_buffer;
    QByteArray m_user;
    // The message being built: MAIL starts it afresh, RCPT adds recipients, data() files it and
    // RSET clears it.
    SmtpReceived m_message;
    bool m_loggedIn = false;
};

// Returns the next line without its CR LF and reads from the connection only when the buffer holds
// no complete line. With "NOOP\r\nQU" buffered it returns NOOP and keeps QU for the next call.
// False means that the connection ended or failed; an unfinished last line is not delivered.
bool SmtpTestServer::Session::readLine(QByteArray &line)
{
    for (;;) {
        const qsizetype end = m_buffer.indexOf("\r\n");
        if (end >= 0) {
            line = m_buffer.left(end);
            m_buffer.remove(0, end + 2);
            return true;
        }
        char chunk[4096];
        const qsizetype count = m_ssl ? SSL_read(m_ssl.get(), chunk, int(sizeof chunk))
                                      : ::read(m_socket, chunk, sizeof chunk);
        if (count <= 0)
            return false;
        m_buffer.append(chunk, count);
    }
}

void SmtpTestServer::Session::write(const QByteArray &line)
{
    const QByteArray bytes = line + "\r\n";
    if (m_ssl)
        SSL_write(m_ssl.get(), bytes.constData(), int(bytes.size()));
    else
        (void)::write(m_socket, bytes.constData(), size_t(bytes.size()));
}

void SmtpTestServer::Session::record(const QByteArray &command)
{
    const std::lock_guard lock(m_server.m_mutex);
    m_server.m_commands.append(command);
}

bool SmtpTestServer::Session::startTls()
{
    // Whatever the client sent ahead of the handshake would be injected into the TLS session.
    if (!m_buffer.isEmpty())
        return false;
    // This reply has to go out before m_ssl is set, because write would then send it through a TLS
    // session that has had no handshake yet.
    write("220 2.0.0 Ready to start TLS");
    m_ssl.reset(SSL_new(static_cast<SSL_CTX *>(m_server.m_context)));
    SSL_set_fd(m_ssl.get(), m_socket);
    return SSL_accept(m_ssl.get()) == 1;
}

// False means that the client went away in mid-exchange, which ends the session. Wrong credentials
// and an unknown mechanism are answered and give true, so the client may try again.
bool SmtpTestServer::Session::login(const QByteArray &argument)
{
    const Options &options = m_server.m_options;
    const QList<QByteArray> words = argument.split(' ');
    const QByteArray mechanism = words.value(0).toUpper();
    QByteArray user;
    QByteArray password;
    if (mechanism == "PLAIN") {
        QByteArray encoded = words.value(1);
        // PLAIN may carry its response on the AUTH line; if not, an empty challenge asks for it.
        if (encoded.isEmpty()) {
            write("334 ");
            if (!readLine(encoded))
                return false;
        }
        // The decoded response has three parts separated by NUL: an optional identity, the user
        // and the password. "\0ann\0pw" splits into "", "ann" and "pw"; value() gives an empty
        // string for a missing part.
        const QList<QByteArray> parts = QByteArray::fromBase64(encoded).split('\0');
        user = parts.value(1);
        password = parts.value(2);
    } else if (mechanism == "LOGIN") {
        QByteArray line;
        write("334 VXNlcm5hbWU6");
        if (!readLine(line))
            return false;
        user = QByteArray::fromBase64(line);
        write("334 UGFzc3dvcmQ6");
        if (!readLine(line))
            return false;
        password = QByteArray::fromBase64(line);
    } else {
        write("504 5.5.4 Unrecognized authentication type");
        return true;
    }
    if (user == options.user && password == options.password) {
        m_loggedIn = true;
        m_user = user;
        write("235 2.7.0 Authentication successful");
    } else {
        write("535 5.7.8 Authentication credentials invalid");
    }
    return true;
}

// Returns false when the connection is lost or deliberately cut, which ends the session; a refused
// message gives true and the session goes on.
bool SmtpTestServer::Session::data()
{
    int number = 0;
    {
        const std::lock_guard lock(m_server.m_mutex);
        // Counts DATA commands over all connections, including those refused or cut. With
        // refuseMessage at 1, a second attempt is number 2 and no longer refused.
        number = ++m_server.m_messageNumber;
    }
    write("354 End data with <CR><LF>.<CR><LF>");
    QByteArray text;
    QByteArray line;
    for (;;) {
        if (!readLine(line))
            return false;
        if (line == ".")
            break;
        // The sender doubles a leading dot, so "..x" becomes ".x" again. The test for the end
        // comes first, because a lone dot would become an empty line here.
        if (line.startsWith('.'))
            line.remove(0, 1);
        text += line + "\r\n";
        // The cut comes with the first line that takes the text past 64 bytes; a message that
        // stays within 64 is received normally.
        if (number == m_server.m_options.dropInMessage && text.size() > 64)
            return false; // cut off in the middle of the message
    }
    if (number == m_server.m_options.refuseMessage) {
        write("554 5.7.1 Message refused");
        return true;
    }
    m_message.data = text;
    // Also true with implicit TLS, since m_ssl is set there too.
    m_message.overTls = bool(m_ssl);
    m_message.user = m_user;
    {
        const std::lock_guard lock(m_server.m_mutex);
        // Stored before the 250 goes out, so a test whose client has seen that reply finds the
        // message in messages().
        m_server.m_messages.append(m_message);
    }
    m_message = {};
    write("250 2.0.0 Ok: queued");
    return true;
}

void SmtpTestServer::Session::run()
{
    const Options &options = m_server.m_options;
    // With implicit TLS the handshake precedes the greeting, so the greeting already travels
    // encrypted.
    if (options.implicitTls) {
        m_ssl.reset(SSL_new(static_cast<SSL_CTX *>(m_server.m_context)));
        SSL_set_fd(m_ssl.get(), m_socket);
        if (SSL_accept(m_ssl.get()) != 1)
            return;
    }
    write("220 127.0.0.1 ESMTP test server");
    QByteArray line;
    while (readLine(line)) {
        const qsizetype blank = line.indexOf(' ');
        const QByteArray verb = (blank < 0 ? line : line.left(blank)).toUpper();
        const QByteArray argument = blank < 0 ? QByteArray() : line.mid(blank + 1).trimmed();
        // Only the mechanism of an AUTH is kept, because PLAIN can carry the password on the same
        // line. Lines that login and data read themselves do not pass through here.
        record(verb == "AUTH" ? "AUTH " + argument.split(' ').value(0) : line);
        if (verb == "EHLO") {
            write("250-127.0.0.1");
            if (options.offerStartTls && !m_ssl)
                write("250-STARTTLS");
            if (!options.user.isEmpty() && m_ssl)
                write("250-AUTH PLAIN LOGIN");
            write("250 8BITMIME");
        } else if (verb == "HELO") {
            write("250 127.0.0.1");
        } else if (verb == "STARTTLS" && options.offerStartTls && !m_ssl) {
            if (!startTls())
                return;
        } else if (verb == "AUTH" && !options.user.isEmpty() && m_ssl) {
            if (!login(argument))
                return;
        } else if (verb == "MAIL") {
            if (!options.user.isEmpty() && !m_loggedIn) {
                write("530 5.7.0 Authentication required");
                continue;
            }
            m_message = {};
            m_message.mailFrom = addressOf(argument);
            write("250 2.1.0 Ok");
        } else if (verb == "RCPT") {
            m_message.recipients.append(addressOf(argument));
            write("250 2.1.5 Ok");
        } else if (verb == "DATA") {
            if (!data())
                return;
        } else if (verb == "RSET") {
            m_message = {};
            write("250 2.0.0 Ok");
        } else if (verb == "NOOP") {
            write("250 2.0.0 Ok");
        } else if (verb == "QUIT") {
            write("221 2.0.0 Bye");
            return;
        } else {
            // STARTTLS and AUTH also end up here while they are not on offer, for example AUTH
            // before TLS.
            write("502 5.5.2 Command not recognized");
        }
    }
}

SmtpTestServer::SmtpTestServer(const TestIdentity &identity, Options options)
    : m_options(std::move(options))
{
    // Writing to a connection that the client has closed would otherwise end the whole test
    // program with SIGPIPE. The setting holds for the entire process.
    std::signal(SIGPIPE, SIG_IGN);
    SSL_CTX *context = SSL_CTX_new(TLS_server_method());
    if (!context)
        throw std::runtime_error("SMTP test server: no TLS context");
    m_context = context;
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    // On failure this call frees the context itself. The destructor does not run after a throwing
    // constructor, so the context is not freed twice.
    m_listener = listenWithTestIdentity(context, identity, m_port);
    // Started last, since the thread uses the listener and the context.
    m_thread = std::thread([this] { run(); });
}

SmtpTestServer::~SmtpTestServer()
{
    m_stopping = true;
    m_thread.join();
    TestSockets::closeSocket(m_listener);
    SSL_CTX_free(static_cast<SSL_CTX *>(m_context));
}

QList<SmtpReceived> SmtpTestServer::messages() const
{
    const std::lock_guard lock(m_mutex);
    return m_messages;
}

QList<QByteArray> SmtpTestServer::commands() const
{
    const std::lock_guard lock(m_mutex);
    return m_commands;
}

void SmtpTestServer::run()
{
    TestSockets::serveConnections(
        m_listener, [this] { return bool(m_stopping); }, [this](int socket) { serve(socket); },
        m_connections);
}

void SmtpTestServer::serve(int socket)
{
    // The session's end frees its SSL object but leaves the socket open, because SSL_set_fd does
    // not hand over ownership of the descriptor.
    Session session(*this, socket);
    session.run();
}
