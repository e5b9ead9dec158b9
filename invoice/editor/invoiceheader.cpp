/*
 * Keeps the header of a draft in step with its invoice book, provider data, pay mode, dates and
 * currency. Editor 0 is the invoice draft and editor 1 the deposit invoice draft; each has its own
 * table, and most methods return at once when that table is closed or empty. User input is read
 * from the page view, written into the header row and shown again through the view. Some methods
 * post the row themselves, while others, such as refreshProviderData and applyPayMode, leave it in
 * edit for the caller to post. Changing the book runs the longest chain, and its steps build on
 * each other.
 */
#include "invoiceheader.h"

#include "invoiceeditorenvironment.h"
#include "invoicepageview.h"
#include "paymoderules.h"

#include "documents/editor/documentcurrency.h"
#include "documents/editor/documentpageparts.h"

#include "data/datamodule/documentrounding.h"
#include "data/datamodule/tdataform.h"
#include "data/users/users.h"
#include "foundation/db/sqlliteral.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// An Insert must be left as it is: a row not yet stored is already writable, so edit is called
// just when neither state holds.
void ensureEditing(DataSet &dataSet)
{
    if (dataSet.state() != DataSetState::Edit && dataSet.state() != DataSetState::Insert)
        dataSet.edit();
}

void setText(DataSet &dataSet, const QString &field, const QString &value)
{
    dataSet.fieldByName(field).setAsString(value);
}

} // namespace

// Issue dates up to 30 June 2020 give 15 days, those from 1 July 2020 on give 8.
int fulfilmentDayLimit(const QDate &issueDate)
{
    return issueDate < QDate(2020, 7, 1) ? 15 : 8;
}

InvoiceHeader::InvoiceHeader(InvoiceEditorEnvironment &env)
    : m_env(env)
{}

// Any editor other than 0 yields the deposit invoice table; methods that also index
// m_currencyChange therefore check for 0 or 1 themselves.
DataSet &InvoiceHeader::header(int editor) const
{
    return editor == 0 ? m_env.data.SzlakifT_TMP : m_env.data.Elo_SzlakifT_TMP;
}

bool InvoiceHeader::draftOpen(int editor) const
{
    const DataSet &dataSet = header(editor);
    return dataSet.isActive() && !dataSet.isEmpty();
}

// Copies the firm's details from the settings into the header. dest must already carry its
// INVOICEBOOKID when no issuerAccount is given, because the bank account is then looked up through
// the book. The row is left in edit, so the caller posts it.
void InvoiceHeader::refreshProviderData(DataSet &dest, bool needClear,
                                        const TBankData *issuerAccount)
{
    TConfig &config = m_env.config();
    ensureEditing(dest);
    setText(dest, u"SZALLITONEV"_s, config.GetSzallito_nev());
    // A blank country setting leaves the stored country standing, even with needClear, which
    // covers just the address parts below.
    if (const QString country = config.GetSzallito_Orszag(); !country.trimmed().isEmpty())
        setText(dest, u"SZALLITOORSZAG"_s, country);
    setText(dest, u"SZALLITOIRSZ"_s, config.GetSzallito_irszam());
    setText(dest, u"SZALLITOVAROS"_s, config.GetSzallito_varos());
    // Pairs each address field with its setting, so that clearing and filling run over the same
    // list. The fields are held by reference and belong to dest, which must stay open meanwhile.
    struct Part
    {
        Field &field;
        QString value;
    };
    const Part parts[] = {
        {dest.fieldByName(u"PROVIDER_ADDRESSTYPE"_s), config.GetSzallito_KozterJelleg()},
        {dest.fieldByName(u"PROVIDER_HOUSENR"_s), config.GetSzallito_Hazszam()},
        {dest.fieldByName(u"PROVIDER_LOTNUMBER"_s), config.GetSzallito_HelyrajziSzam()},
        {dest.fieldByName(u"PROVIDER_DISTRICT"_s), config.GetSzallito_Kerulet()},
        {dest.fieldByName(u"PROVIDER_BUILDING"_s), config.GetSzallito_Epulet()},
        {dest.fieldByName(u"PROVIDER_STAIRWAYNR"_s), config.GetSzallito_Lepcsohaz()},
        {dest.fieldByName(u"PROVIDER_FLOOR"_s), config.GetSzallito_Emelet()},
        {dest.fieldByName(u"PROVIDER_DOORNR"_s), config.GetSzallito_Ajto()},
    };
    if (needClear) {
        for (const Part &part : parts)
            part.field.clear();
    }
    setText(dest, u"SZALLITOCIM"_s, config.GetSzallito_cim());
    // Blank settings are skipped: without needClear an earlier value survives them, with needClear
    // the field stays cleared.
    for (const Part &part : parts) {
        if (!part.value.trimmed().isEmpty())
            part.field.setAsString(part.value);
    }
    if (const QString countryCode = config.GetSzallito_Orszagkod();
        !countryCode.trimmed().isEmpty())
        setText(dest, u"PROVIDER_COUNTRYCODE"_s, countryCode);

    TBankData bank;
    // An account already at hand saves the two lookups. Otherwise the book's own account is taken,
    // and a BankDataID of 0 or less means the book has none, so the provider's account is used.
    if (issuerAccount) {
        bank = *issuerAccount;
    } else {
        const TInvoiceBookData book =
            m_env.data.GetInvoiceBookDataByID(dest.fieldByName(u"INVOICEBOOKID"_s).asInteger());
        if (book.BankDataID <= 0)
            m_env.data.GetProviderBankData(bank);
        else
            m_env.data.GetBankDataByID(book.BankDataID, bank);
    }
    setText(dest, u"BANKNEV"_s, bank.BankName);
    setText(dest, u"SZALLITOBANKELOTAG"_s, bank.IBAN);
    setText(dest, u"SZALLITOBANK"_s, bank.AccountNumber);
    setText(dest, u"SZALLITOSWIFTCODE"_s, bank.SwiftCode);

    setText(dest, u"SZALLITOADOSZAM"_s, config.GetSzallito_adoszam());
    // A VAT group member's own number beside the group's; blank for anyone else.
    setText(dest, u"PROVIDER_GROUPMEMBERTAXNUMBER"_s, config.GetSzallito_CsoportTagAdoszam());
    setText(dest, u"SZALLITOKOZADOSZAM"_s, config.GetSzallito_KozAdoszam());
    // Setting 0 stores the letter A and 1 the letter B, each with the number; any other value
    // leaves both fields as they were.
    switch (config.GetSzallito_ValligCegjegyzAzo()) {
    case 0:
        setText(dest, u"VALLIGSZAMAZO"_s, u"A"_s);
        setText(dest, u"VALLIGSZAM"_s, config.GetSzallito_VallIgSzam());
        break;
    case 1:
        setText(dest, u"VALLIGSZAMAZO"_s, u"B"_s);
        setText(dest, u"VALLIGSZAM"_s, config.GetSzallito_VallIgSzam());
        break;
    default:
        break;
    }
}

TSzlaSorszam InvoiceHeader::nextNumber(int invoiceBookId, int ownId) const
{
    return InvoiceNumbering::nextNumber(m_env.data, invoiceBookId, ownId);
}

// The text has three meanings: "-" blanks the number, an empty text takes the number from the
// draft's own fields, and anything else is shown as given. An empty text without an open draft
// also shows blank.
void InvoiceHeader::displayNumber(int editor, const QString &text)
{
    QString shown;
    bool oss = false;
    if (text == u"-"_s) {
        shown.clear();
    } else if (!text.isEmpty()) {
        shown = text;
    } else if (draftOpen(editor)) {
        const DataSet &dataSet = header(editor);
        shown = InvoiceNumbering::numberText(dataSet.fieldByName(u"ELOTAG"_s).asString(),
                                             dataSet.fieldByName(u"SORSZAM"_s).asInteger(),
                                             dataSet.fieldByName(u"UTOTAG"_s).asInteger());
    }
    // The OSS mark is looked up for the invoice editor alone, and from the draft's book even when
    // the number text was passed in.
    if (editor == 0 && text != u"-"_s && draftOpen(0))
        oss = m_env.data.IsOSSInvoiceBook(header(0).fieldByName(u"INVOICEBOOKID"_s).asInteger());
    m_env.view.showNumber(editor, QString(9, u' ') + shown, oss);
}

QDate InvoiceHeader::setIssueDateMinimum(int invoiceBookId)
{
    return showIssueDateMinimum(m_env.data.GetMaxInvoiceDate(invoiceBookId));
}

// Gets the highest number and the latest invoice date of the book from one GetInvoiceBookUse call
// and uses them for the draft number and the earliest issue date. issuerAccount is passed on to
// that call.
InvoiceHeader::NewDraftNumber InvoiceHeader::numberNewDraft(int invoiceBookId,
                                                          TBankData *issuerAccount)
{
    const TInvoiceBookData book = m_env.data.GetInvoiceBookDataByID(invoiceBookId);
    const TInvoiceBookUse use = m_env.data.GetInvoiceBookUse(-1, book, issuerAccount);
    const QDate minimum = showIssueDateMinimum(use.MaxInvoiceDate);
    return {InvoiceNumbering::numberAfter(book, use.MajorNumber), minimum};
}

// A latest date of 0 means the book has no invoice to follow, so the first of January of the
// current year becomes the minimum. Otherwise the minimum is the latest date itself, which allows
// another invoice on the same day.
QDate InvoiceHeader::showIssueDateMinimum(TDateTime latest)
{
    const QDate minimum = latest != 0 ? DateTimeValue::toDate(latest)
                                      : QDate(QDate::currentDate().year(), 1, 1);
    m_env.view.setIssueDateMinimum(minimum);
    return minimum;
}

// Without an open draft the checked book is 0, so no item with a real book ID is ticked.
QList<InvoiceHeader::BookItem> InvoiceHeader::bookMenu(int editor) const
{
    return bookMenu(m_env.data, draftOpen(editor)
                                    ? header(editor).fieldByName(u"INVOICEBOOKID"_s).asInteger()
                                    : 0);
}

// Lists the active books whose SUFFIX is the current year. Last year's books are read just when
// this year has none, as at the start of a year before new books are opened.
QList<InvoiceHeader::BookItem> InvoiceHeader::bookMenu(TDataForm &data, int checkedBookId)
{
    const int thisYear = QDate::currentDate().year();
    QList<BookItem> items;
    for (const int year : {thisYear, thisYear - 1}) {
        Cursor cursor = data.DataBase.openCursor(
            u"SELECT ID, NAME, PREFIX, NUMBER, SUFFIX, CURRENCYID FROM INVOICEBOOKS WHERE "
            "(ISACTIVE=1) AND (SUFFIX=%1) ORDER BY SUFFIX DESC, NAME;"_s.arg(
                SqlLiteral::integer(year)));
        while (cursor.next()) {
            BookItem item;
            item.bookId = int(cursor.toInt(0));
            // The book's NUMBER, its use so far and whether it is a book of this year together
            // decide the serial shown.
            const int serial = InvoiceNumbering::menuSerial(
                int(cursor.toInt(3)), data.UsedInvoiceBook(item.bookId), year == thisYear);
            TCurrencyData currency;
            data.GetCurrencyDataByID(int(cursor.toInt(5)), currency);
            // A book named Shop with prefix A, serial 42, suffix 2025 and currency HUF reads "Shop
            // (A000042/2025) - HUF". chooseBookFilter takes the name from the part before the
            // bracket, so the two must change together.
            item.caption = cursor.toString(1) + u"     ("_s + cursor.toString(2) +
                           QString::number(serial).rightJustified(6, u'0') + u'/' +
                           QString::number(cursor.toInt(4)) + u") - "_s + currency.Code;
            item.checked = item.bookId == checkedBookId;
            items.append(item);
        }
        if (!items.isEmpty())
            break;
    }
    return items;
}

// A book without a template empties the text, so the previous book's text does not stay on the
// draft. The row is left in edit.
void InvoiceHeader::applyBookTemplate(DataSet &dest, int invoiceBookId)
{
    const int templateId = m_env.data.GetTemplateIDByBook(ctInvoice, invoiceBookId);
    ensureEditing(dest);
    if (templateId < 1) {
        if (!dest.fieldByName(u"EGYEBSZOVEG"_s).asString().trimmed().isEmpty())
            dest.fieldByName(u"EGYEBSZOVEG"_s).clear();
        return;
    }
    setText(dest, u"EGYEBSZOVEG"_s, m_env.data.GetTemplateById(templateId));
}

// The book's template goes before the default from the settings. When neither exists the text is
// left alone, unlike in applyBookTemplate, which would clear it.
void InvoiceHeader::applyBookOrDefaultTemplate(DataSet &dest, int invoiceBookId)
{
    if (m_env.data.GetTemplateIDByBook(ctInvoice, invoiceBookId) >= 1) {
        applyBookTemplate(dest, invoiceBookId);
        return;
    }
    const int defaultTemplate = m_env.config().GetDefaultTemplate_Invoice();
    // No edit is opened on this path, so dest has to arrive in Edit or Insert.
    if (defaultTemplate > 0)
        dest.fieldByName(u"EGYEBSZOVEG"_s).setAsString(m_env.data.GetTemplateById(defaultTemplate));
}

// Moves the draft to another book. The book ID is written first because refreshProviderData reads
// it back from the row to find the bank account, and the number goes in before displayNumber,
// which reads it from the draft. True means the book was changed, whether or not the currency
// followed.
bool InvoiceHeader::changeBook(int editor, int invoiceBookId)
{
    if ((editor != 0 && editor != 1) || !draftOpen(editor))
        return false;
    DataSet &dest = header(editor);
    ensureEditing(dest);
    dest.fieldByName(u"INVOICEBOOKID"_s).setAsInteger(invoiceBookId);
    const TSzlaSorszam number = nextNumber(invoiceBookId, -1);
    setText(dest, u"ELOTAG"_s, number.Elotag);
    dest.fieldByName(u"SORSZAM"_s).setAsInteger(number.Sorszam);
    dest.fieldByName(u"UTOTAG"_s).setAsInteger(number.Utotag);
    dest.fieldByName(u"PELDANYSZAM"_s)
        .setAsInteger(m_env.data.GetInvoiceBookDataByID(invoiceBookId).Copies);
    displayNumber(editor, QString());
    setIssueDateMinimum(invoiceBookId);
    // Cleared first: the parts of the earlier book's header never outlive a blank setting.
    refreshProviderData(dest, true);
    applyBookTemplate(dest, invoiceBookId);
    dest.post();
    applyBookRounding(invoiceBookId);
    // Comes after the provider data, since the book's currency is worked out with the account
    // number just written into SZALLITOBANK.
    takeBookCurrency(editor);
    return true;
}

int InvoiceHeader::bookCurrencyId(int editor) const
{
    const DataSet &dest = header(editor);
    const TInvoiceBookData book =
        m_env.data.GetInvoiceBookDataByID(int(dest.fieldByName(u"INVOICEBOOKID"_s).asInteger()));
    // The leading colons pick the free function; inside the class the plain name would find this
    // method instead.
    return ::bookCurrencyId(m_env.data, book.BankDataID, book.CurrencyID,
                            dest.fieldByName(u"SZALLITOBANK"_s).asString());
}

bool InvoiceHeader::takeBookCurrency(int editor)
{
    // The editor is checked before it is used as an index, and an editor without a currency
    // callback never changes its currency here.
    if ((editor != 0 && editor != 1) || !draftOpen(editor) || !m_currencyChange[editor])
        return false;
    return takeCurrency(editor, bookCurrencyId(editor));
}

// Hands the change to the page's callback, which is given the currency's title; VALUTAID is not
// written here. False means no change: no currency, the one already set, an unknown one, or a
// callback that declined.
bool InvoiceHeader::takeCurrency(int editor, int currency)
{
    if ((editor != 0 && editor != 1) || !draftOpen(editor) || !m_currencyChange[editor])
        return false;
    DataSet &dest = header(editor);
    if (currency <= 0 || currency == dest.fieldByName(u"VALUTAID"_s).asInteger())
        return false;
    TCurrencyData chosen;
    m_env.data.GetCurrencyDataByID(currency, chosen);
    if (chosen.Title.isEmpty() || !m_currencyChange[editor](chosen.Title))
        return false;
    // The callback may leave the row in edit, so an open edit is stored before returning.
    if (dest.state() == DataSetState::Edit || dest.state() == DataSetState::Insert)
        dest.post();
    return true;
}

void InvoiceHeader::setCurrencyChange(int editor, std::function<bool(const QString &title)> change)
{
    // Editor 0 takes the first slot and any other the second. Passing an empty function switches
    // currency changes off for that editor.
    m_currencyChange[editor == 0 ? 0 : 1] = std::move(change);
}

// Without an open draft there is no currency to ask about and 0 decimals are answered.
quint8 InvoiceHeader::draftCurrencyDecimals(int editor) const
{
    const DataSet &dest = header(editor);
    if (!dest.isActive() || dest.isEmpty())
        return 0;
    TCurrencyData currency;
    m_env.data.GetCurrencyDataByID(int(dest.fieldByName(u"VALUTAID"_s).asInteger()), currency);
    return currencyDecimals(currency.Code);
}

void InvoiceHeader::applyBookRounding(int invoiceBookId, int editor)
{
    ::applyBookRounding(m_env.data, m_env.rounding, ctInvoice, invoiceBookId,
                        draftCurrencyDecimals(editor));
}

// Answers the book's rounding data to the caller, worked out from the same inputs that
// applyBookRounding passes on.
TRoundDataStorage InvoiceHeader::bookRoundData(int invoiceBookId, int editor) const
{
    return ::bookRoundData(m_env.data, m_env.rounding, ctInvoice, invoiceBookId,
                           draftCurrencyDecimals(editor));
}

// Carries the chosen pay mode into the header: due date, pay mode ID and paid state. deadline
// counts for the invoice alone; a deposit invoice's effect is worked out without it. The row stays
// in edit, so the caller has to post it.
void InvoiceHeader::applyPayMode(int editor, int deadline)
{
    if (!draftOpen(editor))
        return;
    DataSet &dest = header(editor);
    const QList<PayMode> modes = PayModeRules::payModes(m_env.data.FizmodT);
    const QDate issue = m_env.view.issueDate(editor);
    const QString text = m_env.view.payModeText(editor);
    const PayModeEffect effect = editor == 0 ? PayModeRules::invoiceEffect(modes, text, issue, deadline)
                                             : PayModeRules::depositEffect(modes, text, issue);
    ensureEditing(dest);
    m_env.view.setDueDate(editor, effect.dueDate);
    // A deposit invoice stays paid as its paid box shows it: the advance it bills was received,
    // whatever the pay mode it came by.
    if (effect.found) {
        dest.fieldByName(u"FIZMODID"_s).setAsInteger(effect.payModeId);
        if (editor == 0)
            dest.fieldByName(u"FIZETVE"_s).setAsInteger(effect.paid ? 1 : 0);
    } else if (editor == 0) {
        // A text that matches no pay mode makes the invoice unpaid and drops its paid date, while
        // the earlier FIZMODID stays.
        dest.fieldByName(u"FIZETVE"_s).setAsInteger(0);
        dest.fieldByName(u"FIZETVEDATUM"_s).clear();
    }
    // Read back from the row rather than from the effect, because a deposit invoice keeps its
    // stored paid state; PAYTYPE then follows the right value for both editors.
    const bool paid = dest.fieldByName(u"FIZETVE"_s).asInteger() == 1;
    if (editor == 0 && paid) {
        // An invoice paid by its pay mode counts as paid on its issue date, so a date picked
        // earlier is replaced.
        dest.fieldByName(u"FIZETVEDATUM"_s).setAsDateTime(QDateTime(issue, QTime(0, 0)));
        m_env.view.setPaid(editor, true, issue);
    } else if (editor == 0) {
        m_env.view.setPaid(editor, false, QDate());
    }
    dest.fieldByName(u"PAYTYPE"_s).setAsInteger(paid ? 1 : 0);
}

void InvoiceHeader::issueDateChanged(int editor)
{
    if (!draftOpen(editor))
        return;
    DataSet &dest = header(editor);
    const QDate issue = m_env.view.issueDate(editor);
    ensureEditing(dest);
    // The issue date is stored with the current time of day, unlike the due, paid and fulfilment
    // dates, which are stored at midnight.
    dest.fieldByName(u"ROGZDAT"_s).setAsDateTime(QDateTime(issue, QTime::currentTime()));
    const QList<PayMode> modes = PayModeRules::payModes(m_env.data.FizmodT);
    const QString text = m_env.view.payModeText(editor).trimmed();
    const auto mode = std::find_if(modes.cbegin(), modes.cend(), [&](const PayMode &m) {
        return m.name.compare(text, Qt::CaseInsensitive) == 0;
    });
    // An unknown pay mode makes the invoice due on its issue date. A known one adds its days just
    // when the setting counts from the issue date (0): issued on the 10th with 8 days, it is due
    // on the 18th. When the setting is 1, the due date belongs to fulfilmentDateChanged and is
    // left alone.
    if (mode == modes.cend())
        m_env.view.setDueDate(editor, issue);
    else if (m_env.config().GetPayDueDateRelativeFrom() == 0)
        m_env.view.setDueDate(editor, issue.addDays(mode->days));
    // Taken back from the view, so the stored due date matches the one on the page in each of the
    // cases above, including when it was not changed.
    dest.fieldByName(u"FIZHATIDO"_s)
        .setAsDateTime(QDateTime(m_env.view.dueDate(editor), QTime(0, 0)));
    dest.post();
}

void InvoiceHeader::fulfilmentDateChanged(int editor)
{
    if (!draftOpen(editor))
        return;
    DataSet &dest = header(editor);
    const QDate fulfilment = m_env.view.fulfilmentDate(editor);
    ensureEditing(dest);
    dest.fieldByName(u"TELJDAT"_s).setAsDateTime(QDateTime(fulfilment, QTime(0, 0)));
    // The counterpart of the rule in issueDateChanged: the due date moves with the fulfilment date
    // just when the setting is 1. A pay mode text that matches no mode leaves the due date as it
    // is.
    if (m_env.config().GetPayDueDateRelativeFrom() == 1) {
        const QList<PayMode> modes = PayModeRules::payModes(m_env.data.FizmodT);
        const QString text = m_env.view.payModeText(editor).trimmed();
        for (const PayMode &mode : modes) {
            if (mode.name.compare(text, Qt::CaseInsensitive) != 0)
                continue;
            m_env.view.setDueDate(editor, fulfilment.addDays(mode.days));
            dest.fieldByName(u"FIZHATIDO"_s)
                .setAsDateTime(QDateTime(fulfilment.addDays(mode.days), QTime(0, 0)));
            break;
        }
    }
    dest.post();
}

// Warns but changes nothing. Each check has its own setting, and both balloons can come when the
// issue date itself lies in the future. A paid date equal to the issue date or to today raises no
// warning.
void InvoiceHeader::checkPaidDate(int editor, const QDate &paidDate)
{
    const TConfig &config = m_env.config();
    const QString picker = editor == 0 ? u"DTPfizetvedatum"_s : u"DTPfizetvedatum_DepInv"_s;
    // The time of day stored with ROGZDAT is cut off; compared with it, a payment on the issue day
    // would seem too early.
    const QDate issue = header(editor).fieldByName(u"ROGZDAT"_s).asDateTime().date();
    if (config.GetWarningIfPaidDateIsEarlierThanInvDate() && issue.isValid() && paidDate < issue)
        m_env.view.balloon(picker, m_env.text(u"WarningCaption"_s) + u'!',
                           m_env.textOr(u"PaidDateEarlierThanInvoiceWarning"_s,
                                        u"A fizetve-dátum kisebb a számla kelténél!"_s),
                           itWarning);
    if (config.GetWarningIfPaidDateIsLaterThanToday() && paidDate > QDate::currentDate())
        m_env.view.balloon(picker, m_env.text(u"WarningCaption"_s) + u'!',
                           m_env.textOr(u"PaidDateLaterThanTodayWarning"_s,
                                        u"A fizetve-dátum nagyobb a mai napnál!"_s),
                           itWarning);
}

// Stores the paid box and answers the date the picker should show. Ticking keeps a paid date
// already in the row and answers that one; the picker's date is stored just when the field is
// null. Unticking clears the field and answers the picker's date unchanged.
QDate InvoiceHeader::paidBoxClicked(int editor, bool ticked, const QDate &pickerDate)
{
    if (!draftOpen(editor))
        return pickerDate;
    DataSet &dest = header(editor);
    ensureEditing(dest);
    dest.fieldByName(u"FIZETVE"_s).setAsInteger(ticked ? 1 : 0);
    QDate shown = pickerDate;
    if (ticked) {
        Field &paid = dest.fieldByName(u"FIZETVEDATUM"_s);
        if (paid.isNull())
            paid.setAsDateTime(QDateTime(pickerDate, QTime(0, 0)));
        else
            shown = paid.asDateTime().date();
    } else {
        dest.fieldByName(u"FIZETVEDATUM"_s).clear();
    }
    dest.post();
    // Checked after the post, with the date that really stands in the row, which may differ from
    // the picker's.
    if (ticked)
        checkPaidDate(editor, shown);
    return shown;
}

void InvoiceHeader::paidDateChanged(int editor, const QDate &paidDate)
{
    if (!draftOpen(editor))
        return;
    DataSet &dest = header(editor);
    ensureEditing(dest);
    dest.fieldByName(u"FIZETVEDATUM"_s).setAsDateTime(QDateTime(paidDate, QTime(0, 0)));
    dest.post();
    checkPaidDate(editor, paidDate);
}

// Stores a pending edit when the user leaves the issue date, then warns if the date is after
// today. The date is kept either way.
void InvoiceHeader::issueDateLeft(int editor)
{
    if (!draftOpen(editor))
        return;
    DataSet &dest = header(editor);
    if (dest.state() == DataSetState::Edit || dest.state() == DataSetState::Insert)
        dest.post();
    if (m_env.view.issueDate(editor) <= QDate::currentDate())
        return;
    const auto textOr = [this](const QString &key, const QString &fallback) {
        const QString text = m_env.text(key);
        return text.isEmpty() ? fallback : text;
    };
    m_env.dialogs.Information(
        textOr(u"WarnDateOutOfThisDay1"_s, u"A kiválasztott dátum nagyobb a mai napnál!"_s) +
        u' ' +
        textOr(u"WarnDateOutOfThisDay2"_s,
               u"Ha ezzel a dátummal lezárja a számlát, akkor később csak ennél nagyobb dátumot "
               "tud kiválasztani!"_s));
}

// Brings the exchange rate line in the draft's note up to date when the settings ask for it. The
// text work is done by noteWithExchangeRateLine, which is given the finished line.
void InvoiceHeader::refreshExchangeRateNote(int editor, const QString &currencyTitle,
                                            const QString &currencyCode, double factor)
{
    if (!draftOpen(editor))
        return;
    DataSet &dest = header(editor);
    ensureEditing(dest);
    TCurrencyData base;
    m_env.data.GetDefaultCurrencyData(base);
    if (!m_env.config().GetValutaMegjegyzes())
        return;
    const QString line =
        DocumentCurrency::exchangeRateLine(currencyTitle, currencyCode, base.Title, factor);
    Field &note = dest.fieldByName(u"MEGJEGYZES"_s);
    const QString before = note.asString();
    const QString after = noteWithExchangeRateLine(before, currencyTitle, base.Title, factor, line);
    // An unchanged note is not written again, but the row is posted in both cases.
    if (after != before)
        note.setAsString(after);
    dest.post();
}

// Answers true when there is nothing to warn about, which includes a closed draft. A mismatch
// brings a balloon at the account field and false; neither the account nor the currency is
// changed.
bool InvoiceHeader::checkBankAccountCurrency(int editor)
{
    if (!draftOpen(editor))
        return true;
    const DataSet &dest = header(editor);
    const QString account = dest.fieldByName(u"SZALLITOBANK"_s).asString();
    // A firm without a bank account has none of another currency on the invoice.
    if (account.trimmed().isEmpty())
        return true;
    const int accountCurrency = m_env.data.GetCurrencyIDByBankAccountNumber(account);
    if (accountCurrency == dest.fieldByName(u"VALUTAID"_s).asInteger())
        return true;
    m_env.view.balloon(editor == 0 ? u"DBEszallitobankszamla"_s : u"DbeSupplierBankAccNumb_DepInv"_s,
                       m_env.text(u"WarningCaption"_s) + u'!',
                       m_env.text(u"CheckBankCurrencyWarning"_s), itInformation);
    return false;
}

// The provider's fields are not edited in place: a supervisor is pointed to the selection button,
// anyone else gets a warning there.
void InvoiceHeader::supplierFieldClicked(int editor)
{
    const QString button = editor == 1 ? u"BuSelectSupplier_DepInv"_s : u"BuSelectszallito"_s;
    if (m_env.user.Supervisor)
        m_env.view.balloon(button, m_env.text(u"InformationCaption"_s),
                           m_env.text(u"DataModifyHereInformation"_s), itInformation);
    else
        m_env.view.balloon(button, m_env.text(u"WarningCaption"_s),
                           m_env.text(u"ProviderDataModifyWarning1"_s), itWarning);
}

// A stored filter of 0 stands for all books and takes its caption from the language texts, since
// there is no book to name.
InvoiceHeader::BookFilter InvoiceHeader::initBookFilter() const
{
    BookFilter filter;
    const int bookId = m_env.config().GetInvoiceBookFilter();
    filter.ids = QString::number(bookId);
    filter.caption = bookId != 0 ? m_env.data.GetInvoiceBookDataByID(bookId).Name
                                 : m_env.text(u"AllInvoiceBookCaption"_s);
    return filter;
}

InvoiceHeader::BookFilter InvoiceHeader::chooseBookFilter(int bookId, const QString &itemCaption)
{
    BookFilter filter;
    filter.ids = QString::number(bookId);
    // A book's item reads "name     (number) - currency"; the caption is its name.
    filter.caption = bookId != 0 ? itemCaption.section(u'(', 0, 0).trimmed() : itemCaption;
    // Stored at once, so that initBookFilter restores the same choice later.
    m_env.config().SetInvoiceBookFilter(bookId);
    return filter;
}

// Answers the note with its exchange rate line added, replaced or, for the default currency,
// removed. The note passed in is not modified, so the caller can compare the two.
QString noteWithExchangeRateLine(const QString &note, const QString &currencyTitle,
                                 const QString &defaultTitle, double factor,
                                 const QString &newLine)
{
    // The opening words by which an existing rate line is recognised. With Euro against a default
    // of Forint, a factor of 0.5 looks for "1 Euro = " and a factor of 2 for "1 Forint = ".
    const QString start = u"1 "_s + (factor <= 1 ? currencyTitle : defaultTitle) + u" = "_s;
    const bool otherCurrency = currencyTitle != defaultTitle;
    // Keeps the note's own kind of line break. Just a note with bare line feeds gets "\n"; a
    // single-line note, or one that has "\r\n" anywhere, gets "\r\n".
    const QString breakText = note.contains(u"\r\n"_s) || !note.contains(u'\n') ? u"\r\n"_s
                                                                                 : u"\n"_s;
    const auto dropTrailingBreaks = [](QString text) {
        while (text.endsWith(u'\r') || text.endsWith(u'\n'))
            text.chop(1);
        return text;
    };
    if (!otherCurrency) {
        // Back to the default currency: the rate line of whichever currency goes.
        QStringList lines = note.split(u'\n');
        for (QString &line : lines) {
            if (line.endsWith(u'\r'))
                line.chop(1);
        }
        // The former currency is not known here, so the default currency's title identifies the
        // line from either side: with Forint as default, "1 Euro = 400 Forint" matches by its end
        // and "1 Forint = 0.0025 Euro" by its start.
        const auto isRateLine = [&](const QString &line) {
            return line.startsWith(u"1 "_s) && line.contains(u" = "_s) &&
                   (line.startsWith(u"1 "_s + defaultTitle + u" = "_s) ||
                    line.endsWith(u' ' + defaultTitle));
        };
        const qsizetype before = lines.size();
        lines.removeIf(isRateLine);
        // When no line was dropped the note goes back untouched, so its line breaks and trailing
        // blank lines stay as typed.
        return lines.size() == before ? note : dropTrailingBreaks(lines.join(breakText));
    }
    const qsizetype at = note.indexOf(start);
    if (at < 0) {
        if (!otherCurrency)
            return note;
        // Trailing breaks are dropped before the new line is added, so no blank line comes
        // between; an empty note becomes the rate line alone.
        return note.isEmpty() ? newLine : dropTrailingBreaks(note) + breakText + newLine;
    }
    qsizetype end = note.indexOf(u'\r', at);
    const qsizetype lineFeed = note.indexOf(u'\n', at);
    // The line ends at whichever break comes first, so both kinds work. With neither, end stays
    // negative and the rest of the note is taken.
    if (end < 0 || (lineFeed >= 0 && lineFeed < end))
        end = lineFeed;
    const QString found = note.mid(at, end < 0 ? -1 : end - at);
    QStringList lines = note.split(u'\n');
    for (QString &line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    const qsizetype index = lines.indexOf(found);
    // The new line takes the old one's place. In "Hello", "1 Euro = 390 Forint", "Bye" the index
    // is 1, so the user's lines before and after it keep their order.
    if (index >= 0) {
        lines.removeAt(index);
        if (otherCurrency)
            lines.insert(index, newLine);
    }
    return dropTrailingBreaks(lines.join(breakText));
}

// Allows at most three lines. An empty note counts as one line and two lines still leave room, but
// a note with two line feeds already has three and takes no more.
bool noteTakesAnotherLine(const QString &note)
{
    return note.count(u'\n') + 1 < 3;
}
