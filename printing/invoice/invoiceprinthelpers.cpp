/*
 * Small stateless helpers for the invoice print: they check the logo file, word page numbers and
 * amounts, convert prices and shrink captions. Results depend on the arguments alone, except for
 * the logo check, which looks at the disk, and fitWords, which changes the object it is given.
 */
#include "invoiceprinthelpers.h"

#include "printing/engine/textmeasure.h"

#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

QString GetLogoPath(const QString &LogoSetting)
{
    if (LogoSetting.trimmed().isEmpty())
        return {};
    // A folder or a missing file gives an empty path; an accepted setting is returned untrimmed.
    const QFileInfo info(LogoSetting);
    return info.exists() && info.isFile() ? LogoSetting : QString();
}

QString GetOldalszam(const QString &MemoText, const QString &LanguageFile,
                     const QString &PageCaption)
{
    const QString text = MemoText.trimmed();
    const QString language = LanguageFile.trimmed().toUpper();
    if (language.isEmpty() || language == u"ENGLISH.LNG")
        return PageCaption + u" "_s + text;
    return text + u"."_s + PageCaption;
}

QString GetOldalszam_SecondLng(const QString &MemoText, const QString &PageCaption,
                               const QString &SecondPageCaption)
{
    return PageCaption + u" / "_s + SecondPageCaption + u": "_s + MemoText.trimmed();
}

double GetPriceInHuf(double Value, double HUFMultiplier, double CurrentMultiplier)
{
    // Guards the division below. With multipliers 0.0025 and 1, a value of 10 becomes 10 / 0.0025
    // * 1 = 4000.
    if (CurrentMultiplier == 0)
        return 0;
    return Value / CurrentMultiplier * HUFMultiplier;
}

bool IsHUFCurrency(const TCurrencyData &Currency)
{
    const QString title = Currency.Title.trimmed().toUpper();
    return title == u"HUF" || title == u"FT" || title == u"FORINT" ||
           Currency.Code.trimmed().toUpper() == u"HUF";
}

QString amountText(const QString &LeftSymbol, const QString &Number, const QString &RightSymbol)
{
    return (LeftSymbol + u" "_s + Number + u" "_s + RightSymbol).trimmed();
}

void fitWords(ReportObject &object)
{
    // Goes down in half points, and the last step is held at 5: 5.2 becomes 5.0, not 4.7. The loop
    // then ends even if a word is still too wide.
    while (object.fontSize > 5 && measureWidestWord(object) > object.rect.width())
        object.fontSize = std::max(5.0, object.fontSize - 0.5);
}

