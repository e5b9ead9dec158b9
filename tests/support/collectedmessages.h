#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects, while it lives, the Qt messages that contain a text (warnings Qt prints and goes on
// after, such as an item view's complaint about an editor); every message still reaches the
// handler installed before. One at a time.
class CollectedMessages
{
public:
    explicit CollectedMessages(const QString &containing)
    {
        s_containing = containing;
        s_messages.clear();
        s_previous = qInstallMessageHandler(&CollectedMessages::handle);
    }
    ~CollectedMessages() { qInstallMessageHandler(s_previous); }
    CollectedMessages(const CollectedMessages &) = delete;
    CollectedMessages &operator=(const CollectedMessages &) = delete;

    const QStringList &messages() const { return s_messages; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (message.contains(s_containing))
            s_messages.append(message);
        if (s_previous)
            s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QString s_containing;
    static inline QStringList s_messages;
};
