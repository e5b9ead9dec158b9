#pragma once

#include <QString>

class Connection;
class DataSet;
class DocumentRounding;
class Field;
class TDataForm;
class Users;
struct DocumentPageKind;

// Pieces every document page's editor shares: its footer totals, the cooperative table locks of
// its close, and the claim of a stored document under modification.

struct DocumentTotalsText
{
    QString net, vat, gross;
};
// The draft's totals as the footer shows them (the line being edited counts with its unposted
// values); sumsKind is the data module's kind of GetItemPriceSum.
DocumentTotalsText documentTotals(TDataForm &data, DocumentRounding &rounding,
                                  const DocumentPageKind &kind, int sumsKind, DataSet &header,
                                  DataSet &lines);

// Holds the kind's close locks for the owner from construction to destruction (null users: no
// locks). taken() is false when the lock service gave up (it said why).
class DocumentCloseLock
{
public:
    DocumentCloseLock(Users *users, const QString &tables, const QString &owner);
    ~DocumentCloseLock();
    DocumentCloseLock(const DocumentCloseLock &) = delete;
    DocumentCloseLock &operator=(const DocumentCloseLock &) = delete;
    bool taken() const { return m_taken; }

private:
    Users *m_users;
    QString m_tables, m_owner;
    bool m_taken = false;
};

// Another user (1 or above) whose claim under the key names the document; 0 when none.
int otherModificationClaim(Connection &db, const QString &claimKey, int documentId, int userId);

// The text into a text field, cut to the field's size.
void setFittedText(Field &field, const QString &text);
