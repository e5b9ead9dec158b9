#pragma once

#include "foundation/shared/dialogservice.h"

#include <QString>
#include <QStringList>

// The sizes, places and answers of the message, confirmation and progress windows, worked out
// apart from the widgets.

// The nearest whole number, a half going to the even neighbour (2.5 gives 2, 3.5 gives 4).
int roundHalfEven(double value);

// The message label's height in the message window: 27 beside the link, 56 without, scaled.
int informationLabelHeight(bool showLink, double dpiFactor);
// How much taller than its height a word-wrapped message label must grow to show its whole text
// at its width: 0 when the text fits, at most the room the window's screen leaves for a window
// of windowHeight (a longer text then shows as much as fits).
class QLabel;
int messageLabelGrowth(const QLabel &label, int windowHeight);
// The OK button's left edge in the message window; an own title moves it to the left.
int informationOkLeft(bool ownTitle, bool otherButton);
// The OK button's caption while the window closes itself: "OK (3)".
QString countdownCaption(const QString &okCaption, int secondsLeft);

// The confirmation window's extra height when its visual style draws its own border.
int styleAllowance(bool useCustomStyle, const QString &activeStyleName, bool borderByStyle);

struct ConfirmationLayout
{
    int height = 0;          // of the window, scaled
    int buttonPanelLeft = 0; // keeps the visible buttons in the middle
};
ConfirmationLayout confirmationLayout(bool enableCancel, bool printerList, bool languageList,
                                      bool secondLanguageList,
                                      TConfirmationOtherButtonType otherButton1,
                                      TConfirmationOtherButtonType otherButton2, int allowance,
                                      double dpiFactor);

// The answer of a confirmation for the window's modal result: 0 yes, 1 no, 3 ignore, 4 retry,
// 2 for cancel and every other way of closing.
int confirmationAnswer(int modalResult);

// The printer list of the confirmation window: the installed printers, then the preview and the
// PDF file when offered (their captions not empty). The stored printer is chosen when it is
// installed, else the first printer, else the PDF file; a stored printer that is gone is not
// listed.
struct PrinterListEntries
{
    QStringList entries;
    int printerCount = 0; // the first entries are printers
    int previewIndex = -1;
    int pdfIndex = -1;
    int current = -1;
    // The answer of the window with the entry at index chosen: a yes becomes crPreview or crPdf
    // for those two entries; every other answer stays.
    int answer(int index, int confirmationAnswer) const;
};
PrinterListEntries printerListEntries(const QStringList &installed, const QString &storedPrinter,
                                      const QString &previewEntry, const QString &pdfEntry);

// Whether a Yes must be refused because the print language and the second language are the
// same while the second language is asked for and ticked.
bool refusesSameLanguages(bool secondLanguageAsked, bool secondLanguageTicked, int languageIndex,
                          int secondLanguageIndex, int modalResult);

// Whether a step at this position lets pending events through first: every 300th step.
bool stepProcessesEvents(int position);
