#include "data/datamodule/tdataform.h"

#include "data/users/users.h"
#include "tests/data/datamodule/masterdatatesting.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class DraftsAfterACrash : public DataModuleTest
{
};

// Every post of a draft is committed at once, so a workstation killed in the middle of an invoice
// leaves its draft to the next start, under the user who wrote it.
TEST_F(DraftsAfterACrash, AKilledWorkstationLeavesItsDraftToTheNextStart)
{
    writeConnectionFile(databaseFileName());
    {
        // The embedded engine keeps the file to one program at a time: this attachment is gone
        // before the workstation starts.
        const std::unique_ptr<Connection> setup = openSecondConnection();
        setup->execute(u"INSERT INTO USERLIST (ID, USERNAME, FULLNAME, USERPASSWORD, ACCESS, "
                       "SUPERVISOR, LOGINTO) VALUES (7, 'zoltan', 'Kiss Zoltán', ?, ?, 0, '')"_s,
                       {GetMD5HashString(u"titok"_s), QString(64, u'0')});
    }

    QProcess workstation;
    workstation.start(QStringLiteral(DRAFT_WRITER_PATH), {folder(), u"zoltan"_s, u"titok"_s});
    ASSERT_TRUE(workstation.waitForStarted(10000));
    QByteArray output;
    while (!output.contains('\n') && workstation.waitForReadyRead(60000))
        output += workstation.readAllStandardOutput();
    ASSERT_TRUE(output.startsWith("READY "))
        << output.toStdString() << " / " << workstation.readAllStandardError().toStdString();
    const int headerId = output.mid(6).trimmed().toInt();

    workstation.kill(); // SIGKILL: no clean-up of any kind runs
    ASSERT_TRUE(workstation.waitForFinished(10000));
    EXPECT_EQ(workstation.exitStatus(), QProcess::CrashExit);

    TDataForm &form = startedDataForm();
    ASSERT_FALSE(HasFailure());
    FakeNeighbours neighbours;
    neighbours.db = &form.DataBase;
    neighbours.loginedUserId = 7;
    form.setMasterDataNeighbours(&neighbours);
    form.setDocumentRounding(&neighbours);
    form.SzlakifT_TMP.open();
    form.SzlakitT_TMP.open();

    ASSERT_TRUE(form.SzlakifT_TMP.locate(u"USERID"_s, 7));
    EXPECT_EQ(form.SzlakifT_TMP.fieldByName(u"ID"_s).asInteger(), headerId);
    EXPECT_EQ(form.SzlakifT_TMP.fieldByName(u"VEVONEV"_s).asString(), u"Félbehagyott Bt."_s);
    ASSERT_EQ(form.SzlakitT_TMP.recordCount(), 2);
    form.SzlakitT_TMP.first();
    EXPECT_EQ(form.SzlakitT_TMP.fieldByName(u"CIKKNEV"_s).asString(), u"alma"_s);
    EXPECT_EQ(form.SzlakitT_TMP.fieldByName(u"ROWNR"_s).asInteger(), 1);
    form.SzlakitT_TMP.next();
    EXPECT_EQ(form.SzlakitT_TMP.fieldByName(u"CIKKNEV"_s).asString(), u"körte"_s);
    EXPECT_EQ(form.SzlakitT_TMP.fieldByName(u"ROWNR"_s).asInteger(), 2);

    // The user can throw the left-over draft away.
    form.EmptyTmpTables(1);
    EXPECT_EQ(form.DataBase.scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP"_s).toInt(), 0);
    EXPECT_EQ(form.DataBase.scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s).toInt(), 0);
}

} // namespace
