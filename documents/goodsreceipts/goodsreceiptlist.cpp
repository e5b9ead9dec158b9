/*
 * Supplies the goods-receipt list with its description, the SQL for one receipt's lines, its
 * column captions and its CSV export. The description and the statement are plain data that the
 * caller runs; the caption and export functions work on a dataset that the caller hands in. The
 * export writes the dataset's field labels when asked for a labelled header, so
 * captionGoodsReceiptList has to have run on that dataset for the translated captions to appear.
 * None of these functions keeps state between calls apart from constant tables built on first use.
 */
#include "goodsreceiptlist.h"

#include "foundation/dataset/dataset.h"
#include "foundation/formats/tcsvparser.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

using namespace Qt::StringLiterals;

const DocumentListKind &goodsReceiptListKind()
{
    // The lambda fills the description once, on the first call; later calls return the same
    // constant object, so callers may keep the reference.
    static const DocumentListKind kind = [] {
        DocumentListKind k;
        k.page = &goodsReceiptKind();
        k.columns =
            u"H.ID, H.EXPORTSZAMLA, H.ELOTAG, H.SORSZAM, H.UTOTAG, H.VEVOAZO, H.VEVONEV, "
            "H.VEVOORSZAG, H.VEVOVAROS, H.VEVOCIM, H.VEVOIRSZ, H.VEVOADOSZAM, H.VEVOBANKELOTAG, "
            "H.VEVOBANK, H.RENDELESSZAM, H.FIZMOD, H.ROGZDAT, H.ROGZTIME, H.FIZHATIDO, H.TELJDAT, "
            "H.MEGJEGYZES, H.FIZETVE, H.FIZETVEDATUM, H.SZAMLATIP, H.INCOMINGCERTBOOKID, "
            "H.SZALLITONEV, H.SZALLITOORSZAG, H.SZALLITOIRSZ, H.SZALLITOVAROS, H.SZALLITOCIM, "
            "H.SZALLITOBANKELOTAG, H.SZALLITOBANK, H.SZALLITOADOSZAM, H.NYOMTATVA, "
            "H.PELDANYSZAM, H.EUROSZORZO, H.ROUNDTOFIVE, H.LEZARVA, H.DEFAULTLEFTSYMBOL, "
            "H.DEFAULTRIGHTSYMBOL, H.LEFTSYMBOL, H.RIGHTSYMBOL, H.VALUTAID, H.MODKESZLET, "
            "H.STOCKID"_s;
        // The supplier chosen for a receipt is kept in its VEVOAZO.
        k.partyColumn = u"VEVOAZO"_s;
        k.partyName = u"SZALLITO"_s;
        k.strictBooks = false;
        k.computedColumns = true;
        k.typeCaptionKey = u"FizetveCaption"_s;
        // The captions and typeConditions go by position: the first item adds FIZETVE=1, the
        // second FIZETVE=0. A receipt whose FIZETVE is null meets neither condition.
        k.typeItemKeys = {u"YesCaption"_s, u"NoCaption"_s};
        k.typeConditions = {u" AND (H.FIZETVE=1)"_s, u" AND (H.FIZETVE=0)"_s};
        // orderColumns, orderKeys and searchFields run in parallel, so an order added or moved in
        // one list must be changed in all three. Position 2, for example, sorts by SZALLITONEV, is
        // captioned by ProviderCaption and searches SZALLITONEV. The two date orders, at positions
        // 0 and 3, name no search field.
        k.orderColumns = {u"H.ROGZDAT, H.ELOTAG, H.SORSZAM, H.UTOTAG"_s,
                          u"H.UTOTAG, H.ELOTAG, H.SORSZAM"_s,
                          u"H.SZALLITONEV, H.ROGZTIME"_s,
                          u"H.FIZHATIDO, H.ELOTAG, H.SORSZAM, H.UTOTAG"_s,
                          u"H.MEGJEGYZES, H.ROGZTIME"_s};
        k.orderKeys = {u"DatumCaption"_s, u"SorszamCaption"_s, u"ProviderCaption"_s,
                       u"FizhatCaption"_s, u"NoteCaption"_s};
        k.searchFields = {QString(), u"SORSZAM"_s, u"SZALLITONEV"_s, QString(), u"MEGJEGYZES"_s};
        return k;
    }();
    return kind;
}

DocumentListStatement goodsReceiptViewLinesStatement(int receiptId, bool grossPrices)
{
    DocumentListStatement s;
    // The %1 is filled from two fixed expressions and the receipt id is bound as a parameter, so
    // no outside text enters the SQL. ERTEK includes the VAT whatever grossPrices says, which
    // means that with net prices shown the quantity times EGYSEGAR differs from ERTEK on a line
    // with VAT. TAX is left-joined so that a line without its VAT row still appears.
    s.sql = u"SELECT L.ID, L.GYARTSZAM, L.SZJ, L.CIKKNEV, L.CIKKAZO, L.MENNYISEG, L.ME, L.AFA, "
            "CASE WHEN COALESCE(H.EXPORTSZAMLA,0)=1 OR X.ID IS NULL THEN '-' ELSE X.NAME END "
            "AS AFANEV, %1 AS EGYSEGAR, "
            "(L.MENNYISEG*L.EGYSEGAR*(L.AFA/100+1)) AS ERTEK FROM BEBIZT L "
            "JOIN BEBIZF H ON H.ID=L.SZAMLAAZO LEFT JOIN TAX X ON X.ID=L.AFAAZO "
            "WHERE L.SZAMLAAZO=:RECEIPTID ORDER BY L.ID"_s.arg(
                grossPrices ? u"L.EGYSEGAR*(L.AFA/100+1)"_s : u"L.EGYSEGAR"_s);
    s.params[u"RECEIPTID"_s] = receiptId;
    return s;
}

void captionGoodsReceiptList(DataSet &list, const std::function<QString(const QString &)> &text)
{
    // The static table holds keys, not texts: each call asks the provider again, so calling it
    // after a language change renews the captions.
    static const QList<std::pair<QString, QString>> captions = {
        {u"Fullsorszam"_s, u"OtherSorszamCaption"_s}, {u"ROGZDAT"_s, u"SzallitolevelKelteCaption"_s},
        {u"SZALLITONEV"_s, u"ProviderCaption"_s},     {u"FIZMOD"_s, u"FizmodCaption"_s},
        {u"SUMBRUTTO"_s, u"TotalBruttoCaption"_s},    {u"FIZETVEDATUM"_s, u"FizetveCaption"_s},
        {u"FIZHATIDO"_s, u"FizhatCaption"_s},         {u"MEGJEGYZES"_s, u"NoteCaption"_s},
        {u"NYOMTATVA"_s, u"PrintedSymbolCaption"_s}};
    for (const auto &[name, key] : captions)
        list.setFieldLabel(name, text(key));
    list.setFieldLabel(u"SymbolDisplay"_s, u"\u00a4"_s);
    list.setFieldLabel(u"MODKESZLET"_s, u"+/-"_s);
}

void exportGoodsReceiptList(DataSet &list, const QString &fileName, const QString &separator,
                            const QString &marker, bool labelHeader)
{
    // Both failure points, the try before the export and the size check after it, throw this same
    // message.
    const auto failed = [&fileName] {
        return std::runtime_error(
            QStringLiteral("The file %1 cannot be written.").arg(fileName).toStdString());
    };
    // The writer leaves a file it cannot create alone without a word: the file is tried first
    // (and a file made only by the try goes again when the export fails).
    const bool existed = QFileInfo::exists(fileName);
    {
        // ReadWrite creates a missing file but does not truncate an existing one, so a failed try
        // leaves old content as it was. The block closes the probe before the writer opens the
        // same file.
        QFile probe(fileName);
        if (fileName.isEmpty() || !probe.open(QIODevice::ReadWrite))
            throw failed();
    }
    const auto removeTried = [&] {
        if (!existed)
            QFile::remove(fileName);
    };
    TCSVParser writer;
    // One character is taken from each setting: a separator of ";;" works as ";".
    writer.FDelimiter = separator.isEmpty() ? u';' : separator.at(0);
    writer.FStringMarker = marker.isEmpty() ? u'"' : marker.at(0);
    writer.FDateFormat = u"yyyy-mm-dd"_s;
    writer.FNeutraliseFormulas = true;
    writer.HeaderList = {u"Fullsorszam"_s, u"ROGZDAT"_s,   u"SZALLITONEV"_s,  u"SumBrutto"_s,
                         u"SymbolDisplay"_s, u"FIZMOD"_s, u"FIZHATIDO"_s,   u"FIZETVEDATUM"_s,
                         u"MEGJEGYZES"_s,  u"MODKESZLET"_s};
    list.disableControls();
    // The Tag is set to 1 for the run and the caller's value put back. This and the
    // disableControls call must be undone on both the normal and the exception path, or the list
    // would stay frozen after a failed export.
    const int tag = list.Tag;
    list.Tag = 1;
    try {
        writer.GenerateCSVFile(fileName, list, false, labelHeader, false);
    } catch (...) {
        // The list is restored before the file is removed, and the bare throw passes the writer's
        // own exception on unchanged.
        list.Tag = tag;
        list.enableControls();
        removeTried();
        throw;
    }
    list.Tag = tag;
    list.enableControls();
    // A file without a single byte counts as a failed export. It is removed if the try created it;
    // a file that was there before stays.
    if (QFileInfo(fileName).size() == 0) {
        removeTried();
        throw failed();
    }
}
