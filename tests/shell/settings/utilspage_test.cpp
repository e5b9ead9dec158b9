/*
 * Drives the utilities settings page of a running program and checks what its buttons leave
 * behind: archives on disk, rows in the database, stored settings and the messages shown. A test
 * first starts the program through utils(), then sets up the answers to the questions and file
 * choosers, and only then presses the button, because the click runs the work. The postal-code
 * tests build a package, feed it from a file or from a local HTTPS service and compare the table
 * before and after. The export and import tests start on this page, but plant their choosers on
 * the customer and product pages.
 */
#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/formats/tbz2kta.h"
#include "foundation/net/tupgradecommand.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "tests/support/httpstestserver.h"
#include "tests/support/upgradesigning.h"
#include "tests/support/servicetestprotocol.h"
#include "tests/support/testcertificates.h"
#include "shell/settings/ui/tsettingsframe.h"
#include "shell/settings/ui/tutilssettingsframe.h"
#include "shell/tmainform.h"
#include "masterdata/customers/ui/tcustomerserviceframe.h"
#include "masterdata/products/ui/tproductlistframe.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QUrl>
#include <QTimer>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class UtilsPageTest : public ShellTest
{
protected:
    // Starts the program as administrator before looking the page up, so a test calls this first:
    // config() and the other helpers reach through m_application.
    TUtilsSettingsFrame &utils()
    {
        startedAsAdministrator();
        auto *page = qobject_cast<TUtilsSettingsFrame *>(
            m_application->MainForm()->SettingsPage()->Page(u"Utils"_s));
        EXPECT_NE(page, nullptr);
        return *page;
    }
    TConfig &config() { return *m_application->MainForm()->config(); }
    // A folder that does not exist gives an empty list, the same as a folder without archives.
    QStringList archives(const QString &folder)
    {
        return QDir(folder).entryList({u"DISAVE*.vrx"_s}, QDir::Files);
    }
    // Keeps only messages of the error type; warnings, plain information and confirmation
    // questions are left out.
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
    // The test does not make this folder, so the archive run has to create it.
    const QString target = QDir(folder()).filePath(u"archives"_s);
    config().SetArchivePath(target);
    // Set before the click, as the question is asked while the click is still running.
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

    // Called directly rather than by a click, because a click would drop the return value.
    EXPECT_FALSE(page.BuArchiveClick());

    ASSERT_EQ(errorsShown().size(), 1);
    // Only the end of the message is compared: it must name the folder, while the wording before
    // it is left free.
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

    // Stricter than finding no archive: after a "no" not even the target folder may have been
    // made.
    EXPECT_FALSE(QDir(target).exists());
}

TEST_F(UtilsPageTest, TheCityIsFilledFromThePostalCodeOnlyWhenTheTableHoldsRows)
{
    TUtilsSettingsFrame &page = utils();
    auto *box = page.findChild<QCheckBox *>(u"ChbFillCityByZip"_s);
    // A new installation's table is empty: the stored "on" is not shown and not in force.
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(m_application->FillCityByZipActive);

    // The click ticks the box, so the page has to take the tick back itself, and both the stored
    // setting and the one in force must stay off.
    box->click();

    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(config().GetFillCityByZip());
    EXPECT_FALSE(m_application->FillCityByZipActive);

    // A single row is enough for the next click to be accepted.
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
    // Every right is granted except one, so a covered page can only come from the flag cleared
    // here. Supervisor is switched off above so that the flags decide.
    QString access(AccessFlagCount, u'1');
    access[35] = u'0';
    m_application->LoginedUser.Access = access;

    // The rights changed after the page was built, so the handler is run by hand before the page
    // is asked.
    m_application->MainForm()->UserTiltFunctionHandler();

    EXPECT_FALSE(page.AccessAllowed());
}

namespace {

// The postal-code refresh: packages made in the test's folder, and the stand-in upgrade service
// on 127.0.0.1 that announces and sends one.
class ZipRefreshTest : public UtilsPageTest
{
protected:
    // Writes the CSV under the member name and packs it into chosen.ktf. Each call uses the same
    // package path and removes the earlier package, so a path returned before then points to the
    // new content. Another member name makes a package without the expected table.
    QString zipPackage(const QByteArray &csv, const QString &member = u"ZIP_HUN.csv"_s)
    {
        const QString source = QDir(folder()).filePath(u"zipsource"_s);
        QDir().mkpath(source);
        QFile file(QDir(source).filePath(member));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(csv);
        // Closed before packing, so the buffered bytes are on disk when Compress reads the file by
        // name.
        file.close();
        const QString package = QDir(folder()).filePath(u"chosen.ktf"_s);
        QFile::remove(package);
        TBz2Kta().Compress(u"Vendrix_zip"_s, u"1"_s, {file.fileName()}, package);
        return package;
    }
    // Each row as "ZIP CITY", ordered by code, so comparisons do not depend on the order of
    // insertion.
    QStringList zipRows()
    {
        QStringList rows;
        Cursor cursor = m_application->DataForm()->DataBase.openCursor(
            u"SELECT ZIP, CITY FROM ZIP_HUN ORDER BY ZIP"_s);
        while (cursor.next())
            rows.append(cursor.value(0).toString() + u' ' + cursor.value(1).toString());
        return rows;
    }
    // A row whose code is not in GoodCsv: if it is still there the old table was kept, if it is
    // gone the table was replaced rather than added to.
    void oldRow()
    {
        m_application->DataForm()->DataBase.execute(
            u"INSERT INTO ZIP_HUN (ZIP, CITY) VALUES ('1111', 'Regi')"_s);
    }
    QString lastShown() { return m_dialogs.shown.isEmpty() ? QString() : m_dialogs.shown.last().text; }
};

// Has a quoted city, CRLF line ends and a third column, and should yield exactly "6720 Szeged" and
// "7621 Pecs".
const QByteArray GoodCsv = "ZIP,CITY,COUNTY\r\n6720,\"Szeged\",Csongrad\r\n7621,\"Pecs\",Baranya\r\n";

} // namespace

TEST_F(ZipRefreshTest, AWholePackageFromAFileReplacesTheTable)
{
    TUtilsSettingsFrame &page = utils();
    oldRow();
    const QString package = zipPackage(GoodCsv);
    page.chooseZipPackage = [package] { return package; };

    page.findChild<QPushButton *>(u"BuZipFromFile"_s)->click();

    EXPECT_EQ(zipRows(), (QStringList{u"6720 Szeged"_s, u"7621 Pecs"_s}));
    EXPECT_EQ(m_dialogs.shown.last().type, itInformation);
}

TEST_F(ZipRefreshTest, APackageThatCannotBeReadToItsEndKeepsTheOldTable)
{
    TUtilsSettingsFrame &page = utils();
    oldRow();
    // The expected number counts data rows, not the header: 76x1 stands on the third line of its
    // file and is reported as 2. In the first two cases a good row precedes the bad one, which
    // would show up in the table if rows were kept as they were read.
    const struct
    {
        const char *name;
        QByteArray csv;
        QString member;
        const char *shown; // the line named in the warning
    } cases[] = {
        {"a postal code that is no number", "ZIP,CITY\r\n6720,Szeged\r\n76x1,Pecs\r\n",
         u"ZIP_HUN.csv"_s, " 2"},
        {"a row without a city", "ZIP,CITY\r\n6720,Szeged\r\n7621,\r\n", u"ZIP_HUN.csv"_s, " 2"},
        {"a quote never closed", "ZIP,CITY\r\n6720,\"Szeged\r\n", u"ZIP_HUN.csv"_s, " 1"},
        {"no table in the package", GoodCsv, u"OTHER.csv"_s, " 1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString package = zipPackage(c.csv, c.member);
        page.chooseZipPackage = [package] { return package; };

        page.findChild<QPushButton *>(u"BuZipFromFile"_s)->click();

        // The old row must be there alone, which also gives the next case the same starting point.
        EXPECT_EQ(zipRows(), QStringList{u"1111 Regi"_s});
        EXPECT_EQ(m_dialogs.shown.last().type, itWarning);
        EXPECT_TRUE(lastShown().contains(QString::fromUtf8(c.shown))) << lastShown().toStdString();
    }
}

TEST_F(ZipRefreshTest, ThePackageFromTheServiceIsImportedOnlyWithItsAnnouncedDigest)
{
    TUtilsSettingsFrame &page = utils();
    oldRow();
    QFile packageFile(zipPackage(GoodCsv));
    ASSERT_TRUE(packageFile.open(QIODevice::ReadOnly));
    const QByteArray package = packageFile.readAll();
    const QByteArray digest = QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex();
    TestCertificateAuthority ca;
    ca.writeCertificate(QDir(folder()).filePath(u"ca.pem"_s));
    HttpsTestServer service(ca.issueServerCertificate());
    // The handler holds this by reference, so changing it between clicks changes what the service
    // announces.
    QByteArray announced = digest;
    QStringList asked;
    // Answers both kinds of request: each reply carries the announcement, and the package is added
    // only when the command asks for the download. A request that cannot be parsed leaves the
    // command empty and gets the announcement alone.
    service.setHandler([&](const HttpRequest &request) {
        QByteArray command;
        if (auto entries = ServiceTestProtocol::requestEntries(request))
            if (const auto *entry = ServiceTestProtocol::findEntry(*entries, u"command.txt"_s))
                command = entry->bytes;
        asked.append(QString::fromUtf8(command));
        std::vector<ServiceTestProtocol::Entry> reply{
            {u"command.txt"_s, "CODE 0\nHASNEWVERSION 1\nSHA256 " + announced + "\n"}};
        if (command.contains("DOWNLOADNEWVERSION"))
            reply.push_back({u"upgrade.ktf"_s, package});
        HttpReply answer;
        answer.body = ServiceTestProtocol::writeContainer(reply);
        return answer;
    });
    UpgradeTestSigning::setServiceHost(folder(), QUrl(service.url()).authority());
    // The service's certificate is issued by the test's own authority, so the command must be
    // given that authority's file for the connection to be accepted.
    page.configureCommand = [&](TUpgradeCommand &command) {
        command.transport().SetCAFile(QDir(folder()).filePath(u"ca.pem"_s));
    };

    // As long as a SHA-256 in hex but not the package's digest, so the package itself is good and
    // only the comparison can refuse it.
    announced = QByteArray(64, '0');
    page.findChild<QPushButton *>(u"BuZipFromInternet"_s)->click();
    EXPECT_EQ(zipRows(), QStringList{u"1111 Regi"_s});
    EXPECT_EQ(m_dialogs.shown.last().type, itError);

    announced = digest;
    page.findChild<QPushButton *>(u"BuZipFromInternet"_s)->click();
    EXPECT_EQ(zipRows(), (QStringList{u"6720 Szeged"_s, u"7621 Pecs"_s}));
    // A lower bound: two clicks make at least two requests, and how many each one sends is left
    // open.
    ASSERT_GE(asked.size(), 2);
    EXPECT_TRUE(asked.first().contains(u"PROGRAMID 20"_s));
    // The downloaded package must not stay behind in the program's folder after the import.
    EXPECT_FALSE(QFile::exists(QDir(m_application->MainForm()->appDir())
                                   .filePath(u"Ledgora_ZipCodes.ktf"_s)));
}

TEST_F(UtilsPageTest, TheExportButtonsWriteThroughThePagesThatOwnTheData)
{
    TUtilsSettingsFrame &page = utils();
    TMainForm &main = *m_application->MainForm();
    auto *customers = qobject_cast<TCustomerServiceFrame *>(main.PageOf(u"MTsCustomer"_s));
    auto *products = qobject_cast<TProductListFrame *>(main.PageOf(u"MTsProducts"_s));
    ASSERT_NE(customers, nullptr);
    ASSERT_NE(products, nullptr);
    const QString customerFile = QDir(folder()).filePath(u"vevok.csv"_s);
    const QString productFile = QDir(folder()).filePath(u"termekek.csv"_s);
    customers->chooseExportFile = [&] { return customerFile; };
    products->chooseCsvExportFile = [&] { return productFile; };

    for (const QString &button : {u"BuCustomerExport"_s, u"BuProductExport"_s}) {
        // The underscore is needed because export is a reserved word in C++.
        auto *export_ = page.findChild<QPushButton *>(button);
        ASSERT_NE(export_, nullptr);
        EXPECT_TRUE(export_->isEnabled());
        // The customer list's export opens its export window first: its own export button.
        QTimer exportWindow;
        // Started before the click, because a modal window keeps click() from returning; the timer
        // then fires inside that window's own event loop. If no modal window is open the callback
        // does nothing.
        exportWindow.setSingleShot(true);
        QObject::connect(&exportWindow, &QTimer::timeout, [] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                if (auto *write = modal->findChild<QPushButton *>(u"BuExport"_s))
                    write->click();
                // If the window is still open after its export button, it is closed here,
                // otherwise click() would never return and the test would hang.
                if (QApplication::activeModalWidget() == modal)
                    static_cast<QDialog *>(modal)->reject();
            }
        });
        exportWindow.start(0);
        export_->click();
    }

    EXPECT_TRUE(errorsShown().isEmpty()) << errorsShown().join(u'\n').toStdString();
    EXPECT_TRUE(QFileInfo(customerFile).size() > 0);
    EXPECT_TRUE(QFileInfo(productFile).size() > 0);
    EXPECT_EQ(page.findChild<QPushButton *>(u"BuCustomerImport"_s)->text(),
              main.Provider()->GetValue(u"CustomerImportCaption"_s));
}

TEST_F(UtilsPageTest, TheImportButtonsReadThroughThePagesThatOwnTheData)
{
    TUtilsSettingsFrame &page = utils();
    TMainForm &main = *m_application->MainForm();
    auto *customers = qobject_cast<TCustomerServiceFrame *>(main.PageOf(u"MTsCustomer"_s));
    ASSERT_NE(customers, nullptr);
    // A file that is not a customer list: the page's import refuses it with its error.
    const QString file = QDir(folder()).filePath(u"rossz.csv"_s);
    QFile bad(file);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("nem;vevo\n1;2\n");
    bad.close();
    // Shows that the button reached the customer page's chooser, so the single error expected
    // below comes from reading the file and not from an earlier stop.
    bool asked = false;
    customers->chooseImportFile = [&] {
        asked = true;
        return file;
    };

    page.findChild<QPushButton *>(u"BuCustomerImport"_s)->click();

    EXPECT_TRUE(asked);
    EXPECT_EQ(errorsShown().size(), 1);
}
