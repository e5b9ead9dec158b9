#pragma once

#include "foundation/shared/mainparams.h"

#include <QString>
#include <QStringList>

#include <optional>

class Connection;
class DataSet;
class TDataForm;
struct DocumentBookKind;
struct TLoginedUserData;

// Why a book function of a document settings page is refused; a balloon at the pressed button.
struct DocumentBookRefusal
{
    QString titleKey; // "WarningCaption" gets a "!"
    QString textKey;  // empty when the lines say it all
    QStringList lines;
};

// The rules of the document settings pages (delivery notes, quotations, goods receipts, cash
// vouchers) apart from their windows: who may create, change and delete books of a kind, and
// which books may go.
namespace DocumentSettings {

// The user has a draft of the table open in the editor (the user's rows in it).
bool draftOpen(Connection &db, const QString &draftTable, int userId);
// New book: supervisors only, while nobody but supervisors is logged in, with no draft of the
// kind open (cash books have no draft).
std::optional<DocumentBookRefusal> newBookRefusal(const TLoginedUserData &user,
                                                  const QStringList &otherLoggedInUsers,
                                                  bool draftOpen);
// Modify book: supervisors only, with no draft of the kind open (its own warning).
std::optional<DocumentBookRefusal> modifyBookRefusal(const TLoginedUserData &user, bool draftOpen,
                                                     const QString &openDraftKey);
// Delete book: supervisors only; not an inactive book, a used one, or the kind's only active
// one.
std::optional<DocumentBookRefusal> deleteBookRefusal(Connection &db, const TLoginedUserData &user,
                                                     const DocumentBookKind &kind, int bookId,
                                                     bool active);
// Deletes the current row of the kind's book list after the data module's confirmation; false
// when the user declined.
bool deleteCurrentBook(DataSet &books);
// The list shows the inactive books too, or only the active ones.
void showInactiveBooks(DataSet &books, bool show);
// The book list of a kind in the data module.
DataSet &bookList(TDataForm &data, TMainCertificateType type);

} // namespace DocumentSettings
