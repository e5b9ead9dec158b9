/*
 * Supplies the two fixed records that let the same SQL and window code serve cash-in and cash-out
 * vouchers. Callers take a const reference to one record and read table names, column names,
 * rights and log texts from it. printQuestion works from the same record and falls back to a
 * built-in Hungarian sentence when the translations give no text.
 */
#include "cashvoucherkind.h"

#include "data/users/accessrights.h"
#include "foundation/translation/tkorvprovider.h"

using namespace Qt::StringLiterals;

const CashVoucherKind &cashInKind()
{
    // The values are positional and must follow the member order of CashVoucherKind; many
    // neighbours are QStrings, so two swapped ones would still compile. The static is built once
    // on first use and lives to the end of the program, so callers may keep the reference.
    static const CashVoucherKind kind{true,
                                      ctChestIn,
                                      u"BEPENZTARBIZ"_s,
                                      u"CHESTINBOOKS"_s,
                                      u"CHESTINBOOKID"_s,
                                      u"BEFIZDATUM"_s,
                                      u"BEFIZOSSZEG"_s,
                                      u"SZAMLAAZO"_s,
                                      AccessRight::CashVouchers,
                                      AccessRight::NewInvoice,
                                      u"Új bevételi pénztárbizonylat"_s,
                                      u"Bevételi pénztárbizonylat érvénytelenítés"_s,
                                      u"Bevételi pénztárbizonylat törlés"_s,
                                      u"PrintPenztarBizConfirm"_s};
    return kind;
}

const CashVoucherKind &cashOutKind()
{
    // One right covers both making and changing here, while cash-in takes NewInvoice for making
    // and CashVouchers for changing.
    static const CashVoucherKind kind{false,
                                      ctChestOut,
                                      u"KIPENZTARBIZ"_s,
                                      u"CHESTOUTBOOKS"_s,
                                      u"CHESTOUTBOOKID"_s,
                                      u"DATUM"_s,
                                      u"OSSZEG"_s,
                                      u"ALAPSZAMLAAZO"_s,
                                      AccessRight::NewIncoming,
                                      AccessRight::NewIncoming,
                                      u"Új kiadási pénztárbizonylat"_s,
                                      u"Kiadási pénztárbizonylat érvénytelenítés"_s,
                                      u"Kiadási pénztárbizonylat törlés"_s,
                                      u"PrintCashOutVoucherConfirm"_s};
    return kind;
}

QString printQuestion(const CashVoucherKind &kind, const TKorvProvider &texts)
{
    const QString question = texts.GetValue(kind.printQuestionKey);
    if (!question.isEmpty())
        return question;
    return kind.incoming ? u"Kinyomtatja ezt a bevételi pénztárbizonylatot?"_s
                         : u"Kinyomtatja ezt a kiadási pénztárbizonylatot?"_s;
}
