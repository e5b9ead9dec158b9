#pragma once

#include <QWidget>

#include <initializer_list>

class QLabel;
class QProgressBar;

// The start-up window: the program's name, a gauge with its percentage, the status line of the
// start-up step and the version. It has no translation provider: it shows before a language is
// loaded, and the application hands it its status lines in the start-up language.
class TSplashForm : public QWidget
{
    Q_OBJECT
public:
    explicit TSplashForm(QWidget *parent = nullptr);
    ~TSplashForm() override;

    // Shows the window and takes the window system's events that have come, without waiting for
    // more: the start-up paints each step at once, without an event loop, and a window exposed
    // later is painted at the next step. False when it is not on the screen yet.
    bool showOnScreen();
    // Sets the gauge to the position (at most 100), not by an increment.
    void AddProgress(int Percent);
    // "> " + Text + " ..." as the status line.
    void SetLoadInfoText(const QString &Text);

signals:
    // The window has shown a new position or status line.
    void progressShown();

private:
    void refresh(std::initializer_list<QWidget *> changed);
    bool isOnScreen() const;
    static void takeWindowSystemEvents();

    struct
    {
        QLabel *LaTitle = nullptr;
        QProgressBar *Gauge = nullptr;
        QLabel *LaPercent = nullptr;
        QLabel *LaLoadInfo = nullptr;
        QLabel *LaVersion = nullptr;
    } ui;
};

// The window of a database upgrade at start-up: a gauge and the status line of the upgrade step.
class TUpgradeSplashForm : public QWidget
{
    Q_OBJECT
public:
    explicit TUpgradeSplashForm(QWidget *parent = nullptr);
    ~TUpgradeSplashForm() override;

    void AddProgress(int Percent);
    // "> " + Text as the status line; the second form also sets the gauge.
    void SetLoadInfoText(const QString &Text);
    void SetLoadInfoText(const QString &Text, int Percent);

private:
    struct
    {
        QProgressBar *Gauge = nullptr;
        QLabel *LaLoadInfo = nullptr;
    } ui;
};
