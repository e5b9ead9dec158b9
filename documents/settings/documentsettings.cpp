/*
 * Decides whether a user may create, change or delete a document book, and carries out the
 * deletion and the filtering of the list. Each check returns the first refusal that applies, as
 * translation keys rather than finished text, or an empty optional when the action may go ahead.
 * The checks change nothing themselves; the caller shows the refusal or continues.
 */
#include "documentsettings.h"

#include "documents/editor/documentbooks.h"

#include "data/datamodule/tdataform.h"
#include "data/users/users.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/sqlliteral.h"
#include "foundation/shared/silentabort.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace DocumentSettings {

namespace {

DocumentBookRefusal warning(const QString &key)
{
    return {u"WarningCaption"_s, key, {}};
}

} // namespace

bool draftOpen(Connection &db, const QString &draftTable, int userId)
{
    // A kind without drafts passes an empty table name, which answers false without a query.
    if (draftTable.isEmpty())
        return false;
    // A table name cannot be a bound parameter, so it goes into the text as an identifier while
    // the user id is bound.
    return db.scalar(u"SELECT COUNT(*) FROM %1 WHERE USERID=?"_s.arg(
                         SqlLiteral::identifier(draftTable)),
                     {userId})
               .toInt() > 0;
}

std::optional<DocumentBookRefusal> newBookRefusal(const TLoginedUserData &user,
                                                  const QStringList &otherLoggedInUsers,
                                                  bool draftOpen)
{
    if (!user.Supervisor)
        return warning(u"FunctionAuthorizedOnlyAdministratorWarning"_s);
    // This refusal carries the user names as lines and leaves the text key empty, so its title has
    // to explain them.
    if (!otherLoggedInUsers.isEmpty())
        return DocumentBookRefusal{u"FunctionNotAllowedByLoginedUserWarning"_s, {},
                                   otherLoggedInUsers};
    if (draftOpen)
        return warning(u"Warn_OpenSzamla"_s);
    return std::nullopt;
}

std::optional<DocumentBookRefusal> modifyBookRefusal(const TLoginedUserData &user, bool draftOpen,
                                                     const QString &openDraftKey)
{
    if (!user.Supervisor)
        return warning(u"FunctionAuthorizedOnlyAdministratorWarning"_s);
    if (draftOpen)
        return warning(openDraftKey);
    return std::nullopt;
}

std::optional<DocumentBookRefusal> deleteBookRefusal(Connection &db, const TLoginedUserData &user,
                                                     const DocumentBookKind &kind, int bookId,
                                                     bool active)
{
    if (!user.Supervisor)
        return warning(u"FunctionAuthorizedOnlyAdministratorWarning"_s);
    // The caller passes 0 when the list has no current book.
    if (bookId <= 0)
        return warning(u"Warn_CantDeleteItem"_s);
    if (!active)
        return warning(u"InactiveCertificateBookUsedWarning"_s);
    if (DocumentBooks::used(db, kind, bookId))
        return warning(u"CertificateBookUsedWarning"_s);
    // The book itself is known to be active here, so only the others count. With books 3 and 5
    // active, deleting 3 finds one other and may go on; with 5 inactive it finds none and is
    // refused.
    const int otherActive =
        db.scalar(u"SELECT COUNT(*) FROM %1 WHERE ISACTIVE=1 AND ID<>?"_s.arg(kind.bookTable),
                  {bookId})
            .toInt();
    if (otherActive == 0)
        return warning(u"Warn_CantDeleteItem"_s);
    return std::nullopt;
}

bool deleteCurrentBook(DataSet &books)
{
    // The data module deletes a book only when armed just before, and asks first.
    books.Tag = 1;
    try {
        books.remove();
    } catch (const SilentAbort &) {
        books.Tag = 0;
        return false;
    } catch (...) {
        // The mark is taken back on failure as well, so a later removal does not find the list
        // still armed; the error then travels on to the caller.
        books.Tag = 0;
        throw;
    }
    books.Tag = 0;
    return true;
}

void showInactiveBooks(DataSet &books, bool show)
{
    // Showing everything both clears the expression and switches filtering off; hiding sets the
    // expression first and then applies it.
    books.setFilter(show ? QString() : u"ISACTIVE=1"_s);
    books.setFiltered(!show);
}

DataSet &bookList(TDataForm &data, TMainCertificateType type)
{
    switch (type) {
    case ctDelivery:
        return data.DeliveryBooksT;
    case ctQuotation:
        return data.QuotationBooksT;
    case ctIncomingCert:
        return data.IncomingCertBooksT;
    case ctChestIn:
        return data.ChestInBooksT;
    case ctChestOut:
        return data.ChestOutBooksT;
    // Kinds without a list here throw instead of returning a wrong list, since a reference cannot
    // be empty.
    default:
        throw std::invalid_argument("no book list of that kind");
    }
}

} // namespace DocumentSettings
