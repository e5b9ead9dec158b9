#pragma once

#include "printing/engine/reportengine.h"

#include <QRectF>
#include <QStringList>

// Where the ink of a laid-out text object falls on its page: the part of its box its lines take
// as they are painted (aligned in the box, cut at its edges); empty for a hidden or empty text.
QRectF inkOf(const ReportObject &object);

// The texts of a laid-out page drawn over one another, one "name \"text\" over name \"text\""
// each; empty when every word stands clear of the others.
QStringList overprintedTexts(const PreparedPage &page);
