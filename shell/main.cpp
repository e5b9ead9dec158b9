#include <QApplication>
#include <QMainWindow>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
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
