/*
 * Gives the rest of the program its common services on the main window: balloons, filled selection
 * lists, language switching, names, addresses and rounding data. The balloon calls all end in
 * showBalloon, and most list builders go through fillList. A language load starts from the stored
 * setting, the remembered start language or a print language, and runs through loadLanguageFile,
 * which changes the locale, then the texts, then what open windows still show in the old language.
 * Printing and previews switch the texts for a while, with LanguageBeforePrint as the mark that a
 * switch is on, and the stored setting stays as it was. Rounding is looked up per document kind,
 * with one base value behind it.
 */
#include "shell/tmainform.h"

#include "data/users/users.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/shared/silentabort.h"
#include "foundation/text/addressjoin.h"
#include "foundation/text/searchfilter.h"
#include "foundation/translation/tkorvlanguage.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/dataset/displayformat.h"
#include "foundation/ui/balloonwidget.h"
#include "foundation/ui/colormath.h"
#include "foundation/ui/dateboxformats.h"
#include "foundation/ui/uienvironment.h"
#include "data/datamodule/tdataform.h"
#include "data/users/quilmoauthdata.h"
#include "printing/invoice/treportform.h"
#include "shell/core/mainformservices.h"
#include "shell/ledgoraapplication.h"
#include "shell/leftovertexts.h"
#include "shell/settings/languagefiles.h"
#include "shell/startlanguage.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QTimer>

#include <algorithm>
#include <utility>

#include <pwd.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The standard width of a balloon and the least width a caller may ask for.
constexpr int BalloonWidth = 600;
// A smaller width is not raised to this limit but replaced by the standard one: 200 stays 200,
// while 150 becomes 600.
constexpr int LeastBalloonWidth = 200;

// The balloon's own icons: 0 none, 1 information, 2 warning, 3 error.
std::optional<int> balloonIcon(int icon)
{
    // Callers count the icons differently from the balloon: their 0, 1 and 2 become 1, 2 and 3,
    // and their 4 means no icon. Any other number, 3 included, gives no value, so that showBalloon
    // can tell "no icon" from "not known".
    switch (icon) {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
        return 3;
    case 4:
        return 0;
    default:
        return std::nullopt;
    }
}

// Where a balloon points at a control: the middle of its lower edge.
QPoint anchorOf(const QWidget *control)
{
    // The point is in screen coordinates, the same kind that the calls with X and Y hand to
    // showBalloon.
    return control->mapToGlobal(QPoint(control->width() / 2, control->height()));
}

} // namespace

void TMainForm::ShowInformationBalloon(const QString &Title, const QString &Text, QWidget *Control,
                                       int Icon)
{
    ShowInformationBalloon(Title, Text, Control, Icon, BalloonWidth);
}

void TMainForm::ShowInformationBalloon(const QString &Title, const QStringList &Lines,
                                       QWidget *Control, int Icon)
{
    ShowInformationBalloon(Title, Lines.join(u'\n'), Control, Icon, BalloonWidth);
}

void TMainForm::ShowInformationBalloon(const QString &Title, const QStringList &Lines,
                                       QWidget *Control, int Icon, int Width)
{
    ShowInformationBalloon(Title, Lines.join(u'\n'), Control, Icon, Width);
}

void TMainForm::ShowInformationBalloon(const QString &Title, const QString &Text, QWidget *Control,
                                       int Icon, int Width)
{
    // Without a control there is nothing to point at, so the call does nothing; a balloon already
    // on the screen stays as it is.
    if (!Control)
        return;
    showBalloon(Title, Text, anchorOf(Control), Icon, Width);
}

void TMainForm::ShowInformationBalloonPos(const QString &Title, const QString &Text, int X, int Y,
                                          int Icon)
{
    showBalloon(Title, Text, QPoint(X, Y), Icon, BalloonWidth);
}

void TMainForm::ShowInformationBalloonPos(const QString &Title, const QStringList &Lines, int X,
                                          int Y, int Icon)
{
    showBalloon(Title, Lines.join(u'\n'), QPoint(X, Y), Icon, BalloonWidth);
}

void TMainForm::ShowInformationBalloonPos(const QString &Title, const QStringList &Lines, int X,
                                          int Y, int Icon, int Width)
{
    showBalloon(Title, Lines.join(u'\n'), QPoint(X, Y), Icon, Width);
}

void TMainForm::ShowInformationBalloonPos(const QString &Title, const QString &Text, int X, int Y,
                                          int Icon, int Width)
{
    showBalloon(Title, Text, QPoint(X, Y), Icon, Width);
}

// The common end of every balloon call. The one balloon widget is used again each time, so title,
// icon, text, width and delay are all set before showAt. The delay counts the characters of the
// text alone, 60 for each: a text of 100 characters asks for 6000, which wins over a time-out of
// 5000 but loses to one of 8000.
void TMainForm::showBalloon(const QString &title, const QString &text, const QPoint &globalAnchor,
                            int icon, int width)
{
    if (!m_balloon)
        return;
    // An icon number that balloonIcon does not know leaves m_balloonIcon alone, so the balloon
    // takes the icon of the showing before.
    if (const std::optional<int> own = balloonIcon(icon))
        m_balloonIcon = *own;
    m_balloon->setTitle(title, m_balloonIcon);
    m_balloon->setMessage(text);
    // Every showing sets its own width, so an asked width holds for that showing only.
    m_balloon->setMaxWidth(width >= LeastBalloonWidth ? width : BalloonWidth);
    // The balloon stays longer for a longer text, at least the time-out.
    m_balloon->setAutoHideDelay(std::max(m_balloonTimeOut, int(text.size()) * 60));
    m_balloon->showAt(globalAnchor);
}

void TMainForm::SetInformationBalloonDesign(const QFont &Font, TColor BackgroundColor)
{
    if (!m_balloon)
        return;
    m_balloon->setFont(Font);
    // Only the background is the caller's; the text colour is read back from the balloon and
    // handed in again unchanged.
    m_balloon->setColors(toQColor(BackgroundColor), m_balloon->textColor());
    m_balloon->setMaxWidth(BalloonWidth);
}

void TMainForm::SetInformationBalloonFunctions(int TimeOut)
{
    // This is the lower limit of the delay and is read at the next showing; a balloon already up
    // keeps the delay it was shown with.
    m_balloonTimeOut = TimeOut;
}

void TMainForm::CloseInformationBalloon()
{
    if (m_balloon)
        m_balloon->hide();
}

bool TMainForm::GetBalloonHintSemafor() const
{
    // The semaphore is no stored flag but the running state of the object that
    // SetBalloonHintSemafor starts.
    return m_balloonHintSemafor->isActive();
}

void TMainForm::SetBalloonHintSemafor()
{
    m_balloonHintSemafor->start();
}

void TMainForm::CheckPrintersExists()
{
    if (m_application.PrinterInstalled)
        return;
    // The message comes before the abort, so the user learns why the work ended. The caller gets
    // no return value to test.
    m_application.Dialogs().Information(text(u"PrinterIsNotInstalledInformation"_s), false,
                                        itWarning);
    abortSilently();
}

void TMainForm::CheckPrinterIsOK(const QString &) {}

// Puts the texts of the keys into the list in the given order, so a key's place is its item index;
// moving a key changes what a stored or compared index means. The texts are those of the language
// loaded at the time of the call.
void TMainForm::fillList(QComboBox *list, const QStringList &keys)
{
    // Clearing first lets a list be filled again, after a language change for example, without
    // doubled items. The selection goes with it, so a caller that wants to keep it must note the
    // index beforehand and set it again.
    list->clear();
    for (const QString &key : keys)
        list->addItem(text(key));
}

void TMainForm::CreateInvoiceOrderList(QComboBox *List)
{
    fillList(List, {u"DatumCaption"_s, u"SorszamCaption"_s, u"VevoCaption"_s, u"TeljkeltCaption"_s,
                    u"FizhatCaption"_s, u"NoteCaption"_s});
}

void TMainForm::CreateOrderList(QComboBox *List, bool CustomerSide, bool WithFulfilmentDate)
{
    QStringList keys{u"DatumCaption"_s, u"SorszamCaption"_s,
                     CustomerSide ? u"VevoCaption"_s : u"ProviderCaption"_s};
    // The optional entry stands before the note, so the note's index depends on the flag: 3
    // without the fulfilment date, 4 with it.
    if (WithFulfilmentDate)
        keys.append(u"TeljkeltCaption"_s);
    keys.append(u"NoteCaption"_s);
    fillList(List, keys);
}

void TMainForm::CreateYesNoList(QComboBox *List)
{
    fillList(List, {u"YesCaption"_s, u"NoCaption"_s});
}

void TMainForm::CreateTimeShareList(QComboBox *List)
{
    fillList(List, {u"NapCaption"_s, u"HetCaption"_s, u"HonapCaption"_s, u"EvesCaption"_s});
}

void TMainForm::CreateSzlatipList(QComboBox *List)
{
    fillList(List, {u"NormalCaption"_s, u"ExceptStornoCaption"_s, u"StornoCaption"_s,
                    u"SztornozottCaption"_s, u"HelyesbitoCaption"_s});
    // These three are put together from two texts, which fillList cannot do, and must follow it
    // because it clears the list. They take the indexes 5, 6 and 7 after the five plain kinds.
    for (const QString &kind : {u"AllCaption"_s, u"OpenShortCaption"_s, u"UsedShortCaption"_s})
        List->addItem(text(u"DepositInvoiceCaption"_s) + u" ("_s + text(kind).toLower() + u')');
}

void TMainForm::CreateDepositInvTypeList(QComboBox *List)
{
    List->clear();
    // The first item joins two texts with a slash and is no single key, hence no fillList here.
    // The indexes are 0 for both states together, 1 active, 2 inactive and 3 storno.
    List->addItem(text(u"ActiveCaption"_s) + u'/' + text(u"InactiveCaption"_s));
    for (const QString &key : {u"ActiveCaption"_s, u"InactiveCaption"_s, u"StornoCaption"_s})
        List->addItem(text(key));
}

void TMainForm::CreateSzempontList(QComboBox *List)
{
    fillList(List, {u"ErtekCaption"_s, u"MennyisegCaption"_s});
}

void TMainForm::CreateDiagramTypeList(QComboBox *List)
{
    fillList(List, {u"BarSeriesCaption"_s, u"HorizontalBarSeriesCaption"_s, u"PieSeriesCaption"_s,
                    u"LineSeriesCaption"_s, u"AreaSeriesCaption"_s});
}

void TMainForm::CreateKeszletOrderList(QComboBox *List)
{
    fillList(List, {u"SZJCaption"_s, u"DenominationCaption"_s, u"CikkszamCaption"_s,
                    u"KeszletCaption"_s});
}

void TMainForm::CreateRoundZoneList(QComboBox *List)
{
    // For the first five items the index equals the number of decimals, 0 to 4; index 5 is the
    // automatic choice.
    fillList(List, {u"Round0DecimalCaption"_s, u"Round1DecimalCaption"_s, u"Round2DecimalCaption"_s,
                    u"Round3DecimalCaption"_s, u"Round4DecimalCaption"_s, u"AutomaticCaption"_s});
}

// Loads the language of the stored setting, so Config must exist by now. An empty setting passes
// the name check below and is remembered as empty, which LoadStartLanguage turns into the
// Hungarian file.
void TMainForm::LoadLanguage()
{
    const QString fileName = Config->GetLanguage();
    loadLanguageFile(fileName);
    // The next start-up window speaks it before the database is open; a name that is no file of
    // the language folder is not kept.
    if (fileName == QFileInfo(fileName).fileName())
        StartLanguage::remember(fileName);
}

void TMainForm::LoadStartLanguage()
{
    // Config is not asked here, since this runs before the stored setting can be read; the name
    // LoadLanguage kept last time stands in for it.
    const QString remembered = StartLanguage::remembered();
    loadLanguageFile(remembered.isEmpty() ? u"KVI_hungarian.lng"_s : remembered);
}

void TMainForm::loadLanguageFile(const QString &fileName)
{
    // What a window set once when it was built follows the new language too: a caption can change
    // only when the language's lines did (the same file loaded again changes none).
    const QStringList linesBefore = m_language->Items();
    // The old lines are the means of finding old captions in the windows, so they must be copied
    // before any load overwrites them. The work is skipped when the load changed nothing.
    const auto translateLeftovers = [this, &linesBefore] {
        if (m_language->Items() == linesBefore)
            return;
        LeftoverTexts(linesBefore)
            .translate(QApplication::topLevelWidgets(),
                       [this](const QString &key) { return m_language->getvalue(key); });
    };
    const QString file = ownLanguageFile(fileName);
    // A name that is empty, holds a folder or has no file behind it ends here with the built-in
    // texts; the locale and the language object's file name stay as they were.
    if (file.isEmpty()) {
        m_language->loaddeflanguage();
        return;
    }
    // Dates, month names and number boxes follow the program's language, not the desktop's: set
    // before the texts, so that what a window writes with its texts (a date) speaks it too.
    if (const std::optional<QLocale> locale = LanguageFiles::programLocale(fileName))
        useProgramLocale(*locale);
    // The file name goes in before the load, because loadlanguage() is given none.
    // TextsLanguageFile later reads it back to tell which file the texts came from.
    m_language->setFilename(file);
    m_defaultsBehindLanguageFile = true;
    // The start-up window has read the same file already when it was the one kept.
    if (const TKorvLanguage *startLanguage = m_application.startLanguage())
        m_language->loadlanguage(*startLanguage);
    else
        m_language->loadlanguage();
    // The flag covers the load alone and is down again before the windows are translated.
    m_defaultsBehindLanguageFile = false;
    translateLeftovers();
}

void TMainForm::useProgramLocale(const QLocale &locale)
{
    // A default-made QLocale takes the default of that moment, so it must be made before
    // setDefault; afterwards it would already be the new locale. The old date format is read ahead
    // of setScreenDateLocale for the same reason: followEverywhere needs both old values to
    // recognise the boxes that used them.
    const QLocale before;
    QLocale::setDefault(locale);
    // The date boxes made before show their dates as the language writes them.
    const QString dateBefore = DisplayFormat::screenDateFormat();
    DisplayFormat::setScreenDateLocale(locale);
    DateBoxFormats::followEverywhere(before, dateBefore);
    // Qt's own dialogs (Save As, the message boxes' buttons) in the same language.
    LanguageFiles::useQtTranslation(locale);
    // A window keeps the locale it was made with: those made before the language was known
    // (the pages among them) take it now, with every control in them that has none of its own.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // Qt sets this attribute on a widget that was given a locale explicitly; such a window
        // keeps its own.
        if (!window->testAttribute(Qt::WA_SetLocale))
            window->unsetLocale();
    }
}

bool TMainForm::IsValidNewLanguage(const QString &FileName)
{
    // Only the first four characters count, in either case: "kvi_x.lng" passes, "KVI" is too
    // short. Whether the file exists is not looked at.
    return FileName.left(4).toUpper() == u"KVI_"_s;
}

QString TMainForm::ownLanguageFile(const QString &fileName) const
{
    // Only a file of the program's own language folder: the name comes from a setting.
    if (fileName.isEmpty() || fileName != QFileInfo(fileName).fileName())
        return QString();
    // The result is the full path, and an empty string is the one answer for every refusal:
    // "../KVI_x.lng" fails the name check above, a folder or a missing file fails isFile.
    const QString file = QDir(fAppDir).filePath(u"Language/"_s + fileName);
    return QFileInfo(file).isFile() ? file : QString();
}

void TMainForm::InitSecondLanguage(const QString &FileName)
{
    const QString file = ownLanguageFile(FileName);
    if (file.isEmpty()) {
        // The built-in texts, as for a language file that is gone.
        m_secondLanguage->setFilename(QDir(fAppDir).filePath(u"Language/"_s +
                                                             QFileInfo(FileName).fileName()));
        // The file name was set although no such file is there, because a filled name is what
        // marks the second language as in use: GetAsSecondLanguage would otherwise return empty
        // strings instead of the built-in texts.
        m_secondLanguage->loaddeflanguage();
        return;
    }
    m_secondLanguage->setFilename(file);
    m_secondLanguage->loadlanguage();
}

void TMainForm::setReportPrinter(const QString &printerName)
{
    // The name is kept even while there is no report form to hand it to.
    ReportPrinterName = printerName;
    if (TReportForm *reports = m_application.ReportForm())
        reports->SetPrinter(printerName);
}

QString TMainForm::GetAsSecondLanguage(const QString &Key) const
{
    if (m_secondLanguage->Filename().isEmpty())
        return QString();
    return m_secondLanguage->getvalue(Key);
}

QString TMainForm::TextsLanguageFile() const
{
    // The loaded file differs from the setting only during a print switch, so the language object
    // is asked only then.
    if (LanguageBeforePrint.isEmpty() || m_language->Filename().isEmpty())
        return Config->GetLanguage();
    return QFileInfo(m_language->Filename()).fileName();
}

QString TMainForm::SecondLanguageFile() const
{
    if (m_secondLanguage->Filename().isEmpty())
        return Config->GetSecondLanguage();
    return QFileInfo(m_secondLanguage->Filename()).fileName();
}

// Switches the texts to the file at PrintLanguageIndex_Active in the folder's list; an index
// outside the list changes nothing. Without force, a choice equal to the stored language returns
// at once, even if another print language is loaded at that moment, so going back needs
// ResetPrinterLanguage.
void TMainForm::SetPrinterLanguage(bool force)
{
    const QList<LanguageFile> files = LanguageFiles::scan(QDir(fAppDir).filePath(u"Language"_s));
    if (PrintLanguageIndex_Active < 0 || PrintLanguageIndex_Active >= files.size())
        return;
    const QString chosen = files[PrintLanguageIndex_Active].fileName.trimmed();
    const QString current = Config->GetLanguage();
    if (chosen == current && !force)
        return;
    // Only the texts switch: the stored language stays the program's, whatever ends the print.
    if (LanguageBeforePrint.isEmpty())
        LanguageBeforePrint = current;
    // loadLanguageFile is called directly, as LoadLanguage would load the stored language and
    // remember it for the next start.
    loadLanguageFile(chosen);
}

int TMainForm::CurrentPrintLanguageIndex() const
{
    // Outside a print switch PrintLanguageIndex_Active may hold an older choice, so the program's
    // own language index is given instead.
    return LanguageBeforePrint.isEmpty() ? languageIndex() : PrintLanguageIndex_Active;
}

// Sets the preview's languages and returns the function that puts the earlier state back. The
// caller must run it when the preview ends and while this window still exists, since it holds the
// window's pointer. A negative SecondLanguage leaves the second language alone, both now and on
// the way back.
std::function<void()> TMainForm::UsePreviewLanguages(int Language, int SecondLanguage)
{
    const int activeBefore = PrintLanguageIndex_Active;
    const bool switchedBefore = !LanguageBeforePrint.isEmpty();
    const QString secondBefore = m_secondLanguage->Filename();
    if (SecondLanguage >= 0)
        InitSecondLanguage(GetFilenameByIndex(SecondLanguage));
    PrintLanguageIndex_Active = Language;
    // The stored language needs the reset: SetPrinterLanguage(false) would return early and leave
    // the texts of an earlier print switch in place.
    if (GetFilenameByIndex(Language) == Config->GetLanguage())
        ResetPrinterLanguage();
    else
        SetPrinterLanguage(false);
    return [this, activeBefore, switchedBefore, secondBefore, SecondLanguage] {
        PrintLanguageIndex_Active = activeBefore;
        // With the stored language A and no switch before, a preview in B loads B and this resets
        // to A. If a switch to C was on, its index is back already and force loads C again, even
        // where C equals the stored language.
        if (switchedBefore)
            SetPrinterLanguage(true);
        else
            ResetPrinterLanguage();
        if (SecondLanguage >= 0) {
            // An empty file name turns the second language off again. Otherwise only the bare name
            // is passed, because InitSecondLanguage does not accept a name with a folder in it.
            if (secondBefore.isEmpty())
                m_secondLanguage->setFilename(QString());
            else
                InitSecondLanguage(QFileInfo(secondBefore).fileName());
        }
    };
}

void TMainForm::ResetPrinterLanguage()
{
    if (LanguageBeforePrint.isEmpty())
        return;
    // The mark is cleared and the language then read from Config, not from the kept name, so a
    // setting changed during the print takes effect. Without a switch the call does nothing and
    // may be repeated.
    LanguageBeforePrint.clear();
    LoadLanguage();
}

QStringList TMainForm::languageNames() const
{
    QStringList names;
    // The names stand in the order of the scan, and that place is the index GetFilenameByIndex and
    // languageFlagPath expect. Each call scans the folder anew, so an index holds only while the
    // folder's files stay the same.
    for (const LanguageFile &file : LanguageFiles::scan(QDir(fAppDir).filePath(u"Language"_s)))
        names.append(file.displayName);
    return names;
}

int TMainForm::languageIndex() const
{
    // Config is tested here, so this one can be asked before the settings exist; the search then
    // gets an empty name.
    return LanguageFiles::selectedIndex(LanguageFiles::scan(QDir(fAppDir).filePath(u"Language"_s)),
                                        Config ? Config->GetLanguage() : QString());
}

QString TMainForm::languageFlagPath(int index) const
{
    const QList<LanguageFile> files = LanguageFiles::scan(QDir(fAppDir).filePath(u"Language"_s));
    return index >= 0 && index < files.size() ? files[index].flagPath : QString();
}

QString TMainForm::GetFilenameByIndex(int Index) const
{
    const QList<LanguageFile> files = LanguageFiles::scan(QDir(fAppDir).filePath(u"Language"_s));
    // An index outside the list gives the Hungarian file's name rather than an empty one, whether
    // or not that file exists.
    if (Index < 0 || Index >= files.size())
        return u"KVI_hungarian.lng"_s;
    return files[Index].fileName;
}

int TMainForm::GetIndexByLanguage(const QString &FileName) const
{
    const QList<LanguageFile> files = LanguageFiles::scan(QDir(fAppDir).filePath(u"Language"_s));
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (files[i].fileName == FileName)
            return int(i);
    }
    // A name not found gives 0, the same as the first file, so the result does not tell whether
    // the file is there. The comparison is exact, including upper and lower case.
    return 0;
}

QString TMainForm::GetRPLanguageID() const
{
    // Just two codes exist: any language but Hungarian counts as EN, and so does Hungarian when a
    // second language is needed. The name is searched for lower-case "hungarian".
    if (NeedSecondLanguage || !Config->GetLanguage().contains(u"hungarian"_s))
        return u"EN"_s;
    return u"HU"_s;
}

QString TMainForm::ConcateAddress(const QString &StreetName, const QString &StreetType,
                                  const QString &HouseNumber, const QString &LotNumber,
                                  const QString &District, const QString &Building,
                                  const QString &Stairway, const QString &Floor,
                                  const QString &Door, bool HungarianStyle)
{
    return ::concateAddress(StreetName, StreetType, HouseNumber, LotNumber, District, Building,
                            Stairway, Floor, Door, HungarianStyle);
}

QString TMainForm::ConcateCity(const QString &City, const QString &District)
{
    return ::concateCity(City, District);
}

QString TMainForm::GetFilterTextToSearch(const QString &FieldName, const QString &SearchText)
{
    return ::filterTextToSearch(FieldName, SearchText);
}

QString TMainForm::GetCleanedWindowsUsername()
{
    // The entry lies in storage that getpwuid may overwrite at its next call, so the name is
    // copied into a QString at once. A user without an entry gives an empty name to clean.
    const passwd *entry = getpwuid(geteuid());
    return MainFormServices::cleanedUserName(entry ? QString::fromLocal8Bit(entry->pw_name)
                                                   : QString());
}

QString TMainForm::GetCleanedComputerName()
{
    return MainFormServices::cleanedComputerName(QSysInfo::machineHostName());
}

QString TMainForm::GetLockName() const
{
    return MainFormServices::lockName(LoginedUser().UserName, ComputerName);
}

QString TMainForm::GetMD5HashString(const QString &Text)
{
    // The leading colons reach the free function of the same name; without them the method would
    // call itself without end.
    return ::GetMD5HashString(Text);
}

QString TMainForm::GetDateString(const QDate &Date)
{
    // 5 March 2024 becomes 20240305, so these strings sort in date order. An invalid date gives an
    // empty string.
    return Date.toString(u"yyyyMMdd"_s);
}

QString TMainForm::GetActualRoundFormatStringWithoutThS(TMainCertificateType Kind) const
{
    // Only invoices use a rounding of their own here; every other kind takes the base, even if
    // SetRounding stored one for it.
    const TRoundDataStorage storage = Kind == ctInvoice ? RoundData(ctInvoice) : fRDS_BASE;
    // The limits keep the format valid for any stored precision: 2 gives "0.00", 0 or less gives
    // "0", and 7 gives "0.0000".
    const int decimals = std::clamp(int(storage.TotalData.Precision), 0, 4);
    return decimals == 0 ? u"0"_s : u"0."_s + QString(decimals, u'0');
}

bool TMainForm::TechnicalUserIsExists() const
{
    TDataForm *data = m_application.DataForm();
    // Without a data form or a logged-in user there is nothing to ask, and the answer is no.
    // Further down, a login made of spaces alone also counts as missing.
    if (!data || LoginedUser().UserId < 0)
        return false;
    TQuilmoAuthData login;
    data->GetQuilmoAuthData(LoginedUser().UserId, login);
    return !login.Login.trimmed().isEmpty();
}

QString TMainForm::GetEInvoiceDirectory() const
{
    return Config->GetEInvoiceStorage();
}

bool TMainForm::GetEnvFeeEnabled() const
{
    return Config->GetEnvFeeHandleEnabled();
}

bool TMainForm::GetDRSEnabled() const
{
    return Config->GetDRSEnabled();
}

void TMainForm::ProgressStart(const QString &Caption)
{
    DialogService &dialogs = m_application.Dialogs();
    dialogs.StartAutoProgress(Caption);
    dialogs.IncPercenter();
}

void TMainForm::ProgressStop()
{
    m_application.Dialogs().StopAutoProgress();
}

TRoundDataStorage TMainForm::RoundData(TMainCertificateType kind) const
{
    const auto found = m_documentRounding.find(kind);
    // A kind without an entry gets the base value as it is at the time of the call, so a later
    // SetBaseRounding reaches it too. The lookup uses find because indexing would add an empty
    // entry.
    return found != m_documentRounding.end() ? found->second : fRDS_BASE;
}

void TMainForm::SetRounding(TMainCertificateType kind, const TRoundingMethodData &method)
{
    // A rounding given for receipts is dropped, so this method never gives them one of their own.
    if (kind != ctReceipt)
        m_documentRounding[kind] = roundDataOf(method);
}

void TMainForm::SetBaseRounding(const TRoundingMethodData &method)
{
    // Kinds with an entry from SetRounding are not touched by this.
    fRDS_BASE = roundDataOf(method);
}
