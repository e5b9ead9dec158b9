#pragma once

#include <QLocale>
#include <QObject>

class QDateTimeEdit;

// The date boxes show their dates as the program's screens write them
// (DisplayFormat::screenDateFormat): a box left with the date format its locale gives every box
// ("2026. 12. 17." in Hungarian) takes the screen's ("2026.12.17") when it is first polished, and
// after a switch of the language every box takes the new language's.
class DateBoxFormats final : public QObject
{
public:
    // Watches the whole program (the application's events) while the owner lives.
    explicit DateBoxFormats(QObject *owner);
    ~DateBoxFormats() override;

    // The box in the screen's date format when its date part is the locale's own or the screen's
    // of before (a time after the date is kept).
    static void follow(QDateTimeEdit &box, const QLocale &locale, const QString &screenBefore);
    // Every box of every window after the language changed from the one of that locale and
    // screen format.
    static void followEverywhere(const QLocale &before, const QString &screenBefore);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
