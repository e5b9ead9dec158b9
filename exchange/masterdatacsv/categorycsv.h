#pragma once

#include "exchange/exportfiles/exportfile.h"

#include <QList>

class TDataForm;

// The products of chosen product categories in the fixed layout of a webshop upload: each
// product once, at the place of the first chosen category that holds it, with every category
// it belongs to. ";" between values, texts between double quotes, CR LF, the ANSI code page.
namespace CategoryCsv {

// categoryIds in the order of the list the user ticked them in; locale: the language of the
// product names.
ExportResult write(TDataForm &data, const QList<int> &categoryIds, const QString &locale,
                   const QString &path);

} // namespace CategoryCsv
