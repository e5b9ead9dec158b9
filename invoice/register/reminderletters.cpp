#include "invoice/register/reminderletters.h"

#include "data/datamodule/tdataform.h"
#include "data/schema/defaultdata.h"
#include "foundation/settings/tconfig.h"

using namespace Qt::StringLiterals;

namespace {

// A stored text compared with a shipped one: line ends and trailing blanks aside.
QString comparable(QString text)
{
    // The pair CR LF has to be replaced first: with the single CR first, each line end would turn
    // into two and no stored text with such ends would match.
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

// Whether the stored text is the shipped one of this version or of an earlier one (which wrote
// the letter in paragraphs), as a database made by that version still holds it.
bool isShipped(const QString &stored, const QString &shippedName)
{
    // The earlier text's name is formed by putting "-earlier" before the extension:
    // reminderletterheader.html becomes reminderletterheader-earlier.html. One changed character
    // inside the text is enough to make it the firm's own, which is then left alone.
    const QString text = comparable(stored);
    QString earlierName = shippedName;
    earlierName.insert(earlierName.lastIndexOf(u'.'), u"-earlier"_s);
    return text == comparable(defaultText(shippedName)) ||
           text == comparable(defaultText(earlierName));
}

// The reminder's texts as a letter holds them: text, never markup.
LetterVariables escaped(LetterVariables values)
{
    // The fields are listed by hand. A text field added to LetterVariables must be added here too,
    // or its content would be read as markup in the letter. The values came in as a copy, so the
    // caller's stay unescaped.
    for (QString *text : {&values.contactName, &values.address, &values.customerName,
                          &values.debit, &values.totalPrice, &values.leftSymbol,
                          &values.rightSymbol, &values.payDueDate, &values.expiredDay,
                          &values.voucherNumber, &values.email})
        *text = text->toHtmlEscaped();
    return values;
}

} // namespace

ReminderLetterWording ReminderLetterWording::builtIn()
{
    // The values are assigned by position and must follow the members' sequence. The %s of the
    // greeting later takes the customer's name and that of the overdue text the number of days.
    // The last two characters of the place are cut off because ownReminderLetter adds the comma
    // and blank itself.
    return {QString::fromUtf16(DefaultReminderTitle),
            u"Kapcsolattartó"_s,
            u"Tárgy"_s,
            u"Számla"_s,
            u"Összeg"_s,
            u"Fizetési határidő"_s,
            u"Tisztelt %s!"_s,
            u"Nyilvántartásunk szerint az alábbi számla ellenértéke a fizetési határidő után %s "
            "nappal sem érkezett meg hozzánk. Kérjük, hogy tartozását 10 munkanapon belül "
            "egyenlítse ki bankszámlánkra történő átutalással."_s,
            u"Amennyiben a tartozást időközben rendezte, levelünket tekintse tárgytalannak."_s,
            u"Tisztelettel:"_s,
            QString::fromUtf16(DefaultPlaceStandIn).chopped(2),
            QString::fromUtf16(DefaultSenderNameStandIn)};
}

ReminderLetterWording
ReminderLetterWording::of(const std::function<QString(const QString &key)> &text)
{
    // Assigned by position as well: two swapped keys would still compile and put the wrong words
    // into the letter.
    const ReminderLetterWording words{text(u"ImperativeCaption"_s),
                                      text(u"ReminderLetterContactCaption"_s),
                                      text(u"ReminderLetterSubjectCaption"_s),
                                      text(u"ReminderLetterInvoiceCaption"_s),
                                      text(u"ReminderLetterAmountCaption"_s),
                                      text(u"ReminderLetterDueDateCaption"_s),
                                      text(u"ReminderLetterGreeting"_s),
                                      text(u"ReminderLetterOverdueText"_s),
                                      text(u"ReminderLetterSettledText"_s),
                                      text(u"ReminderLetterClosing"_s),
                                      text(u"ReminderLetterPlaceStandIn"_s),
                                      text(u"ReminderLetterSenderStandIn"_s)};
    // A language without the letter's words (an older or a firm's own translation) leaves the
    // letter in the words it was written in, never in two languages or with a word missing.
    for (const QString *word :
         {&words.title, &words.contact, &words.subject, &words.invoice, &words.amount,
          &words.dueDate, &words.greeting, &words.overdue, &words.settled, &words.closing,
          &words.place, &words.senderName})
        if (word->trimmed().isEmpty())
            return builtIn();
    return words;
}

// Gives a template, not a finished letter: the names between # signs are filled in by
// reminderLetter. Only title, header and content are set; whether the logo and supplier are
// printed is taken from the stored template.
LetterTemplate ownReminderLetter(const ReminderLetterWording &words)
{
    const auto word = [](const QString &text) { return text.toHtmlEscaped(); };
    // The words are escaped first and the placeholder put in afterwards, so the placeholder
    // reaches the letter unchanged: "Tisztelt %s!" becomes "Tisztelt #cegnev#!".
    const auto with = [&word](const QString &text, const QString &placeholder) {
        return word(text).replace(u"%s"_s, placeholder);
    };
    LetterTemplate letter;
    letter.title = words.title;
    letter.header = u"<b>#cegnev#</b>\n#cim#\n\n"_s + word(words.contact) +
                    u": #kapcsolat#\n\n"_s + word(words.subject) + u": <b>"_s +
                    word(words.title) + u"</b>\n"_s + word(words.invoice) +
                    u": #szamlaszam#\n"_s;
    letter.content = with(words.greeting, u"#cegnev#"_s) + u"\n\n"_s +
                     with(words.overdue, u"#lejartnap#"_s) + u"\n\n"_s + word(words.invoice) +
                     u": #szamlaszam#\n"_s + word(words.amount) +
                     u": <font color=\"red\"><b>#osszeg# #penznem#</b></font>\n"_s +
                     word(words.dueDate) + u": #hatarido#\n\n"_s + word(words.settled) +
                     u"\n\n"_s + word(words.place) + u", #datum#\n\n"_s + word(words.closing) +
                     u"\n\n"_s + word(words.senderName) + u'\n';
    return letter;
}

ReminderLetterTexts ReminderLetterTexts::of(const std::function<QString(const QString &key)> &text)
{
    // Here each text falls back on its own, and one of blanks only counts as missing. The letter's
    // wording below falls back as a whole instead.
    const auto textOr = [&text](const QString &key, const QString &builtIn) {
        const QString value = text(key);
        return value.trimmed().isEmpty() ? builtIn : value;
    };
    return {textOr(u"ProviderCaption"_s, u"Supplier"_s), textOr(u"BankCaption"_s, u"Bank"_s),
            textOr(u"ReminderUnknownPlaceholderWarning"_s,
                   u"A sablon ismeretlen helyettesítőt tartalmaz: %s"_s),
            ReminderLetterWording::of(text)};
}

// An invoice book with a bank of its own, meaning a BankDataID of 1 or more, gives that bank's
// account number; otherwise the provider's bank data are used.
QString reminderBankAccountNumber(TDataForm &data, int invoiceBookId)
{
    TBankData bank;
    const TInvoiceBookData book = data.GetInvoiceBookDataByID(invoiceBookId);
    if (book.BankDataID >= 1)
        data.GetBankDataByID(book.BankDataID, bank);
    else
        data.GetProviderBankData(bank);
    return bank.AccountNumber;
}

ReminderLetterContent reminderLetter(const LetterTemplate &stored, const TImperativeData &data,
                                     const TConfig &config, const QString &bankAccount,
                                     const ReminderLetterTexts &texts, const QDate &today)
{
    // What the firm left of the shipped letter speaks the print's language.
    LetterTemplate used = stored;
    QString placeStandIn = QString::fromUtf16(DefaultPlaceStandIn);
    QString senderStandIn = QString::fromUtf16(DefaultSenderNameStandIn);
    // An empty title means no wording was handed over, and the stored template is then used as it
    // is. Otherwise title, header and content are judged separately, so a firm that rewrote only
    // the header still gets the content in the print's language.
    if (!texts.ownLetter.title.isEmpty()) {
        const LetterTemplate own = ownReminderLetter(texts.ownLetter);
        if (comparable(stored.title) == QString::fromUtf16(DefaultReminderTitle))
            used.title = own.title;
        if (isShipped(stored.header, u"reminderletterheader.html"_s))
            used.header = own.header;
        // Place and sender's name must both have words, because they are searched for afterwards;
        // without them the firm's town and name could not be put into the new content.
        if (isShipped(stored.content, u"reminderlettercontent.html"_s) &&
            !texts.ownLetter.place.trimmed().isEmpty() &&
            !texts.ownLetter.senderName.trimmed().isEmpty()) {
            used.content = own.content;
            // ownReminderLetter wrote these words escaped, so they must be escaped here as well; a
            // word with an ampersand would otherwise not be found.
            placeStandIn = texts.ownLetter.place.toHtmlEscaped() + u", "_s;
            senderStandIn = texts.ownLetter.senderName.toHtmlEscaped();
        }
    }
    // The values are escaped before they go in, while the template itself is not, as its markup is
    // meant to work.
    const LetterVariables values = escaped(LetterVariables::of(data));
    ReminderLetterContent letter;
    letter.title = used.title;
    letter.header = replaceLetterVariables(values, false, used.header, today);
    letter.content = replaceLetterVariables(values, false, used.content, today);
    // The shipped letter's stand-ins for the sender's town and name, filled with the firm's.
    const QString town = config.GetSzallito_varos().trimmed().isEmpty()
                             ? config.GetSzallito_Posta_Varos().trimmed()
                             : config.GetSzallito_varos().trimmed();
    // A stand-in without words is no stand-in: nothing of the letter is taken for it.
    if (!town.isEmpty() && placeStandIn.size() > 2)
        letter.content.replace(placeStandIn, town.toHtmlEscaped() + u", "_s);
    if (!config.GetSzallito_nev().trimmed().isEmpty() && !senderStandIn.trimmed().isEmpty())
        letter.content.replace(senderStandIn, config.GetSzallito_nev().trimmed().toHtmlEscaped());
    // Checked after filling, so only placeholders nobody replaced are found. The blank keeps the
    // end of the header from joining the start of the content.
    const QStringList unknown = leftPlaceholders(letter.header + u' ' + letter.content);
    // Throwing here keeps a faulty letter from being printed or recorded; printOne turns it into
    // its error text. All names left over are listed together, with the customer's name so that
    // the letter can be identified within a run.
    if (!unknown.isEmpty())
        throw LetterEmailError(QString(texts.unknownPlaceholder).replace(
                                   u"%s"_s, unknown.join(u", "_s)) +
                               u" ("_s + data.CustomerName + u')');
    if (stored.supplier) {
        constexpr QChar CR = u'\r';
        const auto setting = [](const QString &value) { return value.toHtmlEscaped(); };
        letter.supplierCaption = texts.supplierCaption + u':';
        // Five lines parted by CR: name, postcode with town, address, phone and fax, bank account.
        // An empty setting leaves its line empty, so the others keep their positions.
        letter.supplierData = setting(config.GetSzallito_nev()) + CR +
                              setting(config.GetSzallito_Posta_Irszam()) + u' ' +
                              setting(config.GetSzallito_Posta_Varos()) + CR +
                              setting(config.GetSzallito_Posta_Cim()) + CR +
                              setting(config.GetSzallito_tel_fax()) + CR +
                              setting(texts.bankCaption) + u": "_s + setting(bankAccount);
    }
    if (stored.logo)
        letter.logoPath = config.GetLogoPath();
    // The number of copies is only passed along in the letter; the print function has to act on
    // it.
    letter.copies = config.GetImperativeDoublePrint() ? 2 : 1;
    return letter;
}

ReminderLetterPrinter::ReminderLetterPrinter(TDataForm &data, const TConfig &config,
                                             ReminderLetterTexts texts, Print print)
    : m_data(data)
    , m_config(config)
    , m_texts(std::move(texts))
    , m_print(std::move(print))
{}

// The letter printed and the reminders recorded are separate arguments because a grouped letter
// stands for several invoices, all of which must be recorded.
bool ReminderLetterPrinter::printOne(const TImperativeData &letter,
                                     const QList<TImperativeData> &records, QString &error)
{
    try {
        // The template is read at each print: a print uses what is stored.
        m_print(reminderLetter(readLetterTemplate(m_data.DataBase), letter, m_config,
                               reminderBankAccountNumber(m_data, letter.VoucherBookID), m_texts,
                               QDate::currentDate()));
    } catch (const LetterEmailError &refused) {
        error = refused.message();
        return false;
    } catch (const std::exception &failed) {
        error = QString::fromUtf8(failed.what());
        return false;
    }
    // Reached only when printing did not throw, so a failed letter leaves no record. Recording
    // lies outside the try block: an exception from it goes to the caller and is not reported as a
    // failed print.
    if (m_recording)
        recordReminders(m_data, 2, records);
    return true;
}

// The result holds positions in the list given, not invoice IDs. If the second of three letters
// fails, sent holds 0, failed is 1 and the third is not tried. An empty list gives a run with
// nothing sent.
ReminderRun ReminderLetterPrinter::printEach(const QList<TImperativeData> &reminders)
{
    ReminderRun run;
    for (int at = 0; at < reminders.size(); ++at) {
        if (!printOne(reminders[at], {reminders[at]}, run.error)) {
            run.failed = at;
            break;
        }
        run.sent.append(at);
    }
    return run;
}

bool ReminderLetterPrinter::printGrouped(const QList<TImperativeData> &reminders, QString &error)
{
    // Nothing to print counts as success, and groupedReminder is not called with an empty list.
    if (reminders.isEmpty())
        return true;
    // One letter is made from all the reminders, but the full list is passed for recording, so
    // either each of them is recorded as printed or, when printing fails, none.
    return printOne(groupedReminder(reminders), reminders, error);
}
