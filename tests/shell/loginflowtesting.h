// The login window and the main window's user changes: the tests' fixture (a scripted user
// answering the login window's steps).

#pragma once

#include "sessiontesting.h"
#include "passwordtesting.h"
#include "shelltesting.h"

#include "data/users/builtinadministrator.h"
#include "data/users/users.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/ui/balloonwidget.h"
#include "foundation/ui/shellballoon.h"
#include "shell/login/supervisorresetcode.h"
#include "shell/settings/hotkeys.h"
#include "data/datamodule/tdataform.h"
#include "shell/login/ui/tuserlogininformationform.h"
#include "shell/navigation/pagetable.h"
#include "shell/navigation/ui/tmenuform.h"
#include "foundation/ui/tbaseframe.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "shell/tmainform.h"
#include "shell/info/thelpform.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString MustChangeMessage =
    u"Ezt a jelszót biztonsági okokból kötelező megváltoztatni belépés előtt!"_s;

void saveFlowScreenshot(QWidget &widget, const QString &name)
{
    QDir().mkpath(u"screenshots"_s);
    widget.grab().toImage().save(u"screenshots/"_s + name + u".png"_s);
}

QWidget *visibleWindow(const QString &objectName)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == objectName && window->isVisible())
            return window;
    }
    return nullptr;
}

// Plays the user at the modal windows: each step waits until its window is there (returns false
// until then) and acts on it. Buttons are pressed through the event queue, so a step never blocks
// in the modal loop that its press opens.
class UserScript : public QObject
{
public:
    using Step = std::function<bool()>;

    UserScript()
    {
        m_timer.setInterval(15);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        m_timer.start();
    }

    void add(Step step) { m_steps.push_back(std::move(step)); }
    bool finished() const { return m_steps.empty(); }
    qsizetype left() const { return qsizetype(m_steps.size()); }

    // Steps that act on a window found by its object name.
    void at(const QString &window, std::function<void(QWidget &)> action)
    {
        add([window, action] {
            QWidget *found = visibleWindow(window);
            if (!found)
                return false;
            action(*found);
            return true;
        });
    }
    // Waits for the balloon with this text and keeps it.
    void balloon(const QString &text, QString *title = nullptr)
    {
        add([text, title] {
            BalloonWidget *shown = ShellBalloon::showing();
            if (!shown || shown->message() != text)
                return false;
            if (title)
                *title = shown->title();
            return true;
        });
    }

    static void type(QWidget &window, const QString &edit, const QString &text)
    {
        auto *box = window.findChild<QLineEdit *>(edit);
        ASSERT_NE(box, nullptr) << edit.toStdString();
        box->setText(text);
    }
    static void press(QWidget &window, const QString &button)
    {
        QObject *control = window.findChild<QObject *>(button);
        ASSERT_NE(control, nullptr) << button.toStdString();
        if (qobject_cast<QPushButton *>(control))
            QMetaObject::invokeMethod(control, "click", Qt::QueuedConnection);
        else // the link labels
            QMetaObject::invokeMethod(control, "clicked", Qt::QueuedConnection);
    }

private:
    void tick()
    {
        if (m_steps.empty() || m_running)
            return;
        if (!m_waiting.isValid())
            m_waiting.start();
        if (m_waiting.elapsed() > stepTimeoutMs) {
            giveUp();
            return;
        }
        m_running = true;
        if (m_steps.front()()) {
            m_steps.pop_front();
            ++m_done;
            m_waiting.invalidate();
        }
        m_running = false;
    }

    // A step whose window or balloon never comes fails the test at once: the rest of the script
    // is dropped and every window is closed, so the program's loop ends instead of waiting for
    // the test's time-out.
    void giveUp()
    {
        m_gaveUp.start();
        ADD_FAILURE() << "step " << m_done + 1 << " of the user script did not come within "
                      << stepTimeoutMs / 1000.0 << " s";
        m_steps.clear();
        m_timer.stop();
        QTimer *closer = new QTimer(this);
        QObject::connect(closer, &QTimer::timeout, this, [] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (!window->isVisible())
                    continue;
                if (auto *dialog = qobject_cast<QDialog *>(window))
                    dialog->reject();
                else
                    window->close();
            }
        });
        closer->start(50);
    }

public:
    qint64 stepTimeoutMs = 20000;
    // Since the script gave up; -1 while it has not.
    qint64 msSinceGivingUp() const { return m_gaveUp.isValid() ? m_gaveUp.elapsed() : -1; }

private:
    QTimer m_timer;
    std::deque<Step> m_steps;
    bool m_running = false;
    QElapsedTimer m_waiting; // since the step in front became the next one
    QElapsedTimer m_gaveUp;
    int m_done = 0;
};

} // namespace

class LoginFlowTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // A program ended by an earlier test asked the application to quit, which makes every
        // later modal loop return at once; a short run of the application's own loop clears it.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
    // The application with the real login window.
    LedgoraApplication &applicationWithLoginWindow()
    {
        LedgoraApplication::Options options;
        options.programFolder = folder();
        options.dialogs = &m_dialogs;
        // The program's language: the built-in texts and, for the keys without one, the
        // Hungarian file's texts.
        QDir(folder()).mkpath(u"Language"_s);
        QFile language(QDir(folder()).filePath(u"Language/KVI_hungarian.lng"_s));
        if (language.open(QIODevice::WriteOnly | QIODevice::Truncate))
            language.write((u"\uFEFFVersion=1\r\nLanguage=Magyar\r\n"_s +
                            shippedTextsWithoutBuiltIns().join(u"\r\n"_s) + u"\r\n"_s)
                               .toUtf8());
        // The reminder about a missing reporting login is not what these tests are about.
        options.reportingInformation = [](const QString &, const QString &, int, const QString &) {
            return false;
        };
        m_application = std::make_unique<LedgoraApplication>(std::move(options));
        return *m_application;
    }
    void addUser(int id, const QString &name, const QString &password,
                 std::initializer_list<int> rights)
    {
        QString access(64, u'0');
        for (const int right : rights)
            access[right] = u'1';
        db().execute(u"INSERT INTO USERLIST (ID, USERNAME, FULLNAME, USERPASSWORD, ACCESS,"
                     " SUPERVISOR, LOGINTO) VALUES (?, ?, ?, ?, ?, 0, '')"_s,
                     {id, name, u"Kovács Anna"_s, GetMD5HashString(password), access});
    }
    // The user-log texts in a fixed order: rows of the same second have none of their own.
    QStringList sortedUserLog(int userId)
    {
        QStringList texts = userLogTexts(userId);
        texts.sort();
        return texts;
    }
    bool tabVisible(TMainForm &mainForm, QWidget *sheet)
    {
        return mainForm.PcMain->isTabVisible(mainForm.PcMain->indexOf(sheet));
    }

    UserScript m_user;
};
