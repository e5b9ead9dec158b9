// The supplier of an invoice draft: the issuer's data written into the header, and the supplier
// block's texts as the invoice prints them.

#include "invoiceeditortesting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/settings/tconfig.h"
#include "invoice/editor/supplierblock.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Checks how the issuer's settings reach an invoice draft and its printed supplier block. Each
// test fills the settings first and then opens a draft, because the supplier's data is written
// into the header at that moment and again when the book is changed. One test reads the header
// columns back from the database, the other builds the block's texts from the open draft and the
// settings.
class InvoiceSupplierTest : public InvoiceEditorTest
{
protected:
    // The address stays the same throughout; only the two tax numbers vary. An empty member number
    // stands for an issuer outside a tax group.
    void issuer(const QString &taxNumber, const QString &memberTaxNumber)
    {
        config().SetSzallito_nev(u"Nádor Kft."_s);
        config().SetSzallito_irszam(u"1051"_s);
        config().SetSzallito_varos(u"Budapest"_s);
        config().SetSzallito_cim(u"Nádor"_s);
        config().SetSzallito_KozterJelleg(u"utca"_s);
        config().SetSzallito_Hazszam(u"12"_s);
        config().SetSzallito_Emelet(u"2"_s);
        config().SetSzallito_Ajto(u"5"_s);
        config().SetSzallito_adoszam(taxNumber);
        config().SetSzallito_CsoportTagAdoszam(memberTaxNumber);
    }
    // There is no WHERE, so this relies on a single draft being present. COALESCE turns a NULL
    // column into an empty text, which makes the two indistinguishable to the checks.
    QString draftText(const QString &column)
    {
        return form().DataBase.scalar(u"SELECT COALESCE(%1, '') FROM SZLAKIF_TMP"_s.arg(column))
            .toString();
    }
};

TEST_F(InvoiceSupplierTest, ANewDraftTakesTheGroupMembersOwnTaxNumberBesideTheGroups)
{
    issuer(u"12345676541"_s, u"24681357213"_s);
    ASSERT_TRUE(editor().lifecycle().newInvoice());
    EXPECT_EQ(draftText(u"SZALLITOADOSZAM"_s), u"12345676541"_s);
    EXPECT_EQ(draftText(u"PROVIDER_GROUPMEMBERTAXNUMBER"_s), u"24681357213"_s);

    // Out of the group: the next writing of the supplier leaves no member's number behind.
    issuer(u"24681357213"_s, QString());
    // Changing the book makes the editor write the supplier again into the same draft; changing
    // the settings alone is not what the test relies on.
    ASSERT_TRUE(editor().header().changeBook(0, scalar(u"SELECT MIN(ID) FROM INVOICEBOOKS"_s)));
    EXPECT_EQ(draftText(u"SZALLITOADOSZAM"_s), u"24681357213"_s);
    EXPECT_EQ(draftText(u"PROVIDER_GROUPMEMBERTAXNUMBER"_s), QString());
}

TEST_F(InvoiceSupplierTest, TheSupplierBlockShowsTheWholeAddressAndThePrintedTaxNumber)
{
    // masked and hungarianStyle are the two settings under test, member is the optional second tax
    // number, and the last two fields are the expected texts.
    struct Case
    {
        const char *name;
        bool masked;
        bool hungarianStyle;
        QString member;
        QString street;
        QString taxNumber;
    };
    // Masking splits the eleven digits 8-1-2, so 12345676241 prints as 12345676-2-41. The
    // Hungarian style puts a dot after the house number, and a member's number follows the group's
    // after a slash.
    const Case cases[] = {
        {"formatted", true, true, {}, u"Nádor utca 12. 2/5"_s, u"12345676-2-41"_s},
        {"unformatted", false, true, {}, u"Nádor utca 12. 2/5"_s, u"12345676241"_s},
        {"without the Hungarian words", true, false, {}, u"Nádor utca 12 2/5"_s,
         u"12345676-2-41"_s},
        {"a group member", true, true, u"24681357213"_s, u"Nádor utca 12. 2/5"_s,
         u"12345676-2-41 / 24681357-2-13"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Settings come before newInvoice, so that the draft is written with this case's numbers.
        issuer(u"12345676241"_s, c.member);
        config().SetMaskedTaxNumber_Szallito(c.masked);
        config().SetHUNAddressAddition(c.hungarianStyle);
        ASSERT_TRUE(editor().lifecycle().newInvoice());
        const SupplierBlockTexts block = supplierBlockTexts(form().SzlakifT_TMP, config());
        EXPECT_EQ(block.street, c.street);
        EXPECT_EQ(block.taxNumber, c.taxNumber);
        // Cancelling asks for confirmation, and the answer has to be queued beforehand. Removing
        // the draft lets the next case start without one, and after the last case it leaves the
        // empty state checked below.
        m_dialogs.confirmationAnswers = {crYes};
        ASSERT_TRUE(editor().lifecycle().cancelInvoice());
    }
    // No draft: nothing to show.
    const SupplierBlockTexts none = supplierBlockTexts(form().SzlakifT_TMP, config());
    EXPECT_EQ(none.street, QString());
    EXPECT_EQ(none.taxNumber, QString());
}

} // namespace
