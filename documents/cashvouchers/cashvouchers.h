#pragma once

#include "cashvoucherkind.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <chrono>
#include <functional>

class DataSet;
class DialogService;
class DocumentRounding;
class MasterDataNeighbours;
class TConfig;
class TDataForm;
class TKorvProvider;
struct TLoginedUserData;

// Prints the cash voucher whose print data the data module has loaded (GetBePenztarBizData or
// GetKiPenztarBizData). The shell implements it over the report window, one per kind; unset,
// vouchers are not printed.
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
    // The stored voucher in the preview, and written into a PDF file of the user's choice
    // (false when none was written); what a machine without a printer offers.
    virtual void preview(int voucherId) { (void)voucherId; }
    virtual bool savePdf(int voucherId)
    {
        (void)voucherId;
        return false;
    }
};

// What the cash vouchers work with: the data module (its voucher datasets, the cash books and
// the numbering), the messages, the texts, the main window's address join, formats and
// rounding, the logged-in user, the settings and the printer.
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

// One cash book as the voucher window lists it.
struct CashInBookChoice
{
    int id = 0;
    QString name;
};

// The cash vouchers of one kind as the voucher window works on them: the edit and view of a
// stored voucher, the book change of a new one, the save with its numbering, user log and
// print. The voucher being worked on is the current row of the data module's voucher dataset
// of the kind (BepenztarbizT or KipenztarbizT); the window shows it and writes the typed
// fields into it. What a new voucher takes from the document it pays is the kind's own class.
class CashVouchers
{
public:
    CashVouchers(CashVoucherEnvironment env, const CashVoucherKind &kind);
    virtual ~CashVouchers() = default;

    // The three ways the window is used.
    enum class Mode { None, New, Edit, View };
    Mode mode() const { return m_mode; }
    bool ViewMode() const { return m_mode == Mode::View; }
    const CashVoucherKind &kind() const { return m_kind; }

    // Puts the stored voucher into edit; false (and nothing open) when there is no such
    // voucher. A voucher the user may not edit (no right, voided, cancelling, strict book) is
    // refused (CashVoucherRefused).
    bool OpenForEdit(int ChestId);
    // Opens the stored voucher for reading; false when there is none.
    bool OpenForView(int PenztarbizAzo);

    // The book chosen in the window of a new voucher: it is numbered anew from it; its currency
    // stays. A stored voucher keeps its book and number.
    void SetSorszamByBook(int bookId);
    // The number field's text: the full number (cash-in: SORSZAM/UTOTAG while editing).
    QString DisplaySorszam() const;
    // The voucher's book is under strict reckoning.
    bool BookStrictReconing() const;
    // The book's currency differs from the paid document's: the window warns (saving works).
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
    // question. Another workstation saving in the same series waits for this one: the waiting
    // window names the book from the first second and offers Cancel, and the user is asked from
    // time to time whether to wait on (given up: WaitGivenUp, nothing stored, the voucher still
    // new). An amount of 0 or beyond the largest, or a book deleted or made inactive, is
    // refused.
    SaveResult SaveNew(const QDate &date);
    // OK on an edited voucher: the date, the row and the book's counter (never lowered), the
    // voucher's state checked again first.
    void SaveEdit(const QDate &date);
    // Cancel: the row is dropped; a new voucher leaves no row and uses no number.
    void Discard();
    // The window is done with the voucher dataset.
    void Finish();

    // Prints the stored voucher. Cash-in: one run labelled out of 2 when two go on one sheet,
    // else one run per copy of the book. Cash-out: one run when two go on one sheet, else 2.
    void PrintVoucher(int voucherId);

    DataSet &voucher() const;
    QString text(const QString &key) const;

    // How often a save is tried again when another workstation held the series.
    static constexpr int SaveAttempts = 50;
    // How long a save waits for another workstation before the user is asked whether to wait
    // on (0: WorkstationWait::QuestionEvery).
    void setWaitQuestionEvery(std::chrono::seconds every) { m_waitQuestionEvery = every; }

protected:
    // Appends the new row of a voucher paying the document, numbered from its default book.
    DataSet &appendNew(int documentId, int currencyId);
    // One line per voucher of the document, every state included; false (and the list
    // untouched) when it has none.
    bool vouchersOfDocument(int documentId, const QString &LeftSymbol, QStringList &TmpPnztList,
                            const QString &RightSymbol);
    QString formatAmount(double amount) const;

    CashVoucherEnvironment m_env;

private:
    // waiting: another workstation is waited for in short tries (WorkstationWait).
    SaveResult saveNewOnce(bool waiting);
    void restoreUnsaved(const QVariantList &typed);
    DataSet &books() const;

    const CashVoucherKind &m_kind;
    Mode m_mode = Mode::None;
    std::chrono::seconds m_waitQuestionEvery{0};
};
