// The issuer's data window of the running main window, opened from the documents settings page
// as a new firm fills it in: its first bank account and its tax number as they are shown when
// the window is opened again.

#include "tests/shell/captionscan.h"
#include "tests/shell/shelltesting.h"
#include "tests/shell/windowwatch.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "shell/settings/ui/tcertsettingsframe.h"
#include "shell/settings/ui/tsettingsframe.h"
#include "shell/tmainform.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

QLineEdit &issuerField(QWidget &window, const QString &name)
{
    auto *found = window.findChild<QLineEdit *>(name);
    if (!found)
        throw std::runtime_error(("no field " + name).toStdString());
    return *found;
}

void issuerPress(QWidget &window, const QString &name)
{
    auto *button = window.findChild<QPushButton *>(name);
    if (!button)
        throw std::runtime_error(("no button " + name).toStdString());
    button->click();
}

class IssuerWindowTest : public ShellTest
{
protected:
    // Opens the issuer's window from the documents page and runs work in it.
    void inIssuerWindow(const std::function<void(QWidget &)> &work)
    {
        TSettingsFrame &settings = *m_application->MainForm()->SettingsPage();
        auto *documents = qobject_cast<TCertSettingsFrame *>(settings.Page(u"Certificate"_s));
        ASSERT_NE(documents, nullptr);
        EXPECT_TRUE(whenWindowShown(
            u"UserDataEditForm"_s, [&] { issuerPress(*documents, u"BuSetUserData"_s); }, work))
            << "the issuer's window was not shown";
    }
};

// A new firm enters its first bank account through "Bank data >>>" and closes the list: the
// account is the firm's default at once and the issuer's window shows it, then and when opened
// again, with the tax number in its usual form "12345678-1-12".
TEST_F(IssuerWindowTest, TheFirstBankAccountAndTheTaxNumberAreShownWhenTheWindowOpensAgain)
{
    startedAsAdministrator();
    TConfig &config = *m_application->MainForm()->config();
    ASSERT_TRUE(config.GetMaskedTaxNumber_Szallito());

    QString shownAfterTheList;
    inIssuerWindow([&](QWidget &issuer) {
        issuerField(issuer, u"Eszallito_nev"_s).setText(u"Minta Kft."_s);
        QLineEdit &taxNumber = issuerField(issuer, u"Eszallito_adoszam"_s);
        taxNumber.setFocus();
        taxNumber.setCursorPosition(0);
        QTest::keyClicks(&taxNumber, u"12345676241"_s);
        EXPECT_TRUE(whenWindowShown(
            u"ProviderBankServiceForm"_s, [&] { issuerPress(issuer, u"BuBankData"_s); },
            [](QWidget &list) {
                EXPECT_TRUE(whenWindowShown(
                    u"BankDataEditForm"_s, [&] { issuerPress(list, u"BuNew"_s); },
                    [](QWidget &editor) {
                        issuerField(editor, u"DBEBankName"_s).setText(u"Minta Bank"_s);
                        issuerField(editor, u"DBEAccountNumber"_s).setText(u"11111111-22222222"_s);
                        issuerPress(editor, u"BuOK"_s);
                    }));
                issuerPress(list, u"BuCloseList"_s);
            }));
        shownAfterTheList = issuerField(issuer, u"Eszallito_bankszamla"_s).text();
        // The address is left incomplete: saved after the question.
        m_dialogs.confirmationAnswers = {crYes};
        issuerPress(issuer, u"BuOK"_s);
    });
    EXPECT_EQ(shownAfterTheList, u"11111111-22222222"_s);
    EXPECT_EQ(db().scalar(u"SELECT DEFAULTRECORD FROM PROVIDERBANKDATA WHERE "
                          "ACCOUNTNUMBER='11111111-22222222'"_s)
                  .toInt(),
              1);
    EXPECT_EQ(config.GetSzallito_bankszamla(), u"11111111-22222222"_s);
    EXPECT_EQ(config.GetSzallito_adoszam(), u"12345676241"_s);

    QString taxNumberShown, accountShown, bankShown;
    inIssuerWindow([&](QWidget &issuer) {
        taxNumberShown = issuerField(issuer, u"Eszallito_adoszam"_s).displayText();
        accountShown = issuerField(issuer, u"Eszallito_bankszamla"_s).text();
        bankShown = issuerField(issuer, u"Ebanknev"_s).text();
        issuer.close();
    });
    EXPECT_EQ(taxNumberShown, u"12345676-2-41"_s);
    EXPECT_EQ(accountShown, u"11111111-22222222"_s);
    EXPECT_EQ(bankShown, u"Minta Bank"_s);

    // Without "Formázás" the number is shown in the same form (it is stored without dashes).
    config.SetMaskedTaxNumber_Szallito(false);
    inIssuerWindow([&](QWidget &issuer) {
        taxNumberShown = issuerField(issuer, u"Eszallito_adoszam"_s).displayText();
        issuer.close();
    });
    EXPECT_EQ(taxNumberShown, u"12345676-2-41"_s);
}

// Every label, box and button of the window shows its whole text, none laid over another.
TEST_F(IssuerWindowTest, EveryTextOfTheWindowFitsItsControl)
{
    startedAsAdministrator();
    QStringList cut{u"not scanned"_s};
    inIssuerWindow([&](QWidget &issuer) {
        cut = cutTexts(issuer);
        issuer.close();
    });
    EXPECT_EQ(cut, QStringList());
}

} // namespace
