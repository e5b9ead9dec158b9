#pragma once

#include <QString>

class TConfig;
class TDataForm;

// What the book dialog shows in its plain controls: prefix, first number and year.
struct InvoiceBookNumbering
{
    QString prefix;
    int number = 1;
    int year = 0;
};

// Why the book dialog refuses its OK; each is shown at its control.
enum class InvoiceBookProblem {
    None,
    MissingName,  // a new book without a name (at DbeName)
    BadCopies,    // COPIES empty or not above 0 (at DbeCopies)
    PrefixExists, // another book of the year has the prefix in any letter case (at LaNumberSample)
};

// The logic of the invoice book dialog over the current row of the data module's InvoiceBooksT:
// a new book is appended (the data module fills its defaults), a changed book is put into edit;
// OK validates, then writes the numbering columns (only while the book has no invoice), posts,
// and keeps a single default book. Cancel drops the row's changes.
class InvoiceBookEditor
{
public:
    enum class Mode { NewBook, ModifyBook };

    InvoiceBookEditor(TDataForm &data, TConfig &config);

    // Appends a row; the first book of a year becomes the default.
    void beginNew();
    // Edits the current row of InvoiceBooksT.
    void beginModify();

    Mode mode() const { return m_mode; }
    // The edited book has issued invoices: its numbering cannot change.
    bool used() const { return m_used; }
    // The numbering the dialog starts with: the row's prefix, 1 and the current year for a new
    // book; the row's prefix, counter and year for a changed one.
    InvoiceBookNumbering startNumbering() const;

    InvoiceBookProblem validate(const InvoiceBookNumbering &numbering) const;
    // Another book (not ownId) of the year with the prefix, compared in upper case.
    bool prefixExistsInYear(const QString &prefix, int year, int ownId) const;
    // Validates; when it passes, saves the book and answers None. Otherwise nothing is written and
    // the row stays in insert or edit state.
    InvoiceBookProblem accept(const InvoiceBookNumbering &numbering);
    void cancel();

    // The number sample: prefix, six-digit serial, "/", year.
    static QString numberSample(const InvoiceBookNumbering &numbering);

private:
    void save(const InvoiceBookNumbering &numbering);
    int bookId() const;

    TDataForm &m_data;
    TConfig &m_config;
    Mode m_mode = Mode::NewBook;
    bool m_used = true;
};
