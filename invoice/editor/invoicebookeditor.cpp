/*
 * Carries one invoice book through the dialog, from a new or edited row of InvoiceBooksT to a
 * posted one. beginNew or beginModify must come first: they set the mode and the used mark, which
 * decide what startNumbering offers and what save may write. accept runs validate, then save, and
 * stores the settings of a new book around it. The dataset's current row is the shared state, so
 * nothing else may move it between begin and accept or cancel.
 */
#include "invoicebookeditor.h"

#include "invoicenumbering.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/sqlliteral.h"
#include "foundation/settings/tconfig.h"

#include <QDate>

using namespace Qt::StringLiterals;

InvoiceBookEditor::InvoiceBookEditor(TDataForm &data, TConfig &config)
    : m_data(data)
    , m_config(config)
{}

int InvoiceBookEditor::bookId() const
{
    return m_data.InvoiceBooksT.fieldByName(u"ID"_s).asInteger();
}

void InvoiceBookEditor::beginNew()
{
    DataSet &books = m_data.InvoiceBooksT;
    if (!books.isActive())
        books.open();
    m_mode = Mode::NewBook;
    m_used = false;
    books.append();
    if (m_data.GetInvoiceBookCountInYear(QDate::currentDate().year()) == 0)
        books.fieldByName(u"ISDEFAULT"_s).setAsInteger(1);
}

void InvoiceBookEditor::beginModify()
{
    DataSet &books = m_data.InvoiceBooksT;
    // Asked once, before the edit starts; save relies on this answer to leave the numbering of a
    // book with invoices alone.
    m_used = m_data.UsedInvoiceBook(bookId());
    m_mode = Mode::ModifyBook;
    books.edit();
}

InvoiceBookNumbering InvoiceBookEditor::startNumbering() const
{
    const DataSet &books = m_data.InvoiceBooksT;
    InvoiceBookNumbering numbering;
    numbering.prefix = books.fieldByName(u"PREFIX"_s).asString();
    if (m_mode == Mode::NewBook) {
        numbering.number = 1;
        numbering.year = QDate::currentDate().year();
    } else {
        numbering.number = books.fieldByName(u"NUMBER"_s).asInteger();
        numbering.year = books.fieldByName(u"SUFFIX"_s).asInteger();
    }
    return numbering;
}

bool InvoiceBookEditor::prefixExistsInYear(const QString &prefix, int year, int ownId) const
{
    // Both sides are compared in upper case, so "ab" clashes with "AB" of the same year. Leaving
    // out ownId keeps a changed book from clashing with itself.
    Cursor cursor = m_data.DataBase.openCursor(
        u"SELECT ID FROM INVOICEBOOKS WHERE (UPPER(PREFIX)=%1) AND (SUFFIX=%2) AND (ID<>%3);"_s
            .arg(SqlLiteral::text(prefix.toUpper()), SqlLiteral::integer(year),
                 SqlLiteral::integer(ownId)));
    return cursor.next();
}

InvoiceBookProblem InvoiceBookEditor::validate(const InvoiceBookNumbering &numbering) const
{
    const DataSet &books = m_data.InvoiceBooksT;
    if (m_mode == Mode::NewBook && books.fieldByName(u"NAME"_s).asString().trimmed().isEmpty())
        return InvoiceBookProblem::MissingName;
    const Field &copies = books.fieldByName(u"COPIES"_s);
    if (copies.isNull() || copies.asInteger() <= 0)
        return InvoiceBookProblem::BadCopies;
    if (prefixExistsInYear(numbering.prefix, numbering.year, bookId()))
        return InvoiceBookProblem::PrefixExists;
    return InvoiceBookProblem::None;
}

InvoiceBookProblem InvoiceBookEditor::accept(const InvoiceBookNumbering &numbering)
{
    const InvoiceBookProblem problem = validate(numbering);
    if (problem != InvoiceBookProblem::None)
        return problem;
    if (m_mode == Mode::NewBook)
        m_config.SetLastUsedInvoiceBookID(bookId());
    save(numbering);
    if (m_mode == Mode::NewBook)
        m_config.SetActualYear(numbering.year);
    return InvoiceBookProblem::None;
}

void InvoiceBookEditor::save(const InvoiceBookNumbering &numbering)
{
    DataSet &books = m_data.InvoiceBooksT;
    if (books.state() != DataSetState::Edit && books.state() != DataSetState::Insert)
        books.edit();
    // A new book starting at 5 gets 5 both as FIRSTNUMBER and as the running NUMBER. For a used
    // book the dialog's numbering is dropped and only the row's other fields are posted.
    if (m_mode == Mode::NewBook || !m_used) {
        books.fieldByName(u"PREFIX"_s).setAsString(numbering.prefix);
        books.fieldByName(u"FIRSTNUMBER"_s).setAsInteger(numbering.number);
        books.fieldByName(u"NUMBER"_s).setAsInteger(numbering.number);
        books.fieldByName(u"SUFFIX"_s).setAsInteger(numbering.year);
    }
    // The id and the default mark are taken while the row is still current; after the refresh the
    // id leads back to it.
    const int id = bookId();
    const bool isDefault = books.fieldByName(u"ISDEFAULT"_s).asInteger() == 1;
    books.post();
    // Clears the mark on every other book, whatever its year, so one default remains in the whole
    // table.
    if (isDefault)
        m_data.DataBase.execute(u"UPDATE INVOICEBOOKS SET ISDEFAULT=0 WHERE ID<>%1"_s.arg(
            SqlLiteral::integer(id)));
    m_data.ForceRefreshTable(books);
    books.locate(u"ID"_s, id);
}

void InvoiceBookEditor::cancel()
{
    DataSet &books = m_data.InvoiceBooksT;
    if (books.state() == DataSetState::Edit || books.state() == DataSetState::Insert)
        books.cancel();
}

QString InvoiceBookEditor::numberSample(const InvoiceBookNumbering &numbering)
{
    return InvoiceNumbering::numberText(numbering.prefix, numbering.number, numbering.year);
}
