#pragma once

#include "data/users/passwordhash.h"

#include <QString>

// Whether a stored login password is this one, written in the salted form (not the old digest).
inline bool isNewForm(const QString &stored, const QString &password)
{
    return !PasswordHash::isLegacy(stored) && PasswordHash::matches(stored, password);
}
