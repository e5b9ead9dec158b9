/*
 * Checks how LogSystemEvent turns a kind, a message and a source name into a system log entry. The
 * fixture installs a sink that collects the entries in m_entries, so each test logs something and
 * then compares the priority, ident and message bytes that arrived there.
 */
#include "shell/core/systemeventlog.h"

#include <QList>

#include <gtest/gtest.h>

#include <syslog.h>

using namespace Qt::StringLiterals;

namespace {

class SystemEventLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setSystemLogSink([this](const SystemLogEntry &entry) { m_entries.append(entry); });
    }
    // The sink captures this, so it is taken out before the fixture is destroyed; an entry logged
    // later would otherwise go through a dangling pointer.
    void TearDown() override { setSystemLogSink({}); }

    QList<SystemLogEntry> m_entries;
};

} // namespace

TEST_F(SystemEventLogTest, WritesOneEntryUnderTheSourceWithThePriorityOfItsKind)
{
    struct Row
    {
        int kind;
        int priority;
    };
    const Row rows[] = {
        {sekError, LOG_USER | LOG_ERR},
        {sekWarning, LOG_USER | LOG_WARNING},
        {sekInformation, LOG_USER | LOG_INFO},
        {sekAuditSuccess, LOG_AUTH | LOG_NOTICE},
        {sekAuditFailure, LOG_AUTH | LOG_WARNING},
        {0, LOG_USER | LOG_ERR}, // kinds not listed are errors
        {9, LOG_USER | LOG_ERR},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.kind);
        // Without the clear the second row would find two entries and the size check would end the
        // test.
        m_entries.clear();
        LogSystemEvent(row.kind, u"Database closed because of system suspend."_s,
                       u"Korvana Invoice 12.2.00"_s);
        ASSERT_EQ(m_entries.size(), 1);
        EXPECT_EQ(m_entries[0].priority, row.priority);
        EXPECT_EQ(m_entries[0].ident, QByteArray("Korvana Invoice 12.2.00"));
        EXPECT_EQ(m_entries[0].message, QByteArray("Database closed because of system suspend."));
    }
}

TEST_F(SystemEventLogTest, KeepsAccentedTextAndSkipsASourceWithoutName)
{
    LogSystemEvent(sekWarning, u"Árvíztűrő tükörfúrógép"_s, u"Korvana Invoice 12.2.00"_s);
    LogSystemEvent(sekWarning, u"lost"_s, QString());
    ASSERT_EQ(m_entries.size(), 1);
    EXPECT_EQ(QString::fromUtf8(m_entries[0].message), u"Árvíztűrő tükörfúrógép"_s);
}
