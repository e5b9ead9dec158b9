#include <QApplication>
#include <QEventLoop>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A program that ends before its message loop (a refused login, a halted start) asks the
// application to quit while no loop runs. In its own process that is the end; here the request
// stays with the thread, and every later modal window of the run would return at once, unshown.
// After each test a quit left so is taken back by one turn of the application's own loop, which
// is what clears it.
class LeftQuitRequest : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        QEventLoop probe;
        QTimer::singleShot(0, &probe, [&probe] { probe.exit(0); });
        if (probe.exec() != -1)
            return;
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
};

} // namespace

// Entry of every widget test: one QApplication on the offscreen platform for the whole run. The
// program's settings of the user (the start-up language among them) go to a folder of the run,
// never to the settings of the user who runs the tests.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QTemporaryDir userSettings;
    if (!userSettings.isValid())
        return 1;
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, userSettings.path());
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new LeftQuitRequest);
    return RUN_ALL_TESTS();
}
