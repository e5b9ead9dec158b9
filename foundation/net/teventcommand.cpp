/*
 * Fetches a program's events into a dataset and asks the server to delete them up to a given ID.
 * Both requests clear the shared parameter list, add their own parameters and go through
 * executeWithSettings to Execute. On success GetInfo also feeds the reply's data.xml to the XML
 * parser, whose handlers classify the columns and insert the rows.
 */
#include "foundation/net/teventcommand.h"

#include "foundation/settings/tconfig.h"

#include <QBuffer>

using namespace Qt::StringLiterals;

// The settings and the dataset are kept as references, so both must outlive this object.
TEventCommand::TEventCommand(TConfig &Config, DataSet &NewEventT,
                             TProxyAuthHandler ProxyAuthHandler, TMessageHandler MessageHandler,
                             TCommandAllower CommandAllower,
                             TDisabledCommandHandler DisabledCommandHandler)
    : TCommonCommand(std::move(ProxyAuthHandler), std::move(MessageHandler),
                     std::move(CommandAllower), std::move(DisabledCommandHandler))
    , m_config(Config)
    , m_newEvents(NewEventT)
{}

int TEventCommand::GetInfo(const QString &url, const QString &Uname, const QString &Pwd,
                           int ProgramID)
{
    // The parameters of an earlier request, or those of its reply, are not this request's.
    Command.ParamClear();
    AddParam(u"PROGRAMID"_s, QString::number(ProgramID));
    AddParam(u"AUTHTYPE"_s, u"WEBSHOP"_s);
    const int result = executeWithSettings(url, Uname, Pwd, u"GETINFO"_s);
    // Any other result leaves the dataset untouched.
    if (result != Success)
        return result;

    QBuffer data;
    data.open(QIODevice::ReadWrite);
    Command.GetDataFile(data);
    // GetDataFile left the position at the end of what it wrote; the parser must start at the
    // beginning.
    data.seek(0);
    // The handlers capture this and must be set before ParseStream runs.
    SetHandler(
        [this](const XmlRecord &record) { EventRecordHandler(record); },
        [this](const QString &name, quint8 &action) { return EventFieldHandler(name, action); });
    XMLParser.ParseStream(data);
    return Success;
}

int TEventCommand::DeleteInfo(const QString &url, const QString &Uname, const QString &Pwd,
                              int MaxID, int ProgramID)
{
    // The list may still hold what a GetInfo reply put there, which would otherwise be sent along.
    Command.ParamClear();
    AddParam(u"PROGRAMID"_s, QString::number(ProgramID));
    AddParam(u"MAXID"_s, QString::number(MaxID));
    AddParam(u"AUTHTYPE"_s, u"WEBSHOP"_s);
    return executeWithSettings(url, Uname, Pwd, u"DELETEINFO"_s);
}

quint8 TEventCommand::EventFieldHandler(const QString &FieldName, quint8 &FieldAction)
{
    // CREATED gives 3 and the five listed ID columns give 1; other names are text, 0. A new
    // numeric column has to be added to the list, or its values are stored as text.
    return GetFieldType(FieldName, FieldAction, u" ID PROGRAMID USEREVENTTYPEID USERID RECORDID "_s,
                        QString(), u" CREATED "_s);
}

void TEventCommand::EventRecordHandler(const XmlRecord &DataRecord)
{
    InsertRecord(m_newEvents, DataRecord);
}

int TEventCommand::executeWithSettings(const QString &url, const QString &Uname, const QString &Pwd,
                                       const QString &CommandWord)
{
    // The proxy settings are read anew for each command, so a change takes effect with the next
    // one.
    return Execute(Uname, Pwd, CommandWord, url, m_config.GetProxyServer(), m_config.GetProxyPort(),
                   m_config.GetProxyEnable());
}
