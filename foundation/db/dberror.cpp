#include "dberror.h"

DbError::DbError(int gdsCode, int sqlCode, const QString &message)
    : std::runtime_error(message.toStdString())
    , m_gdsCode(gdsCode)
    , m_sqlCode(sqlCode)
    , m_message(message)
{}
