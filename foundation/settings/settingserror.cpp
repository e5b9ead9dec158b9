/*
 * Keeps one message as UTF-8 for what() and as QString.
 */
#include "settingserror.h"

SettingsError::SettingsError(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{}
