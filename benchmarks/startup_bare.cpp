// The yardstick of the start-up benchmark: the least a Qt Widgets program on the program's
// database does before its first window. It attaches the embedded database named on its command
// line with the Firebird client (the user the program attaches as, no password) and shows one
// dialog with a user name, a password and a button, titled as the second argument says. It links
// Qt Widgets and the Firebird client only.
//
//   startup_bare <database> <title>

#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include <ibase.h>

#include <cstdio>
#include <string>

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: startup_bare <database> <title>\n");
        return 2;
    }
    QApplication app(argc, argv);

    const std::string user = "ledgora";
    std::string dpb;
    dpb += char(isc_dpb_version1);
    dpb += char(isc_dpb_user_name);
    dpb += char(user.size());
    dpb += user;
    ISC_STATUS_ARRAY status{};
    isc_db_handle database = 0;
    if (isc_attach_database(status, 0, argv[1], &database, short(dpb.size()), dpb.data())) {
        isc_print_status(status);
        return 1;
    }

    QDialog dialog;
    dialog.setWindowTitle(QString::fromLocal8Bit(argv[2]));
    auto *form = new QFormLayout(&dialog);
    form->addRow(QStringLiteral("User"), new QLineEdit(&dialog));
    auto *password = new QLineEdit(&dialog);
    password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Password"), password);
    form->addRow(new QPushButton(QStringLiteral("OK"), &dialog));
    dialog.show();
    const int code = app.exec();
    isc_detach_database(status, &database);
    return code;
}
