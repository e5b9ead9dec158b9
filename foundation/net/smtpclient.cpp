/*
 * Builds an e-mail as ISO-8859-2 text and sends it over SMTP with libcurl. send() checks the
 * addresses and the server, composes the message in memory and lets libcurl pull it out in chunks
 * through readUpload. The libcurl handle survives a successful send, and the open connection with
 * it, so the next message can reuse both; a failed transfer drops it. Options are set anew for
 * each message. compose() needs neither a connection nor a client object.
 */
#include "foundation/net/smtpclient.h"

#include "foundation/net/curltls.h"
#include "foundation/text/codepage.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// The encoded-word prefix in headerValue spells this name out again, so the two must change
// together.
constexpr const char *Charset = "ISO-8859-2";
// Source bytes of one encoded word: the word stays within 75 characters, its line within 78.
constexpr qsizetype EncodedWordBytes = 36;
constexpr qsizetype QuotedPrintableLine = 76;


// Line breaks and other control characters have no place in a header's text.
QString headerText(const QString &text)
{
    QString plain;
    plain.reserve(text.size());
    // A line break inside a name or subject would otherwise start a new header. Each control
    // character becomes a blank and simplified() merges the blanks, so "A", CR, LF, "B" comes out
    // as "A B".
    for (const QChar c : text)
        plain += c.unicode() < 0x20 || c.unicode() == 0x7F ? QChar(u' ') : c;
    return plain.simplified();
}

bool plainAscii(const QString &text, bool phrase)
{
    // In a display name these characters are address syntax: the comma in "Sales, North" would
    // split it in two. Such a name counts as not plain and gets encoded rather than quoted; a
    // subject may keep them.
    static const QString specials = u"\"(),.:;<>@[\\]"_s;
    return std::all_of(text.begin(), text.end(), [phrase](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() < 0x7F && !(phrase && specials.contains(c));
    });
}

// The text as it stands when it is plain, else as encoded words of ISO-8859-2 (folded).
QByteArray headerValue(const QString &text, bool phrase)
{
    const QString plain = headerText(text);
    // Plain text that contains "=?" could be taken for an encoded word by the reader, so it is
    // encoded too.
    if (plainAscii(plain, phrase) && !plain.contains(u"=?"_s))
        return plain.toLatin1();
    const QByteArray bytes = CodePage::fromUnicode(plain, Charset);
    QList<QByteArray> words;
    for (qsizetype at = 0; at < bytes.size(); at += EncodedWordBytes)
        words.append("=?ISO-8859-2?B?" + bytes.mid(at, EncodedWordBytes).toBase64() + "?=");
    return words.join("\r\n ");
}

QByteArray addressHeader(const EmailAddress &address)
{
    const QString name = headerText(address.name);
    // The address goes in unchecked, so it must already satisfy isSafeAddress(), as send() ensures
    // before composing.
    const QByteArray mailbox = '<' + address.address.toLatin1() + '>';
    return name.isEmpty() ? mailbox : headerValue(name, true) + ' ' + mailbox;
}

// The body in ISO-8859-2; what the code page lacks becomes a character reference in HTML.
QByteArray bodyBytes(const QString &body, bool html)
{
    const QByteArray whole = CodePage::fromUnicode(body, Charset);
    // A character the code page lacks turns into "?", so equal counts mean nothing was lost. A
    // euro sign followed by "?" has one before and two after, and takes the slow path to
    // "&#8364;?".
    if (!html || whole.count('?') == body.count(u'?'))
        return whole;
    QByteArray bytes;
    // Going by UCS-4 keeps a surrogate pair together, so a character beyond the basic plane gets
    // one reference instead of two broken ones.
    for (const char32_t code : body.toUcs4()) {
        const QString character = QString::fromUcs4(&code, 1);
        const QByteArray converted = CodePage::fromUnicode(character, Charset);
        bytes += converted == "?" && code != U'?' ? "&#" + QByteArray::number(quint32(code)) + ';'
                                                  : converted;
    }
    return bytes;
}

QByteArray quotedPrintable(const QByteArray &bytes)
{
    QByteArray text = bytes;
    // Pairs are replaced before single CRs; the other way round, each CR LF would count as two
    // line breaks.
    text.replace("\r\n", "\n").replace('\r', '\n');
    QByteArray out;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype l = 0; l < lines.size(); ++l) {
        const QByteArray &line = lines[l];
        qsizetype width = 0;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const auto c = static_cast<unsigned char>(line[i]);
            const bool last = i + 1 == line.size();
            QByteArray piece;
            // A blank at the end of a line may be stripped on the way, so it is encoded: "a=b "
            // becomes "a=3Db=20".
            if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last))
                piece = QByteArray(1, char(c));
            else
                piece = '=' + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
            // One column is kept for the "=" of a soft break. At width 73 a three-character piece
            // would reach 76, over the 75 allowed, so it moves whole to the next line.
            if (width + piece.size() > QuotedPrintableLine - 1) {
                out += "=\r\n";
                width = 0;
            }
            out += piece;
            width += piece.size();
        }
        if (l + 1 < lines.size())
            out += "\r\n";
    }
    // A body that ends in a line break already has its CR LF from the loop; any other, even an
    // empty one, gets it here.
    return out.endsWith("\r\n") ? out : out + "\r\n";
}

QByteArray rfc2822Date(const QDateTime &date)
{
    const QLocale c = QLocale::c();
    const int offset = date.offsetFromUtc() / 60;
    const QByteArray zone =
        (offset < 0 ? "-" : "+") +
        QByteArray::number(std::abs(offset) / 60 * 100 + std::abs(offset) % 60).rightJustified(4, '0');
    return c.toString(date, u"ddd, dd MMM yyyy hh:mm:ss"_s).toLatin1() + ' ' + zone;
}

struct Upload
{
    QByteArray bytes;
    qsizetype at = 0;
};

size_t readUpload(char *buffer, size_t size, size_t count, void *userData)
{
    auto *upload = static_cast<Upload *>(userData);
    // The position never passes the end, so once everything is handed over the chunk is 0, which
    // tells libcurl the message is complete.
    const size_t left = size_t(upload->bytes.size() - upload->at);
    const size_t chunk = std::min(left, size * count);
    std::memcpy(buffer, upload->bytes.constData() + upload->at, chunk);
    upload->at += qsizetype(chunk);
    return chunk;
}

} // namespace

struct SmtpClient::Handle
{
    CURL *curl = nullptr;
    ~Handle()
    {
        if (curl)
            libcurl().easy_cleanup(curl);
    }
};

SmtpClient::SmtpClient(SmtpSettings settings)
    : m_settings(std::move(settings))
    , m_caFile(CurlTls::configuredCaFile())
{
    // A libcurl that cannot be loaded throws here, when the client is made, not in the middle of a
    // send.
    CurlTls::initOnce();
}

SmtpClient::~SmtpClient() = default;

bool SmtpClient::isSafeAddress(const QString &address)
{
    // The anchors cover the whole string, so not even a final line break passes. The domain needs
    // at least one dot, which refuses a@b.
    static const QRegularExpression form(
        u"\\A[A-Za-z0-9!#$%&*+/=?^_`{|}~.-]+@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+\\z"_s);
    return address.size() <= 254 && form.match(address).hasMatch();
}

QByteArray SmtpClient::compose(const EmailMessage &message, const QDateTime &date)
{
    const QString domain = message.sender.address.section(u'@', 1);
    QByteArray head;
    head += "Date: " + rfc2822Date(date) + "\r\n";
    head += "From: " + addressHeader(message.sender) + "\r\n";
    head += "To: " + addressHeader(message.recipient) + "\r\n";
    head += "Subject: " + headerValue(message.subject, false) + "\r\n";
    head += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@' +
            domain.toLatin1() + ">\r\n";
    head += "MIME-Version: 1.0\r\n";
    head += QByteArray("Content-Type: ") + (message.html ? "text/html" : "text/plain") +
            "; charset=" + Charset + "\r\n";
    head += "Content-Transfer-Encoding: quoted-printable\r\n\r\n";
    return head + quotedPrintable(bodyBytes(message.body, message.html));
}

bool SmtpClient::send(const EmailMessage &message)
{
    m_lastError.clear();
    for (const QString &address : {message.sender.address, message.recipient.address}) {
        if (!isSafeAddress(address)) {
            m_lastError = u"Not a usable e-mail address: \"%1\""_s.arg(headerText(address));
            return false;
        }
    }
    if (!message.bcc.isEmpty() && !isSafeAddress(message.bcc)) {
        m_lastError = u"Not a usable e-mail address: \"%1\""_s.arg(headerText(message.bcc));
        return false;
    }
    QUrl url;
    url.setScheme(m_settings.implicitTls ? u"smtps"_s : u"smtp"_s);
    url.setHost(m_settings.host.trimmed(), QUrl::StrictMode);
    url.setPort(m_settings.port);
    if (!url.isValid() || url.host().isEmpty() || m_settings.port <= 0 ||
        m_settings.port > 65535) {
        m_lastError = u"Not a usable SMTP server: \"%1:%2\""_s.arg(headerText(m_settings.host))
                          .arg(m_settings.port);
        return false;
    }
    if (!m_handle) {
        auto handle = std::make_unique<Handle>();
        handle->curl = libcurl().easy_init();
        if (!handle->curl) {
            m_lastError = u"The SMTP client could not start."_s;
            return false;
        }
        // Stored only once libcurl has given a handle, so a set m_handle always has a usable one.
        m_handle = std::move(handle);
    }
    CURL *curl = m_handle->curl;
    // Clears the previous message's options, including pointers to its finished buffers, but keeps
    // the open connection.
    libcurl().easy_reset(curl);

    const QByteArray urlText = url.toEncoded();
    const QByteArray caFile = QFile::encodeName(m_caFile);
    const QByteArray from = '<' + message.sender.address.toLatin1() + '>';
    const QByteArray userName = m_settings.userName.toUtf8();
    const QByteArray password = m_settings.password.toUtf8();
    std::unique_ptr<curl_slist, CurlTls::SlistDeleter> recipients;
    for (const QString &address : {message.recipient.address, message.bcc}) {
        if (address.isEmpty())
            continue;
        const QByteArray line = '<' + address.toLatin1() + '>';
        if (curl_slist *list = libcurl().slist_append(recipients.get(), line.constData())) {
            (void)recipients.release();
            recipients.reset(list);
        }
    }
    Upload upload{compose(message, QDateTime::currentDateTime()), 0};
    char errorText[CURL_ERROR_SIZE] = {};
    // Rounded up to whole seconds, as 1500 ms gives 2, and never below 1, because 0 would switch
    // the low-speed check off.
    const long timeoutSeconds = std::max(1L, long((m_settings.timeoutMs + 999) / 1000));

    libcurl().easy_setopt(curl, CURLOPT_URL, urlText.constData());
    libcurl().easy_setopt(curl, CURLOPT_PROTOCOLS_STR, m_settings.implicitTls ? "smtps" : "smtp");
    libcurl().easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    libcurl().easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    libcurl().easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(m_settings.timeoutMs));
    libcurl().easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeoutSeconds);
    libcurl().easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    libcurl().easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, timeoutSeconds);
    // A password never goes out in clear: a login needs TLS as much as the setting does. Else
    // STARTTLS is taken whenever the server offers it.
    const bool tls = m_settings.requireTls || m_settings.authenticate || m_settings.implicitTls;
    libcurl().easy_setopt(curl, CURLOPT_USE_SSL, long(tls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    CurlTls::requireVerifiedPeer(curl, &caFile);
    if (m_settings.authenticate) {
        libcurl().easy_setopt(curl, CURLOPT_USERNAME, userName.constData());
        libcurl().easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    libcurl().easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    libcurl().easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients.get());
    libcurl().easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    libcurl().easy_setopt(curl, CURLOPT_READFUNCTION, readUpload);
    libcurl().easy_setopt(curl, CURLOPT_READDATA, &upload);
    libcurl().easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload.bytes.size()));

    const CURLcode result = libcurl().easy_perform(curl);
    // The handle outlives this call but errorText does not, so libcurl must let go of the buffer.
    libcurl().easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    if (result == CURLE_OK)
        return true;
    long code = 0;
    // The reply code has to be read before the handle is dropped. It stays 0 when the server never
    // answered, and is then left out of the message.
    libcurl().easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    m_lastError = QString::fromUtf8(*errorText ? errorText : libcurl().easy_strerror(result));
    if (code > 0)
        m_lastError += u" (%1)"_s.arg(code);
    // A connection that failed is not used again.
    m_handle.reset();
    return false;
}

void SmtpClient::disconnect()
{
    // Does nothing without a handle; a later send() simply makes a new one.
    m_handle.reset();
}
