#pragma once

#include "invoice/register/sentreminderlist.h"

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

    SentReminderList &list() { return m_list; }
    SentReminderFilter filter() const;
    void CreateImperativeList();
    void SetImperativeListNeedRefresh(bool needed);
    bool needsRefresh() const { return m_needRefresh; }

    void BuDeleteImperativeClick();
    void DbgImperativesDblClick();

private:
    QString text(const QString &key) const;
    void EdSearch_ImperativeListChange();
    void CobOrder_ImperativeListChange();

    SentRemindersPanelServices m_services;
    SentReminderList m_list;
    bool m_needRefresh = true;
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
