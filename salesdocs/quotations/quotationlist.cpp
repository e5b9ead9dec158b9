/*
 * Describes the quotation list to the shared document list and decides which row commands are open
 * on a row. The description is plain data: the columns, the party fields and the filter by what
 * was made from a quotation, all written against the table alias H. The row rules are a pure
 * function of three numbers, with an overload that reads them from the list's current row.
 */
#include "quotationlist.h"

#include "data/datamodule/fieldreaders.h"
#include "foundation/dataset/dataset.h"

using namespace Qt::StringLiterals;

const DocumentListKind &quotationListKind()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const DocumentListKind kind = [] {
        DocumentListKind k;
        k.page = &quotationKind();
        k.columns =
            u"H.ID, H.EXPORTSZAMLA, H.ELOTAG, H.SORSZAM, H.UTOTAG, H.VEVOAZO, H.VEVONEV, "
            "H.VEVOORSZAG, H.VEVOVAROS, H.VEVOCIM, H.VEVOIRSZ, H.VEVOBANKELOTAG, H.VEVOBANK, "
            "H.VEVOADOSZAM, H.PARTNERTEL, H.RENDELESSZAM, H.FIZMOD, H.ROGZDAT, H.ROGZTIME, "
            "H.FIZHATIDO, H.TELJDAT, H.FIZETVE, H.SZAMLATIP, H.QUOTATIONBOOKID, H.MEGJEGYZES, "
            "H.SZALLITONEV, H.SZALLITOORSZAG, H.SZALLITOIRSZ, H.SZALLITOVAROS, H.SZALLITOCIM, "
            "H.SZALLITOTEL, H.SZALLITOBANKELOTAG, H.SZALLITOBANK, H.SZALLITOADOSZAM, "
            "H.NYOMTATVA, H.INVOICEFROMTHIS, H.PELDANYSZAM, H.EUROSZORZO, H.LEZARVA, "
            "H.VALUTAID, H.DEFAULTLEFTSYMBOL, H.DEFAULTRIGHTSYMBOL, H.LEFTSYMBOL, "
            "H.RIGHTSYMBOL, H.SENTIMPERATIVE"_s;
        k.partyColumn = u"VEVOAZO"_s;
        k.partyName = u"VEVO"_s;
        k.strictBooks = false;
        // Fixed texts of the filter by what was made from a quotation.
        k.typeItems = {u"Számla"_s,
                       u"Kiegyenlített számla"_s,
                       u"Előlegszámla"_s,
                       u"Részben kiegyenlített előlegszámla"_s,
                       u"Kiegyenlített előlegszámla"_s,
                       u"[Nem készült belőle bizonylat]"_s};
        k.typeItemKeys = {u"SzamlaCaption"_s,
                          u"DocQuotationPaidInvoiceCaption"_s,
                          u"DepositInvoiceCaption"_s,
                          u"DocQuotationPartlyPaidDepositCaption"_s,
                          u"DocQuotationPaidDepositCaption"_s,
                          u"DocQuotationNothingMadeCaption"_s};
        // Matched by position with typeItems and typeItemKeys, so the three lists must change
        // together. Each text starts with AND and can only follow an existing condition. The first
        // choice also includes the paid rows of the second.
        k.typeConditions = {u" AND (H.INVOICEFROMTHIS=1)"_s,
                            u" AND (H.INVOICEFROMTHIS=1) AND (H.FIZETVE=1)"_s,
                            u" AND (H.INVOICEFROMTHIS=2)"_s,
                            u" AND (H.INVOICEFROMTHIS=2) AND (H.FIZETVE=2)"_s,
                            u" AND (H.INVOICEFROMTHIS=2) AND (H.FIZETVE=1)"_s,
                            u" AND (COALESCE(H.INVOICEFROMTHIS,0)=0)"_s};
        return k;
    }();
    return kind;
}

QuotationRowActions quotationRowActions(bool hasRow, int type, int paid, int madeFrom)
{
    QuotationRowActions actions;
    actions.view = hasRow;
    // Type 3 is a deleted quotation, which can only be viewed.
    actions.modify = hasRow && type != 3;
    actions.convert = actions.modify;
    // A partly paid row has the value 2 and does not count as paid here.
    actions.paid = hasRow && paid == 1;
    actions.invoiced = hasRow && madeFrom > 0;
    return actions;
}

QuotationRowActions quotationRowActions(const DataSet &list)
{
    // With no current row to read, every action stays off.
    if (!list.isActive() || list.isEmpty())
        return {};
    return quotationRowActions(true, rowInt(list, u"SZAMLATIP"_s), rowInt(list, u"FIZETVE"_s),
                               rowInt(list, u"INVOICEFROMTHIS"_s));
}
