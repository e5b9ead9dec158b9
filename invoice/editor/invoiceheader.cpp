#include "invoiceheader.h"

#include "invoiceeditorenvironment.h"
#include "invoicepageview.h"
#include "paymoderules.h"

#include "data/datamodule/documentrounding.h"
#include "data/datamodule/tdataform.h"
#include "data/users/users.h"
#include "foundation/db/sqlliteral.h"
#include "foundation/settings/tconfig.h"

using namespace Qt::StringLiterals;

namespace {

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

int fulfilmentDayLimit(const QDate &issueDate)
{
    return issueDate < QDate(2020, 7, 1) ? 15 : 8;
}

InvoiceHeader::InvoiceHeader(InvoiceEditorEnvironment &env)
    : m_env(env)
{}

DataSet &InvoiceHeader::header(int editor) const
{
    return editor == 0 ? m_env.data.SzlakifT_TMP : m_env.data.Elo_SzlakifT_TMP;
}

bool InvoiceHeader::draftOpen(int editor) const
{
    const DataSet &dataSet = header(editor);
    return dataSet.isActive() && !dataSet.isEmpty();
}

void InvoiceHeader::refreshProviderData(DataSet &dest, bool needClear)
{
    TConfig &config = m_env.config();
    ensureEditing(dest);
    setText(dest, u"SZALLITONEV"_s, config.GetSzallito_nev());
    if (!config.GetSzallito_Orszag().trimmed().isEmpty())
        setText(dest, u"SZALLITOORSZAG"_s, config.GetSzallito_Orszag());
    setText(dest, u"SZALLITOIRSZ"_s, config.GetSzallito_irszam());
    setText(dest, u"SZALLITOVAROS"_s, config.GetSzallito_varos());
    struct Part
    {
        const char16_t *field;
        QString value;
    };
    const Part parts[] = {
        {u"PROVIDER_ADDRESSTYPE", config.GetSzallito_KozterJelleg()},
        {u"PROVIDER_HOUSENR", config.GetSzallito_Hazszam()},
        {u"PROVIDER_LOTNUMBER", config.GetSzallito_HelyrajziSzam()},
        {u"PROVIDER_DISTRICT", config.GetSzallito_Kerulet()},
        {u"PROVIDER_BUILDING", config.GetSzallito_Epulet()},
        {u"PROVIDER_STAIRWAYNR", config.GetSzallito_Lepcsohaz()},
        {u"PROVIDER_FLOOR", config.GetSzallito_Emelet()},
        {u"PROVIDER_DOORNR", config.GetSzallito_Ajto()},
    };
    if (needClear) {
        for (const Part &part : parts)
            dest.fieldByName(QString::fromUtf16(part.field)).clear();
    }
    setText(dest, u"SZALLITOCIM"_s, config.GetSzallito_cim());
    for (const Part &part : parts) {
        if (!part.value.trimmed().isEmpty())
            setText(dest, QString::fromUtf16(part.field), part.value);
    }
    if (!config.GetSzallito_Orszagkod().trimmed().isEmpty())
        setText(dest, u"PROVIDER_COUNTRYCODE"_s, config.GetSzallito_Orszagkod());

    const TInvoiceBookData book =
        m_env.data.GetInvoiceBookDataByID(dest.fieldByName(u"INVOICEBOOKID"_s).asInteger());
    TBankData bank;
    if (book.BankDataID <= 0)
        m_env.data.GetProviderBankData(bank);
    else
        m_env.data.GetBankDataByID(book.BankDataID, bank);
    setText(dest, u"BANKNEV"_s, bank.BankName);
    setText(dest, u"SZALLITOBANKELOTAG"_s, bank.IBAN);
    setText(dest, u"SZALLITOBANK"_s, bank.AccountNumber);
    setText(dest, u"SZALLITOSWIFTCODE"_s, bank.SwiftCode);

    setText(dest, u"SZALLITOADOSZAM"_s, config.GetSzallito_adoszam());
    setText(dest, u"SZALLITOKOZADOSZAM"_s, config.GetSzallito_KozAdoszam());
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
    if (editor == 0 && text != u"-"_s && draftOpen(0))
        oss = m_env.data.IsOSSInvoiceBook(header(0).fieldByName(u"INVOICEBOOKID"_s).asInteger());
    m_env.view.showNumber(editor, QString(9, u' ') + shown, oss);
}

QDate InvoiceHeader::setIssueDateMinimum(int invoiceBookId)
{
    const TDateTime latest = m_env.data.GetMaxInvoiceDate(invoiceBookId);
    const QDate minimum = latest != 0 ? DateTimeValue::toDate(latest)
                                      : QDate(QDate::currentDate().year(), 1, 1);
    m_env.view.setIssueDateMinimum(minimum);
    return minimum;
}

QList<InvoiceHeader::BookItem> InvoiceHeader::bookMenu(int editor) const
{
    const int thisYear = QDate::currentDate().year();
    const int draftBook =
        draftOpen(editor) ? header(editor).fieldByName(u"INVOICEBOOKID"_s).asInteger() : 0;
    QList<BookItem> items;
    for (const int year : {thisYear, thisYear - 1}) {
        Cursor cursor = m_env.data.DataBase.openCursor(
            u"SELECT ID, NAME, PREFIX, NUMBER, SUFFIX, CURRENCYID FROM INVOICEBOOKS WHERE "
            "(ISACTIVE=1) AND (SUFFIX=%1) ORDER BY SUFFIX DESC, NAME;"_s.arg(
                SqlLiteral::integer(year)));
        while (cursor.next()) {
            BookItem item;
            item.bookId = int(cursor.toInt(0));
            const int serial = InvoiceNumbering::menuSerial(
                int(cursor.toInt(3)), m_env.data.UsedInvoiceBook(item.bookId), year == thisYear);
            TCurrencyData currency;
            m_env.data.GetCurrencyDataByID(int(cursor.toInt(5)), currency);
            item.caption = cursor.toString(1) + u"     ("_s + cursor.toString(2) +
                           QString::number(serial).rightJustified(6, u'0') + u'/' +
                           QString::number(cursor.toInt(4)) + u") - "_s + currency.Code;
            item.checked = item.bookId == draftBook;
            items.append(item);
        }
        if (!items.isEmpty())
            break;
    }
    return items;
}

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

bool InvoiceHeader::changeBook(int invoiceBookId)
{
    const int editor = draftOpen(0) ? 0 : (draftOpen(1) ? 1 : -1);
    if (editor < 0)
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
    return true;
}

void InvoiceHeader::applyBookRounding(int invoiceBookId)
{
    TRoundingMethodData method;
    m_env.data.GetRoundingMethodDataByID(
        m_env.data.GetRoundingMethodIDByBookID(invoiceBookId, ctInvoice), method);
    if (method.ID > 0)
        m_env.rounding.SetRounding(ctInvoice, method);
}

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
    if (effect.found) {
        dest.fieldByName(u"FIZMODID"_s).setAsInteger(effect.payModeId);
        dest.fieldByName(u"FIZETVE"_s).setAsInteger(effect.paid ? 1 : 0);
    } else if (editor == 0) {
        dest.fieldByName(u"FIZETVE"_s).setAsInteger(0);
        dest.fieldByName(u"FIZETVEDATUM"_s).clear();
    }
    const bool paid = dest.fieldByName(u"FIZETVE"_s).asInteger() == 1;
    if (editor == 0 && paid) {
        dest.fieldByName(u"FIZETVEDATUM"_s).setAsDateTime(QDateTime(issue, QTime(0, 0)));
        m_env.view.setPaid(editor, true, issue);
    } else if (editor == 0) {
        m_env.view.setPaid(editor, false, QDate());
    }
    dest.fieldByName(u"PAYTYPE"_s).setAsInteger(paid ? 1 : 0);
}

bool InvoiceHeader::checkBankAccountCurrency(int editor)
{
    if (!draftOpen(editor))
        return true;
    const DataSet &dest = header(editor);
    const int accountCurrency =
        m_env.data.GetCurrencyIDByBankAccountNumber(dest.fieldByName(u"SZALLITOBANK"_s).asString());
    if (accountCurrency == dest.fieldByName(u"VALUTAID"_s).asInteger())
        return true;
    m_env.view.balloon(editor == 0 ? u"DBEszallitobankszamla"_s : u"DbeSupplierBankAccNumb_DepInv"_s,
                       m_env.text(u"WarningCaption"_s) + u'!',
                       m_env.text(u"CheckBankCurrencyWarning"_s), itInformation);
    return false;
}

void InvoiceHeader::supplierFieldClicked()
{
    if (m_env.user.Supervisor)
        m_env.view.balloon(u"BuSelectszallito"_s, m_env.text(u"InformationCaption"_s),
                           m_env.text(u"DataModifyHereInformation"_s), itInformation);
    else
        m_env.view.balloon(u"BuSelectszallito"_s, m_env.text(u"WarningCaption"_s),
                           m_env.text(u"ProviderDataModifyWarning1"_s), itWarning);
}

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
    m_env.config().SetInvoiceBookFilter(bookId);
    return filter;
}
