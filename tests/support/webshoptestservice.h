#pragma once

#include "tests/support/httpstestserver.h"
#include "tests/support/servicetestprotocol.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>
#include <vector>

// A stand-in for the webshop service on the HTTPS test server (127.0.0.1): it speaks the
// command protocol (a KTS1 container with command.txt and data.xml up, a container with
// command.txt CODE/MESSAGE/TIME and the reply files down), holds a small shop whose tables it
// answers the download commands with, gives webshop ids to the rows an upload sends new, and
// can be told to answer badly for the failure tests.
class WebshopTestService
{
public:
    // One reply file in the dataset XML of the protocol.
    struct Table
    {
        QStringList fields;
        QList<QStringList> rows;

        Table() = default;
        explicit Table(QStringList fieldNames)
            : fields(std::move(fieldNames))
        {}
        Table &add(QStringList row)
        {
            rows.append(std::move(row));
            return *this;
        }
        QByteArray toXml() const;
    };

    // One command the service received.
    struct Received
    {
        QString word;
        QString user;
        QString password;
        QMap<QString, QString> params; // names upper case, values decoded from UTF-8
        std::vector<ServiceTestProtocol::Entry> entries;

        const ServiceTestProtocol::Entry *entry(const QString &name) const;
        // The records of an uploaded XML entry, each as field name -> text; empty when absent.
        QList<QMap<QString, QString>> records(const QString &name) const;
    };

    enum class Fault {
        None,
        ErrorCode,          // CODE faultCode with a message, no files
        GarbageXml,         // the fault file holds bytes that are no XML
        MissingFile,        // the fault file is left out of the reply
        EmptyFile,          // the fault file is there with no bytes
        TruncatedContainer, // the reply container is cut in half
        NoContainer,        // the body is no container at all
    };

    explicit WebshopTestService(const TestIdentity &identity);

    QString url() const { return m_server.url(QStringLiteral("/ws-php/ws_webshop.php")); }
    QString userUrl() const { return m_server.url(QStringLiteral("/ws-php/ws_user.php")); }
    HttpsTestServer &server() { return m_server; }

    // The shop's account: a command with another user or password gets CODE 2. REGISTER and
    // FORGOTTEN_PASSWD need no login.
    void setAccount(const QString &user, const QString &password);
    // From now on REGISTER makes the account of its user with the password RegisteredPassword
    // (mailed to the user), and PASSWD changes the password.
    void keepAccountChanges() { m_accountChanges = true; }
    static constexpr char16_t RegisteredPassword[] = u"levelben-kuldott";
    // A small shop: VAT keys, currencies, languages, payment and shipping methods, a category
    // tree, manufacturers, three products with descriptions, an order with lines and history.
    void loadSampleShop();

    // The reply file a download command answers with. A word of the form "WORD#n" answers
    // the pass ROUND n of WORD and is taken before the plain word.
    void setFile(const QString &word, const QString &file, const Table &table);
    void setRawFile(const QString &word, const QString &file, const QByteArray &bytes);
    void removeFile(const QString &word, const QString &file);
    void setReplyParam(const QString &word, const QString &name, const QString &value);

    // Every reply, until set back to None, is spoiled this way (file: the file it concerns).
    void setFault(Fault fault, const QString &file = {}, int faultCode = 7);

    QList<Received> received() const;
    std::optional<Received> last(const QString &word) const;
    int count(const QString &word) const;
    // The webshop id given to a row sent new, by table word ("product") and local id.
    int webIdOf(const QString &table, int localId) const;
    // The shop's stock of a product by its webshop id: what setQuantity gave it, moved by the
    // quantities SET_PRODUCTQUANTITY adds and set by the counted ones of SET_PRODUCTQUANTITY_2.
    void setQuantity(int webId, double quantity);
    double quantity(int webId) const;

    static QByteArray tarArchive(const QList<QPair<QByteArray, QByteArray>> &members);

private:
    HttpReply handle(const HttpRequest &request);
    QByteArray uploadReply(const Received &request, const QString &table);

    HttpsTestServer m_server;
    mutable std::mutex m_mutex;
    QString m_user = QStringLiteral("bolt");
    QString m_password = QStringLiteral("jelszo");
    QHash<QString, QMap<QString, QByteArray>> m_files; // word -> file -> bytes
    QHash<QString, QList<QPair<QString, QString>>> m_params;
    Fault m_fault = Fault::None;
    bool m_accountChanges = false;
    QString m_faultFile;
    int m_faultCode = 7;
    QList<Received> m_received;
    QHash<QString, QHash<int, int>> m_webIds; // table -> local id -> webshop id
    QHash<int, double> m_quantities;          // webshop id -> the shop's stock
    int m_nextWebId = 5001;
};
