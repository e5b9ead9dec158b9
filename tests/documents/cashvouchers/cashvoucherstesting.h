#pragma once

#include "data/users/users.h"
#include "documents/cashvouchers/cashinvouchers.h"
#include "tests/data/datamodule/bookstesting.h"
#include "tests/data/datamodule/masterdatatesting.h"

#include <QList>
#include <QString>

#include <utility>

// Records the print runs it is asked for: (copy, copies it is labelled out of), and fails
// the copies it is told to.
class RecordingVoucherPrinter : public CashVoucherPrinter
{
public:
    QList<std::pair<int, int>> runs;
    QList<int> failingCopies; // copies that cannot be prepared
    QList<bool> progress;     // every change of the printing-in-progress flag
    bool printCopy(int copy, int totalCopies) override
    {
        runs.append({copy, totalCopies});
        return !failingCopies.contains(copy);
    }
    void setPrintingInProgress(bool on) override { progress.append(on); }
};

// A started data module on a new installation's database with one cash-in book "KP" of this
// year (id 501, the default, 2 copies, forint), one issued invoice (id 900, SZ000012 of this
// year, forint) and the cash-in vouchers over it as the main window would make them.
class CashVouchersTest : public BooksDataModuleTest
{
protected:
    void SetUp() override;

    CashVoucherEnvironment environment();
    CashInVouchers &vouchers() { return *m_vouchers; }
    TConfig &config();
    int scalar(const QString &sql, const QVariantList &params = {});
    QString expectedNumber(const QString &prefix, int serial) const;
    // An issued invoice with its seller and customer; more columns as given.
    void insertInvoice(int id, const QVariantMap &more = {});
    void insertVoucher(int id, int bookId, const QString &prefix, int serial, int year,
                       int invoiceId = 0, double amount = 0);

    static constexpr int BookId = 501;
    static constexpr int InvoiceId = 900;

    TLoginedUserData m_user;
    FakeNeighbours m_mainWindow;
    RecordingVoucherPrinter m_printer;
    std::unique_ptr<CashInVouchers> m_vouchers;
};
