#include "tests/shell/settings/languagescan.h"
#include "tests/shell/shelltesting.h"

#include "foundation/settings/tconfig.h"
#include "shell/settings/ui/tlanguagesettingsframe.h"
#include "shell/settings/ui/tsettingsframe.h"
#include "shell/tmainform.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The program folder with the language files the program ships; the program starts in Hungarian
// and English is chosen on the language page as a user chooses it.
class EnglishScanTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (HasFatalFailure())
            return;
        const QDir shipped(QStringLiteral(LEDGORA_LANGUAGE_DIR));
        ASSERT_TRUE(QDir(folder()).mkpath(u"Language"_s));
        const QDir language(QDir(folder()).filePath(u"Language"_s));
        for (const QString &name : {u"KVI_english.lng"_s, u"KVI_english.flg"_s,
                                    u"KVI_hungarian.lng"_s, u"KVI_hungarian.flg"_s}) {
            ASSERT_TRUE(QFile::copy(shipped.filePath(name), language.filePath(name)))
                << name.toStdString();
        }
        startedAsAdministrator();
    }

    TMainForm &mainForm() { return *m_application->MainForm(); }
    void chooseEnglish()
    {
        auto *page = mainForm().SettingsPage()->Page(u"Language"_s);
        auto *list = page->findChild<QListWidget *>(u"LiLanguage"_s);
        const QList<QListWidgetItem *> english = list->findItems(u"English"_s, Qt::MatchExactly);
        ASSERT_EQ(english.size(), 1);
        list->setCurrentItem(english[0]);
        emit list->itemClicked(english[0]);
        ASSERT_EQ(mainForm().config()->GetLanguage(), u"KVI_english.lng"_s);
    }
    template <typename T>
    QString textOf(const QWidget &window, const QString &name)
    {
        const T *control = window.findChild<T *>(name);
        return control ? control->text() : u"no "_s + name;
    }
};

} // namespace

TEST_F(EnglishScanTest, TheCustomerPageSpeaksTheChosenLanguage)
{
    QWidget *page = mainForm().PageOf(u"MTsCustomer"_s);
    ASSERT_NE(page, nullptr);
    // Built before the language was bound to it, the page still reads the shipped Hungarian.
    EXPECT_EQ(textOf<QCheckBox>(*page, u"ChbShowInactive"_s), u"Inaktív elemek is látszanak"_s);
    EXPECT_EQ(textOf<QLabel>(*page, u"PaAccessDenied"_s),
              u"A belépett felhasználónak nincs jogosultsága ehhez a funkcióhoz!"_s);
    EXPECT_FALSE(hungarianTexts(*page).isEmpty());

    chooseEnglish();

    EXPECT_EQ(textOf<QCheckBox>(*page, u"ChbShowInactive"_s), u"Inactive items are shown too"_s);
    EXPECT_EQ(hungarianTexts(*page), QStringList());
}

TEST_F(EnglishScanTest, TheInvoiceAndDepositTabsSpeakTheChosenLanguage)
{
    QWidget *page = mainForm().PageOf(u"MTsInvoice"_s);
    ASSERT_NE(page, nullptr);
    QWidget *invoice = page->findChild<QWidget *>(u"MTsNewInvoice"_s);
    QWidget *deposit = page->findChild<QWidget *>(u"MTsNewDepositInvoice"_s);
    ASSERT_NE(invoice, nullptr);
    ASSERT_NE(deposit, nullptr);
    EXPECT_EQ(textOf<QLabel>(*deposit, u"PaDepositHider"_s), u"Előleg számla"_s);

    chooseEnglish();

    EXPECT_EQ(textOf<QLabel>(*deposit, u"PaDepositHider"_s), u"Deposit invoice"_s);
    for (QWidget *tab : {invoice, deposit}) {
        SCOPED_TRACE(tab->objectName().toStdString());
        QStringList found = hungarianTexts(*tab);
        // Data, not captions: the kinds of public place are the address's own words, stored
        // and reported so; the payment methods are the user's own code table.
        found.removeIf([](const QString &text) {
            for (const QString &list : {u"DbcCustomerAddressType_DepInv:"_s, u"DbcAddressType:"_s,
                                        u"DBCfizmod:"_s, u"DbcPaymode_DepInv:"_s}) {
                if (text.startsWith(list))
                    return true;
            }
            return false;
        });
        EXPECT_EQ(found, QStringList());
    }
}
