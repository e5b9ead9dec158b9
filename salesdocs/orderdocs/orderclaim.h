#pragma once

#include <QString>

#include <stdexcept>

class Connection;

// One order becomes documents at one workstation at a time. The conversion holds the order's
// row for its transaction; the draft it stores names the order, so a second workstation sees
// whose draft it is and is refused while that draft is open.
namespace orderclaim {

// Another user's open draft (invoice, deposit invoice or pro forma) made from the order: that
// user's name (the user's id when the name is unknown); empty when there is none.
QString otherUsersDraft(Connection &db, int orderId, int userId);

// The order is being made into a document by another user.
class OrderTaken : public std::runtime_error
{
public:
    explicit OrderTaken(const QString &user);
    const QString &user() const { return m_user; }

private:
    QString m_user;
};

// Inside the conversion's transaction: holds the order's row until the transaction ends, waiting
// for another workstation converting it; throws OrderTaken when another user's draft of the order
// is there then, or the other workstation's conversion changed the row meanwhile.
void claim(Connection &db, int orderId, int userId);

} // namespace orderclaim
