// The invoice print's head: the title, the number, the original or copy mark, the paid stamp,
// the export mark, and the order, payment, date and other data with their captions.

#include "invoicefill.h"
#include "invoicefillhelpers.h"
#include "reportenvironment.h"
#include "treportform.h"

#include "data/datamodule/tdataform.h"
#include "foundation/settings/tconfig.h"
#include "foundation/text/texthelpers.h"
#include "foundation/ui/colormath.h"

using namespace Qt::StringLiterals;

// Turns the current head row into the texts at the top of the invoice. fillHeaderObject picks a
// branch by the object's name and asks the SZLA_ getters for the title, the number and the
// original or copy mark, while the other objects take a field, a date or a caption directly. The
// getters store nothing and read the row again on every call, so the head dataset must stay on the
// printed invoice. The title follows one of two rule sets, chosen by the ROGZDAT date.
QString InvoiceFill::SZLA_GetTitle() const
{
    const DataSet &fej = m_data.Qprintszamla_fej;
    const int cast = rowInt(fej, u"INVOICECAST"_s);
    const int type = rowInt(fej, u"SZAMLATIP"_s);
    const bool hun = config().GetInvoiceTitleHUNAddition();
    const QString cancelKey =
        hun ? u"NewLikeStornoCaption1_Extended"_s : u"NewLikeStornoCaption1"_s;
    const QString correctKey =
        hun ? u"NewLikeStornoCaption2_Extended"_s : u"NewLikeStornoCaption2"_s;
    const bool eInvoice = m_form.SZLA_EInvoiceMark || rowInt(fej, u"EINVOICE"_s) == 1;
    const bool since2008 = rowDate(fej, u"ROGZDAT"_s) >= QDate(2008, 1, 1);
    auto pair = [&](const QString &key) { return m_bilingual ? inlinePair(key) : t(key); };
    // The first day of 2008 already belongs to the newer titles. A missing date compares as
    // earlier than any valid one and so takes the older titles below.
    if (since2008) {
        // The cast is tested before the type, so a row with cast 2 and type 4 gets the deposit
        // title and not the correcting one.
        if (cast == 2)
            return pair(type == 1 ? cancelKey : u"DepositInvoiceCaption"_s);
        if (type == 1)
            return pair(cancelKey);
        if (type == 4)
            return pair(correctKey);
        // The electronic title is for type 0 alone; an e-invoice of type 2 falls through to the
        // plain title.
        if (type == 0 && eInvoice)
            return pair(u"ElectronicInvoiceCaption"_s);
        return pair(u"SzamlaCaption"_s);
    }
    const QString documentKey = cast == 2 ? u"DepositInvoiceCaption"_s : u"SzamlaCaption"_s;
    if (type == 1) {
        const QString primary = t(u"StornoButtonCaption"_s) + u" - "_s + t(documentKey);
        if (!m_bilingual)
            return primary;
        // With primary text "A - B" the full second half gives "A - B / a - b". When either the
        // cast or m_deposit marks a deposit, the cancelling word is not repeated and the result is
        // "A - B / b".
        if (cast != 2 && !m_deposit)
            return primary + u" / "_s + t2(u"StornoButtonCaption"_s) + u" - "_s + t2(documentKey);
        return primary + u" / "_s + t2(documentKey);
    }
    // As in the newer rules, a deposit of type 4 keeps its deposit title.
    if (type == 4 && cast != 2)
        return pair(u"HelyesbitoszamlaCaption"_s);
    return pair(documentKey);
}

// ELOTAG is joined to the number without a separator, so one has to be part of the field itself;
// the slash stands only before UTOTAG. A bilingual print gets the bare number, a single-language
// print has the caption in the same text.
QString InvoiceFill::SZLA_GetSzamlaszam() const
{
    const DataSet &fej = m_data.Qprintszamla_fej;
    const QString number = rowText(fej, u"ELOTAG"_s) +
                           IntToFixText(rowInt(fej, u"SORSZAM"_s), 6, false) + u"/"_s +
                           IntToFixText(rowInt(fej, u"UTOTAG"_s), 4, false);
    if (m_bilingual)
        return number;
    return t(u"InvoiceNumberCaption"_s) + u": "_s + number;
}

// NYOMTATVA decides the outcome. With 2 the result is empty, because that value switches off both
// the copy suffix and the reclaim text. With 1, or on an e-invoice, it is the reclaim text, the
// copy suffix, or both. With other values the first copy and later ones of the same print differ.
QString InvoiceFill::SZLA_GetEredeti(bool secondLanguage) const
{
    const DataSet &fej = m_data.Qprintszamla_fej;
    TConfig &c = config();
    auto text = [&](const QString &key) { return secondLanguage ? t2(key) : t(key); };
    const int printed = rowInt(fej, u"NYOMTATVA"_s);
    const QString copySuffix = printed != 2 && c.GetCopyTextEnabledOnInvoice()
                                   ? u" ("_s + text(u"MasolatCaption"_s) + u")"_s
                                   : QString();
    const QString firstCopy = c.GetOriginalTextEnabledOnInvoice() && !m_form.SZLA_RemotePrint
                                  ? text(u"EredetiCaption"_s)
                                  : QString();
    const int type = rowInt(fej, u"SZAMLATIP"_s);
    const bool reclaim = rowInt(fej, u"EXPORTSZAMLA"_s) != 1 && type != 1 && type != 2 &&
                         printed != 2 && c.GetAfaVisszaEnabled();
    const bool eInvoice = m_form.SZLA_EInvoiceMark || rowInt(fej, u"EINVOICE"_s) == 1;
    if (printed != 1 && printed != 2 && !eInvoice) {
        // The first copy and the preview return here even when firstCopy is empty because of the
        // setting or a remote print; the reclaim text does not take its place.
        if (m_form.SZLA_First || m_form.SZLA_Preview)
            return firstCopy;
        return reclaim ? text(u"AfaVisszaigCaption"_s) : QString();
    }
    return reclaim ? text(u"AfaVisszaigCaption"_s) + copySuffix : copySuffix;
}

void InvoiceFill::fillHeaderObject(ReportObject &object)
{
    TConfig &c = config();
    const DataSet &fej = m_data.Qprintszamla_fej;

    if (is(object, {u"Mtitle", u"Mtitle1"})) {
        object.text = SZLA_GetTitle();
        // A title of exactly 50 characters keeps the template's size, one of 51 drops to 14. A
        // bilingual title is not resized, whatever its length.
        if (!m_bilingual && object.text.size() > 50)
            object.fontSize = 14;
    }
    if (is(object, {u"Mszamlaszam", u"Mszamlaszam_min", u"Mszamlaszam1"}))
        object.text = SZLA_GetSzamlaszam();
    if (is(object, {u"Msorszam"}))
        object.text = captionText(u"InvoiceNumberCaption"_s, u":"_s);
    if (is(object, {u"Meredeti", u"Meredeti_min"})) {
        object.text = SZLA_GetEredeti(false);
        object.bold = true;
    }
    if (is(object, {u"Meredeti1", u"Meredeti_min1"})) {
        object.text = SZLA_GetEredeti(true);
        object.bold = true;
    }
    if (is(object, {u"MeFizetve"})) {
        object.text = m_bilingual ? t(u"FizetveCaption"_s).toUpper() + u"/"_s +
                                        t2(u"FizetveCaption"_s).toUpper()
                                  : t(u"FizetveCaption"_s).toUpper();
        object.visible = getValue(u"SHOWPAYEDSTAMP"_s)->toBool();
        // The bilingual test comes first, so a bilingual deposit invoice uses 10 or 17 and not the
        // deposit's 5 or 17. The preview takes the smaller percentage in each case.
        const int percent = m_bilingual ? (m_form.SZLA_Preview ? 10 : 17)
                            : m_deposit ? (m_form.SZLA_Preview ? 5 : 17)
                                        : (m_form.SZLA_Preview ? 8 : 20);
        // The colour is an integer with red in the lowest byte, so it has to go through
        // delphiColor: 0xFF8000 means red 0, green 128, blue 255. Read as RGB, red and blue would
        // be swapped.
        object.textColor =
            delphiColor(int(ColorToDark(TColor(c.GetPrintColor()), quint8(percent))));
    }
    if (is(object, {u"ShFizetve"}))
        object.visible = getValue(u"SHOWPAYEDSTAMP"_s)->toBool();
    if (is(object, {u"Mexport"}))
        object.text = rowInt(fej, u"EXPORTSZAMLA"_s) == 1
                          ? u"("_s + inlinePair(u"DevizaCaption"_s) + u")"_s
                          : QString();
    if (is(object, {u"Mmegrszam"}))
        object.text = rowText(fej, u"RENDELESSZAM"_s);
    if (is(object, {u"Mfizmod"}))
        object.text = rowText(fej, u"FIZMOD"_s);
    if (is(object, {u"Mteljdat"})) {
        const QDate date = rowDate(fej, u"TELJDAT"_s);
        // 1899-12-30 is day zero of Delphi's date type and stands for an unset date here, so it
        // prints the caption text and not a date.
        object.text =
            date.isValid() && date > QDate(1899, 12, 30)
                ? m_env.shortDate(date)
                : (m_bilingual ? columnCaption(u"FolyamatosCaption"_s) : t(u"FolyamatosCaption"_s));
    }
    if (is(object, {u"Mszlakelt"}))
        object.text = m_env.shortDate(rowDate(fej, u"ROGZDAT"_s));
    if (is(object, {u"Mfizhat"}))
        object.text = m_env.shortDate(rowDate(fej, u"FIZHATIDO"_s));
    if (is(object, {u"Megyebadatok"}))
        object.text = rowText(fej, u"MEGJEGYZES"_s);
    if (is(object, {u"Megyebszoveg1", u"Megyebszoveg"}))
        object.text = rowText(fej, u"EGYEBSZOVEG"_s);
    if (is(object, {u"Mmegrszam_caption"})) {
        // Types 0 and 2 share one caption, 1 and 4 the other; with a different type the template's
        // text stays.
        const int type = rowInt(fej, u"SZAMLATIP"_s);
        if (type == 0 || type == 2)
            object.text = headCaption(u"MegrSzamCaption"_s);
        else if (type == 1 || type == 4)
            object.text = headCaption(u"EredetiSzamlaCaption"_s);
    }
    if (is(object, {u"Mfizmod_caption"}))
        object.text = headCaption(u"FizmodCaption"_s);
    if (is(object, {u"Mteljdat_caption"}))
        object.text = headCaption(u"TeljkeltCaption"_s);
    if (is(object, {u"Mszlakelt_caption"}))
        object.text = headCaption(u"SzlakeltCaption"_s);
    if (is(object, {u"Mfizhat_caption"}))
        object.text = headCaption(u"FizhatCaption"_s);
    if (is(object, {u"Megyebadat_caption"}))
        object.text = headCaption(u"EgyebAdatCaption"_s);
}
