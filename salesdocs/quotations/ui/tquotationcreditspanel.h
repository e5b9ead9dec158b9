#pragma once

#include "salesdocs/quotations/quotationreceivables.h"

#include <QFrame>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class TKorvProvider;
class TKvDBGridXE;

// The receivables of the quotation page: the unpaid and partly paid quotations with their
// filters and order, the row marks, and the pro forma payment requests sent from them.
class TQuotationCreditsPanel : public QFrame
{
    Q_OBJECT
public:
    TQuotationCreditsPanel(TDataForm &data, DocumentRounding &rounding, DialogService &dialogs,
                           std::function<TConfig &()> config, QWidget *parent = nullptr);
    ~TQuotationCreditsPanel() override;

    // The main window's balloon at a control.
    void setBalloon(std::function<void(const QString &text, QWidget *control)> balloon)
    {
        m_balloon = std::move(balloon);
    }
    QuotationProformaMails &mails() { return *m_mails; }
    void CreateCreditList();
    void translate(const TKorvProvider &texts);
    void release();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QuotationCreditFilter filter() const;
    void outcome(const QuotationProformaMails::Outcome &result, QWidget *button);
    // The order's search: the field of the order (empty: no search), the row found painted in.
    static QString searchField(int order);
    void orderChanged();
    void searchChanged();

    TDataForm &m_data;
    std::function<void(const QString &, QWidget *)> m_balloon;
    std::unique_ptr<QuotationProformaMails> m_mails;
    QCheckBox *m_dateOn = nullptr, *m_depositOnly = nullptr;
    QDateEdit *m_from = nullptr, *m_to = nullptr;
    QComboBox *m_expiry = nullptr, *m_order = nullptr;
    QPushButton *m_refresh = nullptr, *m_sendOne = nullptr, *m_sendMarked = nullptr,
                *m_sendGrouped = nullptr, *m_templates = nullptr;
    TKvDBGridXE *m_grid = nullptr;
    QLineEdit *m_search = nullptr;
    std::function<TConfig &()> m_config;
    const TKorvProvider *m_texts = nullptr;
};
