#pragma once

#include "invoice/register/sentreminderlist.h"
#include "invoice/register/ui/tinvoicequerypage.h"
#include "foundation/ui/keyedtexts.h"

#include <QWidget>

#include <functional>

class DialogService;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class TConfig;
class TDataForm;
class TKorvProvider;
class TKvDBGridXE;

// What the page of sent reminders works with.
struct SentRemindersPanelServices
{
    TDataForm &data;
    DialogService &dialogs;
    const TKorvProvider &texts;
    std::function<TConfig *()> config; // the logged-in user's settings
    // The invoice's details through the invoice list; false when the list does not hold it.
    std::function<bool(int invoiceId)> details = {};
    // The selection window of a kind (TInvoiceQueryPage::SelectKind) with the search text;
    // unset: the customer filter's button is off.
    std::function<std::optional<SelectedRecord>(int kind, const QString &search)> select = {};
};

// The reminders sent, by date range, in three orders with a search; a reminder can be deleted
// and its invoice opened. A filter change only marks the list for its refresh button.
class TSentRemindersPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TSentRemindersPanel(SentRemindersPanelServices services, QWidget *parent = nullptr);
    ~TSentRemindersPanel() override;
    void ReleaseDataModule();
    // Shows every text of the panel again in the language now loaded, the column titles too.
    void applyTexts();

    SentReminderList &list() { return m_list; }
    SentReminderFilter filter() const;
    void CreateImperativeList();
    void SetImperativeListNeedRefresh(bool needed);
    bool needsRefresh() const { return m_needRefresh; }

    void BuDeleteImperativeClick();
    void DbgImperativesDblClick();
    // The customer filter: ticked with no customer chosen yet, the choice opens at once (its
    // cancel unticks the box); the list is marked once a customer is chosen.
    void ChbImperativesCustomerFilterClick();
    void BuImperativesCustomerFilterClick();

private:
    QString text(const QString &key) const;
    void EdSearch_ImperativeListChange();
    void CobOrder_ImperativeListChange();

    SentRemindersPanelServices m_services;
    // The panel's texts by their keys, set again by applyTexts.
    KeyedTexts m_texts;
    SentReminderList m_list;
    bool m_needRefresh = true;
    int ImperativesCustomerID = -1;
    QCheckBox *ChbImperativesCustomerFilter = nullptr;
    QLineEdit *EdImperativesCustomerFilter = nullptr;
    QPushButton *BuImperativesCustomerFilter = nullptr;
    QCheckBox *ChbImperativesDateFilter = nullptr;
    QDateEdit *DtpImperativesStartDate = nullptr;
    QDateEdit *DtpImperativesEndDate = nullptr;
    QComboBox *CobOrder_ImperativeList = nullptr;
    QLineEdit *EdSearch_ImperativeList = nullptr;
    QPushButton *BuRefreshImperativeList = nullptr;
    TKvDBGridXE *DbgImperatives = nullptr;
    QPushButton *BuImperativesPreview = nullptr;
    QPushButton *BuDeleteImperative = nullptr;
};
