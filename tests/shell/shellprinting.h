#pragma once

#include "tests/support/qstringprinting.h"

#include <QString>

#include <ostream>
