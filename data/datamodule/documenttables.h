#pragma once

#include "foundation/shared/mainparams.h"

#include <QString>

#include <optional>

class DataSet;
class TDataForm;

// The kinds of document with lines (invoice, deposit invoice, delivery note, quotation, goods
// receipt): their tables, the page that edits each, the number the pages give it and its draft
// datasets, all read from one table (documenttables.cpp).

// The header and line tables of the documents of one kind.
struct DocumentTables
{
    QString header;
    QString lines;
};

// The tables of a kind of document with lines (invoice, delivery note, quotation, goods
// receipt), the drafts' tables when draft is set; none for other kinds.
std::optional<DocumentTables> documentTables(TMainCertificateType kind, bool draft = false);

// A kind of document with lines; a deposit invoice is an invoice with drafts of its own.
struct DocumentKind
{
    TMainCertificateType type = ctInvoice;
    bool deposit = false;
};

// The kind the document page edits (a deposit invoice's page is the invoice page); none for
// other pages.
std::optional<DocumentKind> pageDocumentKind(TPageType page);
// The kind the pages' number names (CikkTorol, VevoTorol): 1 invoice, 2 quotation, 3 delivery
// note, 4 goods receipt, 5 deposit invoice; none for other numbers.
std::optional<DocumentKind> numberedDocumentKind(int number);

// The draft header and lines of a kind of document. The goods receipt's are the stock data
// module's (null while it is not set); other kinds have none.
struct DraftDataSets
{
    DataSet *header = nullptr;
    DataSet *lines = nullptr;
};
DraftDataSets draftDataSets(TDataForm &data, DocumentKind kind);
