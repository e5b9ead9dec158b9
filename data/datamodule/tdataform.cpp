#include "tdataform.h"
#include "documentcopies.h"
#include "draftlines.h"

#include "data/datamodule/connectionfile.h"
#include "data/datamodule/databaseoutage.h"
#include "data/datamodule/datamodulehalt.h"
#include "data/datamodule/datasetrules.h"
#include "data/datamodule/invoicesums.h"
#include "data/schema/schemainstaller.h"
#include "foundation/text/filehelpers.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/dberror.h"
#include "foundation/db/embeddedengine.h"
#include "foundation/db/sqlliteral.h"
#include "foundation/formats/tsymencoder.h"
#include "foundation/settings/tconfig.h"
#include "foundation/settings/tsetup.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/shared/shellservices.h"
#include "foundation/translation/tkorvprovider.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcDataModule, "ledgora.datamodule")

namespace {

constexpr int ExpectedDBVersion = SchemaInstaller::SchemaVersion;
constexpr int HaltExitCode = 1;
// The start gives up a server that does not answer at all (a cut network) after this long, and
// says that it cannot be reached, instead of waiting for the system's own time-outs.
constexpr std::chrono::seconds StartConnectTimeout{15};
// The engine's longest name.
constexpr int MaxObjectNameLength = 31;

const QString AdminModeArgument = u"-adminmode"_s;
// The global setting that marks a database found holding every later object of this version.
const QString LaterObjectsMarkName = u"LaterSchemaObjectsMark"_s;

const QString MissingConnectionFileText =
    u"Hiányzik az adatbázis kapcsolódáshoz szükséges leíró állomány (Halvrid.ini), a program "
    "enélkül nem indítható!\rA következő ablakban a rendszergazda létrehozhatja ezt a hiányzó "
    "fájlt."_s;
const QString ConnectionFailedText =
    u"Az adatbázishoz (%1) nem lehet kapcsolódni !\rVagy a leíró állomány (Halvrid.ini) "
    "tartalmaz hibás adatokat, vagy az adatbázis más okból nem elérhető!"_s;
const QString ServerAwayAtStartText =
    u"A program most nem indítható: indítsa el újra, amint az adatbázis ismét elérhető."_s;
const QString ModifyConnectionFileQuestion =
    u"A rendszergazda módosíthatja a leíró állomány (Halvrid.ini) adatait. Módosítja most?"_s;
const QString UpgradeRunningAdminText =
    u"A program nem indítható, mert frissítés van folyamatban. Amennyiben hiba történt a "
    "frissítés során, azt a programfrissítő modul (Parvane.exe) újbóli futtatásával javíthatja "
    "a rendszergazda."_s;
const QString UpgradeRunningText = u"A program nem indítható, mert frissítés van folyamatban, a "
                                   "részletekről érdeklődjön a rendszergazdánál!"_s;
const QString VersionGreaterText =
    u"Az adatbázis verziója nagyobb a program által elvárt verziónál ezért a program nem "
    "indítható!\rProgram frissítés szükséges, vegye fel a kapcsolatot a rendszergazdával!\r"
    "(Jelenlegi adatbázis verzió: %1 , program által várt verzió: %2)"_s;
const QString VersionSmallerText =
    u"Az adatbázis verziója kisebb a program által elvárt verziónál, lehetséges, hogy "
    "programfrissítés történt!\r(Jelenlegi adatbázis verzió: %1 , program által várt verzió: "
    "%2)\r\rA következő ablakban a rendszergazda, azonosítás után, kezdeményezheti az "
    "adatbázis frissítést!"_s;
const QString VersionUnknownAdminText =
    u"Adatbázis frissítés szükséges, de az adatbázis verziószáma nem megállapítható. A "
    "rendszergazda belépés után az adatbázishoz tartozó INI állomány beolvasása után manuálisan "
    "kezdeményezheti az adatbázis frissítést!"_s;
const QString ProgramUpgradeNeededText =
    u"Program frissítés szükséges, vegye fel a kapcsolatot a rendszergazdával!"_s;

bool isPlainNameCharacter(char32_t c)
{
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') ||
           c == U'_' || c == U'$';
}

} // namespace

TDataForm::TDataForm(ShellServices &shell, DialogService &dialogs, TKorvProvider &provider,
                     const InstallationKey &installationKey)
    : m_shell(shell)
    , m_dialogs(dialogs)
    , m_provider(provider)
    , m_installationKey(installationKey)
    , m_connectionParams(ConnectionFile::builtInDefaults(shell.appDir()))
{
    m_documentCopies = std::make_unique<DocumentCopies>(*this);
    defineDataSets();
}

TDataForm::~TDataForm()
{
    DataModuleDestroy();
}

void TDataForm::DataModuleCreate()
{
    m_haltRequested = false;
    renameOldDatabaseFile();
    Encoder = std::make_unique<TSymEncoder>();
    Setup = std::make_unique<TSetup>(DataBase);
    m_shell.setSplashText(u"Adatbázis megnyitása"_s);

    m_userZeroConfig = std::make_unique<TConfig>(DataBase, 0, m_installationKey);
    m_shell.setConfig(m_userZeroConfig.get());

    readConnectionFile();
    // The connection file's test attachment is kept: attaching again costs the start its time.
    if (!DataBase.isOpen())
        DataBase.open(resolvedParams(), StartConnectTimeout);
    if (connected)
        connected();
    refuseWhileUpgrading();
    checkSchemaVersion();
    createProductView();
    OpenTables();

    LastPayedDatum = QDate::currentDate();
    KitoltSemafor = true;
    TetelExitSemafor = true;
    InvoiceDiscountSemafor = false;
    SzamlaImportSemafor = false;
    fEnvFeeFunction = m_userZeroConfig->GetEnvFeeFunction();
    fUnitPriceInBrutto = m_userZeroConfig->GetEgysegar_In_Brutto();
    fMinZeroStockCheckMode = qint16(m_userZeroConfig->GetMinZeroStockCheckMode());

    TmpSqlQuery = std::make_unique<DataSet>();
    TmpSqlQuery->objectName = u"TmpSqlQuery"_s;
    TmpSqlQuery->setProvider(std::make_shared<QueryProvider>(DataBase, QString()));

    m_shell.setSplashText(u"Ablakok inicializálása"_s);
}

// An installation of the old layout kept its database as LEDGORA.GDB.
void TDataForm::renameOldDatabaseFile()
{
    const QDir folder(GetDatabaseDir(false));
    const QString current = folder.filePath(u"LEDGORA.FDB"_s);
    const QString old = folder.filePath(u"LEDGORA.GDB"_s);
    if (!QFileInfo::exists(current) && QFileInfo::exists(old) && !QFile::rename(old, current))
        qCWarning(lcDataModule) << "The old database file could not be renamed to LEDGORA.FDB";
}

void TDataForm::readConnectionFile()
{
    const QString path =
        QDir(m_shell.appDir()).filePath(QString::fromUtf16(ConnectionFile::FileName));
    // A file that is there but cannot be read (left to root by a copy) is not a missing one: the
    // program says why and stops, rather than try an empty connection or another database.
    if (QFile file(path); QFileInfo(path).isFile() && !file.open(QIODevice::ReadOnly)) {
        m_dialogs.Information(
            UnreadableFileReason(u"A kapcsolati fájl (Halvrid.ini)"_s, path, file.errorString()),
            false, itError);
        DBHalt();
    }
    const std::optional<ConnectionFileValues> values = ConnectionFile::read(path, *Encoder);
    if (!values) {
        if (!m_dialogs.InformationOkCancel(
                text(u"DataModuleMissingConnectionFileInformation"_s, MissingConnectionFileText),
                itInformation))
            DBHalt();
        openAdminForm(true, false, QString(), QString());
        return;
    }
    m_connectionParams.database = values->database;
    m_connectionParams.user = values->userName;
    m_connectionParams.password = values->password;
    try {
        DataBase.open(resolvedParams(), StartConnectTimeout);
        return;
    } catch (const DbError &e) {
        qCDebug(lcDataModule) << "The connection file's database cannot be attached:" << e.what();
        // A server that is away (stopped, unreachable, its database shut down) is no fault of
        // the connection file: said as the running program says it, and nothing to edit.
        const DatabaseOutage::Kind outage = DatabaseOutage::kindOf(e);
        if (EmbeddedEngine::isRemote(values->database) && outage != DatabaseOutage::Kind::Refused) {
            m_dialogs.Information(
                DatabaseOutage::reason(outage, e, m_provider) + u' ' +
                    text(u"DataModuleServerAwayAtStartInformation"_s, ServerAwayAtStartText),
                false, itWarning);
            DBHalt();
        }
    } catch (const std::exception &e) {
        qCDebug(lcDataModule) << "The connection file's database cannot be attached:" << e.what();
    }
    m_dialogs.Information(
        text(u"DataModuleConnectionFailedWarning"_s, ConnectionFailedText).arg(values->database),
        false, itWarning);
    if (m_dialogs.Confirmation(
            text(u"DataModuleModifyConnectionFileQuestion"_s, ModifyConnectionFileQuestion), false,
            ctConfirmation) != crYes)
        DBHalt();
    openAdminForm(true, false, values->database, values->password);
}

void TDataForm::openAdminForm(bool needConnectionFile, bool needDatabaseUpgrade,
                              const QString &database, const QString &password)
{
    m_shell.initAdminForm(needConnectionFile, needDatabaseUpgrade, database, password);
    // Its exit and restart buttons halt; their guard has swallowed the halt on the way out.
    if (m_haltRequested)
        throw DataModuleHalt(HaltExitCode);
}

void TDataForm::refuseWhileUpgrading()
{
    if (!Setup->GetUpgradeInProgress())
        return;
    const bool adminMode = m_shell.firstArgument() == AdminModeArgument;
    m_dialogs.Information(
        adminMode ? text(u"DataModuleUpgradeRunningAdminWarning"_s, UpgradeRunningAdminText)
                  : text(u"DataModuleUpgradeRunningWarning"_s, UpgradeRunningText),
        false, itWarning);
    DBHalt();
}

void TDataForm::checkSchemaVersion()
{
    const QString version = TableIsExists(u"SETUP"_s) ? Setup->GetDBVersion() : QString();
    bool isNumber = false;
    const qint64 stored = version.trimmed().toLongLong(&isNumber);
    // A version that is no whole number cannot be compared: it is treated as one that cannot be
    // determined, rather than failing the start-up with a conversion error.
    if (!version.isEmpty() && isNumber) {
        const QString expected = QString::number(ExpectedDBVersion);
        if (stored > ExpectedDBVersion) {
            m_dialogs.Information(text(u"DataModuleVersionGreaterWarning"_s, VersionGreaterText)
                                      .arg(version, expected),
                                  false, itWarning);
            DBHalt();
        }
        if (stored == ExpectedDBVersion)
            completeSchema();
        if (stored < ExpectedDBVersion) {
            if (!m_dialogs.InformationOkCancel(
                    text(u"DataModuleVersionSmallerInformation"_s, VersionSmallerText)
                        .arg(version, expected),
                    itInformation))
                DBHalt();
            openAdminForm(false, true, QString(), QString());
        }
        return;
    }
    if (m_shell.firstArgument() != AdminModeArgument) {
        m_dialogs.Information(
            text(u"DataModuleProgramUpgradeNeededWarning"_s, ProgramUpgradeNeededText), false,
            itWarning);
        DBHalt();
    }
    m_dialogs.Information(text(u"DataModuleVersionUnknownAdminWarning"_s, VersionUnknownAdminText),
                          false, itWarning);
    openAdminForm(false, true, QString(), QString());
}

void TDataForm::completeSchema()
{
    // A database found holding every later object of this version is marked so: the next starts
    // look for them again only when the program's list of them has changed.
    const QString mark = SchemaInstaller::laterObjectsMark();
    TDbConfig settings(DataBase, 0);
    const TConfigKeyData stored = settings.GetConfigKeyData(LaterObjectsMarkName);
    if (!stored.MissingKey && stored.KeyValue.trimmed() == mark)
        return;
    if (!SchemaInstaller::completeCurrentVersion(DataBase).isEmpty())
        return; // marked at a start that finds them all
    try {
        settings.SetString(LaterObjectsMarkName, mark, true);
    } catch (const DbError &e) {
        // Another workstation marks it, or the next start does.
        qCWarning(lcDataModule) << "The schema's completion could not be marked:" << e.what();
    }
}

void TDataForm::storeMissingInvoiceGross()
{
    try {
        storeOpenInvoicesGross(DataBase);
    } catch (const DbError &e) {
        // Left for the next start; the amount order reads such invoices apart meanwhile.
        qCWarning(lcDataModule) << "The gross of the unpaid invoices could not be stored:"
                                << e.what();
    }
}

QString TDataForm::productViewNameFor(const QString &computerName, const QString &userName)
{
    QString name;
    for (const char32_t c : (u"PW_"_s + computerName + u'_' + userName).toUcs4()) {
        if (name.size() == MaxObjectNameLength)
            break;
        name.append(isPlainNameCharacter(c) ? QChar(c) : QChar(u'_'));
    }
    return name;
}

// Every product list selects from this view, which names each product in the default language.
// The name holds only plain name characters, so it goes into the statements as it is.
//
// Two workstations whose names agree in the first 31 characters share the view, and the engine
// will not drop a view that another program has a statement open on. Waiting for that program
// would hang this start-up for as long as it runs, so the rebuild does not wait: it is refused at
// once and the view stays as it was.
void TDataForm::createProductView()
{
    ProductViewName = productViewNameFor(m_shell.computerName(), m_shell.cleanedUserName());
    const QString locale = GetDefaultLanguageLocale();
    const QString select = u"SELECT PRODUCT.*, PRODUCTDESCRIPTION.NAME "_s +
                           u"FROM PRODUCT JOIN PRODUCTDESCRIPTION ON (ID=PRODUCTID) AND "_s +
                           u"PRODUCTDESCRIPTION.LOCALE=%1"_s.arg(SqlLiteral::text(locale));
    // A left join keeps the names as the outer stream, which the engine reads in the order of
    // the name index; the condition on the product drops a name without a product, as the view's
    // inner join does.
    ProductsByNameSource =
        u"(SELECT PRODUCT.*, PRODUCTDESCRIPTION.NAME, PRODUCTDESCRIPTION.PRODUCTID FROM "
        "PRODUCTDESCRIPTION LEFT JOIN PRODUCT ON (PRODUCT.ID=PRODUCTDESCRIPTION.PRODUCTID) WHERE "
        "PRODUCTDESCRIPTION.LOCALE=%1 AND PRODUCT.ID IS NOT NULL) PW"_s.arg(
            SqlLiteral::text(locale));
    // The other way round: the products are the outer stream and each one's name is read by
    // its id.
    ProductsFirstSource =
        u"(SELECT PRODUCT.*, PRODUCTDESCRIPTION.NAME, PRODUCTDESCRIPTION.PRODUCTID FROM PRODUCT "
        "LEFT JOIN PRODUCTDESCRIPTION ON (PRODUCTDESCRIPTION.PRODUCTID=PRODUCT.ID AND "
        "PRODUCTDESCRIPTION.LOCALE=%1) WHERE PRODUCTDESCRIPTION.PRODUCTID IS NOT NULL) PW"_s.arg(
            SqlLiteral::text(locale));
    try {
        if (productViewIsCurrent(select))
            return;
        TransactionScope rebuild(DataBase, LockResolution::NoWait);
        ExecuteSQL(u"DROP VIEW "_s + ProductViewName + u';', false);
        ExecuteSQL(u"CREATE VIEW "_s + ProductViewName + u" AS "_s + select + u';', false);
        rebuild.commit();
    } catch (const DbError &e) {
        qCInfo(lcDataModule) << "The product view was not rebuilt:" << e.message();
    }
}

// The view of the last start serves again when it selects the same (same language) and has a
// column for each of the product table's and the name: a table changed by an upgrade since then
// makes it be built anew. Not rebuilding spares each start two schema changes.
bool TDataForm::productViewIsCurrent(const QString &select)
{
    // One statement reads the view's source and both column counts: each statement the start
    // prepares costs more than what it reads here.
    const QString name = SqlLiteral::text(ProductViewName.toUpper());
    Cursor view = DataBase.openCursor(
        u"SELECT (SELECT RDB$VIEW_SOURCE FROM RDB$RELATIONS WHERE RDB$RELATION_NAME=%1), "
        "(SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME=%1), "
        "(SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='PRODUCT') "
        "FROM RDB$DATABASE;"_s.arg(name));
    if (!view.next() || view.isNull(0) || view.toString(0).trimmed() != select)
        return false;
    return view.toInt(1) == view.toInt(2) + 1;
}

ConnectionParams TDataForm::resolvedParams() const
{
    ConnectionParams params = m_connectionParams;
    params.database = ConnectionFile::resolveDatabase(params.database, m_shell.appDir());
    return params;
}

void TDataForm::DBHalt()
{
    if (DataBase.isOpen())
        DataBase.close();
    m_haltRequested = true;
    throw DataModuleHalt(HaltExitCode);
}

void TDataForm::DataModuleDestroy()
{
    if (TmpSqlQuery) {
        TmpSqlQuery->close();
        TmpSqlQuery.reset();
    }
    Encoder.reset();
    CloseTables();
    if (DataBase.isOpen())
        DataBase.close();
    if (m_userZeroConfig && m_shell.config() == m_userZeroConfig.get())
        m_shell.setConfig(nullptr);
    m_userZeroConfig.reset();
    Setup.reset();
}

QString TDataForm::text(const QString &key, const QString &fallback) const
{
    const QString value = m_provider.GetValue(key);
    return value.isEmpty() ? fallback : value;
}
