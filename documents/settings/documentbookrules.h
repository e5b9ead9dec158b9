#pragma once

#include <QString>

class DataSet;
class TDataForm;
struct DocumentBookKind;

// What the book dialog edits of a document book.
struct DocumentBookEntry
{
    QString name;
    QString prefix;
    int number = 1;
    int year = 0;
    int copies = 1;
    bool active = true;
    bool isDefault = false;
    bool strict = false; // cash books only
};

// Why the book dialog refuses its OK; each is shown at its control.
enum class DocumentBookProblem { None, MissingName, BadCopies, PrefixExists };

// The book dialog's logic over the current row of the kind's book list: a new book is appended
// (the data module fills its defaults), a changed one is put into edit. OK validates, writes the
// numbering only while the book has no document, posts, and keeps one default book of the kind.
class DocumentBookEditor
{
public:
    DocumentBookEditor(TDataForm &data, const DocumentBookKind &kind, DataSet &books);

    void beginNew();
    void beginModify();
    bool isNew() const { return m_new; }
    // The book has stored documents: its prefix, number and year stay.
    bool used() const { return m_used; }
    DocumentBookEntry start() const;
    DocumentBookProblem validate(const DocumentBookEntry &entry) const;
    // Validates; when it passes saves the book and answers None, else writes nothing.
    DocumentBookProblem accept(const DocumentBookEntry &entry);
    void cancel();

private:
    int bookId() const;

    TDataForm &m_data;
    const DocumentBookKind &m_kind;
    DataSet &m_books;
    bool m_new = true;
    bool m_used = false;
};
