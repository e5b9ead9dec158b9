#include "tools/parvane/parvanerun.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTextStream>
#include <QVBoxLayout>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Without a window: the administrator's name and password come as the first two lines of the
// standard input (never on the command line, where other users see them).
int runWithoutWindow(ParvaneRun &run, bool restart)
{
    QTextStream input(stdin);
    const QString name = input.readLine();
    const QString password = input.readLine();
    QTextStream errors(stderr);
    if (!run.connect()) {
        errors << run.problem() << Qt::endl;
        return 1;
    }
    if (!run.upgrade(name, password)) {
        errors << run.problem() << Qt::endl;
        return 2;
    }
    if (restart && !run.restartProgram()) {
        errors << "A program nem indítható: " << run.mainProgram() << Qt::endl;
        return 3;
    }
    return 0;
}

int runWindow(QApplication &app, ParvaneRun &run)
{
    if (!run.connect()) {
        QMessageBox::warning(nullptr, u"Parvane"_s, run.problem());
        return 1;
    }
    QMainWindow window;
    window.setWindowTitle(u"Parvane"_s);
    auto *central = new QWidget(&window);
    auto *layout = new QVBoxLayout(central);
    auto *form = new QFormLayout;
    auto *name = new QLineEdit(central);
    name->setObjectName(u"EdAdminName"_s);
    auto *password = new QLineEdit(central);
    password->setObjectName(u"EdAdminPassword"_s);
    password->setEchoMode(QLineEdit::Password);
    form->addRow(u"Rendszergazda neve:"_s, name);
    form->addRow(u"Rendszergazda jelszava:"_s, password);
    layout->addLayout(form);
    auto *display = new QLabel(central);
    display->setObjectName(u"LaDisplay"_s);
    display->setWordWrap(true);
    layout->addWidget(display);
    auto *upgrade = new QPushButton(u"Frissítés az új verzióra"_s, central);
    upgrade->setObjectName(u"BuUpgrade"_s);
    auto *restart = new QPushButton(u"Program indítása"_s, central);
    restart->setObjectName(u"BuRestart"_s);
    auto *exit = new QPushButton(u"Kilépés"_s, central);
    exit->setObjectName(u"BuExit"_s);
    layout->addWidget(upgrade);
    layout->addWidget(restart);
    layout->addWidget(exit);
    window.setCentralWidget(central);
    QObject::connect(upgrade, &QPushButton::clicked, &window, [&] {
        if (run.upgrade(name->text(), password->text()))
            display->setText(u"Frissítés megtörtént."_s);
        else
            display->setText(run.problem());
        password->clear();
    });
    QObject::connect(restart, &QPushButton::clicked, &window, [&] {
        if (run.restartProgram())
            app.quit();
        else
            display->setText(u"A program nem indítható: "_s + run.mainProgram());
    });
    QObject::connect(exit, &QPushButton::clicked, &window, &QWidget::close);
    window.resize(640, 420);
    window.show();
    return app.exec();
}

} // namespace

int main(int argc, char **argv)
{
    // The same zone as the system's, named once: otherwise every local time read from the
    // database makes the C library look at /etc/localtime again.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Parvane"_s);
    ParvaneRun run(QApplication::applicationDirPath());
    const QStringList arguments = QApplication::arguments();
    if (arguments.contains(u"--console"_s))
        return runWithoutWindow(run, arguments.contains(u"--restart"_s));
    return runWindow(app, run);
}
