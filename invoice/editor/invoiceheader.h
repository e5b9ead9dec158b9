#pragma once

#include "invoicenumbering.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

class DataSet;
struct InvoiceEditorEnvironment;
class TDataForm;
struct TBankData;

// The header of the drafts: the supplier's data, the book and its number, the earliest issue
// date, the pay mode's dates and the bank account's currency. Owns the header columns
// SZALLITO*, PROVIDER_*, BANKNEV, VALLIGSZAM*, INVOICEBOOKID, ELOTAG, SORSZAM, UTOTAG,
// PELDANYSZAM, EGYEBSZOVEG (from the book), FIZMODID, FIZETVE, FIZETVEDATUM, PAYTYPE, FIZHATIDO.
class InvoiceHeader
{
public:
    explicit InvoiceHeader(InvoiceEditorEnvironment &env);

    // The editor's draft header (0 invoice, 1 deposit invoice).
    DataSet &header(int editor) const;
    bool draftOpen(int editor) const;

    // Writes the supplier's data into the header (left in edit; the caller posts). With
    // needClear the structured address parts are cleared first, so that a part whose setting is
    // blank now does not survive. The account is issuerAccount when the caller read it with the
    // book's use (numberNewDraft), else it is read here.
    void refreshProviderData(DataSet &header, bool needClear,
                             const TBankData *issuerAccount = nullptr);

    // The expected number of the book (GetSorszam).
    TSzlaSorszam nextNumber(int invoiceBookId, int ownId) const;
    // Shows the number: the text itself, the draft's number for an empty text, nothing for "-".
    void displayNumber(int editor, const QString &text);
    // Sets the issue-date pickers' minimum from the book and answers it (SetSzamlakelt_Min).
    QDate setIssueDateMinimum(int invoiceBookId);
    // For a new draft of the book, by one read: nextNumber(invoiceBookId, -1) and
    // setIssueDateMinimum(invoiceBookId); with issuerAccount, also the account the book's
    // documents name, for refreshProviderData.
    struct NewDraftNumber
    {
        TSzlaSorszam number;
        QDate issueMinimum;
    };
    NewDraftNumber numberNewDraft(int invoiceBookId, TBankData *issuerAccount = nullptr);

    // One item of the book menu.
    struct BookItem
    {
        int bookId = 0;
        QString caption;
        bool checked = false;
    };
    // The active books of the current year, or of the previous year while this year has none.
    QList<BookItem> bookMenu(int editor) const;
    // The same menu with the book checkedBookId checked.
    static QList<BookItem> bookMenu(TDataForm &data, int checkedBookId);
    // Moves the editor's draft (0 invoice, 1 deposit invoice) to the book, and into the book's
    // currency (takeBookCurrency); false when that draft is not open. The other editor's draft
    // is left as it is.
    bool changeBook(int editor, int invoiceBookId);

    // The currency a draft of its book takes: that of the book's bank account, else that of the
    // header's supplier account (SZALLITOBANK), else the book's own; 0 when none is known.
    int bookCurrencyId(int editor) const;
    // The editor's draft (0 invoice, 1 deposit invoice) takes its book's currency when it is
    // in another one, through the editor's currency change: the lines converted, the rate line
    // of the note and the bank-account check. A new draft, a copy and a book change all take it
    // so. True when the currency changed.
    bool takeBookCurrency(int editor);
    // The same into the currency given (its CURRENCY id).
    bool takeCurrency(int editor, int currencyId);
    // Set by the editors' currency controllers: the currency chosen by its title as the
    // editor's currency list chooses it; false when it did not change. Unset: the editor's
    // draft keeps its currency.
    void setCurrencyChange(int editor, std::function<bool(const QString &title)> change);

    // Applies the pay-mode box's text to the header (SetParamByFizmod); Deadline above 0 wins
    // over the pay mode's own days. The deposit editor's draft keeps its paid mark.
    void applyPayMode(int editor, int deadline);
    // The book's rounding method becomes the invoice rounding of the main window, never below
    // the decimals of the currency of the editor's draft (0 invoice, 1 deposit invoice).
    void applyBookRounding(int invoiceBookId, int editor = 0);
    // The invoice rounding once applyBookRounding has run for the book.
    TRoundDataStorage bookRoundData(int invoiceBookId, int editor = 0) const;
    // Balloon when the header's bank account belongs to another currency than the invoice.
    bool checkBankAccountCurrency(int editor);
    // The click on a supplier field of the editor: where the supplier's data are changed.
    void supplierFieldClicked(int editor = 0);
    // The free text of the book's template; false when the book has none.
    void applyBookTemplate(DataSet &header, int invoiceBookId);
    // A new draft's free text: the book's template, else the default invoice template when one
    // is set (else the text stays).
    void applyBookOrDefaultTemplate(DataSet &header, int invoiceBookId);

    // The issue date in the picker was changed: ROGZDAT, and the due date follows the pay mode's
    // days when it counts from the issue date (the issue date itself for an unknown pay mode).
    void issueDateChanged(int editor);
    // The fulfilment date: TELJDAT, and the due date follows when it counts from the fulfilment.
    void fulfilmentDateChanged(int editor);
    // The paid box was clicked: ticked, an empty FIZETVEDATUM takes the picker's date (a stored
    // one stays) and the paid date is checked against the issue date and today; unticked, the
    // paid date is cleared. Answers the date the picker shows.
    QDate paidBoxClicked(int editor, bool ticked, const QDate &pickerDate);
    // The paid date was changed in the picker: FIZETVEDATUM, and the same checks.
    void paidDateChanged(int editor, const QDate &paidDate);
    // Leaving the issue date: the header is posted, and an issue date after today is told.
    void issueDateLeft(int editor);
    // Rewrites the exchange-rate line of the editor's note for the currency chosen (its title
    // as the currency list shows it, its code and stored factor); posted.
    void refreshExchangeRateNote(int editor, const QString &currencyTitle,
                                 const QString &currencyCode, double factor);

    // The register lists' book filter: "0" (all books) or one book id, and its caption.
    struct BookFilter
    {
        QString ids = QStringLiteral("0");
        QString caption;
    };
    // From the user's setting (InitInvoiceBookFilter).
    BookFilter initBookFilter() const;
    // A filter menu item was chosen (tag 0: all books); stored in the user's setting.
    BookFilter chooseBookFilter(int bookId, const QString &itemCaption);

private:
    void checkPaidDate(int editor, const QDate &paidDate);
    // The decimals of the currency of the editor's draft; 0 without a draft.
    quint8 draftCurrencyDecimals(int editor) const;
    // The pickers' minimum from the book's latest issue date (0: none), answered.
    QDate showIssueDateMinimum(TDateTime latest);

    InvoiceEditorEnvironment &m_env;
    std::function<bool(const QString &title)> m_currencyChange[2];
};

// The note with its exchange-rate line (the whole line beginning as the new one would) replaced
// by newLine, removed when the currency is the default one, or appended when there is none;
// trailing line breaks are dropped. A rate text inside another line is left alone.
QString noteWithExchangeRateLine(const QString &note, const QString &currencyTitle,
                                 const QString &defaultTitle, double factor,
                                 const QString &newLine);
// A note takes a further line (Enter) only while it has fewer than three.
bool noteTakesAnotherLine(const QString &note);

// The limit of days between fulfilment and issue: 15 before 1 July 2020, 8 from then on.
int fulfilmentDayLimit(const QDate &issueDate);
