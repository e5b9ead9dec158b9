#pragma once

#include <QString>
#include <QWidget>

class Connection;
class QLabel;
class TKorvProvider;

// The read-only head of a document view window: the customer's block and the supplier's block
// side by side (each half of the width), each with its name, postcode, full address (city,
// address), bank prefix in upper case, bank account and tax number, and the note under them.
// On a goods receipt the own firm is the customer, so the two tax-number captions swap.
class DocumentViewHead : public QWidget
{
    Q_OBJECT
public:
    enum class Partner { Customer, Supplier };
    DocumentViewHead(Partner partner, QWidget *parent = nullptr);

    // The stored document's head row (the table's VEVO*, SZALLITO* and MEGJEGYZES columns).
    void fill(Connection &db, const QString &headTable, int documentId);
    void translate(const TKorvProvider &texts);

private:
    struct Block
    {
        QLabel *caption = nullptr, *name = nullptr, *zip = nullptr, *address = nullptr,
               *bankPrefix = nullptr, *bank = nullptr, *taxNumber = nullptr;
        QLabel *bankCaption = nullptr, *taxCaption = nullptr;
    };
    QWidget *block(Block &b, const QString &prefix);

    Partner m_partner;
    Block m_customer, m_supplier;
    QLabel *m_noteCaption = nullptr, *m_note = nullptr;
};
