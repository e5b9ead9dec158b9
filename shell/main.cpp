#include <QApplication>
#include <QMainWindow>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    // The same zone as the system's, named once: otherwise every local time read from the
    // database makes the C library look at /etc/localtime again.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Ledgora"_s);
    QApplication::setApplicationVersion(QStringLiteral(LEDGORA_VERSION));

    // The pages, the login and the data module are not wired in yet: the window is empty.
    QMainWindow window;
    window.setObjectName(u"MainForm"_s);
    window.setWindowTitle(u"Ledgora "_s + QApplication::applicationVersion());
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
