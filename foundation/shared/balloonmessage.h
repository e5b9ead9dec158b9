#pragma once

#include <QString>

enum class BalloonIcon { Information, Warning };

// A balloon hint that a check hands back to its window, which shows it at the named control.
struct BalloonMessage
{
    QString control; // object name of the control it points at; empty: the window itself
    QString title;
    QString text;
    BalloonIcon icon = BalloonIcon::Warning;

    bool operator==(const BalloonMessage &) const = default;
};
