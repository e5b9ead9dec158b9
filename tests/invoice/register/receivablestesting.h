#pragma once

#include "data/datamodule/documentrounding.h"
#include "data/lists/listdatasets.h"
#include "data/lists/listneighbours.h"
#include "invoice/register/receivableslist.h"
#include "tests/data/datamodule/datamoduletesting.h"

#include <memory>

// The main window's rounding as the receivables see it: totals with two decimals.
class TestRounding : public DocumentRounding, public ListNeighbours
{
public:
    explicit TestRounding(Connection &db)
        : m_db(db)
    {}
    static TRoundDataStorage twoDecimals();
    TRoundDataStorage RoundData(TMainCertificateType) const override { return twoDecimals(); }
    TRoundDataStorage BaseRoundData() const override { return twoDecimals(); }
    void SetRounding(TMainCertificateType, const TRoundingMethodData &) override {}
    TRoundDataStorage InvoiceRoundData() const override { return twoDecimals(); }
    TRoundDataStorage DeliveryRoundData() const override { return twoDecimals(); }
    TRoundDataStorage QuotationRoundData() const override { return twoDecimals(); }
    TRoundDataStorage IncomingCertRoundData() const override { return twoDecimals(); }
    TRoundDataStorage ChestInRoundData() const override { return twoDecimals(); }
    TRoundDataStorage ChestOutRoundData() const override { return twoDecimals(); }
    NumberFormat ProgramNumberFormat() const override { return {}; }
    QString ShortDateText(const QDate &date) const override;
    int GetSentImperativeCount(int baseType, int id) const override;

private:
    Connection &m_db;
};

// A new installation's database holding unpaid invoices of every kind, with the data module, its
// list datasets and the receivables list over them.
//
// Invoices (one line of 100 + 27% VAT unless said otherwise; HUF unless said otherwise):
//   1 not yet due (in 5 days), customer A             open 127
//   2 correcting invoice, a day late, customer A       open -127
//   3 paid                                             not listed
//   4 storno invoice, 5 days late                      not listed
//   5 10 days late, 27 paid by instalment, customer B  open 100
//   6 8 days late, 20 paid, 10 withheld, customer B    open 107
//   7 3 days late, nothing paid, customer A, 2 reminders   open 127
//   8 in euro (factor 0.0025), due in 2 days, customer B   open € 127
// Customer A (9201) is in group 5 (colour 0x00336699); customer B (9202) in none.
class ReceivablesTest : public DataModuleTest
{
protected:
    static constexpr int CustomerA = 9201;
    static constexpr int CustomerB = 9202;
    static constexpr int Euro = 9100;

    void SetUp() override;
    void TearDown() override;

    TDataForm &form() { return *m_form; }
    Connection &db() { return m_form->DataBase; }
    TConfig &config() { return *m_shell.config(); }
    ListDataSets &lists() { return *m_lists; }
    ReceivablesList &list() { return *m_list; }
    TestRounding &rounding() { return *m_rounding; }
    int forint() const { return m_forint; }

    void addInvoice(int id, int dueInDays, int customer, int currency, double paid = 0,
                    double withheld = 0, int fizetve = 0, int type = 0, int quantity = 1);
    // Many more open invoices than the rows a build shows first, without retentions (the
    // withheld amount of invoice 6 dropped), ids from 1000: late and not yet due about half
    // each (several sharing a due date or a date, a few without a due date), of both customers
    // and currencies, some part paid, a few paid, a few without a line.
    void addManyInvoices(int count = 260);
    // The invoice ids of the rows in their order.
    QList<int> shownIds();
    static QString day(int offset);

private:
    TDataForm *m_form = nullptr;
    std::unique_ptr<TestRounding> m_rounding;
    std::unique_ptr<ListDataSets> m_lists;
    std::unique_ptr<ReceivablesList> m_list;
    int m_forint = 0;
};
