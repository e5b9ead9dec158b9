/*
 * Turns the known English error details inside a text into the user's language and leaves the rest
 * of the text alone. A table pairs each English wording with a language key and a Hungarian
 * fallback. Each wording is made into a regular expression whose groups catch the values, and the
 * translated template gets those values back in place of its placeholders. The entries are applied
 * one after another to the same string, so a later entry sees what the earlier ones have replaced.
 */
#include "reporting/quilmoerrortexts.h"

#include <QRegularExpression>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// One error detail of the reporting code: its language key, the text it is written with (%1,
// %2 stand for a value) and its Hungarian text with the same placeholders.
struct ReportingErrorDetail
{
    const char16_t *key;
    const char16_t *written;
    const char16_t *hungarian;
    bool pattern = false; // written is a pattern of several texts that show as one
};

// The English wording must stay the same as the text that is raised elsewhere, such as the status
// query message in GetQueryInvoiceStatus or the digest message in QuilmoCrypto: a text changed in
// one place only is no longer found and shows in English. The array size has to follow the number
// of entries, because a size too large leaves entries with null pointers.
constexpr std::array<ReportingErrorDetail, 21> ReportingErrorDetails{{
    {u"RepErrCredentialsMissing", u"The reporting credentials of the user are not set.",
     u"A felhasználó lejelentéshez szükséges azonosítási adatai nincsenek beállítva."},
    {u"RepErrSoftwareDataMissing", u"No software data is set for the tax authority's interface.",
     u"Nincsenek beállítva a program adatai az adóhatósági felülethez."},
    {u"RepErrTokenAnswerUnreadable", u"The answer to the token request could not be read.",
     u"A tokenkérésre kapott válasz nem olvasható."},
    {u"RepErrStatusAnswerUnreadable", u"The answer to the status query could not be read.",
     u"A státuszlekérdezésre kapott válasz nem olvasható."},
    {u"RepErrSubmissionIdMissing",
     u"The answer to the submission carries no usable transaction id.",
     u"A beküldésre kapott válasz nem tartalmaz használható tranzakcióazonosítót."},
    {u"RepErrInvoicesStaySent",
     u"The invoices stay sent under the request %1; the authority is asked for them before they "
     u"are sent again.",
     u"A számlák a(z) %1 kérés alatt beküldöttek maradnak; újraküldés előtt a program "
     u"rákérdez a NAV-nál."},
    {u"RepErrInvoiceDataAnswerUnreadable",
     u"The answer to the invoice data query could not be read.",
     u"A számlaadat-lekérdezésre kapott válasz nem olvasható."},
    {u"RepErrTransactionIdTooLong", u"The authority's transaction id is too long: %1",
     u"A NAV tranzakcióazonosítója túl hosszú: %1"},
    {u"RepErrNoAnswerFromServer",
     u"No answer from the tax authority's server (%1): the connection failed, timed out or the "
     u"server could not be trusted.",
     u"Nem érkezett válasz a NAV szerverétől (%1): a kapcsolat nem jött létre, túllépte az "
     u"időkorlátot, vagy a szerver nem megbízható."},
    {u"RepErrAnswerBrokeOff",
     u"The answer of the tax authority's server (%1) broke off before its end.",
     u"A NAV szerverének (%1) válasza a vége előtt megszakadt."},
    {u"RepErrExchangeKeyLength",
     u"The exchange key of the technical user must be 16 characters long.",
     u"A technikai felhasználó cserekulcsának 16 karakter hosszúnak kell lennie."},
    {u"RepErrNoInvoiceProvider", u"No invoice provider set.",
     u"Nincs megadva a számlák adatforrása."},
    {u"RepErrSubmissionInvoiceCount", u"A submission carries 1 to %1 invoices, not %2.",
     u"Egy beküldés 1-%1 számlát tartalmazhat, nem %2-t."},
    {u"RepErrStatusAnswerIncomplete",
     u"TQueryInvoiceStatusQuilmoResponse: (index out of bounds|result not found|invoiceStatus "
     u"not found)\\.",
     u"A státuszlekérdezésre kapott válasz hiányos.", true},
    {u"RepErrInvoiceNotFound", u"Invoice ID not found! (%1)",
     u"A számla azonosítója nem található! (%1)"},
    {u"RepErrDepositRateUnknown",
     u"The deposit invoice's currency factor is 0: its exchange rate is unknown.",
     u"Az előlegszámla devizaszorzója 0: az árfolyama ismeretlen."},
    {u"RepErrInvoiceRateUnknown",
     u"The invoice's currency factor is 0: its exchange rate is unknown.",
     u"A számla devizaszorzója 0: az árfolyama ismeretlen."},
    {u"RepErrSchemaFileUnreadable", u"The schema file %1 cannot be read.",
     u"A(z) %1 sémafájl nem olvasható."},
    {u"RepErrFileUnreadable", u"The file %1 cannot be read.", u"A(z) %1 fájl nem olvasható."},
    {u"RepErrSchemaFilesUnusable", u"The schema files cannot be used: %1",
     u"A sémafájlok nem használhatók: %1"},
    {u"RepErrInternal",
     u"The (digest could not be computed|data could not be enciphered|XML document could not "
     u"be built)\\.",
     u"Belső hiba történt a NAV felé küldött adatok előállításakor.", true},
}};

// The written text as a pattern: its values as groups, the rest matched as it stands.
QRegularExpression patternOf(const ReportingErrorDetail &detail)
{
    const QString written = QString::fromUtf16(detail.written);
    // These entries are regular expressions already, with their full stops escaped by hand;
    // escaping them again would turn their alternatives into plain text.
    if (detail.pattern)
        return QRegularExpression(written);
    QString pattern;
    static const QRegularExpression placeholder(u"%([12])"_s);
    qsizetype from = 0;
    for (auto it = placeholder.globalMatch(written); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // The wording between two values is escaped, since it holds characters such as parentheses
        // and full stops. "Invoice ID not found! (%1)" thus becomes a pattern that takes the
        // brackets literally and catches what stands between them.
        pattern += QRegularExpression::escape(written.mid(from, match.capturedStart() - from));
        // A value ending the text runs to the end of its line.
        pattern += match.capturedEnd() == written.size() ? u"([^\\r\\n]*)"_s : u"([^\\r\\n]*?)"_s;
        from = match.capturedEnd();
    }
    // For a wording without placeholders this is the whole text.
    pattern += QRegularExpression::escape(written.mid(from));
    return QRegularExpression(pattern);
}

} // namespace

QString QuilmoShownErrorText(const QString &errorText, const QuilmoTextLookup &text)
{
    // An empty std::function must not be called, so without a lookup the English text is returned.
    if (!text || errorText.isEmpty())
        return errorText;
    QString shown = errorText;
    // The order matters for nested details. In "The schema files cannot be used: The schema file
    // a.xsd cannot be read." the inner sentence is translated first, and the outer entry, which
    // stands later in the table, then catches the translated sentence as its value.
    for (const ReportingErrorDetail &detail : ReportingErrorDetails) {
        const QRegularExpression pattern = patternOf(detail);
        const QString language =
            text(QString::fromUtf16(detail.key), QString::fromUtf16(detail.hungarian));
        QString result;
        qsizetype from = 0;
        for (auto it = pattern.globalMatch(shown); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            QString replaced = language;
            // Group numbers equal placeholder numbers because the wordings name %1 before %2: "A
            // submission carries 1 to 100 invoices, not 120." gives 100 for %1 and 120 for %2. The
            // groups of a pattern entry hold alternatives of the English wording, not values, so
            // they are not filled in.
            if (!detail.pattern)
                for (int i = 1; i <= match.lastCapturedIndex(); ++i)
                    replaced.replace(u'%' + QString::number(i), match.captured(i));
            result += shown.mid(from, match.capturedStart() - from) + replaced;
            from = match.capturedEnd();
        }
        // A match is never empty, so from stays 0 only when the detail does not occur; the text
        // then remains untouched.
        if (from > 0)
            shown = result + shown.mid(from);
    }
    return shown;
}
