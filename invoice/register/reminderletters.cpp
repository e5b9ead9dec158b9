#include "invoice/register/reminderletters.h"

#include "data/datamodule/tdataform.h"
#include "foundation/settings/tconfig.h"

using namespace Qt::StringLiterals;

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
    const LetterVariables values = LetterVariables::of(data);
    ReminderLetterContent letter;
    letter.title = stored.title;
    letter.header = replaceLetterVariables(values, false, stored.header, today);
    letter.content = replaceLetterVariables(values, false, stored.content, today);
    // The shipped letter's stand-ins for the sender's town and name, filled with the firm's.
    const QString town = config.GetSzallito_varos().trimmed().isEmpty()
                             ? config.GetSzallito_Posta_Varos().trimmed()
                             : config.GetSzallito_varos().trimmed();
    if (!town.isEmpty())
        letter.content.replace(QString::fromUtf16(DefaultPlaceStandIn), town + u", "_s);
    if (!config.GetSzallito_nev().trimmed().isEmpty())
        letter.content.replace(QString::fromUtf16(DefaultSenderNameStandIn),
                               config.GetSzallito_nev().trimmed());
    const QStringList unknown = leftPlaceholders(letter.header + u' ' + letter.content);
    if (!unknown.isEmpty())
        throw LetterEmailError(QString(texts.unknownPlaceholder).replace(
                                   u"%s"_s, unknown.join(u", "_s)) +
                               u" ("_s + data.CustomerName + u')');
    if (stored.supplier) {
        constexpr QChar CR = u'\r';
        letter.supplierCaption = texts.supplierCaption + u':';
        letter.supplierData = config.GetSzallito_nev() + CR + config.GetSzallito_Posta_Irszam() +
                              u' ' + config.GetSzallito_Posta_Varos() + CR +
                              config.GetSzallito_Posta_Cim() + CR + config.GetSzallito_tel_fax() +
                              CR + texts.bankCaption + u": "_s + bankAccount;
    }
    if (stored.logo)
        letter.logoPath = config.GetLogoPath();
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
    if (m_recording)
        recordReminders(m_data, 2, records);
    return true;
}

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
    if (reminders.isEmpty())
        return true;
    return printOne(groupedReminder(reminders), reminders, error);
}
