/*
 * Hands a closed invoice to online reporting and answers the callbacks that come back with texts,
 * credentials and dialogs. The close path runs through InvoiceClosed: it applies the proxy
 * setting, checks for credentials, then starts the matching operation or asks the user to enter
 * them. Status and validation numbers are turned into captions by switches, each caption being a
 * translation looked up by key with a Hungarian fallback. Two members carry state between calls:
 * the last given proxy, used again at the next close, and the busy flag, which ties Busy,
 * QuilmoCallProgress and HideBusy together. Window hooks that are not set are replaced by a plain
 * message or the log, or the step is left out.
 */
#include "invoicequilmoreporting.h"

#include "data/datamodule/tdataform.h"
#include "data/users/users.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"

#include <QLoggingCategory>

#include <exception>

using namespace Qt::StringLiterals;

// Warnings logged here can be filtered under this name with Qt's logging rules.
Q_LOGGING_CATEGORY(lcInvoiceReporting, "ledgora.invoice.reporting")

namespace {

// An unset lookup is a valid argument: the static text functions default to one, and an empty
// std::function tests false, so it is not called. A translation that comes back empty counts as
// missing too, so the fallback is shown rather than a blank caption.
QString keyed(const InvoiceQuilmoReporting::TextLookup &text, const QString &key,
              const QString &fallback)
{
    const QString answer = text ? text(key) : QString();
    return answer.isEmpty() ? fallback : answer;
}

// This caption and the next are shared by the inner status and the display status, which both use
// 0 for unknown and 2 for an error. Keeping each in one place stops the two switches from drifting
// apart.
QString unknownStatusText(const InvoiceQuilmoReporting::TextLookup &text)
{
    return keyed(text, u"InvEdQuilmoUnknownStatusCaption"_s, u"Ismeretlen státusz"_s);
}

QString reportErrorText(const InvoiceQuilmoReporting::TextLookup &text)
{
    return keyed(text, u"InvEdQuilmoReportErrorCaption"_s, u"Hiba a lejelentés közben"_s);
}

QString ossStatusText(const InvoiceQuilmoReporting::TextLookup &text)
{
    return keyed(text, u"InvEdQuilmoOssStatusCaption"_s,
                 u"Egyablakos Rendszerben (OSS) kezelve"_s);
}

} // namespace

// The handler is built before the operations because it is declared first in the class, and the
// operations take a reference to it; swapping the two declarations would pass on an unbuilt
// object. The data, dialogs, texts and user are held by reference, so they must outlive this
// object. The configuration comes as a function that is called anew at each use, so no TConfig
// reference is kept.
InvoiceQuilmoReporting::InvoiceQuilmoReporting(TDataForm &data, DialogService &dialogs,
                                               const TKorvProvider &texts,
                                               const TLoginedUserData &user,
                                               std::function<TConfig &()> config,
                                               const QString &programFolder)
    : m_data(data)
    , m_dialogs(dialogs)
    , m_texts(texts)
    , m_user(user)
    , m_config(std::move(config))
    , m_handler(data.DataBase, programFolder)
    , m_operations(m_handler, *this)
{
    // The handler is given this object's address as its source of texts and credentials, so the
    // object has to stay where it is for as long as the handler is used.
    m_handler.SetManageQuilmoHandlerGUI(this);
    m_handler.SetManageQuilmoHandlerData(&data.quilmoHandlerData());
}

// Members are destroyed in reverse order of declaration, so m_operations ends before the m_handler
// it was given.
InvoiceQuilmoReporting::~InvoiceQuilmoReporting() = default;

void InvoiceQuilmoReporting::RefreshQuilmoProxy(IQuilmoRequestProxyConfigProvider *proxy)
{
    // Kept even while the proxy is switched off, so that a later call with m_proxySource can bring
    // it back. The pointer is not owned: it must stay valid until another one, or null, takes its
    // place.
    m_proxySource = proxy;
    // Stays false when the setting cannot be read, so the handler then gets no proxy.
    bool enabled = false;
    try {
        enabled = m_config().GetProxyEnable();
    } catch (const std::exception &) {
    }
    m_handler.SetProxyProvider(enabled ? proxy : nullptr);
}

// The returned function captures this, so it must not be kept longer than the object. The callers
// here use it up within their own call.
InvoiceQuilmoReporting::TextLookup InvoiceQuilmoReporting::lookup() const
{
    return [this](const QString &key) { return m_texts.GetValue(key); };
}

QString InvoiceQuilmoReporting::InvoiceStatusText(int InvoiceID) const
{
    QString text;
    // The cast is needed because the interface declares the text method non-const, while it
    // changes nothing in this object but only fills the given string. For a display status without
    // a caption the text stays empty.
    const_cast<InvoiceQuilmoReporting *>(this)->GetQuilmoGUIStatusByLanguage(
        m_handler.GetGUIStatus(InvoiceID), text);
    return text;
}

bool InvoiceQuilmoReporting::Reported(int InvoiceID) const
{
    // The test is a range over the enumerators' numeric order, both ends included. A new status
    // numbered between the two bounds would count as reported, and reordering the enumeration
    // would change the answer.
    const int status = m_handler.GetGUIStatus(InvoiceID);
    return status >= int(TQuilmoGUIStatus::SentQueryNeeded) &&
           status <= int(TQuilmoGUIStatus::ReportedWithWarnings);
}

bool InvoiceQuilmoReporting::AffectedByReporting(int InvoiceID) const
{
    return m_handler.IsAffectedByQuilmo(InvoiceID);
}

// Runs once the invoice is already stored, so a std::exception from the hand-off ends in a log
// entry and does not reach the closing code. ReferenceID is used just for a correcting invoice.
void InvoiceQuilmoReporting::InvoiceClosed(int InvoiceID, int ReferenceID, bool Correcting)
{
    try {
        // Has to come before the operations below, since they work through the same handler and
        // would otherwise use the proxy setting of the previous refresh.
        RefreshQuilmoProxy(m_proxySource);
        if (!m_handler.CheckAuthDataExists()) {
            // Set before the question is asked, so the mark does not depend on the user's answer
            // or on the settings page opening.
            m_handler.SetInnerStatusIfNull(InvoiceID, int(TQuilmoInnerStatus::ToBeReported));
            HandleAuthDataNotExists();
            return;
        }
        if (Correcting)
            m_operations.QUILMO_CloseModifyInvoice(InvoiceID, ReferenceID);
        else
            m_operations.QUILMO_CloseNewInvoice(InvoiceID);
    } catch (const std::exception &e) {
        // The invoice is stored and waiting; the next run reports it.
        qCWarning(lcInvoiceReporting) << "The closed invoice could not be handed to reporting:"
                                      << e.what();
    }
}

// Takes display statuses, the numbers GUIStatusText uses, plus 27 for OSS. Status 0 has no hint
// and falls to the empty default.
QString InvoiceQuilmoReporting::StatusPictureHint(int guiStatus, const TextLookup &text)
{
    switch (guiStatus) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
        // The continued pieces of a long text carry no u prefix: adjacent literals are joined by
        // the compiler, and the prefix and the _s suffix then hold for the whole.
        return keyed(text, u"InvEdQuilmoSentHint"_s,
                     u"NAV felé elküldve, de végleges státusz nélkül - további frissítés "
                     "szükséges!"_s);
    case 6:
        return keyed(text, u"InvEdQuilmoDoneHint"_s,
                     u"Sikeresen lejelentve a NAV felé - további beavatkozást nem igényel!"_s);
    case 7:
        return keyed(text, u"InvEdQuilmoAbortedHint"_s,
                     u"Megszakítva a NAV által - a legtöbb esetben további beavatkozást "
                     "igényel!"_s);
    case 8:
        return keyed(text, u"InvEdQuilmoDoneWithWarningHint"_s,
                     u"A NAV lejelentett státuszba vette  de  figyelmeztetést adott hozzá, "
                     "ellenőrizze a [Státusz részletek] funkcióval - bizonyos esetekben "
                     "beavatkozás szükséges!"_s);
    case 27:
        return keyed(text, u"InvEdQuilmoOssHint"_s,
                     u"Az adott számla az Egyablakos Rendszerben (OSS) van kezelve, így az NINCS "
                     "LEJELENTVE a NAV felé"_s);
    default:
        return {};
    }
}

// The three status scales use the same numbers for different things, so a value must go to its own
// method: 3 is accepted by the authority here, successfully reported in
// GetQuilmoInvoiceStatusByLanguage, and sent but awaiting a refresh in GUIStatusText. An unlisted
// number leaves the caller's text as it was.
void InvoiceQuilmoReporting::GetQuilmoInnerStatusBylanguage(int status, QString &text)
{
    const TextLookup texts = lookup();
    switch (status) {
    case 0: text = unknownStatusText(texts); break;
    case 1:
        text = keyed(texts, u"InvEdQuilmoToBeReportedCaption"_s, u"Lejelentés szükséges"_s);
        break;
    case 2: text = reportErrorText(texts); break;
    case 3:
        text = keyed(texts, u"InvEdQuilmoAcceptedByAuthorityCaption"_s, u"NAV által befogadva"_s);
        break;
    case 27: text = ossStatusText(texts); break;
    default: break;
    }
}

void InvoiceQuilmoReporting::GetQuilmoInvoiceStatusByLanguage(int status, QString &text)
{
    const TextLookup texts = lookup();
    switch (status) {
    case 1: text = keyed(texts, u"InvEdQuilmoReceivedCaption"_s, u"Befogadva"_s); break;
    // Two stored values share one caption, so the text alone does not tell 2 from 5.
    case 2:
    case 5:
        text = keyed(texts, u"InvEdQuilmoProcessingCaption"_s, u"Feldolgozás alatt"_s);
        break;
    case 3:
        text = keyed(texts, u"InvEdQuilmoReportedCaption"_s, u"Sikeresen lejelentve"_s);
        break;
    case 4: text = keyed(texts, u"QuilmoLegendAbortedCaption"_s, u"Megszakítva"_s); break;
    default: break;
    }
}

// Wraps GUIStatusText for the handler's out-parameter form. That function returns an empty string
// for an unlisted status, and the check turns this into leaving the caller's text alone, as the
// other status methods do.
void InvoiceQuilmoReporting::GetQuilmoGUIStatusByLanguage(int status, QString &text)
{
    const QString known = GUIStatusText(status, lookup());
    if (!known.isEmpty())
        text = known;
}

QString InvoiceQuilmoReporting::ListStatusText(int status, int innerStatus, const TextLookup &text)
{
    // A stored 0 means no status and is passed as an invalid QVariant, not as the number 0: status
    // 0 gives QVariant(), status 3 gives QVariant(3). The inner status goes along in both cases.
    const int guiStatus =
        TQuilmoHandler::GetGUIStatus(innerStatus, status > 0 ? QVariant(status) : QVariant());
    // Answered here because GUIStatusText has no OSS caption and the row would otherwise stay
    // blank.
    if (guiStatus == int(TQuilmoGUIStatus::OneStopShop))
        return ossStatusText(text);
    return GUIStatusText(guiStatus, text);
}

// An empty result means the status is not listed; GetQuilmoGUIStatusByLanguage relies on that, so
// a new case must not return an empty text.
QString InvoiceQuilmoReporting::GUIStatusText(int status, const TextLookup &text)
{
    switch (status) {
    case 0: return unknownStatusText(text);
    case 1: return keyed(text, u"InvEdQuilmoMarkedCaption"_s, u"Lejelentésre jelölve"_s);
    case 2: return reportErrorText(text);
    case 3:
        return keyed(text, u"InvEdQuilmoSentCaption"_s, u"Elküldve, frissítés szükséges..."_s);
    case 4:
        return keyed(text, u"InvEdQuilmoReceivedByAuthorityCaption"_s, u"Befogadva a NAV által"_s);
    case 5:
        return keyed(text, u"InvEdQuilmoProcessingAtAuthorityCaption"_s,
                     u"Feldolgozás alatt a NAV-nál"_s);
    case 6:
        return keyed(text, u"InvEdQuilmoReportedToAuthorityCaption"_s,
                     u"Sikeresen lejelentve a NAV felé"_s);
    case 7:
        return keyed(text, u"InvEdQuilmoAbortedByAuthorityCaption"_s,
                     u"Megszakítva a NAV által"_s);
    case 8:
        return keyed(text, u"QuilmoLegendDoneWithWarningCaption"_s,
                     u"Figyelmeztetéssel lejelentve"_s);
    default: return {};
    }
}

void InvoiceQuilmoReporting::GetQuilmoBusinessValidationMessageByLanguage(int code, QString &text)
{
    // Codes 1 to 31, both ends included, empty the text; with any other code the caller's text is
    // kept.
    if (code >= 1 && code <= 31)
        text.clear();
}

void InvoiceQuilmoReporting::GetQuilmoTechnicalValidationResultByLanguage(
    TQuilmoTechnicalValidationResult result, QString &text)
{
    // There is no default branch: a value outside the listed ones leaves the text unchanged, while
    // Default clears it.
    switch (result) {
    case TQuilmoTechnicalValidationResult::Default: text.clear(); break;
    case TQuilmoTechnicalValidationResult::Critical:
        text = Text(u"InvEdQuilmoCriticalCaption"_s, u"Kritikus"_s);
        break;
    case TQuilmoTechnicalValidationResult::Error:
        text = Text(u"QuilmoLegendErrorCaption"_s, u"Hiba"_s);
        break;
    }
}

QString InvoiceQuilmoReporting::GetQuilmoTechnicalValidationMessageByLanguage(
    TInvoiceStatusTechnicalValidationCode code, const QString &message)
{
    return TechnicalMessageText(code, message, lookup());
}

QString InvoiceQuilmoReporting::TechnicalMessageText(TInvoiceStatusTechnicalValidationCode code,
                                                     const QString &message,
                                                     const TextLookup &text)
{
    // The field hints below make sense for schema violations alone; with any other code the
    // authority's own message goes through as it came.
    if (code != TInvoiceStatusTechnicalValidationCode::SCHEMA_VIOLATION)
        return message;
    // The tests are independent and a later one overwrites an earlier hint. A message naming both
    // [postalCode] and [vatCode] therefore gives the VAT code hint, and the order of the tests is
    // the order of precedence. The brackets are part of the search, so the bare word postalCode
    // does not match.
    QString hint;
    if (message.contains(u"[publicPlaceCategory]"_s))
        hint = keyed(text, u"InvEdQuilmoCheckPublicPlaceKindHint"_s,
                     u"Ellenőrizze a [közterület jellege] mező kitöltöttségét a szállító vagy a "
                     "vevő címénél!"_s);
    if (message.contains(u"[postalCode]"_s))
        hint = keyed(text, u"InvEdQuilmoCheckPostalCodeFieldHint"_s,
                     u"Ellenőrizze az [irányítószám] mező helyes kitöltöttségét a szállító vagy a "
                     "vevő címében!"_s);
    if (message.contains(u"[vatCode]"_s))
        hint = keyed(text, u"InvEdQuilmoCheckProductVatCodesHint"_s,
                     u"Ellenőrizze az áfakód(ok) helyes kitöltöttségét a termék(ek)nél!"_s);
    return hint.isEmpty() ? message : hint;
}

void InvoiceQuilmoReporting::GetQuilmoBusinessValidationResultByLanguage(
    TQuilmoBusinessValidationResult result, QString &text)
{
    switch (result) {
    case TQuilmoBusinessValidationResult::Default: text.clear(); break;
    case TQuilmoBusinessValidationResult::Warning:
        text = Text(u"WarningCaption"_s, u"Figyelmeztetés"_s);
        break;
    case TQuilmoBusinessValidationResult::Error:
        text = Text(u"QuilmoLegendErrorCaption"_s, u"Hiba"_s);
        break;
    case TQuilmoBusinessValidationResult::Info:
        text = Text(u"InformationCaption"_s, u"Információ"_s);
        break;
    }
}

// Builds the advice for a numbered schema check. Hints 1 to 6 have a check and a tip; 7 joins two
// plain sentences without the tip label, and any other number gives an empty string. Line ends are
// carriage returns, as in the other messages composed here.
QString InvoiceQuilmoReporting::GetQuilmoXSDValidationErrorByLanguage(int hint)
{
    // The check asked for, then after an empty line its tip.
    const auto advice = [this](const QString &checkKey, const QString &check,
                               const QString &tipKey, const QString &tip) {
        // The parts are translated one by one, so a language lacking one of them shows that part
        // in Hungarian and the rest translated. The result reads: check, empty line, "[Tipp]  >  "
        // and the tip.
        return Text(checkKey, check) + u"\r\r"_s + Text(u"InvEdQuilmoTipCaption"_s, u"[Tipp]"_s) +
               u"  >  "_s + Text(tipKey, tip);
    };
    switch (hint) {
    case 1:
        return advice(u"InvEdQuilmoFillCountryCodeWarning"_s,
                      u"Töltse ki az országkódot a szállítónál és a vevőnél!"_s,
                      u"InvEdQuilmoFillCountryCodeTip"_s,
                      u"Az adatlapon az országnév utáni rövid mező (pl: Magyarország kódja: HU)"_s);
    case 2:
        // The example is added after advice() returns, so it stands on its own line below the tip
        // and has its own translation key.
        return advice(u"InvEdQuilmoCheckTaxNumbersWarning"_s,
                      u"Ellenőrizze az adószámokat a szállítónál és a vevőnél, vagy a "
                      "csoportazonosító számot a vevőnél!"_s,
                      u"InvEdQuilmoCheckTaxNumbersTip"_s,
                      u"Az adószám és a csoportazonosító szám is csak 11 számjegy hosszúságú, "
                      "magyar adószám formátum lehet, ahol az első nyolc szám (törzsszám) és a "
                      "kilencedik szám után kötőjeles tagolás is megengedett"_s) +
               u'\r' +
               Text(u"InvEdQuilmoCheckTaxNumbersExample"_s,
                    u"(pl: 12345678201 vagy 12345678-2-01)"_s);
    case 3:
        // Two tips belong here, one for accounts without an IBAN and one for those with it. The
        // second is appended by hand with its own "> " since advice() takes a single tip.
        return advice(u"InvEdQuilmoCheckBankAccountsWarning"_s,
                      u"Ellenőrizze a bankszámlaszámokat a szállítónál és vevőnél!"_s,
                      u"InvEdQuilmoBankAccountWithoutIbanTip"_s,
                      u"Ha nincs kitöltve az IBAN mező akkor 2x8 vagy 3x8 számjegy kötőjellel "
                      "elválasztva (pl: 12345678-12345678)"_s) +
               u"\r> "_s +
               Text(u"InvEdQuilmoBankAccountWithIbanTip"_s,
                    u"Ha ki van töltve az IBAN mező, akkor szóközzel vagy kötőjellel formázva, "
                    "vagy akár formázás nélkül minimum 11 maximum 30 betű vagy szám (pl: 1234 "
                    "5678 1234 5678)"_s);
    case 4:
        return advice(u"InvEdQuilmoCheckCurrencyCodesWarning"_s,
                      u"Ellenőrizze a pénznemek karbantartásánál, hogy mindenhol ki van-e töltve "
                      "a hárombetűs kódmező!"_s,
                      u"InvEdQuilmoCheckCurrencyCodesTip"_s,
                      u"A devizakód csak az ISO 4217 szabványban definiált háromjegyű kód lehet, "
                      "Ft-nál pl: HUF"_s);
    case 5:
        return advice(u"InvEdQuilmoCheckCommunityTaxNumbersWarning"_s,
                      u"Ellenőrizze a közösségi adószám(ok) helyes kitöltöttségét!"_s,
                      u"InvEdQuilmoCheckCommunityTaxNumbersTip"_s,
                      u"Az első két karakter mindenképpen betű, amit (szóközök nélkül) minimum 2, "
                      "maximum 13 betű és/vagy számjegy követ (pl: HU12345678,  ATU12345678,  "
                      "RO99)"_s);
    case 6:
        return advice(u"InvEdQuilmoCheckPostalCodesWarning"_s,
                      u"Ellenőrizze az irányítószám(ok) helyes kitöltöttségét!"_s,
                      u"InvEdQuilmoCheckPostalCodesTip"_s,
                      u"Az irányítószám csak az angol ABC nagybetűit valamint számokat "
                      "tartalmazhat és minimum 4 maximum 10 hosszú lehet"_s);
    case 7:
        return Text(u"InvEdQuilmoDepositPaidDateMissingWarning"_s,
                    u"A számla előleg jellegű tételt tartalmaz, de az eredeti előlegszámlánál "
                    "nincs megadva a befizetés dátuma!"_s) +
               u'\r' +
               Text(u"InvEdQuilmoDepositPaidDateMissingAdvice"_s,
                    u"A lejelentéshez szükséges ez az információ, kérem töltse ki a fizetés "
                    "dátumát annál az eredeti számlánál amiről most az előleget le kívánja "
                    "vonni!"_s);
    default:
        return {};
    }
}

TQuilmoAuthData InvoiceQuilmoReporting::GetCurrentQuilmoAuthData()
{
    TQuilmoAuthData auth;
    m_data.GetQuilmoAuthData(m_user.UserId, auth);
    // Must follow the database call: the issuer's tax number from the settings replaces whatever
    // that call left in the field.
    auth.TaxNumber = GetCurrentTaxNumber();
    return auth;
}

QString InvoiceQuilmoReporting::GetCurrentTaxNumber()
{
    try {
        // Trimming comes first, as a leading space would otherwise take one of the eight places. "
        // 12345678-2-01" becomes "12345678"; a shorter value is returned whole, and an unreadable
        // setting gives an empty string.
        return m_config().GetSzallito_adoszam().trimmed().left(8);
    } catch (const std::exception &) {
        return {};
    }
}

void InvoiceQuilmoReporting::AddQuilmoErrorToSystemLog(const QString &text)
{
    // Without the hook the text goes to the Qt log; noquote keeps it from being wrapped in quotes
    // and escaped.
    if (systemLog)
        systemLog(text);
    else
        qCWarning(lcInvoiceReporting).noquote() << text;
}

// Reached from InvoiceClosed when credentials are missing, and also callable by the handler.
// Declining ends it without any change.
void InvoiceQuilmoReporting::HandleAuthDataNotExists()
{
    if (!Confirm(Text(u"InvEdQuilmoWarningTitle"_s, u"Online számla adatszolgáltatás"_s) + u'\r' +
                 Text(u"InvEdQuilmoCredentialsMissingConfirm"_s,
                      u"A számla adatait jelenteni kell a NAV Online számla rendszerébe, de a "
                      "technikai felhasználó adatai (felhasználónév, jelszó, aláírókulcs, "
                      "cserekulcs) nincsenek vagy hiányosan vannak megadva. Megnyitja most azt "
                      "a lapot, ahol megadhatja őket?"_s)))
        return;
    try {
        // A negative user id is passed on as single-user mode, which selects the page to open: id
        // -1 gives true, id 5 gives false. A failure to open the page is dropped.
        if (openCredentialsPage)
            openCredentialsPage(m_user.UserId < 0);
    } catch (const std::exception &) {
    }
}

void InvoiceQuilmoReporting::QuilmoCallProgress()
{
    // Progress may be reported while no busy window is up; without this check the dialog service
    // would be asked to update a window that was not started here.
    if (!m_busy)
        return;
    // Catches everything, since a failing progress display must not break off the reporting call
    // it accompanies.
    try {
        m_dialogs.UpdateStaticProgress();
    } catch (...) {
    }
}

// Calls are not counted. A second Busy just changes the text of the open window, and a single
// HideBusy closes it however many calls came before.
void InvoiceQuilmoReporting::Busy(const QString &text)
{
    if (m_busy) {
        m_dialogs.UpdateStaticProgress(text);
        return;
    }
    m_busy = true;
    m_dialogs.StartStaticProgress(text);
}

void InvoiceQuilmoReporting::HideBusy()
{
    if (!m_busy)
        return;
    // Cleared before the window is stopped, so a QuilmoCallProgress arriving during the stop finds
    // nothing to update. A repeated HideBusy returns at the check above.
    m_busy = false;
    m_dialogs.StopStaticprogress();
}

void InvoiceQuilmoReporting::Information(const QString &text)
{
    m_dialogs.Information(text, false, itNAV);
}

void InvoiceQuilmoReporting::Success(const QString &text)
{
    m_dialogs.Information(text, false, itOK);
}

void InvoiceQuilmoReporting::Warning(const QString &text)
{
    m_dialogs.Information(
        Text(u"InvEdOnlineInvoiceWarningTitle"_s, u"NAV Online számla figyelmeztetés!"_s), text,
        false, itWarning, iobtDisabled);
}

void InvoiceQuilmoReporting::Error(const QString &text)
{
    m_dialogs.Information(text, false, itError);
}

void InvoiceQuilmoReporting::ErrorList(const QString &title, const QString &text)
{
    m_dialogs.ListInformation(title, text, litNAVError, true);
}

bool InvoiceQuilmoReporting::ConfirmList(const QString &question, const QString &listText)
{
    // The list window: only its Yes goes on, Enter stops the close.
    QString lines = listText;
    // Both line-end styles are brought to one before splitting, and empty lines are dropped:
    // "A\r\rB" and "A\r\nB" both give the two rows A and B.
    lines.replace(u'\r', u'\n');
    return m_dialogs.ListConfirmation(question, lines.split(u'\n', Qt::SkipEmptyParts),
                                      ctWarning, false) == crYes;
}

bool InvoiceQuilmoReporting::Confirm(const QString &question)
{
    ConfirmationRequest request;
    request.text = question;
    // Any answer other than crYes counts as a refusal. Apart from the text, the request keeps its
    // default settings.
    return m_dialogs.Confirmation(request) == crYes;
}

// Without the hook only the text is shown: place, title and the warning flag are lost, so the text
// has to be understandable by itself.
void InvoiceQuilmoReporting::Balloon(BalloonAt where, const QString &title, const QString &text,
                                     bool warning)
{
    if (showBalloon)
        showBalloon(where, title, text, warning);
    else
        Information(text);
}

// The fallback puts the status and the message on separate lines and drops guiStatus and
// invoiceIndex, which only the window hook receives.
void InvoiceQuilmoReporting::ShowQuilmoStatus(const QString &statusText,
                                              const QString &messageText, int guiStatus,
                                              int invoiceIndex)
{
    if (showStatusWindow)
        showStatusWindow(statusText, messageText, guiStatus, invoiceIndex);
    else
        Information(statusText + u"\r"_s + messageText);
}

void InvoiceQuilmoReporting::CopyToClipboard(const QString &text)
{
    // Copying is a convenience: with no hook nothing happens, and a std::exception from it is
    // dropped so that the operation can go on.
    try {
        if (copyToClipboard)
            copyToClipboard(text);
    } catch (const std::exception &) {
    }
}

// Follows the same rule as keyed, an empty translation giving the fallback, but reads the page's
// texts directly without building a lookup.
QString InvoiceQuilmoReporting::Text(const QString &key, const QString &fallback)
{
    const QString text = m_texts.GetValue(key);
    return text.isEmpty() ? fallback : text;
}

bool InvoiceQuilmoReporting::FirstInformationDone()
{
    try {
        return m_config().GetQuilmoFirstInformationDone();
    } catch (const std::exception &) {
        // An unreadable setting counts as not yet shown.
        return false;
    }
}

void InvoiceQuilmoReporting::SetFirstInformationDone()
{
    // A failed save is logged and not passed on, so the caller cannot tell. The stored flag then
    // keeps its old value, and FirstInformationDone may answer false again.
    try {
        m_config().SetQuilmoFirstInformationDone(true);
    } catch (const std::exception &e) {
        qCWarning(lcInvoiceReporting) << "The first-report notice could not be stored:" << e.what();
    }
}

bool InvoiceQuilmoReporting::SimplifiedFeedback()
{
    try {
        return m_config().GetQuilmoSimplifiedFeedback();
    } catch (const std::exception &) {
        // The simplified form has to be switched on explicitly; when the setting cannot be read it
        // counts as off.
        return false;
    }
}
