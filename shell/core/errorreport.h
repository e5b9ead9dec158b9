#pragma once

#include <QString>
#include <QStringList>

#include <exception>
#include <optional>

// What the error report says of an exception: its message, the name of its class and, for a
// database error, the engine's error code.
struct ExceptionDescription
{
    QString message;
    QString className;
    std::optional<int> databaseErrorCode;
};

ExceptionDescription describeException(std::exception_ptr error);

// The block of system data at the end of an error report.
struct ErrorReportData
{
    QString programName; // "Korvana Invoice - NETWORK 12.2.00"
    QString osVersion;
    QString programPath;
    QString setupDate;
    QString uptime;
    QString userName;
    QString computerName;
    QString firebirdVersion;
    QString dbVersion;
    QString styleName;
    bool useCustomStyle = false;
    bool borderByStyle = false;
    int screenWidth = 0;
    int screenHeight = 0;
    int screenDpi = 0;
    QString date;
    QString time;
};

// The report's lines: the error line, the stack (innermost first) and the system data.
QStringList errorReportLines(const ExceptionDescription &error, const QStringList &stack,
                             const ErrorReportData &data);
// The event-log text of the error: the message, two carriage returns and the stack, one frame a
// line.
QString errorEventText(const ExceptionDescription &error, const QStringList &stack);
