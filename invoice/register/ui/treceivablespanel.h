#pragma once

#include "invoice/register/receivableslist.h"
#include "invoice/register/receivablesreminders.h"
#include "foundation/ui/keyedtexts.h"

#include <QWidget>

#include <functional>

class DialogService;
class TReportForm;
struct PreparedReport;
class DocumentRounding;
class ListDataSets;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class TConfig;
class TDataForm;
class TKorvProvider;
class TKvDBGridXE;
struct TKvGridDrawCell;

// What the receivables panel works with. The hooks come from the invoice page; a hook left
// unset leaves its control disabled with a tooltip saying why.
struct ReceivablesPanelServices
{
    TDataForm &data;
    ListDataSets &lists;
    DialogService &dialogs;
    DocumentRounding &rounding;
    const TKorvProvider &texts;
    std::function<TConfig *()> config; // the logged-in user's settings
    // Whether the main window has been activated; the date-range box marks the list for refresh
    // only then. Unset: always.
    std::function<bool()> mainWindowActive = {};
    // The page's customer-group filter switched on or off for all its lists by the group box;
    // unset: the box only restricts this list (to the stored group).
    std::function<void(bool on)> groupFilterSwitched = {};
    // The page's customer-group menu at a screen point.
    std::function<void(const QPoint &globalPoint)> groupMenu = {};
    // Preview and details of an invoice through the invoice list; false when the list does not
    // hold the invoice (its own filters hide it). ReceivablesList::findInInvoiceList moves the
    // invoice list to it.
    std::function<bool(int invoiceId)> preview = {};
    std::function<bool(int invoiceId)> details = {};
    // The settle window of the invoice through the invoice list (false as above); on a stored
    // settlement the hook rebuilds the invoice list and this list.
    std::function<bool(int invoiceId)> settle = {};
    // The envelope and address-label window for the customers of the marked rows (of the
    // current row when none is marked); unset: the button says it comes later.
    std::function<void(const QList<int> &customerIds)> envelopes = {};
    // The printed list of the receivables in their order with the totals per currency; unset:
    // the button says it comes later.
    std::function<void()> printList = {};
    // Prints a reminder letter (throws when it did not go out); unset: the system's default
    // printer.
    std::function<void(const ReminderLetterContent &letter)> printLetter = {};
    // The letters in the preview window or in a PDF file in place of the printer; unset: the
    // print question offers the printer only.
    ReceivablesReminders::LetterFiles letterFiles = {};
    // Shows a report in the preview window; unset: the letter template's preview is off.
    std::function<void(std::function<PreparedReport(TReportForm &)> build)> previewReport = {};
};

// The receivables page of the invoice register: every unpaid invoice with its open debt, due
// date and days late, the type, date and customer-group filters, order and search, the total in
// the default currency, row marks and the invoice's preview and details.
class TReceivablesPanel : public QWidget
{
    Q_OBJECT
public:
    TReceivablesPanel(ReceivablesPanelServices services, QWidget *parent = nullptr);
    ~TReceivablesPanel() override;
    // Lets go of the data module's tables before the data module goes.
    void ReleaseDataModule();
    // Shows every text of the panel again in the language now loaded: captions, hints, list and
    // menu items, and the column titles the list takes from its fields.
    void applyTexts();

    ReceivablesList &list() { return m_list; }
    ReceivablesReminders &reminders() { return m_reminders; }

    // Columns of DbgCredits by position.
    static constexpr int NameColumn = 1;
    static constexpr int GroupColumn = 2;
    static constexpr int AmountColumn = 6;

    // Rebuilds the list (the refresh button, and after a settlement or reminders made from it).
    void CreateCreditList();
    // The refresh button's mark: the list no longer shows what its filters ask for.
    void SetCreditListNeedRefresh(bool needed);
    bool creditListNeedsRefresh() const { return m_needRefresh; }
    // Shows the page's group filter without running the group box's handler: the box, and the
    // group's name and colour (groupId 0: none chosen).
    void ShowGroupFilter(bool on, int groupId, const QString &name, TColor colour);

    struct Ui
    {
        QComboBox *CobCreditFilter = nullptr;
        QCheckBox *ChbCreditsDateFilter = nullptr;
        QLabel *LaCreditsDateFilter = nullptr;
        QDateEdit *DbpCreditListStartDate = nullptr;
        QLabel *LaArrow3 = nullptr;
        QDateEdit *DbpCreditListEndDate = nullptr;
        QCheckBox *ChbGroupFilter_Credits = nullptr;
        QLabel *ShGroupFilter_Credits = nullptr;
        QLabel *LaGroupFilter_Credits = nullptr;
        QToolButton *ImGroupFilterPopUp_Credits = nullptr;
        QPushButton *BuRefreshCreditList = nullptr;
        TKvDBGridXE *DbgCredits = nullptr;
        QMenu *PmCreditList = nullptr;
        TKvDBGridXE *DbgIncomingPriceSum = nullptr;
        QLabel *LaSumCredit = nullptr;
        QLabel *PaSumCredit = nullptr;
        QComboBox *CobOrder_CreditList = nullptr;
        QLineEdit *EdSearch_CreditList = nullptr;
        QPushButton *BuPrintPreview_Credits = nullptr;
        QPushButton *BuInvoiceDetails_Credits = nullptr;
        QPushButton *BuPayCredit = nullptr;
        QPushButton *BuEnvelopeFromCredits = nullptr;
        QPushButton *BuPrintCreditList = nullptr;
        QPushButton *BuSendImperativeEmail = nullptr;
        QPushButton *BuSendImperativeEmails = nullptr;
        QPushButton *BuSendGroupedImperativeEmail = nullptr;
        QPushButton *BuPrintImperativePmail = nullptr;
        QPushButton *BuPrintImperativePmails = nullptr;
        QPushButton *BuPrintGroupedImperativePmail = nullptr;
        QPushButton *SetImperative = nullptr;
    } ui;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildUi();
    void buildFilterRow();
    void buildGrid();
    void buildButtons();
    void connectControls();
    void showStoredControls();
    ReceivablesControls controls() const;
    QString text(const QString &key, const QString &fallback) const;
    // Items of a choice by their keys and defaults, shown in the language like the other texts.
    void addKeyedItems(QComboBox *box, const QList<std::pair<QString, QString>> &items);
    // The hints of the group filter's parts: the group shown, or the request to choose one.
    void showGroupHint();
    TColor editBoxColor() const;
    TColor markedRowColor() const;
    bool mainWindowActive() const;

    void CobCreditFilterChange();
    void ChbCreditsDateFilterClick();
    void ChbGroupFilter_CreditsClick();
    void ImGroupFilterPopUp_CreditsClick();
    void CobOrder_CreditListChange();
    void EdSearch_CreditListChange();
    void DbgCreditsCellClick(const QModelIndex &index);
    void DbgCreditsDrawColumnCell(const TKvGridDrawCell &cell);
    void showInvoice(const std::function<bool(int)> &hook, QWidget *button);
    void DisplaySumCreditInDefaultCurrency();
    // The list complete: its sums, and the advice when the build was slow.
    void buildDone(qint64 took);
    // The next part of the list being completed, on a later turn of the event loop.
    void scheduleCompletion(int build);
    void repaintGrid();
    void reminderDone(const ReceivablesReminders::Outcome &outcome, QPushButton *button);
    // The customers of the marked rows, or of the current row when none is marked.
    QList<int> envelopeCustomers();

    ReceivablesPanelServices m_services;
    ReceivablesList m_list;
    ReceivablesReminders m_reminders;
    ReceivablesColours m_colours; // read from the settings when the panel is made
    bool m_needRefresh = false;
    int m_build = 0; // counts the builds: a step of an earlier one is dropped
    bool m_groupSemaphore = false;
    // The group filter was shown (ShowGroupFilter), with a group or without one.
    bool m_groupHintSet = false;
    bool m_groupShown = false;
    QString m_groupName;
    // The panel's texts by their keys, set again by applyTexts.
    KeyedTexts m_texts;
};
