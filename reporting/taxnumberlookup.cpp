/*
 * Checks a tax number with the authority through an injected query and turns the outcome into a
 * message for the user or into filled address fields. Verification only reports; the download also
 * merges the delivered name and address into the customer's fields, each value passing through
 * GetProcessedValue, which decides whether to replace it and how to shape its letter case. Wording
 * comes from an optional text source, with built-in fallbacks. Neither path shows anything itself:
 * the returned message says what to show, and where.
 */
#include "reporting/taxnumberlookup.h"

#include "reporting/quilmoerrortexts.h"

#include <QStringList>

using namespace Qt::StringLiterals;

// The uppercase setting wins when both flags are set, since the delivered text is then kept
// untouched.
TextShapeMode AddressDownloadSettings::CaseMode() const
{
    if (UppercaseAllData)
        return TextShapeMode::AsDelivered;
    if (AllWordsFirstUppercase)
        return TextShapeMode::EveryWordFirstUpper;
    return TextShapeMode::FirstLetterUpper;
}

namespace {

// Lowers the whole text before raising its first letter, so "BUDAPEST XI" becomes "Budapest xi".
QString firstUpper(const QString &text)
{
    const QString lower = text.toLower();
    return lower.isEmpty() ? lower : lower.left(1).toUpper() + lower.mid(1);
}

// Splits at blanks and commas outside quotes, shapes each piece and joins them with single blanks.
// KOVÁCS "ABC TRADE" KFT gives three pieces and comes out as Kovács "Abc trade" Kft, the quoted
// part counting as one word.
QString everyWordFirstUpper(const QString &text)
{
    QStringList words;
    QString word;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        // Separators are not copied, so commas outside quotes disappear. After an unpaired quote
        // the rest of the text stays one word.
        if (!quoted && (c == u' ' || c == u',')) {
            // Skipping empty pieces collapses a run such as ", " into one blank in the result.
            if (!word.isEmpty())
                words.append(word);
            word.clear();
            continue;
        }
        word += c;
    }
    if (!word.isEmpty())
        words.append(word);
    for (QString &each : words) {
        // A quoted word starts with its quote; the letter after it is the first one.
        const qsizetype first = each.startsWith(u'"') ? 1 : 0;
        each = each.toLower();
        // A piece that is just a quote character has no letter at index 1, so the size is tested
        // before indexing.
        if (each.size() > first)
            each[first] = each.at(first).toUpper();
    }
    return words.join(u' ').trimmed();
}

} // namespace

QString ShapeDownloadedText(const QString &text, TextShapeMode mode, bool uppercaseAllData)
{
    switch (mode) {
    case TextShapeMode::AsDelivered:
        return text;
    case TextShapeMode::LowerCase:
        return text.toLower();
    case TextShapeMode::FirstLetterUpper:
        return firstUpper(text);
    case TextShapeMode::EveryWordFirstUpper:
        return everyWordFirstUpper(text);
    case TextShapeMode::AsDeliveredWhenUpper:
        // Only the uppercase setting keeps the delivered form; otherwise "UTCA" becomes "utca",
        // with no capital at all.
        return uppercaseAllData ? text : text.toLower();
    }
    return text;
}

QString GetProcessedValue(const QString &current, const QString &delivered, bool onlyEmpty,
                          TextShapeMode mode, bool uppercaseAllData)
{
    // A field holding only blanks counts as empty and may be filled.
    if (onlyEmpty && !current.trimmed().isEmpty())
        return current;
    // A blank delivery never erases a value, even when overwriting is on: "Budapest" stays if the
    // answer has no city.
    if (delivered.trimmed().isEmpty())
        return current;
    return ShapeDownloadedText(delivered, mode, uppercaseAllData);
}

TaxNumberLookup::TaxNumberLookup(Query query, Texts texts)
    : m_query(std::move(query))
    , m_texts(std::move(texts))
{}

// Falls back when there is no text source or when it returns an empty string. The fallback is read
// as UTF-8 because several of them hold accented letters.
QString TaxNumberLookup::text(const char *key, const char *fallback) const
{
    const QString value = m_texts ? m_texts(QString::fromLatin1(key)) : QString();
    return value.isEmpty() ? QString::fromUtf8(fallback) : value;
}

QString TaxNumberLookup::shownError(const QString &errorText) const
{
    // The callback applies the same rule as text(): an empty translation yields the Hungarian
    // wording handed in with the key.
    return QuilmoShownErrorText(errorText, [this](const QString &key, const QString &hungarian) {
        const QString value = m_texts ? m_texts(key) : QString();
        return value.isEmpty() ? hungarian : value;
    });
}

TaxNumberMessage TaxNumberLookup::MissingTechnicalUser(const QString &helpAddress) const
{
    TaxNumberMessage message;
    message.kind = TaxNumberMessage::Kind::Balloon;
    message.target = TaxNumberMessage::Target::Button;
    message.icon = 1;
    message.title = text("RepNoTechnicalUserCaption",
                         "Figyelem, nincs beállítva technikai felhasználó!");
    message.text = u" "_s +
                   text("RepTechnicalUserNeededText",
                        "A funkcióhoz a NAV Online számla lejelentéshez is használatos technikai "
                        "felhasználó regisztrálása és beállítása szükséges!") +
                   u" \r"_s + text("RepMoreInformationCaption", "További információk:") + u" "_s +
                   helpAddress;
    return message;
}

// Tests run from the most specific outcome to the least: nothing typed, valid number, unknown
// number, failed exchange, refused query. Where balloons are off, problems become windows instead.
TaxNumberMessage TaxNumberLookup::VerifyTaxNumberOnline(const QString &number, bool silentWhenValid,
                                                        bool balloons) const
{
    using Kind = TaxNumberMessage::Kind;
    TaxNumberMessage message;
    message.target = TaxNumberMessage::Target::Field;
    // Returns before the query, so a blank number costs no exchange with the authority.
    if (number.trimmed().isEmpty()) {
        message.kind = balloons ? Kind::Balloon : Kind::WarningWindow;
        message.icon = 1;
        message.title = text("MissingDataCaption", "Missing data") + u'!';
        message.text = text("FillTaxNumberInformation", "Fill out the tax number!");
        return message;
    }
    const TTaxPayerData data = m_query(number);
    if (data.Success) {
        if (data.IsValidTaxNumber) {
            // Only the target has been set by now, so the caller gets a message with its default
            // kind and no text.
            if (silentWhenValid)
                return message;
            // A found taxpayer is shown in a balloon whatever the balloons argument says.
            message.kind = Kind::Balloon;
            message.icon = 0;
            message.title = text("ExistingTaxNumberCaption", "Existing tax number") + u'.';
            message.text = text("DetailsOfTayPayerCaption", "Details of the taxpayer") + u":\r"_s +
                           data.TayPayerName + u'\r' + data.TaxPayerAddressAsString;
            return message;
        }
        message.kind = balloons ? Kind::Balloon : Kind::WarningWindow;
        message.icon = 1;
        message.title = text("UnidentifiedTaxNumberCaption", "Unidentified tax number") + u'!';
        message.text = text("TaxNumberVerificationResult_UnknownTaxPayer",
                            "There is no taxpayer in the NAV system for the specified tax number!");
        return message;
    }
    message.icon = 2;
    message.title = text("UnsuccessfulQueryCaption", "Unsuccessful query") + u'!';
    if (data.CommunicationError) {
        const QString serverUnavailable =
            text("TaxNumberCheckServerUnavailableError",
                 "Hiba történt az adószám ellenőrzésekor, a NAV szerver nem elérhető!");
        // The balloon adds the detailed error below the general sentence; the window carries the
        // general sentence alone.
        if (balloons) {
            message.kind = Kind::Balloon;
            message.text =
                serverUnavailable + u"\r\r"_s + shownError(data.ErrorText);
        } else {
            message.kind = Kind::ErrorWindow;
            message.text = serverUnavailable;
        }
        return message;
    }
    // Reached when the authority answered but refused the query, so the error text holds its code
    // and message.
    const QString errorText = text(
        "TaxNumberVerificationResult_Error",
        "There was an error checking the tax number! It may be incomplete or incorrect! You may "
        "need to check the technical user's identification information or your network "
        "connection!");
    if (balloons) {
        message.kind = Kind::Balloon;
        message.text = errorText + u"\r\r"_s + shownError(data.ErrorText);
    } else {
        message.kind = Kind::ErrorWindow;
        message.text = errorText;
    }
    return message;
}

// Fills the fields only for a valid taxpayer; every other outcome leaves them alone and returns a
// balloon. Problems with the number point at the field, failures of the query at the button.
TaxNumberLookup::DownloadResult TaxNumberLookup::DownloadTaxPayerAddress(
    const QString &taxNumber, const AddressDownloadSettings &settings,
    CustomerAddressFields &fields, const std::function<void()> &beforeFill) const
{
    using Kind = TaxNumberMessage::Kind;
    using Target = TaxNumberMessage::Target;
    DownloadResult result;
    TaxNumberMessage &message = result.message;
    const QString number = taxNumber.trimmed();
    if (number.isEmpty()) {
        message = {Kind::Balloon, Target::Field, 1, text("AttentionCaption", "Figyelem!"),
                   text("RepFillTaxNumberBeforeDownloadInformation",
                        "Lekérdezés előtt töltse ki a vevő adószámát, mert az alapján tudja a "
                        "program lekérni a címadatokat a NAV rendszeréből!")};
        return result;
    }
    const TTaxPayerData data = m_query(number);
    if (data.Success && data.IsValidTaxNumber) {
        // Runs after the answer is known to be usable and before the first field is read or
        // changed. It is not called on the failing paths.
        if (beforeFill)
            beforeFill();
        const bool onlyEmpty = !settings.OverwriteAllData;
        const TextShapeMode mode = settings.CaseMode();
        const bool upper = settings.UppercaseAllData;
        // An answer without an address becomes a default one, and its blank parts leave the
        // current fields as they are.
        const TTaxPayerAddress address = data.TaxPayerAddress.value_or(TTaxPayerAddress());
        auto fill = [&](QString &field, const QString &delivered, TextShapeMode fieldMode) {
            // The field is both the current value and the destination, so a rejected delivery
            // simply writes the old value back.
            field = GetProcessedValue(field, delivered, onlyEmpty, fieldMode, upper);
        };
        if (settings.FillName)
            fill(fields.Name, data.TayPayerName, mode);
        // Country code and postal code bypass the chosen case mode, which would turn "HU" into
        // "Hu".
        fill(fields.CountryCode, address.CountryCode, TextShapeMode::AsDelivered);
        fill(fields.Zip, address.PostalCode, TextShapeMode::AsDelivered);
        fill(fields.City, address.City, mode);
        fill(fields.Address, address.StreetName, mode);
        fill(fields.AddressType, address.PublicPlaceCategory, TextShapeMode::AsDeliveredWhenUpper);
        fill(fields.HouseNr, address.Number, mode);
        fill(fields.Building, address.Building, mode);
        fill(fields.StairwayNr, address.Staircase, mode);
        fill(fields.Floor, address.Floor, mode);
        fill(fields.DoorNr, address.Door, mode);
        // Means that the fill step ran, not that a field changed: with overwriting off and all
        // fields occupied it is still true.
        result.filled = true;
        return result;
    }
    // The query succeeded but the number was not valid, so the number is to blame and the balloon
    // belongs at its field.
    if (data.Success) {
        message = {Kind::Balloon, Target::Field, 1,
                   text("UnidentifiedTaxNumberCaption", "Unidentified tax number") + u'!',
                   text("TaxNumberVerificationResult_UnknownTaxPayer",
                        "There is no taxpayer in the NAV system for the specified tax number!")};
        return result;
    }
    const QString title = text("UnsuccessfulQueryCaption", "Unsuccessful query") + u'!';
    if (data.CommunicationError) {
        message = {Kind::Balloon, Target::Button, 2, title,
                   text("TaxPayerDataServerUnavailableError",
                        "Hiba történt az adatok lekérésekor, a NAV szerver nem elérhető!") +
                       u"\r\r"_s + shownError(data.ErrorText)};
        return result;
    }
    message = {Kind::Balloon, Target::Button, 2, title,
               text("TaxNumberVerificationResult_Error",
                    "There was an error checking the tax number! It may be incomplete or "
                    "incorrect! You may need to check the technical user's identification "
                    "information or your network connection!") +
                   u"\r\r"_s + shownError(data.ErrorText)};
    return result;
}
