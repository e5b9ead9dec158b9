#pragma once

#include "invoice/editor/invoiceeditor.h"
#include "invoice/editor/invoicepageview.h"
#include "data/users/users.h"
#include "tests/data/datamodule/bookstesting.h"
#include "tests/data/datamodule/masterdatatesting.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

// Records what the controllers show; the date pickers and the pay-mode box keep their values.
class RecordingInvoiceView : public InvoicePageView
{
public:
    QMap<int, bool> draftButtons;
    bool fieldsEnabled = false;
    QString newButtonDisabledHint;
    QMap<int, QString> numbers;
    QMap<int, QStringList> sums;
    QDate minimum;
    QMap<int, QDate> issue, fulfilment, due, paidDate;
    QMap<int, bool> paid;
    QStringList payModes{QStringLiteral("Készpénz"), QStringLiteral("Átutalás"),
                         QStringLiteral("Bankkártya")};
    QMap<int, QString> payMode;
    QMap<int, CustomerMarks> marks;
    struct Balloon
    {
        QString control, title, text;
    };
    QList<Balloon> balloons;

    void setDraftButtons(int editor, bool open) override { draftButtons[editor] = open; }
    void enableInputFields(int, bool enable) override { fieldsEnabled = enable; }
    void setEditorCovered(int, bool) override {}
    void disableNewButton(const QString &hint) override { newButtonDisabledHint = hint; }
    void showTab(int) override {}
    void showNumber(int editor, const QString &text, bool) override { numbers[editor] = text; }
    void showSums(int editor, const QString &net, const QString &vat, const QString &gross) override
    {
        sums[editor] = {net, vat, gross};
    }
    void showCurrency(int, const QString &, const QString &) override {}
    QStringList feeSums; // net, VAT, gross and the line's fee weight as last shown
    void showEnvFeeSums(const QString &net, const QString &vat, const QString &gross,
                        const QString &lineWeight) override
    {
        feeSums = {net, vat, gross, lineWeight};
    }
    void setIssueDateMinimum(const QDate &date) override { minimum = date; }
    QDate issueDate(int editor) const override { return issue.value(editor); }
    void setIssueDate(int editor, const QDate &date) override { issue[editor] = date; }
    void setFulfilmentDate(int editor, const QDate &date, bool) override { fulfilment[editor] = date; }
    QDate fulfilmentDate(int editor) const override { return fulfilment.value(editor); }
    void setDueDate(int editor, const QDate &date) override { due[editor] = date; }
    QDate dueDate(int editor) const override { return due.value(editor); }
    void setPaid(int editor, bool on, const QDate &date) override
    {
        paid[editor] = on;
        paidDate[editor] = date;
    }
    QStringList payModeItems(int) const override { return payModes; }
    QString payModeText(int editor) const override { return payMode.value(editor); }
    void selectPayMode(int editor, const QString &name) override { payMode[editor] = name; }
    void showCustomerMarks(int editor, const CustomerMarks &shown) override { marks[editor] = shown; }
    QString currencyTitle(int) const override { return {}; }
    bool exportTicked(int) const override { return false; }
    bool reverseChargeTicked(int) const override { return false; }
    int exportVatKeyId() const override { return 0; }
    bool envFeeTicked() const override { return false; }
    void balloon(const QString &control, const QString &title, const QString &text,
                 TInformationType) override
    {
        balloons.append({control, title, text});
    }
    // The change calculator and the retention mark after a close.
    struct Change
    {
        QString rightSymbol;
        bool roundToFive = false;
        double payable = 0;
    };
    QList<Change> changes;
    int retentionRefreshes = 0;
    void calculateChange(const QString &rightSymbol, bool roundToFive, double payable) override
    {
        changes.append({rightSymbol, roundToFive, payable});
    }
    void refreshRetentionImage() override { ++retentionRefreshes; }
};

// A started data module on a new installation's database (one default book of this year, the
// pay modes Készpénz, Átutalás and Bankkártya), the invoice editor over it with a recording page,
// and the administrator (user 0) logged in.
class InvoiceEditorTest : public BooksDataModuleTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    InvoiceEditor &editor() { return *m_editor; }
    TConfig &config();
    int scalar(const QString &sql);
    int draftCount();
    // A line of the draft without a product ("Munka") at 27 %, written straight into the table.
    void insertDraftLine(int draftId, double quantity, double netPrice);

    TLoginedUserData m_user;
    FakeNeighbours m_mainWindow; // the main window's rounding
    RecordingInvoiceView m_view;
    std::unique_ptr<InvoiceEditor> m_editor;
};

class Connection;
// A draft of the given user with two product lines (2 x 1000 at 27 %, 3 x 500 at 5 %), one of
// them with a fee row; its header id. The products start with a stock of 10.
int writeCloseDraft(Connection &db, int userId, int bookId, bool paid);
