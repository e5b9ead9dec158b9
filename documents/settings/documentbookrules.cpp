/*
 * Carries one document book through creation or change on the current row of a book list. A begin
 * call puts the row into insert or edit state and settles whether the numbering is locked; the
 * row's values then go out as an entry, and the edited entry comes back to be checked, written and
 * posted. Everything works on whichever row is current, so the list must not be moved between the
 * begin call and the accept or cancel that ends it.
 */
#include "documentbookrules.h"

#include "documents/editor/documentbooks.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"

#include <QDate>

using namespace Qt::StringLiterals;

DocumentBookEditor::DocumentBookEditor(TDataForm &data, const DocumentBookKind &kind,
                                       DataSet &books)
    : m_data(data)
    , m_kind(kind)
    , m_books(books)
{
}

int DocumentBookEditor::bookId() const
{
    return int(m_books.fieldByName(u"ID"_s).asInteger());
}

void DocumentBookEditor::beginNew()
{
    if (!m_books.isActive())
        m_books.open();
    m_books.append();
    m_new = true;
    m_used = false;
}

void DocumentBookEditor::beginModify()
{
    m_books.edit();
    m_new = false;
    // Looked up once per edit; accept and the dialog both rely on this answer to lock the
    // numbering.
    m_used = DocumentBooks::used(m_data.DataBase, m_kind, bookId());
}

DocumentBookEntry DocumentBookEditor::start() const
{
    const auto field = [this](const QString &name) -> const Field * {
        return m_books.findField(name);
    };
    DocumentBookEntry entry;
    entry.name = m_books.fieldByName(u"NAME"_s).asString();
    entry.prefix = m_books.fieldByName(u"PREFIX"_s).asString();
    // A new book starts at number 1 in the current year whatever the appended row holds; the other
    // values come from the row.
    entry.number = m_new ? 1 : int(m_books.fieldByName(u"NUMBER"_s).asInteger());
    entry.year = m_new ? QDate::currentDate().year()
                       : int(m_books.fieldByName(u"SUFFIX"_s).asInteger());
    entry.copies = int(m_books.fieldByName(u"COPIES"_s).asInteger());
    entry.active = m_books.fieldByName(u"ISACTIVE"_s).asInteger() == 1;
    entry.isDefault = m_books.fieldByName(u"ISDEFAULT"_s).asInteger() == 1;
    if (const Field *strict = field(u"STRICTRECONING"_s))
        entry.strict = strict->asInteger() == 1;
    return entry;
}

DocumentBookProblem DocumentBookEditor::validate(const DocumentBookEntry &entry) const
{
    if (entry.name.trimmed().isEmpty())
        return DocumentBookProblem::MissingName;
    if (entry.copies <= 0)
        return DocumentBookProblem::BadCopies;
    // The database is asked last, once the name and the copies have passed.
    if (DocumentBooks::prefixAndYearExists(m_data.DataBase, m_kind, entry.prefix, entry.year,
                                           bookId()))
        return DocumentBookProblem::PrefixExists;
    return DocumentBookProblem::None;
}

DocumentBookProblem DocumentBookEditor::accept(const DocumentBookEntry &entry)
{
    DocumentBookEntry saved = entry;
    // For a used book with prefix AB and year 2023, an entry with CD and 2024 is validated as AB
    // and 2023.
    if (m_used) {
        // A used book keeps its numbering whatever the dialog shows.
        saved.prefix = m_books.fieldByName(u"PREFIX"_s).asString();
        saved.year = int(m_books.fieldByName(u"SUFFIX"_s).asInteger());
    }
    if (const DocumentBookProblem problem = validate(saved); problem != DocumentBookProblem::None)
        return problem;
    m_books.fieldByName(u"NAME"_s).setAsString(saved.name.trimmed());
    m_books.fieldByName(u"COPIES"_s).setAsInteger(saved.copies);
    m_books.fieldByName(u"ISACTIVE"_s).setAsInteger(saved.active ? 1 : 0);
    m_books.fieldByName(u"ISDEFAULT"_s).setAsInteger(saved.isDefault ? 1 : 0);
    // Needs both the column in this list and a kind that has strict reckoning; otherwise the
    // stored value is untouched.
    if (Field *strict = m_books.findField(u"STRICTRECONING"_s); strict && m_kind.strictReckoning)
        strict->setAsInteger(saved.strict ? 1 : 0);
    if (!m_used) {
        m_books.fieldByName(u"PREFIX"_s).setAsString(saved.prefix);
        // The first and the next number start out equal: entering 25 stores 25 in both.
        m_books.fieldByName(u"FIRSTNUMBER"_s).setAsInteger(saved.number);
        m_books.fieldByName(u"NUMBER"_s).setAsInteger(saved.number);
        m_books.fieldByName(u"SUFFIX"_s).setAsInteger(saved.year);
    }
    // Taken before the post and the refresh, so that locate can return to this row after the
    // reload.
    const int id = bookId();
    m_books.post();
    if (saved.isDefault)
        DocumentBooks::makeDefault(m_data.DataBase, m_kind, id);
    m_data.ForceRefreshTable(m_books);
    m_books.locate(u"ID"_s, id);
    return DocumentBookProblem::None;
}

void DocumentBookEditor::cancel()
{
    // Outside insert and edit there is nothing to undo, so a call after a successful accept has no
    // effect.
    if (m_books.state() == DataSetState::Insert || m_books.state() == DataSetState::Edit)
        m_books.cancel();
}
