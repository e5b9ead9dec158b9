#pragma once

class Connection;
class QString;

// One line of the user log (USERLOG) written in the connection's open transaction, so that it
// stands or falls with the work it records; the name and the text are cut to their columns,
// which would reject an over-long value. Failures throw DbError.
void writeUserLog(Connection &db, int userId, const QString &userName, const QString &text);

namespace UserLogColumns {
constexpr int UserNameLength = 32;
constexpr int TextLength = 255;
} // namespace UserLogColumns
