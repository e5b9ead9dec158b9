/*
 * Works out sizes, positions and answers for the dialog windows as plain functions that keep no
 * state between calls. Pixel values start from fixed design numbers, and heights that depend on
 * the screen's scaling are multiplied by the factor and rounded by roundHalfEven. For a
 * confirmation, styleAllowance's kind of result feeds confirmationLayout, and the modal result
 * goes through confirmationAnswer before PrinterListEntries::answer refines it.
 */
#include "foundation/ui/dialoglayout.h"

#include "foundation/ui/tbaseform.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

int roundHalfEven(double value)
{
    const double lower = std::floor(value);
    // Since floor rounds downwards, the fraction lies from 0 up to but not including 1 for
    // negative values too: -2.5 gives lower -3 and fraction 0.5, and the odd -3 then moves to -2.
    const double fraction = value - lower;
    if (fraction > 0.5)
        return int(lower) + 1;
    if (fraction < 0.5)
        return int(lower);
    return std::fmod(lower, 2.0) == 0.0 ? int(lower) : int(lower) + 1;
}

int informationLabelHeight(bool showLink, double dpiFactor)
{
    return roundHalfEven((showLink ? 27 : 56) * dpiFactor);
}

int messageLabelGrowth(const QLabel &label, int windowHeight)
{
    const int needed = label.heightForWidth(label.width());
    const QScreen *screen = label.screen() ? label.screen() : QGuiApplication::primaryScreen();
    // The window's frame and title take about this much beside the client area.
    constexpr int FrameAllowance = 60;
    // Without a screen the limit is the needed height itself, so the growth is not cut.
    const int room = screen ? screen->availableGeometry().height() - FrameAllowance - windowHeight
                            : needed;
    // The upper bound is raised to 0 because std::clamp requires it not to lie below the lower
    // one, as it would with a window taller than the screen allows.
    return std::clamp(needed - label.height(), 0, std::max(room, 0));
}

int informationOkLeft(bool ownTitle, bool otherButton)
{
    if (ownTitle)
        return otherButton ? 133 : 203;
    return otherButton ? 167 : 226;
}

QString countdownCaption(const QString &okCaption, int secondsLeft)
{
    return okCaption + u" ("_s + QString::number(secondsLeft) + u')';
}

int styleAllowance(bool useCustomStyle, const QString &activeStyleName, bool borderByStyle)
{
    const bool styledBorder =
        useCustomStyle && activeStyleName.trimmed().toUpper() != u"WINDOWS"_s && borderByStyle;
    return styledBorder ? 10 : 0;
}

ConfirmationLayout confirmationLayout(bool enableCancel, bool printerList, bool languageList,
                                      bool secondLanguageList,
                                      TConfirmationOtherButtonType otherButton1,
                                      TConfirmationOtherButtonType otherButton2, int allowance,
                                      double dpiFactor)
{
    // The allowance is added before scaling: 10 with only a language list at factor 1.25 gives 244
    // * 1.25 = 305. Once the language list is shown, the printer list no longer changes the
    // height.
    int height = allowance;
    if (!printerList && !languageList && !secondLanguageList)
        height += 150;
    else if (!languageList)
        height += 200;
    else
        height += secondLanguageList ? 269 : 234;

    // More buttons need a wider panel, so it starts further left: 153 for none of the optional
    // ones, 61 whenever the second extra button is there, 108 otherwise.
    int left = 108;
    if (!enableCancel && otherButton1 == cobtDisabled && otherButton2 == cobtDisabled)
        left = 153;
    else if (otherButton2 != cobtDisabled)
        left = 61;

    return {roundHalfEven(height * dpiFactor), left};
}

int confirmationAnswer(int modalResult)
{
    switch (modalResult) {
    case mrYes:
        return crYes;
    case mrNo:
        return crNo;
    case mrIgnore:
        return crIgnore;
    case mrRetry:
        return crRetry;
    default:
        return crCancel;
    }
}

PrinterListEntries printerListEntries(const QStringList &installed, const QString &storedPrinter,
                                      const QString &previewEntry, const QString &pdfEntry)
{
    PrinterListEntries list;
    list.entries = installed;
    list.printerCount = int(installed.size());
    if (!previewEntry.isEmpty()) {
        // The size before appending is the new entry's index: with two printers, the preview gets
        // 2 and the PDF file 3.
        list.previewIndex = int(list.entries.size());
        list.entries.append(previewEntry);
    }
    if (!pdfEntry.isEmpty()) {
        list.pdfIndex = int(list.entries.size());
        list.entries.append(pdfEntry);
    }
    const int stored = storedPrinter.isEmpty() ? -1 : int(installed.indexOf(storedPrinter));
    if (stored >= 0)
        list.current = stored;
    else if (list.printerCount > 0)
        list.current = 0;
    else
        list.current = list.pdfIndex >= 0 ? list.pdfIndex : list.previewIndex;
    return list;
}

int PrinterListEntries::answer(int index, int confirmationAnswer) const
{
    // Only a yes depends on the chosen entry.
    if (confirmationAnswer != crYes)
        return confirmationAnswer;
    // An entry not offered has index -1, the same as no selection, so negative indexes must not
    // match.
    if (index >= 0 && index == previewIndex)
        return crPreview;
    if (index >= 0 && index == pdfIndex)
        return crPdf;
    return confirmationAnswer;
}

bool refusesSameLanguages(bool secondLanguageAsked, bool secondLanguageTicked, int languageIndex,
                          int secondLanguageIndex, int modalResult)
{
    return secondLanguageAsked && secondLanguageTicked && languageIndex == secondLanguageIndex &&
           modalResult == mrYes;
}

bool stepProcessesEvents(int position)
{
    // Position 0 counts as well, then 300, 600 and so on.
    return position % 300 == 0;
}
