#pragma once

#include "tests/support/datasetrows.h"
#include "tests/support/qstringprinting.h"

#include "foundation/dataset/dataset.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>

#include <ostream>
#include <vector>

// Bytes as text in the messages of failed expectations.
inline void PrintTo(const QByteArray &bytes, std::ostream *out)
{
    *out << '"' << bytes.toStdString() << '"';
}
