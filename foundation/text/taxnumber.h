#pragma once

#include <QString>

// A Hungarian tax number is stored as its 11 digits and shown as "12345678-1-12"; anything
// else (a foreign number, a partly typed one, one already with its dashes) is shown as stored.
QString shownTaxNumber(const QString &stored);
