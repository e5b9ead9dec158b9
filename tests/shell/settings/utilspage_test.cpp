#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/settings/tconfig.h"
#include "shell/settings/ui/tsettingsframe.h"
#include "shell/settings/ui/tutilssettingsframe.h"
#include "shell/tmainform.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class UtilsPageTest : public ShellTest
{
protected:
    TUtilsSettingsFrame &utils()
    {
        startedAsAdministrator();
        auto *page = qobject_cast<TUtilsSettingsFrame *>(
            m_application->MainForm()->SettingsPage()->Page(u"Utils"_s));
        EXPECT_NE(page, nullptr);
        return *page;
    }
    TConfig &config() { return *m_application->MainForm()->config(); }
    QStringList archives(const QString &folder)
    {
        return QDir(folder).entryList({u"DISAVE*.vrx"_s}, QDir::Files);
    }
    QStringList errorsShown()
    {
        QStringList errors;
        for (const auto &shown : m_dialogs.shown)
            if (shown.kind == u"Information"_s && shown.type == itError)
                errors.append(shown.text);
        return errors;
    }
};

} // namespace

TEST_F(UtilsPageTest, TheArchiveButtonWritesADatedArchiveAndTheConnectionIsBack)
{
    TUtilsSettingsFrame &page = utils();
    const QString target = QDir(folder()).filePath(u"archives"_s);
    config().SetArchivePath(target);
    m_dialogs.confirmationAnswers = {crYes};

    page.findChild<QPushButton *>(u"BuArchive"_s)->click();

    EXPECT_EQ(archives(target).size(), 1);
    EXPECT_TRUE(errorsShown().isEmpty());
    EXPECT_TRUE(m_application->DataForm()->DataBase.isOpen());
}

TEST_F(UtilsPageTest, AnArchiveFolderThatCannotBeMadeIsReportedAsAnError)
{
    TUtilsSettingsFrame &page = utils();
    // A file stands where the folder should be: the folder cannot be created.
    const QString blocker = QDir(folder()).filePath(u"blocker"_s);
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    config().SetArchivePath(blocker + u"/archives"_s);
    m_dialogs.confirmationAnswers = {crYes};

    EXPECT_FALSE(page.BuArchiveClick());

    ASSERT_EQ(errorsShown().size(), 1);
    EXPECT_TRUE(errorsShown().first().endsWith(blocker + u"/archives"_s));
    EXPECT_TRUE(m_application->DataForm()->DataBase.isOpen());
}

TEST_F(UtilsPageTest, AnsweringNoArchivesNothing)
{
    TUtilsSettingsFrame &page = utils();
    const QString target = QDir(folder()).filePath(u"archives"_s);
    config().SetArchivePath(target);
    m_dialogs.confirmationAnswers = {crNo};

    EXPECT_FALSE(page.BuArchiveClick());

    EXPECT_FALSE(QDir(target).exists());
}

TEST_F(UtilsPageTest, TheCityIsFilledFromThePostalCodeOnlyWhenTheTableHoldsRows)
{
    TUtilsSettingsFrame &page = utils();
    auto *box = page.findChild<QCheckBox *>(u"ChbFillCityByZip"_s);
    // A new installation's table is empty: the stored "on" is not shown and not in force.
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(m_application->FillCityByZipActive);

    box->click();

    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(config().GetFillCityByZip());
    EXPECT_FALSE(m_application->FillCityByZipActive);

    m_application->DataForm()->DataBase.execute(
        u"INSERT INTO ZIP_HUN (ZIP, CITY) VALUES ('6799', 'Zákányszék')"_s);
    box->click();

    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(config().GetFillCityByZip());
    EXPECT_TRUE(m_application->FillCityByZipActive);
}

TEST_F(UtilsPageTest, AUserWithoutTheUtilitiesRightSeesThePageCovered)
{
    TUtilsSettingsFrame &page = utils();
    m_application->LoginedUser.Supervisor = false;
    QString access(AccessFlagCount, u'1');
    access[35] = u'0';
    m_application->LoginedUser.Access = access;

    m_application->MainForm()->UserTiltFunctionHandler();

    EXPECT_FALSE(page.AccessAllowed());
}
