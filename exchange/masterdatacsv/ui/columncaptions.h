#pragma once

#include <QString>

class TKorvProvider;

// The caption of a master-data file's column in the windows' language: the column's own name
// where the language has no caption for it.
QString masterDataColumnCaption(const TKorvProvider *texts, bool products, const QString &column);
