/*
 * Plays the webshop's side of the upload and download protocol for tests, with canned files and a
 * little state of its own. Each HTTP request is unpacked into a Received, recorded, checked
 * against the account and answered with a container of command.txt and the files set for its
 * command word. Uploads are given webshop ids, quantity commands move the stock, and a chosen
 * Fault spoils the answer at a fixed stage. The test's setters and getters and the request handler
 * share this state under m_mutex, so a test prepares files and faults before it lets the client
 * call.
 */
#include "tests/support/webshoptestservice.h"

#include "foundation/text/codepage.h"

#include "foundation/formats/txmlparser.h"

#include <QBuffer>
#include <QDateTime>
#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;
namespace Protocol = ServiceTestProtocol;

namespace {

using Table = WebshopTestService::Table;

// The upload commands and the table word of the file whose new rows get webshop ids.
const QHash<QString, QString> UploadTables = {
    {u"SET_PRODUCT"_s, u"product"_s},
    {u"UPLOAD_CATEGORY"_s, u"category"_s},
    {u"SET_TAX"_s, u"tax"_s},
    {u"SET_CURRENCY"_s, u"currency"_s},
};

// Turns command.txt into a Received, one "NAME value" pair a line, split at the first blank so
// that a value may hold blanks itself. Without a command.txt the entries are kept but word, user
// and password stay empty.
WebshopTestService::Received readRequest(const std::vector<Protocol::Entry> &entries)
{
    WebshopTestService::Received request;
    request.entries = entries;
    const Protocol::Entry *command = Protocol::findEntry(entries, u"command.txt"_s);
    if (!command)
        return request;
    for (const QByteArray &line : command->bytes.split('\n')) {
        // "ROUND 2" has its blank at 5: the name is the first 5 bytes and the value starts at 6. A
        // line without a blank is a name with an empty value.
        const qsizetype blank = line.indexOf(' ');
        const QByteArray name = blank < 0 ? line : line.left(blank);
        const QString value = blank < 0 ? QString() : QString::fromUtf8(line.mid(blank + 1));
        if (name.isEmpty())
            continue;
        if (name == "COMMAND")
            request.word = value;
        else if (name == "USER") // the login lines are in Windows-1250
            request.user = blank < 0 ? QString() : CodePage::fromWin1250(line.mid(blank + 1));
        else if (name == "PASSWD")
            request.password = blank < 0 ? QString() : CodePage::fromWin1250(line.mid(blank + 1));
        else if (name != "VERSION")
            request.params.insert(QString::fromUtf8(name).toUpper(), value);
    }
    return request;
}

// Builds the answer's command.txt in the line form that readRequest takes apart: CODE, MESSAGE and
// TIME, then one line for each parameter. Code 0 means success here; handle sends 2 for a bad
// login and 3 for a request without a container.
QByteArray commandFile(int code, const QString &message,
                       const QList<QPair<QString, QString>> &params = {})
{
    QByteArray text = "CODE " + QByteArray::number(code) + "\nMESSAGE " + message.toUtf8() +
                      "\nTIME " + QByteArray::number(QDateTime::currentSecsSinceEpoch()) + "\n";
    for (const auto &[name, value] : params)
        text += name.toUtf8() + ' ' + value.toUtf8() + '\n';
    return text;
}

HttpReply containerReply(const std::vector<Protocol::Entry> &entries)
{
    HttpReply answer;
    answer.headers = {{"Content-Type", "application/octet-stream"}};
    answer.body = Protocol::writeContainer(entries);
    return answer;
}

// Writes a tar number field: octal digits padded with zeros to width - 1, then a NUL. With width
// 8, 0644 becomes "0000644" and the NUL. The value must be non-negative and fit in those digits,
// because a longer text would lengthen the header and shift the fields after it.
void writeOctal(QByteArray &header, int offset, int width, qint64 value)
{
    const QByteArray digits = QByteArray::number(value, 8).rightJustified(width - 1, '0');
    header.replace(offset, width - 1, digits);
    header[offset + width - 1] = '\0';
}

} // namespace

// Writes the field names as attributes F0, F1 and so on of FIELDLIST, then an Element for each row
// with one child per field. A row shorter than fields leaves its last elements out, and values
// beyond the fields are dropped. A table without rows still tells its fields.
QByteArray WebshopTestService::Table::toXml() const
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.writeStartDocument();
    writer.writeStartElement(u"RootNode"_s);
    writer.writeStartElement(u"FIELDLIST"_s);
    for (qsizetype i = 0; i < fields.size(); ++i)
        writer.writeAttribute(u"F"_s + QString::number(i), fields[i]);
    writer.writeEndElement();
    for (const QStringList &row : rows) {
        writer.writeStartElement(u"Element"_s);
        for (qsizetype i = 0; i < fields.size() && i < row.size(); ++i)
            writer.writeTextElement(fields[i], row[i]);
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndDocument();
    return bytes;
}

// The pointer leads into this object's own entries, so it must not outlive the Received it was
// asked of.
const Protocol::Entry *WebshopTestService::Received::entry(const QString &name) const
{
    return Protocol::findEntry(entries, name);
}

// Parses an uploaded XML file into one map per record, keyed by the upper-case field name, so
// lookups must use upper case. A file that was not sent gives an empty list, just as one without
// records does.
QList<QMap<QString, QString>> WebshopTestService::Received::records(const QString &name) const
{
    QList<QMap<QString, QString>> result;
    const Protocol::Entry *found = entry(name);
    if (!found)
        return result;
    TXMLParser parser;
    parser.SetHandlers(
        [&result](const XmlRecord &record) {
            QMap<QString, QString> values;
            for (const TXMLField &field : record)
                values.insert(field.FieldName.toUpper(), field.FieldValue);
            result.append(values);
        },
        {});
    // QBuffer needs an array it may write to, while found is const, hence the copy.
    QByteArray bytes = found->bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    parser.ParseStream(buffer);
    return result;
}

WebshopTestService::WebshopTestService(const TestIdentity &identity)
    : m_server(identity)
{
    // The handler keeps this pointer, so the service has to stay at the same address for as long
    // as the server may call it.
    m_server.setHandler([this](const HttpRequest &request) { return handle(request); });
}

void WebshopTestService::setAccount(const QString &user, const QString &password)
{
    std::lock_guard lock(m_mutex);
    m_user = user;
    m_password = password;
}

// Takes no lock itself: setRawFile locks m_mutex, and a std::lock_guard here as well would lock it
// twice in one thread.
void WebshopTestService::setFile(const QString &word, const QString &file, const Table &table)
{
    setRawFile(word, file, table.toXml());
}

// word is a command word, or a word with a round such as "GET_PRODUCT#2", which handle prefers
// when the request's ROUND is 2. A file already set under the same names is replaced.
void WebshopTestService::setRawFile(const QString &word, const QString &file,
                                    const QByteArray &bytes)
{
    std::lock_guard lock(m_mutex);
    m_files[word][file] = bytes;
}

// The word itself stays known even when its last file goes. For a "WORD#2" key this means that
// round 2 is answered with no files instead of falling back to those of the plain word.
void WebshopTestService::removeFile(const QString &word, const QString &file)
{
    std::lock_guard lock(m_mutex);
    m_files[word].remove(file);
}

// Parameters are sent in the order they were first set; setting one again changes its value and
// keeps its place.
void WebshopTestService::setReplyParam(const QString &word, const QString &name,
                                       const QString &value)
{
    std::lock_guard lock(m_mutex);
    QList<QPair<QString, QString>> &params = m_params[word];
    for (auto &param : params) {
        if (param.first == name) {
            param.second = value;
            return;
        }
    }
    params.append({name, value});
}

// The fault stays in force for all later requests until this is called again. file matters to the
// faults that spoil a single file, faultCode to ErrorCode.
void WebshopTestService::setFault(Fault fault, const QString &file, int faultCode)
{
    std::lock_guard lock(m_mutex);
    m_fault = fault;
    m_faultFile = file;
    m_faultCode = faultCode;
}

// Returns a copy taken under the lock, so the test can walk through it while further requests come
// in.
QList<WebshopTestService::Received> WebshopTestService::received() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

// Searches from the newest request back. Like count, it also finds requests that were refused for
// a bad login or by a fault, since handle records them before it checks either.
std::optional<WebshopTestService::Received> WebshopTestService::last(const QString &word) const
{
    std::lock_guard lock(m_mutex);
    for (auto it = m_received.crbegin(); it != m_received.crend(); ++it) {
        if (it->word == word)
            return *it;
    }
    return std::nullopt;
}

int WebshopTestService::count(const QString &word) const
{
    std::lock_guard lock(m_mutex);
    return int(std::count_if(m_received.cbegin(), m_received.cend(),
                             [&word](const Received &request) { return request.word == word; }));
}

// table is the table word from UploadTables, such as "product", not the command. The answer is 0
// when the local row has been given no id.
int WebshopTestService::webIdOf(const QString &table, int localId) const
{
    std::lock_guard lock(m_mutex);
    return m_webIds.value(table).value(localId);
}

void WebshopTestService::setQuantity(int webId, double quantity)
{
    std::lock_guard lock(m_mutex);
    m_quantities[webId] = quantity;
}

double WebshopTestService::quantity(int webId) const
{
    std::lock_guard lock(m_mutex);
    return m_quantities.value(webId);
}

// Gives each uploaded row a webshop id and returns the table of ID and WEBID pairs. For the word
// "product" the rows come from "i.product.xml". It changes m_webIds and m_nextWebId without
// locking, so the caller must hold m_mutex, as handle does.
QByteArray WebshopTestService::uploadReply(const Received &request, const QString &table)
{
    Table ids({u"ID"_s, u"WEBID"_s});
    QHash<int, int> &known = m_webIds[table];
    for (const auto &record : request.records(u"i."_s + table + u".xml"_s)) {
        // toInt gives 0 for a missing or unreadable ID, so such a row is left out of the reply
        // along with those of zero or less.
        const int localId = record.value(u"ID"_s).toInt();
        if (localId <= 0)
            continue;
        // A row sent again (its first reply was lost) keeps the id it was given.
        if (!known.contains(localId))
            known.insert(localId, m_nextWebId++);
        // One counter serves all tables. With m_nextWebId at 500, new rows 7 and 8 get 500 and
        // 501; row 7 sent again is answered with 500, and the counter does not move.
        ids.add({QString::number(localId), QString::number(known.value(localId))});
    }
    return ids.toXml();
}

// Answers one request. The order of the steps counts: record, check the login, refuse on
// ErrorCode, change the account, gather the files, assign ids and stock, and only then spoil the
// answer.
HttpReply WebshopTestService::handle(const HttpRequest &httpRequest)
{
    const std::optional<std::vector<Protocol::Entry>> entries =
        Protocol::requestEntries(httpRequest);
    // A body that is no container is answered at once and not recorded, so received and count
    // never show it.
    if (!entries)
        return containerReply({{u"command.txt"_s, commandFile(3, u"No command container"_s)}});
    Received request = readRequest(*entries);

    // Held to the end, so that a fault or file set by the test applies to a whole request and not
    // to half of it. Unpacking above needs no lock because it touches only local data.
    std::lock_guard lock(m_mutex);
    m_received.append(request);
    // A new account and a lost password are asked for without a login.
    const bool noLogin = request.word == u"REGISTER"_s || request.word == u"FORGOTTEN_PASSWD"_s;
    if (!noLogin && (request.user != m_user || request.password != m_password))
        return containerReply({{u"command.txt"_s, commandFile(2, u"Bad login"_s)}});
    // Returns before anything is changed: a command refused this way gets no ids, moves no stock
    // and leaves the password as it was.
    if (m_fault == Fault::ErrorCode) {
        return containerReply(
            {{u"command.txt"_s, commandFile(m_faultCode, u"Service refused the command"_s)}});
    }

    // The account takes the new password; a registered one gets the password it mails.
    if (m_accountChanges && m_fault == Fault::None && request.word == u"PASSWD"_s)
        m_password = request.params.value(u"NEWPASSWD"_s);
    if (m_accountChanges && m_fault == Fault::None && request.word == u"REGISTER"_s) {
        // The name comes from the request's USER line, which the login check let through unchecked
        // for this word. From the next request on, only this name with RegisteredPassword is
        // accepted.
        m_user = request.user;
        m_password = QString::fromUtf16(RegisteredPassword);
    }

    // A copy, so the upload reply and the faults below change this answer alone and the stored
    // files serve the next request intact.
    QMap<QString, QByteArray> files = m_files.value(request.word);
    const QString round = request.params.value(u"ROUND"_s);
    if (!round.isEmpty() && m_files.contains(request.word + u'#' + round))
        files = m_files.value(request.word + u'#' + round);
    // Chosen apart from the files: a round may have files of its own and still use the plain
    // word's parameters, or the reverse.
    QList<QPair<QString, QString>> params = m_params.value(request.word);
    if (!round.isEmpty() && m_params.contains(request.word + u'#' + round))
        params = m_params.value(request.word + u'#' + round);
    // Runs under the remaining faults too, so ids are given even when the reply is then spoiled;
    // the client that sends the rows again gets the same ones. It replaces a data.xml set by the
    // test.
    if (UploadTables.contains(request.word))
        files.insert(u"data.xml"_s, uploadReply(request, UploadTables.value(request.word)));
    // The shop's stock follows the quantities a command that succeeds sends.
    if (m_fault == Fault::None && request.word.startsWith(u"SET_PRODUCTQUANTITY"_s)) {
        // The "_2" command sends the counted stock, the others a difference. From 40, an ADDED of
        // -3 leaves 37, while a VALOSKESZLET_WS of 37 sets 37 whatever stood there before.
        const bool counted = request.word == u"SET_PRODUCTQUANTITY_2"_s;
        for (const auto &record : request.records(u"productinventory.xml"_s)) {
            const int webId = record.value(u"WSPRODUCTID"_s).toInt();
            if (counted)
                m_quantities[webId] = record.value(u"VALOSKESZLET_WS"_s).toDouble();
            else
                m_quantities[webId] += record.value(u"ADDED"_s).toDouble();
        }
    }

    // These faults spoil one file inside an otherwise good container that still says code 0.
    // GarbageXml breaks off within a closing tag. MissingFile leaves the entry out, whereas
    // EmptyFile sends it with no bytes; EmptyFile and GarbageXml add the file even if the word has
    // none of that name.
    switch (m_fault) {
    case Fault::GarbageXml:
        files[m_faultFile] = "<RootNode><FIELDLIST F0=\"ID\"/><Element><ID>1</I";
        break;
    case Fault::MissingFile:
        files.remove(m_faultFile);
        break;
    case Fault::EmptyFile:
        files[m_faultFile] = QByteArray();
        break;
    default:
        break;
    }

    std::vector<Protocol::Entry> reply{{u"command.txt"_s, commandFile(0, u"OK"_s, params)}};
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        reply.push_back({it.key(), it.value(), it.key().endsWith(u".xml"_s) ? 3u : 0u});
    HttpReply answer = containerReply(reply);
    // The last two faults work on the finished body: one keeps its first half, so 300 bytes become
    // 150, the other puts an HTML page in its place under the unchanged Content-Type.
    if (m_fault == Fault::TruncatedContainer)
        answer.body.truncate(answer.body.size() / 2);
    else if (m_fault == Fault::NoContainer)
        answer.body = "<html><body>502 Bad Gateway</body></html>";
    return answer;
}

// Builds an uncompressed ustar archive in memory, each member being a 512-byte header and its
// content padded to full blocks. Names are cut to 99 bytes to leave room for the closing NUL. The
// time is fixed, so the same members always give the same bytes.
QByteArray WebshopTestService::tarArchive(const QList<QPair<QByteArray, QByteArray>> &members)
{
    QByteArray archive;
    for (const auto &[name, content] : members) {
        QByteArray header(512, '\0');
        header.replace(0, qMin<qsizetype>(name.size(), 99), name.left(99));
        writeOctal(header, 100, 8, 0644);
        writeOctal(header, 108, 8, 0);
        writeOctal(header, 116, 8, 0);
        writeOctal(header, 124, 12, content.size());
        writeOctal(header, 136, 12, 1700000000);
        header[156] = '0';
        // The length is given because the magic includes its NUL, at which a plain literal would
        // end.
        header.replace(257, 6, QByteArray("ustar\0", 6));
        header.replace(263, 2, "00");
        // The checksum is taken with its own 8 bytes counted as blanks, so they are filled before
        // the sum and overwritten only afterwards.
        header.replace(148, 8, QByteArray(8, ' '));
        int sum = 0;
        for (char ch : std::as_const(header))
            sum += uchar(ch);
        // Width 7 gives six digits and a NUL at 154; the blank that follows at 155 completes the
        // field.
        writeOctal(header, 148, 7, sum);
        header[155] = ' ';
        archive += header;
        archive += content;
        // Pads to the next multiple of 512: 700 bytes get 324 zeros, making 1024. The outer
        // remainder turns 512 into 0, so content that already fills its blocks gets none.
        archive += QByteArray((512 - content.size() % 512) % 512, '\0');
    }
    // Two blocks of zeros mark the end of a tar archive.
    archive += QByteArray(1024, '\0');
    return archive;
}

// Fills the service with a small shop whose tables refer to each other by id, so an id changed in
// one must be changed in the others. Each setFile locks for itself; files set earlier under the
// same names are replaced and others stay.
void WebshopTestService::loadSampleShop()
{
    setFile(u"GET_TAX"_s, u"tax.xml"_s,
            Table({u"ID"_s, u"NAME"_s, u"RATE"_s, u"ISDEFAULT"_s})
                .add({u"11"_s, u"ÁFA 27%"_s, u"27"_s, u"1"_s})
                .add({u"12"_s, u"ÁFA 5%"_s, u"5"_s, u"0"_s}));
    setFile(u"GET_CURRENCY"_s, u"currency.xml"_s,
            Table({u"ID"_s, u"TITLE"_s, u"CODE"_s, u"LEFTSYMBOL"_s, u"RIGHTSYMBOL"_s, u"VALUE"_s,
                   u"DECIMALVALUES"_s, u"ISDEFAULT"_s})
                .add({u"21"_s, u"Forint"_s, u"HUF"_s, u""_s, u"Ft"_s, u"1"_s, u"0"_s, u"1"_s})
                .add({u"22"_s, u"Euró"_s, u"EUR"_s, u"€"_s, u""_s, u"0.0025"_s, u"2"_s, u"0"_s}));
    setFile(u"GET_LANGUAGES"_s, u"data.xml"_s,
            Table({u"LOCALE"_s, u"NAME"_s, u"ISDEFAULT"_s})
                .add({u"hu"_s, u"Magyar"_s, u"1"_s})
                .add({u"en"_s, u"English"_s, u"0"_s}));
    setFile(u"GET_PAYMENT"_s, u"payment.xml"_s,
            Table({u"ID"_s, u"PRICE"_s, u"NAME"_s, u"DESCRIPTION"_s, u"TAXID"_s})
                .add({u"31"_s, u"0"_s, u"Utánvét"_s, u"Fizetés átvételkor"_s, u"11"_s})
                .add({u"32"_s, u"250.5"_s, u"Átutalás"_s, u"Banki átutalás"_s, u"11"_s}));
    setFile(
        u"GET_SHIPPING"_s, u"shipping.xml"_s,
        Table({u"ID"_s, u"PRICE"_s, u"ZONE1TRESHOLD"_s, u"ZONE1PRICE"_s, u"NAME"_s,
               u"DESCRIPTION"_s, u"TAXID"_s})
            .add({u"41"_s, u"1500"_s, u"10000"_s, u"990.5"_s, u"Futár"_s, u"Házhoz"_s, u"11"_s}));
    // Row 52 comes before its parent 51, so a reader meets the child while the parent is still
    // unknown to it. A PARENTID of 0 marks the top level.
    setFile(u"GET_CATEGORY"_s, u"data.xml"_s,
            Table({u"ID"_s, u"PARENTID"_s, u"CORDER"_s, u"IMAGE"_s})
                .add({u"52"_s, u"51"_s, u"2"_s, u"csavar.jpg"_s})
                .add({u"51"_s, u"0"_s, u"1"_s, u""_s}));
    setFile(u"GET_CATEGORY"_s, u"category_description.xml"_s,
            Table({u"CATEGORYID"_s, u"LOCALE"_s, u"NAME"_s, u"DESCRIPTION"_s})
                .add({u"51"_s, u"hu"_s, u"Vasáru"_s, u""_s})
                .add({u"52"_s, u"hu"_s, u"O'Brien csavarok"_s, u"Minden csavar"_s}));
    setFile(u"GET_MANUFACTURER"_s, u"data.xml"_s,
            Table({u"ID"_s, u"NAME"_s, u"URL"_s}).add({u"61"_s, u"Kovács Kft."_s, u""_s}));
    setFile(u"GET_PRODUCTOPTIONS"_s, u"options.xml"_s,
            Table({u"PRODUCT_OPTIONS_ID"_s, u"LANGUAGE_ID"_s, u"PRODUCTS_OPTIONS_NAME"_s})
                .add({u"81"_s, u"1"_s, u"Szín"_s}));
    setFile(u"GET_PRODUCTOPTIONS"_s, u"values.xml"_s,
            Table({u"PRODUCTS_OPTIONS_VALUES_ID"_s, u"LANGUAGE_ID"_s,
                   u"PRODUCTS_OPTIONS_VALUES_NAME"_s})
                .add({u"82"_s, u"1"_s, u"Fekete"_s})
                .add({u"83"_s, u"1"_s, u"Fehér"_s}));
    setFile(u"GET_PRODUCTOPTIONS"_s, u"optionvalues.xml"_s,
            Table({u"ID"_s, u"PRODUCTS_OPTIONS_ID"_s, u"PRODUCTS_OPTIONS_VALUES_ID"_s})
                .add({u"84"_s, u"81"_s, u"82"_s})
                .add({u"85"_s, u"81"_s, u"83"_s}));
    setFile(u"GET_DELIVEYDEADLINE"_s, u"deliverydeadline.xml"_s,
            Table({u"ID"_s, u"LOCALE"_s, u"NAME"_s}).add({u"71"_s, u"hu"_s, u"3 nap"_s}));
    // VAT holds an id from tax.xml, not a rate: 11 stands for 27%. Product 103 is priced in
    // currency 22, the others in 21. Ids of 0, such as the manufacturer of 102, point to no row.
    setFile(
        u"GET_PRODUCT"_s, u"product.xml"_s,
        Table({u"ID"_s, u"MODEL"_s, u"IMAGE"_s, u"BIGIMAGE"_s, u"ISACTIVE"_s, u"PRICE"_s, u"VAT"_s,
               u"CURRENCYID"_s, u"QUANTITY"_s, u"MANUFACTURERID"_s, u"SHOWONFIRSTPAGE"_s,
               u"DELIVERYDEADLINEID"_s, u"WEIGHT"_s, u"SPECIALPRICE"_s, u"SPECIALEXPIRE"_s})
            .add({u"101"_s, u"CS-1"_s, u"cs1.jpg"_s, u""_s, u"1"_s, u"1000"_s, u"11"_s, u"21"_s,
                  u"40"_s, u"61"_s, u"1"_s, u"71"_s, u"0.5"_s, u"800"_s, u"0"_s})
            .add({u"102"_s, u"AN-2"_s, u""_s, u""_s, u"1"_s, u"0"_s, u"12"_s, u"21"_s, u"5"_s,
                  u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"5"_s, u"0"_s})
            .add({u"103"_s, u"EU-3"_s, u""_s, u""_s, u"1"_s, u"12.5"_s, u"11"_s, u"22"_s, u"2"_s,
                  u"0"_s, u"0"_s, u"0"_s, u"1.25"_s, u"10"_s, u"0"_s}));
    setFile(u"GET_PRODUCT"_s, u"productdescription.xml"_s,
            Table({u"PRODUCTID"_s, u"LOCALE"_s, u"NAME"_s, u"DESCRIPTION"_s})
                .add({u"101"_s, u"hu"_s, u"Csavar M6"_s, u"Horganyzott"_s})
                .add({u"102"_s, u"hu"_s, u"Anya M6"_s, u""_s})
                .add({u"103"_s, u"hu"_s, u"Alátét 'A'"_s, u""_s}));
    setFile(u"GET_PRODUCT"_s, u"productcategory.xml"_s,
            Table({u"PRODUCTID"_s, u"CATEGORYID"_s}).add({u"101"_s, u"52"_s}));
    setFile(u"GET_PRODUCT"_s, u"productparameter.xml"_s,
            Table({u"PRODUCTID"_s, u"PRODUCTOPTIONVALUEID"_s, u"OPERATOR"_s, u"PRICE"_s})
                .add({u"101"_s, u"81"_s, u"+"_s, u"50"_s}));
    // The order agrees with the tables above: 1500 and 0 are the prices of shipping 41 and payment
    // 31, and its product line repeats product 101's price of 1000 and special price of 800.
    setFile(u"GET_ORDER"_s, u"order.xml"_s,
            Table({u"ID"_s, u"UID"_s, u"INVOICENAME"_s, u"INVOICECITY"_s, u"ORDERDATE"_s,
                   u"CURRENCYID"_s, u"STATUS"_s, u"EMAIL"_s, u"SHIPPINGPRICE"_s, u"PAYMENTPRICE"_s,
                   u"PAYMENTID"_s, u"SHIPPINGID"_s, u"PAYMENTSTATUS"_s, u"COMMENT"_s})
                .add({u"901"_s, u"7"_s, u"Kiss Anna"_s, u"Pécs"_s, u"2026-12-01 10:30:00"_s,
                      u"21"_s, u"0"_s, u"anna@example.hu"_s, u"1500"_s, u"0"_s, u"31"_s, u"41"_s,
                      u"0"_s, u"Délután"_s}));
    setFile(u"GET_ORDER"_s, u"orderproduct.xml"_s,
            Table({u"ID"_s, u"ORDERID"_s, u"PRODUCTID"_s, u"QUANTITY"_s, u"PRICE"_s,
                   u"FINALPRICE"_s, u"TAXRATE"_s, u"PRODUCTNAME"_s, u"PRODUCTMODEL"_s})
                .add({u"9011"_s, u"901"_s, u"101"_s, u"3"_s, u"1000"_s, u"800"_s, u"27"_s,
                      u"Csavar M6"_s, u"CS-1"_s}));
    setFile(u"GET_ORDER"_s, u"orderproductoption.xml"_s,
            Table({u"ORDERPRODUCTID"_s, u"PRODUCTOPTIONVALUEID"_s, u"OPERATOR"_s, u"PRICE"_s,
                   u"OPTIONNAME"_s, u"OPTIONVALUENAME"_s})
                .add({u"9011"_s, u"81"_s, u"+"_s, u"50"_s, u"Szín"_s, u"Fekete"_s}));
    // Columns without rows: the client gets a valid file that reports no modified orders.
    setFile(u"GET_ORDER"_s, u"order_modified.xml"_s,
            Table({u"ID"_s, u"INVOICENAME"_s, u"STATUS"_s, u"PAYMENTSTATUS"_s}));
    setFile(u"GET_ORDER"_s, u"order_history.xml"_s,
            Table({u"ID"_s, u"ORDERID"_s, u"ORDERSTATUSID"_s, u"CREATED"_s})
                .add({u"9501"_s, u"901"_s, u"1"_s, u"1764581400"_s}));
    setFile(u"GET_ORDERSTATUS"_s, u"orderstatus.xml"_s,
            Table({u"ID"_s, u"NOTIFY"_s, u"NAME"_s, u"DESCRIPTION"_s, u"ISINVOICED"_s})
                .add({u"1"_s, u"0"_s, u"Új"_s, u""_s, u"0"_s})
                .add({u"2"_s, u"1"_s, u"Számlázva"_s, u"Kedves %NAME%!"_s, u"1"_s}));
    // The answer is fixed, whatever status the request sends: entry 9501 again, then 9502 with
    // status 2, dated 86400 seconds (one day) later.
    setFile(u"SET_ORDERSTATUS"_s, u"order_history.xml"_s,
            Table({u"ID"_s, u"ORDERID"_s, u"ORDERSTATUSID"_s, u"CREATED"_s})
                .add({u"9501"_s, u"901"_s, u"1"_s, u"1764581400"_s})
                .add({u"9502"_s, u"901"_s, u"2"_s, u"1764667800"_s}));
}
