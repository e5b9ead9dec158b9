#include <QApplication>
#include <QFontInfo>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>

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

// Tests write language files of a few keys; every window then tells of each key it misses, a
// thousand lines that would bury a failing test's own output. Those lines go unprinted; a handler
// a test installs on top still receives them.
QtMessageHandler g_printing = nullptr;

void dropMissingTexts(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && context.category &&
        qstrcmp(context.category, "ledgora.translation") == 0 &&
        message.contains(QLatin1String("has no text for the key")))
        return;
    if (g_printing)
        g_printing(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

// Entry of every widget test: one QApplication on the offscreen platform for the whole run. The
// program's settings of the user (the start-up language among them) go to a folder of the run,
// never to the settings of the user who runs the tests.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    g_printing = qInstallMessageHandler(dropMissingTexts);
    QApplication app(argc, argv);
    const QTemporaryDir userSettings;
    if (!userSettings.isValid())
        return 1;
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, userSettings.path());
    // A run under a font set of its own names the font it expects the windows to show in: a run
    // that silently fell back to another font would test nothing.
    const QString expectedFont = qEnvironmentVariable("LEDGORA_EXPECTED_FONT");
    // (Qt may add the foundry: "Nimbus Sans [urw]".)
    if (!expectedFont.isEmpty() &&
        !QFontInfo(QApplication::font()).family().startsWith(expectedFont)) {
        std::fprintf(stderr, "The windows show in \"%s\", not in the expected \"%s\".\n",
                     qPrintable(QFontInfo(QApplication::font()).family()),
                     qPrintable(expectedFont));
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new LeftQuitRequest);
    return RUN_ALL_TESTS();
}
