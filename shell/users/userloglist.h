#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

class Connection;
class DataSet;

// The whole user log (USERLOG), newest row first, read-only.
std::unique_ptr<DataSet> makeUserLogList(Connection &db);

// The texts of the log's events in every language the program ships: a row is stored in the
// language of the user who wrote it, and is shown in the language in use.
class UserLogTexts
{
public:
    // The event texts (keys "UserLogRecord_…") of the language files in the folder.
    static UserLogTexts read(const QString &languageFolder);
    // Adds an event's text in one language.
    void add(const QString &key, const QString &text);

    // The stored text in the language that `now` speaks (a key's text): a text that begins
    // with an event's text of any language has that part replaced by the event's text now,
    // whatever follows it ("Új számla (SZ-000012/2026)" to "New invoice (SZ-000012/2026)"); an
    // event text with a "%s" in it matches whatever stands there. Other texts stay as stored.
    QString shown(const QString &stored, const std::function<QString(const QString &)> &now) const;

private:
    // Longest text first, so that "User logout (exit)" wins over "User logout".
    QList<std::pair<QString, QString>> m_texts; // key, text
};
