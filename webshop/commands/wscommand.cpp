/*
 * Sends webshop commands, turns their replies into records and stores the outcome in the database.
 * The usual path is download() or upload(): both call send(), stop on any code but Success, read
 * the reply file with replyTable(), hand the records to a callback inside store()'s transaction
 * and then reread the datasets on show. These steps share the one Command object, so a reply has
 * to be read before the next send() clears its parameters and data. The image folder must be set
 * before images are packed or unpacked.
 */
#include "webshop/commands/wscommand.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/shared/datetimevalue.h"
#include "webshop/commands/wsimagearchive.h"
#include "webshop/wsdataform.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QUrl>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

// The image archive code declares this same category to log under it, so a rename has to be made
// in both places.
Q_LOGGING_CATEGORY(lcWebshopCommand, "ledgora.webshop.commands", QtInfoMsg)

namespace {

constexpr quint32 PackedSpecialEntry = 3;
constexpr quint32 PlainEntry = 0;

// The largest number a reply may hold: every whole number up to it is exact in a double.
constexpr double MaxReplyNumber = 1e15;

// Parses in the C locale whatever the user's regional settings: "12.5" gives 12.5, while "1,234"
// is refused. Empty text gives nothing too, so the caller decides whether that counts as zero or
// as an error.
std::optional<double> numberOf(const QString &text)
{
    QLocale numbers = QLocale::c();
    numbers.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = numbers.toDouble(text.trimmed(), &ok);
    // "inf", "nan" and numbers no id, quantity or price can be are a broken reply, not a value.
    if (!ok || !std::isfinite(value) || std::abs(value) > MaxReplyNumber)
        return std::nullopt;
    return value;
}

} // namespace

double ReplyRecord::number(const QString &name) const
{
    // Absent, empty and unreadable text all come out as 0 here. replyTable() refuses unreadable
    // numbers only in the fields named to it, so a field read as a number belongs in its
    // numericFields.
    return numberOf(text(name)).value_or(0);
}

qint64 ReplyRecord::integer(const QString &name) const
{
    // Rounds to the nearest whole number, which fits qint64 because numberOf() stops at 1e15. It
    // may still exceed int, so compare before narrowing, as takeWebIds() does.
    return qRound64(number(name));
}

// The forms and the connection are held by reference, not owned: they must outlive the command.
WebshopCommand::WebshopCommand(TDataForm &data, TWSDataForm &ws)
    : m_data(data)
    , m_ws(ws)
    , m_db(data.DataBase)
{
    SetUserAgentString(u"Ledgora webshop client"_s);
}

WebshopCommand::WebshopCommand(TDataForm &data, TWSDataForm &ws, TProxyAuthHandler proxyAuth,
                               TMessageHandler messages, TCommandAllower allower,
                               TDisabledCommandHandler disabled)
    : TCommonCommand(std::move(proxyAuth), std::move(messages), std::move(allower),
                     std::move(disabled))
    , m_data(data)
    , m_ws(ws)
    , m_db(data.DataBase)
{
    SetUserAgentString(u"Ledgora webshop client"_s);
}

bool WebshopCommand::isBareFileName(const QString &name)
{
    // The leading :: picks the free function; without it this method would call itself without
    // end.
    return ::isBareFileName(name);
}

QString WebshopCommand::imageName(const QString &name)
{
    const QString trimmed = name.trimmed();
    return isBareFileName(trimmed) ? trimmed : QString();
}

// Besides the code Execute() returns, two local outcomes are possible: NoReply when the address is
// refused or the file builder fails, and ReplyUnusable for a broken reply.
int WebshopCommand::send(const WebshopAccount &account, const QString &word, const Params &params,
                         TAddFileHandler files)
{
    const QUrl url(account.url);
    if (url.scheme().compare(u"https"_s, Qt::CaseInsensitive) != 0 || url.host().isEmpty()) {
        // The account's password travels in the request: never over a plain connection.
        qCWarning(lcWebshopCommand) << "not sent, the service address is no https address:" << word;
        if (MessageHandler)
            MessageHandler(NoReply, QString());
        return NoReply;
    }
    // Command is reused from one call to the next, so the parameters and data of the previous
    // command must go first.
    Command.ParamClear();
    Command.Data.clear();
    // These two names count as taken from the start, so addImageFile() passes over an image that
    // bears one of them.
    m_requestEntries = {u"command.txt"_s, u"data.xml"_s};
    for (const auto &[name, value] : params)
        AddParam(name, value);

    bool filesFailed = false;
    if (files) {
        // The wrapper notes that the builder failed and throws on, which lets the last catch below
        // tell this failure from others.
        FAddFileHandler = [&files, &filesFailed](TCommand &command) {
            try {
                files(command);
            } catch (const std::exception &error) {
                qCWarning(lcWebshopCommand) << "request files not built:" << error.what();
                filesFailed = true;
                throw;
            }
        };
    }
    // The handler refers to local variables of this call, so it is removed on every way out,
    // exceptions included; a later command would otherwise use variables that no longer exist.
    const auto resetFiles = qScopeGuard([this] { FAddFileHandler = {}; });
    try {
        return Execute(account.userName, account.password, word, account.url, account.proxyServer,
                       account.proxyPort, account.useProxy);
    } catch (const CommandReplyError &error) {
        qCWarning(lcWebshopCommand) << word << error.what();
        return ReplyUnusable;
    } catch (const std::exception &) {
        // Only a failed file builder becomes NoReply; other exceptions go on to the caller.
        if (!filesFailed)
            throw;
        Command.ClearKTP();
        if (MessageHandler)
            MessageHandler(NoReply, QString());
        return NoReply;
    }
}

// Each failure is logged and gives nothing, so a caller never sees part of a table.
std::optional<ReplyTable> WebshopCommand::replyTable(const QString &file,
                                                     const QString &numericFields)
{
    if (!Command.HasSpecialFile(file)) {
        qCWarning(lcWebshopCommand) << "the reply lacks" << file;
        return std::nullopt;
    }
    QBuffer content;
    content.open(QIODevice::WriteOnly);
    try {
        Command.GetSpecialFile(file, content);
    } catch (const std::exception &error) {
        qCWarning(lcWebshopCommand) << file << "cannot be read:" << error.what();
        return std::nullopt;
    }
    QByteArray bytes = content.data();
    if (bytes.trimmed().isEmpty()) {
        qCWarning(lcWebshopCommand) << file << "is empty";
        return std::nullopt;
    }
    const QStringList numeric = numericFields.toUpper().split(u' ', Qt::SkipEmptyParts);
    ReplyTable table;
    bool numbersHold = true;
    // Each field name of the file once: its upper-case form and whether it holds a number.
    QHash<QString, std::pair<QString, bool>> names;
    XMLParser.SetHandlers(
        [&](const XmlRecord &record) {
            ReplyRecord values;
            for (const TXMLField &field : record) {
                // The spelling in the file is the cache key. With 1,000 records of the same 10
                // fields, ten names are converted and looked up in the numeric list instead of
                // 10,000.
                auto known = names.constFind(field.FieldName);
                if (known == names.cend()) {
                    const QString upper = field.FieldName.toUpper();
                    known = names.insert(field.FieldName, {upper, numeric.contains(upper)});
                }
                const auto &[name, isNumber] = *known;
                // An empty number is accepted, as number() reads it as 0. A bad one only sets the
                // flag: parsing runs on, and the whole table is refused afterwards.
                if (isNumber && !field.FieldValue.trimmed().isEmpty() &&
                    !numberOf(field.FieldValue)) {
                    numbersHold = false;
                }
                values.setUpperName(name, field.FieldValue);
            }
            table.append(values);
        },
        {});
    // The buffer works on bytes itself, not on a copy, so bytes must stay alive and unchanged
    // until the parsing is done.
    QBuffer source(&bytes);
    source.open(QIODevice::ReadOnly);
    try {
        XMLParser.ParseStream(source);
    } catch (const std::exception &error) {
        qCWarning(lcWebshopCommand) << file << "is no dataset XML:" << error.what();
        return std::nullopt;
    }
    if (!numbersHold) {
        qCWarning(lcWebshopCommand) << file << "holds text where a number belongs";
        return std::nullopt;
    }
    return table;
}

// The first parameter that matches wins. An absent parameter and a blank one look the same to the
// caller.
QString WebshopCommand::replyParam(const QString &name) const
{
    for (int index = 0; index < Command.GetParamCount(); ++index) {
        const TParam *param = Command.GetParam(index);
        if (DecodeUTF8(param->Name).toUpper() == name.toUpper())
            return DecodeUTF8(param->Value).trimmed();
    }
    return {};
}

bool WebshopCommand::unpackImages()
{
    const QString archiveName = replyParam(u"IMAGESFILE"_s);
    // A reply without this parameter brings no images, which counts as success.
    if (archiveName.isEmpty())
        return true;
    if (!Command.HasSpecialFile(archiveName)) {
        qCWarning(lcWebshopCommand) << "the reply lacks its image archive" << archiveName;
        return false;
    }
    QBuffer archive;
    archive.open(QIODevice::WriteOnly);
    try {
        Command.GetSpecialFile(archiveName, archive);
    } catch (const std::exception &error) {
        qCWarning(lcWebshopCommand) << "the image archive cannot be read:" << error.what();
        return false;
    }
    // An unset folder has to fail here, since an empty path would make QDir work in the current
    // directory.
    return !m_imageFolder.isEmpty() && extractImageArchive(archive.data(), m_imageFolder);
}

int WebshopCommand::download(
    const WebshopAccount &account, const QString &word, const QString &file,
    const QString &numericFields,
    const std::function<void(Connection &db, const ReplyTable &records)> &apply,
    const QList<DataSet *> &shown)
{
    const int result = send(account, word);
    if (result != Success)
        return result;
    const std::optional<ReplyTable> records = replyTable(file, numericFields);
    if (!records)
        return ReplyUnusable;
    // The result is kept until the datasets have been reread, which happens after a failed store
    // as well. Pending edits in those datasets are lost either way.
    const bool stored = store([&](Connection &db) { apply(db, *records); });
    for (DataSet *dataSet : shown)
        reread(*dataSet);
    return stored ? Success : ReplyUnusable;
}

bool WebshopCommand::store(const std::function<void(Connection &db)> &work)
{
    // Work that throws never reaches commit(). Only DbError becomes false; any other exception
    // leaves this method and also skips the rereading in download() and upload().
    try {
        TransactionScope scope(m_db);
        work(m_db);
        scope.commit();
        return true;
    } catch (const DbError &error) {
        qCWarning(lcWebshopCommand) << "the reply was not stored:" << error.what();
        return false;
    }
}

void WebshopCommand::addQueryFile(TCommand &command, const QString &name, const QString &sql,
                                  const QVariantMap &params, const QString &fields)
{
    // A temporary dataset lets queries share the XML path of addDataSetFile(). Parameters go by
    // name here, whereas idList() takes them by position.
    DataSet rows;
    auto provider = std::make_shared<QueryProvider>(m_db, sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        provider->setParam(it.key(), it.value());
    rows.setProvider(provider);
    rows.setReadWhole(true);
    rows.open();
    addDataSetFile(command, name, rows, fields);
}

void WebshopCommand::addDataSetFile(TCommand &command, const QString &name, DataSet &rows,
                                    const QString &fields)
{
    // Generating the XML moves the current row, so the position is taken beforehand and restored
    // if the bookmark still holds.
    const Bookmark current = rows.bookmark();
    QBuffer xml;
    xml.open(QIODevice::WriteOnly);
    XMLParser.GenerateFieldsNoABS(xml, rows, true, CodePage, fields);
    if (rows.bookmarkValid(current))
        rows.gotoBookmark(current);
    // Reopening puts the buffer back at its start, so that the XML just written can be read.
    xml.close();
    xml.open(QIODevice::ReadOnly);
    m_requestEntries.insert(name);
    command.AddFileToKTP(xml, name, PackedSpecialEntry,
                         DateTimeValue::fromDateTime(QDateTime::currentDateTime()));
}

void WebshopCommand::addImageFile(TCommand &command, const QString &name)
{
    // Images that don't qualify are skipped without an error, so a missing picture doesn't stop an
    // upload. One used by two products goes into the request once.
    if (m_imageFolder.isEmpty() || !isBareFileName(name) || m_requestEntries.contains(name))
        return;
    const QDir folder(m_imageFolder);
    const QFileInfo file(folder.filePath(name));
    if (!file.exists() || file.isSymLink() || !file.isFile())
        return;
    // Both paths are compared with links resolved: the image folder may itself be reached through
    // a link, but a file that really lies elsewhere is left out.
    if (QFileInfo(file.canonicalFilePath()).absolutePath() != folder.canonicalPath())
        return;
    command.AddFileToKTP(file.absoluteFilePath(), name, PlainEntry);
    m_requestEntries.insert(name);
}

void WebshopCommand::reread(DataSet &dataSet)
{
    if (!dataSet.isActive())
        return;
    // The open edit is cancelled first, then the pending updates are dropped, and only then are
    // the rows read again.
    if (dataSet.state() == DataSetState::Edit || dataSet.state() == DataSetState::Insert)
        dataSet.cancel();
    dataSet.cancelUpdates();
    dataSet.refresh();
}

QHash<qint64, int> WebshopCommand::idsByWebId(Connection &db, const QString &sql)
{
    QHash<qint64, int> ids;
    Cursor rows = db.openCursor(sql);
    while (rows.next()) {
        // The query's order decides which duplicate wins: rows (17, 900) and (23, 900) map webshop
        // id 900 to 17.
        if (!ids.contains(rows.toInt(1)))
            ids.insert(rows.toInt(1), int(rows.toInt(0)));
    }
    return ids;
}

// Runs the query once per state. The lists stay as they were read, so passing added to
// takeWebIds() keeps rows that became new in the meantime out of the settling.
WebshopCommand::RowsToSend WebshopCommand::rowsToSend(const QString &idsInState)
{
    return {idList(m_db, idsInState, {WebshopRowState::New}),
            idList(m_db, idsInState, {WebshopRowState::Changed}),
            idList(m_db, idsInState, {WebshopRowState::Withdrawn})};
}

int WebshopCommand::upload(const WebshopAccount &account, const QString &word,
                           TAddFileHandler files,
                           const std::function<void(Connection &db, const ReplyTable &ids)> &settle,
                           const QList<DataSet *> &shown)
{
    const int result = send(account, word, {}, std::move(files));
    if (result != Success)
        return result;
    const std::optional<ReplyTable> ids = replyTable(u"data.xml"_s, u"ID WEBID"_s);
    if (!ids)
        return ReplyUnusable;
    // The webshop has already reported success here. If settling fails, the local rows keep their
    // states and the caller gets ReplyUnusable.
    const bool stored = store([&](Connection &db) { settle(db, *ids); });
    for (DataSet *dataSet : shown)
        reread(*dataSet);
    return stored ? Success : ReplyUnusable;
}

void WebshopCommand::takeWebIds(Connection &db, const QString &table, const ReplyTable &ids,
                                const QList<int> &added, const QString &alsoSet)
{
    const QSet<int> newRows(added.cbegin(), added.cend());
    for (const ReplyRecord &id : ids) {
        // Compared whole: an id beyond int is no row of ours, never one it would wrap to.
        const qint64 localId = id.integer(u"ID"_s);
        const qint64 webId = id.integer(u"WEBID"_s);
        // With 12 and 15 added and a reply of 12 to 900, 15 to 0 and 99 to 901, only row 12 is
        // updated: 15 got no id and 99 was not sent as new.
        if (localId <= 0 || localId > std::numeric_limits<int>::max() ||
            !newRows.contains(int(localId)) || webId <= 0)
            continue;
        // The table name and alsoSet become part of the statement text, so they must be fixed
        // strings of the program, and a non-empty alsoSet has to begin with a comma.
        db.execute(u"UPDATE "_s + table + u" SET WEBID=?, STATUS=0"_s + alsoSet + u" WHERE ID=?"_s,
                   {webId, localId});
    }
}

QList<int> WebshopCommand::idList(Connection &db, const QString &sql, const QVariantList &params)
{
    QList<int> ids;
    Cursor rows = db.openCursor(sql, params);
    while (rows.next())
        ids.append(int(rows.toInt(0)));
    return ids;
}

int WebshopCommand::newId()
{
    // The initial values 0 and -1 make an empty block, so without a reservation each id comes from
    // GetNewID().
    if (m_nextReservedId <= m_lastReservedId)
        return int(m_nextReservedId++);
    return m_data.GetNewID();
}

void WebshopCommand::reserveIds(int count)
{
    // For a single id a block saves nothing; newId() fetches it on its own.
    if (count <= 1)
        return;
    // GEN_ID moves the generator on by count and returns its new value, the last id of the block:
    // a count of 5 that returns 105 reserves 101 to 105.
    const qint64 last =
        m_db.scalar(u"SELECT GEN_ID(IDGEN, %1) FROM RDB$DATABASE"_s.arg(count)).toLongLong();
    // In dialect 1 the generator wraps past its end: a block running over it is not used.
    if (last - count + 1 <= 0)
        throw DbError(0, 0, u"The id generator IDGEN has run out of numbers (it gave %1)."_s.arg(last));
    // Whatever was left of an earlier block is given up and those ids stay unused.
    m_nextReservedId = last - count + 1;
    m_lastReservedId = last;
}
