#pragma once

#include "foundation/shared/mainparams.h"

#include <QString>

#include <optional>

// The header and line tables of the documents of one kind.
struct DocumentTables
{
    QString header;
    QString lines;
};

// The tables of a kind of document with lines (invoice, delivery note, quotation, goods
// receipt), the drafts' tables when draft is set; none for other kinds.
std::optional<DocumentTables> documentTables(TMainCertificateType kind, bool draft = false);
