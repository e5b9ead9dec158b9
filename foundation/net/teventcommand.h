#pragma once

#include "foundation/net/tcommoncommand.h"

class DataSet;
class TConfig;

// The webshop's event notices: fetches the new events of a program into the main window's
// new-events dataset, and deletes them on the server once they are taken. The proxy comes
// from the settings.
class TEventCommand : public TCommonCommand
{
public:
    // NewEventT: integer columns ID, PROGRAMID, USEREVENTTYPEID, USERID, RECORDID, date-time
    // column CREATED and text columns for other reply fields.
    TEventCommand(TConfig &Config, DataSet &NewEventT, TProxyAuthHandler ProxyAuthHandler = {},
                  TMessageHandler MessageHandler = {}, TCommandAllower CommandAllower = {},
                  TDisabledCommandHandler DisabledCommandHandler = {});

    // "GETINFO": on success the reply's events are added to NewEventT. Answers the result
    // code; throws XmlParseError for a data.xml that cannot be read.
    int GetInfo(const QString &url, const QString &Uname, const QString &Pwd, int ProgramID);
    // "DELETEINFO": the server drops the program's events up to MaxID.
    int DeleteInfo(const QString &url, const QString &Uname, const QString &Pwd, int MaxID,
                   int ProgramID);

    quint8 EventFieldHandler(const QString &FieldName, quint8 &FieldAction);
    void EventRecordHandler(const XmlRecord &DataRecord);

private:
    int executeWithSettings(const QString &url, const QString &Uname, const QString &Pwd,
                            const QString &CommandWord);

    TConfig &m_config;
    DataSet &m_newEvents;
};
