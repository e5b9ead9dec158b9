/*
 * Drives the form through start-up, halt and shutdown, with dialogs and shell replaced by scripted
 * ones that answer from prepared lists and record what was shown or opened. A test first sets
 * files, database contents and answers, because the start consumes them while it runs. It then
 * calls startUpHaltCode(), which gives the exit code of a halt or -1 when the start went through,
 * or startedDataForm() where a completed start is the precondition. The later tests close and
 * create the same form again to see what a start keeps in the database, rebuilds or adds.
 */
#include "data/datamodule/tdataform.h"
#include "foundation/db/sqlliteral.h"

#include "data/datamodule/datamodulehalt.h"
#include "data/schema/schemainstaller.h"
#include "foundation/db/dberror.h"
#include "foundation/settings/tconfig.h"
#include "tests/data/datamodule/datamoduletesting.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The dialog texts are compared in full, including the \r that separates their lines, so a changed
// wording in the program has to be changed here too.
const QString MissingFileText =
    u"Hiányzik az adatbázis kapcsolódáshoz szükséges leíró állomány (Halvrid.ini), a program "
    "enélkül nem indítható!\rA következő ablakban a rendszergazda létrehozhatja ezt a hiányzó "
    "fájlt."_s;
const QString ModifyQuestion =
    u"A rendszergazda módosíthatja a leíró állomány (Halvrid.ini) adatait. Módosítja most?"_s;
// Expected when the database version cannot be determined and the program was not started with
// -adminmode.
const QString ProgramUpgradeNeeded =
    u"Program frissítés szükséges, vegye fel a kapcsolatot a rendszergazdával!"_s;

using DataModuleStartup = DataModuleTest;

// The database's mark of having every later object of this version; null when it has none.
QVariant storedLaterObjectsMark(Connection &db)
{
    const QVariant mark =
        db.scalar(u"SELECT KEYVALUE FROM CONFIGKEY WHERE KEYNAME='LaterSchemaObjectsMark'"_s);
    // A missing mark is passed on as it is: turning it into a string would make a variant that no
    // longer counts as null, and the tests rely on isNull(). Trimming keeps blanks around the
    // stored value out of the comparison.
    return mark.isNull() ? mark : QVariant(mark.toString().trimmed());
}

TEST_F(DataModuleStartup, MissingConnectionFileAndCancelHaltsBeforeAnyWindow)
{
    // The false stands for Cancel. The question about the missing file is then the only dialog,
    // and the start ends before the administrator window or the database is opened.
    m_dialogs.okCancelAnswers = {false};

    EXPECT_EQ(startUpHaltCode(), 1);
    ASSERT_EQ(m_dialogs.shown.size(), 1);
    EXPECT_EQ(m_dialogs.shown[0].kind, u"OkCancel"_s);
    EXPECT_EQ(m_dialogs.shown[0].text, MissingFileText);
    EXPECT_TRUE(m_shell.adminFormCalls.isEmpty());
    EXPECT_FALSE(dataForm().DataBase.isOpen());
}

TEST_F(DataModuleStartup, MissingConnectionFileAndOkLetsTheAdministratorConnect)
{
    m_dialogs.okCancelAnswers = {true};
    // The administrator window tests the values it is given before it writes the file.
    m_shell.onAdminForm = [this](const ScriptedShell::AdminFormCall &) {
        // The hook writes no file. What the start opens afterwards therefore comes from the values
        // given to this check, which is why the database path is compared again at the end.
        EXPECT_TRUE(dataForm().CheckDatabaseConnect(databasePath(), u"ledgora"_s, u"x"_s));
    };

    EXPECT_EQ(startUpHaltCode(), -1);
    ASSERT_EQ(m_shell.adminFormCalls.size(), 1);
    EXPECT_TRUE(m_shell.adminFormCalls[0].needConnectionFile);
    EXPECT_FALSE(m_shell.adminFormCalls[0].needDatabaseUpgrade);
    // Without a file there is nothing to show, so the window gets an empty database name rather
    // than the built-in one.
    EXPECT_TRUE(m_shell.adminFormCalls[0].database.isEmpty());
    EXPECT_TRUE(dataForm().DataBase.isOpen());
    EXPECT_EQ(dataForm().DataBase.params().database, databasePath());
}

TEST_F(DataModuleStartup, BuiltInConnectionDefaultsCanBeReplacedInTheProgramSettingsFile)
{
    m_dialogs.okCancelAnswers = {true};
    // The same key stands in two sections, and only the one under [Database] may count; taking
    // "elsewhere" from [Options] would make the connection fail. No administrator hook is set, so
    // the start has nothing but these settings and the built-in ones to connect with.
    writeProgramFile(u"Ledgora.ini"_s,
                     u"[Options]\r\nDatabase=elsewhere\r\n[Database]\r\n"
                     "Database=GDBDatabase/LEDGORA.FDB\r\nUser_Name=ledgora\r\n"_s);

    EXPECT_EQ(startUpHaltCode(), -1);
    EXPECT_TRUE(dataForm().DataBase.isOpen());
    // The file gives no password, so the built-in one must remain: the settings are replaced key
    // by key, not as a block.
    EXPECT_EQ(dataForm().DataBase.params().password, u"wexdrubo"_s);
}

TEST_F(DataModuleStartup, AdministratorLeavingWithoutAConnectionRaisesTheDatabaseError)
{
    // The built-in alias on this computer's server: no server is running for the tests.
    m_dialogs.okCancelAnswers = {true};

    // Called directly because the expected outcome is the database's own exception and not a halt
    // with an exit code. No hook is set, so the window returns without having tested a connection.
    EXPECT_THROW(dataForm().DataModuleCreate(), DbError);
    EXPECT_FALSE(dataForm().DataBase.isOpen());
}

TEST_F(DataModuleStartup, WrongConnectionFileWarnsThenAsksWhetherToFixIt)
{
    const QString missing = QDir(folder()).filePath(u"GDBDatabase/MISSING.FDB"_s);
    writeConnectionFile(missing, u"ledgora"_s, u"titok"_s);
    // Only the second dialog asks something; the warning before it takes no answer. With crNo the
    // start ends with code 1 and the window stays closed.
    m_dialogs.confirmationAnswers = {crNo};

    EXPECT_EQ(startUpHaltCode(), 1);
    ASSERT_EQ(m_dialogs.shown.size(), 2);
    EXPECT_EQ(m_dialogs.shown[0].kind, u"Information"_s);
    EXPECT_EQ(m_dialogs.shown[0].type, itWarning);
    EXPECT_EQ(m_dialogs.shown[0].text,
              u"Az adatbázishoz ("_s + missing +
                  u") nem lehet kapcsolódni !\rVagy a leíró állomány (Halvrid.ini) tartalmaz "
                  "hibás adatokat, vagy az adatbázis más okból nem elérhető!"_s);
    EXPECT_EQ(m_dialogs.shown[1].kind, u"Confirmation"_s);
    EXPECT_EQ(m_dialogs.shown[1].text, ModifyQuestion);
    EXPECT_TRUE(m_shell.adminFormCalls.isEmpty());
}

TEST_F(DataModuleStartup, WrongConnectionFileFixedInTheAdministratorWindowStarts)
{
    const QString missing = QDir(folder()).filePath(u"GDBDatabase/MISSING.FDB"_s);
    writeConnectionFile(missing, u"ledgora"_s, u"titok"_s);
    m_dialogs.confirmationAnswers = {crYes};
    m_shell.onAdminForm = [this](const ScriptedShell::AdminFormCall &) {
        // A successful check replaces the values read from the file, so the start continues with
        // the existing database instead of MISSING.FDB.
        dataForm().CheckDatabaseConnect(databasePath(), u"ledgora"_s, u"titok"_s);
    };

    EXPECT_EQ(startUpHaltCode(), -1);
    ASSERT_EQ(m_shell.adminFormCalls.size(), 1);
    // The window opens with the values read from the file, the password descrambled.
    EXPECT_TRUE(m_shell.adminFormCalls[0].needConnectionFile);
    EXPECT_EQ(m_shell.adminFormCalls[0].database, missing);
    EXPECT_EQ(m_shell.adminFormCalls[0].password, u"titok"_s);
    EXPECT_TRUE(dataForm().DataBase.isOpen());
}

TEST_F(DataModuleStartup, AdministratorWindowExitEndsTheStartUp)
{
    m_dialogs.okCancelAnswers = {true};
    // The exit button's guard swallows the halt inside the window.
    m_shell.onAdminForm = [this](const ScriptedShell::AdminFormCall &) {
        // DBHalt leaves by exception, and here the exception is caught inside the window and never
        // reaches the start. The start still has to end with code 1, which it can do only by way
        // of the request that haltRequested() reports.
        EXPECT_THROW(dataForm().DBHalt(), DataModuleHalt);
    };

    EXPECT_EQ(startUpHaltCode(), 1);
    EXPECT_TRUE(dataForm().haltRequested());
}

TEST_F(DataModuleStartup, UpgradeInProgressRefusesToStartInEveryMode)
{
    struct Row
    {
        QStringList arguments;
        QString text;
    };
    // Administrator mode changes only the wording; the start is refused in both modes.
    const Row rows[] = {
        {{},
         u"A program nem indítható, mert frissítés van folyamatban, a részletekről "
         "érdeklődjön a rendszergazdánál!"_s},
        {{u"-adminmode"_s},
         u"A program nem indítható, mert frissítés van folyamatban. Amennyiben hiba történt a "
         "frissítés során, azt a programfrissítő modul (Parvane.exe) újbóli futtatásával "
         "javíthatja a rendszergazda."_s},
    };
    db().execute(u"UPDATE SETUP SET UPGRADEINPROGRESS=1"_s);
    writeConnectionFile(databasePath());
    for (const Row &row : rows) {
        SCOPED_TRACE(row.arguments.join(u' ').toStdString());
        // Each row needs a form that has not been started. The dialog record belongs to the
        // fixture and outlives the form, so it is cleared by hand, or the second row would also
        // see the first row's text.
        resetDataForm();
        m_dialogs.shown.clear();
        m_shell.arguments = row.arguments;

        EXPECT_EQ(startUpHaltCode(), 1);
        EXPECT_EQ(m_dialogs.texts(), QStringList{row.text});
        EXPECT_EQ(m_dialogs.shown.value(0).type, itWarning);
        // The upgrade flag is stored in the database, so the start has to connect before it can
        // refuse; the refusal must then close that connection.
        EXPECT_FALSE(dataForm().DataBase.isOpen());
        EXPECT_TRUE(m_shell.adminFormCalls.isEmpty());
    }
}

TEST_F(DataModuleStartup, SchemaVersionIsComparedAsAWholeNumber)
{
    struct Row
    {
        QString version; // null: no SETUP table at all
        QStringList arguments;
        // The answer to the question, if one is asked. It matters for a version that is too small:
        // Cancel halts, while OK opens the upgrade window and lets the start go on.
        bool okAnswer;
        QString text; // empty: no message
        bool halts;
        bool upgradeWindow;
    };
    const QString smaller9 =
        u"Az adatbázis verziója kisebb a program által elvárt verziónál, lehetséges, hogy "
        "programfrissítés történt!\r(Jelenlegi adatbázis verzió: 9 , program által várt verzió: "
        "85)\r\rA következő ablakban a rendszergazda, azonosítás után, kezdeményezheti az "
        "adatbázis frissítést!"_s;
    const QString unknownAdmin =
        u"Adatbázis frissítés szükséges, de az adatbázis verziószáma nem megállapítható. A "
        "rendszergazda belépés után az adatbázishoz tartozó INI állomány beolvasása után "
        "manuálisan kezdeményezheti az adatbázis frissítést!"_s;
    // An equal version starts silently and a larger one halts whatever the answer. A smaller one
    // leaves the choice to the user. A version that is empty, no whole number or without its table
    // is unknown: it halts, except in administrator mode, where the upgrade window opens instead.
    const Row rows[] = {
        {u"85"_s, {}, false, {}, false, false},
        {u"86"_s,
         {},
         true,
         u"Az adatbázis verziója nagyobb a program által elvárt verziónál ezért a program nem "
         "indítható!\rProgram frissítés szükséges, vegye fel a kapcsolatot a "
         "rendszergazdával!\r(Jelenlegi adatbázis verzió: 86 , program által várt verzió: 85)"_s,
         true,
         false},
        {u"9"_s, {}, false, smaller9, true, false}, // 9 < 85, not "9" > "85"
        {u"9"_s, {}, true, smaller9, false, true},
        {u""_s, {}, true, ProgramUpgradeNeeded, true, false},
        {u""_s, {u"-adminmode"_s}, true, unknownAdmin, false, true},
        {u"8.5"_s, {}, true, ProgramUpgradeNeeded, true, false},  // no whole number: unknown
        {QString(), {}, true, ProgramUpgradeNeeded, true, false}, // last: drops the table
    };
    writeConnectionFile(databasePath());
    for (const Row &row : rows) {
        SCOPED_TRACE(row.version.isNull() ? std::string("no SETUP") : row.version.toStdString());
        // The form is new for each row, but shell and dialogs are shared by all of them, so
        // arguments, recorded calls, texts and answers are set afresh below.
        resetDataForm();
        if (row.version.isNull())
            db().execute(u"DROP TABLE SETUP"_s);
        else
            db().execute(u"UPDATE SETUP SET DBVERSION=?"_s, {row.version});
        m_shell.arguments = row.arguments;
        m_shell.adminFormCalls.clear();
        m_dialogs.shown.clear();
        // Assigning the list also drops an answer left over from a row that asked nothing, such as
        // the one with the matching version 85.
        m_dialogs.okCancelAnswers = {row.okAnswer};

        EXPECT_EQ(startUpHaltCode(), row.halts ? 1 : -1);
        EXPECT_EQ(m_dialogs.texts(), row.text.isEmpty() ? QStringList() : QStringList{row.text});
        EXPECT_EQ(dataForm().DataBase.isOpen(), !row.halts);
        // Has to be a fatal check, because the first call is read below.
        ASSERT_EQ(m_shell.adminFormCalls.size(), row.upgradeWindow ? 1 : 0);
        if (row.upgradeWindow) {
            EXPECT_FALSE(m_shell.adminFormCalls[0].needConnectionFile);
            EXPECT_TRUE(m_shell.adminFormCalls[0].needDatabaseUpgrade);
        }
    }
}

TEST_F(DataModuleStartup, SuccessfulStartOpensTheStartUpDatasetsOnTheDefaultBooks)
{
    const int year = QDate::currentDate().year();
    // Books that sort before the default one, and inactive ones.
    db().execute(u"INSERT INTO DELIVERYBOOKS (ID, NAME, PREFIX, NUMBER, SUFFIX, ISDEFAULT, "
                 "ISACTIVE) VALUES (900001, '0000', 'A', 1, ?, 0, 1)"_s,
                 {year});
    db().execute(u"INSERT INTO DELIVERYBOOKS (ID, NAME, PREFIX, NUMBER, SUFFIX, ISDEFAULT, "
                 "ISACTIVE) VALUES (900002, '0001', 'B', 1, ?, 0, 0)"_s,
                 {year});
    db().execute(u"INSERT INTO INVOICEBOOKS (ID, NAME, PREFIX, NUMBER, SUFFIX, ISDEFAULT, "
                 "ISACTIVE) VALUES (900003, '0000', 'C', 1, ?, 0, 0)"_s,
                 {year});
    // A code already marked ATTACHED. It is looked up at the end to show that the open dataset
    // does not hide such codes.
    db().execute(u"INSERT INTO DATAERASINGCODE (ID, CODE, ATTACHED) VALUES (900004, 'X', 1)"_s);

    TDataForm &form = startedDataForm();

    EXPECT_TRUE(m_dialogs.shown.isEmpty()) << m_dialogs.texts().join(u" | "_s).toStdString();
    EXPECT_EQ(m_shell.splashTexts,
              QStringList({u"Adatbázis megnyitása"_s, u"Ablakok inicializálása"_s}));
    // The start hands its settings to the shell. The check is fatal because the next line
    // dereferences the pointer.
    ASSERT_NE(m_shell.config(), nullptr);
    EXPECT_EQ(m_shell.config()->DbConfigUserId(), 0);
    EXPECT_EQ(form.LastPayedDatum, QDate::currentDate());
    EXPECT_TRUE(form.KitoltSemafor);

    // These datasets must be active once the start is through. The ones in the loop after this
    // list are opened only when needed and must still be closed.
    const DataSet *const startUp[] = {&form.InvoiceBooksT,
                                      &form.DeliveryBooksT,
                                      &form.QuotationBooksT,
                                      &form.IncomingCertBooksT,
                                      &form.ChestInBooksT,
                                      &form.ChestOutBooksT,
                                      &form.FizmodT,
                                      &form.TaxT,
                                      &form.NAVQuT,
                                      &form.NAVPaymentMethodT,
                                      &form.MeT,
                                      &form.ProviderBankT,
                                      &form.CurrencyT,
                                      &form.SzolgsablonT,
                                      &form.UserListT,
                                      &form.Instalment_InvoiceT,
                                      &form.ImperativeEmailTemplateT,
                                      &form.ImperativePmailTemplateT,
                                      &form.ProformaEmailTemplateT,
                                      &form.ChequeTemplatesT,
                                      &form.EnvFeeCodesT,
                                      &form.RoundingMethodT,
                                      &form.DataErasingCodeT};
    for (const DataSet *dataSet : startUp)
        EXPECT_TRUE(dataSet->isActive()) << dataSet->objectName.toStdString();
    for (const DataSet *onDemand :
         {&form.SzlakifT, &form.SzlevfT, &form.ReceiptT, &form.SzlakifT_TMP, &form.SzlalistQ})
        EXPECT_FALSE(onDemand->isActive()) << onDemand->objectName.toStdString();

    // The added names 0000 and 0001 sort before the default book, so a dataset left on its first
    // record could show ISDEFAULT 0. The start has to move each of these to the default book.
    for (DataSet *books : {&form.InvoiceBooksT, &form.DeliveryBooksT, &form.QuotationBooksT,
                           &form.IncomingCertBooksT}) {
        SCOPED_TRACE(books->objectName.toStdString());
        EXPECT_EQ(books->fieldByName(u"ISDEFAULT"_s).asInteger(), 1);
    }
    // The default book and 900001 make two here, with 900002 left out. Among the invoice books the
    // second one is the inactive 900003.
    EXPECT_EQ(form.DeliveryBooksT.recordCount(), 2); // the inactive book is filtered out
    EXPECT_EQ(form.InvoiceBooksT.recordCount(), 2);  // the invoice books show inactive ones too
    // The number is taken from the database, so the test holds for whatever tax rates the test
    // data contains, provided that inactive ones are filtered out.
    EXPECT_EQ(form.TaxT.recordCount(),
              db().scalar(u"SELECT COUNT(*) FROM TAX WHERE ISACTIVE=1"_s).toInt());
    EXPECT_TRUE(form.DataErasingCodeT.locate(u"CODE"_s, u"X"_s)); // its filter is off
    // The books show their rounding method by name.
    EXPECT_EQ(form.InvoiceBooksT.fieldByName(u"RoundingMethodDisplay"_s).asString(),
              db().scalar(u"SELECT NAME FROM ROUNDINGMETHOD WHERE ID=(SELECT ROUNDINGMETHODID "
                          "FROM INVOICEBOOKS WHERE ISDEFAULT=1)"_s)
                  .toString());
}

TEST_F(DataModuleStartup, OldDatabaseFileIsRenamedBeforeOpening)
{
    const QString old = QDir(folder()).filePath(u"GDBDatabase/LEDGORA.GDB"_s);
    // Leaves only the file with the old extension. The start must move it and not copy it, so
    // afterwards the new name exists and the old one is gone.
    ASSERT_TRUE(QFile::rename(databasePath(), old));

    TDataForm &form = startedDataForm();

    EXPECT_TRUE(form.DataBase.isOpen());
    EXPECT_TRUE(QFile::exists(databasePath()));
    EXPECT_FALSE(QFile::exists(old));
}

// The name is PW_, the computer, an underscore and the user, cut to 31 characters. Letters outside
// the plain alphabet, dots and apostrophes each become "_", while "$" stays. With
// ACCOUNTING_WORKSTATION_12 the part before the user takes 29 characters, so two are left and
// administrator and adminpc both end in "ad": a long computer name can give two users the same
// view name.
TEST(ProductViewName, MapsWhatTheEngineCannotTakeAndKeepsThirtyOneCharacters)
{
    struct Row
    {
        QString computer;
        QString user;
        QString expected;
    };
    // The shell has made "-" and "+" of the computer name "_" and doubled apostrophes, and has
    // reduced the user name to letters, digits and "_" (DESK-01, john.smith).
    const Row rows[] = {
        {u"DESK_01"_s, u"johnsmith"_s, u"PW_DESK_01_johnsmith"_s},
        {u"DESK.01"_s, u"john"_s, u"PW_DESK_01_john"_s},
        {u"ÁRPI_PC"_s, u"eva"_s, u"PW__RPI_PC_eva"_s},
        {u"O''BRIEN"_s, u"x"_s, u"PW_O__BRIEN_x"_s},
        {u"PC$1"_s, u"a"_s, u"PW_PC$1_a"_s},
        {u"ACCOUNTING_WORKSTATION_12"_s, u"administrator"_s, u"PW_ACCOUNTING_WORKSTATION_12_ad"_s},
        {u"ACCOUNTING_WORKSTATION_12"_s, u"adminpc"_s, u"PW_ACCOUNTING_WORKSTATION_12_ad"_s},
        {u"PC"_s, u"\U0001F600"_s, u"PW_PC__"_s}, // one character outside the BMP, one "_"
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.expected.toStdString());
        EXPECT_EQ(TDataForm::productViewNameFor(row.computer, row.user), row.expected);
    }
}

TEST_F(DataModuleStartup, ProductViewNamesEveryProductInTheDefaultLanguage)
{
    // Set before the start, because the view is named and built while the form starts.
    m_shell.computer = u"DESK.01"_s;
    TDataForm &form = startedDataForm();

    EXPECT_EQ(form.productViewName(), u"PW_DESK_01_johnsmith"_s);
    // Read through the module's own connection: another one that has read the view would keep
    // it from being rebuilt while it stays open.
    EXPECT_EQ(
        form.DataBase.scalar(u"SELECT NAME FROM PW_DESK_01_johnsmith WHERE ID=-1"_s).toString(),
        u"ELŐLEG"_s);
    // The name exists in the database, but as a view, and TableIsExists accepts tables only.
    EXPECT_FALSE(form.TableIsExists(form.productViewName()));

    // The next start builds it again, with a new default language.
    db().execute(u"INSERT INTO LANGUAGE (LOCALE, NAME, ISDEFAULT) VALUES ('en', 'English', 0)"_s);
    db().execute(u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) "
                 "VALUES (-1, 'en', 'ADVANCE')"_s);
    // One statement switches the default on for 'en' and off for the other languages, so there is
    // never a moment with two defaults or none.
    db().execute(u"UPDATE LANGUAGE SET ISDEFAULT=CASE WHEN LOCALE='en' THEN 1 ELSE 0 END"_s);
    // Changing the language does not touch the view by itself. It takes another start to build it
    // with the new names.
    form.DataModuleDestroy();
    form.DataModuleCreate();
    EXPECT_EQ(
        form.DataBase.scalar(u"SELECT NAME FROM PW_DESK_01_johnsmith WHERE ID=-1"_s).toString(),
        u"ADVANCE"_s);
}

// A start over the same database and language keeps the view of the last start (no schema
// change at every start); a column the product table gained since then makes it be built anew.
TEST_F(DataModuleStartup, ProductViewIsRebuiltOnlyWhenTheProductTableChanged)
{
    TDataForm &form = startedDataForm();
    const QString view = form.productViewName();
    // The engine gives a view a new relation id when it is dropped and created again, so an
    // unchanged id proves that the view was kept. The name is upper-cased because it was created
    // without quotes and the system tables hold such names in capitals.
    const auto viewId = [&] {
        return form.DataBase
            .scalar(u"SELECT RDB$RELATION_ID FROM RDB$RELATIONS WHERE RDB$RELATION_NAME=%1"_s.arg(
                SqlLiteral::text(view.toUpper())))
            .toLongLong();
    };
    const qint64 first = viewId();
    form.DataModuleDestroy();
    form.DataModuleCreate();
    EXPECT_EQ(viewId(), first);

    // The form is closed before the table is altered, so that its connection is not using PRODUCT
    // or the view over it.
    form.DataModuleDestroy();
    db().execute(u"ALTER TABLE PRODUCT ADD SHELFCODE VARCHAR(10)"_s);
    db().execute(u"UPDATE PRODUCT SET SHELFCODE='A-1' WHERE ID=-1"_s);
    form.DataModuleCreate();
    EXPECT_NE(viewId(), first);
    // A new id alone would only show that something was rebuilt; reading SHELFCODE shows that the
    // view also took over the added column.
    EXPECT_EQ(
        form.DataBase.scalar(u"SELECT SHELFCODE FROM "_s + view + u" WHERE ID=-1"_s).toString(),
        u"A-1"_s);
}

TEST_F(DataModuleStartup, HaltClosesTheDatabaseAndEndsWithExitCodeOne)
{
    TDataForm &form = startedDataForm();

    // Caught by hand instead of with EXPECT_THROW so that the exit code can be read. The line
    // after the call reports the case that DBHalt returns normally.
    try {
        form.DBHalt();
        ADD_FAILURE() << "DBHalt returned";
    } catch (const DataModuleHalt &halt) {
        EXPECT_EQ(halt.exitCode(), 1);
    }
    // The database is closed before the exception reaches the caller, who has nothing left to
    // clean up.
    EXPECT_FALSE(form.DataBase.isOpen());
}

TEST_F(DataModuleStartup, DestroyClosesEverythingAndWithdrawsItsSettings)
{
    TDataForm &form = startedDataForm();
    // SzlakifT is not among the datasets of the start, so opening the invoice tables lets the
    // shutdown be checked on tables opened later as well.
    form.OpenEventualTables(ctInvoice);

    form.DataModuleDestroy();

    EXPECT_FALSE(form.DataBase.isOpen());
    EXPECT_FALSE(form.InvoiceBooksT.isActive());
    EXPECT_FALSE(form.SzlakifT.isActive());
    EXPECT_EQ(form.TmpSqlQuery, nullptr);
    // The shell must not keep pointing at settings whose form has been shut down.
    EXPECT_EQ(m_shell.config(), nullptr);
}

} // namespace

// Turns a complete database into one that lacks the later objects, puts an invoice, a payment and
// a reminder into it, and expects one start to restore the objects without any message. The
// restored triggers are then tried on these rows, since finding their names would not show that
// they work. The order matters: the rows go in while the triggers and columns are missing, so
// their derived values can come only from the start or from later steps.
TEST_F(DataModuleStartup, DatabaseOfThisVersionMadeBeforeItsLaterTablesAndIndexesGetsThem)
{
    // As a database of this version made by an earlier build: no table of what drafts saw.
    db().execute(u"DROP TRIGGER SZLAKIF_TMP_DRAFTSOURCES"_s);
    db().execute(u"DROP TRIGGER SZLEVF_TMP_DRAFTSOURCES"_s);
    db().execute(u"DROP TABLE DRAFTSOURCES"_s);
    db().execute(u"DROP INDEX BEBIZF_CUR_SORSZAM_DESC"_s);
    db().execute(u"DROP INDEX SZLAKIF_SERIALNUMBER"_s);
    // Nor what is due kept on the invoice heads (an open invoice of two lines waits there), nor
    // the staged import rows' bits following the products' pairings.
    for (const char *trigger : {"SZLAKIF_DUEAMOUNT", "SZLAKIT_GROSSTOTAL",
                                "SZLAKIT_ENVFEE_GROSSTOTAL", "INSTALMENT_INVOICE_DUEAMOUNT",
                                "CIKKSYNC_STAGEDBITS"})
        db().execute(u"DROP TRIGGER %1"_s.arg(QLatin1StringView(trigger)));
    // The index and the triggers above go before the columns, because Firebird refuses to drop a
    // column that another object still depends on.
    db().execute(u"DROP INDEX SZLAKIF_OPENAMOUNTORDER"_s);
    db().execute(u"ALTER TABLE SZLAKIF DROP DUEAMOUNT"_s);
    db().execute(u"ALTER TABLE SZLAKIF DROP GROSSTOTAL"_s);
    db().execute(u"INSERT INTO SZLAKIF (ID, SORSZAM, ELOTAG, FIZETVE, SZAMLATIP, VALUTAID, "
                 "ALAPVALUTAID) VALUES (77, 1, 'SZ', 0, 0, 1, 1)"_s);
    // Two pieces at 100 with 27 percent tax make 254 gross. The payment of 4 added next leaves 250
    // due, the amount expected further down.
    db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, MENNYISEG, EGYSEGAR, AFA) "
                 "VALUES (78, 77, 2, 100, 27)"_s);
    db().execute(u"INSERT INTO INSTALMENT_INVOICE (ID, INVOICEID, PAYVALUE) VALUES (79, 77, 4)"_s);
    // Nor the invoice's number on the reminders sent (one was sent for that invoice).
    db().execute(u"DROP TRIGGER SENTIMPERATIVES_VOUCHERNUMBER"_s);
    db().execute(u"DROP TRIGGER SZLAKIF_REMINDERNUMBER"_s);
    db().execute(u"DROP INDEX SENTIMPERATIVES_NUMBERORDER"_s);
    db().execute(u"ALTER TABLE SENTIMPERATIVES DROP VOUCHERUTOTAG, DROP VOUCHERELOTAG, "
                 "DROP VOUCHERSORSZAM"_s);
    // At this point the reminder knows its invoice only by the id 77; the columns for the number
    // do not exist.
    db().execute(u"INSERT INTO SENTIMPERATIVES (ID, VOUCHERID, SENTDATE) "
                 "VALUES (80, 77, '2025.03.01')"_s);

    TDataForm &form = startedDataForm();

    EXPECT_TRUE(m_dialogs.shown.isEmpty()) << m_dialogs.texts().join(u" | "_s).toStdString();
    // Serves as the check that DRAFTSOURCES is back: without the table this statement fails.
    form.DataBase.execute(u"INSERT INTO DRAFTSOURCES (DRAFTID, SOURCEKIND, SOURCEID) "
                          "VALUES (-5, 1, 7)"_s);
    EXPECT_EQ(form.DataBase
                  .scalar(u"SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME IN "
                          "('SZLAKIF_TMP_DRAFTSOURCES', 'SZLEVF_TMP_DRAFTSOURCES', "
                          "'CIKKSYNC_STAGEDBITS')"_s)
                  .toInt(),
              3);
    EXPECT_EQ(form.DataBase
                  .scalar(u"SELECT RDB$INDEX_TYPE FROM RDB$INDICES "
                          "WHERE RDB$INDEX_NAME='BEBIZF_CUR_SORSZAM_DESC'"_s)
                  .toInt(),
              1); // descending
    EXPECT_EQ(form.DataBase
                  .scalar(u"SELECT COUNT(*) FROM RDB$INDICES "
                          "WHERE RDB$INDEX_NAME='SZLAKIF_SERIALNUMBER'"_s)
                  .toInt(),
              1);
    // The start has to fill the new columns for reminders already sent, here prefix SZ and number
    // 1 taken from invoice 77.
    EXPECT_EQ(form.DataBase
                  .scalar(u"SELECT VOUCHERELOTAG || VOUCHERSORSZAM FROM SENTIMPERATIVES "
                          "WHERE ID=80"_s)
                  .toString(),
              u"SZ1"_s);
    EXPECT_EQ(form.DataBase
                  .scalar(u"SELECT COUNT(*) FROM RDB$INDICES "
                          "WHERE RDB$INDEX_NAME='SENTIMPERATIVES_NUMBERORDER'"_s)
                  .toInt(),
              1);
    // Renumbering the invoice must reach the reminder too, which shows that the number is kept in
    // step by a trigger and was not just copied once.
    form.DataBase.execute(u"UPDATE SZLAKIF SET SORSZAM=2 WHERE ID=77"_s);
    EXPECT_EQ(
        form.DataBase.scalar(u"SELECT VOUCHERSORSZAM FROM SENTIMPERATIVES WHERE ID=80"_s).toInt(),
        2);
    // The open invoice's gross is stored by the step the first login runs.
    EXPECT_TRUE(form.DataBase.scalar(u"SELECT DUEAMOUNT FROM SZLAKIF WHERE ID=77"_s).isNull());
    // Until this call the amount due is null, meaning not yet calculated, which differs from an
    // invoice with nothing left to pay.
    form.storeMissingInvoiceGross();
    EXPECT_DOUBLE_EQ(
        form.DataBase.scalar(u"SELECT DUEAMOUNT FROM SZLAKIF WHERE ID=77"_s).toDouble(), 250);
    // With the payment gone the full 254 is due again. Nothing is called in between, so the
    // restored trigger must have recalculated it.
    form.DataBase.execute(u"DELETE FROM INSTALMENT_INVOICE WHERE ID=79"_s);
    EXPECT_DOUBLE_EQ(
        form.DataBase.scalar(u"SELECT DUEAMOUNT FROM SZLAKIF WHERE ID=77"_s).toDouble(), 254);
    // Not marked while objects had to be made; a second start finds everything in place and
    // marks the database.
    EXPECT_TRUE(storedLaterObjectsMark(db()).isNull());
    form.DataModuleDestroy();
    form.DataModuleCreate();
    EXPECT_TRUE(m_dialogs.shown.isEmpty());
    EXPECT_EQ(storedLaterObjectsMark(db()).toString(), SchemaInstaller::laterObjectsMark());
}

// The later objects are looked for at a start only until a start finds them all; a mark of
// another list of them (an earlier program's) has them looked for again.
TEST_F(DataModuleStartup, LaterObjectsAreLookedForAgainOnlyWhenTheirListChanged)
{
    // Looks the index up in the system tables at each call, so it can be asked again after every
    // start, even while the form is closed.
    const auto indexMade = [this] {
        return db().scalar(u"SELECT COUNT(*) FROM RDB$INDICES "
                           "WHERE RDB$INDEX_NAME='BEBIZF_CUR_SORSZAM_DESC'"_s)
                   .toInt() == 1;
    };
    TDataForm &form = startedDataForm();
    // The precondition for the rest: the first start found everything in place and stored the
    // mark. Without it the next start would look for the objects and the missing index would be
    // made too early.
    ASSERT_EQ(storedLaterObjectsMark(db()).toString(), SchemaInstaller::laterObjectsMark());
    form.DataModuleDestroy();

    // Removed behind the mark's back: the mark still says that everything is there, and the start
    // believes it without looking.
    db().execute(u"DROP INDEX BEBIZF_CUR_SORSZAM_DESC"_s);
    form.DataModuleCreate();
    EXPECT_FALSE(indexMade()); // marked for this list: not looked for
    form.DataModuleDestroy();

    // The stored mark now differs from laterObjectsMark(), which is enough to make the next start
    // look for the objects and create the index.
    db().execute(u"UPDATE CONFIGKEY SET KEYVALUE='40:0123456789abcdef' "
                 "WHERE KEYNAME='LaterSchemaObjectsMark'"_s);
    form.DataModuleCreate();
    EXPECT_TRUE(m_dialogs.shown.isEmpty()) << m_dialogs.texts().join(u" | "_s).toStdString();
    EXPECT_TRUE(indexMade());
    // The start that had to create the index does not set the mark itself, as the test above
    // shows, so one more start is needed before the current mark can be expected.
    form.DataModuleDestroy();
    form.DataModuleCreate();
    EXPECT_EQ(storedLaterObjectsMark(db()).toString(), SchemaInstaller::laterObjectsMark());
}
