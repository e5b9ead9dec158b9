#include "goodsreceiptlist.h"

#include "foundation/dataset/dataset.h"
#include "foundation/formats/tcsvparser.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

using namespace Qt::StringLiterals;

QString goodsReceiptListSql()
{
    const QString columns =
        u"BEBIZF.ID, EXPORTSZAMLA, ELOTAG, SORSZAM, UTOTAG, VEVOAZO, VEVONEV, VEVOORSZAG, "
        "VEVOVAROS, VEVOCIM, VEVOIRSZ, VEVOADOSZAM, VEVOBANKELOTAG, VEVOBANK, RENDELESSZAM, "
        "FIZMOD, ROGZDAT, ROGZTIME, FIZHATIDO, TELJDAT, BEBIZF.MEGJEGYZES, FIZETVE, FIZETVEDATUM, "
        "SZAMLATIP, SZALLITONEV, SZALLITOORSZAG, SZALLITOIRSZ, SZALLITOVAROS, SZALLITOCIM, "
        "SZALLITOBANKELOTAG, SZALLITOBANK, SZALLITOADOSZAM, NYOMTATVA, PELDANYSZAM, EUROSZORZO, "
        "ROUNDTOFIVE, LEZARVA, DEFAULTLEFTSYMBOL, DEFAULTRIGHTSYMBOL, LEFTSYMBOL, RIGHTSYMBOL, "
        "VALUTAID, MODKESZLET, STOCKID"_s;
    return u"SELECT "_s + columns +
           u", SUM(MENNYISEG*EGYSEGAR) SUMNETTO, SUM(MENNYISEG*EGYSEGAR*AFA/100) SUMAFA, "
           "SUM(MENNYISEG*EGYSEGAR*(AFA/100+1)) SUMBRUTTO FROM BEBIZF, BEBIZT WHERE "
           "BEBIZT.SZAMLAAZO=BEBIZF.ID AND LEZARVA=1 GROUP BY "_s +
           columns + u" ORDER BY ROGZDAT, ELOTAG, SORSZAM, UTOTAG"_s;
}

void exportGoodsReceiptList(DataSet &list, const QString &fileName, const QString &separator,
                            const QString &marker, bool labelHeader)
{
    const auto failed = [&fileName] {
        return std::runtime_error(
            QStringLiteral("The file %1 cannot be written.").arg(fileName).toStdString());
    };
    // The writer leaves a file it cannot create alone without a word: the file is tried first
    // (and a file made only by the try goes again when the export fails).
    const bool existed = QFileInfo::exists(fileName);
    {
        QFile probe(fileName);
        if (fileName.isEmpty() || !probe.open(QIODevice::ReadWrite))
            throw failed();
    }
    const auto removeTried = [&] {
        if (!existed)
            QFile::remove(fileName);
    };
    TCSVParser writer;
    writer.FDelimiter = separator.isEmpty() ? u';' : separator.at(0);
    writer.FStringMarker = marker.isEmpty() ? u'"' : marker.at(0);
    writer.FDateFormat = u"yyyy-mm-dd"_s;
    writer.HeaderList = {u"Fullsorszam"_s, u"ROGZDAT"_s,   u"SZALLITONEV"_s,  u"SumBrutto"_s,
                         u"SymbolDisplay"_s, u"FIZMOD"_s, u"FIZHATIDO"_s,   u"FIZETVEDATUM"_s,
                         u"MEGJEGYZES"_s,  u"MODKESZLET"_s};
    list.disableControls();
    const int tag = list.Tag;
    list.Tag = 1;
    try {
        writer.GenerateCSVFile(fileName, list, false, labelHeader, false);
    } catch (...) {
        list.Tag = tag;
        list.enableControls();
        removeTried();
        throw;
    }
    list.Tag = tag;
    list.enableControls();
    if (QFileInfo(fileName).size() == 0) {
        removeTried();
        throw failed();
    }
}
