// The yardsticks of the start-up benchmark, each the least a Qt Widgets program on the program's
// database does before its login window. It links Qt Widgets and the Firebird client only.
//
//   startup_bare <database> <title>
//   startup_bare --required <database> <title> <language file>
//
// The first attaches the embedded database with the Firebird client (the user the program attaches
// as, no password) and shows one dialog with a user name, a password and a button, titled as the
// second argument says.
//
// The second does, the plainest way, the work the program's start-up order asks for before its
// login window: a start-up window with a version line, a status line, a gauge and its percentage
// is shown and stepped (each change painted at once) through the same status lines and positions
// as the program's; the language file is read once into a table (its texts name the status lines,
// the main window's title and its tabs); the main window is made with its twelve tabs; the database
// is attached and the start-up checks are run on it (the upgrade flag, the schema version, the
// default language and the product view's columns); the start-up window goes, the main window is
// shown and the login dialog above it.

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStringList>
#include <QTabWidget>
#include <QVBoxLayout>

#include <ibase.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

bool attach(const char *path, isc_db_handle &database)
{
    const std::string user = "ledgora";
    std::string dpb;
    dpb += char(isc_dpb_version1);
    dpb += char(isc_dpb_user_name);
    dpb += char(user.size());
    dpb += user;
    ISC_STATUS_ARRAY status{};
    if (isc_attach_database(status, 0, path, &database, short(dpb.size()), dpb.data())) {
        isc_print_status(status);
        return false;
    }
    return true;
}

// The login window: a user name, a password and a button.
void fillLoginDialog(QDialog &dialog, const QString &title)
{
    dialog.setWindowTitle(title);
    auto *form = new QFormLayout(&dialog);
    form->addRow(QStringLiteral("User"), new QLineEdit(&dialog));
    auto *password = new QLineEdit(&dialog);
    password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Password"), password);
    form->addRow(new QPushButton(QStringLiteral("OK"), &dialog));
}

int bare(int argc, char **argv)
{
    QApplication app(argc, argv);
    isc_db_handle database = 0;
    if (!attach(argv[1], database))
        return 1;
    QDialog dialog;
    fillLoginDialog(dialog, QString::fromLocal8Bit(argv[2]));
    dialog.show();
    const int code = app.exec();
    ISC_STATUS_ARRAY status{};
    isc_detach_database(status, &database);
    return code;
}

// "name=value" lines of a UTF-8 file, the name's case kept.
QHash<QString, QString> readLanguage(const QString &path)
{
    QHash<QString, QString> texts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return texts;
    const QString text = QString::fromUtf8(file.readAll());
    for (const QStringView line : QStringView(text).split(u'\n')) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0)
            texts.insert(line.first(equals).toString(), line.mid(equals + 1).trimmed().toString());
    }
    // The flag beside it (its picture's bytes).
    QFile flag(QFileInfo(path).path() + u'/' + QFileInfo(path).completeBaseName() +
               QStringLiteral(".flg"));
    if (flag.open(QIODevice::ReadOnly))
        flag.readAll();
    return texts;
}

// The start-up window: a version line, a status line, a gauge and its percentage.
struct StartWindow
{
    QWidget window{nullptr, Qt::SplashScreen};
    QLabel *version = new QLabel(QStringLiteral("Ver. 12.2.00 - Network"), &window);
    QLabel *status = new QLabel(&window);
    QProgressBar *gauge = new QProgressBar(&window);
    QLabel *percent = new QLabel(&window);

    StartWindow()
    {
        window.setWindowTitle(QStringLiteral("Korvana Számlázó"));
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(version);
        layout->addWidget(status);
        layout->addWidget(gauge);
        layout->addWidget(percent);
        gauge->setTextVisible(false);
        window.resize(480, 280);
    }
    void text(const QString &line)
    {
        status->setText(QStringLiteral("> ") + line + QStringLiteral(" ..."));
        status->repaint();
    }
    void progress(int position)
    {
        gauge->setValue(qMin(position, 100));
        percent->setText(QString::number(gauge->value()) + u'%');
        gauge->repaint();
        percent->repaint();
    }
};

// One value of a one-row select as text; false when the statement fails.
bool selectOne(isc_db_handle &database, isc_tr_handle &transaction, const char *sql)
{
    char buffer[8192 + sizeof(short)];
    short isNull = 0;
    XSQLDA *out = static_cast<XSQLDA *>(std::calloc(1, XSQLDA_LENGTH(1)));
    out->version = SQLDA_VERSION1;
    out->sqln = 1;
    out->sqld = 1;
    out->sqlvar[0].sqltype = SQL_VARYING + 1;
    out->sqlvar[0].sqllen = 8192;
    out->sqlvar[0].sqldata = buffer;
    out->sqlvar[0].sqlind = &isNull;
    ISC_STATUS_ARRAY status{};
    const bool ok = !isc_dsql_exec_immed2(status, &database, &transaction, 0, sql, 3, nullptr, out);
    if (!ok)
        isc_print_status(status);
    std::free(out);
    return ok;
}

int required(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QHash<QString, QString> texts = readLanguage(QString::fromLocal8Bit(argv[4]));
    const auto text = [&texts](const char *key, const char *fallback) {
        return texts.value(QString::fromLatin1(key), QString::fromUtf8(fallback));
    };

    auto start = std::make_unique<StartWindow>();
    start->text(text("StartWindowsInitCaption", "Ablakok inicializálása"));
    start->window.show();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    start->progress(1);

    start->text(text("StartMainWindowCaption", "Főablak létrehozása"));
    QMainWindow main;
    main.setWindowTitle(text("MainFormCaption", "Korvana Számlázó") +
                        QStringLiteral(" 12.2.00 - Network"));
    auto *tabs = new QTabWidget(&main);
    for (const char *key : {"InvoiceFrameCaption", "DeliveryCaption", "QuotationCaption",
                            "PurchaseCaption", "ECRReceiptCaption", "WSOrdersCaption",
                            "ProductsCaption", "CustomersCaption", "StockCaption",
                            "MaintenanceCaption", "SettingsFrameCaption", "SupervisorCaption"})
        tabs->addTab(new QWidget(tabs), text(key, key));
    main.setCentralWidget(tabs);
    main.statusBar();
    main.resize(1024, 768);
    start->progress(2);

    start->text(text("StartDatabaseCaption", "Adatbázis megnyitás"));
    start->text(text("StartDatabaseOpenCaption", "Adatbázis megnyitása"));
    isc_db_handle database = 0;
    if (!attach(argv[2], database))
        return 1;
    isc_tr_handle transaction = 0;
    ISC_STATUS_ARRAY status{};
    if (isc_start_transaction(status, &transaction, 1, &database, 0, nullptr)) {
        isc_print_status(status);
        return 1;
    }
    const bool checked =
        selectOne(database, transaction, "SELECT UPGRADEINPROGRESS FROM SETUP WHERE ID=1") &&
        selectOne(database, transaction, "SELECT DBVERSION FROM SETUP WHERE ID=1") &&
        selectOne(database, transaction, "SELECT LOCALE FROM LANGUAGE WHERE ISDEFAULT=1") &&
        selectOne(database, transaction,
                  "SELECT CAST((SELECT RDB$VIEW_SOURCE FROM RDB$RELATIONS WHERE "
                  "RDB$RELATION_NAME='PW_BARE') AS VARCHAR(8000)) || '|' || "
                  "(SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='PW_BARE') "
                  "|| '|' || (SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE "
                  "RDB$RELATION_NAME='PRODUCT') FROM RDB$DATABASE");
    isc_commit_transaction(status, &transaction);
    if (!checked)
        return 1;
    start->text(text("StartWindowsInitCaption", "Ablakok inicializálása"));
    start->progress(3);
    start->progress(97);
    start->progress(100);
    start->text(text("StartReadyCaption", "Betöltés kész, kezdőoldal indítása"));

    start.reset();
    main.show();
    QDialog dialog(&main);
    fillLoginDialog(dialog, QString::fromLocal8Bit(argv[3]));
    dialog.show();
    const int code = app.exec();
    isc_detach_database(status, &database);
    return code;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 5 && std::string(argv[1]) == "--required")
        return required(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: startup_bare <database> <title>\n"
                             "       startup_bare --required <database> <title> <language file>\n");
        return 2;
    }
    return bare(argc, argv);
}
