#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// The one-time security code that unlocks the reset of the built-in administrator's password.
// A fresh random code is made for every reset dialog and written only to an owner-only file in
// the program folder, so only someone with the installation's file access (the user running the
// program, or the computer's administrator) can read it; the dialog never shows it. The code
// holds for a limited time and a limited number of attempts, and is used up by a successful
// reset.
class SupervisorResetCode
{
public:
    static constexpr int CodeLength = 8; // upper-case hexadecimal digits
    static constexpr int MaxAttempts = 5;
    static constexpr int ValidMinutes = 15;
    static constexpr char16_t FileName[] = u"AdminResetCode.txt";

    using Clock = std::function<QDateTime()>;

    explicit SupervisorResetCode(const QString &programFolder, Clock clock = {});
    ~SupervisorResetCode();
    SupervisorResetCode(const SupervisorResetCode &) = delete;
    SupervisorResetCode &operator=(const SupervisorResetCode &) = delete;

    QString filePath() const;

    // Makes a new code and writes it to the file (replacing an older one); false when the file
    // cannot be written, and then no code is valid.
    bool issue();

    enum class Check {
        Valid, // the code is used up and its file removed
        Wrong, // attempts are left
        Void,  // expired, attempts used up, or none issued: a new dialog must issue a new code
    };
    // Compares the typed code; every wrong code counts as an attempt.
    Check IsSecurityCodeValid(const QString &typedCode);
    // Removes the file and voids the code (the dialog closes without a reset).
    void discard();

private:
    QDateTime now() const;

    QString m_programFolder;
    Clock m_clock;
    QString m_code; // empty: no valid code
    QDateTime m_expires;
    int m_attemptsLeft = 0;
};
