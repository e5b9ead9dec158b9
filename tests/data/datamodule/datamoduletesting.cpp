/*
 * Builds the surroundings a data module needs and starts it on the database of the test's program
 * folder. SetUp prepares the shell, installation key and language; dataForm() then makes the
 * module on first use, and startedDataForm() or startUpHaltCode() runs its start-up. The
 * start-up's connection settings come from an ini file that the tests can write first. Teardown
 * destroys the module before the base fixture cleans up.
 */
#include "datamoduletesting.h"

#include "masterdatatesting.h"

#include "data/datamodule/datamodulehalt.h"
#include "foundation/db/dberror.h"
#include "foundation/formats/tsymencoder.h"
#include "foundation/text/codepage.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

void DataModuleTest::SetUp()
{
    SchemaDatabaseTest::SetUp();
    if (HasFatalFailure())
        return;
    m_shell.programFolder = folder();
    // Must be set before the first dataForm(), which dereferences the optional without checking
    // it.
    m_installationKey = InstallationKey::openOrCreate(folder() + u"/installation.key"_s);
    m_language.setItems({
        u"EmptyTablesWarning=Hiányzó alapadatok!"_s,
        u"OpenEventualTablesCaption=Adatok megnyitása"_s,
        u"SzamlaCaption=Számla"_s,
        u"DeliveryCaption=Szállítólevél"_s,
        u"QuotationCaption=Árajánlat"_s,
        u"IncomingCertificateCaption=Bevételezés"_s,
        u"ReceiptCaption=Nyugta"_s,
        u"Refresh=Frissítés"_s,
        u"FizhatCaption=Fizetési határidő"_s,
        u"DayCaption=Nap"_s,
        u"FizmodCaption=Fizetési mód"_s,
        u"InvoiceBookNameCaption=Számlatömb neve"_s,
        u"OtherBookNameCaption=Tömb neve"_s,
        u"RoundingMethodCaption=Kerekítés"_s,
        u"SZJCaption=VTSZ/SZJ"_s,
        u"KedvezmenyShortCaption=Kedv."_s,
        u"EgysegarCaption=Egységár"_s,
        u"MennyisegCaption=Mennyiség"_s,
    });
    m_provider.setKorvLanguage(&m_language);
}

void DataModuleTest::TearDown()
{
    // Destroyed first, so that the module's own attachment is gone before the base fixture tears
    // down the database.
    m_dataForm.reset();
    SchemaDatabaseTest::TearDown();
}

QString DataModuleTest::databaseFileName() const
{
    return u"GDBDatabase/LEDGORA.FDB"_s;
}

// Only the user name and password are scrambled; the database name stays readable. Both are turned
// into Windows-1250 bytes before encryption, and fromLatin1 then maps each encrypted byte to one
// character for the file text.
void DataModuleTest::writeConnectionFile(const QString &database, const QString &userName,
                                         const QString &password)
{
    TSymEncoder encoder;
    const QString content =
        u"[Vendrix-Network]\r\nDatabase="_s + database + u"\r\nUser_Name="_s +
        QString::fromLatin1(encoder.Encrypt(CodePage::toWin1250(userName))) + u"\r\nPassword="_s +
        QString::fromLatin1(encoder.Encrypt(CodePage::toWin1250(password))) + u"\r\n"_s;
    writeProgramFile(u"Halvrid.ini"_s, content);
}

void DataModuleTest::writeProgramFile(const QString &fileName, const QString &content)
{
    QFile file(QDir(folder()).filePath(fileName));
    // A failure here ends only this helper; the calling test goes on unless it checks
    // HasFatalFailure().
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(CodePage::toWin1250(content));
}

// The module is made with this fixture's shell, dialogs and provider, so what it shows can be read
// from m_dialogs afterwards.
TDataForm &DataModuleTest::dataForm()
{
    if (!m_dataForm)
        m_dataForm =
            std::make_unique<TDataForm>(m_shell, m_dialogs, m_provider, *m_installationKey);
    return *m_dataForm;
}

// The windows and modules above the data module, as startedDataForm sets them.
struct TestWindows
{
    IdlePages pages;
    FakeNeighbours neighbours;
    std::unique_ptr<FakeWebshop> webshop;
};

// Failures to start are reported without throwing, so the caller gets a reference either way.
// After a halt the fake windows are still attached, but after a database error the function
// returns before making them.
TDataForm &DataModuleTest::startedDataForm()
{
    // A connection file the test has already written is kept, so a test can start the module with
    // its own settings.
    if (!QFile::exists(QDir(folder()).filePath(u"Halvrid.ini"_s)))
        writeConnectionFile(databaseFileName());
    TDataForm &form = dataForm();
    try {
        form.DataModuleCreate();
    } catch (const DataModuleHalt &) {
        ADD_FAILURE() << "The data module refused to start: "
                      << m_dialogs.texts().join(u" | "_s).toStdString();
    } catch (const DbError &e) {
        ADD_FAILURE() << "The data module could not open the database: "
                      << e.message().toStdString();
        return form;
    }
    // TestWindows is complete only in this source file. A shared_ptr remembers how to delete its
    // object when it is made here, so the fixture can be destroyed in test files that see just the
    // forward declaration; a unique_ptr would need the full type there.
    m_testWindows = std::make_shared<TestWindows>();
    m_testWindows->neighbours.db = &form.DataBase;
    m_testWindows->webshop = std::make_unique<FakeWebshop>(form.DataBase, form.productViewName());
    form.setDocumentPageState(&m_testWindows->pages);
    form.setMasterDataNeighbours(&m_testWindows->neighbours);
    form.setDocumentRounding(&m_testWindows->neighbours);
    form.setWebshopDataModule(m_testWindows->webshop.get());
    return form;
}

// Writes no connection file, unlike startedDataForm(), so the test sets up the folder itself. Only
// a halt is caught: a DbError passes through to the test.
int DataModuleTest::startUpHaltCode()
{
    try {
        dataForm().DataModuleCreate();
    } catch (const DataModuleHalt &halt) {
        return halt.exitCode();
    }
    return -1;
}
