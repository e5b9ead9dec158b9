/*
 * Builds the read-only head of a document view from one row of a head table. The constructor lays
 * out two equal partner blocks with a note under them, and the same block helper makes both, so
 * customer and supplier differ only in the prefix of their control names. The value labels stay
 * empty until fill runs, and the captions until translate runs. The two calls touch different
 * labels, so their order is free and either can be repeated.
 */
#include "documentviewhead.h"

#include "foundation/db/connection.h"
#include "foundation/text/taxnumber.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/namedwidget.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

DocumentViewHead::DocumentViewHead(Partner partner, QWidget *parent)
    : QWidget(parent)
    , m_partner(partner)
{
    setObjectName(u"PaViewHead"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *blocks = new QHBoxLayout;
    blocks->addWidget(block(m_customer, u"Vevo"_s), 1);
    blocks->addWidget(block(m_supplier, u"Szallito"_s), 1);
    layout->addLayout(blocks);
    auto *note = new QHBoxLayout;
    m_noteCaption = new QLabel(this);
    m_note = namedWidget<QLabel>(this, u"DBTMegjegyzes"_s);
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);
    note->addWidget(m_noteCaption);
    note->addWidget(m_note, 1);
    layout->addLayout(note);
}

// Fills b with the labels it creates, so it has to run once per block before fill or translate
// uses that block's pointers. The prefix goes into the object names: "Vevo" gives "PaVevo" for the
// panel and "DBTVevoNev" for the name.
QWidget *DocumentViewHead::block(Block &b, const QString &prefix)
{
    auto *panel = namedWidget<QWidget>(this, u"Pa"_s + prefix);
    auto *form = new QFormLayout(panel);
    const auto value = [&](const QString &field) {
        auto *label = namedWidget<QLabel>(panel, u"DBT"_s + prefix + field);
        // The partner's data as stored, never taken for markup.
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return label;
    };
    b.caption = new QLabel(panel);
    b.name = value(u"Nev"_s);
    b.zip = value(u"Irsz"_s);
    b.address = value(u"FullCim"_s);
    b.bankPrefix = value(u"BankElotag"_s);
    b.bank = value(u"Bank"_s);
    b.taxNumber = value(u"Adoszam"_s);
    b.bankCaption = new QLabel(panel);
    b.taxCaption = new QLabel(panel);
    form->addRow(b.caption, b.name);
    auto *place = new QHBoxLayout;
    place->addWidget(b.zip);
    place->addWidget(b.address, 1);
    form->addRow(QString(), place);
    auto *bank = new QHBoxLayout;
    bank->addWidget(b.bankPrefix);
    bank->addWidget(b.bank, 1);
    form->addRow(b.bankCaption, bank);
    form->addRow(b.taxCaption, b.taxNumber);
    return panel;
}

// The table name goes into the SQL text because a name can't be a bound parameter; the id is
// bound. With no matching row each label is emptied, so nothing of an earlier document stays on
// show.
void DocumentViewHead::fill(Connection &db, const QString &headTable, int documentId)
{
    Cursor row = db.openCursor(
        u"SELECT VEVONEV, VEVOIRSZ, VEVOVAROS, VEVOCIM, VEVOBANKELOTAG, VEVOBANK, VEVOADOSZAM, "
        "SZALLITONEV, SZALLITOIRSZ, SZALLITOVAROS, SZALLITOCIM, SZALLITOBANKELOTAG, "
        "SZALLITOBANK, SZALLITOADOSZAM, MEGJEGYZES FROM %1 WHERE ID=?"_s.arg(headTable),
        {documentId});
    const bool found = row.next();
    const auto text = [&](int column) { return found ? row.toString(column) : QString(); };
    const auto show = [&](Block &b, int first) {
        b.name->setText(text(first));
        b.zip->setText(text(first + 1));
        // Empty parts are dropped before joining, so a city without a street shows no stray comma.
        QStringList address{text(first + 2).trimmed(), text(first + 3).trimmed()};
        address.removeAll(QString());
        b.address->setText(address.join(u", "_s));
        b.bankPrefix->setText(text(first + 4).toUpper());
        b.bank->setText(text(first + 5));
        b.taxNumber->setText(shownTaxNumber(text(first + 6)));
    };
    // The offsets follow the SELECT order: seven customer columns from 0, seven supplier columns
    // from 7, then the note at 14. A column added to the query shifts these numbers.
    show(m_customer, 0);
    show(m_supplier, 7);
    m_note->setText(text(14));
}

void DocumentViewHead::translate(const TKorvProvider &texts)
{
    // The supplier's caption has no colon on the delivery note and the quotation.
    const bool receipt = m_partner == Partner::Supplier;
    m_customer.caption->setText(texts.GetValue(u"VevoCaption"_s) + u':');
    m_supplier.caption->setText(texts.GetValue(u"ProviderCaption"_s) +
                                (receipt ? u":"_s : QString()));
    for (Block *b : {&m_customer, &m_supplier}) {
        b->bankCaption->setText(texts.GetValue(u"BankAccountCaption"_s) + u':');
        b->bankPrefix->setToolTip(texts.GetValue(u"IBANElotagCaption"_s));
    }
    // The own firm is the customer of a goods receipt: the two tax-number captions swap.
    m_customer.taxCaption->setText(
        texts.GetValue(receipt ? u"ProviderTaxNumberCaption"_s : u"TaxNumberCaption"_s) + u':');
    m_supplier.taxCaption->setText(
        texts.GetValue(receipt ? u"TaxNumberCaption"_s : u"ProviderTaxNumberCaption"_s) + u':');
    m_noteCaption->setText(texts.GetValue(u"NoteCaption"_s) + u':');
}

#include "moc_documentviewhead.cpp"
