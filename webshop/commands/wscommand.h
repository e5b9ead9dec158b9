#pragma once

#include "foundation/net/tcommoncommand.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

class Connection;
class DataSet;
class TDataForm;
class TWSDataForm;

// The webshop row state of the catalogue and code tables (STATUS).
namespace WebshopRowState {
constexpr int InStep = 0;
constexpr int Changed = 1;
constexpr int New = 2;
constexpr int Withdrawn = 4;
} // namespace WebshopRowState

// Where and as whom the webshop commands are sent.
struct WebshopAccount
{
    QString url; // the service address; only https is used
    QString userName;
    QString password;
    QString proxyServer;
    int proxyPort = 0;
    bool useProxy = false;
};

// One record of a reply file, its field names in upper case.
class ReplyRecord
{
public:
    bool has(const QString &name) const { return m_values.contains(upperName(name)); }
    QString text(const QString &name) const { return m_values.value(upperName(name)); }
    // A numeric field of the file (checked while it was read); 0 when absent or empty.
    double number(const QString &name) const;
    qint64 integer(const QString &name) const;
    void set(const QString &name, const QString &value) { m_values.insert(name.toUpper(), value); }
    // As set, for a name already in upper case.
    void setUpperName(const QString &name, const QString &value) { m_values.insert(name, value); }

private:
    // The name as stored: callers mostly ask in upper case already.
    QString upperName(const QString &name) const
    {
        return m_values.contains(name) ? name : name.toUpper();
    }

    QHash<QString, QString> m_values;
};
using ReplyTable = QList<ReplyRecord>;

// The base of the webshop command classes: one command object per caller's sequence of
// operations. A reply is read whole before anything is stored, and what a command stores goes
// in one transaction: a reply that is unreadable or incomplete changes no table.
class WebshopCommand : public TCommonCommand
{
public:
    static constexpr int ReplyUnusable = 5; // a reply file is missing or unreadable, or could
                                            // not be stored

    WebshopCommand(TDataForm &data, TWSDataForm &ws);
    WebshopCommand(TDataForm &data, TWSDataForm &ws, TProxyAuthHandler proxyAuth,
                   TMessageHandler messages = {}, TCommandAllower allower = {},
                   TDisabledCommandHandler disabled = {});

    // The program's image folder: downloaded images are written there, uploaded ones taken
    // from there.
    void setImageFolder(const QString &folder) { m_imageFolder = folder; }
    const QString &imageFolder() const { return m_imageFolder; }

    // A name that may stand for a file of the image folder: a bare file name.
    static bool isBareFileName(const QString &name);
    // An image name as the webshop gives it, kept only when it can name a file of the folder.
    static QString imageName(const QString &name);

protected:
    using Params = QList<QPair<QString, QString>>;
    // Sends one command with these parameters; the file builder (when set) adds files to the
    // request. Only an https address is used; a file builder that fails stops the command
    // before anything is sent (NoReply). A reply code that is no number gives ReplyUnusable.
    int send(const WebshopAccount &account, const QString &word, const Params &params = {},
             TAddFileHandler files = {});
    // The records of a reply file; nothing when the reply lacks the file, when it is empty or
    // no XML, or when a field of numericFields (blank-separated) holds no number.
    std::optional<ReplyTable> replyTable(const QString &file, const QString &numericFields);
    // A reply parameter, its name compared in upper case; empty when absent.
    QString replyParam(const QString &name) const;
    // The images of the reply: the tar archive its parameter IMAGESFILE names, written into
    // the image folder. False when the reply lacks it or it cannot be read whole (nothing
    // written then).
    bool unpackImages();
    // Runs the work in one transaction; false, with nothing kept, when the database refused.
    bool store(const std::function<void(Connection &db)> &work);

    // A download whose one reply file store() takes in one transaction through apply; the
    // datasets that show the tables read again afterwards. ReplyUnusable when the file is not
    // there whole or could not be stored.
    int download(const WebshopAccount &account, const QString &word, const QString &file,
                 const QString &numericFields,
                 const std::function<void(Connection &db, const ReplyTable &records)> &apply,
                 const QList<DataSet *> &shown);

    // An upload of a code table (TAX, CURRENCY): "i.", "u." and "d." + the table in lower case
    // + ".xml" with the new, changed and withdrawn rows (columnsFrom: the columns after the key
    // and the rest of the SELECT, with :S for the state). The reply's webshop ids go to the new
    // rows, withdrawn rows lose their link, the rows sent are in step; a new row the reply named
    // no id for stays new (wscodetablecommands.cpp).
    int uploadCodeTable(const WebshopAccount &account, const QString &word, const QString &table,
                        const QString &columnsFrom, DataSet &shown);

    // Request files: the rows of a query as dataset XML, and an image file of the image folder
    // (a bare name, a regular file inside the folder, and a name no entry of the request has
    // yet).
    void addQueryFile(TCommand &command, const QString &name, const QString &sql,
                      const QVariantMap &params = {}, const QString &fields = {});
    // The rows of a dataset (every row; the current row restored), with the fields named
    // (comma-separated; empty: all).
    void addDataSetFile(TCommand &command, const QString &name, DataSet &rows,
                        const QString &fields = {});
    void addImageFile(TCommand &command, const QString &name);

    // A dataset shows the database again (pending changes dropped), when it is open.
    static void reread(DataSet &dataSet);
    // Local ids by webshop id: the first two columns (ID, WEBID) of a query's rows, the first
    // row of a webshop id winning.
    static QHash<qint64, int> idsByWebId(Connection &db, const QString &sql);
    // The rows an upload sends, by their state now: a query on ID with ? for the state.
    struct RowsToSend
    {
        QList<int> added, changed, withdrawn;
    };
    RowsToSend rowsToSend(const QString &idsInState);
    // An upload whose reply "data.xml" names the webshop id (WEBID) of each new row (ID): the
    // request files from files; settle stores the outcome in one transaction; the datasets
    // read again. ReplyUnusable when the reply file is not there whole or could not be stored.
    int upload(const WebshopAccount &account, const QString &word, TAddFileHandler files,
               const std::function<void(Connection &db, const ReplyTable &ids)> &settle,
               const QList<DataSet *> &shown);
    // The new rows the reply named a webshop id for take it and are in step (with alsoSet
    // assignments); a new row without one stays new and goes up again.
    static void takeWebIds(Connection &db, const QString &table, const ReplyTable &ids,
                           const QList<int> &added, const QString &alsoSet = {});
    // The first column of every row of a query, as ids.
    static QList<int> idList(Connection &db, const QString &sql, const QVariantList &params = {});
    // A new id of the id generator; one of the block reserveIds set aside while it lasts.
    int newId();
    // Sets aside count ids in one step, for a store that makes many rows.
    void reserveIds(int count);

    TDataForm &m_data;
    TWSDataForm &m_ws;
    Connection &m_db;

private:
    QString m_imageFolder;
    QSet<QString> m_requestEntries; // the entry names of the request being built
    qint64 m_nextReservedId = 0;    // the block reserveIds set aside: next .. last
    qint64 m_lastReservedId = -1;
};
