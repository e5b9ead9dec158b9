#pragma once

#include <QString>

#include <stdexcept>

// A setting that cannot be stored as asked. Nothing was written: the database and the settings
// cache keep the value they had.
class SettingsError : public std::runtime_error
{
public:
    explicit SettingsError(const QString &message);

    QString message() const { return m_message; }

private:
    QString m_message;
};
