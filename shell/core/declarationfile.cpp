/*
 * Builds the declaration as a list of XML lines, joins them and puts a digest of the whole text
 * into it. The digest is taken while a placeholder stands in its place, so the text must be
 * complete before hashing, and nothing but the placeholder may change afterwards.
 */
#include "shell/core/declarationfile.h"

#include "foundation/text/codepage.h"

#include <QCryptographicHash>

using namespace Qt::StringLiterals;

namespace DeclarationFile {

namespace {

// Written into its line unescaped, or the final replace would not find it. The same characters
// inside a user's value are escaped and so cannot be mistaken for it.
const QString HashPlaceholder = u"<SHA1HASH>"_s;

// Only the value is escaped; the name must already be a valid XML name. Depth 2 with "hibakszama"
// and "0" gives two tabs and <hibakszama>0</hibakszama>.
QString element(int depth, const QString &name, const QString &value)
{
    return QString(depth, u'\t') + u'<' + name + u'>' + value.toHtmlEscaped() + u"</"_s + name +
           u'>';
}

QString field(const QString &code, const QString &value)
{
    return u"\t\t\t<mezo eazon=\""_s + code + u"\">"_s + value.toHtmlEscaped() + u"</mezo>"_s;
}

// 5 March 2024 becomes "20240305"; an invalid date becomes empty text, so its field is still
// written, without a value.
QString dateText(const QDate &date)
{
    return date.isValid() ? date.toString(u"yyyyMMdd"_s) : QString();
}

} // namespace

QString programId()
{
    return u"LEDGORA-12"_s;
}

QString developerName()
{
    return u"Ledgora Szoftverfejleszt\u0151 Kft."_s;
}

QString developerTaxNumber()
{
    return u"12345678-2-41"_s;
}

// The digest covers the Windows-1250 bytes although the file is saved as UTF-8, so hashing the
// saved bytes gives another result once accented letters occur.
QString hash(const QString &text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(CodePage::toWin1250(text), QCryptographicHash::Sha1)
            .toHex()
            .toUpper());
}

QByteArray formFillerXml(const Data &data)
{
    // The order must match that of Data::address, since the two are paired by index.
    static const char16_t *const addressCodes[] = {
        u"0A0001E004A", u"0A0001E005A", u"0A0001E006A", u"0A0001E007A", u"0A0001E008A",
        u"0A0001E009A", u"0A0001E010A", u"0A0001E011A", u"0A0001E012A"};
    QStringList lines{
        u"<?xml version=\"1.0\" encoding=\"utf-8\"?>"_s,
        u"<nyomtatvanyok xmlns=\"http://www.apeh.hu/abev/nyomtatvanyok/2005/01\">"_s,
        u"\t<abev>"_s,
        element(2, u"hibakszama"_s, u"0"_s),
        u"\t\t<hash>"_s + HashPlaceholder + u"</hash>"_s,
        element(2, u"programverzio"_s, u"v.2.97.0"_s),
        u"\t</abev>"_s,
        u"\t<nyomtatvany>"_s,
        u"\t\t<nyomtatvanyinformacio>"_s,
        element(3, u"nyomtatvanyazonosito"_s, u"SZAMLAZO"_s),
        element(3, u"nyomtatvanyverzio"_s, u"4.0"_s),
        u"\t\t\t<adozo>"_s,
        element(4, u"nev"_s, data.ownerName),
        element(4, u"adoszam"_s, data.ownerTaxNumber),
        u"\t\t\t</adozo>"_s,
        u"\t\t</nyomtatvanyinformacio>"_s,
        u"\t\t<mezok>"_s,
        field(u"0A0001E001A"_s, data.ownerTaxNumber),
        field(u"0A0001E003A"_s, data.ownerName),
    };
    // All nine fields are written. With five address parts the codes up to 008A are filled and
    // 009A to 012A stay empty; parts beyond the ninth are dropped.
    for (qsizetype k = 0; k < qsizetype(std::size(addressCodes)); ++k)
        lines.append(field(QString::fromUtf16(addressCodes[k]),
                           k < data.address.size() ? data.address.at(k) : QString()));
    QString developerDigits = data.developerTaxNumber;
    // Turns 12345678-2-41 into the 11 digits 12345678241.
    developerDigits.remove(u'-');
    lines << field(u"0A0001F001A"_s, u"1"_s) << field(u"0A0001F005A"_s, u"1"_s)
          << field(u"0A0001G002A"_s, dateText(data.today)) << field(u"0B0001B001A"_s, u"1"_s)
          << field(u"0B0001B002A"_s, data.ownerTaxNumber)
          << field(u"0B0001B003A"_s, data.ownerName)
          << field(u"0B0001C003A"_s, data.programName) << field(u"0B0001C004A"_s, data.programId)
          << field(u"0B0001C005A"_s, data.developerName)
          << field(u"0B0001C006A"_s, developerDigits.left(11))
          << field(u"0B0001C013A"_s, dateText(data.acquired))
          << field(u"0B0001C014A"_s, dateText(data.firstInvoice)) << u"\t\t</mezok>"_s
          << u"\t</nyomtatvany>"_s << u"</nyomtatvanyok>"_s;
    QString text = lines.join(u"\r\n"_s) + u"\r\n"_s;
    // The argument is computed before replace changes the text, so the digest sees the placeholder
    // and the final line end.
    text.replace(HashPlaceholder, hash(text).toLower());
    return text.toUtf8();
}

} // namespace DeclarationFile
