#include <QApplication>
#include <QMainWindow>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Parvane"_s);

    // The upgrade steps are not wired in yet: the window is empty.
    QMainWindow window;
    window.setWindowTitle(u"Parvane"_s);
    window.resize(640, 420);
    window.show();
    return app.exec();
}
