// The VAT keys and rates an invoice draft's lines take from their products when a quotation or
// a group of delivery notes is converted: a product's own key, a product without a key, a
// product no longer stored, a free-text line, and a product changed between two conversions.

#include "conversiontesting.h"

#include "salesdocs/conversions/conversionsources.h"
#include "salesdocs/conversions/documentconversions.h"
#include "data/datamodule/tdataform.h"
#include "foundation/settings/tconfig.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

class ConversionVatKeysTest : public ConversionEditorTest
{
protected:
    void SetUp() override
    {
        InvoiceEditorTest::SetUp();
        if (HasFatalFailure())
            return;
        makeWebshopAndEditor();
        m_conversions = std::make_unique<DocumentConversions>(editor(), ConversionPages{});
        db().execute(u"INSERT INTO TAX (ID, NAME, TAXVALUE) VALUES (911, 'Áfa 27', 27)"_s);
        db().execute(u"INSERT INTO TAX (ID, NAME, TAXVALUE) VALUES (912, 'Áfa 5', 5)"_s);
        m_customer = form().GetNewID();
        db().execute(u"INSERT INTO CUSTOMER (ID, NAME, ACTIVEITEM, CITY, PAYMENTID, "
                     "PAYMENTDEADLINE) VALUES (?, 'Vevő Kft.', 1, 'Szeged', 0, 0)"_s,
                     {m_customer});
        // A product of another key than its lines', one without a key, one of the lines' key.
        m_changed = addProduct(912, 5);
        m_noKey = addProduct(QVariant(), 18);
        m_same = addProduct(911, 27);
    }

    Connection &db() { return form().DataBase; }

    int addProduct(const QVariant &taxId, double tax)
    {
        const int id = form().GetNewID();
        db().execute(u"INSERT INTO PRODUCT (ID, QUANTITY, PRODUCTTYPE, ACTIVEITEM, TAX, TAXID, QU) "
                     "VALUES (?, 1000, 1, 1, ?, ?, 'db')"_s,
                     {id, tax, taxId});
        return id;
    }
    int addDocument(const QString &head, int serial)
    {
        const int id = form().GetNewID();
        db().execute(u"INSERT INTO %1 (ID, USERID, ELOTAG, SORSZAM, UTOTAG, LEZARVA, SZAMLATIP, "
                     "VEVOAZO, VEVONEV, FIZMOD, FIZETVE, INVOICEFROMTHIS, ROGZDAT, TELJDAT, "
                     "VALUTAID, ALAPVALUTAID, EUROSZORZO) VALUES (?, 0, 'AJ', ?, ?, 1, 0, ?, "
                     "'Vevő Kft.', 'Átutalás', 0, 0, ?, ?, ?, ?, 1)"_s.arg(head),
                     {id, serial, thisYear(), m_customer, QDate(thisYear(), 1, 2),
                      QDate(thisYear(), 1, 2), currency(), currency()});
        return id;
    }
    void addLine(const QString &table, int documentId, int productId, const QString &name,
                 int vatKey, double vat)
    {
        db().execute(u"INSERT INTO %1 (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, "
                     "AFAAZO, AFA, ME) VALUES (?, ?, ?, ?, 1, 100, ?, ?, 'db')"_s.arg(table),
                     {form().GetNewID(), documentId, productId, name, vatKey, vat});
    }
    // Lines of each kind: keys and rates of 27 % while the products say otherwise (the
    // product of the same key with another rate), a product not stored, a free-text line.
    void addLines(const QString &table, const QList<int> &documents)
    {
        const auto document = [&documents](int i) { return documents.at(i % documents.size()); };
        addLine(table, document(0), m_changed, u"A changed"_s, 911, 27);
        addLine(table, document(1), m_noKey, u"B no key"_s, 911, 27);
        addLine(table, document(2), m_same, u"C same key"_s, 911, 25);
        addLine(table, document(3), 987654, u"D not stored"_s, 911, 27);
        addLine(table, document(4), 0, u"E free text"_s, 912, 5);
    }
    int currency() { return scalar(u"SELECT MIN(ID) FROM CURRENCY"_s); }
    // The draft's lines as "name|key|rate", by name.
    QStringList draftVat()
    {
        QStringList rows;
        Cursor lines = db().openCursor(
            u"SELECT CIKKNEV, AFAAZO, AFA FROM SZLAKIT_TMP ORDER BY CIKKNEV"_s);
        while (lines.next())
            rows.append(u"%1|%2|%3"_s.arg(lines.toString(0)).arg(lines.toInt(1))
                            .arg(lines.toDouble(2)));
        return rows;
    }
    bool convert(bool group)
    {
        m_dialogs.confirmationAnswers = {crYes};
        return group ? m_conversions->groupToInvoice(ConversionSource::DeliveryNote, m_notes.at(0),
                                                     u"%1,%2"_s.arg(m_notes.at(0))
                                                         .arg(m_notes.at(1)))
                     : m_conversions->toInvoice(ConversionSource::Quotation, m_quotation);
    }

    int m_customer = 0;
    int m_changed = 0;
    int m_noKey = 0;
    int m_same = 0;
    int m_quotation = 0;
    QList<int> m_notes;
};

TEST_F(ConversionVatKeysTest, TheDraftsLinesTakeTheKeysOfTheirProductsAsStoredAtEachConversion)
{
    m_quotation = addDocument(u"AJANLF"_s, 1);
    addLines(u"AJANLT"_s, {m_quotation});
    m_notes = {addDocument(u"SZLEVF"_s, 1), addDocument(u"SZLEVF"_s, 2)};
    addLines(u"SZLEVT"_s, m_notes);

    // The products as another workstation leaves them before each conversion. A product's key
    // and rate go over when its key differs from the line's; a product without a key gives
    // none; the rest keep theirs.
    struct Round
    {
        int changedKey;
        double changedRate;
        int sameKey;
        double sameRate;
        QStringList lines;
    };
    const QList<Round> rounds{
        {912, 5, 911, 27,
         {u"A changed|912|5"_s, u"B no key|0|18"_s, u"C same key|911|25"_s,
          u"D not stored|911|27"_s, u"E free text|912|5"_s}},
        {911, 27, 912, 5,
         {u"A changed|911|27"_s, u"B no key|0|18"_s, u"C same key|912|5"_s,
          u"D not stored|911|27"_s, u"E free text|912|5"_s}},
    };
    // A quotation alone; the notes merged line by line and one line per product.
    for (const auto &[group, contraction] : {std::pair{false, false}, {true, false}, {true, true}}) {
        config().SetDeliveryToInvoiceContraction(contraction);
        for (const Round &round : rounds) {
            SCOPED_TRACE(u"group %1, contraction %2, %3"_s.arg(group).arg(contraction)
                             .arg(round.lines.first())
                             .toStdString());
            db().execute(u"UPDATE PRODUCT SET TAXID=?, TAX=? WHERE ID=?"_s,
                         {round.changedKey, round.changedRate, m_changed});
            db().execute(u"UPDATE PRODUCT SET TAXID=?, TAX=? WHERE ID=?"_s,
                         {round.sameKey, round.sameRate, m_same});
            ASSERT_TRUE(convert(group));
            EXPECT_EQ(draftVat(), round.lines);
            editor().lifecycle().getCancelSzamla();
        }
    }
}

} // namespace
