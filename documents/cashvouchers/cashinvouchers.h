#pragma once

#include "foundation/shared/mainparams.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

class DataSet;
class DialogService;
class DocumentRounding;
class MasterDataNeighbours;
class TConfig;
class TDataForm;
class TKorvProvider;
struct TLoginedUserData;

// Prints the cash-in voucher whose print data the data module has loaded (GetBePenztarBizData).
// The shell implements it over the report window; unset, vouchers are not printed.
class CashVoucherPrinter
{
public:
    virtual ~CashVoucherPrinter();
    // One print run: the copy's 1-based index and the number of copies it is labelled out of.
    // False when the voucher could not be prepared (nothing was printed).
    virtual bool printCopy(int copy, int totalCopies) = 0;
    // One sheet carrying both copies, labelled 1 and 2 of 2; by default the first copy's run.
    virtual bool printSheetOfTwo() { return printCopy(1, 2); }
    // Set while vouchers are printed, so that the rest of the program can tell.
    virtual void setPrintingInProgress(bool on) { (void)on; }
};

// What the cash-in vouchers work with: the data module (its voucher dataset BepenztarbizT, the
// cash-in books and the numbering), the messages, the texts, the main window's address join,
// formats and rounding, the logged-in user, the settings and the printer.
struct CashVoucherEnvironment
{
    TDataForm &data;
    DialogService &dialogs;
    const TKorvProvider &texts;
    const MasterDataNeighbours &windows;
    DocumentRounding &rounding;
    const TLoginedUserData &user;
    std::function<TConfig &()> config;
    CashVoucherPrinter *printer = nullptr;
};

// One cash-in book as the voucher window lists it.
struct CashInBookChoice
{
    int id = 0;
    QString name;
};

// The cash-in vouchers that pay issued invoices: a new voucher for an invoice, the edit and view
// of a stored one, the book change inside the voucher window, the save with its numbering, user
// log and print, and the vouchers of one invoice. The voucher being worked on is the current row
// of the data module's BepenztarbizT; the window shows it and writes the typed fields into it.
class CashInVouchers
{
public:
    explicit CashInVouchers(CashVoucherEnvironment env);

    // The three ways the window is used.
    enum class Mode { None, New, Edit, View };
    Mode mode() const { return m_mode; }
    bool ViewMode() const { return m_mode == Mode::View; }

    // Appends a numbered voucher for the invoice (kind 0 an invoice, 1 a deposit invoice) over
    // the amount; nothing is stored yet. A missing invoice is told and ends the caller's action
    // silently (SilentAbort), with no row appended.
    void NewBePenztarBiz(int InvoiceType, int SzamlaAzo, double BefizOsszeg);
    // Puts the stored voucher into edit; false (and nothing open) when there is no such voucher.
    bool OpenForEdit(int ChestId);
    // Opens the stored voucher for reading; false when there is none.
    bool OpenForView(int PenztarbizAzo);

    // The book chosen in the window: the voucher is numbered anew from it; its currency stays.
    void SetSorszamByBook(int bookId);
    // The number field's text: the full number, or SORSZAM/UTOTAG while editing.
    QString DisplaySorszam() const;
    // The voucher's book is under strict reckoning.
    bool BookStrictReconing() const;
    // The book's currency differs from the paid invoice's: the window warns (saving still works).
    bool CheckBookCurrency() const;
    QString CurrencyWarningText() const;
    QList<CashInBookChoice> Books() const;
    int BookId() const;
    QString BookName() const;
    // The amount as the read-only panel of the view shows it.
    QString AmountDisplay() const;
    // The amount as the amount box shows it for editing: in the number format typed amounts
    // are read in.
    QString AmountEditText() const;

    struct SaveResult
    {
        Tpenztarbizsorszam number;
        // The serial shown had been taken by another workstation meanwhile: the next free one was
        // stored instead.
        bool renumbered = false;
    };
    // OK on a new voucher: the date, the last used book, the voucher drawn its serial anew and
    // stored with the book's counter and the user log in one transaction; then the print
    // question. Another workstation saving in the same series waits for this one.
    SaveResult SaveNew(const QDate &date);
    // OK on an edited voucher: the date, the book's counter and the row.
    void SaveEdit(const QDate &date);
    // Cancel: the row is dropped; a new voucher leaves no row and uses no number.
    void Discard();
    // The window is done with the voucher dataset.
    void Finish();

    // Prints the stored voucher: one run labelled out of 2 when two go on one sheet, else one run
    // per copy of the book.
    void PrintVoucher(int voucherId);

    // One line per cash-in voucher of the invoice, every state included; false (and the list
    // untouched) when it has none.
    bool BePenzBizExists(int SzamlaAzo, const QString &LeftSymbol, QStringList &TmpPnztList,
                         const QString &RightSymbol);

    DataSet &voucher() const;
    QString text(const QString &key) const;

    // How often a save is tried again when another workstation held the series.
    static constexpr int SaveAttempts = 50;

private:
    SaveResult saveNewOnce();
    void restoreUnsaved(const QVariantList &typed);
    void writeUserLog(const QString &logText);
    QString formatAmount(double amount) const;

    CashVoucherEnvironment m_env;
    Mode m_mode = Mode::None;
};
