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
    QApplication::setApplicationName(u"Parvane"_s);

    // The upgrade steps are not wired in yet: the window is empty.
    QMainWindow window;
    window.setWindowTitle(u"Parvane"_s);
    window.resize(640, 420);
    window.show();
    return app.exec();
}
